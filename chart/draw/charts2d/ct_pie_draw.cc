// The pie's drawing: the slices with their arcs and radii, the data value
// labels around them and the legend; what lies at a point; the selection
// feedback; and a slice dragged out of the pie.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/draw/axes/ct_label_text.h"
#include "chart/draw/axes/ct_legend.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/draw/axes/ct_value_labels.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts2d/ct_flat_proc.h"
#include "chart/draw/charts2d/ct_pie.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"

namespace {

int32_t Part(int16_t kind, int32_t item) { return (int32_t(kind) << 16) | (item & 0xFFFF); }

TbxFixed Degrees(int32_t d) { return TbxFixed(d * 65536); }

TbxPolygon Wedge(CtArea* area, const CtPieSliceGeometry& g, TbxFixed radius) {
  TbxPolygonOpen();
  CtPieWedgePath(area, g.h, g.v, radius, g.theta0, g.span, false);
  return TbxPolygonClose();
}

TbxRect Square(const CtPieSliceGeometry& g, TbxFixed radius) {
  const int16_t r = int16_t(CtFixedRound(radius));
  return TbxRect{int16_t(g.v - r), int16_t(g.h - r), int16_t(g.v + r), int16_t(g.h + r)};
}

// The two radii of a slice, from the centre to both ends of its arc.
void Radii(CtArea* area, const CtPieSliceGeometry& g, TbxFixed radius) {
  const TbxPoint a = CtPiePoint(g.h, g.v, radius, Degrees(g.theta0));
  const TbxPoint b = CtPiePoint(g.h, g.v, radius, Degrees(g.theta0 + g.span));
  CtMoveTo(area, g.h, g.v);
  CtLineTo(area, a.h, a.v);
  CtMoveTo(area, g.h, g.v);
  CtLineTo(area, b.h, b.v);
}

void DrawSlice(CtArea* area, const CtChartRec& c, const CtPieSliceGeometry& g, TbxFixed radius,
               int32_t i) {
  const CtFillStyle fill = CtSeriesFill(c.seriesFills, i);
  const CtLineStyle line = CtSeriesLine(c.seriesLines, i);
  const TbxRect square = Square(g, radius);
  TbxPattern pattern;
  // A slice of no span is not filled: the platform's arc would be empty.
  if (CtSetFillStyle(area, fill, &pattern) && g.span != 0)
    TbxArcFill(square, g.start, g.span, pattern);
  CtSetLineStyle(area, nullptr, line);
  if (line.fill.kind != kCtStyleNone) TbxArcFrame(square, g.start, g.span);
  Radii(area, g, radius);
  CtFlatLineWidthReset(area);
}

// The text of slice i's label by the content setting; null for none.
TbxHandle LabelText(CtArea* area, const CtChartRec& c, const CtFlatTail& t, int32_t i,
                    double total) {
  const double sum = CtCategorySum(area, c, i, c.seriesValues);
  TbxHandle text{};
  const uint8_t content = t.valueLabelContent;
  if (content == 0 || content == 3) {
    CtTypedValue value{};
    value.type = 1;
    value.real = sum;
    text = CtFormatStyledValue(t.valueLabelFormat, value);
  } else if (content == 2 || content == 4) {
    CtTypedValue value{};
    if (CtElementValue(c.categories, i, &value))
      text = CtFormatStyledValue(t.valueLabelFormat, value);
  }
  if (content == 1 || content == 3 || content == 4) {
    const bool first = content != 1;
    if (!text) text = CtNewHandleLocked(0);
    if (!text) return TbxHandle{};
    CtAppendPercentLabel(area, first && t.valueLabelOrient == 0, first, sum, total, text);
  }
  return text;
}

double TotalOfValues(CtArea* area, const CtChartRec& c) {
  double total = 0;
  for (int32_t i = 1; i <= CtArrayCount(c.categories); ++i)
    total += CtCategorySum(area, c, i, c.seriesValues);
  return total;
}

}  // namespace

void CtPieLabels(TbxHandle chart, CtArea* area, int16_t mode, TbxRect* rect, TbxPoint point,
                 int16_t* index) {
  if (mode == 2) *index = 0;
  if (mode == 3) *rect = TbxRect{};
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  const CtPieData* d = CtPieOf(chart);
  if (c == nullptr || t == nullptr || d == nullptr) return;
  const uint8_t content = t->valueLabelContent;
  const double total = content == 1 || content == 3 || content == 4 ? TotalOfValues(area, *c) : 0;
  TbxFixed distance = d->radius;
  if (t->valueLabelPos == 1) distance = TbxFixed(int64_t(d->radius) * 12 / 10);
  if (t->valueLabelPos == 4) distance = TbxFixed(int64_t(d->radius) * 3 / 4);
  const uint32_t colour = CtGetForeColorLong();
  CtTextState text;
  CtSaveTextState(&text);
  const uint8_t position = t->valueLabelPos;
  const int32_t n = CtPieDrawnSlices(chart);
  for (int32_t i = 1; i <= n; ++i) {
    if (mode == 1 && i != *index) continue;
    CtPieSliceGeometry g{};
    if (!CtPieSliceGeometryOf(chart, i, &g)) break;
    CtSetTextStyle(area, CtSeriesText(t->labelTexts, i));
    TbxFontMetrics metrics{};
    TbxFontGetMetrics(&metrics);
    const TbxHandle label = LabelText(area, *c, *t, i, total);
    if (!label) continue;
    const TbxFixed bisector = Degrees((450 - g.span - g.start) % 360) + TbxFixedRatio(g.span, 2);
    const TbxPoint anchor = CtPiePoint(g.h, g.v, distance, bisector);
    const CtFillStyle fill = CtSeriesFill(t->labelFills, i);
    CtValueLabelPlace place{};
    place.area = area;
    place.draw = mode == 0;
    place.text = label;
    place.ascent = metrics.ascent;
    place.lineHeight = int16_t(metrics.ascent + metrics.descent);
    place.fill = &fill;
    // A square far larger than the label centres it on the anchor.
    place.point = TbxRect{int16_t(anchor.v - 1000), int16_t(anchor.h - 1000),
                          int16_t(anchor.v + 1000), int16_t(anchor.h + 1000)};
    place.defaultCoordinate = place.point.top;
    place.chart = chart;
    t->valueLabelPos = 4;
    CtPlaceValueLabel(&place);
    t = CtFlatOf(chart);
    t->valueLabelPos = position;
    CtDisposeHandle(label);
    if (mode == 1) CtDrawRectHandles(area, place.out);
    if (mode == 3) CtUniteRect(place.out, rect);
    if (mode == 2 && CtRectContains(place.out, point)) {
      *index = int16_t(i);
      break;
    }
  }
  CtRestoreTextState(text);
  CtSetForeColorLong(colour);
}

void CtPieDraw(CtArea* area, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  const CtPieData* d = CtPieOf(chart);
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
  CtPenAndColour slices;
  CtSavePenAndColour(area, &slices);
  const int32_t n = CtPieDrawnSlices(chart);
  for (int32_t i = 1; i <= n; ++i) {
    CtPieSliceGeometry g{};
    if (CtPieSliceGeometryOf(chart, i, &g)) DrawSlice(area, *c, g, d->radius, i);
  }
  CtRestorePenAndColour(area, slices);
  if (t->valueLabelPos != 0) {
    TbxRect r{};
    int16_t index = 0;
    CtPieLabels(chart, area, 0, &r, TbxPoint{}, &index);
  }
  if (c->legend.shown) CtDrawLegend(area, true, chart);
  CtRestoreClipRegion(&clip);
  CtRestorePenAndColour(area, pen);
  CtRestoreTextState(text);
}

int32_t CtPieHitSlice(CtArea* area, TbxPoint point, TbxHandle chart) {
  const CtPieData* d = CtPieOf(chart);
  if (d == nullptr) return 0;
  const int32_t n = CtPieDrawnSlices(chart);
  for (int32_t i = 1; i <= n; ++i) {
    CtPieSliceGeometry g{};
    if (!CtPieSliceGeometryOf(chart, i, &g)) break;
    const TbxPolygon wedge = Wedge(area, g, d->radius);
    TbxRegionOpen();
    TbxPolygonFrame(wedge);
    if (TbxRegionClose().Contains(point.h, point.v)) return i;
  }
  return 0;
}

int32_t CtPieHitTest(CtArea* area, TbxHandle chart, TbxPoint point) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr || CtPieOf(chart) == nullptr) return 0;
  if (c->legend.shown && CtHitTestLegend(point, chart)) return Part(kCtPartLegend, 0);
  if (t->valueLabelPos != 0) {
    TbxRect r{};
    int16_t slice = 0;
    CtPieLabels(chart, area, 2, &r, point, &slice);
    if (slice > 0) return Part(kCtPartValueLabels, slice);
  }
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  TbxPenReset();
  CtSetForeColorLong(0);
  const int32_t slice = CtPieHitSlice(area, point, chart);
  CtRestorePenAndColour(area, saved);
  return slice > 0 ? Part(kCtPartSeries, slice) : 0;
}

void CtPieDrawSelection(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const CtPieData* d = CtPieOf(chart);
  if (c == nullptr || d == nullptr) return;
  if (c->selKind == kCtPartLegend) {
    CtDrawLegendHandles(area, chart);
  } else if (c->selKind == kCtPartSeries) {
    CtPieSliceGeometry g{};
    if (c->selItem > CtPieDrawnSlices(chart) || !CtPieSliceGeometryOf(chart, c->selItem, &g))
      return;
    const TbxPoint a = CtPiePoint(g.h, g.v, d->radius, Degrees(g.theta0));
    const TbxPoint b = CtPiePoint(g.h, g.v, d->radius, Degrees(g.theta0 + g.span));
    CtDrawHandle(area, g.h, g.v);
    CtDrawHandle(area, a.h, a.v);
    CtDrawHandle(area, b.h, b.v);
  } else if (c->selKind == kCtPartValueLabels) {
    TbxRect r{};
    int16_t index = c->selItem;
    CtPieLabels(chart, area, 1, &r, TbxPoint{}, &index);
  }
}

namespace {

// The slice's outline at an explosion distance (16.16 pixels), in the
// exclusive-or pen: drawing it twice erases it.
void DragOutline(CtArea* area, TbxHandle chart, int32_t i, TbxFixed distance) {
  CtPieData* d = CtPieOf(chart);
  CtPieSlice* s = CtPieSliceAt(d->slices, i);
  const TbxFixed saved = s->offset;
  s->offset = d->radius != 0 ? TbxFixedDivide(distance, d->radius) : 0;
  CtPieSliceGeometry g{};
  if (CtPieSliceGeometryOf(chart, i, &g))
    CtPieWedgePath(area, g.h, g.v, d->radius, g.theta0, g.span, true);
  s->offset = saved;
}

}  // namespace

bool CtPieDragSlice(CtArea* area, TbxPoint start, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  CtPieData* d = CtPieOf(chart);
  const int32_t i = c != nullptr ? c->selItem : 0;
  CtPieSlice* s =
      d != nullptr && i <= CtPieDrawnSlices(chart) ? CtPieSliceAt(d->slices, i) : nullptr;
  if (s == nullptr) return false;
  const TbxFixed distance0 = TbxFixedMultiply(s->offset, d->radius);
  // The bisector's direction decides which mouse movement pulls the slice.
  const int16_t sliceStart = int16_t(s->start + d->startAngle);
  const TbxFixed bisector = Degrees(450 - sliceStart) - TbxFixedRatio(s->span, 2);
  const TbxPoint unit = CtPiePoint(0, 0, Degrees(100), bisector);
  const bool alongH = std::abs(unit.h) >= std::abs(unit.v);
  const int32_t sign = alongH ? (unit.h >= 0 ? 1 : -1) : (unit.v >= 0 ? 1 : -1);
  CtPenAndColour pen;
  CtSavePenAndColour(area, &pen);
  TbxPenMode(10);
  TbxFixed distance = distance0;
  DragOutline(area, chart, i, distance);
  TbxPoint last = start;
  while (TbxMouseButtonHeld()) {
    TbxPoint now{};
    TbxMouseGetLocal(&now);
    if (now.h == last.h && now.v == last.v) continue;
    last = now;
    const int32_t moved = alongH ? now.h - start.h : now.v - start.v;
    const TbxFixed next = std::max<TbxFixed>(distance0 + TbxFixed(sign * moved * 65536), 0);
    if (next == distance) continue;
    DragOutline(area, chart, i, distance);
    distance = next;
    DragOutline(area, chart, i, distance);
  }
  DragOutline(area, chart, i, distance);
  TbxPenMode(8);
  CtRestorePenAndColour(area, pen);
  d = CtPieOf(chart);
  s = CtPieSliceAt(d->slices, i);
  s->offset = d->radius != 0 ? TbxFixedDivide(distance, d->radius) : 0;
  return distance != distance0;
}

int16_t CtSetPieSliceOffset(CtArea* area, int16_t slice, int16_t percent, TbxHandle chart) {
  CtHLock(chart);
  CtPieData* d = CtPieOf(chart);
  const int32_t count = d != nullptr ? CtPieSliceCount(d->slices) : 0;
  if (d != nullptr && slice >= 0 && slice <= count && percent >= 0) {
    const TbxFixed offset = TbxFixedRatio(percent, 100);
    for (int32_t i = 1; i <= count; ++i)
      if (slice < 1 || i == slice) CtPieSliceAt(d->slices, i)->offset = offset;
    CtPieRelayout(area, chart);
    CtPieFitFrame(area, chart);
  }
  CtHUnlock(chart);
  return 0;
}
