// The drawing routines of the attribute menus: the line-width menu (menu
// index 23), the pattern menus (19 fill, 21 line) and the colour menus (11
// text, 20 fill, 22 line).  Each is a menu definition the platform's menus
// call while the menu is open (tbx_menus.h): size, place, choose, draw.  The
// pattern and colour menus show the menu area's patterns and marks and draw
// nothing while no menu area is set.
//
// The platform draws a menu again with its highlighted item on every move,
// so choose only names the item under the point and draw shows the
// highlight of the item it is given.  May yield: no.
#pragma once

#include <cstdint>

#include "platform/tbx_menus.h"
#include "platform/tbx_types.h"

// The area whose menus are shown: set by the strip's pop-up and the chart
// window's loop; none is 0.
void CtSetMenuArea(TbxHandle area);
TbxHandle CtMenuArea();

void CtLineWidthMenuProc(TbxMenuDefCall* call, int16_t menuIndex);
void CtPatternMenuProc(TbxMenuDefCall* call, int16_t menuIndex);
void CtColorMenuProc(TbxMenuDefCall* call, int16_t menuIndex);

// The definition of one of the module's menus: the routine above bound to
// the menu's index.
TbxMenuDefinition CtMenuDefinition(void (*proc)(TbxMenuDefCall*, int16_t), int16_t menuIndex);

// The area's pattern table a pattern menu shows: the fill patterns (table
// 1) for menu 19, the line patterns (table 0) for menu 21.
int CtPatternTableOf(int16_t menuIndex);

// At initialisation: the line-width and pattern menus get their routines;
// with colour drawing the screen's colour count is measured and, with
// colour menus and at least 16 colours, the colour menus get the colour
// grid; without colour drawing their item 8 (the colour picker) is
// disabled.
void CtInstallMenuDefs();

// The colour menus' definition for the colour count: the colour grid with
// colour menus and 16 colours or more, else the platform's item list.
void CtSetColorMenuDef(int16_t menuIndex);

// The colour count of the main screen, at most 256.
int16_t CtScreenColorCount();

// Entry of the module's palette ('pltt' layout: a 16-byte header whose first
// word is the count, then 16-byte entries starting with the 48-bit colour);
// false when there is no palette or no such entry.
bool CtPaletteEntryColor(int16_t entry, TbxColor48* out);
