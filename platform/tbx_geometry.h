// Geometry of the platform layer: tests on points and rectangles.
#pragma once

#include "platform/tbx_types.h"

// True when the point lies inside the rectangle: top <= v < bottom and
// left <= h < right (the bottom and right edges are outside, as in the
// Toolbox).  An empty or inverted rectangle contains no point.
// Requires: rect is not null.
bool TbxPointInRect(TbxPoint point, const TbxRect* rect);
