// Dragging, growing and the title-bar boxes, tracked through the input.
#include "platform/tbx_input.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

// Follows the mouse until the button is up; the point where it came up.
TbxPoint TrackUntilUp() {
  TbxPoint p{};
  while (TbxMouseButtonHeld()) TbxMouseGetGlobal(&p);
  // Where it came up, not where a later press may have put it.
  if (!tbx::WaitingMouseUp(&p)) TbxMouseGetGlobal(&p);
  return p;
}

bool TrackInside(const TbxRect& box) {
  const TbxPoint end = TrackUntilUp();
  return box.bottom > box.top && TbxRectHas(box, end);
}

}  // namespace

void TbxWindowDrag(TbxWindow window, TbxPoint start, const TbxRect& limits) {
  if (!TbxWindowIsToolbox(window)) return;
  const TbxPoint end = TrackUntilUp();
  if (!TbxRectHas(limits, end)) return;
  const TbxRect content = TbxWindowContentRect(window);
  // One move that also brings the window forward, unless the command key
  // is down.
  TbxWindowMove(window, int16_t(content.left + end.h - start.h),
                int16_t(content.top + end.v - start.v), (TbxInputModifiers() & kTbxCmdKey) == 0);
}

int32_t TbxWindowGrow(TbxWindow window, TbxPoint start, const TbxRect& sizeLimits) {
  if (!TbxWindowIsToolbox(window)) return 0;
  // The window's procedure may narrow the limits (a window of fixed size).
  TbxNativeMinMaxInfo limits{sizeLimits.left, sizeLimits.top, sizeLimits.right, sizeLimits.bottom};
  TbxNativeSendMessage(window, kNativeMsgGetMinMaxInfo, 0, reinterpret_cast<intptr_t>(&limits));
  const TbxPoint end = TrackUntilUp();
  const TbxRect content = TbxWindowContentRect(window);
  auto clamp = [](int32_t v, int32_t least, int32_t most) {
    return v < least ? least : v > most ? most : v;
  };
  const int32_t width =
      clamp(content.right - content.left + end.h - start.h, limits.minWidth, limits.maxWidth);
  const int32_t height =
      clamp(content.bottom - content.top + end.v - start.v, limits.minHeight, limits.maxHeight);
  if (width == content.right - content.left && height == content.bottom - content.top) return 0;
  return int32_t(uint32_t(height) << 16 | uint32_t(width & 0xFFFF));
}

bool TbxWindowTrackGoAway(TbxWindow window, TbxPoint /*start*/) {
  const TbxRect content = TbxWindowContentRect(window);
  return TrackInside(TbxWindowCloseBoxOf(TbxWindowGetLook(window), content));
}

bool TbxWindowTrackBox(TbxWindow window, TbxPoint /*start*/, int16_t part) {
  if (part != kTbxInZoomIn && part != kTbxInZoomOut) return false;
  const TbxRect content = TbxWindowContentRect(window);
  return TrackInside(TbxWindowZoomBoxOf(TbxWindowGetLook(window), content));
}

namespace {
int16_t gTrackingMode = 0;
}  // namespace

void TbxTrackingModeSet(int16_t on) { gTrackingMode = on ? 1 : 0; }
int16_t TbxTrackingMode() { return gTrackingMode; }
