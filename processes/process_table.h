// The process table: one entry per fiber, addressed by process number.
//
// A process is a fiber with its own stack, event queue and menu bar, one entry
// here and one runtime record (task_user.h).  The thread itself is the
// scheduler, process number 0: no process running.
//
// The table is one locked handle of entries addressed by (number - 1) x entry
// size, with a 16-bit count.  It grows by one entry when no free entry exists
// (unlocked, resized, locked again) and never shrinks; a deleted process leaves
// a free entry (in use 0), and the lowest free entry is reused first.  Entries
// move when the table grows, so nobody keeps an entry's address across a call
// that may create a process or yield: ProcessEntryAt is asked again.
//
// Entry lifecycle: free -> created, first stretch running -> in use ->
// finished (ProcessYieldMarked) -> deleted at the next switch back to the
// scheduler.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "processes/process_events.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"

class Fiber;

// The routine a process runs.  It never returns: a process ends through the
// process-end code and ProcessYieldMarked (a routine that returns all the same
// ends its process the same way).
using ProcessEntryRoutine = void (*)();

struct ProcessEntry {
  uint8_t paused = 0;         // not scheduled except while quitting
  uint8_t inUse = 0;          // 1 from the end of the first stretch until deleted
  uint8_t waitingEvent = 0;   // inside ProcessWaitEvent
  uint8_t hidden = 0;         // its windows are not shown
  uint8_t finished = 0;       // set by ProcessYieldMarked
  uint32_t runStartTick = 0;  // tick of the last switch-in
  uint32_t totalTicks = 0;
  uint32_t delay = 0;  // ticks; 0 = none
  uint32_t delayStartTick = 0;
  uint32_t ticksSinceRead = 0;
  int16_t modalDepth = 0;          // platform modal dialogs running inside it
  int16_t priority = 0;            // 0 every round, 1 every second round
  int32_t* counterWait = nullptr;  // runnable only while *counter <= 0
  int16_t* flagWait = nullptr;     // runnable only while *flag == 0 (read atomically)
  Fiber* fiber = nullptr;
  uintptr_t stackLimit = 0;   // lowest address the stack may use
  uint32_t stackReserve = 0;  // bytes reserved for the stack
  uint32_t sliceLength = 0;   // time slice in units of 16 ms
  uint32_t eventCallsSincePost = 0;
  uint32_t lastPostTick = 0;
  int32_t holdCount = 0;             // > 0: not idle, no delivered update
  IRefCountable* menuBar = nullptr;  // the process's menu bar (the menu layer's)
  int16_t structureMenuBar = 0;      // the structure's menu bar it shows; 0: the program's
  uint8_t inDeliveredCall = 0;
  uint8_t inDeliveredClick = 0;
  VQzEventQueue* queue = nullptr;  // owned
  VQzEvent* lastEvent = nullptr;   // the last event handed over (one reference)
  uint16_t waitMask = 0;
  uint8_t lastWasUpdate = 0;
  uint8_t shiftHeld = 0;  // Shift was down at creation
  ProcessGlobals saved;   // its globals while it does not run
  // Kept by this layer beyond the above.
  ProcessEntryRoutine routine = nullptr;
  uint8_t running = 0;       // inside a stretch (a switch to it has not come back)
  uint8_t unwinding = 0;     // being unwound before its fiber is freed
  int16_t bitLocksHeld = 0;  // bit locks it holds (must be 0 at every yield)
};

// Number of entries (free ones included) and the running process (0: the
// scheduler).
int16_t ProcessEntryCount();
int16_t GetCurrentProcessNum();
// The entry of a process number, null out of range.  Valid until the next call
// that may create a process or yield.
ProcessEntry* ProcessEntryAt(int16_t n);
// Whether process n is alive: in use, or running its first stretch (its
// fiber made and not finished; inUse is set only when that stretch ends).
bool ProcessIsAlive(int16_t n);

// The process whose windows get the keyboard and menus, and the clipboard's
// owner process (the window layer sets them; deleting a process clears them).
extern int16_t FrontProcessNumber;
extern int16_t ClipboardOwnerProcess;
// The front process number.  When none is set (or resync is given) it is
// made first: without windows to follow, process 1 becomes the front process
// when it exists and its task is not ending.  0 when there is none.
int16_t FrontProcessNum(bool resync);

// ProcessState codes.
enum : int16_t {
  kProcessNone = -100,
  kProcessFree = -1,
  kProcessRunnable = 0,
  kProcessDelayed = 1,
  kProcessWaitingEvent = 2,
  kProcessWaitingCounter = 3,
  kProcessWaitingFlag = 4,
  kProcessPaused = 5,
  kProcessHidden = 6,
};

// -100 no such process, -1 free entry, 5 paused, 2 waiting for an event (6 when
// also hidden), 3 waiting on its counter, 4 on its flag, 1 delayed, 6 hidden
// with a modal dialog running, else 0; tested in that order.
int16_t ProcessState(int16_t n);
// Sets the paused byte (n in range).
void ProcessPause(int16_t n);
// Clears the paused byte of process |n|; for n > 0 also its delay.
void ProcessResume(int16_t n);
// Delays process n by ticks from now (0 wakes it).
void ProcessSetWaitTime(int16_t n, uint32_t ticks);
// Sets (or clears, with null) the running process's counter or flag wait slot;
// nothing in the scheduler.  The pointed-to value must outlive the wait.
void ProcessWaitOnCounter(int32_t* counter);
void ProcessWaitOnFlag(int16_t* flag);
// Adds -1 (release set) or +1 to process n's hold count; for n = 0 to
// SchedulerHoldCount.
void ProcessAdjustHoldCount(int16_t n, bool release);
// Stores the priority clamped to 0..1.
void ProcessSetPriority(int16_t n, int16_t value);
// Total run ticks of process n (0 out of range).  *selector: -2 also returns the
// ticks since the last read in it; -1 nothing more; any other value returns
// them and resets them to 0.
uint32_t ProcessGetTicks(int16_t n, int32_t* selector);
// The taskuser of process n: the live one for the running process, else the one
// in its saved globals.  Null out of range.
taskuser* ProcessTaskContext(int16_t n);
// The taskuser whose process number is n: the one in n's entry when it matches,
// else the first task record that matches; null for a free entry or n out of
// range.
taskuser* ProcessFindTaskUser(int16_t n);
// The runtime record of n's task when the entry is in use and the task not
// ending, else null.
taskuser::ProcessRuntimeRecord* ProcessRuntimeRecord(int16_t n);
// The last event handed to the running process; null when none or in the
// scheduler.  Not retained for the caller.
VQzEvent* CurrentProcessLastEvent();
// Bytes between the caller's frame and the running process's stack limit; in
// the scheduler (which has no entry) a value large enough for every caller's
// check (1 MB).
int32_t ProcessStackSpaceLeft();
// Sets the kind code of a task unless it is ending.
void ProcessSetKind(int16_t taskIndex, int32_t kind);
// Sets or clears the event demand flag of a task (0: the current task), keeping
// the count of flagged tasks; nothing for an ending task.
void ProcessSetEventDemand(int16_t taskIndex, bool on);
int32_t ProcessEventDemandCount();

// True when process n runs the cache-flush task (kind -4): it never waits for
// bit locks or busy slots, and runs beside an exclusive process.
bool IsCacheFlushProcess(int16_t n);
