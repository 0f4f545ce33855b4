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
// For a display that keeps what it shows: composes into screen (the same
// raster from one call to the next) only what changed since the last call
// (tbx_screen_changes.h), and answers that area in *changed (global; empty
// when nothing changed, the whole screen the first time or when screen is
// not of the screen's size).  kMemFullErr when a raster cannot be made.
OSErr TbxScreenComposeChanges(TbxRaster* screen, TbxRect* changed);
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
