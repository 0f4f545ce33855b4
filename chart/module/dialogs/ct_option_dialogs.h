// The option dialogs of a chart object: its legend ("ct_Legend"), the view
// angles of a 3-D chart ("ct_3DView"), the depth of a flat chart
// ("ct_Depth"), the data value labels ("ct_Values"), the data tips
// ("ct_Tips", "ct_TipsXY"), an axis title ("ct_Titles") and an axis's grid
// lines ("ct_GridLines"); and the axis dialogs ("ct_2DAxisCategory",
// "ct_2DAxisValues", "ct_3DAxisCatSeries", "ct_3DAxisValues").  Each works
// on the chart record of object and, when accepted, changes it and has the
// object redrawn; true when accepted.  Axis indexes: 0 category, 1 value,
// 2 series (3-D).  May yield: inside the dialog services.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

bool CtLegendDialog(CtArea* area, TbxHandle object);
bool Ct3DViewDialog(CtArea* area, TbxHandle object);
bool CtDepthDialog(CtArea* area, TbxHandle object);
bool CtValuesDialog(CtArea* area, TbxHandle object);
bool CtTipsDialog(CtArea* area, TbxHandle object);
bool CtTitlesDialog(CtArea* area, int16_t axis, TbxHandle object);
bool CtGridLinesDialog(CtArea* area, int16_t axis, TbxHandle object);

bool Ct2DCategoryAxisDialog(CtArea* area, TbxHandle object);
// Axis 0 the X axis of an XY chart, 1 the value axis.
bool Ct2DValueAxisDialog(CtArea* area, int16_t axis, TbxHandle object);
// Axis 0 the category axis, 2 the series axis.
bool Ct3DCatSeriesAxisDialog(CtArea* area, int16_t axis, TbxHandle object);
bool Ct3DValueAxisDialog(CtArea* area, TbxHandle object);

// The value-label pop-up tables, by chart type: stored value -> item.
int16_t CtValuePositionItem(int8_t type, int16_t stored);
int16_t CtValuePositionOfItem(int8_t type, int16_t item);
// The legend's radio button of a position (horizontal mode, vertical
// mode), and back.
int16_t CtLegendButtonOf(int16_t horizontal, int16_t vertical);
void CtLegendPositionOf(int16_t button, int16_t* horizontal, int16_t* vertical);
