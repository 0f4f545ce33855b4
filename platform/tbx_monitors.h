// Monitors of the layer's screen.  The screen (TbxNativeScreenRect) is one
// monitor, or several side by side from the left, their tops on the
// screen's (QZ_SCREEN=1280x1024,1024x768 lays out two; tbx_back_end.h); the
// first is the primary one, whose work area is TbxNativeWorkArea, the
// others' work areas their whole rectangles.  The graphics devices
// (tbx_ports.h) are the monitors in this order, the primary the main one.
// Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

using TbxMonitor = uint32_t;  // 0 is none; monitor k (from 0) is k + 1

// What a lookup answers when no monitor holds the point or rectangle.
enum : uint32_t {
  kTbxMonitorDefaultToNone = 0,
  kTbxMonitorDefaultToPrimary = 1,
  kTbxMonitorDefaultToNearest = 2,
};
constexpr uint32_t kTbxMonitorPrimaryFlag = 1;

// The information record of a monitor, in the window system's layout:
// size (set by the caller, at least 40), the monitor's and its work area's
// rectangles as left, top, right, bottom, and the primary flag.
struct TbxMonitorInfo {
  uint32_t size = sizeof(TbxMonitorInfo);
  int32_t monitor[4] = {};
  int32_t work[4] = {};
  uint32_t flags = 0;
};
static_assert(sizeof(TbxMonitorInfo) == 40);

TbxMonitor TbxMonitorFromPoint(int32_t x, int32_t y, uint32_t flags);
// The monitor the rectangle overlaps most.
TbxMonitor TbxMonitorFromRect(const TbxRect& rect, uint32_t flags);
// Fills info; false for no such monitor or a size below 40.
bool TbxMonitorGetInfo(TbxMonitor monitor, TbxMonitorInfo* info);
// The monitors' rectangles, the primary first.
std::vector<TbxRect> TbxMonitorRects();

namespace tbx {

// Lays the screen out as monitors of these widths and heights (one at
// least), side by side from the screen's left; each is cut to the screen.
void SetMonitorSizes(const std::vector<TbxPoint>& sizes);  // h: width, v: height

}  // namespace tbx
