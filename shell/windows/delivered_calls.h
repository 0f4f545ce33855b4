// Painting and clicks of a process window delivered into its owner process.
//
// The window procedure hands a window's update (a paint message) and a
// marked click (tbx_toolbox_windows.h) to these, which run the window's
// update handler or click handler (WindowSetHandlers, WindowSetUserData) on
// the owner's fiber at once, when the owner is idle, rather than leaving an
// update event or a mouse-down in its queue.  What cannot be delivered goes
// the usual way: the update event paints it, the click is an ordinary
// mouse-down.
#pragma once

#include <cstdint>

#include "platform/tbx_windows.h"
#include "processes/process_events.h"

// The paint of window: 0 when the window was painted by its process (or is
// the splash window), 1 when the caller must leave it to the default
// handling.  1 while a call on the main fiber waits, the scheduler's own
// code runs (not inside the platform's event fetch or a process), some
// nesting is up or the owner is held.  Inside a process, only the owner's
// own window is painted, at once (RunUpdateHandler).  In the scheduler the
// owner must be idle with an empty queue, the window registered with an
// update handler, and neither drawn nor held.
int16_t DeliverUpdateToProcess(TbxNativeWindow window);

// Runs the marked click the platform holds, in the owner of its window:
// the window must be registered with an owner and a click handler, and the
// owner wait on no counter, not be in a delivered click, nor be paused or
// hidden.  The whole port of the window is invalidated afterwards.  Inside
// the owner's own fiber the handler runs directly; in another process the
// click is left as it is.  Guarded against re-entry.  True when it ran.
bool DeliverClickToProcess();

// Runs the update handler of event's window (an update event, kind 6) for
// process n, which must be the current process and idle; an invisible
// window is only validated.  The engine's flags and error codes, the
// runtime error and the last error are put back after the handler.  True
// when the handler ran (or the window was validated).
bool RunUpdateHandler(const ProcessEventRecord& event, int16_t n);
