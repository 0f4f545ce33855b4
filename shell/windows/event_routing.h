// Which process receives each platform event: by its window's owner, the
// modal window, the event-capturing process and the window under the mouse.
#pragma once

#include <cstdint>

#include "platform/tbx_toolbox_windows.h"
#include "processes/process_events.h"

// The process number that must receive the platform event, 0 for none; may
// change the event (a suspend or resume becomes an activate event) and
// activate, select or close windows on the way.
int16_t RouteEventToProcess(ProcessEventRecord* event);
// Raised when Command-Shift-Backspace (or the character 0x28) stops the
// event-capturing process's capture: the person asked to break off.
// TakeUserBreak answers it and lowers it.
bool UserBreakRaised();
bool TakeUserBreak();
// The process of the clicked window; 0 when a modal window stands in front
// of it.  Activates or brings the window forward as a click does.
int16_t RouteClickToWindow(const ProcessEventRecord& event, TbxNativeWindow window, int16_t part);
// The same decision for an event obtained through the replaced toolbox calls
// (the event-call process): a mouse down by the part of the window under it
// (a drag selects and drags a window no modal window stands in front of,
// else beeps), a mouse up or wheel by the window under the point, a key by
// WindowForKeyEvent.  A receiver other than the capturing process gets the
// event in its queue.  The receiver, 0 for none.
int16_t RouteEventForToolbox(VQzEvent* event);
// The window a key event goes to: the modal window; a Command key naming a
// menu command other than A, C, V, X, Z goes to the first language window;
// else the modal or active window.
TbxNativeWindow WindowForKeyEvent(const ProcessEventRecord& event);

// What the routing posts for an 'aevt' 'quit' high-level event (the
// application's quit message); null: nothing.
using QuitPoster = void (*)();
void SetQuitPoster(QuitPoster poster);
