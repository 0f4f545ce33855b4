#include "chart/module/entry/chart_start.h"

#include <cstring>

#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_selection_feedback.h"
#include "chart/module/editor/ct_area_display.h"
#include "chart/module/editor/ct_area_frame.h"
#include "chart/module/editor/ct_area_events.h"
#include "chart/module/editor/ct_editing_window.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_menu_services.h"
#include "chart/module/editor/ct_tool_services.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/module/entry/ct_area_event.h"
#include "chart/module/entry/ct_main.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/routines/ct_settings_block.h"
#include "commands/builtin/command_neighbours.h"
#include "commands/host/plugin_callback.h"
#include "commands/host/plugin_commands.h"
#include "commands/host/plugin_table.h"

namespace {

constexpr int16_t kAreaEventSelector = 1;
constexpr int16_t kAreaParameters = 4;

TbxHandle gDataSlot{};
int16_t gAreaCommand = 0;

int16_t ChartPluginIndex() {
  const std::vector<PluginEntry>& table = PluginTable();
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].pluginId == kChartPluginId && table[i].main == &ChartPluginMain)
      return int16_t(i + 1);
  return 0;
}

void RegisterPlugin() {
  if (ChartPluginIndex() != 0) return;
  PluginEntry entry;
  static const char kName[] = "Chart";
  entry.name[0] = uint8_t(sizeof kName - 1);
  std::memcpy(entry.name + 1, kName, sizeof kName - 1);
  entry.pluginId = kChartPluginId;
  entry.loaded = 1;
  entry.initialised = 1;
  entry.initAnswerNot1022 = 1;
  entry.main = &ChartPluginMain;
  PluginTable().push_back(entry);
  PluginCommandEntry command;
  command.pluginIndex = int16_t(PluginTable().size());
  command.routine = kAreaEventSelector;
  command.paramCount = kAreaParameters;
  PluginCommandTable().push_back(command);
  gAreaCommand = int16_t(PluginCommandTable().size());
}

void UnregisterPlugin() {
  // The entries stay in place (other numbers must not move); they no longer
  // call into the module.
  if (const int16_t index = ChartPluginIndex()) {
    PluginEntry& entry = PluginTable()[size_t(index) - 1];
    entry.main = nullptr;
    entry.loaded = 0;
  }
  gAreaCommand = 0;
}

// The editor's part of the area events, by area handle.
void PreparePort(TbxHandle area) {
  if (CtArea* a = CtAreaOf(area)) CtPrepareAreaPort(a);
}

void Relayout(TbxHandle area, bool moved, bool resized) {
  CtArea* a = CtAreaOf(area);
  if (a == nullptr) return;
  if (moved) CtMoveAreaFrame(a);
  if (resized) CtResizeAreaFrame(a);
}

// At shutdown: every area shown in the chart window goes back to its place.
void CloseChartWindows() {
  if (gCtGlobals == nullptr) return;
  for (TbxHandle h = gCtGlobals->areaList; h;) {
    CtArea* a = CtAreaOf(h);
    if (a == nullptr) break;
    CtCloseEditingWindow(a);
    h = a->next;
  }
}

}  // namespace

namespace {

// The module's data slot for a command's call, the module started on it
// first when it was not.
TbxHandle* StartedSlot(int16_t selector, TbxHandle* globals) {
  TbxHandle* slot = *globals ? globals : &gDataSlot;
  if (selector != -1 && selector != -2 && !*slot) {
    int32_t ignored = 0;
    CtMain(-1, nullptr, slot, &ignored);
  }
  return slot;
}

int32_t ChartSettingsEntry(int16_t selector, void* block, TbxHandle globals, int32_t* result) {
  return CtMainSettings(selector, block, StartedSlot(selector, &globals), result);
}

}  // namespace

int32_t ChartCommandEntry(int16_t selector, void* block, TbxHandle globals, int32_t* result) {
  return CtMain(selector, block, StartedSlot(selector, &globals), result);
}

TbxHandle ChartModuleDataSlot() { return gDataSlot; }

int16_t ChartAreaCommand() { return gAreaCommand; }

void ChartPluginMain(int16_t selector, void* parameter, int32_t* /*dataSlot*/, int32_t* answer) {
  if (selector != kAreaEventSelector || parameter == nullptr) return;
  void** p = static_cast<void**>(parameter);
  if (p[0] == nullptr || p[1] == nullptr || p[3] == nullptr) return;
  // The area's handle travels in the area value; the event record has the
  // platform's layout, which the module's event record shares.
  CtEventRecord event;
  std::memcpy(&event, p[0], sizeof event);
  // A form's start event carries the form's table in its time field and the
  // kind of start in its modifiers; the module reads the form's table from
  // the modifiers (0: a form without a table).
  constexpr int16_t kAreaStart = 16;
  const int16_t startKind = event.modifiers;
  if (event.what == kAreaStart) event.modifiers = int16_t(event.when == -1 ? 1 : event.when);
  int32_t value = 0;
  std::memcpy(&value, p[3], sizeof value);
  TbxHandle slot{uint32_t(value)};
  CtAreaEventBlock block{&event, static_cast<TbxRect*>(p[1]), static_cast<uint8_t*>(p[2]), &slot};
  int32_t ignored = 0;
  ChartCommandEntry(kAreaEventSelector, &block, TbxHandle{}, &ignored);
  if (event.what == kAreaStart) event.modifiers = startKind;
  std::memcpy(p[0], &event, sizeof event);
  value = int32_t(slot.id);
  std::memcpy(p[3], &value, sizeof value);
  if (answer != nullptr) *answer = 0;
}

void InstallChartModule() {
  CtSetHostEntry(&PluginCallback);
  CtInstallEditorStateServices();
  CtEditorServices editor = CtEditor();
  editor.area_event = &CtHandleAreaEvent;
  editor.own_event = &CtHandleAreaEvent;
  editor.setup_display = &CtSetupAreaDisplay;
  editor.prepare_port = &PreparePort;
  editor.relayout = &Relayout;
  editor.close_chart_windows = &CloseChartWindows;
  editor.draw_rulers = &CtDrawRulers;
  CtInstallEditorServices(editor);
  CtInstallMenuServices();
  CtInstallToolServices();
  CommandChartServices services;
  services.ct_main = &ChartCommandEntry;
  services.ct_settings = &ChartSettingsEntry;
  SetCommandChartServices(services);
  RegisterPlugin();
}

void RemoveChartModule() {
  if (gDataSlot) {
    int32_t ignored = 0;
    CtMain(-2, nullptr, &gDataSlot, &ignored);
  }
  UnregisterPlugin();
  SetCommandChartServices(CommandChartServices{});
  CtInstallEditorServices(CtEditorServices{});
  CtSetHostEntry(nullptr);
}
