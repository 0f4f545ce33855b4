// The window and event services of the host entry, which the framework's
// engine asks when it makes and activates its windows and posts events.
// Windows travel as their native window ids; an event record travels in a
// handle of at least 16 bytes (ProcessEventRecord's layout).
#pragma once

#include "kernel/system/plugin_param_block.h"

// 357: the kind of the next window the shell registers, from the selector in
// the low 16 bits of paramA (0 to 11); another selector answers -1 and
// changes nothing.
void ServeNextWindowKind(PluginParamBlock* block);
// 418: the active flag of the window at pointer becomes flagA (not 0: set),
// registering the window first when needed; clearing it on the active window
// activates another.  A window that does not exist answers -1.
void ServeWindowActiveFlag(PluginParamBlock* block);
// 419: flagA = the kind byte of the window's entry; -1 (flagA left) when the
// window at pointer is not registered.
void ServeWindowKind(PluginParamBlock* block);
// 420: pointer = the modal window, else the active one (0 for none).
void ServeModalOrActiveWindow(PluginParamBlock* block);
// 421: activates the window at pointer as a click would, keeping the
// windows' layers; a window that does not exist answers -1.
void ServeActivateWindow(PluginParamBlock* block);
// 560: a copy of the event in the handle at pointer is queued for the
// process in the low 16 bits of paramA.  A key event (kind 3) for process 0
// or for a process other than the front one goes to the owner of the window
// that receives keys, when that window has one.  No handle, or one of fewer
// than 16 bytes, answers -1 and posts nothing; a process that does not exist
// gets nothing.
void ServePostEvent(PluginParamBlock* block);
