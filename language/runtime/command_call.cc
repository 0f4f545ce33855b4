#include "language/runtime/command_call.h"

int16_t CurrentCommandNumber = 0;
ValueCell* CommandResultCell = nullptr;
int16_t CommandErrorWord = 0;
HostRuntimeHookProc HostRuntimeHook = nullptr;
int16_t HostRequestCode = 0;
HostRequest HostRequestBlock;
MethodExecContext* EmptyMethodContext = nullptr;

namespace {
CommandExecutor executor = nullptr;
}  // namespace

void SaveCommandCallGlobals(CommandCallGlobals* to) {
  to->command_number = CurrentCommandNumber;
  to->result_cell = CommandResultCell;
  to->method_context = CurrentMethodContext;
  to->error_word = CommandErrorWord;
  to->host_hook = HostRuntimeHook;
  to->host_request_code = HostRequestCode;
  to->host_request = HostRequestBlock;
}

void LoadCommandCallGlobals(const CommandCallGlobals& from) {
  CurrentCommandNumber = from.command_number;
  CommandResultCell = from.result_cell;
  CurrentMethodContext = from.method_context;
  CommandErrorWord = from.error_word;
  HostRuntimeHook = from.host_hook;
  HostRequestCode = from.host_request_code;
  HostRequestBlock = from.host_request;
}

void SetCommandExecutor(CommandExecutor installed) { executor = installed; }

bool CallCommand(void* const* parameters, int16_t count) {
  if (executor == nullptr) return false;
  executor(parameters, count);
  return true;
}
