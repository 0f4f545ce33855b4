// Menus of the platform layer: menu records, the menu list, the menu bar in
// the main frame, pull-downs and pop-ups the layer draws and tracks, and
// menu keys.
//
// A menu has an id, a title and items; each item a text, an icon number, a
// key equivalent, a mark, a style, an enabled flag and a submenu id (0
// none).  'MENU' resources are read as stored (big-endian): id, width,
// height, definition (32-bit), filler, enable flags (32-bit: bit 0 the whole
// menu, bit i item i for the first 31), the title, then per item its text,
// icon, key, mark and style bytes, up to a zero length (the key 0x1B makes
// the mark byte the submenu's id).
//
// The menu list holds the bar's menus left to right and, apart, the
// submenus and pop-ups inserted as hierarchical.  The bar draws in the main
// frame's menu bar (tbx_toolbox_windows.h TbxMenuBarRect); an open menu
// draws on the composed screen (tbx_screen.h) while it is tracked.
// Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/tbx_types.h"

using TbxMenu = uint32_t;  // 0 is no menu

constexpr TbxResType kTbxMenuType = TbxFourCC("MENU");
// A menu whose owner draws it and says which item lies where, in place of
// the layer's text items (a picture cut into cells, say).  The layer asks
// it with one call per message while the menu is open:
// - kTbxMenuSize: answer width and height;
// - kTbxMenuPlace: a pop-up opens with its top left at point; answer rect
//   (global);
// - kTbxMenuChoose: answer in item the item under point (global), 0 none;
// - kTbxMenuDraw: draw the menu in rect (global, the current port is the
//   composed screen's) with item hilited (0 none).
// An item it answers can be chosen: the pick is menu id << 16 | item.
enum TbxMenuMessage : int16_t {
  kTbxMenuDraw = 0,
  kTbxMenuChoose = 1,
  kTbxMenuSize = 2,
  kTbxMenuPlace = 3,
};
struct TbxMenuDefCall {
  TbxMenuMessage message;
  TbxRect rect{};
  TbxPoint point{};
  int16_t item = 0;
  int16_t width = 0, height = 0;
};
using TbxMenuDefinition = std::function<void(TbxMenuDefCall* call)>;

// TbxMenuInsert's before: at the end of the bar; or among the submenus.
constexpr int16_t kTbxMenuAtEnd = 0;
constexpr int16_t kTbxMenuHierarchical = -1;
// The check mark.
constexpr uint8_t kTbxCheckMark = 0x12;

// A new, empty menu; 0 for an id already made.
TbxMenu TbxMenuNew(int16_t id, TbxConstPString title);
// A menu from 'MENU' id; 0 (kResNotFound in TbxResourceError for a missing
// one, kParamErr for a damaged one).
TbxMenu TbxMenuLoad(int16_t id);
// Takes the menu out of the list and forgets it (its definition too).
void TbxMenuDispose(TbxMenu menu);
// Gives the menu its owner's definition (an empty one: the layer's items
// again).
void TbxMenuSetDefinition(TbxMenu menu, TbxMenuDefinition definition);
// Items appended from text with the metacharacters: ';' or Return parts
// items, '^n' an icon, '!c' a mark, '<B', '<I', '<U', '<O', '<S' a style,
// '/c' a key equivalent, '(' disabled; an item "-" (or starting with '-') is a
// disabled separator.
void TbxMenuAppend(TbxMenu menu, TbxConstPString text);
// An item of text (no metacharacters) after item after (0: first).
void TbxMenuInsertItem(TbxMenu menu, TbxConstPString text, int16_t after);
void TbxMenuDeleteItem(TbxMenu menu, int16_t item);
// Appends the names of every resource of type (for 'FONT' and 'FOND' the
// layer's font names too), sorted.
void TbxMenuAddResourceNames(TbxMenu menu, TbxResType type);

// The menu list.
void TbxMenuInsert(TbxMenu menu, int16_t beforeId);
void TbxMenuDelete(int16_t menuId);
// The menu of id in the list (0: none).
TbxMenu TbxMenuGet(int16_t menuId);
// The bar's menu ids left to right.
std::vector<int16_t> TbxMenuBarGet();
// Makes the bar hold these menus (ids of menus made before).
void TbxMenuBarSet(const std::vector<int16_t>& ids);
void TbxMenuBarClear();
// Marks the bar to be drawn again (its native record follows).
void TbxMenuBarDraw();
void TbxMenuBarInvalidate();
// Highlights the bar's title of menuId (0: none).
void TbxMenuHighlight(int16_t menuId);

int16_t TbxMenuId(TbxMenu menu);
std::string TbxMenuTitle(TbxMenu menu);
int16_t TbxMenuCountItems(TbxMenu menu);
std::string TbxMenuItemGetText(TbxMenu menu, int16_t item);
void TbxMenuItemSetText(TbxMenu menu, int16_t item, TbxConstPString text);
// Item 0 is the whole menu.
void TbxMenuItemEnable(TbxMenu menu, int16_t item);
void TbxMenuItemDisable(TbxMenu menu, int16_t item);
bool TbxMenuItemIsEnabled(TbxMenu menu, int16_t item);
void TbxMenuItemCheck(TbxMenu menu, int16_t item, bool checked);
uint8_t TbxMenuItemGetMark(TbxMenu menu, int16_t item);
void TbxMenuItemSetMark(TbxMenu menu, int16_t item, uint8_t mark);
uint8_t TbxMenuItemGetKey(TbxMenu menu, int16_t item);
// The item's text style (face bits: 1 bold, 2 italic, 4 underline, 8 outline,
// 16 shadow), as a 'MENU' resource stores it.
uint8_t TbxMenuItemGetStyle(TbxMenu menu, int16_t item);
void TbxMenuItemSetStyle(TbxMenu menu, int16_t item, uint8_t style);
// The item's icon number, as a 'MENU' resource stores it (the layer's
// drawing shows no icon).
uint8_t TbxMenuItemGetIcon(TbxMenu menu, int16_t item);
void TbxMenuItemSetIcon(TbxMenu menu, int16_t item, uint8_t icon);
// The item shows its icon number as a small icon of the 'SICN' list family
// (icons counted from 1) before its text; 0: none.  A missing family or
// icon draws nothing.
void TbxMenuItemSetSmallIcon(TbxMenu menu, int16_t item, int16_t family);
int16_t TbxMenuItemGetSmallIcon(TbxMenu menu, int16_t item);
int16_t TbxMenuItemGetSubmenu(TbxMenu menu, int16_t item);
void TbxMenuItemSetSubmenu(TbxMenu menu, int16_t item, int16_t submenuId);

// Tracks the mouse from a press at start (global) over the bar and the
// pull-downs (one submenu deep): menu id << 16 | item for a release on an
// enabled item, else 0.  The chosen menu's title stays highlighted.
int32_t TbxMenuSelect(TbxPoint start);
// The same over a pop-up of menu with item popUpItem at (top, left).
int32_t TbxMenuPopUpSelect(TbxMenu menu, int16_t top, int16_t left, int16_t popUpItem);
// The enabled item of the bar's menus (submenus too) whose key equivalent is
// key (either case): menu id << 16 | item, its title highlighted; else 0.
int32_t TbxMenuKey(uint8_t key);
// A menu command the window system names by a code (the menu id in the high
// byte, the item in the low byte): a mouse-down in the menu bar is posted,
// and the next TbxMenuSelect answers menu id << 16 | item at once, without
// tracking, when that item of a menu in the list can be chosen (else 0).
// Nothing for a code without a menu id.
void TbxMenuCommand(uint16_t code);

namespace tbx {

// Draws the bar's titles in bar and the open menus (the screen composition).
void DrawMenuBar(const TbxRect& bar);
void DrawOpenMenus();
// Forgets every menu and the list.
void ResetMenus();
// Where a person finds an item of a menu on the bar (global coordinates):
// the middle of the menu's title and of the item's row as the menu opens
// from it; false when the menu is not on the bar.
bool MenuBarItemPoints(int16_t menuId, int16_t item, TbxPoint* title, TbxPoint* row);

}  // namespace tbx
