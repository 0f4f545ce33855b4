// The plot area of a flat chart: its background (with the depth faces),
// its frame over the value range, the clip to it, and the axis titles.
// May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_types.h"

void CtDrawPlotFill(CtArea* area, TbxHandle chart);
void CtDrawPlotFrame(CtArea* area, bool horizontal, TbxHandle chart);
// The clip becomes the plot (its depth shift included) within region.
void CtClipToPlot(CtArea* area, const TbxRegion& region, TbxHandle chart);
// Title 0 (category) or 1 (value) drawn or measured into *rect.
void CtDrawAxisTitle(CtArea* area, bool horizontal, bool draw, int16_t title, TbxRect* rect,
                     TbxHandle chart);
