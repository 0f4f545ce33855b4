// Window commands: open, find, list, show, hide, move, size, retitle, zoom,
// drag, erase and redraw the windows of the running processes.
//
// A window parameter is a window of the platform's window list, the value
// a data-entry context a window shows stands for (that window), -1 the
// main frame (only 443 takes it; elsewhere it is no window) or 0; without
// the parameter the command addresses the process's current window (inside
// a dialog context: the current data-entry context's window).  A parameter
// that names nothing addresses nothing: the command does nothing and its
// result is 0 (an empty text).
//
//   153 opens a window (left, top, right, bottom; type; title; close-box
//       method) and makes it the process's current one (in a dialog
//       context: the window the next dialog takes); without parameters the
//       current window comes to the front
//   154 pops the process's saved record contexts to the level it had
//       when it opened its current window; given a form, closes the
//       language window showing it, or pops to the level of the current
//       form's window (error 69 for anything else)
//   160 erases the window; 213 retitles it; 435 shows it; 436 hides it
//   442 the listed windows into an array ("*": help tags too)
//   443 the window's rectangle into four variables; 444 moves and sizes it
//   445 its kind code; 446 its process; 447 the first listed window; 448
//       the next one behind a window; 449 the window under a point (part
//       code into a variable); 450 its title
//   452 drags the front language window; 453 maximises, 454 restores a
//       window; 456 invalidates it; 827 the current data-entry context's
//       window; 890 resizes that window by a change of size
// May yield: 452 (the drag runs on the scheduler's side).
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdOpenWindow(CommandFrame* f, int16_t selector);
void CmdPopToWindowLevel(CommandFrame* f, int16_t selector);
void CmdEraseWindow(CommandFrame* f, int16_t selector);
void CmdSetWindowTitle(CommandFrame* f, int16_t selector);
void CmdShowWindow(CommandFrame* f, int16_t selector);
void CmdHideWindow(CommandFrame* f, int16_t selector);
void CmdWindowList(CommandFrame* f, int16_t selector);
void CmdGetWindowRect(CommandFrame* f, int16_t selector);
void CmdSetWindowRect(CommandFrame* f, int16_t selector);
void CmdWindowKind(CommandFrame* f, int16_t selector);
void CmdWindowProcess(CommandFrame* f, int16_t selector);
void CmdFrontmostWindow(CommandFrame* f, int16_t selector);
void CmdNextWindow(CommandFrame* f, int16_t selector);
void CmdFindWindow(CommandFrame* f, int16_t selector);
void CmdGetWindowTitle(CommandFrame* f, int16_t selector);
void CmdDragWindow(CommandFrame* f, int16_t selector);
// selector: 8 maximise, 7 restore.
void CmdZoomWindow(CommandFrame* f, int16_t selector);
void CmdRedrawWindow(CommandFrame* f, int16_t selector);
void CmdEntryWindow(CommandFrame* f, int16_t selector);
void CmdResizeFormWindow(CommandFrame* f, int16_t selector);
