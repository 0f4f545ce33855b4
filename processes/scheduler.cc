#include "processes/scheduler.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_time.h"
#include "resources/runtime/memory_shortage.h"
#include "processes/event_queues.h"
#include "processes/fiber.h"
#include "processes/process_hooks.h"
#include "processes/process_table_copy.h"
#include "processes/processes_int.h"
#include "processes/semaphores.h"
#include "processes/task_user.h"
#include "processes/ini_profile.h"

int16_t SchedulerQuitFlag = 0;
int16_t ExclusiveProcess = 0;
uint8_t ExclusiveOverride = 0;
int32_t SchedulerHoldCount = 0;
uint8_t NoYieldFlag = 0;
uint8_t InsideProcess = 0;
uint8_t ProcessManagerRunning = 0;

namespace {

constexpr int32_t kProcessTableStartBytes = 1024;
constexpr uint32_t kExclusiveExpiryTicks = 900;
constexpr int kNetworkRing = 60;
constexpr int kNetworkClearAhead = 30;

// Activity codes of the scheduler-running mark.
enum : int16_t {
  kActivityProcess = 1,
  kActivityPlatformWait = 2,
  kActivityDispatch = 5,
};

SchedulerSettings ReadSchedulerSettings() {
  SchedulerSettings s;
  auto read = [](const char* key, int16_t fallback) {
    return static_cast<int16_t>(IniGetInt("Qz.INI", "Qz", key, fallback));
  };
  s.maxTime = read("MAXTIME", s.maxTime);
  s.minTime = read("MINTIME", s.minTime);
  s.ticksBetween = read("TICKSBETWEEN", s.ticksBetween);
  s.stepTime = read("STEPTIME", s.stepTime);
  return s;
}

// Step a of the walk: whether the exclusive process has had its 900 ticks.
bool ExclusiveTimedOut() {
  if (ExclusiveOverride) return false;
  if (ExclusiveProcess == 0) {
    Sched.exclusiveTimerRunning = 0;
    return false;
  }
  const uint32_t now = TbxTickCount();
  if (Sched.exclusiveTimerRunning)
    return TickSpan(now, Sched.exclusiveTimerStart) > kExclusiveExpiryTicks;
  Sched.exclusiveTimerRunning = 1;
  Sched.exclusiveTimerStart = now;
  return false;
}

bool Eligible(int16_t n, const ProcessEntry* e, bool timedOut) {
  const bool quitting = SchedulerQuitFlag != 0;
  if (e->paused) return quitting;
  if (e->priority > Sched.alternating) return quitting;  // priority 1: every second round
  if (!quitting && ExclusiveProcess != 0 && n != ExclusiveProcess && !timedOut) {
    return IsCacheFlushProcess(n);
  }
  return true;
}

bool EventQueuedFor(int16_t n, uint16_t mask) {
  VQzEvent* event = ProcessTakeEvent(n, mask, false);
  if (event == nullptr) return false;
  event->Release();
  return true;
}

// A waited flag is cleared by its releaser, which may run on another thread
// (a semaphore handed over by a host service): it is read atomically.
bool FlagCleared(int16_t* flag) { return std::atomic_ref<int16_t>(*flag).load() == 0; }

// Step e of the walk; becoming runnable through a delay clears it.
bool Runnable(int16_t n) {
  const bool quitting = SchedulerQuitFlag != 0;
  const taskuser* task = ProcessFindTaskUser(n);
  const bool abort = task != nullptr && task->abortRequested;
  const bool interruptible = task != nullptr && task->runtime.interruptibleWait;
  ProcessEntry* e = ProcessEntryAt(n);
  auto elapsed = [&]() {
    const uint32_t now = Sched.walkClockValid ? Sched.walkClock.ticks : TbxTickCount();
    return TickSpan(now, e->delayStartTick) > e->delay;
  };
  if (e->flagWait != nullptr) {
    if (FlagCleared(e->flagWait) || (interruptible && (quitting || abort)) ||
        (e->delay != 0 && (elapsed() || quitting))) {
      e->delay = 0;
      return true;
    }
    return abort;
  }
  if (e->counterWait != nullptr) return *e->counterWait <= 0 || abort;
  if (e->delay == 0) return true;
  bool runnable = elapsed() || quitting;
  if (!runnable && e->waitingEvent) {
    const uint16_t mask = e->waitMask;
    runnable = EventQueuedFor(n, mask);
    e = ProcessEntryAt(n);
  }
  if (runnable) e->delay = 0;
  return runnable;
}

// The longest the scheduler sleeps in the platform when nothing is due.
constexpr uint32_t kLongestIdleTicks = 3600;

// Ticks until the first waiting process is due by its delay (an event wait's
// time-out, a timed sleep); kLongestIdleTicks when none is.  0 while a
// process waits on a flag or a counter without a delay: another thread may
// change it, so the idle step's short sleeps stay.  Only called when no
// process is ready.
uint32_t TicksUntilAProcessIsDue() {
  const uint32_t now = TbxTickCount();
  uint32_t least = kLongestIdleTicks;
  for (int16_t n = 1; n <= Sched.entryCount; ++n) {
    const ProcessEntry* e = ProcessEntryAt(n);
    if (!e->inUse || e->paused) continue;
    if ((e->flagWait != nullptr || e->counterWait != nullptr) && e->delay == 0) return 0;
    if (e->delay == 0) continue;
    const uint32_t passed = TickSpan(now, e->delayStartTick);
    const uint32_t left = passed >= e->delay ? 0 : e->delay - passed;
    least = std::min(least, left);
  }
  return least;
}

void PollPlatform() {
  const SchedulerSettings& s = Sched.settings;
  // A process that an event woke may end before the poll is over; whoever
  // polled waits for that (a creator for its process, a tool for its
  // dialog's), so the poll no longer waits on the display for the next
  // event then, which could be a minute away.
  const int16_t liveAtStart = TaskLiveCount();
  for (;;) {
    const bool network_busy = NetworkRecentlyBusy() == 2;
    if (Sched.platformEventHold != 0 && Sched.eventDemandCount == 0) return;
    const bool busy = network_busy || AnyProcessReady() == 2;
    int32_t spacing = s.ticksBetween;
    if (busy) {
      if (spacing < 1) spacing = 1;
      Sched.idleSleep = s.minTime;
    } else {
      Sched.idleSleep += s.stepTime;
      if (Sched.idleSleep > s.maxTime) Sched.idleSleep = s.maxTime;
    }
    const uint32_t now = TbxTickCount();
    if (spacing > 0 && TickSpan(now, Sched.lastPollTick) < static_cast<uint32_t>(spacing)) return;
    Sched.lastPollTick = now;
    uint32_t sleep = Sched.idleSleep > 0 ? static_cast<uint32_t>(Sched.idleSleep >> 8) : 0;
    // Idle on a display, the wait lasts until an event comes or a process is
    // due, not a step of the idle sleep: an idle program does not wake to
    // find nothing.  (Without a connection to wait on, a sleep is the
    // clock's, and the idle step stays.)
    if (!busy && Sched.platformEventHold == 0 && tbx::InputWaitsOnConnection() &&
        TaskLiveCount() == liveAtStart)
      sleep = std::max(sleep, TicksUntilAProcessIsDue());
    if (!PumpPlatformEvent(sleep)) return;
  }
}

}  // namespace

const SchedulerSettings& GetSchedulerSettings() { return Sched.settings; }

int16_t* CurrentBitLockCount() {
  ProcessEntry* e = ProcessEntryAt(Sched.current);
  return e != nullptr ? &e->bitLocksHeld : &Sched.schedulerBitLocks;
}

void AssertNoBitLockHeld() {
  // A process that yields while it holds a bit lock can deadlock the program:
  // a waiter makes itself the only process scheduled, and the holder never
  // runs again to release the bit.
  assert(*CurrentBitLockCount() == 0 && "yield while holding a bit lock");
}

void ProcessManagerInit() {
  if (Sched.initialised) ProcessManagerShutdown();
  Sched = SchedulerState();
  SchedulerQuitFlag = 0;
  ExclusiveProcess = 0;
  ExclusiveOverride = 0;
  SchedulerHoldCount = 0;
  NoYieldFlag = 0;
  InsideProcess = 0;
  FrontProcessNumber = 0;
  ClipboardOwnerProcess = 0;
  CurrentTaskUser = nullptr;
  Sched.settings = ReadSchedulerSettings();
  Sched.table = TbxHandleNew(kProcessTableStartBytes);
  if (Sched.table) {
    TbxHandleLock(Sched.table);
    Sched.entries = static_cast<ProcessEntry*>(TbxHandleDeref(Sched.table));
  }
  Sched.initialised = true;
  ProcessManagerRunning = 1;
  PublishProcessTable();
}

void ProcessManagerShutdown() {
  // A process cannot free the stack it runs on.
  if (!Sched.initialised || InsideProcess) return;
  for (int16_t n = 1; n <= Sched.entryCount; ++n) ProcessDeleteEntry(n);
  SemaphoreListDispose();
  TaskTableDispose();
  ProcessTableDispose();
  Sched = SchedulerState();
  ProcessManagerRunning = 0;
  SchedulerQuitFlag = 0;
  ExclusiveProcess = 0;
  ExclusiveOverride = 0;
  SchedulerHoldCount = 0;
  NoYieldFlag = 0;
  InsideProcess = 0;
  FrontProcessNumber = 0;
  ClipboardOwnerProcess = 0;
  CurrentTaskUser = nullptr;
}

void ProcessScheduleRound(bool poll) {
  if (!Sched.initialised) return;
  Sched.walkClockValid = false;
  if (poll) PollPlatform();
  Sched.alternating ^= 1;
  Sched.shiftHeldMark = 0;
  const bool outer_walk = Sched.inWalk;
  Sched.inWalk = true;
  Sched.walkClockValid = false;
  for (int16_t n = 1; n <= Sched.entryCount;) {  // the count is read again every step
    const bool timed_out = ExclusiveTimedOut();
    const ProcessEntry* e = ProcessEntryAt(n);
    if (!e->inUse || e->running || e->unwinding || !Eligible(n, e, timed_out)) {
      ++n;
      continue;
    }
    if (e->shiftHeld) Sched.shiftHeldMark = 1;
    if (!Runnable(n)) {
      ++n;
      continue;
    }
    // A process created on n's behalf: n is examined again in this round.
    if (ProcessSwitchTo(n) <= 0) ++n;
  }
  Sched.inWalk = outer_walk;
  Sched.walkClockValid = false;
}

void ProcessYield() {
  if (CurrentProcessUnwinding()) return;
  if (InsideProcess) {
    ProcessSwitchToScheduler();
    return;
  }
  AssertNoBitLockHeld();
  ProcessScheduleRound(true);
}

void ProcessYieldIfDue() {
  if (NoYieldFlag || CurrentProcessUnwinding()) return;
  if (InsideProcess) {
    AssertNoBitLockHeld();
    // The slice end is compared unsigned, as the millisecond counter runs.
    if (static_cast<uint32_t>(TbxMilliseconds()) >= Sched.sliceEnd) ProcessSwitchToScheduler();
    return;
  }
  AssertNoBitLockHeld();
  ProcessScheduleRound(true);
}

void ProcessYieldMarked() {
  ProcessEntry* e = ProcessEntryAt(Sched.current);
  if (!InsideProcess || e == nullptr || Fiber::Current() == nullptr) return;
  e->finished = 1;
  // Unwinding already: the stack is on its way out.
  if (e->unwinding) return;
  throw ProcessUnwind();
}

void EndCurrentProcess() { ProcessYieldMarked(); }

void PlatformEventHold(bool release) { Sched.platformEventHold += release ? -1 : 1; }

int16_t AnyProcessReady() {
  if (Sched.noWaitFetches > 0) return 2;
  const ProcessShellHooks& hooks = GetProcessShellHooks();
  if (hooks.cache_flush_requested != nullptr && hooks.cache_flush_requested()) return 2;
  if (const auto firstOwner = GetProcessWindowHooks().first_pending_update_owner) {
    const ProcessEntry* owner = ProcessEntryAt(firstOwner());
    if (owner != nullptr && owner->inUse && owner->paused && owner->waitingEvent) return 2;
  }
  for (int16_t n = 1; n <= Sched.entryCount; ++n) {
    const ProcessEntry* e = ProcessEntryAt(n);
    if (!e->inUse || e->paused) continue;
    if (e->flagWait != nullptr) {
      if (FlagCleared(e->flagWait)) return 2;
    } else if (e->counterWait != nullptr) {
      if (*e->counterWait <= 0) return 2;
    } else if (static_cast<int32_t>(e->delay) <= 0) {
      return 2;
    }
    if (e->waitingEvent && e->queue != nullptr && e->queue->Count() > 0) return 2;
  }
  return 0;
}

void NetworkSetPresent(bool present) { Sched.networkPresent = present; }

void NetworkNoteActivity() { ++Sched.networkRing[TbxTickCount() % kNetworkRing]; }

int16_t NetworkRecentlyBusy() {
  if (!Sched.networkPresent) return 1;
  const int position = static_cast<int>(TbxTickCount() % kNetworkRing);
  if (position != Sched.networkLastPosition) {
    // The counters half a second ahead are the oldest: clear them for reuse.
    for (int i = 1; i <= kNetworkClearAhead; ++i)
      Sched.networkRing[(position + i) % kNetworkRing] = 0;
    Sched.networkLastPosition = position;
  }
  const int look_back = Sched.settings.minTime != 0 ? 2 : 20;
  for (int i = 0; i < look_back; ++i) {
    if (Sched.networkRing[(position - i + kNetworkRing) % kNetworkRing] >= 1) return 2;
  }
  return 1;
}

VQzEvent* FetchPlatformEvent(ProcessEventRecord* record, uint16_t mask, uint32_t sleepTicks) {
  *record = ProcessEventRecord();
  const auto next = GetProcessWindowHooks().next_platform_event;
  bool got = false;
  if (next != nullptr) {
    got = next(record, mask, sleepTicks);
  } else if (sleepTicks > 0) {
    TbxDelay(sleepTicks, nullptr);
  }
  if (!got) {
    *record = ProcessEventRecord();
    return nullptr;
  }
  if (record->kind == kEventActivate) {
    const uint32_t window = record->message;
    if ((record->modifiers & kEventActiveBit) == 0) {
      if (window == Sched.lastDeactivated) {  // the same deactivation again
        *record = ProcessEventRecord();
        return nullptr;
      }
      Sched.lastDeactivated = window;
    } else if (window == Sched.lastDeactivated) {
      Sched.lastDeactivated = 0;
    }
  }
  VQzEvent* event = NewQzEvent(*record);
  if (event == nullptr) {
    *record = ProcessEventRecord();
    return nullptr;
  }
  *record = event->Record();
  return event;
}

bool PumpPlatformEvent(uint32_t sleepTicks) {
  EmergencyReserveMaintain();
  const int16_t waiting = WaitingInPlatform;
  WaitingInPlatform = 1;
  ProfileEnter(kActivityPlatformWait);
  ProcessEventRecord record;
  VQzEvent* event = FetchPlatformEvent(&record, kEventMaskAll, sleepTicks);
  Sched.walkClockValid = false;  // the fetch may have waited
  ProfileLeave();
  WaitingInPlatform = waiting;
  ProfileEnter(kActivityDispatch);
  if (event == nullptr) return false;
  const auto route = GetProcessWindowHooks().route_event;
  const int16_t n = route != nullptr ? route(event->Record()) : 0;
  ProcessEntry* e = ProcessEntryAt(n);
  if (e != nullptr && e->inUse && e->queue != nullptr) {
    e->eventCallsSincePost = 0;
    e->lastPostTick = TbxTickCount();
    ProcessQueuePost(event, e->queue);
    e = ProcessEntryAt(n);
    if (e->waitingEvent && !e->inDeliveredCall && ExclusiveProcess == 0) ProcessSwitchTo(n);
  }
  event->Release();
  return true;
}

bool SchedulerIsRunning() { return Sched.schedulerRunning == 1; }

void ProfileEnter(int16_t activity) {
  Sched.schedulerRunning = 0;
  Sched.activity = activity;
}

void ProfileLeave() { Sched.schedulerRunning = 1; }

int16_t ProfileCurrentActivity() { return Sched.activity; }

int32_t SchedulerIdleSleep() { return Sched.idleSleep; }
