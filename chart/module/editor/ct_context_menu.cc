#include "chart/module/editor/ct_context_menu.h"

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/editor/ct_command_dispatch.h"
#include "chart/module/editor/ct_strip.h"
#include "chart/module/entry/ct_globals.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr int16_t kFlatTypesMenu = 13, kThreeDTypesMenu = 14;

uint32_t MenuOfIndex(int16_t menuIndex) {
  if (gCtGlobals == nullptr || menuIndex < 1 || menuIndex > kCtMenuCount) return 0;
  return gCtGlobals->menus[menuIndex - 1];
}

// A form area's pop-up: the strip's, at the point in the area's port.
int32_t FormPopUp(CtArea* area, int16_t menuIndex, TbxPoint globalPoint) {
  TbxPoint local = globalPoint;
  TbxPointGlobalToLocal(&local);
  int16_t chosen = menuIndex, item = 0;
  CtPopUpStripMenu(local.h, int16_t(local.v - 5), &chosen, area, &item);
  if (chosen <= 0 || item <= 0) return 0;
  return int32_t(uint32_t(uint16_t(kCtFirstMenuId - 1 + chosen)) << 16 | uint16_t(item));
}

}  // namespace

int32_t CtPopUpMenu(CtArea* area, int16_t menuIndex, uint32_t menu, TbxPoint globalPoint) {
  if (menu == 0) return 0;
  if (area->kind != kCtAreaWindow) return FormPopUp(area, menuIndex, globalPoint);
  const auto ref = TbxMenu(menu);
  const int16_t id = TbxMenuId(ref);
  // A menu outside the list is put in for the pop-up only.
  const bool inserted = TbxMenuGet(id) != ref;
  if (inserted) TbxMenuInsert(ref, kTbxMenuHierarchical);
  const int32_t chosen = TbxMenuPopUpSelect(ref, globalPoint.v, globalPoint.h, 0);
  if (inserted) TbxMenuDelete(id);
  return (chosen & 0xFFFF) != 0 ? chosen : 0;
}

void CtPopUpChartTypes(CtArea* area, TbxHandle chartObject, TbxPoint portPoint) {
  const CtChartRec* c = CtChartOf(CtChartOfObject(chartObject));
  if (c == nullptr || gCtGlobals == nullptr) return;
  const int16_t index = c->isFlat != 0 ? kFlatTypesMenu : kThreeDTypesMenu;
  TbxPoint at = portPoint;
  TbxPointLocalToGlobal(&at);
  const int32_t chosen = CtPopUpMenu(area, index, MenuOfIndex(index), at);
  if (chosen == 0) return;
  gCtGlobals->commandOrigin = kCtOriginMenu;
  CtChangeTypeCommand(area, chartObject, int16_t(chosen & 0xFFFF));
}

void CtShowContextMenu(CtArea* area, TbxPoint portPoint, bool /*shiftDown*/) {
  // No area of this program names a pop-up menu of its own, so the menu is
  // always the module's context menu (shift, which would pass over the
  // area's own, changes nothing).
  TbxPoint at = portPoint;
  TbxPointLocalToGlobal(&at);
  const int32_t chosen =
      CtPopUpMenu(area, kCtContextMenuIndex, MenuOfIndex(kCtContextMenuIndex), at);
  if ((chosen >> 16) >= 1 && (chosen & 0xFFFF) >= 1) CtDoMenuSelection(area, chosen);
}
