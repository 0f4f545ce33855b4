#include "processes/process_switch.h"

#include <cstdlib>

#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"
#include "processes/event_queues.h"
#include "processes/fiber.h"
#include "processes/process_hooks.h"
#include "processes/process_table_copy.h"
#include "processes/processes_int.h"

namespace {

constexpr uint32_t kSliceUnitMs = 16;

[[noreturn]] void EndProgram() {
  if (GetProcessShellHooks().final_cleanup != nullptr) GetProcessShellHooks().final_cleanup();
  std::exit(0);
}

// A main-fiber call, on the scheduler's stack.  The process that asked keeps its
// globals: whatever the routine switches is put back before it resumes.
void RunMainFiberCall() {
  const MainFiberCallRequest call = Sched.mainCall;
  Sched.mainCall = MainFiberCallRequest();
  const int16_t caller = Sched.current;
  const uint8_t inside = InsideProcess;
  ProcessGlobals live;
  SaveProcessGlobals(&live);
  ++SchedulerHoldCount;
  Sched.current = 0;
  InsideProcess = 0;
  const intptr_t value = call.routine(call.arguments, call.count);
  if (call.result != nullptr) *call.result = value;
  --SchedulerHoldCount;
  RestoreProcessGlobals(&live);
  Sched.current = caller;
  InsideProcess = inside;
}

// Back to the scheduler from the running process, with or without the check
// that no bit lock is held; delivered calls run when it resumes.
void SwitchOut(bool checkBitLocks) {
  if (!InsideProcess || Fiber::Current() == nullptr || CurrentProcessUnwinding()) return;
  if (checkBitLocks) AssertNoBitLockHeld();
  for (;;) {
    ProfileLeave();
    Fiber::Suspend();
    if (CurrentProcessUnwinding()) throw ProcessUnwind();
    if (!Sched.updateCall.pending && !Sched.clickCall.pending) return;
    const int16_t self = Sched.current;
    const taskuser* task = CurrentTaskUser;
    if ((ExclusiveProcess != 0 && ExclusiveProcess != self) ||
        (task != nullptr && task->creating)) {
      Sched.updateCall = UpdateCallRequest();
      Sched.clickCall = ClickCallRequest();
      ProcessEntryAt(self)->inDeliveredCall = 0;
      ProcessEntryAt(self)->inDeliveredClick = 0;
      return;
    }
    const auto holds = GetProcessShellHooks().holds_exclusive_section;
    if (holds != nullptr && holds(self)) return;  // they stay pending
    if (Sched.clickCall.pending) {
      const ClickCallRequest call = Sched.clickCall;
      Sched.clickCall = ClickCallRequest();
      const uint8_t no_yield = NoYieldFlag;
      NoYieldFlag = 1;
      ProcessEntryAt(self)->inDeliveredClick = 1;
      call.handler(&call.click, call.argument);
      ProcessEntryAt(self)->inDeliveredClick = 0;
      NoYieldFlag = no_yield;
    }
    if (Sched.updateCall.pending) {
      const UpdateCallRequest call = Sched.updateCall;
      Sched.updateCall = UpdateCallRequest();
      if (task != nullptr && task->ending) {
        ProcessEntryAt(self)->inDeliveredCall = 0;
        continue;
      }
      // The handler paints; whatever it leaves in the engine's flags and the
      // error codes is not the process's own.
      ProcessGlobals before;
      SaveProcessGlobals(&before);
      const uint8_t no_yield = NoYieldFlag;
      NoYieldFlag = 1;
      ProcessEntryAt(self)->inDeliveredCall = 1;
      call.handler(call.window, call.argument);
      ProcessEntryAt(self)->inDeliveredCall = 0;
      NoYieldFlag = no_yield;
      ProcessGlobals after;
      SaveProcessGlobals(&after);
      after.engineFailed = before.engineFailed;
      after.engineInterrupted = before.engineInterrupted;
      after.engineErrorState = before.engineErrorState;
      after.runtimeError = before.runtimeError;
      after.engineLastError = before.engineLastError;
      after.lastOsError = before.lastOsError;
      RestoreProcessGlobals(&after);
    }
  }
}

// Runs process n's stack to its end: the process resumes at its last yield,
// which throws ProcessUnwind, so its stack objects are destroyed as if its code
// had returned; its code goes no further.  It runs with its own globals; the
// caller's are back afterwards.
void UnwindProcess(int16_t n) {
  ProcessGlobals outer;
  SaveProcessGlobals(&outer);
  const int16_t caller = Sched.current;
  const uint8_t inside = InsideProcess;
  const int32_t running_mark = Sched.schedulerRunning;
  ProcessEntry* e = ProcessEntryAt(n);
  e->unwinding = 1;
  e->running = 1;
  RestoreProcessGlobals(&e->saved);
  Sched.current = n;
  InsideProcess = 1;
  Fiber* fiber = e->fiber;
  fiber->Resume();
  e = ProcessEntryAt(n);
  e->running = 0;
  e->unwinding = 0;
  RestoreProcessGlobals(&outer);
  Sched.current = caller;
  InsideProcess = inside;
  Sched.schedulerRunning = running_mark;
}

bool DeliverableTo(const ProcessEntry* e) {
  return e != nullptr && e->inUse && e->fiber != nullptr && !e->running && !e->unwinding &&
         !e->finished;
}

}  // namespace

bool CurrentProcessUnwinding() {
  const ProcessEntry* e = ProcessEntryAt(Sched.current);
  return e != nullptr && e->unwinding;
}

void UseApplicationResFile() {
  const auto app = GetProcessShellHooks().application_res_file;
  if (app == nullptr) return;
  const int16_t ref = app();
  if (ref > 0 && ref != TbxResourceFileCurrent()) TbxResourceFileUse(ref);
}

void RunProcessStretch(int16_t n) {
  for (;;) {
    ProfileEnter(1);
    ProcessEntry* e = ProcessEntryAt(n);
    e->running = 1;
    Fiber* fiber = e->fiber;
    fiber->Resume();
    ProcessEntryAt(n)->running = 0;
    if (Sched.exitRequested) EndProgram();
    if (Sched.mainCall.routine != nullptr && !fiber->Finished()) {
      ProfileEnter(3);
      RunMainFiberCall();
      ProfileLeave();
      continue;
    }
    return;
  }
}

int16_t ProcessSwitchTo(int16_t n) {
  ProcessEntry* e = ProcessEntryAt(n);
  if (!DeliverableTo(e) || e->fiber->Finished()) return 0;
  const ClockReading start = Sched.walkClockValid ? Sched.walkClock : ReadClock();
  Sched.walkClockValid = false;
  e->runStartTick = start.ticks;
  if (e->waitingEvent && !e->inDeliveredCall) {
    ReleaseEvent(&e->lastEvent);
    e->waitingEvent = 0;
    e->delay = 0;
    VQzEvent* event = ProcessTakeEvent(n, e->waitMask, true);
    ProcessEntryAt(n)->lastEvent = event;
  }
  e = ProcessEntryAt(n);
  RestoreProcessGlobals(&e->saved);
  InsideProcess = 1;
  Sched.current = n;
  Sched.sliceEnd = start.milliseconds + kSliceUnitMs * e->sliceLength;
  RunProcessStretch(n);
  InsideProcess = 0;
  e = ProcessEntryAt(n);
  SaveProcessGlobals(&e->saved);
  Sched.current = 0;
  UseApplicationResFile();
  WaitingInPlatform = 0;
  const ClockReading end = ReadClock();
  const uint32_t ran = TickSpan(end.ticks, e->runStartTick);
  e->totalTicks += ran;
  e->ticksSinceRead += ran;
  const int16_t created = ServeCreationRequest();
  if (ProcessEntryAt(n)->finished) ProcessDeleteEntry(n);
  // A new process ran meanwhile: the reading is stale.
  Sched.walkClock = end;
  Sched.walkClockValid = Sched.inWalk && created == 0;
  if (ExclusiveProcess == 0) Sched.exclusiveTimerRunning = 0;
  CurrentTaskUser = nullptr;
  PublishProcessAfterStretch(n);
  return created;
}

void ProcessSwitchToScheduler() { SwitchOut(true); }

void ProcessDeleteEntry(int16_t n) {
  ProcessEntry* e = ProcessEntryAt(n);
  if (e == nullptr || (!e->inUse && e->fiber == nullptr)) return;
  if (e->running || e->unwinding) {
    // Its own stack is in use: the switch back deletes it.
    e->finished = 1;
    return;
  }
  if (e->fiber != nullptr && e->fiber->Started() && !e->fiber->Finished()) UnwindProcess(n);
  if (FrontProcessNumber == n) FrontProcessNumber = 0;
  if (ClipboardOwnerProcess == n) ClipboardOwnerProcess = 0;
  if (const auto dispose = GetProcessWindowHooks().dispose_process_windows) dispose(n);
  e = ProcessEntryAt(n);
  e->inUse = 0;
  e->finished = 1;
  // The wait slots pointed into the stack that goes now.
  e->counterWait = nullptr;
  e->flagWait = nullptr;
  e->bitLocksHeld = 0;
  e->waitingEvent = 0;
  if (e->menuBar != nullptr) e->menuBar->Release();
  e->menuBar = nullptr;
  ReleaseEvent(&e->lastEvent);
  delete e->queue;
  e->queue = nullptr;
  delete e->fiber;
  e->fiber = nullptr;
  PublishProcessTable();
}

void ProcessDeleteOther(int16_t n) {
  if (n == Sched.current || ProcessEntryAt(n) == nullptr) return;
  ProcessDeleteEntry(n);
}

intptr_t CallOnMainFiber(MainFiberRoutine routine, intptr_t* result,
                         std::initializer_list<intptr_t> arguments) {
  MainFiberCallRequest call;
  call.routine = routine;
  for (intptr_t a : arguments) {
    if (call.count == 9) break;
    call.arguments[call.count++] = a;
  }
  // The first argument always goes; further ones up to the first zero.
  int count = 1;
  while (count < call.count && call.arguments[count] != 0) ++count;
  call.count = count;
  intptr_t value = 0;
  call.result = &value;
  if (!InsideProcess || Fiber::Current() == nullptr || CurrentProcessUnwinding()) {
    ++SchedulerHoldCount;
    value = routine(call.arguments, call.count);
    --SchedulerHoldCount;
  } else {
    Sched.mainCall = call;
    SwitchOut(false);
  }
  if (result != nullptr) *result = value;
  return value;
}

bool MainFiberCallPending() { return Sched.mainCall.routine != nullptr; }

void ExitFromAnyFiber() {
  if (GetProcessShellHooks().pre_exit != nullptr) GetProcessShellHooks().pre_exit();
  if (InsideProcess && Fiber::Current() != nullptr && !CurrentProcessUnwinding()) {
    // The program ends from the scheduler's stack, never from a process fiber.
    Sched.exitRequested = 1;
    ProfileLeave();
    Fiber::Suspend();
  }
  EndProgram();
}

bool DeliverUpdateCallToProcess(int16_t owner, uint32_t window, DeliveredUpdateHandler handler,
                                void* argument) {
  if (InsideProcess || SchedulerHoldCount != 0 || handler == nullptr) return false;
  ProcessEntry* e = ProcessEntryAt(owner);
  if (!DeliverableTo(e) || Sched.updateCall.pending || Sched.clickCall.pending) return false;
  Sched.updateCall.pending = 1;
  Sched.updateCall.window = window;
  Sched.updateCall.handler = handler;
  Sched.updateCall.argument = argument;
  e->inDeliveredCall = 1;
  const int16_t activity = ProfileCurrentActivity();
  ProfileLeave();
  ProcessSwitchTo(owner);
  ProfileEnter(activity);
  return true;
}

bool DeliverClickCallToProcess(int16_t owner, const ProcessEventRecord& click,
                               DeliveredClickHandler handler, void* argument) {
  if (InsideProcess || SchedulerHoldCount != 0 || handler == nullptr) return false;
  ProcessEntry* e = ProcessEntryAt(owner);
  if (!DeliverableTo(e) || Sched.updateCall.pending || Sched.clickCall.pending) return false;
  if (e->counterWait != nullptr || e->inDeliveredClick || e->paused || e->hidden) return false;
  Sched.clickCall.pending = 1;
  Sched.clickCall.handler = handler;
  Sched.clickCall.argument = argument;
  Sched.clickCall.click = click;
  ++Sched.platformEventHold;
  e->inDeliveredClick = 1;
  const int16_t activity = ProfileCurrentActivity();
  ProfileLeave();
  ProcessSwitchTo(owner);
  ProfileEnter(activity);
  --Sched.platformEventHold;
  return true;
}
