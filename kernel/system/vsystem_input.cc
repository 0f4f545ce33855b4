// Ticks, the keyboard and mouse state, and the click counter.
#include <cstdlib>

#include "kernel/system/vsystem.h"
#include "platform/tbx_time.h"

namespace {

// Clicks farther apart than this (horizontally or vertically) start over.
constexpr int32_t kClickSlop = 2;

VAsyncInput CurrentInput() {
  VAsyncInput input{};
  const VSystemHooks& hooks = GetSystemHooks();
  if (hooks.get_async_input) hooks.get_async_input(&input);
  return input;
}

}  // namespace

uint32_t GetTicks() {
  // The low 32 bits of milliseconds x 6, then / 100: 60 ticks a second.
  const uint32_t sixths = uint32_t(TbxMilliseconds() * 6);
  return sixths / 100;
}

bool IsShiftKeyDownAsync() { return CurrentInput().shift; }
bool IsControlKeyDownAsync() { return CurrentInput().control; }
bool IsAltKeyDownAsync() { return CurrentInput().alt; }

bool IsMouseButtonDown() {
  const VAsyncInput input = CurrentInput();
  return input.leftButton || input.rightButton;
}

bool IsLeftMouseButtonDown() { return CurrentInput().leftButton; }
bool IsRightMouseButtonDown() { return CurrentInput().rightButton; }

void GetMousePosition(int32_t* x, int32_t* y) {
  const VAsyncInput input = CurrentInput();
  *x = input.mouseX;
  *y = input.mouseY;
}

int32_t VSystem::GetClickCount(const VClic& click) {
  if (click.GetFlag() != 0) return 0;
  int32_t h = 0, v = 0;
  click.GetPoint(&h, &v);
  const uint32_t time = click.GetTime();
  const bool sameEvent = h == lastClickH_ && v == lastClickV_ && time == lastClickTime_;
  if (!sameEvent) {
    // Distances in 64 bits: the first click is compared with (-32000, -32000).
    const int64_t dh = std::llabs(int64_t(h) - lastClickH_);
    const int64_t dv = std::llabs(int64_t(v) - lastClickV_);
    if (dh > kClickSlop || dv > kClickSlop) {
      clickCount_ = 0;
    } else if (time - lastClickTime_ < GetDoubleClickTime()) {
      ++clickCount_;
    } else {
      clickCount_ = 0;
    }
  }
  lastClickH_ = h;
  lastClickV_ = v;
  lastClickTime_ = time;
  return clickCount_ + 1;
}
