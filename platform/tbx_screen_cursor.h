// The cursor over the composed screen.  The screen the X11 back end shows
// leaves it out (the X server draws the cursor itself); screen dumps, which
// stand for what a person sees, have it.
#pragma once

#include "platform/tbx_raster.h"

// Draws the current cursor (TbxCursorCurrent; the arrow for none) with its
// hot spot at the mouse (TbxNativeCursorPos) on screen, clipped to it.
void TbxScreenDrawCursor(TbxRaster* screen);
