// The composed screen: what a person would see, drawn from the windows'
// own buffers by layer order.
//
// Back to front: the desktop; the main frame (its caption, the menu bar and
// the MDI client's background); the documents and child tool windows inside
// the MDI client, clipped to it; the pop-ups; whatever the menus have open.
// Each toolbox window is its frame (tbx_window_defs.h) around a copy of its
// port.  Not thread-safe (one program thread).
#pragma once

#include <string>

#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_types.h"

// Composes the screen (TbxNativeScreenRect's size) into screen; kMemFullErr
// when the raster cannot be made.  The current port is kept.
OSErr TbxScreenCompose(TbxRaster* screen);
// Composes the screen, draws the cursor over it (tbx_screen_cursor.h) and
// writes it to a PNG file (kIOErr when it cannot).
OSErr TbxScreenDump(const std::string& path);

// The feedback layer: a port over the whole screen (global coordinates) that
// a drag draws its feedback into, as into the desktop.  The composed screen
// shows every pixel of it that is not white over everything else; so
// erasing it to white, or inverting a drawing a second time, hides what was
// drawn.  Open makes it once (a second Open answers the same port); 0 when
// it cannot be made.  Close disposes of it.
TbxPort TbxScreenFeedbackOpen();
void TbxScreenFeedbackClose();
