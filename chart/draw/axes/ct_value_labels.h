// Data value labels of the flat chart types: their text (the value, its
// percentage of the category, the category) and their place beside,
// inside or across a data point's rectangle, and the checks a type makes
// of the label settings before a type change.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// The sum of |value| of category over every series.
double CtCategorySum(CtArea* area, const CtChartRec& chart, int32_t category, TbxHandle series);
// A new text handle with the label of (category, series); null for none.
void CtValueLabelText(CtArea* area, TbxHandle* text, int32_t category, int32_t series,
                      TbxHandle chart);

struct CtValueLabelPlace {
  CtArea* area;
  int16_t defaultCoordinate;
  bool horizontal;
  bool draw;
  TbxHandle text;
  int16_t ascent;
  int16_t lineHeight;
  const CtFillStyle* fill;  // or null
  TbxRect point;            // the data point's rectangle
  TbxRect out;
  TbxHandle chart;
};
void CtPlaceValueLabel(CtValueLabelPlace* place);

// Message 3 of the flat procs: the label and tip settings this type takes.
void CtValidateValueLabels(TbxHandle chart);
