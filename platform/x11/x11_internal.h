// What the X11 back end's files share: the connection and the window.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace tbx::x11 {

struct Connection {
  Display* display = nullptr;
  Window window = 0;
  Time lastEventTime = CurrentTime;  // of the last input event, for selection ownership
};
Connection& Conn();

// The clipboard's side (x11_selection.cc): atoms made at the open, the
// selection events, and the step at every poll that follows the system
// clipboard and the selection's owner.
void SelectionOpen();
void SelectionClose();
// True when the event was a selection event (taken).
bool SelectionEvent(const XEvent& event);
void SelectionPoll(uint32_t now);
// The window has the focus again: another program may have copied.
void SelectionFocusIn();

}  // namespace tbx::x11
