// The XY chart's layout: the X axis as the value axis of a horizontal
// chart below the plot, the Y axis as that of an upright chart beside it,
// each with its scale and tick labels, the titles, and the frame with the
// data labels and the legend.
#include "chart/draw/axes/ct_axis_draw.h"
#include "chart/draw/axes/ct_axis_layout.h"
#include "chart/draw/axes/ct_layout_axes.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts2d/ct_xy.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/support/ct_port_support.h"

namespace {

constexpr int16_t kLabelGap = 5;
constexpr double kMinTickSpacing = 16;

// The value axis of the current view with its scale and tick labels; the
// labels are placed beside the plot and the axis (below or above when the
// axis lies horizontally, else left or right).
void ValueAxis(CtArea* area, bool horizontal, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  const TbxRect plot = c->plotRect;
  CtPositionValueAxis(horizontal, c, t);
  CtLabelBlock& labels = t->axisLabels[1];
  labels.rect = plot;
  CtScaleParams params{};
  CtGetScaleParams(c, t, &params);
  const CtLabelMeasure measure = CtValueLabelMeasure(chart, horizontal);
  TbxRect measured{};
  const double length = horizontal ? plot.right - plot.left : plot.bottom - plot.top;
  CtComputeScale(area, &measure, &measured, length, kMinTickSpacing, &params);
  c = CtChartOf(chart);
  t = CtFlatOf(chart);
  if (CtRectEmpty(measured) || t->axisLabels[1].position == 0) {
    t->axisLabels[1].rect = TbxRect{plot.top, plot.left, plot.top, plot.left};
    return;
  }
  TbxRect e{};
  CtChartExtent(area, kCtExtentPlot | kCtExtentValueAxis, &e, c, t);
  const int32_t w = measured.right - measured.left, h = measured.bottom - measured.top;
  const bool first = t->axisLabels[1].position == 1;
  if (horizontal)
    t->axisLabels[1].rect =
        CtMoveRectTo(measured, measured.left, first ? e.bottom + kLabelGap : e.top - kLabelGap - h);
  else
    t->axisLabels[1].rect =
        CtMoveRectTo(measured, first ? e.left - kLabelGap - w : e.right + kLabelGap, measured.top);
}

}  // namespace

void CtXYLayout(CtArea* area, TbxHandle chart, int16_t width, int16_t height) {
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr || CtXYOf(chart) == nullptr) return;
  c->plotRect = TbxRect{0, 0, height, width};
  for (int i = 0; i < 2; ++i) {
    t->axes[i].rect = TbxRect{};
    t->axisLabels[i].rect = TbxRect{};
    t->axisTitles[i].block.rect = TbxRect{};
  }
  CtTextState text;
  CtSaveTextState(&text);
  {
    CtXYAxisView x(chart);
    ValueAxis(area, true, chart);
  }
  ValueAxis(area, false, chart);
  CtLayoutTitle(area, false, 1, chart);
  CtLayoutTitle(area, false, 0, chart);
  CtRestoreTextState(text);
  CtXYComputeFrame(area, chart);
  CtChartOf(chart)->needsLayout = 1;
}

void CtXYRelayout(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  CtXYLayout(area, chart, int16_t(c->plotRect.right - c->plotRect.left),
             int16_t(c->plotRect.bottom - c->plotRect.top));
}

void CtXYFitFrame(CtArea* area, TbxHandle chart) {
  if (CtXYOf(chart) == nullptr) return;
  int16_t w = 0, h = 0;
  if (CtLayoutPart(area, false, &w, &h, chart)) CtXYLayout(area, chart, w, h);
}

void CtXYComputeFrame(CtArea* area, TbxHandle chart) {
  const CtFlatTail* t = CtFlatOf(chart);
  if (t == nullptr) return;
  TbxRect labels{};
  if (t->valueLabelPos != 0) {
    int16_t index = 0;
    CtXYLabels(chart, area, 3, &labels, TbxPoint{}, &index);
  }
  CtFlatComputeFrame(area, chart, t->valueLabelPos != 0 ? &labels : nullptr);
}
