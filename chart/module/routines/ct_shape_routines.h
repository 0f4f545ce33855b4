// The routines that make shapes in a document from the host's pixels: a
// line, a rectangle (rounded or not), an oval and a polygon.  Each answers
// the new object's id, -32000 when none was made.
//
// Positions are reals in pixels from the area's origin, down the page; a
// rectangle wider or higher than 7776 pixels, smaller than its kind's least
// size or not inside the document gives 39.
#pragma once

#include <cstdint>

#include "chart/module/routines/ct_dispatch.h"

// 59: x1, y1, x2, y2, arrow ends (0 none, 1 start, 2 end, 3 both).
int16_t CtNewLineObject(CtArea* area, int32_t* result, CtRoutineParams params);
// 60: left, top, right, bottom, corner radius (0..100 pixels, else 40).
int16_t CtNewRectObject(CtArea* area, int32_t* result, CtRoutineParams params);
// 61: left, top, right, bottom.
int16_t CtNewOvalObject(CtArea* area, int32_t* result, CtRoutineParams params);
// 62: x and y coordinates (arrays of reals, integers or longs, 3 to 32760
// points, else 49); a last point equal to the first closes the polygon.
int16_t CtNewPolygonObject(CtArea* area, int32_t* result, CtRoutineParams params);
