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
  to->commandNumber = CurrentCommandNumber;
  to->resultCell = CommandResultCell;
  to->methodContext = CurrentMethodContext;
  to->errorWord = CommandErrorWord;
  to->hostHook = HostRuntimeHook;
  to->hostRequestCode = HostRequestCode;
  to->hostRequest = HostRequestBlock;
}

void LoadCommandCallGlobals(const CommandCallGlobals& from) {
  CurrentCommandNumber = from.commandNumber;
  CommandResultCell = from.resultCell;
  CurrentMethodContext = from.methodContext;
  CommandErrorWord = from.errorWord;
  HostRuntimeHook = from.hostHook;
  HostRequestCode = from.hostRequestCode;
  HostRequestBlock = from.hostRequest;
}

void SetCommandExecutor(CommandExecutor installed) { executor = installed; }

bool CallCommand(void* const* parameters, int16_t count) {
  if (executor == nullptr) return false;
  executor(parameters, count);
  return true;
}

namespace {
CommandResultKindQuery resultKinds = nullptr;
}  // namespace

void SetCommandResultKinds(CommandResultKindQuery query) { resultKinds = query; }

uint8_t CommandResultKind(int16_t number) {
  return resultKinds ? resultKinds(number) : uint8_t(kCommandResultUndefined);
}
