// Where the running process's windows stand in the platform's window list.
// A process's windows are those the window table registers to it; this
// system keeps no reserved window besides them.
#pragma once

#include "platform/tbx_toolbox_windows.h"

// True when, among the windows of the current process and from the front,
// window is the first.
bool IsFirstProcessWindow(TbxNativeWindow window);

// False while the process's variables are a dialog's.  Otherwise walks the
// window list from the front: false when the process's current window (its
// form window, else the front window's) comes first, true when another
// window of the process comes first or the list ends.
bool NoProcessWindowBeforeCurrent();
