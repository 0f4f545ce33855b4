// The animated cursor of the program: 'acur' 0 of the resource chain, else
// 'acur' 2, with each frame's cursor loaded, kept for the cursor animation.
//
// The resource is read defensively (platform/tbx_cursors.h): a frame count
// the bytes do not hold, no frame, or a frame naming no cursor keeps no
// animation.
#pragma once

#include "platform/tbx_cursors.h"

// Forgets the animation loaded before, then loads 'acur' 0, else 'acur' 2.
// True when one was loaded; false (none kept) when neither exists or
// neither is whole.
bool LoadAnimatedCursor();
// The animation kept (no frames when none).
TbxAnimatedCursor* AnimatedCursor();
// Forgets it (the program's end).
void ReleaseAnimatedCursor();
