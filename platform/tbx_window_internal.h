// What the window, dialog and event sources of the platform layer tell each
// other (not for callers).
#pragma once

#include "platform/tbx_windows.h"

namespace tbx {

// The toolbox records go with the native windows they stand on.
void ForgetToolboxRecords();
// Recorded for tbx::SelectedWindow (tbx_dialogs.h).
void NoteWindowSelected(TbxNativeWindow window);
// Counts a TbxEventNext and runs the event pump (tbx::SetEventPump).
void RunEventPump();

}  // namespace tbx
