#include "chart/module/routines/ct_menu_routines.h"

#include <cstring>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/routines/ct_routine_args.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int32_t kUndefined = -32000;
constexpr int16_t kShowValuesStrings = 14506;
constexpr uint32_t kRoutineAreaMask = 0x11111111;

struct ItemOf {
  int16_t command, item;
};
constexpr ItemOf kMenu2[] = {{1001, 1},  {1002, 2},  {1003, 4},  {1004, 5}, {1006, 8}, {1008, 10},
                             {1009, 11}, {1010, 12}, {1012, 14}, {1013, 3}, {1014, 7}, {1015, 6}};
constexpr ItemOf kMenu5[] = {{4001, 1}, {4002, 1},  {4003, 2}, {4004, 3}, {4005, 4},
                             {4006, 5}, {4007, 5},  {4008, 6}, {4012, 6}, {4009, 7},
                             {4010, 9}, {4014, 11}, {4017, 8}};

template <size_t N>
int16_t Lookup(const ItemOf (&table)[N], int32_t command, int16_t otherwise) {
  for (const ItemOf& row : table)
    if (row.command == command) return row.item;
  return otherwise;
}

bool Bit(uint32_t mask, int16_t n) { return n >= 0 && n <= 31 && (mask & (1u << n)) != 0; }

TbxMenu MenuRef(int16_t menu) {
  return menu >= 1 && menu <= kCtMenuCount ? gCtGlobals->menus[menu - 1] : 0;
}

bool IsTool(int32_t command) { return command >= 1 && command <= kCtToolCount; }

void SetTool(CtArea* area, int16_t tool) {
  if (tool < 0 || tool > 6) return;
  area->editor.tool = tool;
  area->editor.toolLocked = 0;
}

void RedrawWindowButton(CtArea* area) {
  TbxRect strip = area->areaRect;
  strip.bottom = int16_t(strip.top + gCtGlobals->menuStripMetrics.height + 1);
  if (strip.bottom > strip.top) CtInvalidateRect(area, strip);
}

bool Toggled(int16_t value, bool now) { return value == 2 ? !now : value != 0; }

}  // namespace

bool CtCommandToMenuItem(const CtArea* /*area*/, int32_t command, int16_t* menu, int16_t* item) {
  *menu = *item = 0;
  if (command < 1 || command > 50999) return false;
  const int32_t k = command / 1000;
  const int16_t n = int16_t(command % 1000);
  if (k == 0 || k == 50) *menu = 1, *item = n;
  else if (k == 1) *menu = 2, *item = Lookup(kMenu2, command, n);
  else if (k == 2 || k == 3) *menu = int16_t(k + 1), *item = n;
  else if (command == 4016) *menu = 3, *item = 12;
  else if (k == 4) *menu = 5, *item = Lookup(kMenu5, command, n);
  else if (k >= 5 && k <= 24) *menu = int16_t(k + 1), *item = n;
  else return false;
  if (*item == 0) return true;
  const TbxMenu ref = MenuRef(*menu);
  bool ok = ref != 0 && *item <= TbxMenuCountItems(ref);
  if (ok && *item <= 31) ok = Bit(gCtGlobals->menuEnableMasks[*menu - 1], *item);
  if (*menu == 13 && *item > 3) --*item;
  return ok;
}

bool CtWindowButtonAllowed(const CtArea* area) {
  if (area->unbound) return false;
  return !area->menusRestricted || Bit(area->menuEntries[2].restrictMask, 14);
}

int32_t CtDisplayOptionShown(const CtArea* area, int16_t option) {
  const CtViewLayout& l = area->layout;
  switch (option) {
    case kCtOptionMenuStrip: return l.stripShown;
    case kCtOptionChartButton: return l.chartButtonShown;
    case kCtOptionToolStrip: return l.toolStripShown;
    case kCtOptionHorizontalBar: return l.hBarShown;
    case kCtOptionVerticalBar: return l.vBarShown;
    case kCtOptionScrollBars: return l.hBarShown || l.vBarShown ? 1 : 0;
    case kCtOptionHorizontalRuler: return l.hRulerShown;
    case kCtOptionVerticalRuler: return l.vRulerShown;
    case kCtOptionRulers: return l.hRulerShown || l.vRulerShown ? 1 : 0;
    default: return kUndefined;
  }
}

int16_t CtSetDisplayOptionValue(CtArea* area, int16_t option, int16_t value, bool* changed) {
  *changed = false;
  if (option != kCtOptionMenuStrip && option != kCtOptionChartButton &&
      option != kCtOptionToolStrip && option != kCtOptionScrollBars && option != kCtOptionRulers)
    return kCtErrBadDisplayOption;
  const bool now = CtDisplayOptionShown(area, option) != 0;
  const bool wanted = Toggled(value, now);
  if (wanted == now) return kCtOk;
  bool laidOut = true;
  switch (option) {
    case kCtOptionMenuStrip:
      if (area->kind != kCtAreaForm) {
        area->layout.stripShown = wanted ? 1 : 0;
        laidOut = false;
      } else {
        CtShowMenuStrip(area, wanted);
      }
      break;
    case kCtOptionChartButton: CtShowChartButton(area, wanted); break;
    case kCtOptionToolStrip: CtShowToolStrip(area, wanted); break;
    case kCtOptionScrollBars: CtShowScrollBars(area, wanted); break;
    default: CtShowRulers(area, wanted); break;
  }
  CtMarkChanged(area);
  if (laidOut) CtRelayout(area);
  *changed = true;
  return kCtOk;
}

int16_t CtDoMenuCommand(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = 0;
  const int32_t command = CtReadLong(params[1]);
  if (IsTool(command)) {
    const int16_t tool = int16_t(command - 1);
    SetTool(area, tool);
    if (tool >= 2) area->editor.toolLocked = 1;
    return kCtOk;
  }
  int16_t menu = 0, item = 0;
  if (!CtCommandToMenuItem(area, command, &menu, &item)) return kCtErrBadCommand;
  const uint32_t mask = area->byRoutine ? kRoutineAreaMask : area->menuEntries[menu].enableMask;
  if (!Bit(mask, 0)) return kCtErrCommandDisabled;
  if (!area->byRoutine && (item == 0 || (item <= 31 && !Bit(mask, item))))
    return kCtErrCommandDisabled;
  gCtGlobals->commandOrigin = kCtOriginRoutine;
  const uint8_t wasActive = area->active;
  area->active = 1;
  int16_t code = kCtOk;
  if (CtEditor().menu_command != nullptr) code = CtEditor().menu_command(area, menu, item);
  area->active = wasActive;
  return code;
}

int16_t CtGetMenuItemState(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = 0;
  const int32_t command = CtReadLong(params[1]);
  auto* text = static_cast<uint8_t*>(params[4]);
  if (text != nullptr) text[0] = 0;
  CtWriteInteger(params[2], 0);
  CtWriteInteger(params[3], 0);
  if (IsTool(command)) {
    const int16_t tool = int16_t(command - 1);
    CtWriteInteger(params[2], area->editor.tool == tool ? 1 : 0);
    CtWriteInteger(params[3], area->editor.toolEnabled[tool] ? 1 : 0);
    return kCtOk;
  }
  int16_t menu = 0, item = 0;
  if (!CtCommandToMenuItem(area, command, &menu, &item)) return kCtErrBadCommand;
  const CtMenuEntry& entry = area->menuEntries[menu];
  uint32_t mask = entry.enableMask;
  if (area->menusRestricted) mask &= entry.restrictMask;
  if (item == 0) {
    CtWriteInteger(params[3], Bit(mask, 0) ? 1 : 0);
    return kCtOk;
  }
  CtWriteInteger(params[3], Bit(mask, 0) && (item > 31 || Bit(mask, item)) ? 1 : 0);
  const bool bitMarks = menu == 6 || menu == 10 || menu == 18;
  bool checked =
      bitMarks ? Bit(entry.checkState, item) : int16_t(entry.checkState & 0xFFFF) == item;
  if (text == nullptr) return kCtOk;
  if (menu == 7 && item == 6) {
    checked = area->settings.showValues != 0;
    TbxStringListGetItem(text, kShowValuesStrings, area->settings.showValues ? 3 : 4);
  } else if (menu == 19 || menu == 21 ||
             ((menu == 20 || menu == 22) && gCtGlobals->screenColors > 8)) {
    text[0] = 0;
  } else if (const TbxMenu ref = MenuRef(menu)) {
    const std::string s = TbxMenuItemGetText(ref, item);
    text[0] = uint8_t(s.size() > 255 ? 255 : s.size());
    std::memcpy(text + 1, s.data(), text[0]);
  }
  CtWriteInteger(params[2], checked ? 1 : 0);
  return kCtOk;
}

int16_t CtRestrictMenus(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = 0;
  const int16_t wanted = CtReadInteger(params[1]);
  if (wanted < 0) {
    CtWriteInteger(params[1], area->menusRestricted ? 1 : 0);
    return kCtOk;
  }
  const uint8_t on = wanted != 0 ? 1 : 0;
  if (on == area->menusRestricted) return kCtOk;
  area->menusRestricted = on;
  area->windowButtonShown = CtWindowButtonAllowed(area) ? 1 : 0;
  RedrawWindowButton(area);
  if (area->active && CtEditor().reset_menus != nullptr) CtEditor().reset_menus(area);
  return kCtOk;
}

int16_t CtSetMenuItemEnabled(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = 0;
  const int32_t command = CtReadLong(params[1]);
  const int16_t value = CtReadInteger(params[2]);
  int16_t menu = 0, item = 0;
  bool ok = true;
  if (command >= 2 && command <= kCtToolCount) {
    item = int16_t(command - 1);
  } else {
    ok = CtCommandToMenuItem(area, command, &menu, &item);
    if (ok && menu >= 19 && menu <= 22) ok = item == 0;
    else if (ok) ok = item <= 31;
  }
  if (!ok) {
    if (value < 0) CtWriteInteger(params[2], int16_t(kUndefined));
    return kCtErrBadCommand;
  }
  uint32_t& restriction = area->menuEntries[menu].restrictMask;
  if (value < 0) {
    CtWriteInteger(params[2], Bit(restriction, item) ? 1 : 0);
    return kCtOk;
  }
  if (value == 0) restriction |= 1u << item;
  else restriction &= ~(1u << item);
  if (!area->menusRestricted) return kCtOk;
  if (menu == 2 && item == 14) {
    area->windowButtonShown = CtWindowButtonAllowed(area) ? 1 : 0;
    RedrawWindowButton(area);
  }
  if (!area->active) return kCtOk;
  if (menu == 0) {
    const bool off = value != 0 || (item == 1 && area->view.zoom != kCtZoomOne);
    area->editor.toolEnabled[item] = off ? 0 : 1;
  } else if (const TbxMenu ref = MenuRef(menu)) {
    const CtMenuEntry& e = area->menuEntries[menu];
    if (Bit(e.restrictMask & e.enableMask, item)) TbxMenuItemEnable(ref, item);
    else TbxMenuItemDisable(ref, item);
  }
  return kCtOk;
}

int16_t CtGetDisplayOption(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = CtDisplayOptionShown(area, CtReadInteger(params[1]));
  return *result == kUndefined ? kCtErrBadDisplayOption : kCtOk;
}

int16_t CtSetDisplayOption(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = 0;
  bool changed = false;
  return CtSetDisplayOptionValue(area, CtReadInteger(params[1]), CtReadInteger(params[2]),
                                 &changed);
}
