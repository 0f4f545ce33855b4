// Where a flat chart's two axes lie around its plot rectangle, and how far
// its parts extend.  An upright chart has its categories along x (the
// category axis a horizontal line, the value axis a vertical one); a
// horizontal chart exchanges them.  Coordinates are port pixels relative to
// the chart's origin.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// Parts of CtChartExtent.
enum : int16_t {
  kCtExtentPlot = 1,
  kCtExtentCatAxis = 2,
  kCtExtentValueAxis = 4,
  kCtExtentCatLabels = 8,
  kCtExtentValueLabels = 0x10,
  kCtExtentCatTitle = 0x20,
  kCtExtentValueTitle = 0x40,
};

// The value axis at the category valueCross (category 1: the plot's edge,
// the far edge when the category axis is reversed).
void CtPositionValueAxis(bool horizontal, CtChartRec* chart, CtFlatTail* tail);
// The category axis at the value catCross, clamped to the plot.
void CtPositionCategoryAxis(bool horizontal, CtChartRec* chart, CtFlatTail* tail);
// Pixels a frame of the line style adds around what it frames.
int16_t CtLabelFrame(const CtLineStyle& line);
// The union of the chosen parts' rectangles; empty ones are skipped, and
// the result is empty when all are.
void CtChartExtent(CtArea* area, int16_t parts, TbxRect* out, const CtChartRec* chart,
                   const CtFlatTail* tail);
