// The line chart's drawing: the axes, the markers, the lines (or ribbons
// with a depth shift), the data value labels and the legend; what lies at
// a point; and the selection feedback.
#include "chart/draw/axes/ct_axis_draw.h"
#include "chart/draw/axes/ct_grids.h"
#include "chart/draw/axes/ct_legend.h"
#include "chart/draw/axes/ct_plot.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts2d/ct_flat_proc.h"
#include "chart/draw/charts2d/ct_line.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"

namespace {

int32_t Part(int16_t kind, int32_t item) { return (int32_t(kind) << 16) | (item & 0xFFFF); }

// Markers and ribbon edges are framed with a solid black pen of one pixel.
CtLineStyle MarkerPen() { return CtLineStyle{CtSolidFill(0, 10000), 256}; }

TbxPoint Centre(const TbxRect& r) {
  return TbxPoint{int16_t((r.top + r.bottom) >> 1), int16_t((r.left + r.right) >> 1)};
}

void DrawMarkers(CtArea* area, const CtChartRec& c, TbxHandle rects) {
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  const int32_t n = CtArrayCount(c.categories);
  const int32_t m = CtSeriesCount(c.seriesValues);
  int32_t k = 0;
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t j = 1; j <= m; ++j) {
      const TbxRect* r = CtRectListAt(rects, ++k);
      if (r == nullptr) break;
      TbxPattern pattern;
      if (CtSetFillStyle(area, CtSeriesFill(c.seriesFills, j), &pattern)) TbxRectFill(*r, pattern);
      CtSetLineStyle(area, nullptr, MarkerPen());
      CtOutlineRect(area, *r);
      CtFlatLineWidthReset(area);
    }
  }
  CtRestorePenAndColour(area, saved);
}

// The ribbon face between two neighbouring points.
TbxPolygon Ribbon(CtArea* area, TbxPoint q, TbxPoint p, int16_t dh, int16_t dv) {
  TbxPolygonOpen();
  CtMoveTo(area, q.h, q.v);
  CtLineTo(area, int16_t(q.h + dh), int16_t(q.v + dv));
  CtLineTo(area, int16_t(p.h + dh), int16_t(p.v + dv));
  CtLineTo(area, p.h, p.v);
  CtLineTo(area, q.h, q.v);
  return TbxPolygonClose();
}

// One series' line (or ribbons); true when hit-testing found point on it.
bool SeriesLine(CtArea* area, const CtChartRec& c, const CtFlatTail& t, const CtLineData& d,
                int32_t j, bool hitting, TbxPoint point) {
  const int32_t n = CtArrayCount(c.categories);
  const int32_t m = CtSeriesCount(c.seriesValues);
  const int16_t dh = t.depthH, dv = t.depthV;
  const bool depth = dh != 0 || dv != 0;
  const CtFillStyle fill = CtSeriesFill(c.seriesFills, j);
  const CtLineStyle line = CtSeriesLine(c.seriesLines, j);
  if (!depth && !hitting) CtSetLineStyle(area, nullptr, line);
  TbxPoint q{};
  for (int32_t i = 1; i <= n; ++i) {
    const TbxRect* r = CtRectListAt(d.rects, (i - 1) * m + j);
    if (r == nullptr) return false;
    const TbxPoint p = Centre(*r);
    if (i > 1 && !depth && hitting && CtHitTestLine(point, q.h, q.v, p.h, p.v)) return true;
    if (!depth && !hitting) {
      if (i == 1) CtMoveTo(area, p.h, p.v);
      else CtLineTo(area, p.h, p.v);
    }
    if (i > 1 && depth) {
      const TbxPolygon face = Ribbon(area, q, p, dh, dv);
      TbxPattern pattern;
      if (!hitting && CtSetFillStyle(area, fill, &pattern)) TbxPolygonFill(face, pattern);
      if (hitting) {
        TbxRegionOpen();
        TbxPolygonFrame(face);
        if (TbxRegionClose().Contains(point.h, point.v)) return true;
      } else if (line.fill.kind != kCtStyleNone) {
        CtSetLineStyle(area, nullptr, MarkerPen());
        TbxPolygonFrame(face);
        CtFlatLineWidthReset(area);
      }
    }
    q = p;
  }
  if (!depth && !hitting) CtFlatLineWidthReset(area);
  return false;
}

}  // namespace

int32_t CtLineDrawLines(CtArea* area, TbxPoint point, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  const CtLineData* d = CtLineOf(chart);
  if (c == nullptr || t == nullptr || d == nullptr || !d->rects) return 0;
  const bool hitting = point.h != 0 || point.v != 0;
  const int32_t m = CtSeriesCount(c->seriesValues);
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  int32_t found = 0;
  // Drawing goes first to last; a hit test takes the series on top first.
  for (int32_t s = 0; s < m && found == 0; ++s) {
    const int32_t j = hitting ? m - s : s + 1;
    if (SeriesLine(area, *c, *t, *d, j, hitting, point)) found = j;
  }
  CtRestorePenAndColour(area, saved);
  return found;
}

void CtLineDraw(CtArea* area, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  CtLineData* d = CtLineOf(chart);
  if (c == nullptr || t == nullptr || d == nullptr) return;
  TbxRegion* clip = CtNewClipRegion();
  CtTextState text;
  CtSaveTextState(&text);
  CtPenAndColour pen;
  CtSavePenAndColour(area, &pen);
  TbxPenReset();
  CtSetForeColorLong(0);
  const TbxRegion saved = clip != nullptr ? *clip : TbxPortGetClip();
  CtClipRectToRgn(area, c->frame, saved);
  if (d->horizontal) CtDrawAxesH(area, chart);
  else CtDrawAxes(area, chart);
  CtClipToPlot(area, saved, chart);
  if (d->rects) {
    const bool flat = t->depthH == 0 && t->depthV == 0;
    if (c->chartType == 5) {
      DrawMarkers(area, *c, d->rects);
    } else {
      CtLineDrawLines(area, TbxPoint{}, chart);
      if (flat && d->markers == 1) DrawMarkers(area, *c, d->rects);
    }
  }
  CtClipRectToRgn(area, c->frame, saved);
  if (t->valueLabelPos != 0) {
    TbxRect r{};
    int16_t index = 0;
    CtRectListLabels(area, 0, &r, TbxPoint{}, &index, d->rects, d->horizontal != 0, chart);
  }
  if (c->legend.shown) CtDrawLegend(area, true, chart);
  CtRestoreClipRegion(&clip);
  CtRestorePenAndColour(area, pen);
  CtRestoreTextState(text);
}

void CtLineDrawSelection(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const CtLineData* d = CtLineOf(chart);
  if (c == nullptr || d == nullptr) return;
  if (c->selKind == kCtPartSeries) {
    const int32_t n = CtArrayCount(c->categories);
    const int32_t m = CtSeriesCount(c->seriesValues);
    for (int32_t i = 1; i <= n && c->selItem >= 1 && c->selItem <= m; ++i)
      if (const TbxRect* r = CtRectListAt(d->rects, (i - 1) * m + c->selItem))
        CtDrawRectHandles(area, *r);
  } else if (c->selKind == kCtPartValueLabels) {
    TbxRect r{};
    int16_t index = c->selItem;
    CtRectListLabels(area, 1, &r, TbxPoint{}, &index, d->rects, d->horizontal != 0, chart);
  } else {
    CtDrawPartHandles(area, d->horizontal != 0, chart);
  }
}

int32_t CtLineHitTest(CtArea* area, TbxHandle chart, TbxPoint point) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  const CtLineData* d = CtLineOf(chart);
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
    CtRectListLabels(area, 2, &r, point, &series, d->rects, d->horizontal != 0, chart);
    if (series > 0) return Part(kCtPartValueLabels, series);
  }
  if (t->depthH == 0 && t->depthV == 0 && d->markers) {
    CtBarHit marker{};
    if (CtFindBar(c->seriesValues, area, point, d->rects, &marker) > 0)
      return Part(kCtPartSeries, marker.series);
  }
  if (c->chartType == 4) {
    CtPenAndColour saved;
    CtSavePenAndColour(area, &saved);
    TbxPenReset();
    CtSetForeColorLong(0);
    const int32_t series = CtLineDrawLines(area, point, chart);
    CtRestorePenAndColour(area, saved);
    if (series > 0) return Part(kCtPartSeries, series);
  }
  int16_t kind = 0, item = 0;
  const bool grid = d->horizontal ? CtHitTestGridH(area, &kind, &item, point, chart)
                                  : CtHitTestGrid(area, &kind, &item, point, chart);
  if (grid) return Part(kind, item);
  return Part(kCtPartPlot, 0);
}
