#include "chart/module/editor/ct_command_dispatch.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/dialogs/ct_dialog_support.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/editor/ct_command_routes.h"
#include "chart/module/editor/ct_menu_handlers.h"
#include "chart/module/editor/ct_menu_state.h"
#include "chart/module/editor/ct_strip.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_module_resources.h"
#include "kernel/system/host_objects.h"
#include "language/values/value_cell.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int16_t kNotAChartCommand = 3;
constexpr int16_t kMethodCallHostVersion = 1104;
constexpr uint32_t kCapabilityBit = 1u << 26;

using Handler = void (*)(CtArea* area, int16_t item);

void FirstMenu(CtArea* area, int16_t item) { CtFirstMenuCommand(area, item); }
// Menus whose commands other parts own go through their switch.
template <int16_t kIndex>
void Routed(CtArea* area, int16_t item) {
  CtRouteMenuCommand(area, kIndex, item);
}

// The handler of each menu index (0 unused).
constexpr Handler kHandlers[kCtMenuCount + 1] = {
    nullptr,         FirstMenu,         Routed<2>,       CtEditMenu,      CtTextMenu,
    Routed<5>,       CtStyleMenu,       CtObjectMenu,    CtFontMenu,      CtSizeMenu,
    CtTextStyleMenu, CtTextColorMenu,   CtJustifyMenu,   Routed<13>,      Routed<14>,
    Routed<15>,      Routed<16>,        Routed<17>,      Routed<18>,      CtFillPatternMenu,
    CtFillColorMenu, CtLinePatternMenu, CtLineColorMenu, CtLineWidthMenu, CtLineEndsMenu,
    CtArrangeMenu,
};

// The single selected object's chart family: 2 flat, 3 3-D, 0 when not
// exactly one chart is selected.
int ChartFamilyOfSelection(CtArea* area) {
  const TbxHandle list = area->objectList;
  TbxHandle only{};
  int32_t selected = 0;
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle object = CtListAt(list, i);
    const CtDocObject* o = CtObjectOf(object);
    if (o == nullptr || !(o->flags & kCtSelected)) continue;
    ++selected;
    only = object;
  }
  if (selected != 1 || CtObjectKindOf(only) != kCtChart) return 0;
  const TbxHandle chart = CtChartOfObject(only);
  const auto* rec = chart ? static_cast<const CtChartRec*>(CtHandleData(chart)) : nullptr;
  if (rec == nullptr) return 0;
  return rec->isFlat ? 2 : 3;
}

int32_t FileCommand(int16_t item) {
  static constexpr int32_t kNumbers[15] = {0,    1001, 1002, 1013, 1003, 1004, 1015, 1014,
                                           1006, 0,    1008, 1009, 1010, 0,    1012};
  return item >= 1 && item <= 14 ? kNumbers[item] : 0;
}

int32_t ChartCommand(int16_t item, CtArea* area) {
  switch (item) {
    case 1: return 4001;
    case 5: return 4006;
    case 6: {
      const int family = ChartFamilyOfSelection(area);
      return family == 2 ? 4008 : family == 3 ? 4012 : 0;
    }
    case 8: return 4017;
    case 9: return 4010;
    case 11: return 4014;
    default: return 0;
  }
}

int32_t CurrentAreaReference() { return int32_t(gCtGlobals->currentArea.id); }

}  // namespace

int16_t CtMenuIndexOfId(const CtArea* /*area*/, int16_t menuId) {
  // The area's menus are the module's: their ids stay while submenus are
  // inserted, so an index is the id less 14500.
  if (menuId < kCtFirstMenuId || menuId >= kCtFirstMenuId + kCtMenuCount) return 0;
  return int16_t(menuId - (kCtFirstMenuId - 1));
}

bool CtDoMenuSelection(CtArea* area, int32_t selection) {
  const int16_t index = CtMenuIndexOfId(area, int16_t(selection >> 16));
  if (index == 0) return false;
  return CtDispatchMenu(area, index, selection) == 0;
}

int16_t CtDispatchMenu(CtArea* area, int16_t menuIndex, int32_t selection) {
  if (menuIndex < 1 || menuIndex > kCtMenuCount) return kNotAChartCommand;
  const auto item = int16_t(selection & 0xFFFF);
  // Items of the file and chart menus that have no command number would
  // reach the method as 0, which names no command: the module runs them.
  const bool numbered =
      (menuIndex != 2 && menuIndex != 5) || CtCommandNumber(menuIndex, item, area) != 0;
  if (gCtGlobals->commandOrigin != kCtOriginRoutine && area->areaMethod[0] != 0 && numbered) {
    if (gCtGlobals->hostVersion >= kMethodCallHostVersion)
      CtSendCommandToMethod(area, menuIndex, selection);
    else CtSendCommandText(menuIndex, area, selection);
  } else {
    const int16_t shown = menuIndex == 13 || menuIndex == 14 ? int16_t(item + 1000) : item;
    kHandlers[menuIndex](area, shown);
  }
  if (area->kind == kCtAreaWindow) TbxMenuHighlight(0);
  return 0;
}

int32_t CtCommandNumber(int16_t menuIndex, int16_t item, CtArea* area) {
  switch (menuIndex) {
    case 1: return 50000 + item;
    case 2: return FileCommand(item);
    case 5: return ChartCommand(item, area);
    default: return int32_t(menuIndex - 1) * 1000 + item;
  }
}

int16_t CtModifierMask() {
  bool shift = false, option = false, command = false, control = false;
  CtModifierKeys(&shift, &option, &command, &control);
  return int16_t((command ? 1 : 0) | (shift ? 2 : 0) | (option ? 4 : 0) | (control ? 8 : 0));
}

void CtSendCommandToMethod(CtArea* area, int16_t menuIndex, int32_t selection) {
  int32_t method = 0;
  if (CtHostMethodNumber(area->areaMethod, &method) != 0 || method <= 0) return;
  const auto item = int16_t(selection & 0xFFFF);
  // Cell 0 takes the method's result; cells 1 to 3 are its parameters.
  ValueCell cells[4];
  const int32_t values[3] = {CurrentAreaReference(), CtCommandNumber(menuIndex, item, area),
                             CtModifierMask()};
  for (int k = 0; k < 3; ++k) {
    SetCellLong(cells[k + 1], values[k]);
    cells[k + 1].type = kValLong;
  }
  ScopedHostObject list(HostObjectKind::kValueCell, cells, int32_t(sizeof cells));
  if (list.id() != 0) CtHostCallMethod(method, list.id(), 3);
}

void CtSendCommandText(int16_t menuIndex, CtArea* area, int32_t selection) {
  const auto item = int16_t(selection & 0xFFFF);
  std::string text(reinterpret_cast<const char*>(area->areaMethod + 1),
                   std::min<size_t>(area->areaMethod[0], 255));
  text += "(" + std::to_string(CurrentAreaReference()) + ";" +
          std::to_string(CtCommandNumber(menuIndex, item, area)) + ";" +
          std::to_string(CtModifierMask()) + ")";
  CtHostExecute(text.data(), int32_t(text.size()));
}

void CtFirstMenuCommand(CtArea* area, int16_t item) {
  if (item == 1) {
    CtAboutBox(area);
    return;
  }
  const TbxPort port = TbxPortGet();
  CtOpenDeskAccessory(item);
  TbxPortSet(port);
}

void CtOpenDeskAccessory(int16_t /*item*/) {
  // The program has no desk accessories: the first menu lists none but
  // the About item, so there is nothing to open.
}

// The dialog's context goes with the dialog (CtDialog), so that none is
// left behind after the box closes.
void CtAboutBox(CtArea* /*area*/) {
  CtDialog d;
  const uint8_t noTitle[] = {0};
  if (!d.OpenWithTitle("ct_About", noTitle)) return;
  while (d.Step()) {
  }
  d.End();
}

void CtCopyPStringMax(TbxPString destination, TbxConstPString source, int16_t max) {
  const int n = std::min<int>(source[0], std::clamp<int>(max, 0, 255));
  std::memmove(destination + 1, source + 1, size_t(n));
  destination[0] = uint8_t(n);
}

char* CtCopyCString(char* destination, const char* source) {
  const size_t n = std::strlen(source) + 1;
  std::memmove(destination, source, n);
  return destination + n;
}

void CtQueryHostVersion() {
  PluginParamBlock b = CtNewBlock();
  CtCallHost(56, &b);
  gCtGlobals->hostVersion = int16_t(b.paramB & 0xFFFF);
  gCtGlobals->hostCapability = (uint32_t(b.paramA) & kCapabilityBit) != 0 ? 1 : 0;
}
