// The monitors the layer's screen is laid out as.
#include "platform/tbx_monitors.h"

#include <algorithm>
#include <climits>

#include "platform/tbx_windows.h"

namespace {

std::vector<TbxPoint>& Sizes() {
  static std::vector<TbxPoint> sizes;
  return sizes;
}

int64_t Overlap(const TbxRect& a, const TbxRect& b) {
  const int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

// How far the point is from the rectangle (0 inside).
int64_t Distance(const TbxRect& r, int32_t x, int32_t y) {
  const int64_t dx = x < r.left ? r.left - x : x >= r.right ? x - r.right + 1 : 0;
  const int64_t dy = y < r.top ? r.top - y : y >= r.bottom ? y - r.bottom + 1 : 0;
  return dx * dx + dy * dy;
}

TbxMonitor Fallback(const std::vector<TbxRect>& rects, uint32_t flags, int32_t x, int32_t y) {
  if (flags == kTbxMonitorDefaultToPrimary) return 1;
  if (flags != kTbxMonitorDefaultToNearest) return 0;
  size_t best = 0;
  for (size_t k = 1; k < rects.size(); ++k) {
    if (Distance(rects[k], x, y) < Distance(rects[best], x, y)) best = k;
  }
  return TbxMonitor(best + 1);
}

}  // namespace

std::vector<TbxRect> TbxMonitorRects() {
  const TbxRect screen = TbxNativeScreenRect();
  if (Sizes().size() < 2) return {screen};
  std::vector<TbxRect> rects;
  int32_t left = screen.left;
  for (const TbxPoint& size : Sizes()) {
    const int32_t right = std::min<int32_t>(left + size.h, screen.right);
    const int32_t bottom = std::min<int32_t>(screen.top + size.v, screen.bottom);
    if (right <= left) break;
    rects.push_back(TbxRect{screen.top, int16_t(left), int16_t(bottom), int16_t(right)});
    left = right;
  }
  return rects.empty() ? std::vector<TbxRect>{screen} : rects;
}

TbxMonitor TbxMonitorFromPoint(int32_t x, int32_t y, uint32_t flags) {
  const std::vector<TbxRect> rects = TbxMonitorRects();
  for (size_t k = 0; k < rects.size(); ++k) {
    if (Distance(rects[k], x, y) == 0) return TbxMonitor(k + 1);
  }
  return Fallback(rects, flags, x, y);
}

TbxMonitor TbxMonitorFromRect(const TbxRect& rect, uint32_t flags) {
  const std::vector<TbxRect> rects = TbxMonitorRects();
  size_t best = 0;
  int64_t most = 0;
  for (size_t k = 0; k < rects.size(); ++k) {
    const int64_t o = Overlap(rects[k], rect);
    if (o > most) most = o, best = k;
  }
  if (most > 0) return TbxMonitor(best + 1);
  return Fallback(rects, flags, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

bool TbxMonitorGetInfo(TbxMonitor monitor, TbxMonitorInfo* info) {
  const std::vector<TbxRect> rects = TbxMonitorRects();
  if (!info || info->size < sizeof(TbxMonitorInfo) || monitor == 0 || monitor > rects.size()) {
    return false;
  }
  const TbxRect& r = rects[monitor - 1];
  // The primary's work area is the screen's within it.
  TbxRect w = r;
  if (monitor == 1) {
    const TbxRect work = TbxNativeWorkArea();
    w = TbxRect{std::max(r.top, work.top), std::max(r.left, work.left),
                std::min(r.bottom, work.bottom), std::min(r.right, work.right)};
  }
  *info = TbxMonitorInfo{};
  info->monitor[0] = r.left, info->monitor[1] = r.top, info->monitor[2] = r.right,
  info->monitor[3] = r.bottom;
  info->work[0] = w.left, info->work[1] = w.top, info->work[2] = w.right, info->work[3] = w.bottom;
  info->flags = monitor == 1 ? kTbxMonitorPrimaryFlag : 0;
  return true;
}

namespace tbx {

void SetMonitorSizes(const std::vector<TbxPoint>& sizes) { Sizes() = sizes; }

}  // namespace tbx
