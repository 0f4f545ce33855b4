#include "chart/module/editor/ct_menu_state.h"

#include <cstring>
#include <string>

#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/editor/ct_menu_current_styles.h"
#include "chart/module/editor/ct_menu_defs.h"
#include "chart/module/editor/ct_strip.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_module_resources.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kMenuItemBytes = 32;
using EnableTable = uint8_t[kCtMenuCount + 1][kMenuItemBytes];

// Selection attribute bits (see CtSelectionAttributeBits).
constexpr uint32_t Bit(int n) { return 1u << n; }

bool IsMultiCheck(int16_t menuIndex) {
  return menuIndex >= 1 && menuIndex <= kCtMenuCount && gCtGlobals->menuStates[menuIndex - 1] != 0;
}

uint32_t CurrentMask(const CtArea& area, int16_t menuIndex) {
  const TbxMenu menu = CtMenuOfIndex(menuIndex);
  if (!CtAreaMenusLive(area) || menu == 0) return area.menuEntries[menuIndex].enableMask;
  uint32_t mask = 0;
  for (int16_t item = 0; item < kMenuItemBytes; ++item)
    if (TbxMenuItemIsEnabled(menu, item)) mask |= 1u << item;
  return mask;
}

// ---- Selection attribute bits -----------------------------------------------------

uint32_t ChartBits(CtArea* area, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  const auto* rec = chart ? static_cast<const CtChartRec*>(CtHandleData(chart)) : nullptr;
  if (rec == nullptr) return 0;
  uint32_t bits = Bit(14);
  bits |= rec->isFlat ? Bit(26) : Bit(27);
  if (rec->chartType == 8) bits |= Bit(28);
  const auto m = uint32_t(CtSendAttrMask(area, chart));
  // Mask bit, then the selection bits it gives.
  static constexpr struct {
    int maskBit;
    uint32_t bits;
  } kMap[] = {
      {0, Bit(0) | Bit(1)}, {1, Bit(0) | Bit(2)}, {2, Bit(0) | Bit(3)}, {3, Bit(0) | Bit(5)},
      {4, Bit(0) | Bit(4)}, {5, Bit(15)},         {6, Bit(16)},         {7, Bit(17)},
      {8, Bit(18)},         {9, Bit(19)},         {11, Bit(6)},         {14, Bit(7)},
      {17, Bit(8)},         {20, Bit(9)},         {21, Bit(11)},        {22, Bit(12)},
      {23, Bit(10)},        {24, Bit(13)},        {25, Bit(29)},
  };
  for (const auto& entry : kMap)
    if (m & (1u << entry.maskBit)) bits |= entry.bits;
  return bits;
}

uint32_t ObjectBits(CtArea* area, TbxHandle object);

uint32_t ListBits(CtArea* area, TbxHandle list, bool selectedOnly, int32_t* count) {
  uint32_t bits = 0;
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle object = CtListAt(list, i);
    const CtDocObject* o = CtObjectOf(object);
    if (o == nullptr || (selectedOnly && !(o->flags & kCtSelected))) continue;
    if (count != nullptr) ++*count;
    bits |= ObjectBits(area, object);
  }
  return bits;
}

uint32_t ShapeBits(uint8_t kind, TbxHandle object) {
  constexpr uint32_t kShape = Bit(15) | Bit(16) | Bit(17) | Bit(18) | Bit(19);
  switch (kind) {
    case kCtBitmap: return Bit(16);
    case kCtRectangle: return kShape | Bit(22);
    case kCtPolygon: return kShape | Bit(21);
    case kCtOval: {
      const int16_t arc = CtLoad<int16_t>(CtHandleData(object), kCtOvalArc);
      return arc == 360 || arc == -360 ? kShape : kShape | Bit(21);
    }
    case kCtLine: return Bit(17) | Bit(18) | Bit(19) | Bit(20) | Bit(21);
    default: return 0;
  }
}

uint32_t ObjectBits(CtArea* area, TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  uint32_t bits = o->linkLength != 0 ? Bit(25) : 0;
  switch (o->kind) {
    case kCtText: {
      bits |= Bit(0) | Bit(1) | Bit(2) | Bit(3) | Bit(4) | Bit(5) | Bit(17) | Bit(18) | Bit(19);
      if (CtObjectHandleField(object, kCtTextAttachments)) bits |= Bit(24) | Bit(25);
      return bits;
    }
    case kCtPicture: {
      const void* data = CtHandleData(object);
      if (CtLoad<int16_t>(data, kCtPictureTable) > 0 && CtLoad<int16_t>(data, kCtPictureField) > 0)
        bits |= Bit(25);
      return bits;
    }
    case kCtChart: return bits | ChartBits(area, object);
    case kCtGroup:
      return bits | Bit(23) |
             ListBits(area, CtObjectHandleField(object, kCtGroupMembers), false, nullptr);
    default: return bits | ShapeBits(o->kind, object);
  }
}

// ---- The enable table ---------------------------------------------------------

void Set(EnableTable& t, int16_t menu, int16_t item, bool on) {
  if (item >= 0 && item < kMenuItemBytes) t[menu][item] = on ? 1 : 0;
}
void SetMenu(EnableTable& t, int16_t menu, bool on) { Set(t, menu, 0, on); }

bool AnyObject(CtArea* area, bool (*test)(TbxHandle)) {
  const TbxHandle list = area->objectList;
  for (int32_t i = 0; i < CtListCount(list); ++i)
    if (test(CtListAt(list, i))) return true;
  return false;
}

bool HasLinkedData(TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return false;
  if (o->kind == kCtText) return bool(CtObjectHandleField(object, kCtTextAttachments));
  if (o->kind == kCtPicture) {
    const void* data = CtHandleData(object);
    return CtLoad<int16_t>(data, kCtPictureTable) > 0 && CtLoad<int16_t>(data, kCtPictureField) > 0;
  }
  return false;
}
bool HasLinkRecord(TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  return o != nullptr && o->linkLength != 0;
}
bool HasPictureLinks(const CtArea& area) { return bool(area.linkList); }

void DocumentItems(CtArea* area, EnableTable& t) {
  const bool any = CtListCount(area->objectList) > 0;
  Set(t, 2, 11, any);
  Set(t, 3, 9, any);
  Set(t, 7, 11, any && HasPictureLinks(*area));
  Set(t, 2, 16, any && AnyObject(area, HasLinkedData));
  Set(t, 7, 14, any && AnyObject(area, HasLinkRecord));
}

void DefaultItems(CtArea* area, EnableTable& t) {
  SetMenu(t, 4, true);
  for (int16_t item = 1; item <= 5; ++item) Set(t, 4, item, true);
  for (int16_t menu = 8; menu <= 12; ++menu) SetMenu(t, menu, true);
  for (int16_t item : {1, 2, 4, 5, 7, 8, 10}) Set(t, 6, item, true);
  for (int16_t menu = 19; menu <= 24; ++menu) SetMenu(t, menu, true);
  for (int16_t item : {3, 4, 6, 7}) Set(t, 3, item, false);
  for (int16_t menu : {15, 16, 17, 25}) SetMenu(t, menu, false);
  for (int16_t item = 2; item <= 9; ++item) Set(t, 5, item, false);
  Set(t, 5, 11, false);
  for (int16_t item : {2, 3, 4, 9, 12}) Set(t, 7, item, false);
  CtSetMenuItemTextFromList(area, 5, 1, 12);
}

// Menus 15 to 17 name the chart's axes: a flat chart has two, the last of
// them the value axis; a 3-D chart three.
void AxisItemTexts(CtArea* area, bool threeD, bool xy) {
  for (int16_t index = 15; index <= 17; ++index) {
    const TbxMenu menu = CtMenuOfIndex(index);
    if (menu == 0 || !CtAreaMenusLive(*area)) continue;
    if (threeD) {
      if (TbxMenuCountItems(menu) < 3) {
        const uint8_t empty[] = {1, ' '};
        TbxMenuInsertItem(menu, empty, 2);
      }
      CtSetMenuItemTextFromList(area, index, 1, 15);
      CtSetMenuItemTextFromList(area, index, 2, 6);
      CtSetMenuItemTextFromList(area, index, 3, 7);
    } else {
      CtSetMenuItemTextFromList(area, index, 1, xy ? 14 : 15);
      CtSetMenuItemTextFromList(area, index, 2, 5);
      if (TbxMenuCountItems(menu) >= 3) TbxMenuDeleteItem(menu, 3);
    }
  }
}

void SelectionItems(CtArea* area, EnableTable& t) {
  int32_t count = 0;
  const uint32_t bits = ListBits(area, area->objectList, true, &count);
  const bool single = count == 1, several = count > 1;
  const bool editing = bool(area->editedText);
  const auto has = [bits](int n) { return (bits & Bit(n)) != 0; };
  for (int16_t item : {3, 4, 6}) Set(t, 3, item, true);
  Set(t, 3, 7, !editing);
  SetMenu(t, 4, has(0));
  const int kTextBits[5] = {1, 2, 3, 5, 4};
  for (int16_t item = 1; item <= 5; ++item) {
    Set(t, 4, item, has(kTextBits[item - 1]));
    SetMenu(t, int16_t(7 + item), has(kTextBits[item - 1]));
  }
  Set(t, 5, 1, true);
  for (int16_t item = 2; item <= 4; ++item) {
    const bool on = single && has(item + 4);
    Set(t, 5, item, on);
    SetMenu(t, int16_t(13 + item), on);
  }
  const int kChartBits[6][2] = {{5, 9}, {6, 11}, {7, 12}, {8, 29}, {9, 10}, {11, 14}};
  for (const auto& [item, bit] : kChartBits) Set(t, 5, int16_t(item), single && has(bit));
  const int kStyleBits[6][3] = {{1, 19, 15}, {2, 20, 16}, {4, 21, 17},
                                {5, 22, 18}, {7, 23, 19}, {8, 24, 20}};
  for (const auto& [item, menu, bit] : kStyleBits) {
    Set(t, 6, int16_t(item), has(bit));
    SetMenu(t, int16_t(menu), has(bit));
  }
  Set(t, 6, 10, has(22));
  SetMenu(t, 25, !editing);
  for (int16_t item = 1; item <= 9; ++item) Set(t, 25, item, !editing);
  if (!editing) {
    Set(t, 25, 6, several);
    Set(t, 25, 8, several);
    Set(t, 25, 9, has(23));
  }
  Set(t, 7, 2, has(24));
  Set(t, 7, 3, editing);
  Set(t, 7, 4, has(25));
  Set(t, 7, 9, true);
  Set(t, 7, 12, HasPictureLinks(*area));
  if (has(26) || has(27)) {
    CtSetMenuItemTextFromList(area, 5, 1, single ? 13 : 12);
    AxisItemTexts(area, has(27), has(28));
  }
}

void ApplyTable(CtArea* area, const EnableTable& before, const EnableTable& after,
                bool* barChanged) {
  for (int16_t menu = 1; menu <= kCtMenuCount; ++menu)
    for (int16_t item = kMenuItemBytes - 1; item >= 0; --item) {
      if (before[menu][item] == after[menu][item]) continue;
      CtEnableMenuItem(area, menu, item, after[menu][item] != 0);
      if (item == 0) *barChanged = true;
    }
  if (CtAreaMenusLive(*area))
    for (int16_t menu = 1; menu <= kCtMenuCount; ++menu)
      area->menuEntries[menu].enableMask = CurrentMask(*area, menu);
}

int16_t ItemCountForReset(int16_t menuIndex, TbxMenu menu) {
  int16_t n = TbxMenuCountItems(menu);
  if (menuIndex == 11 || menuIndex == 20 || menuIndex == 22)
    n = gCtGlobals->screenColors > 8 ? gCtGlobals->screenColors : 8;
  if (menuIndex == 19 || menuIndex == 21) n = 36;
  return n < 31 ? n : 31;
}

int16_t RadioItem(const CtArea& area, int16_t menuIndex) {
  return int16_t(area.menuEntries[menuIndex].checkState & 0xFFFF);
}

// Marks item of a one-mark menu and forgets the item marked before.
void MarkOnly(CtArea* area, int16_t menuIndex, int16_t item) {
  const int16_t before = RadioItem(*area, menuIndex);
  if (before != 0 && before != item) CtMarkMenuItem(before, 0, area, menuIndex);
  if (item != 0) CtMarkMenuItem(item, CtCheckMark(*area), area, menuIndex);
  else area->menuEntries[menuIndex].checkState = 0;
}

}  // namespace

TbxMenu CtMenuOfIndex(int16_t menuIndex) {
  if (gCtGlobals == nullptr || menuIndex < 1 || menuIndex > kCtMenuCount) return 0;
  return gCtGlobals->menus[menuIndex - 1];
}

bool CtAreaMenusLive(const CtArea& area) { return area.active != 0 || area.layout.editWindow != 0; }

void CtEnableMenuItem(CtArea* area, int16_t menuIndex, int16_t item, bool enable) {
  if (menuIndex < 1 || menuIndex > kCtMenuCount || item < 0) return;
  CtMenuEntry& entry = area->menuEntries[menuIndex];
  if (item < kMenuItemBytes) {
    if (enable) entry.enableMask |= 1u << item;
    else entry.enableMask &= ~(1u << item);
    if (area->menusRestricted && enable) enable = (entry.restrictMask >> item) & 1u;
  }
  const TbxMenu menu = CtMenuOfIndex(menuIndex);
  if (!CtAreaMenusLive(*area) || menu == 0) return;
  if (enable) TbxMenuItemEnable(menu, item);
  else TbxMenuItemDisable(menu, item);
}

void CtSetCheckState(int16_t menuIndex, bool flag, int16_t item, CtArea* area) {
  if (menuIndex < 0 || menuIndex > kCtMenuCount) return;
  uint32_t& state = area->menuEntries[menuIndex].checkState;
  if (IsMultiCheck(menuIndex)) {
    if (item < 1 || item > 31) return;
    if (flag) state |= 1u << item;
    else state &= ~(1u << item);
    return;
  }
  if (flag) state = uint16_t(item);
  else if (int16_t(state & 0xFFFF) == item) state = 0;
}

void CtMarkMenuItem(int16_t item, uint8_t mark, CtArea* area, int16_t menuIndex) {
  CtSetCheckState(menuIndex, mark != 0, item, area);
  const TbxMenu menu = CtMenuOfIndex(menuIndex);
  if (CtAreaMenusLive(*area) && menu != 0) TbxMenuItemSetMark(menu, item, mark);
}

void CtCheckMenuItem(CtArea* area, int16_t menuIndex, int16_t item, bool flag) {
  CtSetCheckState(menuIndex, flag, item, area);
  const TbxMenu menu = CtMenuOfIndex(menuIndex);
  if (CtAreaMenusLive(*area) && menu != 0) TbxMenuItemCheck(menu, item, flag);
}

uint8_t CtCheckMark(const CtArea& area) {
  if (CtHasSelection(const_cast<CtArea*>(&area))) return kCtCheckChar;
  return uint8_t(CtCharOfList(1, kCtCharListId));
}

void CtSetMenuItemText(CtArea* area, int16_t item, int16_t menuIndex, TbxConstPString text) {
  const TbxMenu menu = CtMenuOfIndex(menuIndex);
  if (CtAreaMenusLive(*area) && menu != 0) TbxMenuItemSetText(menu, item, text);
}

void CtSetMenuItemTextFromList(CtArea* area, int16_t menuIndex, int16_t item, int16_t listItem) {
  TbxStr255 text{};
  TbxStringListGetItem(text, kCtMenuTexts, listItem);
  CtSetMenuItemText(area, item, menuIndex, text);
}

uint32_t CtSelectionAttributeBits(CtArea* area, int32_t* selectedCount) {
  int32_t count = 0;
  const uint32_t bits = ListBits(area, area->objectList, true, &count);
  if (selectedCount != nullptr) *selectedCount = count;
  return bits;
}

void CtUpdateMenuState(CtArea* area) {
  if (gCtGlobals == nullptr || area == nullptr) return;
  EnableTable before, after;
  for (int16_t menu = 1; menu <= kCtMenuCount; ++menu) {
    const uint32_t mask = CurrentMask(*area, menu);
    for (int16_t item = 0; item < kMenuItemBytes; ++item)
      before[menu][item] = after[menu][item] = (mask >> item) & 1u;
  }
  CtUpdateTextMenus(area);
  CtUpdateLineMenus(area);
  CtUpdateFillMenus(area);
  CtUpdateLineShapeMenus(area);
  DocumentItems(area, after);
  if (CtHasSelection(area)) SelectionItems(area, after);
  else DefaultItems(area, after);
  bool barChanged = false;
  ApplyTable(area, before, after, &barChanged);
  if (!CtAreaMenusLive(*area)) return;
  if (barChanged) CtRedrawMenuBar(area);
  if (area->kind == kCtAreaForm && area->layout.stripShown && area->windowButtonShown)
    CtDrawEditButton(area);
}

void CtResetMenus(CtArea* area) {
  for (int16_t index = 1; index <= kCtMenuCount; ++index) {
    const TbxMenu menu = CtMenuOfIndex(index);
    if (menu == 0) continue;
    for (int16_t item = 1; item <= TbxMenuCountItems(menu); ++item)
      if (TbxMenuItemGetKey(menu, item) != 0x1B) TbxMenuItemSetMark(menu, item, 0);
    uint32_t mask = gCtGlobals->menuEnableMasks[index - 1];
    if (area->menusRestricted) mask &= area->menuEntries[index].restrictMask;
    area->menuEntries[index].enableMask = mask;
    area->menuEntries[index].checkState = 0;
    if (!CtAreaMenusLive(*area)) continue;
    const int16_t n = ItemCountForReset(index, menu);
    for (int16_t item = 0; item <= n; ++item) {
      if ((mask >> item) & 1u) TbxMenuItemEnable(menu, item);
      else TbxMenuItemDisable(menu, item);
    }
  }
  CtRefreshWindowMenus(area);
  CtRedrawMenuBar(area);
  const uint32_t tools = area->menuEntries[0].restrictMask;
  for (int16_t tool = 0; tool < kCtToolCount; ++tool)
    area->editor.toolEnabled[tool] = area->menusRestricted ? (tools >> tool) & 1u : 1;
  if (area->view.zoom != 0x10000) area->editor.toolEnabled[1] = 0;
  CtDrawChartButton(area);
  CtDrawToolStrip(area);
}

void CtRefreshWindowMenus(CtArea* area) {
  const bool bound = area->boundTable > 0 && area->boundField > 0;
  CtEnableMenuItem(area, 2, 8, bound);
  CtEnableMenuItem(area, 2, 14, bound);
  CtCheckMenuItem(area, 18, 1, area->layout.stripShown != 0);
  CtCheckMenuItem(area, 18, 2, area->layout.toolStripShown != 0);
  CtCheckMenuItem(area, 18, 3, area->layout.chartButtonShown != 0);
  CtCheckMenuItem(area, 18, 4, area->layout.hBarShown || area->layout.vBarShown);
  CtCheckMenuItem(area, 18, 5, area->layout.hRulerShown || area->layout.vRulerShown);
  CtSetMenuItemTextFromList(area, 7, 6, area->settings.showValues ? 3 : 4);
  CtUpdateMenuState(area);
  CtUndoItemText(area);
}

void CtUndoItemText(CtArea* area) {
  uint8_t kind = 0;
  const bool done = CtUndoIsDone(area, &kind);
  int16_t item = 1;
  switch (kind) {
    case kCtUndoClear: item = 2; break;
    case kCtUndoMove: item = 3; break;
    case kCtUndoRotate: item = 4; break;
    case kCtUndoFrame: item = 5; break;
    case kCtUndoPointEdit: item = 6; break;
    default: break;
  }
  CtEnableMenuItem(area, 3, 1, kind != 0);
  TbxStr255 text{};
  // An undone record is redone by the same item.
  TbxStringListGetItem(text, kind != 0 && !done ? kCtRedoTexts : kCtUndoTexts, item);
  CtSetMenuItemText(area, 1, 3, text);
}

void CtRedrawMenuBar(CtArea* area) {
  if (!CtAreaMenusLive(*area)) return;
  if (area->kind == kCtAreaForm && area->layout.stripShown) CtDrawMenuStrip(area);
  if (area->kind == kCtAreaWindow) TbxMenuBarDraw();
}

void CtHostEditMenu(TbxMenu hostMenu, CtArea* area) {
  static constexpr int16_t kPairs[6][2] = {{1, 1}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 9}};
  for (const auto& [hostItem, item] : kPairs) {
    const bool on = (area->menuEntries[3].enableMask >> item) & 1u;
    if (on) TbxMenuItemEnable(hostMenu, hostItem);
    else TbxMenuItemDisable(hostMenu, hostItem);
  }
}

// ---- Marks --------------------------------------------------------------------

void CtUpdateTextMenus(CtArea* area) {
  CtTextStyleQuery s{};
  CtCurrentTextStyle(area, &s);
  CtSetFontCheck(area, s.font);
  CtSetSizeCheck(area, s.size);
  CtSetStyleChecks(area, s.face);
  CtSetTextColorCheck(area, s.color);
  CtSetJustifyCheck(area, CtCurrentJustification(area));
}

int16_t CtSizeOfItemText(const std::string& text) {
  if (text.empty() || text.size() > 5) return 0;
  int32_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 32767 ? int16_t(n) : 0;
}

bool CtMenuItemCommand(CtArea* /*area*/, int16_t item, int32_t* command, int16_t menu) {
  constexpr int16_t kFontMenu = 8, kSizeMenu = 9;
  const TbxMenu m = menu == kFontMenu || menu == kSizeMenu ? CtMenuOfIndex(menu) : TbxMenu{};
  if (m == 0 || item < 1 || item > TbxMenuCountItems(m)) return false;
  const std::string text = TbxMenuItemGetText(m, item);
  const int32_t n = menu == kFontMenu ? TbxFontGetNumber(text) : CtSizeOfItemText(text);
  if (menu == kSizeMenu && n == 0) return false;
  *command = n;
  return true;
}

void CtSetFontCheck(CtArea* area, int16_t font) {
  const TbxMenu menu = CtMenuOfIndex(8);
  int16_t item = 0;
  if (menu != 0 && font != -1)
    for (int16_t i = 1; i <= TbxMenuCountItems(menu) && item == 0; ++i)
      if (TbxFontGetNumber(TbxMenuItemGetText(menu, i)) == font) item = i;
  MarkOnly(area, 8, item);
  area->menus.fontItem = item;
  // Sizes the font has drawn as designed are outlined, while active.
  const TbxMenu sizes = CtMenuOfIndex(9);
  if (sizes == 0 || font == -1 || item == 0 || !CtAreaMenusLive(*area)) return;
  for (int16_t i = 1; i <= TbxMenuCountItems(sizes); ++i) {
    const int16_t size = CtSizeOfItemText(TbxMenuItemGetText(sizes, i));
    if (size == 0) continue;
    TbxMenuItemSetStyle(sizes, i, TbxFontIsReal(font, size) ? 8 : 0);
  }
}

void CtSetSizeCheck(CtArea* area, int16_t size) {
  const TbxMenu menu = CtMenuOfIndex(9);
  int16_t item = 0;
  if (menu != 0 && size != -1) {
    const int16_t n = TbxMenuCountItems(menu);
    for (int16_t i = 1; i < n && item == 0; ++i)
      if (CtSizeOfItemText(TbxMenuItemGetText(menu, i)) == size) item = i;
    if (item == 0) item = n;  // "other"
  }
  MarkOnly(area, 9, item);
  area->menus.sizeItem = item;
}

void CtSetStyleChecks(CtArea* area, int16_t style) {
  const uint8_t mark = CtCheckMark(*area);
  const bool mixed = uint16_t(style) == 0x8000;
  CtMarkMenuItem(1, !mixed && style == 0 ? mark : 0, area, 10);
  for (int16_t item = 2; item <= 6; ++item) {
    const bool on = !mixed && style != 0 && (style >> (item - 2)) & 1;
    CtMarkMenuItem(item, on ? mark : 0, area, 10);
  }
}

void CtSetJustifyCheck(CtArea* area, int16_t justification) {
  const int16_t item = justification == 0    ? 1
                       : justification == 1  ? 2
                       : justification == -1 ? 3
                                             : 0;
  MarkOnly(area, 12, item);
}

int16_t CtColorMenuItem(int32_t color) {
  if (color == kCtMixedColor) return 0;
  const CtGlobals* g = gCtGlobals;
  if (g->screenColors < 8) {
    for (int16_t i = 0; i < kCtClassicColorCount; ++i)
      if (g->classicColors[i] == uint32_t(color)) return int16_t(i + 1);
    return 8;
  }
  for (int16_t entry = 0; entry < g->screenColors - 1; ++entry) {
    TbxColor48 rgb{};
    if (!CtPaletteEntryColor(entry, &rgb)) break;
    const uint32_t packed = uint32_t(rgb.red >> 8) << 24 | uint32_t(rgb.green >> 8) << 16 |
                            uint32_t(rgb.blue >> 8) << 8;
    if (packed == uint32_t(color)) return int16_t(entry + 1);
  }
  return 0;
}

namespace {

void SetColorCheck(CtArea* area, int16_t menuIndex, int slot, int16_t* remembered, int32_t color) {
  area->menus.colors[slot] = color;
  const int16_t item = CtColorMenuItem(color);
  MarkOnly(area, menuIndex, item);
  *remembered = item;
}

}  // namespace

void CtSetTextColorCheck(CtArea* area, int32_t color) {
  SetColorCheck(area, 11, 0, &area->menus.textColorItem, color);
}
void CtSetFillColorCheck(CtArea* area, int32_t color) {
  SetColorCheck(area, 20, 1, &area->menus.fillColorItem, color);
}
void CtSetLineColorCheck(CtArea* area, int32_t color) {
  SetColorCheck(area, 22, 2, &area->menus.lineColorItem, color);
}

int16_t CtPatternMenuItem(const CtArea& area, int16_t menuIndex, const CtFillStyle& style) {
  if (style.kind == kCtStyleNone) return 1;
  if (style.kind == kCtStyleSolid) return CtStyleIntensity(style) != 0 ? 3 : 2;
  if (style.kind != kCtStylePattern) return 0;
  const auto& table = area.editor.patterns[CtPatternTableOf(menuIndex)];
  for (int16_t i = 0; i < kCtPatternCount; ++i)
    if (std::memcmp(table[i], style.pattern, 8) == 0) return int16_t(4 + i);
  return 0;
}

void CtUpdateFillMenus(CtArea* area) {
  CtFillStyle style{};
  CtCurrentFillStyle(area, &style);
  area->menus.fillPatternItem = style.kind == 255 ? 0 : CtPatternMenuItem(*area, 19, style);
  MarkOnly(area, 19, area->menus.fillPatternItem);
  CtSetFillColorCheck(area, style.kind != kCtStyleNone && style.kind != 255
                                ? CtCurrentFillColor(area)
                                : kCtMixedColor);
}

void CtUpdateLineMenus(CtArea* area) {
  CtFillStyle style{};
  CtCurrentLineStyle(area, &style);
  area->menus.linePatternItem = style.kind == 255 ? 0 : CtPatternMenuItem(*area, 21, style);
  MarkOnly(area, 21, area->menus.linePatternItem);
  CtSetLineColorCheck(area, style.kind != kCtStyleNone && style.kind != 255
                                ? CtCurrentLineColor(area)
                                : kCtMixedColor);
}

void CtUpdateLineShapeMenus(CtArea* area) {
  CtSetLineWidthCheck(area, CtCurrentLineWidth(area));
  CtSetLineEndsCheck(area, CtCurrentLineEnds(area));
}

void CtSetLineWidthCheck(CtArea* area, int16_t width) {
  int16_t item = 6;
  switch (width) {
    case 256: item = 1; break;
    case 1024: item = 2; break;
    case 2048: item = 3; break;
    case 4096: item = 4; break;
    case 6144: item = 5; break;
    case -1: item = 0; break;
    default: break;
  }
  MarkOnly(area, 23, item);
  area->menus.lineWidthItem = item;
}

void CtSetLineEndsCheck(CtArea* area, int16_t ends) {
  for (int16_t item = 1; item <= 4; ++item) CtMarkMenuItem(item, 0, area, 24);
  if (ends >= 0 && ends <= 3) CtMarkMenuItem(int16_t(ends + 1), CtCheckMark(*area), area, 24);
}

void CtSetMenuColors(CtArea* area, int16_t colors) {
  if (colors == gCtGlobals->screenColors) return;
  gCtGlobals->screenColors = colors;
  for (int16_t index : {11, 20, 22}) CtSetColorMenuDef(index);
  CtSetTextColorCheck(area, area->menus.colors[0]);
  CtSetFillColorCheck(area, area->menus.colors[1]);
  CtSetLineColorCheck(area, area->menus.colors[2]);
}
