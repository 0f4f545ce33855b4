// Typed windows: windows that carry a four-character window type, whose
// events go to the handler the window-type table names for that type, and
// the floating windows that follow the front window's type.  Also the
// in-place hand-over of an event to a window (WindowHandleEvent).
//
// The window-type table (InitWindowTypeTable): 'TBQz' (the toolbar's type,
// flag 1), 'DLQz' (dialog windows), 'USER' and 'TABL', in this order.  A type
// without a handler takes no event.  Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>

#include "platform/tbx_toolbox_windows.h"
#include "processes/process_events.h"

// A type's handler: (window, the window's item value, event code, a text,
// the event or null) -> whether it took the event.  Event codes: 1 a click
// or another event, 4 an update, 18 an idle call.
using WindowTypeHandler = bool (*)(TbxNativeWindow window, int32_t itemValue, int16_t eventCode,
                                   TbxConstPString text, ProcessEventRecord* event);
constexpr int16_t kTypeEventClick = 1, kTypeEventUpdate = 4, kTypeEventIdle = 18;

// Makes the table afresh with its four types (no handlers yet).
void InitWindowTypeTable();
void DisposeWindowTypeTable();
// Sets the handler of a type in the table; false when the type is not there.
bool SetWindowTypeHandler(uint32_t type, WindowTypeHandler handler);
// The 1-based index of a type in the table, 0 when absent.
int16_t WindowTypeIndex(uint32_t type);

// Gives the window its type: the typed update and click handlers, the owner
// type (value: the type a floating window follows, 0 none), the type's index
// in the table, the type code, and the design-window flag for 'FORM',
// 'ORGA', 'SRCH', 'PROC', 'STRU' and 'TASK'.
void WindowSetTypeValue(TbxNativeWindow window, uint32_t type, uint32_t value);
// The same with value 0.
void WindowSendEvent(TbxNativeWindow window, uint32_t type);

// Calls the window's type handler when the window belongs to the current
// process: whether it took the event (false without a handler).
bool WindowCallTypeHandler(int16_t eventCode, TbxNativeWindow window, ProcessEventRecord* event);
// Hands an event to a window at once: a typed window's handler gets event
// code 1; otherwise the window's document (data-entry context) would, and no
// document handler exists in this program, so the event is not taken.
bool WindowHandleEvent(TbxNativeWindow window, ProcessEventRecord* event);

// Walking the platform's window list from the front: for each registered
// window with a type code, routine(type, window, data) until it answers true;
// the window where it stopped, 0 when none.
using TypedWindowRoutine = bool (*)(uint32_t type, TbxNativeWindow window, intptr_t data);
TbxNativeWindow ForEachTypedWindow(TypedWindowRoutine routine, intptr_t data);

// Called with every event the platform pump fetches (reset for activate
// events and when none came): 7 ticks after the front window (kind 1 or 4)
// changed, the floating windows that follow its type are shown and the other
// floating windows hidden; all of them are hidden while the application is
// suspended, without a front window, or when it is of a kind below 8 without
// a type.  Re-entry is ignored.
void FloatingWindowsFollowFront(bool reset);
void HideAllFloatingWindows();
// Without restore: every window whose owner type is type remembers it and
// follows value; with restore the remembered type comes back.  The last
// front window is forgotten either way.
void RetargetFloatingWindows(uint32_t type, uint32_t value, bool restore);
