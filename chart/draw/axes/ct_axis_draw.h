// The shared axes of the flat chart types, drawn after their layout: the
// plot background, grid lines, the value and category axis lines with
// their ticks and labels, and the axis titles.  The label routines also
// measure (the value-label measure of the scale computation and the
// category labels' frequency).  Each has an upright and a horizontal
// variant (H: x and y exchanged).  Draws on the current port.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/draw/axes/ct_value_scale.h"
#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// All the axes' parts in their order.
void CtDrawAxes(CtArea* area, TbxHandle chart);
void CtDrawAxesH(CtArea* area, TbxHandle chart);

// Value labels drawn or measured; their union into *rect, *overlap when
// two neighbours overlap.
void CtDrawValueLabels(CtArea* area, bool draw, bool* overlap, TbxRect* rect, TbxHandle chart);
void CtDrawValueLabelsH(CtArea* area, bool draw, bool* overlap, TbxRect* rect, TbxHandle chart);
// Category labels drawn or measured; answers the label frequency that fits.
int16_t CtDrawCategoryLabels(CtArea* area, bool draw, TbxRect* rect, TbxHandle chart);
int16_t CtDrawCategoryLabelsH(CtArea* area, bool draw, TbxRect* rect, TbxHandle chart);

void CtDrawValueAxis(CtArea* area, TbxHandle chart);
void CtDrawValueAxisH(CtArea* area, TbxHandle chart);
void CtDrawCategoryAxis(CtArea* area, TbxHandle chart);
void CtDrawCategoryAxisH(CtArea* area, TbxHandle chart);
// Ticks of one kind at every step along the value axis at position.
void CtDrawValueTicks(int16_t kind, int16_t lineWidth, int16_t position, int16_t dateUnit,
                      double step, CtArea* area, TbxHandle chart);
void CtDrawValueTicksH(int16_t kind, int16_t lineWidth, int16_t position, int16_t dateUnit,
                       double step, CtArea* area, TbxHandle chart);
// The span of a tick across an axis line at position drawn lineWidth wide
// (kinds 1 inside, 2 outside, 3 across).
void CtTickExtent(CtArea* area, int16_t kind, int16_t position, int16_t lineWidth, int16_t* low,
                  int16_t* high);

// The value-label measure for CtComputeScale (context: the chart handle).
CtLabelMeasure CtValueLabelMeasure(TbxHandle chart, bool horizontal);

// Value positions: the pixel offset of v along the value axis.
int32_t CtValueOffset(const CtChartRec& chart, double v);
