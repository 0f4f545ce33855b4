// Buffered drawing of the forms: between the outermost begin and its end the
// drawing of a window's rectangle goes to an offscreen world holding a copy
// of the window's pixels there, and the end copies the world onto the
// window in one piece, so a redraw never shows half-drawn objects.  Brackets
// nest: an inner begin keeps the outer world and only the outermost end
// copies.  The offscreen world keeps the window's local coordinates, so the
// code drawing inside draws as it would into the window.
//
// One user-interface thread; the processes of the program draw one at a
// time, so one nesting serves them.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_windows.h"

// Starts buffering rect of port (local coordinates); the world becomes the
// current port.  False when no world could be made (drawing then goes to the
// port itself) — the end still pairs with it.
bool BeginOffscreenDrawingInPort(TbxPort port, const TbxRect& rect);
// The same for the current process's form window.
bool BeginOffscreenDrawingInProcessWindow(const TbxRect& rect);
// Ends the innermost bracket: the outermost copies the world onto its window
// and makes the window's port current again.
void EndOffscreenDrawing();
// The world of the open bracket, 0 none.
TbxPort GetOffscreenWorld();
// The world while port's window is drawn through one, else port.
TbxPort OffscreenPortFor(TbxPort port);
// How many outermost brackets ended (each one copy onto a window).
int32_t OffscreenCopies();
