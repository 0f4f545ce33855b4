#include "chart/module/editor/ct_view_layout.h"

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_invalidation_suppression.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_scrolling.h"
#include "chart/module/editor/ct_zoom.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_regions.h"

namespace {

constexpr int16_t kLayoutMenu = 18;
constexpr int16_t kHorizontalRef = 1, kVerticalRef = 2;

int16_t BarWidth(const CtArea* area) {
  return area->scrollBarWidth > 0 ? area->scrollBarWidth : 16;
}

void MarkLayoutItem(CtArea* area, int16_t item, bool on) {
  uint32_t& marks = area->menuEntries[kLayoutMenu].checkState;
  if (on) marks |= 1u << item;
  else marks &= ~(1u << item);
}

void Invalidate(CtArea* area, const TbxRect& r) {
  if (r.bottom > r.top && r.right > r.left) CtInvalidateRect(area, r);
}

// The top of the corner box and the horizontal ruler: below the band.
int16_t RulerTop(const CtArea* area) {
  return int16_t(area->frame.top + (CtBandShown(area) ? kCtBandHeight : 0));
}

// The frame as the menu strip leaves it: the area rectangle less the strip.
void RecomputeFrame(CtArea* area) {
  CtAreaDrawRect(*area, area->layout.stripShown != 0 && area->kind == kCtAreaForm, &area->frame);
}

void PlaceBar(uint32_t bar, const TbxRect& r) {
  if (bar == 0) return;
  const bool visible = TbxControlIsVisible(bar);
  TbxControlSetVisibility(bar, false, false);
  TbxControlMove(bar, r.left, r.top);
  TbxControlSize(bar, int16_t(r.right - r.left), int16_t(r.bottom - r.top));
  TbxControlSetVisibility(bar, visible, false);
}

}  // namespace

bool CtBandShown(const CtArea* area) {
  return area->layout.chartButtonShown != 0 || area->layout.toolStripShown != 0;
}

void CtComputeContentRect(CtArea* area) {
  const CtViewLayout& l = area->layout;
  const int16_t w = BarWidth(area);
  TbxRect r = area->frame;
  if (area->kind != kCtAreaPlaceholder) {
    if (l.hBarShown) r.bottom = int16_t(area->frame.bottom - w + 1);
    if (l.vBarShown) r.right = int16_t(area->frame.right + 1 - w);
    if (l.vRulerShown) r.left = int16_t(r.left + kCtRulerWidth);
    if (CtBandShown(area)) r.top = int16_t(r.top + kCtBandHeight);
    if (l.hRulerShown) r.top = int16_t(r.top + kCtRulerThickness);
  }
  area->contentRect = r;
  CtSetPortOrigin(area, r.left, r.top);
}

void CtComputeRulerRects(CtArea* area) {
  CtViewLayout& l = area->layout;
  const int16_t w = BarWidth(area);
  const int16_t top = RulerTop(area);
  const TbxRect& f = area->frame;
  l.cornerBox = {top, f.left, int16_t(top + kCtRulerThickness), int16_t(f.left + kCtRulerWidth)};
  const int16_t right = l.vBarShown ? int16_t(f.right + 1 - w) : f.right;
  const int16_t bottom = l.hBarShown ? int16_t(f.bottom - w + 1) : f.bottom;
  l.hRulerRect = {top, int16_t(f.left + 23), int16_t(top + kCtRulerThickness), right};
  l.vRulerRect = {int16_t(top + 15), f.left, bottom, int16_t(f.left + kCtRulerWidth)};
  l.bandRect = {f.top, f.left, int16_t(f.top + kCtBandHeight), f.right};
}

TbxRect CtViewRect(const CtArea* area) {
  TbxRect r = area->frame;
  const int16_t w = BarWidth(area);
  if (area->layout.hBarShown) r.bottom = int16_t(r.bottom + 1 - w);
  if (area->layout.vBarShown) r.right = int16_t(r.right + 1 - w);
  return r;
}

TbxPoint CtViewCentre(const CtArea* area) {
  const TbxRect r = CtViewRect(area);
  return TbxPoint{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
}

TbxRect CtVerticalBarRect(const CtArea* area) {
  const TbxRect& f = area->frame;
  const int16_t w = BarWidth(area);
  const int16_t top = int16_t(f.top - 1 + (area->layout.chartButtonShown ? kCtBandHeight : 0));
  return TbxRect{top, int16_t(f.right - w + 1), int16_t(f.bottom - w + 2), int16_t(f.right + 1)};
}

TbxRect CtHorizontalBarRect(const CtArea* area) {
  const TbxRect& f = area->frame;
  const int16_t w = BarWidth(area);
  const int16_t left =
      area->layout.zoomBoxShown ? int16_t(f.left + kCtZoomBoxWidth - 1) : int16_t(f.left - 1);
  return TbxRect{int16_t(f.bottom - w + 1), left, int16_t(f.bottom + 1), int16_t(f.right - w + 2)};
}

TbxRect CtSizeBoxRect(const CtArea* area) {
  const TbxRect& f = area->frame;
  const int16_t w = BarWidth(area);
  return TbxRect{int16_t(f.bottom + 1 - w), int16_t(f.right + 1 - w), int16_t(f.bottom + 1),
                 int16_t(f.right + 1)};
}

TbxRect CtZoomBoxRect(const CtArea* area) {
  const TbxRect& f = area->frame;
  const int16_t w = BarWidth(area);
  return TbxRect{int16_t(f.bottom + 1 - w), int16_t(f.left - 1), int16_t(f.bottom + 1),
                 int16_t(f.left + kCtZoomBoxWidth - 1)};
}

void CtCreateScrollBars(CtArea* area, uint32_t window, const TbxRect& frame, bool hVisible,
                        bool vVisible, uint32_t* hBar, uint32_t* vBar) {
  area->frame = frame;
  const uint8_t empty[] = {0};
  *hBar = TbxControlNew(window, CtHorizontalBarRect(area), empty, hVisible, 0, 0, 10,
                        kTbxScrollBarProc, kHorizontalRef);
  *vBar = TbxControlNew(window, CtVerticalBarRect(area), empty, vVisible, 0, 0, 10,
                        kTbxScrollBarProc, kVerticalRef);
}

void CtDisposeScrollBars(CtArea* area) {
  for (uint32_t* bar : {&area->hScroll, &area->vScroll}) {
    if (*bar != 0) TbxControlDispose(*bar);
    *bar = 0;
  }
}

void CtPlaceHorizontalBar(CtArea* area) {
  if (area->hScroll == 0) return;
  PlaceBar(area->hScroll, CtHorizontalBarRect(area));
  if (area->layout.hBarShown) Invalidate(area, CtHorizontalBarRect(area));
}

void CtPlaceVerticalBar(CtArea* area) {
  if (area->vScroll == 0) return;
  PlaceBar(area->vScroll, CtVerticalBarRect(area));
  if (area->layout.vBarShown) Invalidate(area, CtVerticalBarRect(area));
}

void CtShowMenuStrip(CtArea* area, bool shown) {
  if (area->kind != kCtAreaForm) return;
  CtViewLayout& l = area->layout;
  l.stripShown = shown ? 1 : 0;
  MarkLayoutItem(area, 1, shown);
  TbxRect strip = area->areaRect;
  strip.bottom = int16_t(strip.top + gCtGlobals->menuStripMetrics.height + 1);
  Invalidate(area, strip);
  if (CtBandShown(area)) Invalidate(area, l.bandRect);
  RecomputeFrame(area);
  CtComputeRulerRects(area);
  if (CtBandShown(area)) Invalidate(area, l.bandRect);
  CtPlaceVerticalBar(area);
}

void CtShowChartButton(CtArea* area, bool shown) {
  area->layout.chartButtonShown = shown ? 1 : 0;
  MarkLayoutItem(area, 3, shown);
  CtComputeRulerRects(area);
  Invalidate(area, area->layout.bandRect);
}

void CtShowToolStrip(CtArea* area, bool shown) {
  area->layout.toolStripShown = shown ? 1 : 0;
  area->editor.toolStripShown = shown ? 1 : 0;
  MarkLayoutItem(area, 2, shown);
  CtComputeRulerRects(area);
  Invalidate(area, area->layout.bandRect);
}

void CtShowScrollBars(CtArea* area, bool shown) {
  CtViewLayout& l = area->layout;
  l.hBarShown = l.vBarShown = l.barsShown = shown ? 1 : 0;
  area->editor.scrollBarsShown = l.barsShown;
  MarkLayoutItem(area, 4, shown);
  for (uint32_t bar : {area->hScroll, area->vScroll}) {
    if (bar == 0) continue;
    if (!shown) TbxControlHide(bar);
    else TbxControlSetVisibility(bar, true, false);
  }
  Invalidate(area, CtHorizontalBarRect(area));
  Invalidate(area, CtVerticalBarRect(area));
  if (l.zoomBoxShown) Invalidate(area, CtZoomBoxRect(area));
  Invalidate(area, CtSizeBoxRect(area));
}

void CtShowRulers(CtArea* area, bool shown) {
  CtViewLayout& l = area->layout;
  l.hRulerShown = l.vRulerShown = shown ? 1 : 0;
  area->editor.rulersShown = l.hRulerShown;
  MarkLayoutItem(area, 5, shown);
  CtComputeRulerRects(area);
  Invalidate(area, l.hRulerRect);
  Invalidate(area, l.vRulerRect);
  Invalidate(area, l.cornerBox);
}

void CtShowZoomBox(CtArea* area, bool shown) {
  area->layout.zoomBoxShown = shown ? 1 : 0;
  Invalidate(area, CtZoomBoxRect(area));
  CtPlaceHorizontalBar(area);
}

void CtRelayout(CtArea* area) {
  CtComputeContentRect(area);
  CtComputeRulerRects(area);
  CtClipToContent(area);
  if (CtEditor().place_tool_strip != nullptr) CtEditor().place_tool_strip(area);
  CtClearZoomMemory(area);
  if (area->editor.zoomedToFit) {
    CtZoomAt(area, area->view.docOriginH, area->view.docOriginV, 0, CtFitZoom(area));
  } else {
    CtPositionView(area, true, false, area->view.docOriginH, area->view.docOriginV);
  }
}

void CtApplyLayout(CtArea* area) {
  const CtViewLayout l = area->layout;
  CtShowMenuStrip(area, l.stripShown != 0);
  CtShowChartButton(area, l.chartButtonShown != 0);
  CtShowToolStrip(area, l.toolStripShown != 0);
  CtShowRulers(area, l.hRulerShown != 0 || l.vRulerShown != 0);
  CtShowZoomBox(area, l.zoomBoxShown != 0);
  CtShowScrollBars(area, l.hBarShown != 0 || l.vBarShown != 0);
  CtRelayout(area);
}

void CtApplyLoadedLayout(CtArea* area) {
  if (area->kind == kCtAreaRoutine || area->hostWindow == 0 || !TbxPortExists(area->hostWindow))
    return;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(area->hostWindow);
  const TbxRegion clip = TbxPortGetClip();
  CtSavedInvalidation entries;
  CtSuppressInvalidation(area, &entries);
  CtPrepareAreaPort(area);
  CtApplyLayout(area);
  CtRestoreInvalidation(area, entries);
  TbxPortSetClip(clip);
  if (saved == 0 || TbxPortExists(saved)) TbxPortSet(saved);
}

void CtLayoutMenu(CtArea* area, int16_t item) {
  CtViewLayout& l = area->layout;
  if (item < 1 || item > 5) return;
  CtMarkChanged(area);
  switch (item) {
    case 1: CtShowMenuStrip(area, l.stripShown == 0); break;
    case 2: CtShowToolStrip(area, l.toolStripShown == 0); break;
    case 3: CtShowChartButton(area, l.chartButtonShown == 0); break;
    case 4:
      CtShowScrollBars(area, l.hBarShown == 0 && l.vBarShown == 0);
      l.barsShown = l.hBarShown != 0 || l.vBarShown != 0 ? 1 : 0;
      break;
    case 5: CtShowRulers(area, l.hRulerShown == 0 && l.vRulerShown == 0); break;
    default: break;
  }
  CtRelayout(area);
}

void CtPrepareAreaPort(CtArea* area) {
  CtSetPortOrigin(area, area->contentRect.left, area->contentRect.top);
}
