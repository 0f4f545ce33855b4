#include "chart/module/entry/chart_start.h"

#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/entry/ct_main.h"
#include "chart/module/host/ct_call_host.h"
#include "commands/builtin/command_neighbours.h"
#include "commands/host/plugin_callback.h"

namespace {

TbxHandle gDataSlot{};

}  // namespace

int32_t ChartCommandEntry(int16_t selector, void* block, TbxHandle globals, int32_t* result) {
  TbxHandle* slot = globals ? &globals : &gDataSlot;
  if (selector != -1 && selector != -2 && !*slot) {
    int32_t ignored = 0;
    CtMain(-1, nullptr, slot, &ignored);
  }
  return CtMain(selector, block, slot, result);
}

TbxHandle ChartModuleDataSlot() { return gDataSlot; }

void InstallChartModule() {
  CtSetHostEntry(&PluginCallback);
  CtInstallEditorStateServices();
  CommandChartServices services;
  services.ct_main = &ChartCommandEntry;
  SetCommandChartServices(services);
}

void RemoveChartModule() {
  if (gDataSlot) {
    int32_t ignored = 0;
    CtMain(-2, nullptr, &gDataSlot, &ignored);
  }
  SetCommandChartServices(CommandChartServices{});
  CtInstallEditorServices(CtEditorServices{});
  CtSetHostEntry(nullptr);
}
