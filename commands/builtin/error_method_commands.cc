#include "commands/builtin/error_method_commands.h"

#include <cstring>

#include "commands/builtin/command_frame.h"
#include "language/variables/language_task.h"

void CmdSetErrorMethod(CommandFrame* f, int16_t) {
  unsigned char name[256];
  ValueGetStr80(CmdValueParam(f, 1), name);
  if (name[0] > 31) name[0] = 31;
  LanguageTaskState* task = CurrentLanguageTask();
  std::memset(task->error_method_name, 0, sizeof task->error_method_name);
  std::memcpy(task->error_method_name, name, size_t(name[0]) + 1);
  // An empty name takes the error method away: errors are shown again.
  task->error_method_set = name[0] != 0 ? 1 : 0;
  task->collect_errors = task->error_method_set;
}

void CmdErrorMethodName(CommandFrame* f, int16_t) {
  CmdSetResultPString(f, CurrentLanguageTask()->error_method_name);
}
