// Events of the registered (modeless) dialogs, which run without a modal
// loop: whatever loop runs hands each event here, and the dialog owning the
// event's window gets it through its callback.  Also the handler of the
// dialog windows' type ('DLQz') in the window-type table.
#pragma once

#include <cstdint>

#include "processes/process_events.h"
#include "platform/tbx_windows.h"

// Routes one event to the registered dialog owning its window:
//   null and idle events: an idle turn of every registered dialog (false);
//   mouse-down: the window under the point (the modal window when the point
//     is outside it; the front regular window for the menu bar when it takes
//     the menus; never a system window);
//   keys (3, 5, 44): the window that receives keys;
//   update and activate (6, 8, 38): the event's window, taken whenever a
//     registered dialog owns it;
//   39: the window under the point.
// A mouse-down on the toolbar's window while process 1 runs goes to the
// toolbar's window handler (taken).  True when a dialog took the event.
bool DispatchEventToDialog(ProcessEventRecord* event);
// The toolbar's idle turn, the front process re-derived, then an idle event
// for each registered dialog whose window is visible and the running
// process's; the walk stops when a callback registered or removed a dialog.
void IdleRegisteredDialogs();
// From the front: the first visible window whose kind is not 14; the front
// window when there is none.
TbxNativeWindow FrontVisibleRegularWindow();
// The 'DLQz' handler: clicks, keys, updates (event codes 1, 3, 4, 6) go to
// DispatchEventToDialog; an idle call (18) is an idle event of the form of
// the registered dialog owning the window.  Whether it took the event.
bool DialogWindowTypeHandler(TbxNativeWindow window, int32_t itemValue, int16_t eventCode,
                             TbxConstPString text, ProcessEventRecord* event);
