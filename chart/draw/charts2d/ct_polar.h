// The polar chart (chart type 7): a circular plot with value circles,
// spokes every 30 degrees, angle labels round the rim and value labels
// along the radius.  Each pair of series gives the points: the first of
// the pair holds the radii (values), the second the angles in compass
// degrees (0 at the top, growing clockwise).  A third series without a
// partner is left out.  Its type block (CtPolarData, 2 bytes after the
// flat record) holds one 16-bit option that the chart carries, stores and
// exchanges through messages 8 and 9 but does not draw with.
// May yield: the legend drag polls the mouse.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_fixed.h"
#include "platform/tbx_types.h"

int16_t CtPolarProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                    TbxHandle chart);

// The offset from the centre of a point at angle (whole compass degrees)
// and radius: h to the right, v downward.
TbxPoint CtPolarPoint(int32_t angle, TbxFixed radius);

// The plot's centre and outer radius.
struct CtPolarCircle {
  int16_t h, v, radius;
};
CtPolarCircle CtPolarCentre(const TbxRect& plot);

// The pairs of the chart's series (half the series count).
int32_t CtPolarPairs(TbxHandle chart);

// The layout for a frame of width by height: a square plot of the smaller.
void CtPolarLayout(CtArea* area, TbxHandle chart, int16_t width, int16_t height);
void CtPolarValueRange(TbxHandle chart, CtArea* area);

// The chart's parts in a mode: 0 draw, 1 selection handles, 2 hit test
// (the pair and point found), 3 bounds (united into *rect).
void CtPolarPoints(CtArea* area, int16_t mode, TbxPoint point, int32_t* pair, int32_t* index,
                   TbxHandle chart);
bool CtPolarAngleLabels(CtArea* area, int16_t mode, TbxPoint point, TbxRect* rect, TbxHandle chart);
// The value labels along the radius; true when two neighbours overlap.
bool CtPolarValueLabels(CtArea* area, bool draw, TbxRect* rect, TbxHandle chart);
void CtPolarDraw(CtArea* area, TbxHandle chart);
int32_t CtPolarHitTest(CtArea* area, TbxPoint point, TbxHandle chart);
void CtPolarSelection(CtArea* area, TbxHandle chart);
// The chart's drawn extent into its frame.
void CtPolarBounds(CtArea* area, TbxHandle chart);
