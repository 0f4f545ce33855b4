#include "language/dialogs/runtime_mode.h"

#include "processes/process_globals.h"
#include "processes/task_user.h"

namespace {

// The program's own flags while no process runs (tools, tests, the start).
taskuser::ProcessRuntimeRecord gProgramFlags;

taskuser::ProcessRuntimeRecord& Record() {
  return CurrentTaskUser != nullptr ? CurrentTaskUser->runtime : gProgramFlags;
}

}  // namespace

RuntimeModeFlags CurrentRuntimeModeFlags() {
  const taskuser::ProcessRuntimeRecord& r = Record();
  return RuntimeModeFlags{r.dialogFormMode, r.inDialogContext, r.steppedOut};
}

void SetRuntimeModeFlags(bool formMode, bool inDialog, bool steppedOut) {
  taskuser::ProcessRuntimeRecord& r = Record();
  r.dialogFormMode = formMode ? 1 : 0;
  r.inDialogContext = inDialog ? 1 : 0;
  r.steppedOut = steppedOut ? 1 : 0;
}

void SaveRuntimeModeFlags(uint8_t save[3], bool formMode, bool inDialog, bool steppedOut) {
  const RuntimeModeFlags now = CurrentRuntimeModeFlags();
  save[0] = now.formMode != 0;
  save[1] = now.inDialog != 0;
  save[2] = now.steppedOut != 0;
  SetRuntimeModeFlags(formMode, inDialog, steppedOut);
}

void RestoreRuntimeModeFlags(const uint8_t save[3]) {
  SetRuntimeModeFlags(save[0] != 0, save[1] != 0, save[2] != 0);
}

bool InDialogFormMode() { return CurrentRuntimeModeFlags().formMode != 0; }

bool InsideDialogVariables() {
  const RuntimeModeFlags f = CurrentRuntimeModeFlags();
  return f.inDialog != 0 && f.steppedOut == 0;
}
