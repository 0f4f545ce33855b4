// Host services over the shell's own state: its global record and flags,
// the tool bar's display option, the user and group names, the language
// flag byte of the window table's entries, new windows, control tracking,
// the menu bar's standard items, the selection loaded into arrays, the
// century window and a few addresses handed out as registry ids.
//
//   69  pointer = the id (kind cache shortage routine) of the engine cache's memory-shortage
//       routine, 0 when none is installed
//   112 pointer = a new handle of 32-byte names: the users of the first
//       table, then those of the second; paramA, paramB = the two counts;
//       result = the memory error.  145: the same for the two group tables
//   113 pointer = the engine's last error, paramA = its failed flag, paramB
//       = the id (kind buffer, 4 bytes) of its count of reads that succeeded
//       on a second attempt
//   114 the shell's raised word and byte set to 1; 149 paramA = 1 when
//       either is set
//   134 the first palette flag set
//   159, 163 pointer = the id (kind buffer) of the shell's global record
//   256 paramA = the tool bar's display option byte; 257 sets it from
//       paramA's low byte (no store)
//   300 shortOut = TbxControlTrack of the control in paramA from the point
//       in paramB's bytes (v, h) with the action routine id in paramC (0: the
//       control's own; an id of another kind, a routine of another
//       signature among them, answers -1 and calls nothing)
//   305 the tip of tool bar button paramA (from 0): the text of text when
//       longOut is 'TIPS', else of name; at (paramC, paramD) of the bar's
//       port when paramB is 'WHER', else beside the mouse.  -1 without the
//       bar's window or outside its buttons
//   220 the About box, once (shell/app/about_box.h)
//   136 quits at once: the quit sequence, the process table freed, the
//       program ended (does not come back)
//   307 the seven standard edit items of the menu bar (commands 17 to 23)
//       enabled or disabled by bits 0 to 6 of paramA
//   379 pointer = a new window in front of all others, made the current
//       port: bounds at the rectangle id in paramA, definition in paramB's
//       low half, visible by paramC's low byte, reference value paramD,
//       title text
//   161 pointer = the native window of the window at pointer (0: the
//       current port's), paramA = its device context (none here: 0)
//   166 the fields of positions paramA..paramB of the selection loaded into
//       the arrays named by the paramC 42-byte entries of the handle at
//       pointer; result = the engine's last error
//   422 flagA = the language flag byte of the window's entry; 600 sets it
//       from paramA's low byte, registering the window first
//   426 paramD = the shell's 16-bit setting
//   531 paramA = the century window's pivot, paramB = its century (30 and
//       19 when the pivot is 0)
//   561 pointer = the id (kind buffer, no bytes) of the running task's
//       record, 0 without one
//   562 result = 1 when the handle at pointer holds a picture header
//   143, 144 the event-call patches installed when they are not; 148 the
//       same, then a yield; 147 takes away only what 143, 144 or 148
//       installed, never the patches the program installs at its start
// An id that names no object of the kind a slot needs answers -1 and
// changes nothing.
#pragma once

#include "kernel/system/plugin_param_block.h"
