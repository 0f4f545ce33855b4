#include "shell/app/process_shell_services.h"

#include "engine/context/write_section.h"
#include "processes/process_hooks.h"
#include "shell/app/process_end.h"

namespace {

int16_t program_res_file = -1;

// The structure's resources live in the pseudo resource files, never in a
// platform file, so the platform file a process comes back to is always the
// program's own, whether or not a structure is open.
int16_t ApplicationResFile() { return program_res_file; }

// A process whose routine returned ends as one that ends itself.
void EndReturnedTask(int16_t taskIndex) { EndProcess(taskIndex); }

void TaskStarted(int16_t taskIndex) {
  SendProcessPluginMessage(kPluginMessageProcessInit, taskIndex);
}

}  // namespace

void InstallProcessShellServices(int16_t programResFile) {
  program_res_file = programResFile;
  ProcessShellHooks hooks;
  // Delivered update and click calls wait while the process changes the
  // engine's shared structures.
  hooks.holds_exclusive_section = &EngineHoldsWriteSection;
  hooks.application_res_file = &ApplicationResFile;
  hooks.end_returned_task = &EndReturnedTask;
  hooks.task_started = &TaskStarted;
  SetProcessShellHooks(hooks);
}

void RemoveProcessShellServices() {
  SetProcessShellHooks(ProcessShellHooks{});
  program_res_file = -1;
}
