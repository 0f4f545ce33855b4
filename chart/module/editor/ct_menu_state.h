// The state of an area's 25 menus: which items apply to the selection (the
// enable records of CtArea::menuEntries, shown on the real menus only while
// the area is active), the check marks of the attribute menus and the item
// texts that follow the selection.  Menus are named by index 1..25 (menu n
// is resource 14500 + n).  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_types.h"

constexpr int16_t kCtMenuTexts = 14506;
constexpr int16_t kCtRedoTexts = 14508;
constexpr int16_t kCtUndoTexts = 14509;
constexpr uint8_t kCtCheckChar = 18;
constexpr int32_t kCtMixedColor = -3;

// The module's menu of an index; 0 outside 1..25 or when it was not loaded.
TbxMenu CtMenuOfIndex(int16_t menuIndex);
// The area's menus are the real menus: the area is active or its editing
// window is open.
bool CtAreaMenusLive(const CtArea& area);

// Items 0..31 (0 the whole menu): the area remembers the wished state; with
// menusRestricted an enabled item still needs its restriction bit.
void CtEnableMenuItem(CtArea* area, int16_t menuIndex, int16_t item, bool enable);
void CtSetCheckState(int16_t menuIndex, bool flag, int16_t item, CtArea* area);
void CtMarkMenuItem(int16_t item, uint8_t mark, CtArea* area, int16_t menuIndex);
void CtCheckMenuItem(CtArea* area, int16_t menuIndex, int16_t item, bool flag);
// 18 (the check mark) with a selection, else item 1 of 'CHR#' 14510: the
// mark of a default for new objects.
uint8_t CtCheckMark(const CtArea& area);
void CtSetMenuItemText(CtArea* area, int16_t item, int16_t menuIndex, TbxConstPString text);
void CtSetMenuItemTextFromList(CtArea* area, int16_t menuIndex, int16_t item, int16_t listItem);

// The selection's attribute bits (or-ed over the selected objects, groups
// recursively) and the number of selected objects.
uint32_t CtSelectionAttributeBits(CtArea* area, int32_t* selectedCount);

void CtUpdateMenuState(CtArea* area);
void CtResetMenus(CtArea* area);
void CtRefreshWindowMenus(CtArea* area);
void CtUndoItemText(CtArea* area);
// Redraws the strip (kind 0) or the menu bar (kind 2) of an active area.
void CtRedrawMenuBar(CtArea* area);
// The host's Edit menu follows the module's menu 3 (undo, cut, copy,
// paste, clear, select all).
void CtHostEditMenu(TbxMenu hostMenu, CtArea* area);

// Marks of the attribute menus.
void CtUpdateTextMenus(CtArea* area);
void CtUpdateFillMenus(CtArea* area);
void CtUpdateLineMenus(CtArea* area);
void CtUpdateLineShapeMenus(CtArea* area);
void CtSetFontCheck(CtArea* area, int16_t font);
void CtSetSizeCheck(CtArea* area, int16_t size);
void CtSetStyleChecks(CtArea* area, int16_t style);
void CtSetJustifyCheck(CtArea* area, int16_t justification);
void CtSetTextColorCheck(CtArea* area, int32_t color);
void CtSetFillColorCheck(CtArea* area, int32_t color);
void CtSetLineColorCheck(CtArea* area, int32_t color);
void CtSetLineWidthCheck(CtArea* area, int16_t width);
void CtSetLineEndsCheck(CtArea* area, int16_t ends);
// The item of a packed colour in a colour menu (0 none; -3 mixed is none).
int16_t CtColorMenuItem(int32_t color);
// The item of a fill or line style in pattern menu 19 or 21 (0 none).
int16_t CtPatternMenuItem(const CtArea& area, int16_t menuIndex, const CtFillStyle& style);
// The size a size item's text names (1 to 5 digits, at most 32767); 0 when
// the text is no number.
int16_t CtSizeOfItemText(const std::string& text);
// The command number an item's text names: in the font menu (8) the font's
// number, in the size menu (9) the size; false for other menus, items
// outside the menu and texts that name no size.
bool CtMenuItemCommand(CtArea* area, int16_t item, int32_t* command, int16_t menu);
// Sets the colour count: when it changes, the colour menus get the
// definition for it and their marks again.
void CtSetMenuColors(CtArea* area, int16_t colors);
