// The pie's geometry: the slices built from the values, each slice's
// centre and angles, points on its arc, its wedge outline and bounds, and
// the layout of a square plot that holds the pie.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "chart/draw/axes/ct_axis_layout.h"
#include "chart/draw/axes/ct_legend.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts2d/ct_flat_proc.h"
#include "chart/draw/charts2d/ct_pie.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_draw.h"

namespace {

// Degrees per radian as the pie has always turned them (not 180 / pi).
constexpr TbxFixed kDegreesPerRadian = 0x00394668;
constexpr int32_t kSegmentsPerTurn = 48;

int32_t Segments(int16_t span, int32_t least) {
  return std::max<int32_t>(std::abs(span) * kSegmentsPerTurn / 360, least);
}

TbxFixed Degrees(int32_t d) { return TbxFixed(d * 65536); }

double Magnitude(CtArea* area, bool logarithmic, int32_t i, TbxHandle values) {
  if (i > CtArrayCount(values)) return 0;
  const double v = CtGetArrayValueAsReal(area, logarithmic, i, values);
  return std::isfinite(v) ? std::fabs(v) : 0;
}

}  // namespace

CtPieData* CtPieOf(TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || !c->isFlat || c->chartType != 6 ||
      CtHandleSize(chart) < kCtFlatRecordSize + int32_t(sizeof(CtPieData)))
    return nullptr;
  return reinterpret_cast<CtPieData*>(reinterpret_cast<uint8_t*>(c) + kCtFlatRecordSize);
}

int32_t CtPieSliceCount(TbxHandle slices) {
  const void* data = CtHandleData(slices);
  if (data == nullptr || CtHandleSize(slices) < 2) return 0;
  return std::clamp<int32_t>(CtLoad<int16_t>(data, 0), 0, (CtHandleSize(slices) - 2) / 8);
}

CtPieSlice* CtPieSliceAt(TbxHandle slices, int32_t i) {
  if (i < 1 || i > CtPieSliceCount(slices)) return nullptr;
  return reinterpret_cast<CtPieSlice*>(static_cast<uint8_t*>(CtHandleData(slices)) + 2 +
                                       8 * (i - 1));
}

int32_t CtPieDrawnSlices(TbxHandle chart) {
  const CtPieData* d = CtPieOf(chart);
  if (d == nullptr) return 0;
  return std::min<int32_t>(CtPieSliceCount(d->slices), CtArrayCount(CtChartOf(chart)->categories));
}

int16_t CtPieBuildSlices(CtArea* area, TbxHandle chart, TbxHandle* out) {
  *out = {};
  const CtChartRec* c = CtChartOf(chart);
  const int32_t n = std::clamp<int32_t>(CtArrayCount(c->categories), 0, 0x7FFF);
  const int32_t m = CtSeriesCount(c->seriesValues);
  const TbxHandle h = CtNewHandleLocked(2 + 8 * n);
  if (!h) return -108;
  CtStore<int16_t>(CtHandleData(h), 0, int16_t(n));
  const bool logarithmic = c->valueScale == 1;
  std::vector<double> sums(size_t(n), 0.0);
  double total = 0;
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t j = 0; j < m; ++j)
      sums[size_t(i - 1)] += Magnitude(area, logarithmic, i, CtSeriesAt(c->seriesValues, j).values);
    total += sums[size_t(i - 1)];
  }
  // With no values at all every angle is 0, and the last slice the circle.
  const double k = total > 0 ? 360 / total : 0;
  double running = 0;
  int32_t previous = 0;
  for (int32_t i = 1; i <= n; ++i) {
    running += sums[size_t(i - 1)];
    const int32_t a = i < n ? std::clamp<int32_t>(int32_t(std::trunc(running * k)), 0, 360) : 360;
    *CtPieSliceAt(h, i) = CtPieSlice{0, int16_t(previous), int16_t(a - previous)};
    previous = a;
  }
  *out = h;
  return 0;
}

TbxPoint CtPiePoint(int16_t h, int16_t v, TbxFixed distance, TbxFixed theta) {
  const TbxFixed radians = TbxFixedDivide(theta, kDegreesPerRadian);
  const TbxFixed dh = TbxFractionMultiply(distance, TbxFractionCos(radians));
  const TbxFixed dv = TbxFractionMultiply(distance, TbxFractionSin(radians));
  return TbxPoint{int16_t(v - CtFixedRound(dv)), int16_t(h + CtFixedRound(dh))};
}

bool CtPieSliceGeometryOf(TbxHandle chart, int32_t i, CtPieSliceGeometry* out) {
  const CtPieData* d = CtPieOf(chart);
  const CtPieSlice* s = d != nullptr ? CtPieSliceAt(d->slices, i) : nullptr;
  if (s == nullptr) return false;
  // A stored slice never spans more than the circle.
  const int16_t span = int16_t(std::clamp<int32_t>(s->span, -360, 360));
  CtPieSliceGeometry g{d->centerH, d->centerV, int16_t(s->start + d->startAngle), span, 0};
  g.theta0 = int16_t((450 - g.start - g.span) % 360);
  if (s->offset != 0) {
    // Out along the bisector by offset x radius.
    const TbxFixed bisector = Degrees(450 - g.start) - TbxFixedRatio(g.span, 2);
    const TbxPoint c = CtPiePoint(g.h, g.v, TbxFixedMultiply(s->offset, d->radius), bisector);
    g.h = c.h;
    g.v = c.v;
  }
  *out = g;
  return true;
}

void CtPieWedgePath(CtArea* area, int16_t h, int16_t v, TbxFixed radius, int16_t theta0,
                    int16_t span, bool arcFrames) {
  const int32_t n = Segments(span, 20);
  const TbxFixed step = TbxFixedRatio(span, int16_t(n));
  int32_t degreeStep = std::max<int32_t>(std::abs(TbxFixedRound(step)), 1);
  if (span < 0) degreeStep = -degreeStep;
  const int16_t r = int16_t(CtFixedRound(radius));
  const TbxRect square{int16_t(v - r), int16_t(h - r), int16_t(v + r), int16_t(h + r)};
  const TbxPoint first = CtPiePoint(h, v, radius, Degrees(theta0));
  const bool whole = std::abs(span) >= 360;
  if (!whole) {
    CtMoveTo(area, h, v);
    CtLineTo(area, first.h, first.v);
  } else {
    CtMoveTo(area, first.h, first.v);
  }
  int32_t degree = theta0, covered = 0;
  TbxFixed angle = Degrees(theta0);
  for (int32_t k = 0; k < n; ++k) {
    if (arcFrames) {
      // The arc pieces stop at the span's end: a rounded step may overrun.
      const int32_t piece = span >= 0 ? std::min<int32_t>(degreeStep, span - covered)
                                      : std::max<int32_t>(degreeStep, span - covered);
      if (piece == 0) break;
      // Arc angles run clockwise from 12 o'clock.
      TbxArcFrame(square, int16_t(90 - degree), int16_t(-piece));
      degree += piece;
      covered += piece;
    } else {
      angle += step;
      const TbxPoint p = CtPiePoint(h, v, radius, angle);
      CtLineTo(area, p.h, p.v);
    }
  }
  if (arcFrames && covered != span) {
    TbxArcFrame(square, int16_t(90 - degree), int16_t(-(span - covered)));
  } else if (!arcFrames) {
    const TbxPoint end = CtPiePoint(h, v, radius, Degrees(theta0 + span));
    CtLineTo(area, end.h, end.v);
  }
  if (!whole) CtLineTo(area, h, v);
  else CtLineTo(area, first.h, first.v);
}

TbxRect CtPieSliceBounds(TbxHandle chart, int32_t i) {
  const CtPieData* d = CtPieOf(chart);
  CtPieSliceGeometry g{};
  if (d == nullptr || !CtPieSliceGeometryOf(chart, i, &g)) return TbxRect{};
  const int32_t n = Segments(g.span, 2);
  int32_t top = g.v, left = g.h, bottom = g.v, right = g.h;
  for (int32_t k = 0; k <= n; ++k) {
    const TbxFixed theta = Degrees(g.theta0) + TbxFixed(int64_t(g.span) * 65536 * k / n);
    const TbxPoint p = CtPiePoint(g.h, g.v, d->radius, theta);
    top = std::min<int32_t>(top, p.v), bottom = std::max<int32_t>(bottom, p.v);
    left = std::min<int32_t>(left, p.h), right = std::max<int32_t>(right, p.h);
  }
  return TbxRect{int16_t(top), int16_t(left), int16_t(bottom + 1), int16_t(right + 1)};
}

void CtPieLayout(CtArea* area, TbxHandle chart, int16_t width, int16_t height) {
  CtPieData* d = CtPieOf(chart);
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || d == nullptr) return;
  const int16_t side = std::max<int16_t>(std::min(width, height), 0);
  d->radius = TbxFixedRatio(side, 2);
  d->centerH = d->centerV = int16_t(side >> 1);
  c->plotRect = TbxRect{0, 0, side, side};
  CtPieComputeFrame(area, chart);
  CtChartOf(chart)->needsLayout = 1;
}

void CtPieRelayout(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  CtPieLayout(area, chart, int16_t(c->plotRect.right - c->plotRect.left),
              int16_t(c->plotRect.bottom - c->plotRect.top));
}

void CtPieFitFrame(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr || CtPieOf(chart) == nullptr) return;
  int16_t fw = 0, fh = 0, bw = 0, bh = 0;
  if (!CtGetFrameSizes(area, &fw, &fh, &bw, &bh, chart)) return;
  const int16_t frame = int16_t(2 * CtLabelFrame(t->plotLine));
  int32_t w = bw - frame, h = bh - frame;
  if (c->legend.shown) {
    int16_t lw = 0, lh = 0;
    CtLegendMargins(area, &lw, &lh, c->legend);
    w -= lw;
    h -= lh;
  }
  CtPieLayout(area, chart, int16_t(std::clamp<int32_t>(w, 10, 32000)),
              int16_t(std::clamp<int32_t>(h, 10, 32000)));
}

void CtPieComputeFrame(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr) return;
  CtTextState text;
  CtSaveTextState(&text);
  TbxRect e{};
  const int32_t n = CtPieDrawnSlices(chart);
  for (int32_t i = 1; i <= n; ++i) {
    TbxRect r = CtPieSliceBounds(chart, i);
    const CtLineStyle line = CtSeriesLine(c->seriesLines, i);
    if (line.fill.kind != kCtStyleNone) {
      const int16_t grow = int16_t(CtUnitsToPixels(line.width) / 2 + 1);
      r = TbxRect{int16_t(r.top - grow), int16_t(r.left - grow), int16_t(r.bottom + grow),
                  int16_t(r.right + grow)};
    }
    CtUniteRect(r, &e);
  }
  if (t->valueLabelPos != 0) {
    TbxRect labels{};
    int16_t index = 0;
    CtPieLabels(chart, area, 3, &labels, TbxPoint{}, &index);
    CtUniteRect(labels, &e);
  }
  CtRestoreTextState(text);
  CtFrameWithLegend(area, chart, e);
}
