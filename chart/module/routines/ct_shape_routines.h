// The routines that make objects in a document from the host's pixels: a
// text, a line, a rectangle (rounded or not), an oval, a polygon and a
// picture.  Each answers the new object's id, -32000 when none was made.
//
// Positions are reals in pixels from the area's origin, down the page; a
// rectangle wider or higher than 7776 pixels, smaller than its kind's least
// size or not inside the document gives 39.
#pragma once

#include <cstdint>

#include "chart/module/routines/ct_dispatch.h"

// 58: left, top, right, bottom, text (a text record: 16-bit length, then
// the handle of its characters).  An empty text gives 38; a width or
// height of 0 becomes 216 pixels.  The text takes the area's default font,
// size, style, colour and justification.
int16_t CtNewTextObject(CtArea* area, int32_t* result, CtRoutineParams params);
// 59: x1, y1, x2, y2, arrow ends (0 none, 1 start, 2 end, 3 both).
int16_t CtNewLineObject(CtArea* area, int32_t* result, CtRoutineParams params);
// 60: left, top, right, bottom, corner radius (0..100 pixels, else 40).
int16_t CtNewRectObject(CtArea* area, int32_t* result, CtRoutineParams params);
// 61: left, top, right, bottom.
int16_t CtNewOvalObject(CtArea* area, int32_t* result, CtRoutineParams params);
// 62: x and y coordinates (arrays of reals, integers or longs, 3 to 32760
// points, else 49); a last point equal to the first closes the polygon.
int16_t CtNewPolygonObject(CtArea* area, int32_t* result, CtRoutineParams params);
// 63: picture (a host picture, 17 bytes at least, else 8), left, top: a
// picture object of the picture's own size at the point, without the
// host's 6 trailing bytes.
int16_t CtNewPictureObject(CtArea* area, int32_t* result, CtRoutineParams params);
