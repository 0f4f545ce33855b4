// The XY chart's drawing: the two value axes with their grids and labels,
// the markers, connections and regression lines of every plotted series,
// the data value labels and the legend; what lies at a point; and the
// selection feedback.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "chart/draw/axes/ct_axis_draw.h"
#include "chart/draw/axes/ct_grids.h"
#include "chart/draw/axes/ct_label_text.h"
#include "chart/draw/axes/ct_legend.h"
#include "chart/draw/axes/ct_plot.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/draw/axes/ct_value_labels.h"
#include "chart/draw/charts2d/ct_flat_proc.h"
#include "chart/draw/charts2d/ct_xy.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"

namespace {

int32_t Part(int16_t kind, int32_t item) { return (int32_t(kind) << 16) | (item & 0xFFFF); }

constexpr int16_t kHalfMarker = 3;

TbxRect MarkerOf(TbxPoint p) {
  return TbxRect{int16_t(p.v - kHalfMarker), int16_t(p.h - kHalfMarker), int16_t(p.v + kHalfMarker),
                 int16_t(p.h + kHalfMarker)};
}

// The pen takes a fill's pattern and colour, one pixel wide.
bool PenFromFill(CtArea* area, const CtFillStyle& fill) {
  TbxPattern pattern;
  if (!CtSetFillStyle(area, fill, &pattern)) return false;
  TbxPenPat(pattern);
  return true;
}

void Marker(CtArea* area, uint8_t style, const TbxRect& r, const CtFillStyle& fill,
            const CtLineStyle& line) {
  TbxPattern pattern;
  switch (style) {
    case 1:
      if (CtSetFillStyle(area, fill, &pattern)) TbxArcFill(r, 0, 360, pattern);
      if (line.fill.kind != kCtStyleNone) {
        CtSetLineStyle(area, nullptr, line);
        TbxArcFrame(r, 0, 360);
      }
      break;
    case 2:
      if (CtSetFillStyle(area, fill, &pattern)) TbxRectFill(r, pattern);
      if (line.fill.kind != kCtStyleNone) {
        CtSetLineStyle(area, nullptr, line);
        TbxRectFrame(r);
      }
      break;
    case 3: {
      if (!PenFromFill(area, fill)) break;
      const int16_t ch = int16_t((r.left + r.right) / 2), cv = int16_t((r.top + r.bottom) / 2);
      CtMoveTo(area, int16_t(r.left + 1), int16_t(r.top + 1));
      CtLineTo(area, int16_t(r.right - 1), int16_t(r.bottom - 1));
      CtMoveTo(area, int16_t(r.right - 1), int16_t(r.top + 1));
      CtLineTo(area, int16_t(r.left + 1), int16_t(r.bottom - 1));
      CtMoveTo(area, ch, r.top);
      CtLineTo(area, ch, r.bottom);
      CtMoveTo(area, r.right, cv);
      CtLineTo(area, r.left, cv);
      break;
    }
    default: return;
  }
  CtFlatLineWidthReset(area);
}

void Connect(CtArea* area, uint8_t style, TbxPoint from, TbxPoint to, const CtLineStyle& line) {
  if (line.fill.kind == kCtStyleNone) return;
  CtSetLineStyle(area, nullptr, line);
  CtMoveTo(area, from.h, from.v);
  CtLineTo(area, to.h, to.v);
  TbxPoint left{}, right{};
  if (style == 2 && CtXYArrowPoints(from, to, &left, &right)) {
    TbxPolygonOpen();
    CtMoveTo(area, to.h, to.v);
    CtLineTo(area, left.h, left.v);
    CtLineTo(area, right.h, right.v);
    CtLineTo(area, to.h, to.v);
    TbxPolygonPaint(TbxPolygonClose());
  }
  CtFlatLineWidthReset(area);
}

}  // namespace

bool CtXYArrowPoints(TbxPoint previous, TbxPoint tip, TbxPoint* left, TbxPoint* right) {
  const double dh = previous.h - tip.h, dv = previous.v - tip.v;
  if (dh == 0 && dv == 0) return false;
  double angle =
      dh != 0 ? std::atan(dv / dh) : (dv > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2);
  if (dh < 0) angle += std::numbers::pi;
  const double along = 10 * std::cos(std::numbers::pi / 8),
               across = 10 * std::sin(std::numbers::pi / 8);
  const double bh = tip.h + std::trunc(along * std::cos(angle));
  const double bv = tip.v + std::trunc(along * std::sin(angle));
  const double wh = std::trunc(across * -std::sin(angle)),
               wv = std::trunc(across * std::cos(angle));
  *left = TbxPoint{int16_t(bv + wv), int16_t(bh + wh)};
  *right = TbxPoint{int16_t(bv - wv), int16_t(bh - wh)};
  return true;
}

void CtXYDrawPoints(CtArea* area, int16_t mode, TbxPoint point, int16_t* series, CtXYHit* hit,
                    TbxHandle chart) {
  if (mode == 2) *series = 0;
  const CtChartRec* c = CtChartOf(chart);
  const CtXYData* d = CtXYOf(chart);
  const int32_t plotted = CtXYPlottedCount(chart);
  if (c == nullptr || d == nullptr || plotted == 0) return;
  TbxRegion* clip = CtNewClipRegion();
  CtClipRectToRgn(area, c->plotRect, clip != nullptr ? *clip : TbxPortGetClip());
  for (int32_t p = 1; p <= plotted; ++p) {
    if (mode == 1 && p != *series) continue;
    const CtFillStyle fill = CtSeriesFill(c->seriesFills, p);
    const CtLineStyle line = CtSeriesLine(c->seriesLines, p);
    TbxPoint previous{};
    bool found = false;
    for (int32_t i = 1; i <= CtXYPointCount(chart, p) && !found; ++i) {
      double x = 0, y = 0;
      if (!CtXYPointValues(area, chart, p, i, false, &x, &y)) continue;
      const TbxPoint at = CtXYPosition(chart, x, y, false);
      const TbxRect marker = MarkerOf(at);
      if (mode == 0) {
        Marker(area, d->pointStyle, marker, fill, line);
        if (i > 1 && d->lineStyle != 0) Connect(area, d->lineStyle, previous, at, line);
      } else if (mode == 1) {
        CtDrawRectHandles(area, marker);
      } else if (d->pointStyle != 0 && CtRectContains(marker, point)) {
        found = true;
        if (hit != nullptr) *hit = CtXYHit{int16_t(i), int16_t(p), marker};
      } else if (i > 1 && d->lineStyle != 0 &&
                 CtHitTestLine(point, previous.h, previous.v, at.h, at.v)) {
        found = true;
      }
      previous = at;
    }
    double ends[4];
    if (!found && mode != 1 && d->showRegression && CtXYRegressionEnds(chart, p, ends)) {
      const TbxPoint a = CtXYPosition(chart, ends[0], ends[1], true);
      const TbxPoint b = CtXYPosition(chart, ends[2], ends[3], true);
      if (mode == 0 && PenFromFill(area, fill)) {
        CtMoveTo(area, a.h, a.v);
        CtLineTo(area, b.h, b.v);
        CtFlatLineWidthReset(area);
      }
      if (mode == 2 && CtHitTestLine(point, a.h, a.v, b.h, b.v)) found = true;
    }
    if (found) {
      *series = int16_t(p);
      break;
    }
  }
  CtRestoreClipRegion(&clip);
}

void CtXYLabels(TbxHandle chart, CtArea* area, int16_t mode, TbxRect* rect, TbxPoint point,
                int16_t* index) {
  if (mode == 2) *index = 0;
  if (mode == 3) *rect = TbxRect{};
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr || CtXYOf(chart) == nullptr) return;
  const uint32_t colour = CtGetForeColorLong();
  CtTextState text;
  CtSaveTextState(&text);
  const int32_t plotted = CtXYPlottedCount(chart);
  for (int32_t p = 1; p <= plotted; ++p) {
    if (mode == 1 && p != *index) continue;
    CtSetTextStyle(area, CtSeriesText(t->labelTexts, p));
    TbxFontMetrics metrics{};
    TbxFontGetMetrics(&metrics);
    const CtFillStyle fill = CtSeriesFill(t->labelFills, p);
    for (int32_t i = 1; i <= CtXYPointCount(chart, p); ++i) {
      double x = 0, y = 0, rx = 0, ry = 0;
      if (!CtXYPointValues(area, chart, p, i, false, &x, &y)) continue;
      CtXYPointValues(area, chart, p, i, true, &rx, &ry);
      TbxHandle label{};
      if (t->valueLabelContent == 0) {
        CtTypedValue vx{}, vy{};
        vx.type = vy.type = 1;
        vx.real = rx;
        vy.real = ry;
        const TbxHandle a = CtFormatStyledValue(t->valueLabelFormat, vx);
        const TbxHandle b = CtFormatStyledValue(t->valueLabelFormat, vy);
        if (a && b) {
          const auto* sa = static_cast<const uint8_t*>(CtHandleData(a));
          const auto* sb = static_cast<const uint8_t*>(CtHandleData(b));
          const int32_t na = CtHandleSize(a), nb = CtHandleSize(b);
          label = CtNewHandleLocked(na + nb + 5);
          if (label) {
            auto* out = static_cast<uint8_t*>(CtHandleData(label));
            out[0] = '(';
            std::memcpy(out + 1, sa, size_t(na));
            std::memcpy(out + 1 + na, " ; ", 3);
            std::memcpy(out + 4 + na, sb, size_t(nb));
            out[4 + na + nb] = ')';
          }
        }
        CtDisposeHandle(a);
        CtDisposeHandle(b);
      } else if (t->valueLabelContent == 2) {
        CtTypedValue value{};
        if (CtElementValue(c->categories, i, &value))
          label = CtFormatStyledValue(t->valueLabelFormat, value);
      }
      if (!label) continue;
      const TbxPoint at = CtXYPosition(chart, x, y, false);
      CtValueLabelPlace place{};
      place.area = area;
      place.draw = mode == 0;
      place.text = label;
      place.ascent = metrics.ascent;
      place.lineHeight = int16_t(metrics.ascent + metrics.descent);
      place.fill = &fill;
      place.point =
          TbxRect{int16_t(at.v - 9), int16_t(at.h - 9), int16_t(at.v + 9), int16_t(at.h + 9)};
      place.defaultCoordinate = place.point.top;
      place.chart = chart;
      CtPlaceValueLabel(&place);
      CtDisposeHandle(label);
      if (mode == 1) CtDrawRectHandles(area, place.out);
      if (mode == 3) CtUniteRect(place.out, rect);
      if (mode == 2 && CtRectContains(place.out, point)) {
        *index = int16_t(p);
        CtRestoreTextState(text);
        CtSetForeColorLong(colour);
        return;
      }
    }
  }
  CtRestoreTextState(text);
  CtSetForeColorLong(colour);
}

void CtXYDraw(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr || CtXYOf(chart) == nullptr) return;
  TbxRegion* clip = CtNewClipRegion();
  CtTextState text;
  CtSaveTextState(&text);
  CtPenAndColour pen;
  CtSavePenAndColour(area, &pen);
  TbxPenReset();
  CtSetForeColorLong(0);
  const TbxRegion saved = clip != nullptr ? *clip : TbxPortGetClip();
  CtClipRectToRgn(area, c->frame, saved);
  CtDrawPlotFill(area, chart);
  bool hit = false, overlap = false;
  TbxRect rect{};
  {
    CtXYAxisView x(chart);
    for (int16_t g = 0; g < 2; ++g) CtValueGridH(area, kCtGridDraw, TbxPoint{}, &hit, g, chart);
    CtDrawValueAxisH(area, chart);
    CtDrawValueLabelsH(area, true, &overlap, &rect, chart);
  }
  for (int16_t g = 0; g < 2; ++g) CtValueGrid(area, kCtGridDraw, TbxPoint{}, &hit, g, chart);
  CtDrawPlotFrame(area, false, chart);
  CtDrawValueAxis(area, chart);
  CtDrawValueLabels(area, true, &overlap, &rect, chart);
  CtDrawAxisTitle(area, true, true, 0, &rect, chart);
  CtDrawAxisTitle(area, false, true, 1, &rect, chart);
  int16_t series = 0;
  CtXYDrawPoints(area, 0, TbxPoint{}, &series, nullptr, chart);
  if (CtFlatOf(chart)->valueLabelPos != 0) {
    int16_t index = 0;
    CtXYLabels(chart, area, 0, &rect, TbxPoint{}, &index);
  }
  if (CtChartOf(chart)->legend.shown) CtDrawLegend(area, true, chart);
  CtRestoreClipRegion(&clip);
  CtRestorePenAndColour(area, pen);
  CtRestoreTextState(text);
}

int32_t CtXYHitTest(CtArea* area, TbxHandle chart, TbxPoint point) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr || CtXYOf(chart) == nullptr) return 0;
  if (c->legend.shown && CtHitTestLegend(point, chart)) return Part(kCtPartLegend, 0);
  int16_t index = 0;
  if (CtHitTestRectPairA(point, chart, &index)) return Part(kCtPartAxisLabels, index);
  if (CtHitTestRectPairB(point, chart, &index)) return Part(kCtPartAxisTitle, index);
  if (CtHitTestRectPairC(point, chart, &index)) return Part(kCtPartAxis, index);
  if (t->valueLabelPos != 0) {
    TbxRect r{};
    int16_t series = 0;
    CtXYLabels(chart, area, 2, &r, point, &series);
    if (series > 0) return Part(kCtPartValueLabels, series);
  }
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  TbxPenReset();
  CtSetForeColorLong(0);
  int16_t series = 0;
  CtXYDrawPoints(area, 2, point, &series, nullptr, chart);
  CtRestorePenAndColour(area, saved);
  if (series > 0) return Part(kCtPartSeries, series);
  for (int16_t g = 1; g >= 0; --g) {
    const int16_t kind = g == 1 ? kCtPartMajorGrid : kCtPartMinorGrid;
    bool hit = false;
    CtValueGrid(area, kCtGridHitTest, point, &hit, g, chart);
    if (hit) return Part(kind, 1);
    {
      CtXYAxisView x(chart);
      CtValueGridH(area, kCtGridHitTest, point, &hit, g, chart);
    }
    if (hit) return Part(kind, 0);
  }
  return Part(kCtPartPlot, 0);
}

void CtXYDrawSelection(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || CtXYOf(chart) == nullptr) return;
  bool hit = false;
  switch (c->selKind) {
    case kCtPartSeries: {
      int16_t series = c->selItem;
      CtXYDrawPoints(area, 1, TbxPoint{}, &series, nullptr, chart);
      break;
    }
    case kCtPartValueLabels: {
      TbxRect r{};
      int16_t index = c->selItem;
      CtXYLabels(chart, area, 1, &r, TbxPoint{}, &index);
      break;
    }
    case kCtPartMajorGrid:
    case kCtPartMinorGrid: {
      const int16_t g = c->selKind == kCtPartMajorGrid ? 1 : 0;
      if (c->selItem == 1) {
        CtValueGrid(area, kCtGridHandles, TbxPoint{}, &hit, g, chart);
      } else {
        CtXYAxisView x(chart);
        CtValueGridH(area, kCtGridHandles, TbxPoint{}, &hit, g, chart);
      }
      break;
    }
    default: CtDrawPartHandles(area, false, chart);
  }
}
