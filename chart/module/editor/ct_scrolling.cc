#include "chart/module/editor/ct_scrolling.h"

#include <algorithm>
#include <cstdlib>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_area_windows.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_text_editing.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/module/editor/ct_zoom.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr int32_t kCopyLimit = 4096;
constexpr int32_t kArrowPixels = 32;
constexpr int16_t kHorizontalRef = 1;

CtArea* gTracked = nullptr;

int32_t Width(const TbxRect& r) { return r.right - r.left; }
int32_t Height(const TbxRect& r) { return r.bottom - r.top; }

int32_t DocWidth(const CtArea* area) {
  return std::abs(area->editor.docBounds.right - area->editor.docBounds.left);
}
int32_t DocHeight(const CtArea* area) {
  return std::abs(area->editor.docBounds.top - area->editor.docBounds.bottom);
}
int32_t ContentWidthUnits(const CtArea* area) {
  return CtPixelsToUnitsLong(area, Width(area->contentRect));
}
int32_t ContentHeightUnits(const CtArea* area) {
  return CtPixelsToUnitsLong(area, Height(area->contentRect));
}

// Steps either side of the middle for a document `whole` units long shown
// in `shown` units; 0 when it fits.
int16_t Steps(const CtArea* area, int32_t whole, int32_t shown) {
  if (whole <= shown) return 0;
  const int32_t pixels = CtUnitsToPixelsLong(area, (whole - shown) >> 1);
  int32_t steps = pixels / kCtScrollStep;
  if (pixels % kCtScrollStep != 0) ++steps;
  return int16_t(std::clamp<int32_t>(steps, 0, 32767));
}

void ScrollBar(CtArea* area, uint32_t bar, int32_t pixels, bool horizontal) {
  if (bar == 0 || pixels == 0) return;
  const int16_t before = TbxControlGetValue(bar);
  TbxControlSetValue(bar,
                     int16_t(std::clamp<int32_t>(before + pixels / kCtScrollStep, -32768, 32767)));
  const int32_t moved = (TbxControlGetValue(bar) - before) * kCtScrollStep;
  if (moved == 0) return;
  if (horizontal) CtScrollView(area, moved, 0);
  else CtScrollView(area, 0, moved);
}

// Pixels the bar can really move for a wish of `pixels`.
int32_t Clamped(uint32_t bar, int32_t pixels) {
  if (bar == 0) return 0;
  const int32_t value = TbxControlGetValue(bar);
  const int32_t wanted = std::clamp<int32_t>(value + pixels / kCtScrollStep,
                                             TbxControlGetMinimum(bar), TbxControlGetMaximum(bar));
  return (wanted - value) * kCtScrollStep;
}

void TrackAction(TbxControl control, int16_t part) {
  CtArea* area = gTracked;
  if (area == nullptr || part == 0) return;
  const bool horizontal = TbxControlGetRefCon(control) == kHorizontalRef;
  const int32_t delta = CtScrollPartAmount(part, area, horizontal) / kCtScrollStep;
  const int32_t old = TbxControlGetValue(control);
  const int32_t wanted = std::clamp<int32_t>(old + delta, TbxControlGetMinimum(control),
                                             TbxControlGetMaximum(control));
  if (wanted == old) return;
  TbxControlSetValue(control, int16_t(wanted));
  const int32_t moved = (wanted - old) * kCtScrollStep;
  if (horizontal) CtScrollView(area, moved, 0);
  else CtScrollView(area, 0, moved);
}

}  // namespace

void CtSetupScrollBars(CtArea* area) {
  if (area->hScroll == 0) return;
  const TbxRegion clip = TbxPortGetClip();
  const int16_t hSteps = Steps(area, DocWidth(area), ContentWidthUnits(area));
  const int16_t vSteps = Steps(area, DocHeight(area), ContentHeightUnits(area));
  // The controls draw nothing while their bounds change.
  TbxPortSetClip(TbxRegion::FromRect(TbxRect{}));
  TbxControlSetMin(area->hScroll, int16_t(-hSteps));
  TbxControlSetMax(area->hScroll, hSteps);
  if (area->vScroll != 0) {
    TbxControlSetMin(area->vScroll, int16_t(-vSteps));
    TbxControlSetMax(area->vScroll, vSteps);
  }
  const CtLongRectState& b = area->editor.docBounds;
  const int32_t hValue = CtUnitsToPixelsLong(area, area->view.docOriginH - b.left) / kCtScrollStep;
  const int32_t vValue = CtUnitsToPixelsLong(area, b.top - area->view.docOriginV) / kCtScrollStep;
  TbxControlSetValue(area->hScroll, int16_t(std::clamp<int32_t>(hValue - hSteps, -32768, 32767)));
  if (area->vScroll != 0)
    TbxControlSetValue(area->vScroll, int16_t(std::clamp<int32_t>(vValue - vSteps, -32768, 32767)));
  TbxPortSetClip(TbxRegion::FromRect(area->frame));
  if (area->layout.hBarShown) TbxControlDrawInCurrentPort(area->hScroll);
  if (area->layout.vBarShown && area->vScroll != 0) TbxControlDrawInCurrentPort(area->vScroll);
  TbxPortSetClip(clip);
}

void CtScrollView(CtArea* area, int32_t dh, int32_t dv) {
  CtClearZoomMemory(area);
  if (CtUpdatePending(area)) CtUpdateAreaNow(area);
  const CtViewLayout& l = area->layout;
  TbxRect r = CtViewRect(area);
  if (CtBandShown(area)) r.top = int16_t(r.top + kCtBandHeight);
  if (dh != 0 && l.vRulerShown) r.left = int16_t(r.left + kCtRulerWidth);
  if (dv != 0 && l.hRulerShown) r.top = int16_t(r.top + kCtRulerThickness);
  const int16_t copyH = int16_t(std::clamp(dh, -kCopyLimit, kCopyLimit));
  const int16_t copyV = int16_t(std::clamp(dv, -kCopyLimit, kCopyLimit));
  TbxRegion uncovered;
  TbxRectScroll(r, int16_t(-copyH), int16_t(-copyV), &uncovered);
  area->view.docOriginH += CtPixelsToUnitsLong(area, dh);
  area->view.docOriginV -= CtPixelsToUnitsLong(area, dv);
  // The text being edited moves with the document.
  if (area->editedText) CtSyncTextRects(area, area->editedText);
  // Only the band the copy uncovered is drawn again.
  const TbxRect box = uncovered.Bounds();
  if (box.bottom > box.top && box.right > box.left) CtInvalidateRect(area, box);
}

void CtScrollBy(CtArea* area, int32_t dh, int32_t dv) {
  CtClipToFrame(area);
  ScrollBar(area, area->hScroll, dh, true);
  ScrollBar(area, area->vScroll, dv, false);
  CtClipToContent(area);
}

int32_t CtScrollPartAmount(int16_t part, const CtArea* area, bool horizontal) {
  const int32_t page = horizontal ? Width(area->contentRect) : Height(area->contentRect);
  switch (part) {
    case kTbxInUpButton: return -kArrowPixels;
    case kTbxInDownButton: return kArrowPixels;
    case kTbxInPageUp: return -page;
    case kTbxInPageDown: return page;
    default: return 0;
  }
}

void CtClickScrollBar(CtArea* area, uint32_t control, int16_t part, TbxPoint point) {
  CtClipToFrame(area);
  const bool horizontal = TbxControlGetRefCon(control) == kHorizontalRef;
  if (part == kTbxInThumb) {
    const int16_t before = TbxControlGetValue(control);
    TbxControlTrack(control, point, nullptr);
    const int32_t moved = (TbxControlGetValue(control) - before) * kCtScrollStep;
    if (moved != 0) {
      if (horizontal) CtScrollView(area, moved, 0);
      else CtScrollView(area, 0, moved);
    }
  } else {
    gTracked = area;
    TbxControlTrack(control, point, &TrackAction);
    gTracked = nullptr;
  }
  CtClipToContent(area);
}

bool CtAutoScrollAmount(CtArea* area, TbxPoint point, int32_t* dh, int32_t* dv) {
  const TbxRect& c = area->contentRect;
  *dh = *dv = 0;
  if (point.v > c.bottom) *dv = Clamped(area->vScroll, kArrowPixels);
  else if (point.v < c.top) *dv = Clamped(area->vScroll, -kArrowPixels);
  if (point.h > c.right) *dh = Clamped(area->hScroll, kArrowPixels);
  else if (point.h < c.left) *dh = Clamped(area->hScroll, -kArrowPixels);
  return *dh != 0 || *dv != 0;
}

void CtPositionView(CtArea* area, bool redraw, bool centre, int32_t h, int32_t v) {
  const CtLongRectState& b = area->editor.docBounds;
  const int32_t W = DocWidth(area), H = DocHeight(area);
  const int32_t w = ContentWidthUnits(area), hh = ContentHeightUnits(area);
  int32_t left = b.left;
  if (W >= w) {
    if (centre) h -= w >> 1;
    left = std::clamp(h, b.left, std::max(b.left, b.right - w));
  }
  int32_t top = b.top;
  if (H >= hh) {
    if (centre) v += hh >> 1;
    top = std::clamp(v, std::min(b.top, b.bottom + hh), b.top);
  }
  if (redraw) {
    CtSetDocOrigin(area, left, top);
    if (area->layout.hRulerShown) CtInvalidateRect(area, area->layout.hRulerRect);
    if (area->layout.vRulerShown) CtInvalidateRect(area, area->layout.vRulerRect);
    CtInvalidateContent(area);
  } else {
    CtScrollBy(area, CtUnitsToPixelsLong(area, left - area->view.docOriginH),
               CtUnitsToPixelsLong(area, area->view.docOriginV - top));
  }
  CtSetupScrollBars(area);
}
