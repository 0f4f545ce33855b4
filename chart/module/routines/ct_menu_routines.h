// The routines of the area's menus and display: a command carried out
// (19), an item's state (20), the menu restrictions (21, 22) and the parts
// of the display shown (23, 24); and the mapping of command numbers to menu
// items they share with the command dispatch.
//
// Command numbers: 1 to 7 are the seven tools; 1 to 999 and 50000 to 50999
// menu 1; 1000s menu 2, 2000s menu 3, 3000s menu 4, 4000s menu 5 (4016 menu
// 3 item 12), k·1000 + n from 5000 to 24999 menu k + 1 item n; 25000 to
// 49999 name nothing.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/routines/ct_dispatch.h"

// Display options of routines 23 and 24.
enum : int16_t {
  kCtOptionMenuStrip = 1,
  kCtOptionChartButton = 2,
  kCtOptionToolStrip = 3,
  kCtOptionHorizontalBar = 4,
  kCtOptionVerticalBar = 5,
  kCtOptionScrollBars = 6,
  kCtOptionHorizontalRuler = 7,
  kCtOptionVerticalRuler = 8,
  kCtOptionRulers = 9,
};

// The menu (1 to 25) and item of a command; false when it names none or an
// item the menu does not have or that its loaded enable flags leave off.
// menu and item are stored either way.
bool CtCommandToMenuItem(const CtArea* area, int32_t command, int16_t* menu, int16_t* item);
// The window button is offered: a bound area whose restrictions, when on,
// allow menu 2 item 14.
bool CtWindowButtonAllowed(const CtArea* area);
// The body of routine 24: value 0 hides, 2 toggles, others show; changed
// tells whether the display changed.  62 for an option it does not take.
int16_t CtSetDisplayOptionValue(CtArea* area, int16_t option, int16_t value, bool* changed);
// Routine 23's answer: 1 shown, 0 hidden, -32000 for an unknown option.
int32_t CtDisplayOptionShown(const CtArea* area, int16_t option);

int16_t CtDoMenuCommand(CtArea* area, int32_t* result, CtRoutineParams params);       // 19
int16_t CtGetMenuItemState(CtArea* area, int32_t* result, CtRoutineParams params);    // 20
int16_t CtRestrictMenus(CtArea* area, int32_t* result, CtRoutineParams params);       // 21
int16_t CtSetMenuItemEnabled(CtArea* area, int32_t* result, CtRoutineParams params);  // 22
int16_t CtGetDisplayOption(CtArea* area, int32_t* result, CtRoutineParams params);    // 23
int16_t CtSetDisplayOption(CtArea* area, int32_t* result, CtRoutineParams params);    // 24
