// The XY chart's data: which arrays a plotted series takes its X and Y
// values from, the check of their types, the data ranges, the regression
// lines, where a point lies on the plot, and the X descriptor's view of
// the chart record.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "chart/draw/charts2d/ct_xy.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/support/ct_memory.h"

namespace {

constexpr int16_t kWrongType = 66;
constexpr int16_t kNoSeries = 29;

// Exchanges two packed records by their bytes.
template <class T>
void SwapValues(T* a, T* b) {
  uint8_t t[sizeof(T)];
  std::memcpy(t, a, sizeof(T));
  std::memcpy(a, b, sizeof(T));
  std::memcpy(b, t, sizeof(T));
}

// Exchanges the X descriptor's fields with the chart's value fields (and
// the two axes with their grids and labels); twice restores.
void Exchange(TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  CtXYData* x = CtXYOf(chart);
  if (c == nullptr || t == nullptr || x == nullptr) return;
  SwapValues(&c->valueScale, &x->xScale);
  SwapValues(&t->valueCross, &x->xValueCross);
  SwapValues(&c->autoMin, &x->xAutoMin);
  SwapValues(&c->autoMax, &x->xAutoMax);
  SwapValues(&c->autoMinor, &x->xAutoMinor);
  SwapValues(&c->autoMajor, &x->xAutoMajor);
  SwapValues(&c->dataMin, &x->xDataMin);
  SwapValues(&c->dataMax, &x->xDataMax);
  SwapValues(&c->valueMin, &x->xMin);
  SwapValues(&c->valueMax, &x->xMax);
  SwapValues(&c->minorDateUnit, &x->xMinorDateUnit);
  SwapValues(&c->minorUnit, &x->xMinorUnit);
  SwapValues(&c->majorDateUnit, &x->xMajorDateUnit);
  SwapValues(&c->majorUnit, &x->xMajorUnit);
  SwapValues(&c->pixelsPerUnit, &x->xPixelsPerUnit);
  uint8_t cross[8];
  std::memcpy(cross, t->catCross, 8);
  std::memcpy(t->catCross, x->xCatCross.bytes, 8);
  std::memcpy(x->xCatCross.bytes, cross, 8);
  SwapValues(&t->axes[0], &t->axes[1]);
  SwapValues(&t->catGrid, &t->valueGrid);
  SwapValues(&t->axisLabels[0], &t->axisLabels[1]);
}

// The value kind of an array: numbers, dates, or -1 for a type not plotted.
int16_t KindOf(TbxHandle array) {
  switch (CtArrayType(array)) {
    case 1:
    case 8:
    case 9:
    case 11: return 0;
    case 4: return 2;
    default: return -1;
  }
}

bool IsLog(uint8_t kind) { return kind == 1; }

}  // namespace

CtXYData* CtXYOf(TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || !c->isFlat || (c->chartType != 8 && c->chartType != 80) ||
      CtHandleSize(chart) < kCtFlatRecordSize + int32_t(sizeof(CtXYData)))
    return nullptr;
  return reinterpret_cast<CtXYData*>(reinterpret_cast<uint8_t*>(c) + kCtFlatRecordSize);
}

CtXYAxisView::CtXYAxisView(TbxHandle chart) : chart_(chart) { Exchange(chart_); }
CtXYAxisView::~CtXYAxisView() { Exchange(chart_); }

int32_t CtXYPlottedCount(TbxHandle chart) {
  const CtXYData* d = CtXYOf(chart);
  const CtChartRec* c = CtChartOf(chart);
  if (d == nullptr) return 0;
  const int32_t m = CtSeriesCount(c->seriesValues);
  return d->sharedX ? m : m / 2;
}

bool CtXYSeriesArrays(TbxHandle chart, int32_t p, TbxHandle* x, TbxHandle* y) {
  const CtXYData* d = CtXYOf(chart);
  if (d == nullptr || p < 1 || p > CtXYPlottedCount(chart)) return false;
  const CtChartRec* c = CtChartOf(chart);
  if (d->sharedX) {
    *x = TbxHandle{c->categories.id};
    *y = CtSeriesAt(c->seriesValues, p - 1).values;
  } else {
    *x = CtSeriesAt(c->seriesValues, 2 * p - 2).values;
    *y = CtSeriesAt(c->seriesValues, 2 * p - 1).values;
  }
  return true;
}

int32_t CtXYPointCount(TbxHandle chart, int32_t p) {
  TbxHandle x{}, y{};
  if (!CtXYSeriesArrays(chart, p, &x, &y)) return 0;
  const int32_t first = CtArrayCount(CtSeriesAt(CtChartOf(chart)->seriesValues, 0).values);
  // A plotted series shorter than the first one plots only what it holds.
  return std::max<int32_t>(std::min({first, CtArrayCount(x), CtArrayCount(y)}), 0);
}

bool CtXYPointValues(CtArea* area, TbxHandle chart, int32_t p, int32_t i, bool raw, double* x,
                     double* y) {
  TbxHandle xs{}, ys{};
  if (!CtXYSeriesArrays(chart, p, &xs, &ys) || i < 1 || i > CtXYPointCount(chart, p)) return false;
  const CtXYData* d = CtXYOf(chart);
  *x = CtGetArrayValueAsReal(area, !raw && IsLog(d->xScale), i, xs);
  *y = CtGetArrayValueAsReal(area, !raw && IsLog(CtChartOf(chart)->valueScale), i, ys);
  return std::isfinite(*x) && std::isfinite(*y);
}

TbxPoint CtXYPosition(TbxHandle chart, double x, double y, bool free) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  const CtXYData* d = CtXYOf(chart);
  auto offset = [free](double delta, double scale) {
    const double o = std::trunc(delta * scale);
    return std::clamp(free ? o : std::max(o, 0.0), -32000.0, 32000.0);
  };
  const double dx = offset(x - d->xMin.get(), d->xPixelsPerUnit.get());
  const double dy = offset(y - c->valueMin.get(), c->pixelsPerUnit.get());
  const TbxRect& p = c->plotRect;
  const double h = t->axes[0].reversed ? p.right - dx : p.left + dx;
  const double v = t->axes[1].reversed ? p.top + dy : p.bottom - dy;
  return TbxPoint{int16_t(std::clamp(v, -32000.0, 32000.0)),
                  int16_t(std::clamp(h, -32000.0, 32000.0))};
}

int16_t CtXYCheck(TbxHandle chart, bool sharedX, bool store) {
  CtChartRec* c = CtChartOf(chart);
  if (sharedX) {
    const int16_t type = CtArrayType(c->categories);
    if (type != 1 && type != 4 && type != 8 && type != 9) return kWrongType;
  }
  const int32_t m = CtSeriesCount(c->seriesValues);
  const int32_t plotted = sharedX ? m : m / 2;
  if (plotted <= 0) return kNoSeries;
  const TbxHandle ys = CtSeriesAt(c->seriesValues, sharedX ? 0 : 1).values;
  const TbxHandle xs =
      sharedX ? TbxHandle{c->categories.id} : CtSeriesAt(c->seriesValues, 0).values;
  const int16_t yKind = KindOf(ys), xKind = KindOf(xs);
  if (yKind < 0 || xKind < 0) return kWrongType;
  if (store) {
    c->valueScale = uint8_t(yKind);
    CtXYData* d = CtXYOf(chart);
    d->xScale = uint8_t(xKind);
    d->sharedX = sharedX ? 1 : 0;
  }
  return 0;
}

void CtXYDataRanges(CtArea* area, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  CtXYData* d = CtXYOf(chart);
  if (c == nullptr || d == nullptr) return;
  const int32_t plotted = CtXYPlottedCount(chart);
  // Dates start from the first value; numbers from 0, so a range of
  // numbers always holds 0.
  double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0, x = 0, y = 0;
  if (CtXYPointValues(area, chart, 1, 1, false, &x, &y)) {
    if (d->xScale == 2) xLow = xHigh = x;
    if (c->valueScale == 2) yLow = yHigh = y;
  }
  for (int32_t p = 1; p <= plotted; ++p)
    for (int32_t i = 1; i <= CtXYPointCount(chart, p); ++i) {
      if (!CtXYPointValues(area, chart, p, i, false, &x, &y)) continue;
      xLow = std::min(xLow, x), xHigh = std::max(xHigh, x);
      yLow = std::min(yLow, y), yHigh = std::max(yHigh, y);
    }
  d->xDataMin.set(xLow);
  d->xDataMax.set(xHigh);
  c->dataMin.set(yLow);
  c->dataMax.set(yHigh);
}

void CtXYBuildRegressions(CtArea* area, TbxHandle chart) {
  CtXYData* d = CtXYOf(chart);
  if (d == nullptr) return;
  CtDisposeHandle(d->regressions);
  d->regressions = {};
  if (!d->showRegression) return;
  const int32_t plotted = CtXYPlottedCount(chart);
  const TbxHandle list = CtNewHandleLocked(26 * std::max<int32_t>(plotted, 0));
  if (!list) return;
  for (int32_t p = 1; p <= plotted; ++p) {
    double sx = 0, sy = 0, sxy = 0, n = 0, x = 0, y = 0;
    for (int32_t i = 1; i <= CtXYPointCount(chart, p); ++i) {
      if (!CtXYPointValues(area, chart, p, i, false, &x, &y)) continue;
      sx += x, sy += y, sxy += x * y, n += 1;
    }
    CtXYRegression r{};
    if (n > 0) {
      const double mx = sx / n, my = sy / n;
      double vx = 0;
      for (int32_t i = 1; i <= CtXYPointCount(chart, p); ++i)
        if (CtXYPointValues(area, chart, p, i, false, &x, &y)) vx += (x - mx) * (x - mx);
      vx /= n;
      const double cxy = sxy / n - mx * my;
      r.xMean = mx;
      if (vx == 0) {
        r.vertical = 1;
      } else {
        r.slope = cxy / vx;
        r.intercept = my - r.slope * mx;
      }
    } else {
      r.vertical = 1;
    }
    std::memcpy(static_cast<uint8_t*>(CtHandleData(list)) + 26 * (p - 1), &r, 26);
  }
  CtXYOf(chart)->regressions = list;
}

bool CtXYRegressionEnds(TbxHandle chart, int32_t p, double ends[4]) {
  const CtXYData* d = CtXYOf(chart);
  const CtChartRec* c = CtChartOf(chart);
  if (d == nullptr || !d->regressions || p < 1 || 26 * p > CtHandleSize(d->regressions))
    return false;
  CtXYRegression r;
  std::memcpy(&r, static_cast<const uint8_t*>(CtHandleData(d->regressions)) + 26 * (p - 1), 26);
  if (r.vertical) {
    ends[0] = ends[2] = r.xMean;
    ends[1] = c->valueMin.get();
    ends[3] = c->valueMax.get();
  } else {
    ends[0] = d->xMin.get();
    ends[1] = r.slope * ends[0] + r.intercept;
    ends[2] = d->xMax.get();
    ends[3] = r.slope * ends[2] + r.intercept;
  }
  return true;
}
