// The scheduler and yielding.
//
// The scheduler is the thread's own stack.  The main routine calls
// ProcessScheduleRound in a loop; each round first lets the platform deliver
// waiting events (sleeping a little when nothing is ready), then walks the
// process table once in number order and switches into every process that is
// eligible and runnable.  Processes give the processor back themselves: when
// they wait for an event, when their time slice is over (ProcessYieldIfDue), or
// explicitly (ProcessYield).  There is no pre-emption.
//
// Time: ticks (1/60 s) for delays, time-outs and the scheduler, the
// millisecond counter for slice ends; both from the platform clock.
//
// A process never yields while it holds a bit lock (bit_locks.h): a waiting
// process would make itself the only one scheduled and the holder would never
// run.  Debug builds assert it at every yield.
#pragma once

#include <cstdint>

// Scheduler settings: section "Qz" of "Qz.INI", read once by ProcessManagerInit;
// a missing file or key keeps the default.  Units of 1/256 tick except
// TICKSBETWEEN (ticks).
struct SchedulerSettings {
  int16_t maxTime = 256;     // "MAXTIME": upper bound of the idle sleep
  int16_t minTime = 0;       // "MINTIME": idle sleep while work is pending
  int16_t ticksBetween = 0;  // "TICKSBETWEEN": least ticks between two polls
  int16_t stepTime = 128;    // "STEPTIME": growth of the idle sleep per idle poll
};
const SchedulerSettings& GetSchedulerSettings();

// Set by the quit sequence: paused and low-priority processes are scheduled
// and every delay counts as elapsed.
extern int16_t SchedulerQuitFlag;
// The process that runs alone (0: none): only it and the cache-flush process
// are scheduled until 900 ticks pass, unless the override byte is set (then
// the expiry is suspended).
extern int16_t ExclusiveProcess;
extern uint8_t ExclusiveOverride;
// The global nesting count: raised while a process is created and while a
// call runs on the scheduler's stack; ProcessAdjustHoldCount(0, ...) changes it.
extern int32_t SchedulerHoldCount;
// While set ProcessYieldIfDue does nothing (set while a delivered call runs).
extern uint8_t NoYieldFlag;
// 1 while a process runs.
extern uint8_t InsideProcess;

// Initialises the process layer once, before any process exists: counters,
// settings (defaults, then "Qz.INI"), an empty process table.  A second call
// first disposes everything, as ProcessManagerShutdown does.
void ProcessManagerInit();
// Ends every process by force (each unwound before its fiber is freed), deletes
// the task records and both tables, empties the semaphore list and resets the
// scheduler.  Call from the scheduler only.
void ProcessManagerShutdown();
// True between ProcessManagerInit and ProcessManagerShutdown: the processes'
// calls then act on the process table.  Inline: the engine asks it at every
// bit lock.
extern uint8_t ProcessManagerRunning;
inline bool ProcessManagerStarted() { return ProcessManagerRunning != 0; }

// One round: with poll set, the platform's events first; then every eligible,
// runnable process in number order.
void ProcessScheduleRound(bool poll);
// Inside a process: back to the scheduler until the process is scheduled again.
// In the scheduler: one round with polling.
void ProcessYield();
// Nothing while NoYieldFlag is set.  Inside a process: yields only when the
// millisecond counter has reached the slice end.  In the scheduler: one round.
void ProcessYieldIfDue();
// Marks the running process finished and leaves it for good: its stack is
// unwound (the destructors of its objects run, as they would for a return) and
// the switch back deletes the process.  Never returns inside a process; returns
// at once in the scheduler, and from a destructor of a process being unwound.
// Code between the routine and this call must let the unwinding pass (a
// catch (...) rethrows; no noexcept frame lies between).
void ProcessYieldMarked();
// The same, for the memory-shortage exit.
void EndCurrentProcess();

// Platform-event hold: +1 (release clear) or -1.  While it is non-zero and no
// task demands events, the scheduler does not poll the platform.
void PlatformEventHold(bool release);
// 2 when work is pending (a process is runnable, an event fetch must not wait,
// a cache flush was asked for), else 0.
int16_t AnyProcessReady();
// 2 when the network components were active recently, else 1 (at once when no
// network component exists).
int16_t NetworkRecentlyBusy();
// Network components: say whether any exists, and count one activity now.
void NetworkSetPresent(bool present);
void NetworkNoteActivity();
// Polls the platform once, waiting up to sleepTicks; true when an event came
// (it is then posted to its process).
bool PumpPlatformEvent(uint32_t sleepTicks);
// Asks the platform for its next event (mask, waiting up to sleepTicks) and
// makes an event object of it, the caller's reference; null when none came.
// A repeated deactivation of the window deactivated last is dropped.  *record
// receives the event's record (kind 0 when none).
class VQzEvent;
struct ProcessEventRecord;
VQzEvent* FetchPlatformEvent(ProcessEventRecord* record, uint16_t mask, uint32_t sleepTicks);
// The scheduler-running mark: 1 while the scheduler's own code runs, 0 while a
// process runs or the platform event fetch waits.
bool SchedulerIsRunning();
// The mark's setters, with the activity code of what starts.
void ProfileEnter(int16_t activity);
void ProfileLeave();
int16_t ProfileCurrentActivity();
// The current idle sleep in 1/256 tick (diagnostics and tests).
int32_t SchedulerIdleSleep();
