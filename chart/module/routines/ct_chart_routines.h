// The routines that make charts (from a table's fields, from the language's
// arrays, from a cross-tabulation of three fields), refresh a chart's data,
// read and change its type, and hand out a picture of the document.
//
// The creation routines (26 to 28) first ask the host for 18000 free bytes
// (-9996 when short), then check the chart type (1 to 8, 100 to 105, else
// 31) and placement (1 to 3, else 32); on failure the result is -32000 and
// the document is as it was.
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
// Routine 26: 1 chart type, 2 placement, 3 table, 4 category field
// (integers), 5 the series fields (an array of reals, integers or longs; a
// real is rounded), 6 a grouping flag.  Errors 6 (table), 7 (field), 33 (a
// field that cannot label categories), 34 (one that cannot carry values),
// 35 (the array), 29 (no series), 30 (32768 or more).
int16_t CtNewChartFromFields(CtArea* area, int32_t* result, CtRoutineParams params);
// Routine 28: 1 chart type, 2 placement, 3 and 4 the grouping flags of the
// categories and the series, 5 table, 6 category, 7 series and 8 value
// field (integers).  The table and fields are the chart's source.
int16_t CtNewCrossChartFromFields(CtArea* area, int32_t* result, CtRoutineParams params);
// Routine 29: 1 a chart reference, 2 ask first (integer); 20 when declined.
int16_t CtRefreshChartData(CtArea* area, int32_t* result, CtRoutineParams params);
// Routine 92: 1 a chart reference; *result the type code, -32000 on error.
int16_t CtGetChartType(CtArea* area, int32_t* result, CtRoutineParams params);
// Routine 93: 1 a chart reference, 2 the new type (integer) of the chart's
// family: 1 to 8 or 80 for a flat chart, 100 to 105 for a 3-D one, else 31.
int16_t CtSetChartType(CtArea* area, int32_t* result, CtRoutineParams params);
// Routine 500: parameter 1 the table the graph creation dialog starts with
// (integer, 0 its own choice).  *result is the new chart object's id,
// -32000 when none was made, -9996 when the host is short of memory.
int16_t CtNewChartWithDialog(CtArea* area, int32_t* result, CtRoutineParams params);
