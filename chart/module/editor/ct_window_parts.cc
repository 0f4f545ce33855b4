#include "chart/module/editor/ct_window_parts.h"

#include <algorithm>

#include "chart/module/editor/ct_area_frame.h"
#include "chart/module/editor/ct_scrolling.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/module/editor/ct_view_state.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int16_t kDragInset = 4;
constexpr int16_t kDocumentWindowKind = 8;
// A scroll bar keeps its two arrows and its thumb: three bar widths.
constexpr int16_t kBarButtons = 3;
constexpr int16_t kZoomBoxWidth = 32, kVerticalRulerWidth = 24, kHorizontalRulerHeight = 16;

int16_t BarWidth(const CtArea* area) {
  return area->scrollBarWidth > 0 ? area->scrollBarWidth : int16_t(16);
}

TbxRect Union(const TbxRect& a, const TbxRect& b) {
  if (a.bottom <= a.top || a.right <= a.left) return b;
  return TbxRect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                 std::max(a.right, b.right)};
}

// Runs with the window's port current, the caller's put back after.
class InWindowPort {
 public:
  explicit InWindowPort(TbxWindow window) : saved_(TbxPortGet()) {
    if (const TbxPort port = TbxWindowGetPort(window)) TbxPortSet(port);
  }
  ~InWindowPort() {
    if (saved_ == 0 || TbxPortExists(saved_)) TbxPortSet(saved_);
  }
  InWindowPort(const InWindowPort&) = delete;
  InWindowPort& operator=(const InWindowPort&) = delete;

 private:
  TbxPort saved_;
};

// The area fills the window's new port rectangle, and its view follows.
void TakeNewPortRect(CtArea* area) {
  const TbxRect r = TbxPortRect();
  area->areaRect = r;
  area->frame = r;
  area->clipLimit = r;
  area->editor.windowRect = r;
  CtRelayoutWindow(area);
}

}  // namespace

TbxPoint CtMinimumWindowSize(const CtArea* area) {
  const CtViewLayout& l = area->layout;
  const int16_t w = BarWidth(area);
  const bool bars = l.hBarShown != 0 || l.vBarShown != 0;
  const int32_t barLength = bars ? kBarButtons * w : 0;
  // Across: the band's buttons, the bottom row (zoom box, horizontal bar,
  // size box) and the content row (vertical ruler, vertical bar).
  int32_t width = (l.zoomBoxShown ? kZoomBoxWidth : 0) + barLength + (bars ? w : 0);
  width = std::max<int32_t>(width, (l.vRulerShown ? kVerticalRulerWidth : 0) + (bars ? w : 0) + 1);
  const bool band = CtBandShown(area);
  if (band) {
    int32_t right = 0;
    if (l.chartButtonShown)
      right = std::max<int32_t>(right, l.chartButton.right - area->frame.left);
    if (l.toolStripShown)
      for (const TbxRect& b : l.toolButtons)
        right = std::max<int32_t>(right, b.right - area->frame.left);
    width = std::max(width, right + 1);
  }
  // Down: the band, then the vertical bar (or the ruler) above the size box.
  int32_t height = (band ? kCtBandHeight : 0) +
                   std::max<int32_t>(barLength, l.hRulerShown ? kHorizontalRulerHeight + 1 : 1) +
                   (bars ? w : 0);
  return TbxPoint{int16_t(std::min<int32_t>(height, 32000)),
                  int16_t(std::min<int32_t>(width, 32000))};
}

TbxRect CtDesktopBounds() {
  TbxRect desk{};
  for (TbxDevice d = TbxDeviceListFirst(); d != 0; d = TbxDeviceListNext(d)) {
    TbxRect bounds{};
    if (TbxDeviceGetInfo(d, &bounds, nullptr)) desk = Union(desk, bounds);
  }
  return desk;
}

void CtDragWindow(CtArea* /*area*/, TbxPoint where, TbxWindow window) {
  const TbxRect desk = CtDesktopBounds();
  TbxWindowDrag(window, where,
                TbxRect{int16_t(desk.top + kDragInset), int16_t(desk.left + kDragInset),
                        int16_t(desk.bottom - kDragInset), int16_t(desk.right - kDragInset)});
}

void CtGrowWindow(TbxWindow window, CtArea* area, TbxPoint where) {
  const TbxPoint least = CtMinimumWindowSize(area);
  const TbxRect desk = CtDesktopBounds();
  const TbxRect limits{least.v, least.h,
                       std::max<int16_t>(least.v, int16_t(desk.bottom - desk.top)),
                       std::max<int16_t>(least.h, int16_t(desk.right - desk.left))};
  const int32_t size = TbxWindowGrow(window, where, limits);
  if (size == 0) return;
  InWindowPort in(window);
  TbxInvalRect(TbxPortRect());
  TbxWindowSize(window, int16_t(size & 0xFFFF), int16_t(size >> 16), true);
  TakeNewPortRect(area);
}

void CtZoomWindow(TbxWindow window, int16_t part, CtArea* area) {
  InWindowPort in(window);
  TbxRectErase(TbxPortRect());
  TbxInvalRect(TbxPortRect());
  TbxWindowZoom(window, part, false);
  TakeNewPortRect(area);
}

bool CtClickControl(CtArea* area, TbxWindow /*window*/, TbxPoint portPoint) {
  if (!area->layout.hBarShown && !area->layout.vBarShown) return false;
  for (uint32_t bar : {area->hScroll, area->vScroll}) {
    if (bar == 0 || !TbxControlIsVisible(bar)) continue;
    if (const int16_t part = TbxControlTestPart(bar, portPoint); part != 0) {
      CtClickScrollBar(area, bar, part, portPoint);
      return true;
    }
  }
  return false;
}

void CtCloseBoxClick(TbxWindow window, CtArea* area) {
  // Only the chart window closes by its box; a window a routine opened
  // lives until the routine that closes it.
  if (TbxWindowGetKind(window) == kDocumentWindowKind && area->kind == kCtAreaWindow)
    area->editRequested = 0;
}
