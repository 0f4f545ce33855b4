#include "chart/draw/axes/ct_layout_axes.h"

#include "chart/draw/axes/ct_axis_draw.h"
#include "chart/draw/axes/ct_axis_layout.h"
#include "chart/draw/axes/ct_plot.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/draw/axes/ct_value_scale.h"
#include "chart/module/support/ct_port_support.h"

namespace {

constexpr int16_t kLabelGap = 5;
constexpr int16_t kTitleGap = 10;
constexpr double kMinTickSpacing = 16;

// A measured rectangle that is empty collapses at the plot's top-left.
TbxRect Collapsed(const TbxRect& plot) { return TbxRect{plot.top, plot.left, plot.top, plot.left}; }

// Places r beside the extent e: below (1) or above (2) when stacking
// vertically, else left (1) or right (2); position 0 collapses it.
TbxRect Beside(TbxRect r, const TbxRect& e, const TbxRect& plot, uint8_t position, bool vertical,
               int16_t gap) {
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  if (position == 0) return Collapsed(plot);
  if (vertical) {
    const int32_t top = position == 1 ? e.bottom + gap : e.top - gap - h;
    return CtMoveRectTo(r, r.left, top);
  }
  const int32_t left = position == 1 ? e.left - gap - w : e.right + gap;
  return CtMoveRectTo(r, left, r.top);
}

void Layout(CtArea* area, bool horizontal, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr) return;
  CtTextState text;
  CtSaveTextState(&text);
  const TbxRect plot = c->plotRect;
  CtPositionValueAxis(horizontal, c, t);

  CtLabelBlock& values = t->axisLabels[1];
  values.rect = plot;
  CtScaleParams params{};
  CtGetScaleParams(c, t, &params);
  const CtLabelMeasure measure = CtValueLabelMeasure(chart, horizontal);
  TbxRect measured{};
  const double length = horizontal ? plot.right - plot.left : plot.bottom - plot.top;
  CtComputeScale(area, &measure, &measured, length, kMinTickSpacing, &params);
  if (CtRectEmpty(measured)) {
    values.rect = Collapsed(plot);
  } else {
    TbxRect e{};
    CtChartExtent(area, kCtExtentPlot | kCtExtentValueAxis, &e, c, t);
    values.rect = Beside(measured, e, plot, values.position, horizontal, kLabelGap);
  }

  CtPositionCategoryAxis(horizontal, c, t);
  CtLabelBlock& cats = t->axisLabels[0];
  cats.rect = plot;
  TbxRect catRect{};
  const int16_t frequency = horizontal ? CtDrawCategoryLabelsH(area, false, &catRect, chart)
                                       : CtDrawCategoryLabels(area, false, &catRect, chart);
  if (c->autoCatLabelFreq) c->catLabelFreq = uint8_t(frequency);
  if (CtRectEmpty(catRect)) {
    cats.rect = Collapsed(plot);
  } else {
    TbxRect e{};
    CtChartExtent(area, kCtExtentPlot | kCtExtentCatAxis, &e, c, t);
    cats.rect = Beside(catRect, e, plot, cats.position, !horizontal, kLabelGap);
  }
  CtLayoutTitle(area, horizontal, 1, chart);
  CtLayoutTitle(area, horizontal, 0, chart);
  CtRestoreTextState(text);
}

}  // namespace

void CtLayoutAxes(CtArea* area, TbxHandle chart) { Layout(area, false, chart); }
void CtLayoutAxesH(CtArea* area, TbxHandle chart) { Layout(area, true, chart); }

void CtLayoutTitle(CtArea* area, bool horizontal, int16_t title, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr || title < 0 || title > 1) return;
  CtLabelBlock& block = t->axisTitles[title].block;
  const TbxRect plot = c->plotRect;
  block.rect = plot;
  TbxRect measured{};
  CtDrawAxisTitle(area, horizontal, false, title, &measured, chart);
  if (CtRectEmpty(measured)) {
    block.rect = Collapsed(plot);
    return;
  }
  const int16_t parts = title == 0 ? kCtExtentPlot | kCtExtentCatAxis | kCtExtentCatLabels
                                   : kCtExtentPlot | kCtExtentValueAxis | kCtExtentValueLabels;
  TbxRect e{};
  CtChartExtent(area, parts, &e, c, t);
  const bool vertical = (title == 0) != horizontal;  // below or above
  block.rect = Beside(measured, e, plot, block.position, vertical, kTitleGap);
}
