// The one switch through which the chart menus reach the commands other
// parts of the editor own: the document commands, the chart, axis, grid and
// title commands, the layout commands, undo, the attribute and arrangement
// commands on a selection and the attribute dialogs.  A case whose command
// the program does not have yet does nothing and answers false; each case
// names what it waits for.  May yield: yes, in the commands' dialogs.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_area.h"

// The handler of menu 2, 5, 13 to 18: true when a command ran.
bool CtRouteMenuCommand(CtArea* area, int16_t menuIndex, int16_t item);

// One attribute change of a style menu.
struct CtAttributeChange {
  enum Kind : uint8_t {
    kFont,
    kSize,
    kFace,  // toggled
    kTextColor,
    kJustification,
    kFill,
    kFillColor,
    kLine,
    kLineColor,
    kLineWidth,
    kLineEnds,
    kCornerRadius,
  } kind;
  int32_t value;
  CtFillStyle style;  // kFill, kLine
};
// The change applied to the selected objects (or the text being edited);
// true when applied.
bool CtRouteSelectionChange(CtArea* area, const CtAttributeChange& change);
// Arrange menu items 1 to 4, 6, 8 and 9 on the selection; true when one ran.
bool CtRouteArrangeCommand(CtArea* area, int16_t item, bool option);
// Undo or redo of the area's pending record; true when one ran.
bool CtRouteUndo(CtArea* area);
// The attribute dialogs: a value from the user, starting from *value; false
// when cancelled or when the program has no such dialog.
bool CtRouteSizeDialog(CtArea* area, int32_t* value);
bool CtRouteLineWidthDialog(CtArea* area, int32_t* value);
bool CtRouteCornerRadiusDialog(CtArea* area, int32_t* value);
bool CtRouteColorPicker(CtArea* area, int32_t* color);
// Preferences (Edit item 11), the object menu's items; true when one ran.
bool CtRoutePreferences(CtArea* area);
bool CtRouteObjectCommand(CtArea* area, int16_t item);
// Shows a command's error to the user (not for 20, a cancelled command).
void CtShowCommandError(CtArea* area, int16_t error);
