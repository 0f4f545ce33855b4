#include "shell/app/engine_window_services.h"

#include "engine/context/engine_services.h"
#include "platform/tbx_ports.h"
#include "shell/windows/window_table.h"

namespace {

void SetActiveFlag(uint32_t window, uint8_t flag) { WindowSetActiveFlag(window, flag != 0); }

}  // namespace

void InstallEngineWindowServices() {
  EngineProcessServices services;
  services.window_set_active_flag = &SetActiveFlag;
  services.window_dispose_checked = &WindowDisposeChecked;
  services.set_port = &TbxPortSet;
  SetEngineProcessServices(services);
}

void RemoveEngineWindowServices() { SetEngineProcessServices(EngineProcessServices{}); }
