#include "processes/process_table.h"

#include <cstdlib>
#include <new>
#include <type_traits>

#include "platform/tbx_memory.h"
#include "platform/tbx_time.h"
#include "processes/process_hooks.h"
#include "processes/process_table_copy.h"
#include "processes/processes_int.h"
#include "processes/task_user.h"

// Entries are moved with the table's handle, byte for byte.
static_assert(std::is_trivially_copyable_v<ProcessEntry>);

SchedulerState Sched;
int16_t FrontProcessNumber = 0;

int16_t FrontProcessNum(bool resync) {
  if (FrontProcessNumber != 0 && !resync) return FrontProcessNumber;
  const ProcessEntry* e = ProcessEntryAt(1);
  const taskuser* task = e != nullptr && e->inUse ? ProcessFindTaskUser(1) : nullptr;
  if (task != nullptr && !task->ending) FrontProcessNumber = 1;
  return FrontProcessNumber;
}
int16_t ClipboardOwnerProcess = 0;

namespace {

constexpr int32_t kEntrySize = static_cast<int32_t>(sizeof(ProcessEntry));
// What ProcessStackSpaceLeft answers in the scheduler.
constexpr int32_t kSchedulerStackSpace = 0x100000;

ProcessWindowHooks window_hooks;
ProcessShellHooks shell_hooks;

}  // namespace

void SetProcessWindowHooks(const ProcessWindowHooks& hooks) { window_hooks = hooks; }
const ProcessWindowHooks& GetProcessWindowHooks() { return window_hooks; }
void SetProcessShellHooks(const ProcessShellHooks& hooks) { shell_hooks = hooks; }
const ProcessShellHooks& GetProcessShellHooks() { return shell_hooks; }

int16_t ProcessEntryCount() { return Sched.entryCount; }
int16_t GetCurrentProcessNum() { return Sched.current; }

ProcessEntry* ProcessEntryAt(int16_t n) {
  if (n < 1 || n > Sched.entryCount) return nullptr;
  return Sched.entries + (n - 1);
}

bool ProcessIsAlive(int16_t n) {
  const ProcessEntry* e = ProcessEntryAt(n);
  if (e == nullptr) return false;
  return e->inUse != 0 || (e->fiber != nullptr && e->finished == 0);
}

ClockReading ReadClock() {
  const uint64_t units = tbx::CurrentClock().Now();
  return {static_cast<uint32_t>(units / tbx::kUnitsPerTick),
          static_cast<uint32_t>(units / tbx::kUnitsPerMillisecond)};
}

bool ProcessTableGrow() {
  if (!Sched.table || Sched.entryCount == INT16_MAX) return false;
  TbxHandleUnlock(Sched.table);
  const int32_t size = (Sched.entryCount + 1) * kEntrySize;
  // The handle starts with room of its own (1024 bytes); it only grows.
  if (TbxHandleGetSize(Sched.table) < size) TbxHandleSetSize(Sched.table, size);
  const bool ok = TbxHandleGetSize(Sched.table) >= size;
  TbxHandleLock(Sched.table);
  Sched.entries = static_cast<ProcessEntry*>(TbxHandleDeref(Sched.table));
  if (!ok) return false;
  ++Sched.entryCount;
  new (ProcessEntryAt(Sched.entryCount)) ProcessEntry();
  return true;
}

int16_t ProcessTableTakeEntry() {
  for (int16_t n = 1; n <= Sched.entryCount; ++n) {
    const ProcessEntry* e = ProcessEntryAt(n);
    if (!e->inUse && e->fiber == nullptr) return n;
  }
  return ProcessTableGrow() ? Sched.entryCount : 0;
}

void ProcessTableDispose() {
  if (Sched.table) TbxHandleDispose(Sched.table);
  Sched.table = TbxHandle{};
  Sched.entries = nullptr;
  Sched.entryCount = 0;
  ClearProcessTableCopy();
}

int16_t ProcessState(int16_t n) {
  const ProcessEntry* e = ProcessEntryAt(n);
  if (e == nullptr) return kProcessNone;
  if (!e->inUse) return kProcessFree;
  if (e->paused) return kProcessPaused;
  if (e->waitingEvent) return e->hidden ? kProcessHidden : kProcessWaitingEvent;
  if (e->counterWait != nullptr) return kProcessWaitingCounter;
  if (e->flagWait != nullptr) return kProcessWaitingFlag;
  if (e->delay != 0) return kProcessDelayed;
  if (e->hidden && e->modalDepth > 0) return kProcessHidden;
  return kProcessRunnable;
}

void ProcessPause(int16_t n) {
  if (ProcessEntry* e = ProcessEntryAt(n)) e->paused = 1;
}

void ProcessResume(int16_t n) {
  ProcessEntry* e = ProcessEntryAt(static_cast<int16_t>(std::abs(n)));
  if (e == nullptr) return;
  e->paused = 0;
  if (n > 0) e->delay = 0;
}

void ProcessSetWaitTime(int16_t n, uint32_t ticks) {
  ProcessEntry* e = ProcessEntryAt(n);
  if (e == nullptr) return;
  e->delay = ticks;
  e->delayStartTick = TbxTickCount();
}

void ProcessWaitOnCounter(int32_t* counter) {
  if (ProcessEntry* e = ProcessEntryAt(Sched.current)) e->counterWait = counter;
}

void ProcessWaitOnFlag(int16_t* flag) {
  if (ProcessEntry* e = ProcessEntryAt(Sched.current)) e->flagWait = flag;
}

void ProcessAdjustHoldCount(int16_t n, bool release) {
  const int32_t delta = release ? -1 : 1;
  if (n == 0) {
    SchedulerHoldCount += delta;
    return;
  }
  if (ProcessEntry* e = ProcessEntryAt(n)) e->holdCount += delta;
}

void ProcessSetPriority(int16_t n, int16_t value) {
  ProcessEntry* e = ProcessEntryAt(n);
  if (e == nullptr) return;
  e->priority = value < 0 ? 0 : (value > 1 ? 1 : value);
}

uint32_t ProcessGetTicks(int16_t n, int32_t* selector) {
  ProcessEntry* e = ProcessEntryAt(n);
  if (e == nullptr) return 0;
  if (selector != nullptr && *selector != -1) {
    const bool reset = *selector != -2;
    *selector = static_cast<int32_t>(e->ticksSinceRead);
    if (reset) e->ticksSinceRead = 0;
  }
  return e->totalTicks;
}

taskuser* ProcessTaskContext(int16_t n) {
  const ProcessEntry* e = ProcessEntryAt(n);
  if (e == nullptr) return nullptr;
  if (n == Sched.current) return CurrentTaskUser;
  return e->saved.currentTask;
}

taskuser* ProcessFindTaskUser(int16_t n) {
  const ProcessEntry* e = ProcessEntryAt(n);
  if (e == nullptr || (!e->inUse && e->fiber == nullptr)) return nullptr;
  taskuser* own = ProcessTaskContext(n);
  if (own != nullptr && own->processNumber == n) return own;
  for (int16_t i = 1; i <= TaskSlotCount(); ++i) {
    taskuser* t = TaskUserAt(i);
    if (t != nullptr && t->processNumber == n) return t;
  }
  return nullptr;
}

taskuser::ProcessRuntimeRecord* ProcessRuntimeRecord(int16_t n) {
  const ProcessEntry* e = ProcessEntryAt(n);
  if (e == nullptr || !e->inUse) return nullptr;
  taskuser* t = ProcessFindTaskUser(n);
  if (t == nullptr || t->ending) return nullptr;
  return &t->runtime;
}

VQzEvent* CurrentProcessLastEvent() {
  const ProcessEntry* e = ProcessEntryAt(Sched.current);
  return e == nullptr ? nullptr : e->lastEvent;
}

int32_t ProcessStackSpaceLeft() {
  const ProcessEntry* e = ProcessEntryAt(Sched.current);
  if (e == nullptr || e->stackLimit == 0) return kSchedulerStackSpace;
  // The frame address lies on the real stack even when the sanitizer keeps
  // locals elsewhere.
  const auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (frame <= e->stackLimit) return 0;
  const uintptr_t left = frame - e->stackLimit;
  return left > INT32_MAX ? INT32_MAX : static_cast<int32_t>(left);
}

void ProcessSetKind(int16_t taskIndex, int32_t kind) {
  taskuser* t = TaskUserAt(taskIndex);
  if (t != nullptr && !t->ending) t->kindCode = kind;
}

void ProcessSetEventDemand(int16_t taskIndex, bool on) {
  taskuser* t = taskIndex == 0 ? CurrentTaskUser : TaskUserAt(taskIndex);
  if (t == nullptr || t->ending) return;
  if (on) {
    if (!t->eventDemand) ++Sched.eventDemandCount;
    t->eventDemand = 1;
  } else if (t->eventDemand) {
    t->eventDemand = 0;
    --Sched.eventDemandCount;
  }
}

int32_t ProcessEventDemandCount() { return Sched.eventDemandCount; }

bool IsCacheFlushProcess(int16_t n) {
  if (n == 0) return false;
  const taskuser* t = n == Sched.current ? CurrentTaskUser : ProcessFindTaskUser(n);
  return t != nullptr && t->kindCode == kTaskKindCacheFlush;
}
