#include "language/variables/language_task.h"

#include <new>

#include "language/interpreter/error_dialogs.h"
#include "language/runtime/language_errors.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_memory.h"
#include "shell/app/process_end.h"
#include "shell/app/startup_settings.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"

namespace {

VQzVariables* interprocess = nullptr;
bool installed = false;

LanguageTaskState& ProgramState() {
  // The program's own process table is made on first use and lives as long
  // as the program.
  static LanguageTaskState state;
  if (state.processVariables == nullptr) {
    state.processVariables = new (std::nothrow) VQzVariables;
    state.currentVariables = state.outerVariables = state.processVariables;
    if (state.processVariables != nullptr) ProgramLanguageTaskMade = &state;
  }
  return state;
}

bool TaskMade(taskuser* task) {
  if (task->language != nullptr) return true;
  task->language = NewLanguageTaskState();
  return task->language != nullptr;
}

void TaskFreed(taskuser* task) {
  DisposeLanguageTaskState(task->language);
  task->language = nullptr;
}

// The running method's pending runtime error switches with the process, and
// the command call's globals with it: those are kept in the process's own
// language record (the program's own record without a process).
LanguageTaskState* RecordOf(taskuser* task) {
  return task != nullptr && task->language != nullptr ? task->language : &ProgramState();
}
void SaveLanguageGlobals(ProcessGlobals* block) {
  block->runtimeError = RuntimeErrorCode;
  SaveCommandCallGlobals(&RecordOf(block->currentTask)->commandCall);
}
void LoadLanguageGlobals(const ProcessGlobals* block) {
  RuntimeErrorCode = block->runtimeError;
  LoadCommandCallGlobals(RecordOf(block->currentTask)->commandCall);
}
constexpr ProcessGlobalsHook kGlobalsHook{&SaveLanguageGlobals, &LoadLanguageGlobals};

void LanguageStart() { MakeInterprocessVariables(); }

// The quit's release of the application state: the interprocess variables
// go, and a fresh table replaces them unless the application itself ends.
void ReleaseApplicationVariables(bool final) {
  if (final) {
    ReleaseInterprocessVariables();
    ReleaseErrorDialogReserve();
  } else {
    MakeInterprocessVariables();
  }
}

}  // namespace

LanguageTaskState* ProgramLanguageTaskMade = nullptr;

LanguageTaskState* ProgramLanguageTask() { return &ProgramState(); }

LanguageTaskState* NewLanguageTaskState() {
  auto* state = new (std::nothrow) LanguageTaskState;
  if (state == nullptr) return nullptr;
  state->processVariables = new (std::nothrow) VQzVariables;
  if (state->processVariables == nullptr) {
    delete state;
    return nullptr;
  }
  state->currentVariables = state->outerVariables = state->processVariables;
  return state;
}

void DisposeLanguageTaskState(LanguageTaskState* state) {
  if (state == nullptr) return;
  if (state->processVariables != nullptr) state->processVariables->Release();
  ValueClear(&state->storeCell);
  ValueClear(&state->fetchedCell);
  TbxHandleDispose(state->modalWindows.entries);
  delete state;
}

VQzVariables* InterprocessVariables() { return interprocess; }

bool MakeInterprocessVariables() {
  ReleaseInterprocessVariables();
  interprocess = new (std::nothrow) VQzVariables;
  return interprocess != nullptr;
}

void ReleaseInterprocessVariables() {
  if (interprocess != nullptr) interprocess->Release();
  interprocess = nullptr;
}

void InstallLanguageTaskHooks() {
  SetTaskRecordHooks(TaskRecordHooks{&TaskMade, &TaskFreed});
  ProcessRegisterGlobalsHook(kGlobalsHook);  // false the second time: already there
  SetLanguageStartHook(&LanguageStart);
  QuitLanguageHooks quit;
  quit.release_application_state = &ReleaseApplicationVariables;
  SetQuitLanguageHooks(quit);
  installed = true;
}

void RemoveLanguageTaskHooks() {
  if (!installed) return;
  SetTaskRecordHooks(TaskRecordHooks{});
  ProcessUnregisterGlobalsHook(kGlobalsHook);
  SetLanguageStartHook(nullptr);
  SetQuitLanguageHooks(QuitLanguageHooks{});
  installed = false;
}
