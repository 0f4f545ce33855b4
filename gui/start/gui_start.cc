#include "gui/start/gui_start.h"

#include <new>

#include "gui/engine/vengine.h"
#include "gui/menus/menus_module.h"
#include "kernel/system/framework_neighbours.h"

namespace {

VEngine* MakeGuiEngine(HostServiceEntry entry) { return new (std::nothrow) VEngine(entry); }

void DeleteGuiEngine(VEngine* engine) { delete engine; }

}  // namespace

void InstallGuiServices() {
  FrameworkObjectMakers makers;
  makers.make_engine = MakeGuiEngine;
  makers.delete_engine = DeleteGuiEngine;
  makers.menus_init = MenusModuleStart;
  makers.menus_exit = MenusModuleStop;
  SetFrameworkObjectMakers(makers);
}

void RemoveGuiServices() { SetFrameworkObjectMakers(FrameworkObjectMakers{}); }
