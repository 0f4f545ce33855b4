// The routines that read and change a chart's layout settings: axis labels,
// grid lines, tick marks and crossing points, the legend, the value scale
// (linear or by dates) and an XY chart's X scale, axis titles, the depth of
// flat charts, the view of 3-D charts and the chart's bounds.
//
// Parameter 1 of each is a chart object reference; codes and flags are
// integers, scale values reals.  An axis code the chart does not have gives
// 47, a setting its type does not have 55.  A set-routine lays the chart
// out again and invalidates its old and new rectangles.
#pragma once

#include <cstdint>

#include "chart/module/routines/ct_dispatch.h"

// 30, 31: axis code, side code (0 none, 1 top, 2 left, 3 bottom, 4 right),
// orientation 0..5, format (string), label frequency (-1 automatic).
int16_t CtGetAxisLabels(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetAxisLabels(CtArea* area, int32_t* result, CtRoutineParams params);
// 32: axis code, grid kind (0 minor, 1 major, else 48), shown flag.
int16_t CtSetGridLines(CtArea* area, int32_t* result, CtRoutineParams params);
// 33, 34 (flat charts): axis code, minor and major tick marks 0..3, the
// crossing point (real), the reverse flag.
int16_t CtGetAxisOptions(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetAxisOptions(CtArea* area, int32_t* result, CtRoutineParams params);
// 38, 39: shown, stacked, order and key flags, position code 0..8, the
// legend's offsets from the plot rectangle.
int16_t CtGetLegend(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetLegend(CtArea* area, int32_t* result, CtRoutineParams params);
// 40, 41 and 112, 113: four automatic flags, minimum, maximum, major and
// minor unit (reals) of a linear value scale or XY chart's X scale.
int16_t CtGetValueScale(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetValueScale(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtGetXScale(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetXScale(CtArea* area, int32_t* result, CtRoutineParams params);
// 42, 43 and 114, 115: the four automatic flags (reals), first and last
// date (day, month, year), major unit 1..4 and step, minor unit and step.
int16_t CtGetValueDateScale(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetValueDateScale(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtGetXDateScale(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetXDateScale(CtArea* area, int32_t* result, CtRoutineParams params);
// 44, 45: axis code, side code, orientation 0..3, title (string).
int16_t CtGetAxisTitle(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetAxisTitle(CtArea* area, int32_t* result, CtRoutineParams params);
// 46, 47: horizontal and vertical depth (-100..100) of line, column and
// area charts.
int16_t CtGetChartDepth(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetChartDepth(CtArea* area, int32_t* result, CtRoutineParams params);
// 48, 49: rotation and elevation (reals, 0..90 degrees) of a 3-D chart.
int16_t CtGet3DView(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSet3DView(CtArea* area, int32_t* result, CtRoutineParams params);
// 110, 111: the chart's bounds (left, top, right, bottom; integers).
int16_t CtGetChartFrame(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetChartFrame(CtArea* area, int32_t* result, CtRoutineParams params);
