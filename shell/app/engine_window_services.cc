#include "shell/app/engine_window_services.h"

#include "engine/context/engine_services.h"
#include "platform/tbx_ports.h"
#include "shell/windows/window_table.h"

namespace {

void SetActiveFlag(uint32_t window, uint8_t flag) { WindowSetActiveFlag(window, flag != 0); }

ShellDialogServices gDialogs;

}  // namespace

void SetShellDialogServices(const ShellDialogServices& services) { gDialogs = services; }
const ShellDialogServices& GetShellDialogServices() { return gDialogs; }

void InstallDialogWindowType() {
  SetWindowTypeHandler(TbxFourCC("DLQz"), gDialogs.dialog_window_handler);
}

void InstallEngineWindowServices() {
  EngineProcessServices services;
  services.window_set_active_flag = &SetActiveFlag;
  services.window_dispose_checked = &WindowDisposeChecked;
  services.set_port = &TbxPortSet;
  services.dialog_step = gDialogs.dialog_step;
  services.object_bounds = gDialogs.object_bounds;
  services.modal_window_stack = gDialogs.modal_window_stack;
  SetEngineProcessServices(services);
}

void RemoveEngineWindowServices() { SetEngineProcessServices(EngineProcessServices{}); }
