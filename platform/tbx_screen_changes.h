// What changed on the composed screen since it was last composed for the
// display, so that a display puts only what changed and an idle program
// composes nothing.
//
// Pixels drawn into a window's port (or the feedback layer) mark the area of
// the screen they show in.  Everything else the composition reads (the
// screen's size, the main frame, the menu bar and open menus, every window's
// place, look, title, highlight and port) is compared as a whole with what
// it was at the last composition: any change there redraws all.  Not
// thread-safe (one program thread).
#pragma once

#include <string>

#include "platform/tbx_types.h"

namespace tbx {

struct PortRecord;

// The drawing layer tells that port's pixels changed within local (the
// port's coordinates).  Offscreen ports change nothing on the screen.
void NotePortDrawn(const PortRecord& port, const TbxRect& local);
// What the composition reads beside the windows' pixels, as bytes to compare.
std::string ScreenLook();
// The area (global) to compose again since the last call, empty when nothing
// changed; the whole screen at the first call or when anything but pixels
// changed.  The record starts again from here.
TbxRect TakeScreenChanges();
// The next TakeScreenChanges answers the whole screen.
void ForgetScreenChanges();
// The ports are gone (a reset): the display's composition starts again
// (tbx_screen.cc).
void ForgetDisplayComposition();

}  // namespace tbx
