#include "maintenance/window/window_fit.h"

#include <algorithm>
#include <cstring>

#include "platform/tbx_windows.h"

namespace {

// The frame grown keeps this much of its client area beyond the window.
constexpr int kMargin = 8;

int Width(const TbxRect& r) { return r.right - r.left; }
int Height(const TbxRect& r) { return r.bottom - r.top; }

// The span [low, high) grown to reach need, then pushed back inside
// [limitLow, limitHigh) and cut there.
void GrowSpan(int16_t* low, int16_t* high, int need, int limitLow, int limitHigh) {
  int lo = *low, hi = std::max<int>(*high, need);
  if (hi > limitHigh) {
    lo = std::max(limitLow, lo - (hi - limitHigh));
    hi = limitHigh;
  }
  *low = int16_t(lo);
  *high = int16_t(hi);
}

// The window's span moved back into [0, size) as far as it goes, its start
// never before 0.
void MoveSpanInside(int16_t* low, int16_t* high, int size) {
  const int length = *high - *low;
  const int lo = std::max(0, std::min<int>(*low, size - length));
  *low = int16_t(lo);
  *high = int16_t(lo + length);
}

}  // namespace

FrameFit FitWindowInFrame(const TbxRect& frame, const TbxRect& clientInFrame, const TbxRect& window,
                          const TbxRect& workArea) {
  FrameFit fit{frame, window};
  // The frame's edges that would hold the window's far edges.
  const int needRight =
      frame.left + clientInFrame.left + window.right + clientInFrame.right + kMargin;
  const int needBottom =
      frame.top + clientInFrame.top + window.bottom + clientInFrame.bottom + kMargin;
  GrowSpan(&fit.frame.left, &fit.frame.right, needRight, workArea.left, workArea.right);
  GrowSpan(&fit.frame.top, &fit.frame.bottom, needBottom, workArea.top, workArea.bottom);
  const int clientWidth = Width(fit.frame) - clientInFrame.left - clientInFrame.right;
  const int clientHeight = Height(fit.frame) - clientInFrame.top - clientInFrame.bottom;
  MoveSpanInside(&fit.window.left, &fit.window.right, clientWidth);
  MoveSpanInside(&fit.window.top, &fit.window.bottom, clientHeight);
  return fit;
}

void KeepWindowInFrame(TbxNativeWindow window) {
  const TbxNativeWindow main = TbxNativeMainFrame();
  const TbxNativeWindow client = TbxNativeMdiClient();
  if (window == 0 || main == 0 || client == 0 || TbxNativeWindowParent(window) != client) return;
  // A maximised or minimised frame is the person's choice: left as it is.
  if (TbxNativeWindowShowState(main) != TbxShowState::kNormal) return;
  TbxRect frame{}, placed{}, clientRect{};
  TbxPoint origin{};
  if (!TbxNativeWindowGetFrame(main, &frame) || !TbxNativeWindowGetFrame(window, &placed) ||
      !TbxNativeWindowGetClientRect(client, &clientRect) ||
      !TbxNativeWindowClientOrigin(client, &origin))
    return;
  const TbxRect insets{int16_t(origin.v - frame.top), int16_t(origin.h - frame.left),
                       int16_t(frame.bottom - origin.v - Height(clientRect)),
                       int16_t(frame.right - origin.h - Width(clientRect))};
  const FrameFit fit = FitWindowInFrame(frame, insets, placed, TbxNativeWorkArea());
  if (std::memcmp(&fit.frame, &frame, sizeof frame) != 0) TbxNativeWindowSetFrame(main, fit.frame);
  if (std::memcmp(&fit.window, &placed, sizeof placed) != 0)
    TbxNativeWindowSetFrame(window, fit.window);
}
