// The column chart's layout: the axes around a plot of a given size, the
// bar of each category and series at the computed scale, and the frame
// that holds every part with the data labels and the legend.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/draw/axes/ct_axis_draw.h"
#include "chart/draw/axes/ct_axis_layout.h"
#include "chart/draw/axes/ct_layout_axes.h"
#include "chart/draw/axes/ct_legend.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/draw/axes/ct_value_labels.h"
#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_fixed.h"

namespace {

constexpr int32_t kMaxBars = (0x7FFFFFFF - 4) / 8;

int32_t Round(int64_t fixed) {
  return CtFixedRound(
      TbxFixed(std::clamp<int64_t>(fixed, -(int64_t(32000) << 16), int64_t(32000) << 16)));
}

// The geometry every bar of one category shares.
struct BarSteps {
  int64_t group, halfGap, width, seriesStep;  // 16.16 fixed point
};

BarSteps StepsFor(int32_t extent, int32_t n, int32_t m, const CtColumnData& d) {
  const double g = d.gap * 0.01, o = d.overlap * 0.01;
  BarSteps s{};
  s.group = n > 0 ? TbxFixedRatio(int16_t(extent), int16_t(std::min<int32_t>(n, 0x7FFF))) : 0;
  const double u = double(s.group) / ((m - 1) * (1 - o) + g + 1);
  s.halfGap = int64_t(std::trunc(g * 0.5 * u));
  s.width = int64_t(std::trunc(u));
  s.seriesStep = int64_t(std::trunc(double(s.width) - o * u));
  return s;
}

// The pixel offset of value x from the value axis' minimum.
int32_t Offset(const CtChartRec& c, double x) {
  return x - c.valueMin.get() > 0 ? CtValueOffset(c, x) : 0;
}

// The two value ends of bar (i, j): the baseline and the value, or the
// stacked span, in value units (the baseline as NaN: the axis' position).
struct Span {
  double low, high;
  bool fromBaseline;
};

Span SpanOf(CtArea* area, const CtChartRec& c, const CtColumnData& d, int32_t i, double v,
            double* positive, double* negative) {
  if (d.stackMode == 0) return Span{v, v, true};
  Span s{};
  if (v >= 0) {
    s = Span{*positive, *positive + v, false};
    *positive += v;
  } else {
    s = Span{*negative + v, *negative, false};
    *negative += v;
  }
  if (d.stackMode == 2) {
    const double total = CtCategorySum(area, c, i, c.seriesValues);
    if (total > 0) {
      s.low /= total * 0.01;
      s.high /= total * 0.01;
    }
  }
  return s;
}

TbxHandle BarRects(CtArea* area, TbxHandle chart, bool horizontal) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  const CtColumnData* d = CtColumnOf(chart);
  if (c == nullptr || t == nullptr || d == nullptr) return TbxHandle{};
  const int32_t n = std::max<int32_t>(CtArrayCount(c->categories), 0);
  const int32_t m = std::max<int32_t>(CtSeriesCount(c->seriesValues), 0);
  if (n > 0 && int64_t(n) * m > kMaxBars) return TbxHandle{};
  TbxHandle list{};
  if (CtNewRectList(n * m, &list) != 0) return TbxHandle{};
  const TbxRect& p = c->plotRect;
  const bool catReversed = t->axes[0].reversed != 0;
  const bool valueReversed = t->axes[1].reversed != 0;
  const int32_t extent = horizontal ? p.bottom - p.top : p.right - p.left;
  BarSteps s = StepsFor(extent, n, m, *d);
  int64_t start = 0;
  // Upright bars step right from the left edge; horizontal bars step up
  // from the bottom; a reversed category axis starts at the other edge.
  const bool negate = horizontal ? !catReversed : catReversed;
  if (!horizontal) start = int64_t(catReversed ? p.right : p.left) << 16;
  else start = int64_t(catReversed ? p.top : p.bottom) << 16;
  if (negate) s.group = -s.group, s.halfGap = -s.halfGap, s.seriesStep = -s.seriesStep;
  const int16_t baseline = t->axes[0].position;
  const bool logarithmic = c->valueScale == 1;
  int32_t k = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const int64_t e = start + s.halfGap + (i - 1) * s.group;
    double positive = 0, negative = 0;
    for (int32_t j = 1; j <= m; ++j, ++k) {
      const int64_t ej = e + (j - 1) * s.seriesStep;
      // The two ends along the category axis.
      int32_t lo = 0, hi = 0;
      if (!horizontal) {
        lo = catReversed ? Round(ej - s.width) : Round(ej);
        hi = catReversed ? Round(ej) : Round(ej + s.width);
      } else {
        lo = catReversed ? Round(ej) : Round(ej - s.width);
        hi = catReversed ? Round(ej + s.width) : Round(ej);
      }
      const TbxHandle values = CtSeriesAt(c->seriesValues, j - 1).values;
      double v =
          i <= CtArrayCount(values) ? CtGetArrayValueAsReal(area, logarithmic, i, values) : 0;
      if (!std::isfinite(v)) v = 0;
      const Span span = SpanOf(area, *c, *d, i, v, &positive, &negative);
      auto position = [&](double x) -> int32_t {
        const int32_t off = Offset(*c, x);
        if (!horizontal) return valueReversed ? p.top + off : p.bottom - off;
        return valueReversed ? p.right - off : p.left + off;
      };
      int32_t a = position(span.high);
      int32_t b = span.fromBaseline ? baseline : position(span.low);
      if (a > b) std::swap(a, b);
      TbxRect r{};
      if (!horizontal) {
        r = TbxRect{int16_t(std::max<int32_t>(a, p.top)), int16_t(lo),
                    int16_t(std::min<int32_t>(b, p.bottom)), int16_t(hi)};
      } else {
        r = TbxRect{int16_t(lo), int16_t(std::max<int32_t>(a, p.left)), int16_t(hi),
                    int16_t(std::min<int32_t>(b, p.right))};
      }
      *CtRectListAt(list, k + 1) = r;
    }
  }
  return list;
}

}  // namespace

CtColumnData* CtColumnOf(TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || !c->isFlat ||
      CtHandleSize(chart) < kCtFlatRecordSize + int32_t(sizeof(CtColumnData)))
    return nullptr;
  return reinterpret_cast<CtColumnData*>(reinterpret_cast<uint8_t*>(c) + kCtFlatRecordSize);
}

int16_t CtNewRectList(int32_t count, TbxHandle* out) {
  *out = {};
  if (count < 0 || count > kMaxBars) return -108;
  const TbxHandle h = CtNewHandleLocked(4 + 8 * count);
  if (!h) return -108;
  CtStore<int32_t>(CtHandleData(h), 0, count);
  *out = h;
  return 0;
}

int32_t CtRectListCount(TbxHandle list) {
  const void* data = CtHandleData(list);
  if (data == nullptr || CtHandleSize(list) < 4) return 0;
  const int32_t count = CtLoad<int32_t>(data, 0);
  return std::clamp<int32_t>(count, 0, (CtHandleSize(list) - 4) / 8);
}

TbxRect* CtRectListAt(TbxHandle list, int32_t index) {
  if (index < 1 || index > CtRectListCount(list)) return nullptr;
  return reinterpret_cast<TbxRect*>(static_cast<uint8_t*>(CtHandleData(list)) + 4 +
                                    8 * (index - 1));
}

TbxHandle CtColumnBarRects(CtArea* area, TbxHandle chart) { return BarRects(area, chart, false); }
TbxHandle CtColumnBarRectsH(CtArea* area, TbxHandle chart) { return BarRects(area, chart, true); }

void CtColumnLayout(CtArea* area, TbxHandle chart, int16_t width, int16_t height) {
  CtColumnData* d = CtColumnOf(chart);
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || d == nullptr) return;
  CtDisposeHandle(d->rects);
  d->rects = {};
  c->plotRect = TbxRect{0, 0, height, width};
  const bool horizontal = d->horizontal != 0;
  if (horizontal) CtLayoutAxesH(area, chart);
  else CtLayoutAxes(area, chart);
  const TbxHandle rects =
      horizontal ? CtColumnBarRectsH(area, chart) : CtColumnBarRects(area, chart);
  if (CtColumnData* again = CtColumnOf(chart)) again->rects = rects;
  CtColumnComputeFrame(area, chart);
  if (CtChartRec* after = CtChartOf(chart)) after->needsLayout = 1;
}

void CtColumnRelayout(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  CtColumnLayout(area, chart, int16_t(c->plotRect.right - c->plotRect.left),
                 int16_t(c->plotRect.bottom - c->plotRect.top));
}

void CtColumnFitFrame(CtArea* area, TbxHandle chart) {
  const CtColumnData* d = CtColumnOf(chart);
  if (d == nullptr) return;
  int16_t w = 0, h = 0;
  if (CtLayoutPart(area, d->horizontal != 0, &w, &h, chart)) CtColumnLayout(area, chart, w, h);
}

void CtColumnComputeFrame(CtArea* area, TbxHandle chart) {
  const CtFlatTail* t = CtFlatOf(chart);
  if (t == nullptr) return;
  TbxRect labels{};
  if (t->valueLabelPos != 0) {
    int16_t index = 0;
    CtColumnLabels(area, 3, &labels, TbxPoint{}, &index, chart);
  }
  CtFlatComputeFrame(area, chart, t->valueLabelPos != 0 ? &labels : nullptr);
}

void CtFlatComputeFrame(CtArea* area, TbxHandle chart, const TbxRect* labels) {
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr) return;
  TbxRect e{};
  CtChartExtent(area, 0x7F, &e, c, t);
  if (labels != nullptr) CtUniteRect(*labels, &e);
  CtFrameWithLegend(area, chart, e);
}

void CtFrameWithLegend(CtArea* area, TbxHandle chart, TbxRect e) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  if (c->legend.shown) {
    CtDrawLegend(area, false, chart);
    CtPlaceLegend(e, c);
    const TbxRect legend = CtLegendRect(*c);
    const int16_t grow = CtLabelFrame(c->legend.frame);
    CtUniteRect(TbxRect{int16_t(legend.top - grow), int16_t(legend.left - grow),
                        int16_t(legend.bottom + grow), int16_t(legend.right + grow)},
                &e);
  }
  c->frame = e;
}
