// The polar chart's drawing: the value circles and spokes, the value and
// angle labels, the data points, the legend; its hit test and selection
// feedback.
#include <algorithm>
#include <cmath>

#include "chart/draw/axes/ct_label_text.h"
#include "chart/draw/axes/ct_legend.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts2d/ct_polar.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_draw.h"

namespace {

constexpr int32_t kMaxSteps = 10000;
constexpr int16_t kMarker = 5;     // half a marker's side
constexpr int16_t kRimGap = 8;     // angle labels stand this far outside the rim
constexpr int16_t kLabelDrop = 2;  // value labels hang this far below the radius

void LineWidthReset(CtArea* area) {
  if (!area->editor.recordingPicture) return;
  CtSetLineWidth(area, 1, 1);
  CtSetPenSize(area, 1, 1);
}

void Metrics(CtArea* area, const CtLabelBlock& style, int16_t* ascent, int16_t* line) {
  CtSetTextStyle(area, style.text);
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  *ascent = m.ascent;
  *line = int16_t(m.ascent + m.descent);
}

double Radius(const CtChartRec& c, double value) {
  const double r = (value - c.valueMin.get()) * c.pixelsPerUnit.get();
  return std::isfinite(r) ? std::clamp(r, -32000.0, 32000.0) : 0;
}

void Line(CtArea* area, const CtPolarCircle& o, int32_t angle, int32_t from, int32_t to) {
  const TbxPoint a = CtPolarPoint(angle, TbxFixed(from) << 16);
  const TbxPoint b = CtPolarPoint(angle, TbxFixed(to) << 16);
  CtMoveTo(area, int16_t(o.h + a.h), int16_t(o.v + a.v));
  CtLineTo(area, int16_t(o.h + b.h), int16_t(o.v + b.v));
}

// The circles of one grid record, then its spokes from the circles out.
void GridCircles(CtArea* area, const CtChartRec& c, const CtGridRec& grid, double step) {
  if (grid.shown == 0 || grid.line.fill.kind == kCtStyleNone) return;
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  CtSetLineStyle(area, nullptr, grid.line);
  const TbxRect& p = c.plotRect;
  const CtPolarCircle o = CtPolarCentre(p);
  // Whole circles are framed as ovals: the rim of a full turn.
  TbxOvalFrame(TbxRect{p.top, p.left, int16_t(p.bottom - 1), int16_t(p.right - 1)});
  int32_t largest = 0, second = 0;
  double value = c.valueMin.get();
  for (int32_t n = 0; n < kMaxSteps && value < c.valueMax.get(); ++n) {
    const int32_t r = int32_t(Radius(c, value));
    if (r > 0 && r < o.radius) {
      TbxOvalFrame(TbxRect{int16_t(o.v - r), int16_t(o.h - r), int16_t(o.v + r), int16_t(o.h + r)});
      if (r > largest) second = largest, largest = r;
      else if (r > second) second = r;
    }
    if (!(std::isfinite(step) && step > 0)) break;
    value = CtCleanReal(value + step);
  }
  for (int32_t angle = 0; angle < 360; angle += 30) {
    Line(area, o, angle, second, o.radius);
    Line(area, o, angle + 10, largest, o.radius);
    Line(area, o, angle + 20, largest, o.radius);
  }
  LineWidthReset(area);
  CtRestorePenAndColour(area, saved);
}

TbxRect MarkerAt(const CtPolarCircle& o, TbxPoint d) {
  const int16_t h = int16_t(o.h + d.h), v = int16_t(o.v + d.v);
  return TbxRect{int16_t(v - kMarker), int16_t(h - kMarker), int16_t(v + kMarker),
                 int16_t(h + kMarker)};
}

}  // namespace

void CtPolarPoints(CtArea* area, int16_t mode, TbxPoint point, int32_t* pair, int32_t* index,
                   TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  const int32_t selected = *pair;
  if (mode == 2) *pair = 0, *index = 0;
  const CtPolarCircle o = CtPolarCentre(c->plotRect);
  const int32_t pairs = CtPolarPairs(chart);
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  for (int32_t f = 1; f <= pairs; ++f) {
    if (mode == 1 && f != selected) continue;
    const TbxHandle radii = CtSeriesAt(c->seriesValues, 2 * f - 2).values;
    const TbxHandle angles = CtSeriesAt(c->seriesValues, 2 * f - 1).values;
    const uint8_t* fe = CtStyleTableEntry(c->seriesFills, 14, f);
    const uint8_t* le = CtStyleTableEntry(c->seriesLines, 16, f);
    for (int32_t n = CtArrayCount(radii); n >= 1; --n) {
      const double value = CtGetArrayValueAsReal(area, false, n, radii);
      const TbxFixed rho = value > c->valueMin.get() ? TbxRealToFixed(Radius(*c, value)) : 0;
      const double a = CtGetArrayValueAsReal(area, false, n, angles);
      const int32_t angle = std::isfinite(a) ? int32_t(std::fmod(std::trunc(a), 360.0)) : 0;
      const TbxRect r = MarkerAt(o, CtPolarPoint(angle, rho));
      if (mode == 1) {
        CtDrawRectHandles(area, r);
      } else if (mode == 2) {
        if (CtRectContains(r, point)) {
          *pair = f, *index = n;
          CtRestorePenAndColour(area, saved);
          return;
        }
      } else {
        TbxPattern pattern;
        if (fe != nullptr && CtSetFillStyle(area, CtLoad<CtFillStyle>(fe, 0), &pattern))
          TbxArcFill(r, 0, 360, pattern);
        if (le != nullptr && CtLoad<CtLineStyle>(le, 0).fill.kind != kCtStyleNone) {
          CtSetLineStyle(area, nullptr, CtLoad<CtLineStyle>(le, 0));
          TbxOvalFrame(r);
          LineWidthReset(area);
        }
      }
    }
  }
  CtRestorePenAndColour(area, saved);
}

bool CtPolarAngleLabels(CtArea* area, int16_t mode, TbxPoint point, TbxRect* rect,
                        TbxHandle chart) {
  if (mode == 3) *rect = TbxRect{};
  const CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr || t->axisLabels[0].position == 0) return false;
  const CtPolarCircle o = CtPolarCentre(c->plotRect);
  CtTextState text;
  CtSaveTextState(&text);
  CtLabelTextBlock b{};
  b.area = area;
  b.style = &t->axisLabels[0];
  Metrics(area, t->axisLabels[0], &b.ascent, &b.lineHeight);
  bool hit = false;
  for (int32_t angle = 0; angle < 360 && !hit; angle += 30) {
    const TbxPoint d = CtPolarPoint(angle, TbxFixed(o.radius + kRimGap) << 16);
    CtTypedValue value{};
    value.type = kCtInteger;
    value.integer = int16_t(angle);
    b.value = &value;
    b.draw = mode == 0;
    b.reference = TbxRect{};
    b.centreH = TbxFixed(o.h + d.h) << 16;
    b.centreV = TbxFixed(o.v + d.v) << 16;
    CtDrawLabelText(&b);
    if (mode == 1) CtDrawRectHandles(area, b.out);
    if (mode == 2) hit = CtRectContains(b.out, point);
    if (mode == 3) CtUniteRect(b.out, rect);
  }
  CtRestoreTextState(text);
  return hit;
}

bool CtPolarValueLabels(CtArea* area, bool draw, TbxRect* rect, TbxHandle chart) {
  *rect = TbxRect{};
  bool overlap = false;
  TbxRect previous{};
  const CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr || t->axisLabels[1].position == 0) return false;
  const CtPolarCircle o = CtPolarCentre(c->plotRect);
  CtTextState text;
  CtSaveTextState(&text);
  CtLabelTextBlock b{};
  b.area = area;
  b.draw = draw;
  b.style = &t->axisLabels[1];
  Metrics(area, t->axisLabels[1], &b.ascent, &b.lineHeight);
  const double step = c->majorUnit.get();
  double value = c->valueMin.get();
  for (int32_t n = 0; n < kMaxSteps; ++n) {
    const double at = o.h + Radius(*c, value);
    if (at > c->plotRect.right) break;
    CtTypedValue v{};
    v.type = kCtReal;
    v.real = value;
    b.value = &v;
    b.reference = TbxRect{int16_t(o.v + kLabelDrop), 0, int16_t(o.v + kLabelDrop), 0};
    b.centreH = TbxRealToFixed(at);
    b.centreV = kCtNoCentre;
    CtDrawLabelText(&b);
    CtUniteRect(b.out, rect);
    if (CtRectsIntersect(b.out, previous)) overlap = true;
    if (!CtRectEmpty(b.out)) previous = b.out;
    if (!(std::isfinite(step) && step > 0)) break;
    value = CtCleanReal(value + step);
  }
  CtRestoreTextState(text);
  return overlap;
}

void CtPolarDraw(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr) return;
  TbxRegion* clip = CtNewClipRegion();
  CtTextState text;
  CtSaveTextState(&text);
  CtPenAndColour pen;
  CtSavePenAndColour(area, &pen);
  TbxPenReset();
  CtSetForeColorLong(0);
  const TbxRegion saved = clip != nullptr ? *clip : TbxPortGetClip();
  CtClipRectToRgn(area, c->frame, saved);
  GridCircles(area, *c, t->valueGrid[0], c->minorUnit.get());
  GridCircles(area, *c, t->valueGrid[1], c->majorUnit.get());
  TbxRect r{};
  CtPolarValueLabels(area, true, &r, chart);
  int32_t pair = 0, index = 0;
  CtPolarPoints(area, 0, TbxPoint{}, &pair, &index, chart);
  CtPolarAngleLabels(area, 0, TbxPoint{}, &r, chart);
  if (CtChartOf(chart)->legend.shown) CtDrawLegend(area, true, chart);
  CtRestoreClipRegion(&clip);
  CtRestorePenAndColour(area, pen);
  CtRestoreTextState(text);
}

int32_t CtPolarHitTest(CtArea* area, TbxPoint point, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr) return 0;
  if (c->legend.shown && CtHitTestLegend(point, chart)) return kCtPartLegend << 16;
  int32_t pair = 0, index = 0;
  CtPolarPoints(area, 2, point, &pair, &index, chart);
  if (pair != 0) return (kCtPartSeries << 16) | pair;
  if (CtRectContains(t->axisLabels[1].rect, point)) return (kCtPartAxisLabels << 16) | 1;
  TbxRect r{};
  if (CtPolarAngleLabels(area, 2, point, &r, chart)) return kCtPartAxisLabels << 16;
  return 0;
}

void CtPolarSelection(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr) return;
  TbxRect r{};
  int32_t pair = c->selItem, index = 0;
  switch (c->selKind) {
    case kCtPartLegend: CtDrawLegendHandles(area, chart); break;
    case kCtPartAxisLabels:
      if (c->selItem == 1) CtDrawRectHandles(area, t->axisLabels[1].rect);
      else CtPolarAngleLabels(area, 1, TbxPoint{}, &r, chart);
      break;
    case kCtPartSeries: CtPolarPoints(area, 1, TbxPoint{}, &pair, &index, chart); break;
    default: break;
  }
}
