// Event posting and input state commands.
//   465 posts a key-down: the character (a negative number n: key code -n,
//       character 16), optional modifiers, optional process (else the front
//       process, else the owner of the window that would take the key, else
//       the running one)
//   466 posts a mouse-down at a point: local to the current data-entry
//       context's window, or to the front window of the process given, or
//       global with "*" (the owner of the window under it, or the process
//       given when it owns it); nothing when the point is not over that
//       window
//   467 posts the event of its six values (what, message, when, h, v,
//       modifiers; a key's message keeps only its low byte) to the optional
//       process or the running one
//   468 the mouse into three variables: h and v (local to the current
//       port, global with a fourth parameter "*") and the buttons down
//   543 Shift, 544 Control, 545 and 563 Option, 546 and 562 Command down,
//       547 Caps Lock on: boolean results from the platform's key map
// A target process that does not exist receives nothing.  May yield: no.
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdPostKey(CommandFrame* f, int16_t selector);
void CmdPostClick(CommandFrame* f, int16_t selector);
void CmdPostEvent(CommandFrame* f, int16_t selector);
void CmdGetMouse(CommandFrame* f, int16_t selector);
// selector: the key code asked for, or -1 for Caps Lock.
void CmdKeyDown(CommandFrame* f, int16_t selector);
