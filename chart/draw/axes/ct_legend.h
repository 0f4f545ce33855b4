// The legend of a chart: placed around the chart's extent by its position
// bytes, measured, drawn, given handles and hit-tested.  Its rectangle is
// kept relative to the plot's top-left corner.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

void CtPlaceLegend(const TbxRect& extent, CtChartRec* chart);
void CtLegendMargins(CtArea* area, int16_t* width, int16_t* height, const CtLegendRec& legend);
// Measures (draw false: the rectangle takes the legend's size) or draws.
void CtDrawLegend(CtArea* area, bool draw, TbxHandle chart);
// The same with the key squares painted by painter (entry i, 1-based),
// which answers false to leave a key its fill.
using CtLegendKeyPainter = bool (*)(CtArea* area, const TbxRect& key, int32_t entry,
                                    TbxHandle chart);
void CtDrawLegendWithKeys(CtArea* area, bool draw, TbxHandle chart, CtLegendKeyPainter painter);
void CtDrawLegendHandles(CtArea* area, TbxHandle chart);
bool CtHitTestLegend(TbxPoint point, TbxHandle chart);
// The legend rectangle in the chart's coordinates.
TbxRect CtLegendRect(const CtChartRec& chart);
