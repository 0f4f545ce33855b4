#include "commands/builtin/commands_start.h"

#include "commands/builtin/dispatcher.h"
#include "commands/host/plugin_callback.h"
#include "language/runtime/command_call.h"
#include "language/tokens/token_spellings.h"

void InstallCommands() {
  SetCommandExecutor(&ExecuteCommand);
  SetCommandNameList(kCommandNameList);
  InstallHostEntry();
}

void RemoveCommands() {
  SetCommandExecutor(nullptr);
  SetCommandNameList(0);
  RemoveHostEntry();
}
