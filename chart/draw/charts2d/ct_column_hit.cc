// What of a column chart lies at a point: the legend, axis labels, titles,
// axes, data labels, bars, grid lines or the plot; and the bar of a data
// tip.
#include "chart/draw/axes/ct_grids.h"
#include "chart/draw/axes/ct_legend.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_typed_array.h"
#include "platform/tbx_draw.h"

namespace {

int32_t Part(int16_t kind, int32_t item) { return (int32_t(kind) << 16) | (item & 0xFFFF); }

}  // namespace

int32_t CtFindBar(TbxHandle series, CtArea* /*area*/, TbxPoint point, TbxHandle rects,
                  CtBarHit* out) {
  *out = CtBarHit{};
  const int32_t m = CtSeriesCount(series);
  const int32_t n = m > 0 ? CtArrayCount(CtSeriesAt(series, 0).values) : 0;
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= m; ++j) {
      const TbxRect* r = CtRectListAt(rects, (i - 1) * m + j);
      if (r == nullptr) return 0;
      if (CtRectContains(*r, point)) {
        *out = CtBarHit{i, j, *r};
        return j;
      }
    }
  return 0;
}

int32_t CtColumnHitTest(CtArea* area, TbxHandle chart, TbxPoint point) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  const CtColumnData* d = CtColumnOf(chart);
  if (c == nullptr || t == nullptr || d == nullptr) return 0;
  if (c->legend.shown && CtHitTestLegend(point, chart)) return Part(kCtPartLegend, 0);
  int16_t index = 0;
  if (CtHitTestRectPairA(point, chart, &index)) return Part(kCtPartAxisLabels, index);
  if (CtHitTestRectPairB(point, chart, &index)) return Part(kCtPartAxisTitle, index);
  if (CtHitTestRectPairC(point, chart, &index)) return Part(kCtPartAxis, index);
  if (!CtRectContains(c->plotRect, point)) return 0;
  if (t->valueLabelPos != 0) {
    TbxRect r{};
    int16_t series = 0;
    CtColumnLabels(area, 2, &r, point, &series, chart);
    if (series > 0) return Part(kCtPartValueLabels, series);
  }
  CtBarHit bar{};
  const TbxPoint shifted{int16_t(point.v - t->depthV), int16_t(point.h - t->depthH)};
  if (CtFindBar(c->seriesValues, area, shifted, d->rects, &bar) > 0)
    return Part(kCtPartSeries, bar.series);
  int16_t kind = 0, item = 0;
  const bool grid = d->horizontal ? CtHitTestGridH(area, &kind, &item, point, chart)
                                  : CtHitTestGrid(area, &kind, &item, point, chart);
  if (grid) return Part(kind, item);
  return Part(kCtPartPlot, 0);
}
