// State shared by the files of the process layer only.
#pragma once

#include <cstdint>

#include "processes/process_events.h"
#include "processes/process_switch.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"

// Thrown on a process's own stack to unwind it (ProcessYieldMarked, a forced
// end) and caught by the fiber's start routine; it never leaves the fiber.  It
// derives from nothing, so handlers of standard exceptions let it pass.
struct ProcessUnwind {};

// The platform clock read once: ticks and the 32-bit millisecond counter.
struct ClockReading {
  uint32_t ticks;
  uint32_t milliseconds;
};

// A creation asked for by a process; served on the scheduler's stack.
struct CreationRequest {
  uint8_t pending = 0;
  ProcessEntryRoutine entry = nullptr;
  uint32_t slice = 0;
  uint32_t stack = 0;
  uint8_t keepResFile = 0;
  int16_t resFile = -1;       // the requester's current resource file
  int16_t* result = nullptr;  // the requester's result word, on its stack
};

struct MainFiberCallRequest {
  MainFiberRoutine routine = nullptr;  // pending while set
  intptr_t* result = nullptr;
  intptr_t arguments[9] = {};
  int count = 0;
};

struct UpdateCallRequest {
  uint8_t pending = 0;
  uint32_t window = 0;
  DeliveredUpdateHandler handler = nullptr;
  void* argument = nullptr;
};

struct ClickCallRequest {
  uint8_t pending = 0;
  DeliveredClickHandler handler = nullptr;
  void* argument = nullptr;
  ProcessEventRecord click;
};

struct SchedulerState {
  bool initialised = false;
  SchedulerSettings settings;
  // The process table: a locked handle of entries, and the entries' address
  // (the handle is locked, so it moves only when the table grows).
  TbxHandle table;
  ProcessEntry* entries = nullptr;
  int16_t entryCount = 0;
  int16_t current = 0;
  // Polling.
  int32_t idleSleep = 0;  // 1/256 tick
  uint32_t lastPollTick = 0;
  int16_t alternating = 0;
  uint8_t shiftHeldMark = 0;
  uint8_t exclusiveTimerRunning = 0;
  uint32_t exclusiveTimerStart = 0;
  int32_t platformEventHold = 0;
  int32_t eventDemandCount = 0;
  int32_t noWaitFetches = 0;
  uint32_t sliceEnd = 0;  // milliseconds
  int32_t schedulerRunning = 1;
  int16_t activity = 0;
  // Network activity ring: counters by tick modulo 60.
  bool networkPresent = false;
  uint32_t networkRing[60] = {};
  int32_t networkLastPosition = -1;
  // The last deactivated window (duplicate deactivations are dropped).
  uint32_t lastDeactivated = 0;
  // Requests served on the scheduler's stack.
  CreationRequest creation;
  MainFiberCallRequest mainCall;
  uint8_t exitRequested = 0;
  UpdateCallRequest updateCall;
  ClickCallRequest clickCall;
  // Inside a round's walk, the clock read when a process switched out serves
  // the next switch-in (only the walk's own bookkeeping runs in between).
  bool inWalk = false;
  bool walkClockValid = false;
  ClockReading walkClock = {0, 0};
  // Task serial numbers.
  uint32_t serialCounter = 0;
  // Bit locks held by the scheduler's own code.
  int16_t schedulerBitLocks = 0;
};

extern SchedulerState Sched;

ClockReading ReadClock();

// |a - b| of two tick counts.
inline uint32_t TickSpan(uint32_t a, uint32_t b) {
  const int32_t d = static_cast<int32_t>(a - b);
  return d < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(d)) : static_cast<uint32_t>(d);
}

// Grows the process table by one entry (true) or leaves it (false: no memory).
bool ProcessTableGrow();
// The first free entry (in use 0 and no fiber), growing the table when there is
// none; 0 when memory is short.
int16_t ProcessTableTakeEntry();
void ProcessTableDispose();

// Creates the fiber on the scheduler's stack and runs its first stretch
// (ProcessCreateFiber from step 2 on).
// keepResFile: resFile (when above 0) is made current for the new process,
// else the application's resource file.
int16_t CreateFiberOnScheduler(ProcessEntryRoutine entry, uint32_t slice, uint32_t stack,
                               bool keepResFile, int16_t resFile);
// Serves a pending creation request; the new number (0 when none was pending).
int16_t ServeCreationRequest();
// Runs one stretch of process n: switch in, serve main-fiber calls and the exit
// request, until it yields or ends.  The caller loads and saves the globals.
void RunProcessStretch(int16_t n);
// Makes the application's resource file current (when the hook names one).
void UseApplicationResFile();

// The running process's bit-lock count (the scheduler's own when none runs).
int16_t* CurrentBitLockCount();
// Debug builds: aborts when the running process (or the scheduler) holds a bit
// lock while it is about to yield.
void AssertNoBitLockHeld();
// True while the running process is being unwound (its yields return at once).
bool CurrentProcessUnwinding();
