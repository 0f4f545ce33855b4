#include "commands/builtin/dispatcher.h"

#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_table.h"
#include "commands/builtin/default_folder.h"
#include "language/interpreter/run_method.h"
#include "language/runtime/command_call.h"
#include "language/runtime/language_errors.h"
#include "language/variables/language_task.h"
#include "processes/process_globals.h"
#include "processes/scheduler.h"
#include "processes/task_user.h"

namespace {

constexpr int16_t kFormCommand = 40;
constexpr int16_t kErrorWordHostAfterMethod = -2000;

void* const kNoParameters[1] = {nullptr};
int64_t yieldChecks = 0;

void TellHost() {
  HostRequestCode = kHostRequestErrorPending;
  HostRuntimeHook(&HostRequestBlock);
}

// The host hook's part of the end of a command.
void EndWithHost() {
  if (HostRuntimeHook == nullptr || RuntimeErrorCode == 0) return;
  if (!CurrentLanguageTask()->errorMethodSet) {
    TellHost();
    return;
  }
  MethodExecContext* const saved = CurrentMethodContext;
  CurrentMethodContext = EmptyMethodContext;
  if (RuntimeErrorCode != kRuntimeErrMemoryPending) RunErrorMethod();
  if (CommandErrorWord == kErrorWordHostAfterMethod && HostRuntimeHook != nullptr) TellHost();
  CurrentMethodContext = saved;
}

void Run(const CommandEntry& entry, CommandFrame* frame, int16_t number) {
  if (entry.run == nullptr) return;
  // A form is not run once the process was told to end: it only gives up
  // the processor.
  if (number == kFormCommand && CurrentTaskUser != nullptr && CurrentTaskUser->abortRequested) {
    ProcessYield();
    return;
  }
  if (CommandUsesDefaultFolder(number)) {
    DefaultFolderScope scope(frame);
    entry.run(frame, entry.selector);
    return;
  }
  entry.run(frame, entry.selector);
}

}  // namespace

void ExecuteCommand(void* const* parameters, int16_t count) {
  CommandFrame frame;
  frame.params = parameters;
  frame.count = count;
  if (count == -1) return;
  // A damaged count is no count: no accessor reads the array then.
  if (count < 0) frame.count = 0;
  CommandErrorWord = 0;
  int32_t n = CurrentCommandNumber;
  bool yield = true;
  if (n < 0) {
    n = -n;
    yield = false;
    if (n <= INT16_MAX) CurrentCommandNumber = int16_t(n);
  }
  frame.caller = CurrentMethodContext;
  if (n >= 2048) {
    // The internal commands read their raw words as they are.
    Run(CommandEntryOf(n), &frame, int16_t(n > INT16_MAX ? 0 : n));
  } else {
    if (parameters == nullptr) {
      frame.params = kNoParameters;
      frame.count = 0;
    }
    frame.command = int16_t(n);
    frame.result = CommandResultCell;
    Run(CommandEntryOf(n), &frame, int16_t(n));
  }
  EndWithHost();
  if (yield) {
    ++yieldChecks;
    ProcessYieldIfDue();
  }
}

int64_t CommandYieldChecks() { return yieldChecks; }
