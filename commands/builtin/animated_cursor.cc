#include "commands/builtin/animated_cursor.h"

uint8_t AnimatedCursorSuppressed = 0;

namespace {

TbxAnimatedCursor gAnimation;

}  // namespace

bool LoadAnimatedCursor() {
  if (AnimatedCursorSuppressed != 0) return false;
  ReleaseAnimatedCursor();
  for (const int16_t id : {int16_t(0), int16_t(2)}) {
    TbxAnimatedCursor loaded;
    if (TbxAnimatedCursorLoad(id, &loaded)) {
      gAnimation = std::move(loaded);
      return true;
    }
  }
  return false;
}

TbxAnimatedCursor* AnimatedCursor() { return &gAnimation; }

void ReleaseAnimatedCursor() { gAnimation = TbxAnimatedCursor{}; }
