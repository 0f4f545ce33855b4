// The routines that move, resize and align a document's objects.
// Positions and sizes are reals in pixels from the area's origin, down the
// page; a change that would take the objects out of the document gives 23
// and changes nothing.
#pragma once

#include <cstdint>

#include "chart/module/routines/ct_dispatch.h"

// 76: left, top: the objects' common bounds move to the point.
int16_t CtMoveObjects(CtArea* area, int32_t* result, CtRoutineParams params);
// 77: width, height: every object takes the size, its top-left corner
// kept; a negative size leaves that direction.
int16_t CtResizeObjects(CtArea* area, int32_t* result, CtRoutineParams params);
// 99: horizontal (1 left, 2 centre, 3 right), vertical (1 top, 2 middle,
// 3 bottom): the objects line up on their common bounds; another code
// leaves that direction.
int16_t CtAlignObjects(CtArea* area, int32_t* result, CtRoutineParams params);
