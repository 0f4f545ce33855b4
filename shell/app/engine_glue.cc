#include "shell/app/engine_glue.h"

#include <cstring>
#include <new>

#include "engine/cache/cache_flush.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_inner.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_services.h"
#include "engine/transaction/transaction.h"
#include "shell/app/process_end.h"
#include "shell/debug/debug_log.h"
#include "processes/bit_locks.h"
#include "processes/process_create.h"
#include "processes/process_globals.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"
#include "processes/task_user.h"
#include "shell/security/security_manager.h"

namespace {

// The struct shares its name with the engine's state query (engine_services.h).
using TaskState = struct EngineProcessState;

alignas(4) uint8_t shared_record[kEngineSharedRecordBytes];

struct EngineProcessState* RunningState() { return TaskEngineState(CurrentTaskUser); }

// The engine's walk over every process's state: the records that have one,
// with their process numbers; an ending process is left out.
void VisitTaskEngineStates(EngineProcessStateVisitor visit, void* context) {
  for (int16_t i = 1; i <= TaskSlotCount(); ++i) {
    taskuser* task = TaskUserAt(i);
    if (task == nullptr || task->ending || task->engineProcess == nullptr) continue;
    if (!visit(task->engineProcess, task->processNumber, context)) return;
  }
}

void SaveEngineErrors(ProcessGlobals* block) {
  block->engineLastError = LastEngineError;
  block->engineFailed = EngineFailed;
}

void LoadEngineErrors(const ProcessGlobals* block) {
  LastEngineError = block->engineLastError;
  EngineFailed = block->engineFailed;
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
  // The process calls go from the engine straight to the process layer; the
  // access test lies above it, in the security manager.
  SetUserAccessProc(&CurrentUserHasAccess);
  CacheFlushQuitHooks flush;
  flush.quitting = &FlushQuitting;
  flush.quit_final = &FlushQuitFinal;
  flush.pause_flush_process = &PauseFlushProcess;
  SetCacheFlushQuitHooks(flush);
  SetProcessCreatedHook(&SecurityProcessStarted);
  SetEngineProcessStateProc(&RunningState);
  SetEngineProcessStatesProc(&VisitTaskEngineStates);
  SetBusySlot(reinterpret_cast<const uint32_t*>(shared_record));
  // The engine's inner routines that are missing say so in the debug log.
  SetEngineDebugLineProc(&DebugLogLine);
  ProcessRegisterGlobalsHook(kErrorHook);  // false the second time: already there
  services_installed = true;
}

void RemoveEngineProcessServices() {
  SetUserAccessProc(nullptr);
  SetEngineProcessStateProc(nullptr);
  SetEngineProcessStatesProc(nullptr);
  SetBusySlot(nullptr);
  SetEngineDebugLineProc(nullptr);
  SetProcessCreatedHook(nullptr);
  SetCacheFlushQuitHooks(CacheFlushQuitHooks{});
  ProcessUnregisterGlobalsHook(kErrorHook);
  services_installed = false;
}

uint8_t* EngineSharedRecord() { return shared_record; }

void EngineSharedRecordClear() { std::memset(shared_record, 0, sizeof shared_record); }

struct EngineProcessState* TaskEngineState(taskuser* task) {
  if (task == nullptr) return nullptr;
  if (task->engineProcess == nullptr && !task->ending) {
    task->engineProcess = new (std::nothrow) TaskState;
  }
  return task->engineProcess;
}

void ReleaseTaskEngineState(taskuser* task) {
  if (task == nullptr || task->engineProcess == nullptr) return;
  // A process that ends inside a transaction leaves no transaction file.
  TransactionProcessEnded(task->engineProcess);
  EngineProcessStateRelease(task->engineProcess);
  delete task->engineProcess;
  task->engineProcess = nullptr;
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
