#include "shell/app/engine_glue.h"

#include <cstring>
#include <new>

#include "engine/cache/cache_flush.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "engine/context/engine_services.h"
#include "engine/transaction/transaction.h"
#include "shell/app/process_end.h"
#include "shell/processes/bit_locks.h"
#include "shell/processes/process_create.h"
#include "shell/processes/process_globals.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/task_user.h"
#include "shell/security/security_manager.h"

namespace {

// The struct shares its name with the engine's state query (engine_services.h).
using TaskState = struct EngineProcessState;

alignas(4) uint8_t shared_record[kEngineSharedRecordBytes];

// The time slice of a process the engine starts (the cache flush's indexing
// process), in 16-ms units.  Negative: the engine does not wait for its start
// handshake, which such a body never answers.
constexpr int32_t kEngineProcessSlice = -4;

// The process layer numbers bits by a signed 16-bit value; the engine's areas
// may be longer.  Pointing at the bit's own byte keeps every bit in reach and
// addresses the same bit: byte bit >> 3, mask 1 << (bit & 7).
void LockAcquire(EngineLockArea* area, int32_t bit) {
  BitLockAcquire(area->bits + (bit >> 3), static_cast<int16_t>(bit & 7));
}

void LockRelease(EngineLockArea* area, int32_t bit) {
  BitLockRelease(area->bits + (bit >> 3), static_cast<int16_t>(bit & 7));
}

bool InFlushProcess() { return IsCacheFlushProcess(GetCurrentProcessNum()); }

void SetWaitTime(int16_t process, int32_t ticks) {
  ProcessSetWaitTime(process, ticks < 0 ? 0u : static_cast<uint32_t>(ticks));
}

int16_t RunningProcessCount() { return TaskLiveCount(); }

int16_t StartEngineProcess(void (*entry)(), int32_t stackSize, TbxConstPString name, int32_t kind) {
  return NewProcess(entry, kEngineProcessSlice, stackSize, name, false, kind);
}

struct EngineProcessState* RunningState() { return TaskEngineState(CurrentTaskUser); }

// The engine's walk over every process's state: the records that have one,
// with their process numbers; an ending process is left out.
void VisitTaskEngineStates(EngineProcessStateVisitor visit, void* context) {
  for (int16_t i = 1; i <= TaskSlotCount(); ++i) {
    taskuser* task = TaskUserAt(i);
    if (task == nullptr || task->ending || task->engine_process == nullptr) continue;
    if (!visit(task->engine_process, task->process_number, context)) return;
  }
}

void SaveEngineErrors(ProcessGlobals* block) {
  block->engine_last_error = LastEngineError;
  block->engine_failed = EngineFailed;
}

void LoadEngineErrors(const ProcessGlobals* block) {
  LastEngineError = block->engine_last_error;
  EngineFailed = block->engine_failed;
}

constexpr ProcessGlobalsHook kErrorHook{&SaveEngineErrors, &LoadEngineErrors};

bool services_installed = false;

bool CurrentUserHasAccess(int16_t group) { return UserHasAccess(group, SecurityCurrentToken()); }
// The flush process ends with the quit, or when the quit code stops it.
bool FlushQuitting() { return AppQuitting || CacheFlushStopFlag; }
bool FlushQuitFinal() { return QuitFinal || CacheFlushStopFlag; }

void PauseFlushProcess(bool pause) {
  const int16_t process = CacheFlushProcessNumber();
  if (process <= 0) return;
  if (pause) ProcessPause(process);
  else ProcessResume(process);
}

}  // namespace

void InstallEngineProcessServices() {
  EngineProcessServices s;
  s.bit_lock_acquire = &LockAcquire;
  s.bit_lock_release = &LockRelease;
  s.yield = &ProcessYield;
  s.yield_if_due = &ProcessYieldIfDue;
  s.current_process = &GetCurrentProcessNum;
  s.in_flush_process = &InFlushProcess;
  s.set_wait_time = &SetWaitTime;
  s.adjust_hold_count = &ProcessAdjustHoldCount;
  s.process_state = &ProcessState;
  s.wait_for_object_release = &WaitForObjectRelease;
  s.stack_space_left = &ProcessStackSpaceLeft;
  s.running_process_count = &RunningProcessCount;
  s.new_process = &StartEngineProcess;
  s.user_has_access = &CurrentUserHasAccess;
  SetEngineProcessServices(s);
  CacheFlushHooks flush = GetCacheFlushHooks();
  flush.quitting = &FlushQuitting;
  flush.quit_final = &FlushQuitFinal;
  flush.pause_flush_process = &PauseFlushProcess;
  SetCacheFlushHooks(flush);
  SetProcessCreatedHook(&SecurityProcessStarted);
  SetEngineProcessStateProc(&RunningState);
  SetEngineProcessStatesProc(&VisitTaskEngineStates);
  SetBusySlot(reinterpret_cast<const uint32_t*>(shared_record));
  ProcessRegisterGlobalsHook(kErrorHook);  // false the second time: already there
  services_installed = true;
}

void RemoveEngineProcessServices() {
  SetEngineProcessServices(EngineProcessServices{});
  SetEngineProcessStateProc(nullptr);
  SetEngineProcessStatesProc(nullptr);
  SetBusySlot(nullptr);
  SetProcessCreatedHook(nullptr);
  CacheFlushHooks flush = GetCacheFlushHooks();
  flush.quitting = nullptr;
  flush.quit_final = nullptr;
  flush.pause_flush_process = nullptr;
  SetCacheFlushHooks(flush);
  ProcessUnregisterGlobalsHook(kErrorHook);
  services_installed = false;
}

uint8_t* EngineSharedRecord() { return shared_record; }

void EngineSharedRecordClear() { std::memset(shared_record, 0, sizeof shared_record); }

struct EngineProcessState* TaskEngineState(taskuser* task) {
  if (task == nullptr) return nullptr;
  if (task->engine_process == nullptr && !task->ending) {
    task->engine_process = new (std::nothrow) TaskState;
  }
  return task->engine_process;
}

void ReleaseTaskEngineState(taskuser* task) {
  if (task == nullptr || task->engine_process == nullptr) return;
  // A process that ends inside a transaction leaves no transaction file.
  TransactionProcessEnded(task->engine_process);
  EngineProcessStateRelease(task->engine_process);
  delete task->engine_process;
  task->engine_process = nullptr;
}

void ReleaseAllTaskEngineStates() {
  for (int16_t i = 1; i <= TaskSlotCount(); ++i) ReleaseTaskEngineState(TaskUserAt(i));
}

void DisposeProcessTable() {
  EngineSharedRecordClear();
  // The engine's single state serves whatever runs while the processes unwind.
  SetEngineProcessStateProc(nullptr);
  SetEngineProcessStatesProc(nullptr);
  ReleaseAllTaskEngineStates();
  ProcessManagerShutdown();
  if (services_installed) {
    SetEngineProcessStateProc(&RunningState);
    SetEngineProcessStatesProc(&VisitTaskEngineStates);
  }
}
