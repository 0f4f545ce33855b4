#include "commands/builtin/commands_start.h"

#include "commands/builtin/dispatcher.h"
#include "language/runtime/command_call.h"
#include "language/tokens/token_spellings.h"

void InstallCommands() {
  SetCommandExecutor(&ExecuteCommand);
  SetCommandNameList(kCommandNameList);
}

void RemoveCommands() {
  SetCommandExecutor(nullptr);
  SetCommandNameList(0);
}
