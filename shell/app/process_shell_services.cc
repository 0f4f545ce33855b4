#include "shell/app/process_shell_services.h"

#include "engine/context/write_section.h"
#include "processes/process_hooks.h"

namespace {

int16_t program_res_file = -1;

// The structure's resources live in the pseudo resource files, never in a
// platform file, so the platform file a process comes back to is always the
// program's own, whether or not a structure is open.
int16_t ApplicationResFile() { return program_res_file; }

}  // namespace

void InstallProcessShellServices(int16_t programResFile) {
  program_res_file = programResFile;
  ProcessShellHooks hooks;
  // Delivered update and click calls wait while the process changes the
  // engine's shared structures.
  hooks.holds_exclusive_section = &EngineHoldsWriteSection;
  hooks.application_res_file = &ApplicationResFile;
  SetProcessShellHooks(hooks);
}

void RemoveProcessShellServices() {
  SetProcessShellHooks(ProcessShellHooks{});
  program_res_file = -1;
}
