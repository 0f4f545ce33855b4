#include "processes/process_create.h"

#include <cstdlib>
#include <new>

#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"
#include "processes/fiber.h"
#include "processes/process_hooks.h"
#include "processes/process_table_copy.h"
#include "processes/processes_int.h"

const ProcessEntryRoutine kNewProcessNoFiber =
    reinterpret_cast<ProcessEntryRoutine>(static_cast<uintptr_t>(-1));

namespace {

constexpr int32_t kResourceProbeBytes = 100000;
constexpr uint32_t kStackCheckExtra = 10000;
constexpr uint32_t kStackReserveExtra = 40960;
constexpr int32_t kProcessBlockBytes = 124;
constexpr int kNameMax = 30;
constexpr uint32_t kSliceUnitMs = 16;

uint32_t Magnitude(int32_t v) {
  return v < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(v)) : static_cast<uint32_t>(v);
}

// The engine's and the language's globals live in their layers; they are read
// and changed here through the switch record, which their hooks fill.
int16_t LiveEngineLastError() {
  ProcessGlobals g;
  SaveProcessGlobals(&g);
  return g.engineLastError;
}

void SetLiveEngineLastError(int16_t code) {
  ProcessGlobals g;
  SaveProcessGlobals(&g);
  g.engineLastError = code;
  RestoreProcessGlobals(&g);
}

// Step 4 of the creation: room for the stack and some working memory.
OSErr CheckProcessResources(uint32_t stack) {
  void* working = TbxPtrNew(kResourceProbeBytes);  // its failure alone stops nothing
  const int16_t pending = LiveEngineLastError();
  if (pending != 0) {
    TbxPtrDispose(working);
    return pending;
  }
  const uint64_t probe_size = uint64_t(stack & ~3u) + kStackCheckExtra;
  void* probe = probe_size > INT32_MAX ? nullptr : TbxPtrNew(static_cast<int32_t>(probe_size));
  TbxPtrDispose(working);
  if (probe == nullptr) return kMemFullErr;
  TbxPtrDispose(probe);
  return kNoErr;
}

void CopyTaskName(taskuser* record, TbxConstPString name) {
  if (name == nullptr) return;
  const int n = name[0] > kNameMax ? kNameMax : name[0];
  record->name[0] = static_cast<unsigned char>(n);
  for (int i = 1; i <= n; ++i) record->name[i] = name[i];
}

// Undoes step 5 and 6 for a task whose process could not be made.
void ReleaseUnstartedTask(taskuser* record) {
  if (GetTaskRecordHooks().freed != nullptr) GetTaskRecordHooks().freed(record);
  if (record->processBlock) TbxHandleDispose(record->processBlock);
  record->processBlock = TbxHandle{};
  if (record->sharedObject != nullptr) record->sharedObject->Release();
  record->sharedObject = nullptr;
  record->alive = 0;
  record->ending = 1;
  MarkProcessTableChanged();
  TaskCountLive(-1);
}

// The fiber's start routine: records the stack limit and runs the process.
void ProcessFiberStart(void* argument) {
  const auto n = static_cast<int16_t>(reinterpret_cast<intptr_t>(argument));
  ProcessEntry* e = ProcessEntryAt(n);
  e->stackLimit = e->fiber->StackLowest();
  const ProcessEntryRoutine routine = e->routine;
  try {
    routine();
    // A routine that returns did not end its task: it is ended here, so
    // that its record is freed as with EndProcess and ProcessYieldMarked.
    const auto endTask = GetProcessShellHooks().end_returned_task;
    if (endTask != nullptr && CurrentTaskUser != nullptr) endTask(CurrentTaskUser->taskIndex);
  } catch (const ProcessUnwind&) {
    // ProcessYieldMarked or a forced end: the stack is unwound, the process is over.
  }
  ProcessEntryAt(n)->finished = 1;
  ProfileLeave();
}

// The creator's marks while NewProcess runs: the nesting count raised and the
// creating byte set; both are undone also when the creator is unwound.
class CreationScope {
 public:
  CreationScope(taskuser* creator, bool inProcess) : creator_(inProcess ? creator : nullptr) {
    if (creator_ != nullptr) creator_->creating = 1;
    ++SchedulerHoldCount;
  }
  ~CreationScope() {
    --SchedulerHoldCount;
    if (creator_ != nullptr) creator_->creating = 0;
  }
  CreationScope(const CreationScope&) = delete;
  CreationScope& operator=(const CreationScope&) = delete;

 private:
  taskuser* creator_;
};

}  // namespace

static ProcessCreatedHook gCreatedHook = nullptr;
static int16_t gCreatorProcess = 0;  // the process running NewProcess

int16_t CreateFiberOnScheduler(ProcessEntryRoutine entry, uint32_t slice, uint32_t stack,
                               bool keepResFile, int16_t resFile) {
  const int16_t n = ProcessTableTakeEntry();
  if (n == 0) return 0;
  const uint32_t reserve = (stack & ~3u) + kStackReserveExtra;
  Fiber* fiber = Fiber::Create(reserve, &ProcessFiberStart, reinterpret_cast<void*>(intptr_t{n}));
  if (fiber == nullptr) return 0;
  auto* queue = new (std::nothrow) VQzEventQueue;
  if (queue == nullptr) {
    delete fiber;
    return 0;
  }
  ProcessEntry* e = ProcessEntryAt(n);
  *e = ProcessEntry();
  e->fiber = fiber;
  e->routine = entry;
  e->stackReserve = reserve;
  e->runStartTick = TbxTickCount();
  e->queue = queue;
  e->sliceLength = slice;
  if (!keepResFile) {
    UseApplicationResFile();
  } else if (resFile > 0 && resFile != TbxResourceFileCurrent()) {
    TbxResourceFileUse(resFile);
  }

  if (gCreatedHook) gCreatedHook(n, gCreatorProcess);
  Sched.current = n;
  InsideProcess = 1;
  Sched.sliceEnd = static_cast<uint32_t>(TbxMilliseconds() + kSliceUnitMs * uint64_t(slice));
  RunProcessStretch(n);
  InsideProcess = 0;
  e = ProcessEntryAt(n);
  const bool finished = e->finished != 0;
  // Also for a process marked finished while it ran: it is unwound with these.
  SaveProcessGlobals(&e->saved);
  if (!finished) {
    e->inUse = 1;
    e->saved.interpreter.context = 0;
    const uint32_t ran = TickSpan(TbxTickCount(), e->runStartTick);
    e->totalTicks += ran;
    e->ticksSinceRead += ran;
  }
  Sched.current = 0;
  if (finished) ProcessDeleteEntry(n);
  PublishProcessTable();
  ServeCreationRequest();
  return n;
}

int16_t ServeCreationRequest() {
  if (!Sched.creation.pending) return 0;
  const CreationRequest request = Sched.creation;
  Sched.creation = CreationRequest();
  const int16_t n = CreateFiberOnScheduler(request.entry, request.slice, request.stack,
                                           request.keepResFile != 0, request.resFile);
  if (request.result != nullptr) *request.result = n;
  return n;
}

void SetProcessCreatedHook(ProcessCreatedHook hook) { gCreatedHook = hook; }

int16_t ProcessCreateFiber(ProcessEntryRoutine entry, uint32_t slice, uint32_t stack,
                           bool keepResFile) {
  if (Sched.current == 0) {
    return CreateFiberOnScheduler(entry, slice, stack, keepResFile, TbxResourceFileCurrent());
  }
  // A fiber is never made on a process's own stack: the scheduler makes it
  // after this process switched back, and writes the number here.
  if (CurrentProcessUnwinding()) return 0;
  int16_t result = 0;
  Sched.creation.pending = 1;
  Sched.creation.entry = entry;
  Sched.creation.slice = slice;
  Sched.creation.stack = stack;
  Sched.creation.keepResFile = keepResFile ? 1 : 0;
  Sched.creation.resFile = TbxResourceFileCurrent();
  Sched.creation.result = &result;
  ProcessSwitchToScheduler();
  return result;
}

int16_t NewProcess(ProcessEntryRoutine entry, int32_t slice, int32_t stack, TbxConstPString name,
                   bool keepResFile, int32_t kind) {
  taskuser* const creator = CurrentTaskUser;
  const CreationScope scope(creator, Sched.current != 0);
  ProcessGlobals creator_globals;
  SaveProcessGlobals(&creator_globals);
  auto fail = [&](OSErr code) {
    RestoreProcessGlobals(&creator_globals);
    SetLiveEngineLastError(code);
    return int16_t{0};
  };

  const bool wait = slice >= 0;
  const uint32_t slice_length = Magnitude(slice);
  const uint32_t stack_size = Magnitude(stack);

  bool added = false;
  const int16_t index = TaskTableTakeSlot(&added);
  if (index == 0) return fail(kMemFullErr);
  taskuser* record = TaskUserAt(index);
  if (const OSErr err = CheckProcessResources(stack_size); err != kNoErr) {
    record->alive = 0;
    if (added) TaskTableDropLastSlot();
    return fail(err);
  }

  TaskCountLive(1);
  CurrentTaskUser = record;
  record->processNumber = 0;
  record->stackFlag = stack > 0 ? 1 : 0;
  CopyTaskName(record, name);
  record->serialNumber = ++Sched.serialCounter;
  record->kindCode = kind;
  record->ending = 0;
  record->alive = 1;
  MarkProcessTableChanged();
  if (creator != nullptr && creator->sharedObject != nullptr) {
    record->sharedObject = creator->sharedObject;
    record->sharedObject->Retain();
  }
  record->processBlock = TbxHandleNew(kProcessBlockBytes);
  if (!record->processBlock) {
    ReleaseUnstartedTask(record);
    return fail(kMemFullErr);
  }
  TbxHandleLock(record->processBlock);
  // The language's record of the task, its process variables among it.
  if (GetTaskRecordHooks().made != nullptr && !GetTaskRecordHooks().made(record)) {
    ReleaseUnstartedTask(record);
    return fail(kMemFullErr);
  }

  // The new task starts with clean engine and runtime error state.
  ProcessGlobals fresh;
  SaveProcessGlobals(&fresh);
  fresh.engineStatus = 0;
  fresh.engineLastError = 0;
  fresh.engineFailed = 0;
  fresh.engineInterrupted = 0;
  fresh.runtimeError = 0;
  fresh.interpreter.processBlock = record->processBlock;
  fresh.interpreter.processBlockWord = 0;
  if (TaskLiveCount() > 1) fresh.currentWindow = 0;
  RestoreProcessGlobals(&fresh);
  // The plug-ins hear of the new process (message -3) with its task index.
  if (const auto started = GetProcessShellHooks().task_started) started(index);
  record->startRefused = 0;
  record->startHandshake = wait ? 1 : 0;

  if (entry == kNewProcessNoFiber) {
    // A runtime record for the calling process, which keeps it as its task.
    record->processNumber = Sched.current;
    return index;
  }

  const uint32_t serial = record->serialNumber;
  gCreatorProcess = Sched.current;
  const int16_t n = ProcessCreateFiber(entry, slice_length, stack_size, keepResFile);
  if (n == 0) {
    if (taskuser* t = TaskUserAt(index); t != nullptr && t->serialNumber == serial) {
      ReleaseUnstartedTask(t);
    }
    return fail(kMemFullErr);
  }

  // The task may have ended, or its slot been reused, while the creator was
  // away: the serial number tells.
  CurrentTaskUser = creator;
  auto same_task = [&]() -> taskuser* {
    taskuser* t = TaskUserAt(index);
    return t != nullptr && t->serialNumber == serial ? t : nullptr;
  };
  if (taskuser* t = same_task(); t != nullptr && t->alive && !t->ending) t->processNumber = n;
  if (wait) {
    for (taskuser* t = same_task(); t != nullptr && t->startHandshake && !t->ending;
         t = same_task()) {
      ProcessYield();
      CurrentTaskUser = creator;
    }
  }
  if (taskuser* t = same_task(); t != nullptr && t->startRefused) {
    t->processNumber = 0;
    RestoreProcessGlobals(&creator_globals);
    return 0;
  }
  RestoreProcessGlobals(&creator_globals);
  return index;
}
