// Making shape objects and the few kind operations beside their drawing:
// a polygon from a point list, an oval or wedge from a rectangle and two
// angles, a line between two points; a line's arrow attributes; and which
// end of an arc lies at a point.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_geometry.h"
#include "platform/tbx_types.h"

// Each answers the object, or null (with the allocation's error in *error).
// The polygon owns points from then on (also when it cannot be made: the
// list is disposed).
TbxHandle CtNewPolygon(CtArea* area, TbxHandle points, bool closed, int16_t* error = nullptr);
TbxHandle CtNewOval(CtArea* area, const CtLongRect& rect, int16_t start, int16_t arc,
                    int16_t* error = nullptr);
TbxHandle CtNewLine(CtArea* area, const CtLongPoint& start, const CtLongPoint& end,
                    int16_t* error = nullptr);

enum : uint32_t { kCtArrowKindBit = 0x10000, kCtArrowEndsBit = 0x20000 };
// Sets the arrowhead kind (values[0]) and arrow ends (values[1]) that mask
// names; marks the object changed and the area's changed attributes; the
// bits applied.
uint32_t CtSetArrowAttributes(CtArea* area, uint32_t mask, const uint8_t values[2],
                              TbxHandle object);
// For an arc that is not whole: the end at start + arc (index 2) or at
// start (index 1) within tolerance pixels of point, and its document point.
bool CtHitArcEnd(CtArea* area, TbxPoint point, int16_t tolerance, int16_t* index, CtLongPoint* at,
                 TbxHandle object);
