// The process switch: the only place where the per-process globals change
// hands, and where the scheduler serves what must run on its own stack.
//
// Switching into process N loads N's globals, switches to its fiber and, when
// it comes back, saves them again (process_globals.h).  Requests served on the
// scheduler's stack after a process switched back: a process creation, a call
// on the main fiber, the program's exit.  Calls delivered into a process (a
// window's update handler, a click handler) run on the owner's fiber when it
// resumes.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "processes/process_events.h"

// Switches into process n until it yields.  0, or the number of a process
// created on n's behalf during this stretch (the scheduler then examines n
// again).  Called by the scheduler only; nothing for an entry that is free,
// already running or being unwound.
int16_t ProcessSwitchTo(int16_t n);
// The yield primitive of every waiting operation inside a process: back to the
// scheduler; returns when the scheduler switches back and no delivered call is
// pending (delivered calls run here first).  Nothing in the scheduler.
void ProcessSwitchToScheduler();

// Deletes process n's entry: its windows, menu bar, last event, queue and
// fiber.  A process that has not finished is unwound first, on its own stack
// and with its own globals (the destructors of its stack objects run; its code
// does not go on), and the caller's globals are back afterwards.  Nothing for
// n out of range or a free entry; the running process is only marked finished
// (its switch back deletes it).
void ProcessDeleteEntry(int16_t n);
// The same unless n is the running process or out of range.
void ProcessDeleteOther(int16_t n);

// A routine run on the scheduler's stack: the arguments (the first always,
// further ones up to the first zero) and their count.
using MainFiberRoutine = intptr_t (*)(const intptr_t* arguments, int count);
// Inside a process: runs the routine on the scheduler's stack (process 0
// current meanwhile, the nesting count raised; the process's globals are back
// afterwards) and returns its result, also stored in *result when not null.
// No other process runs meanwhile.  In the scheduler the routine runs directly.
// At most nine arguments (more are ignored).
intptr_t CallOnMainFiber(MainFiberRoutine routine, intptr_t* result,
                         std::initializer_list<intptr_t> arguments);
// The commands' name for it.
inline intptr_t RunOnScheduler(MainFiberRoutine routine, intptr_t* result,
                               std::initializer_list<intptr_t> arguments) {
  return CallOnMainFiber(routine, result, arguments);
}

// Whether a call on the main fiber waits for the scheduler.
bool MainFiberCallPending();

// Ends the program with exit status 0 from any fiber: the pre-exit routine,
// then (on the scheduler's stack) the final clean-up.
[[noreturn]] void ExitFromAnyFiber();

// Delivered calls.  The window layer decides whether a call may be delivered
// (the owner idle, the window registered and drawable); these store the call,
// mark the owner and switch into it so that the handler runs on its fiber.
// Scheduler side only (inside a process the caller runs the handler itself).
using DeliveredUpdateHandler = void (*)(uint32_t window, void* argument);
using DeliveredClickHandler = void (*)(const ProcessEventRecord* click, void* argument);
// The update handler runs with the no-yield flag raised; the owner's engine
// flags and error codes, its runtime error and last error are put back after
// it.  Returns false (nothing done) when the owner is no process in use, is
// running, or a call is pending already.
bool DeliverUpdateCallToProcess(int16_t owner, uint32_t window, DeliveredUpdateHandler handler,
                                void* argument);
// The click handler runs with the no-yield flag raised, and the platform-event
// hold raised around the switch.
bool DeliverClickCallToProcess(int16_t owner, const ProcessEventRecord& click,
                               DeliveredClickHandler handler, void* argument);
