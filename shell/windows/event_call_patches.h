// The program's own routines in front of fourteen of the platform's toolbox
// entries (tbx_dispatch.h), so that toolbox calls made inside a process
// behave per process: an event call reads the process's queue and yields
// instead of taking events from the platform; a window call keeps the
// window table, the highlights and the front process right.  The platform's
// own routines are saved and called where the replacement cannot decide (in
// the scheduler, inside a saved-routine call).
//
// Installed at start-up after the processes are (InstallEventCallPatches),
// removed with the window table and at quit; the event entries are put back
// around each platform fetch of the scheduler's pump.
#pragma once

#include <cstdint>

#include "platform/tbx_windows.h"

// Platform-call kinds: what saved routine runs now (while non-zero the event
// replacements pass straight through).
enum : int16_t {
  kPlatformCallNone = 0,
  kPlatformCallGetNextEvent = 3,
  kPlatformCallWaitNextEvent = 4,
  kPlatformCallPump = 5,
  kPlatformCallStillDown = 6,
  kPlatformCallWaitMouseUp = 7,
};
int16_t PlatformCallKind();

void InstallEventCallPatches();
void RemoveEventCallPatches();
bool EventCallPatchesInstalled();
// Put the saved event routines back around a platform fetch, and the
// replacements again.
void SuspendEventPatches();
void ResumeEventPatches();

// The pump's fetch from the platform: the event entries suspended and the
// platform-call kind 5 around the saved WaitNextEvent.
bool FetchPlatformEventForPump(TbxEvent* event, uint16_t mask, uint32_t sleepTicks);

// Consecutive activate-only GetNextEvent calls in the scheduler.
int32_t ActivateOnlyCallCount();
// The window-creation marks the replacements keep: whether a window is
// being made, and the one-shot select-without-activate flag.
bool CreatingWindow();
void SetSelectWithoutActivate();
// The window procedure every toolbox window the program makes gets (the
// program's procedure of child windows); null: none.
using ChildWindowProcedure = intptr_t (*)(TbxNativeWindow window, uint32_t message,
                                          uintptr_t wParam, intptr_t lParam);
void SetChildWindowProcedure(ChildWindowProcedure procedure);
