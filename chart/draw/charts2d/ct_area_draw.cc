// The area chart's drawing: each series as the polygon between its values
// and the baseline, with the top, end and baseline faces of a depth shift;
// the selection handles at its points; and what lies at a point.
#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/draw/axes/ct_axis_draw.h"
#include "chart/draw/axes/ct_grids.h"
#include "chart/draw/axes/ct_legend.h"
#include "chart/draw/axes/ct_plot.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/draw/axes/ct_value_labels.h"
#include "chart/draw/charts2d/ct_area.h"
#include "chart/draw/charts2d/ct_flat_proc.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fixed.h"
#include "platform/tbx_ports.h"

namespace {

int32_t Part(int16_t kind, int32_t item) { return (int32_t(kind) << 16) | (item & 0xFFFF); }

int16_t Clamp16(double v) { return int16_t(std::clamp<double>(v, -32000, 32000)); }

using SeriesShape = CtAreaShape;

double StackedValue(CtArea* area, const CtChartRec& c, const CtAreaData& d, int32_t i, int32_t b,
                    bool logarithmic) {
  double positive = 0, negative = 0, own = 0;
  for (int32_t j = 1; j <= b; ++j) {
    const TbxHandle values = CtSeriesAt(c.seriesValues, j - 1).values;
    double v = i <= CtArrayCount(values) ? CtGetArrayValueAsReal(area, logarithmic, i, values) : 0;
    if (!std::isfinite(v)) v = 0;
    if (v >= 0) positive += v;
    else negative += v;
    own = v;
  }
  double sum = own >= 0 ? positive : negative;
  if (d.stackMode == 2) {
    const double total = CtCategorySum(area, c, i, c.seriesValues);
    if (total > 0) sum /= total * 0.01;
  }
  return sum;
}

SeriesShape ShapeOf(CtArea* area, const CtChartRec& c, const CtFlatTail& t, const CtAreaData& d,
                    int32_t b, bool stacked) {
  SeriesShape s;
  const int32_t n = CtArrayCount(c.categories);
  const TbxRect& p = c.plotRect;  // already offset by the depth shift
  const bool horizontal = d.horizontal != 0;
  const bool catReversed = t.axes[0].reversed != 0;
  const bool valueReversed = t.axes[1].reversed != 0;
  const int16_t dh = t.depthH, dv = t.depthV;
  const int16_t extent = int16_t(horizontal ? p.bottom - p.top : p.right - p.left);
  int64_t step = TbxFixedRatio(extent, int16_t(std::clamp<int32_t>(n - 1, 1, 0x7FFF)));
  if (!horizontal) {
    const int16_t base = int16_t(t.axes[0].position + dv);
    s.start = TbxPoint{base, catReversed ? p.right : p.left};
    s.end = TbxPoint{base, catReversed ? p.left : p.right};
    if (catReversed) step = -step;
  } else {
    const int16_t base = int16_t(t.axes[0].position + dh);
    s.start = TbxPoint{catReversed ? p.top : p.bottom, base};
    s.end = TbxPoint{catReversed ? p.bottom : p.top, base};
    if (!catReversed) step = -step;
  }
  const int32_t layer = stacked ? 0 : b - 1;
  s.start = TbxPoint{int16_t(s.start.v + layer * dv), int16_t(s.start.h + layer * dh)};
  s.end = TbxPoint{int16_t(s.end.v + layer * dv), int16_t(s.end.h + layer * dh)};
  const bool logarithmic = c.valueScale == 1;
  const int64_t first = int64_t(horizontal ? s.start.v : s.start.h) << 16;
  const TbxHandle values = CtSeriesAt(c.seriesValues, b - 1).values;
  for (int32_t i = 1; i <= n; ++i) {
    int32_t at = horizontal ? s.end.v : s.end.h;
    if (i < n)
      at = CtFixedRound(TbxFixed(std::clamp<int64_t>(
          first + (i - 1) * step, -(int64_t(32000) << 16), int64_t(32000) << 16)));
    double value = 0;
    if (stacked) {
      value = StackedValue(area, c, d, i, b, logarithmic);
    } else {
      value = i <= CtArrayCount(values) ? CtGetArrayValueAsReal(area, logarithmic, i, values) : 0;
      if (!std::isfinite(value)) value = 0;
    }
    const double raw = value - c.valueMin.get();
    const double off = raw > 0 ? std::trunc(raw * c.pixelsPerUnit.get()) : 0;
    TbxPoint point{};
    if (!horizontal) {
      const double v = (valueReversed ? p.top + off : p.bottom - off) + layer * dv;
      point = TbxPoint{Clamp16(v), int16_t(at)};
    } else {
      const double h = (valueReversed ? p.right - off : p.left + off) + layer * dh;
      point = TbxPoint{int16_t(at), Clamp16(h)};
    }
    s.points.push_back(point);
  }
  return s;
}

// The depth face behind the edge q..p: q, q - (dh, dv), p - (dh, dv), p.
TbxPolygon Face(CtArea* area, TbxPoint q, TbxPoint p, int16_t dh, int16_t dv) {
  TbxPolygonOpen();
  CtMoveTo(area, q.h, q.v);
  CtLineTo(area, int16_t(q.h - dh), int16_t(q.v - dv));
  CtLineTo(area, int16_t(p.h - dh), int16_t(p.v - dv));
  CtLineTo(area, p.h, p.v);
  CtLineTo(area, q.h, q.v);
  return TbxPolygonClose();
}

TbxPolygon Outline(CtArea* area, const SeriesShape& s) {
  TbxPolygonOpen();
  CtMoveTo(area, s.start.h, s.start.v);
  for (const TbxPoint& p : s.points) CtLineTo(area, p.h, p.v);
  CtLineTo(area, s.end.h, s.end.v);
  CtLineTo(area, s.start.h, s.start.v);
  return TbxPolygonClose();
}

// The end face and, when it shows, the baseline face of a depth shift.
std::vector<TbxPolygon> SideFaces(CtArea* area, const SeriesShape& s, const CtFlatTail& t,
                                  bool horizontal) {
  const int16_t dh = t.depthH, dv = t.depthV;
  bool e = horizontal ? dv < 0 : dh > 0;
  if (t.axes[0].reversed) e = !e;
  bool f = horizontal ? dh > 0 : dv < 0;
  if (t.axes[1].reversed) f = !f;
  std::vector<TbxPolygon> faces;
  if (e) faces.push_back(Face(area, s.points.front(), s.start, dh, dv));
  else faces.push_back(Face(area, s.points.back(), s.end, dh, dv));
  if (f) faces.push_back(Face(area, s.end, s.start, dh, dv));
  return faces;
}

void Paint(CtArea* area, int16_t mode, const TbxPolygon& shape, const CtFillStyle& fill,
           const CtLineStyle& line, bool filling, bool outlining) {
  TbxPattern pattern;
  if (filling && mode == 0 && CtSetFillStyle(area, fill, &pattern)) TbxPolygonFill(shape, pattern);
  if (outlining && (line.fill.kind != kCtStyleNone || mode == 2)) {
    if (mode == 0) CtSetLineStyle(area, nullptr, line);
    TbxPolygonFrame(shape);
  }
}

}  // namespace

bool CtAreaSeriesShape(CtArea* area, int32_t b, TbxHandle chart, CtAreaShape* out) {
  CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  const CtAreaData* d = CtAreaOfChart(chart);
  const int32_t n = c != nullptr ? CtArrayCount(c->categories) : 0;
  const int32_t m = c != nullptr ? CtSeriesCount(c->seriesValues) : 0;
  if (c == nullptr || t == nullptr || d == nullptr || n < 2 || b < 1 || b > m) return false;
  const TbxRect plot = c->plotRect;
  c->plotRect = CtOffsetRect(plot, t->depthH, t->depthV);
  *out = ShapeOf(area, *c, *t, *d, b, CtAreaStacked(chart));
  c->plotRect = plot;
  return true;
}

void CtAreaDrawSeries(CtArea* area, int16_t mode, int32_t b, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  const CtAreaData* d = CtAreaOfChart(chart);
  const int32_t n = c != nullptr ? CtArrayCount(c->categories) : 0;
  const int32_t m = c != nullptr ? CtSeriesCount(c->seriesValues) : 0;
  if (c == nullptr || t == nullptr || d == nullptr || n < 2 || b < 1 || b > m) return;
  const int16_t dh = t->depthH, dv = t->depthV;
  const bool depth = dh != 0 || dv != 0;
  const bool stacked = CtAreaStacked(chart);
  SeriesShape s;
  CtAreaSeriesShape(area, b, chart, &s);
  const CtFillStyle fill = CtSeriesFill(c->seriesFills, b);
  const CtLineStyle line = CtSeriesLine(c->seriesLines, b);
  if (mode == 1) {
    for (const TbxPoint& p : s.points) CtDrawHandle(area, p.h, p.v);
    if (b == m || stacked) {
      CtDrawHandle(area, s.end.h, s.end.v);
      CtDrawHandle(area, s.start.h, s.start.v);
    }
    return;
  }
  const bool styled = fill.kind != kCtStyleNone || line.fill.kind != kCtStyleNone;
  const bool topFaces =
      depth && styled && (!stacked || b == m || CtSeriesFill(c->seriesFills, b + 1).kind == 0);
  if (topFaces) {
    for (size_t k = 1; k < s.points.size(); ++k) {
      const TbxPolygon face = Face(area, s.points[k - 1], s.points[k], dh, dv);
      Paint(area, mode, face, fill, line, true, true);
      if (mode == 0 && line.fill.kind != kCtStyleNone) CtFlatLineWidthReset(area);
    }
  }
  const TbxPolygon shape = Outline(area, s);
  const std::vector<TbxPolygon> sides =
      depth ? SideFaces(area, s, *t, d->horizontal != 0) : std::vector<TbxPolygon>{};
  Paint(area, mode, shape, fill, line, true, false);
  for (const TbxPolygon& face : sides) Paint(area, mode, face, fill, line, true, false);
  Paint(area, mode, shape, fill, line, false, true);
  for (const TbxPolygon& face : sides) Paint(area, mode, face, fill, line, false, true);
  if (mode == 0 && line.fill.kind != kCtStyleNone) CtFlatLineWidthReset(area);
}

void CtAreaDraw(CtArea* area, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  const CtAreaData* d = CtAreaOfChart(chart);
  if (c == nullptr || d == nullptr || CtFlatOf(chart) == nullptr) return;
  TbxRegion* clip = CtNewClipRegion();
  CtTextState text;
  CtSaveTextState(&text);
  CtPenAndColour pen;
  CtSavePenAndColour(area, &pen);
  TbxPenReset();
  CtSetForeColorLong(0);
  const TbxRegion saved = clip != nullptr ? *clip : TbxPortGetClip();
  {
    CtAreaScaledDepth depth(chart);
    CtClipRectToRgn(area, c->frame, saved);
    if (d->horizontal) CtDrawAxesH(area, chart);
    else CtDrawAxes(area, chart);
    CtClipToPlot(area, saved, chart);
  }
  const int32_t m = CtSeriesCount(c->seriesValues);
  CtPenAndColour series;
  CtSavePenAndColour(area, &series);
  // Stacked series are drawn from the top of the stack down, layers from
  // the front one back.
  for (int32_t k = 0; k < m; ++k)
    CtAreaDrawSeries(area, 0, d->stackMode != 0 ? m - k : k + 1, chart);
  CtRestorePenAndColour(area, series);
  CtClipRectToRgn(area, c->frame, saved);
  if (c->legend.shown) CtDrawLegend(area, true, chart);
  CtRestoreClipRegion(&clip);
  CtRestorePenAndColour(area, pen);
  CtRestoreTextState(text);
}

namespace {

int32_t HitSeries(CtArea* area, TbxHandle chart, TbxPoint point) {
  const CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  const CtAreaData* d = CtAreaOfChart(chart);
  const int32_t m = CtSeriesCount(c->seriesValues);
  const int16_t dh = t->depthH, dv = t->depthV;
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  TbxPenReset();
  CtSetForeColorLong(0);
  int32_t found = 0;
  for (int32_t k = 0; k < m && found == 0; ++k) {
    const int32_t b = d->stackMode != 0 ? k + 1 : m - k;
    t->depthH = t->depthV = 0;
    TbxRegionOpen();
    CtAreaDrawSeries(area, 2, b, chart);
    const TbxRegion outline = TbxRegionClose();
    t->depthH = dh;
    t->depthV = dv;
    const int32_t j = d->stackMode != 0 ? 1 : b;
    if (TbxRegionOffset(outline, int16_t(j * dh), int16_t(j * dv)).Contains(point.h, point.v))
      found = b;
  }
  CtRestorePenAndColour(area, saved);
  return found;
}

int32_t OuterParts(TbxHandle chart, TbxPoint point) {
  const CtChartRec* c = CtChartOf(chart);
  if (c->legend.shown && CtHitTestLegend(point, chart)) return Part(kCtPartLegend, 0);
  int16_t index = 0;
  if (CtHitTestRectPairA(point, chart, &index)) return Part(kCtPartAxisLabels, index);
  if (CtHitTestRectPairB(point, chart, &index)) return Part(kCtPartAxisTitle, index);
  if (CtHitTestRectPairC(point, chart, &index)) return Part(kCtPartAxis, index);
  return 0;
}

}  // namespace

int32_t CtAreaHitTest(CtArea* area, TbxHandle chart, TbxPoint point) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  const CtAreaData* d = CtAreaOfChart(chart);
  if (c == nullptr || t == nullptr || d == nullptr) return 0;
  const int32_t k = d->stackMode != 0 ? 1 : CtSeriesCount(c->seriesValues);
  const bool inPlot =
      CtRectContains(c->plotRect, point) ||
      CtRectContains(CtOffsetRect(c->plotRect, k * t->depthH, k * t->depthV), point);
  if (!inPlot) return OuterParts(chart, point);
  if (const int32_t series = HitSeries(area, chart, point)) return Part(kCtPartSeries, series);
  int16_t kind = 0, item = 0;
  const bool grid = d->horizontal ? CtHitTestGridH(area, &kind, &item, point, chart)
                                  : CtHitTestGrid(area, &kind, &item, point, chart);
  if (!grid) return Part(kCtPartPlot, 0);
  if (const int32_t outer = OuterParts(chart, point)) return outer;
  return Part(kind, item);
}

void CtAreaDrawSelection(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const CtAreaData* d = CtAreaOfChart(chart);
  if (c == nullptr || d == nullptr) return;
  if (c->selKind == kCtPartSeries) CtAreaDrawSeries(area, 1, c->selItem, chart);
  else if (c->selKind != kCtPartValueLabels) CtDrawPartHandles(area, d->horizontal != 0, chart);
}
