// The line chart's layout: the axes around the plot, a marker rectangle
// for every point (category-major, as the column chart's bars), and the
// frame of every part with the data labels and the legend.
#include <algorithm>
#include <cmath>

#include "chart/draw/axes/ct_axis_draw.h"
#include "chart/draw/axes/ct_layout_axes.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts2d/ct_line.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_fixed.h"

namespace {

constexpr int32_t kMaxPoints = (0x7FFFFFFF - 4) / 8;
constexpr int32_t kHalfMarker = 4;

int16_t Clamp16(double v) { return int16_t(std::clamp<double>(v, -32000, 32000)); }

// The value's pixel offset from the axis minimum, truncated toward zero.
double RawOffset(const CtChartRec& c, double v) {
  return std::trunc((v - c.valueMin.get()) * c.pixelsPerUnit.get());
}

}  // namespace

CtLineData* CtLineOf(TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || !c->isFlat || (c->chartType != 4 && c->chartType != 5) ||
      CtHandleSize(chart) < kCtFlatRecordSize + int32_t(sizeof(CtLineData)))
    return nullptr;
  return reinterpret_cast<CtLineData*>(reinterpret_cast<uint8_t*>(c) + kCtFlatRecordSize);
}

TbxHandle CtLinePoints(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  const CtLineData* d = CtLineOf(chart);
  if (c == nullptr || t == nullptr || d == nullptr) return TbxHandle{};
  const int32_t n = std::max<int32_t>(CtArrayCount(c->categories), 0);
  const int32_t m = std::max<int32_t>(CtSeriesCount(c->seriesValues), 0);
  if (n > 0 && int64_t(n) * m > kMaxPoints) return TbxHandle{};
  TbxHandle list{};
  if (CtNewRectList(n * m, &list) != 0) return TbxHandle{};
  const TbxRect& p = c->plotRect;
  const bool horizontal = d->horizontal != 0;
  const bool catReversed = t->axes[0].reversed != 0;
  const bool valueReversed = t->axes[1].reversed != 0;
  const int16_t extent = int16_t(horizontal ? p.bottom - p.top : p.right - p.left);
  const int64_t group = n > 0 ? TbxFixedRatio(extent, int16_t(std::min<int32_t>(n, 0x7FFF))) : 0;
  // Upright: from the left edge rightward (reversed: from the right);
  // horizontal: from the bottom upward (reversed: from the top down).
  int64_t step = group, start = 0;
  if (!horizontal) {
    if (catReversed) step = -group;
    start = int64_t(catReversed ? p.right : p.left) << 16;
  } else {
    if (!catReversed) step = -group;
    start = int64_t(catReversed ? p.top : p.bottom) << 16;
  }
  start += step >> 1;
  const bool logarithmic = c->valueScale == 1;
  int32_t k = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const int64_t fixed =
        std::clamp<int64_t>(start + (i - 1) * step, -(int64_t(32000) << 16), int64_t(32000) << 16);
    const int32_t at = CtFixedRound(TbxFixed(fixed));
    double positive = 0, negative = 0;
    for (int32_t j = 1; j <= m; ++j) {
      const TbxHandle values = CtSeriesAt(c->seriesValues, j - 1).values;
      double v =
          i <= CtArrayCount(values) ? CtGetArrayValueAsReal(area, logarithmic, i, values) : 0;
      if (!std::isfinite(v)) v = 0;
      if (d->stacked == 1) v = v >= 0 ? (positive += v) : (negative += v);
      double position = 0;
      if (!horizontal) {
        // No lower limit: a value below the minimum falls below the plot.
        const double off = RawOffset(*c, v);
        position = valueReversed ? p.top + off : p.bottom - off;
      } else {
        const double off = std::max(0.0, RawOffset(*c, v));
        position = valueReversed ? p.right - off : p.left + off;
      }
      const int16_t ph = Clamp16(horizontal ? position : at);
      const int16_t pv = Clamp16(horizontal ? at : position);
      *CtRectListAt(list, ++k) = TbxRect{int16_t(pv - kHalfMarker), int16_t(ph - kHalfMarker),
                                         int16_t(pv + kHalfMarker), int16_t(ph + kHalfMarker)};
    }
  }
  return list;
}

void CtLineLayout(CtArea* area, TbxHandle chart, int16_t width, int16_t height) {
  CtLineData* d = CtLineOf(chart);
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || d == nullptr) return;
  CtDisposeHandle(d->rects);
  d->rects = {};
  c->plotRect = TbxRect{0, 0, height, width};
  if (d->horizontal) CtLayoutAxesH(area, chart);
  else CtLayoutAxes(area, chart);
  const TbxHandle rects = CtLinePoints(area, chart);
  if (CtLineData* again = CtLineOf(chart)) again->rects = rects;
  CtLineComputeFrame(area, chart);
  if (CtChartRec* after = CtChartOf(chart)) after->needsLayout = 1;
}

void CtLineRelayout(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  CtLineLayout(area, chart, int16_t(c->plotRect.right - c->plotRect.left),
               int16_t(c->plotRect.bottom - c->plotRect.top));
}

void CtLineFitFrame(CtArea* area, TbxHandle chart) {
  const CtLineData* d = CtLineOf(chart);
  if (d == nullptr) return;
  int16_t w = 0, h = 0;
  if (CtLayoutPart(area, d->horizontal != 0, &w, &h, chart)) CtLineLayout(area, chart, w, h);
}

void CtLineComputeFrame(CtArea* area, TbxHandle chart) {
  const CtFlatTail* t = CtFlatOf(chart);
  const CtLineData* d = CtLineOf(chart);
  if (t == nullptr || d == nullptr) return;
  TbxRect labels{};
  if (t->valueLabelPos != 0) {
    int16_t index = 0;
    CtRectListLabels(area, 3, &labels, TbxPoint{}, &index, d->rects, d->horizontal != 0, chart);
  }
  CtFlatComputeFrame(area, chart, t->valueLabelPos != 0 ? &labels : nullptr);
}
