// The strips of an area: the menu strip of an in-place area (six titles,
// menus 2 to 7, and the editing-window button at its right end), tracked by
// the module, and the band below it with the chart button and the tool
// strip of seven tool buttons.  The look comes from the window system's
// colours and version (platform/win_system_look.h).  Drawing goes to the
// current port, which is the area's.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// Button looks.
enum : int16_t { kCtLookNormal = 0, kCtLookPressed = 1, kCtLookHover = 2 };

// Icons of the strips ('cicn').
constexpr int16_t kCtEditButtonIcon = 9054, kCtEditButtonOutIcon = 9055;
constexpr int16_t kCtChartButtonIcon = 14510;

// Geometry.
TbxRect CtMenuStripRect(const CtArea& area);
TbxRect CtEditButtonRect(const CtArea& area);
TbxRect CtBandRect(const CtArea& area);
TbxRect CtChartButtonRect(const CtArea& area);
TbxRect CtToolStripCell(const CtArea& area);
TbxRect CtToolButtonRect(const CtArea& area, int16_t tool);

void CtDrawMenuStrip(CtArea* area);
void CtHiliteMenuTitle(CtArea* area, bool hilite, int16_t menuIndex);
// The menu (2..7) whose title holds the point's h; 0 none.
int16_t CtMenuTitleAt(const TbxRect& strip, const CtArea& area, TbxPoint point);
void CtDrawEditButton(CtArea* area);
// Tracks the editing-window button from a press at point; true when the
// mouse was released inside.
bool CtTrackEditButton(CtArea* area, TbxPoint point);

// The strips of an area as an update draws them: the band with the chart
// button and the tool strip (the current tool's button down) when shown,
// then the menu strip and its editing-window button when shown.
void CtDrawStrips(CtArea* area);
void CtDrawBand(CtArea* area);

void CtDrawStripButton(int16_t iconId, bool dim, const TbxRect& rect, CtArea* area, int16_t look);
void CtDrawChartButton(CtArea* area);
void CtDrawToolButton(CtArea* area, int16_t tool, int16_t look);
void CtDrawToolStrip(CtArea* area);
// The old tool's button drawn normal and the new one pressed, then the tool
// becomes current.
void CtSwitchToolButton(CtArea* area, int16_t tool);
void CtSetToolButtonEnabled(CtArea* area, int16_t button, bool disable);

// The window system's colour of an index, components times 257.
void CtSysColor(int32_t index, TbxColor48* out);
// The window system is of version 4 or later.
bool CtNewShell();
// The menu font's face name (length-prefixed) and its height; the
// application font at size 12 when the system does not say.
void CtMenuFontName(TbxPString out);
int16_t CtMenuFontHeight();

// Menu strip tracking: the chosen menu index (0 none) and item.
void CtTrackMenuStrip(CtArea* area, int16_t* menuIndex, int16_t* item);
// Puts a menu's submenus in the menu list (hierarchical items name them by
// menu index; while inserted they name their menus' ids) and takes them out.
void CtInsertSubmenus(CtArea* area, int16_t menuIndex);
void CtRemoveSubmenus(CtArea* area, int16_t menuIndex);
// Pops menu *menuIndex up at (h, v) (port coordinates); out the chosen menu
// index in *menuIndex (0 none) and the item.
void CtPopUpStripMenu(int16_t h, int16_t v, int16_t* menuIndex, CtArea* area, int16_t* item);
