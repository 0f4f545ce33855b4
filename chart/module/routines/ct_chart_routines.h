// The routines that make a chart from the language's arrays and hand out a
// picture of the document: the least a method needs to draw a chart.
#pragma once

#include <cstdint>

#include "chart/module/routines/ct_dispatch.h"

// Routine 9: parameter 1 an object reference (-1 every object, 0 the
// selection, an id; -2 every object with the settings; -3 every object as a
// plain picture).  *result is a new picture the caller owns, 0 on failure.
int16_t CtGetDocumentPicture(CtArea* area, int32_t* result, CtRoutineParams params);
// Routine 27: parameters 1 chart type, 2 placement (integers), 3 the
// categories, 4 the series names, 5 the values (language arrays: type
// byte, count at 2, storage handle at 6).  *result is the new chart
// object's id, -32000 on failure (nothing is left behind).
int16_t CtNewChartFromArrays(CtArea* area, int32_t* result, CtRoutineParams params);
