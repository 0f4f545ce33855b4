// The layout of a flat chart's two axes around its plot rectangle: the
// axis positions, the value scale for the plot's length, the tick labels
// beside the plot and axis, and the axis titles beyond them.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// Upright (categories along x) and horizontal charts.
void CtLayoutAxes(CtArea* area, TbxHandle chart);
void CtLayoutAxesH(CtArea* area, TbxHandle chart);
// Title 0 (category) or 1 (value) measured and placed.
void CtLayoutTitle(CtArea* area, bool horizontal, int16_t title, TbxHandle chart);
