// The object-level changes undo and the arrangement commands swap back and
// forth: turning an object, fitting it to a frame and aligning a list on a
// reference point.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_geometry.h"
#include "platform/tbx_types.h"

// The rotation becomes angle (absolute) or grows by it, normalised to
// 0..359; with move the object's centre turns about (centreH, centreV)
// too.  A group's members turn with it about the same centre.
void CtRotateObject(CtArea* area, TbxHandle object, int16_t angle, bool absolute, bool move,
                    int32_t centreH, int32_t centreV);
// Fits the object to the rectangle (each kind as it sets its bounds).
void CtSetObjectFrame(CtArea* area, const CtLongRect& rect, TbxHandle object);
// The point of the rectangle the modes name: horizontally 1 left, 2 centre,
// 3 right, vertically 1 top, 2 middle, 3 bottom; 0 gives 0.
void CtAnchorPoint(int16_t hMode, int16_t vMode, const CtLongRect& rect, int32_t* h, int32_t* v);
// Moves each object so that its anchor point by the modes lands on the
// reference point; 0x3C0 when any moved, else 0.
uint32_t CtAlignList(CtArea* area, int16_t hMode, int16_t vMode, int32_t h, int32_t v,
                     TbxHandle list);
