// The X11 back end: the layer's composed screen in one top-level X window of
// the screen's size, and the window's mouse, keys, focus and close button as
// the same native input records the scripted source gives.
//
// X draws nothing itself: the window shows the composed raster, put with
// MIT-SHM when the server offers it, else with XPutImage; only what changed
// since the last presentation is put, at most 60 times a second (4 times
// while no input has come for a second), and all of it again after Expose.
// The back end is the layer's input source (a script in place keeps running
// inside it) and its way of waiting: the program waits on the connection
// with poll() for at most its sleep.  Cursors follow the current cursor
// (TbxCursorCurrent, from 'CURS', through XCreatePixmapCursor) and clipboard
// text follows the CLIPBOARD selection both ways (x11_selection.cc).
// Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/tbx_raster.h"

namespace tbx {

// The size of a display's default screen; false when it cannot be opened.
bool X11DisplaySize(const std::string& display, int32_t* width, int32_t* height);
// Opens display and the window of the layer's screen (TbxNativeScreenRect)
// and becomes the input source; false with a message naming the display.
bool X11Open(const std::string& display, std::string* error);
bool X11IsOpen();
// Closes the window and the connection; the input source and the waiting
// go back to what they were.
void X11Close();
// Presents the composed screen now, all of it (the clock is not asked).
void X11PresentNow();
// What the X server holds of the window, read back with XGetImage, as
// opaque ARGB32; false when the back end is not open.
bool X11ReadWindow(TbxRaster* out);
// The window's id (0 when closed), for tools that drive it from outside.
unsigned long X11WindowId();
// What the window's close button does: by default it sends the main
// frame the close message (kNativeMsgClose).
void X11SetCloseHandler(std::function<void()> handler);
// Rings the server's bell (XBell at the keyboard's volume).
void X11Bell();
// Presentations since the open (tests and benchmarks).
int32_t X11PresentCount();

}  // namespace tbx
