// What the window, dialog and event sources of the platform layer tell each
// other (not for callers).
#pragma once

#include "platform/tbx_windows.h"

namespace tbx {

// The toolbox records go with the native windows they stand on.
void ForgetToolboxRecords();
// Recorded for tbx::SelectedWindow (tbx_dialogs.h).
void NoteWindowSelected(TbxNativeWindow window);
// The layer's own routines behind the dispatch entries (tbx_dispatch.h):
// the public calls go through the table, which holds these until the
// program replaces one.
namespace own {
TbxNativeWindow WindowNew(const TbxRect& bounds, TbxConstPString title, bool visible,
                          int16_t procId, TbxNativeWindow behind, bool goAway, int32_t refCon);
void WindowDispose(TbxNativeWindow window);
void WindowShow(TbxNativeWindow window);
void WindowHide(TbxNativeWindow window);
void WindowSelect(TbxNativeWindow window);
TbxNativeWindow WindowFront();
bool EventNext(uint16_t mask, TbxEvent* event, uint32_t sleepTicks);
bool EventAvail(uint16_t mask, TbxEvent* event);
bool MouseButtonHeld();
bool MouseWaitUp();
void ModalDialog(void* filter, int16_t* item);
}  // namespace own

// Counts a TbxEventNext and runs the event pump (tbx::SetEventPump).
void RunEventPump();

}  // namespace tbx
