#include "chart/module/document/ct_area_windows.h"

#include <algorithm>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_icons.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr int16_t kSizeBoxIcon = 14541;
// The band's grey where no system colour is asked for.
constexpr TbxColor48 kBandGrey{0x8888, 0x8888, 0x8888};

bool Shown(uint32_t control) { return control != 0 && TbxControlWindow(control) != 0; }

// The port's native window when it is a window the toolbox layer knows.
TbxWindow WindowOf(TbxPort port) {
  const uint32_t window = TbxPortWindow(port);
  return window != 0 && TbxWindowGetPort(window) == port ? window : 0;
}

// The size box: the square of the scroll bars' width at the frame's bottom
// right corner.
void DrawSizeBox(CtArea* area) {
  const int16_t side = area->scrollBarWidth > 0 ? area->scrollBarWidth : 16;
  const TbxRect f = TbxPortRect();
  const TbxRect box{int16_t(f.bottom - side + 1), int16_t(f.right - side + 1),
                    int16_t(f.bottom + 1), int16_t(f.right + 1)};
  TbxRegion* clip = CtNewClipRegion();
  CtClipToRect(area, box);
  CtPlotSmallIcon(box, kSizeBoxIcon, kTbxSrcCopy);
  if (const TbxWindow w = WindowOf(TbxPortGet())) TbxWindowDrawGrowIcon(w);
  CtRestoreClipRegion(&clip);
}

// The square between the two scroll bars at the area's bottom right,
// inset by one pixel, in the band's grey.
void PaintCorner(CtArea* area) {
  const int16_t side = area->scrollBarWidth > 0 ? area->scrollBarWidth : 13;
  const TbxRect& a = area->areaRect;
  const TbxRect corner{int16_t(a.bottom - side), int16_t(a.right - side), int16_t(a.bottom - 1),
                       int16_t(a.right - 1)};
  TbxRGBForeColor(kBandGrey);
  TbxRectPaint(corner);
  TbxRGBForeColor(TbxColor48{0, 0, 0});
}

}  // namespace

void CtInvalidateRegionInPort(TbxPort port, const TbxRegion& region) {
  const TbxPort saved = TbxPortGet();
  TbxPortSet(port);
  if (const TbxWindow w = WindowOf(port)) TbxWindowInvalRegion(w, region);
  TbxPortSet(saved);
}

void CtRectValidateInPort(TbxPort window, const TbxRect& rect) {
  const TbxPort saved = TbxPortGet();
  TbxPortSet(window);
  if (const TbxWindow w = WindowOf(window)) TbxWindowValidRect(w, rect);
  TbxPortSet(saved);
}

void CtDrawScrollBar(CtArea* /*area*/, uint32_t control) {
  if (!Shown(control)) return;
  if (TbxControlIsVisible(control)) TbxControlDraw(control);
  else TbxControlShow(control);
}

void CtDrawEditingWindow(CtArea* area, const TbxRect& update) {
  TbxRectErase(update);
  if (area->editor.scrollBarsShown) {
    DrawSizeBox(area);
    CtDrawScrollBar(area, area->vScroll);
    CtDrawScrollBar(area, area->hScroll);
  }
  CtDrawAreaContent(area, update);
}

void CtUpdateAreaWindow(CtArea* area, TbxPort window) {
  const TbxWindow w = WindowOf(window);
  if (w == 0 || TbxWindowGetKind(w) != kTbxUserKind) return;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(window);
  TbxWindowBeginUpdate(w);
  TbxRect visible{};
  TbxPortVisRgnBounds(window, &visible);
  TbxRegion* clip = CtNewClipRegion();
  TbxPortClipRect(visible);
  CtDrawEditingWindow(area, visible);
  CtRestoreClipRegion(&clip);
  TbxWindowEndUpdate(w);
  TbxPortSet(saved);
}

void CtRedrawInPlaceArea(CtArea* area) {
  TbxRect visible{};
  if (!TbxPortVisRgnBounds(area->hostWindow, &visible)) return;
  const TbxRect& limit = area->clipLimit;
  const TbxRect r{std::max(visible.top, limit.top), std::max(visible.left, limit.left),
                  std::min(visible.bottom, limit.bottom), std::min(visible.right, limit.right)};
  if (r.bottom <= r.top || r.right <= r.left) return;
  CtPenRecord pen{};
  CtSavePen(area, &pen);
  TbxPenReset();
  TbxRegion* clip = CtNewClipRegion();
  CtDrawAreaContent(area, r);
  TbxPortClipRect(area->areaRect);
  if (area->editor.scrollBarsShown && (Shown(area->vScroll) || Shown(area->hScroll))) {
    // The bars are drawn into the port being drawn (a form's offscreen copy
    // among them) and nothing is invalidated: invalidating here would ask
    // for another update that draws the area again, without end.
    for (uint32_t bar : {area->vScroll, area->hScroll}) {
      if (!Shown(bar)) continue;
      TbxControlSetVisibility(bar, true, false);
      TbxControlDrawInCurrentPort(bar);
    }
    if (area->unbound) PaintCorner(area);
  }
  if (area->unbound) TbxRectFrame(area->areaRect);
  CtRestoreClipRegion(&clip);
  CtRestorePen(area, pen);
}

bool CtUpdatePending(CtArea* /*area*/) {
  // Update events only (mask 64), without waiting; the host takes the
  // update it hands out, so the caller draws it.  Should the host let
  // another process run meanwhile, the module refuses its calls as it does
  // while the chart window waits.
  constexpr uint16_t kUpdateMask = 1u << 6;
  CtGlobals* g = gCtGlobals;
  uint8_t event[16];
  if (g == nullptr) return CtHostNextEvent(event, kUpdateMask, 0) == 1;
  const uint8_t outerWaiting = g->loopWaiting;
  const int32_t outerProcess = g->loopProcess;
  int32_t process = 0;
  if (CtHostCurrentProcess(&process) == 0) {
    g->loopWaiting = 1;
    g->loopProcess = process;
  }
  const bool came = CtHostNextEvent(event, kUpdateMask, 0) == 1;
  if (gCtGlobals == g) {
    g->loopWaiting = outerWaiting;
    g->loopProcess = outerProcess;
  }
  return came;
}

void CtUpdateAreaNow(CtArea* area) {
  const TbxPort port = TbxPortGet();
  const TbxWindow w = WindowOf(port);
  if (w) TbxWindowBeginUpdate(w);
  TbxRect visible{};
  TbxPortVisRgnBounds(port, &visible);
  CtDrawAreaContent(area, visible);
  if (w) TbxWindowEndUpdate(w);
}
