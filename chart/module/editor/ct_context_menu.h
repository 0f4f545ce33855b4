// Menus that pop up in the drawing area: the chart-type menu of a chart
// (the flat types, menu 13, or the 3-D types, menu 14) at the chart-type
// box or at a control-click on a selected chart, and the context menu of
// the text being edited.  May yield: as the chart type change and the
// menu commands do.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// Menu index (1..25) of the context menu: the object menu, whose first
// item decides whether an option-click in the edited text shows it.
constexpr int16_t kCtContextMenuIndex = 7;

// Pops menu (the module's menu of menuIndex) up at a global point: in the
// chart window through the platform's pop-up, put in the menu list for
// the time of the pop-up when it is not there; in a form area as its
// strip's pop-ups are.  The menu id << 16 | the item; 0 for no choice.
int32_t CtPopUpMenu(CtArea* area, int16_t menuIndex, uint32_t menu, TbxPoint globalPoint);
// The chart-type menu of the chart object's family at a port point; a
// chosen type becomes the chart's (a menu command).
void CtPopUpChartTypes(CtArea* area, TbxHandle chartObject, TbxPoint portPoint);
// The context menu at a port point; a chosen item runs as the menu's
// command.  shiftDown: the area's own pop-up is not wanted.
void CtShowContextMenu(CtArea* area, TbxPoint portPoint, bool shiftDown);
