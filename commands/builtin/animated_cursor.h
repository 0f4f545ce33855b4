// The animated cursor of the program: 'acur' 0 of the resource chain, else
// 'acur' 2, with each frame's cursor loaded, kept for the cursor animation.
//
// The resource is read defensively (platform/tbx_cursors.h): a frame count
// the bytes do not hold, no frame, or a frame naming no cursor keeps no
// animation.
#pragma once

#include <cstdint>

#include "platform/tbx_cursors.h"

// Runtime-wide: while set, LoadAnimatedCursor keeps the animation as it is
// (neither forgets nor loads).  0 unless someone sets it.
extern uint8_t AnimatedCursorSuppressed;

// Forgets the animation loaded before, then loads 'acur' 0, else 'acur' 2.
// True when one was loaded; false (none kept) when neither exists or
// neither is whole.  While AnimatedCursorSuppressed is set: false, and the
// animation kept stays.
bool LoadAnimatedCursor();
// The animation kept (no frames when none).
TbxAnimatedCursor* AnimatedCursor();
// Forgets it (the program's end).
void ReleaseAnimatedCursor();
