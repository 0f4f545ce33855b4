// The chart editor's commands on a chart object as a whole: the Chart
// menu (5) with its chart-type submenus (13 flat types, 14 3-D types,
// whose items arrive as 1000 + item), the Axes (15), Grid lines (16) and
// Titles (17) menus, and the new chart made through the graph creation
// dialog with the presets of the chosen style.  May yield: inside the
// dialog services.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// Items: 1 the chart type (a new chart when no single chart is selected),
// 1000 + n the n-th type of the chart's family, 5 legend, 6 depth or 3-D
// view, 7 value labels, 8 data tips, 9 the type's own options, 11 update
// the data from its table.  Other items do nothing.
void CtChartMenu(CtArea* area, int16_t item);
void CtAxisMenu(CtArea* area, int16_t item);
void CtGridMenu(CtArea* area, int16_t item);
void CtTitlesMenu(CtArea* area, int16_t item);

// The graph creation dialog with table preselected (0: the dialog's own
// choice), then the new chart object placed in the document; 20 when the
// dialog was cancelled.  *madeId, when given, receives the new object's id.
int16_t CtNewChartCommand(CtArea* area, int16_t table, int32_t* madeId = nullptr);
// The presets of a new chart of type and style (the graph creation
// dialog's choice), applied to the new object.
void CtApplyCreationPresets(CtArea* area, int8_t type, int16_t style, TbxHandle object);
// The single selected object of the area, none unless exactly one is.
TbxHandle CtSingleSelectedObject(CtArea* area);
