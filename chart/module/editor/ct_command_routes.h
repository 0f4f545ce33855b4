// The one switch through which the chart menus reach the commands other
// parts of the editor own: the document commands, the chart, axis, grid and
// title commands, the layout commands and the attribute dialogs.  A case whose command
// the program does not have yet does nothing and answers false; each case
// names what it waits for.  May yield: yes, in the commands' dialogs.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"

// The handler of menu 2, 5, 13 to 18: true when the menu has one.
bool CtRouteMenuCommand(CtArea* area, int16_t menuIndex, int16_t item);

// The attribute dialogs: a value from the user, starting from *value; false
// when cancelled or when the program has no such dialog.
bool CtRouteSizeDialog(CtArea* area, int32_t* value);
bool CtRouteLineWidthDialog(CtArea* area, int32_t* value);
bool CtRouteCornerRadiusDialog(CtArea* area, int32_t* value);
bool CtRouteColorPicker(CtArea* area, int32_t* color);
// The align dialog: a horizontal and a vertical choice (0 none, 1 to 3).
bool CtRouteAlignDialog(CtArea* area, int16_t* horizontal, int16_t* vertical);
// Preferences (Edit item 11), the object menu's items; true when one ran.
bool CtRoutePreferences(CtArea* area);
bool CtRouteObjectCommand(CtArea* area, int16_t item);
// Shows a command's error to the user (not for 20, a cancelled command).
void CtShowCommandError(CtArea* area, int16_t error);
