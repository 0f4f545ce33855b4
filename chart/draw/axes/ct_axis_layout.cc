#include "chart/draw/axes/ct_axis_layout.h"

#include <algorithm>
#include <cmath>

#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"

namespace {

// Half the height (or width) of the rectangle kept around an axis line.
constexpr int16_t kAxisHalfWidth = 3;

bool IsEmpty(const TbxRect& r) { return r.bottom <= r.top || r.right <= r.left; }

void Unite(const TbxRect& r, bool* any, TbxRect* out) {
  if (IsEmpty(r)) return;
  if (!*any) {
    *out = r;
    *any = true;
    return;
  }
  out->top = std::min(out->top, r.top);
  out->left = std::min(out->left, r.left);
  out->bottom = std::max(out->bottom, r.bottom);
  out->right = std::max(out->right, r.right);
}

int16_t Clamp(int64_t v, int16_t lo, int16_t hi) {
  return int16_t(std::clamp<int64_t>(v, lo, std::max(lo, hi)));
}

// Pixels from the plot's edge to category `cross` of n over length pixels.
int32_t CategoryOffset(int16_t cross, int32_t n, int32_t length) {
  if (cross == 1 || n <= 0) return 0;
  const int64_t fixed = (int64_t(cross - 1) * length << 16) / n;
  return CtFixedRound(TbxFixed(std::clamp<int64_t>(fixed, INT32_MIN, INT32_MAX)));
}

TbxRect PlotPart(const CtChartRec* chart, const CtFlatTail* tail) {
  TbxRect r = chart->plotRect;
  if (tail->depthH != 0 || tail->depthV != 0) {
    bool any = false;
    TbxRect u{};
    Unite(r, &any, &u);
    Unite(TbxRect{int16_t(r.top + tail->depthV), int16_t(r.left + tail->depthH),
                  int16_t(r.bottom + tail->depthV), int16_t(r.right + tail->depthH)},
          &any, &u);
    r = u;
  }
  const int16_t grow = CtLabelFrame(tail->plotLine);
  return TbxRect{int16_t(r.top - grow), int16_t(r.left - grow), int16_t(r.bottom + grow),
                 int16_t(r.right + grow)};
}

}  // namespace

void CtPositionValueAxis(bool horizontal, CtChartRec* chart, CtFlatTail* tail) {
  const TbxRect& p = chart->plotRect;
  const int32_t n = CtArrayCount(chart->categories);
  const bool reversed = tail->axes[0].reversed != 0;
  CtAxisRec& axis = tail->axes[1];
  if (!horizontal) {
    const int32_t offset = CategoryOffset(tail->valueCross, n, p.right - p.left);
    const int16_t x =
        Clamp(reversed ? int64_t(p.right) - offset : int64_t(p.left) + offset, p.left, p.right);
    axis.position = x;
    axis.rect = TbxRect{p.top, int16_t(x - kAxisHalfWidth), p.bottom, int16_t(x + kAxisHalfWidth)};
  } else {
    const int32_t offset = CategoryOffset(tail->valueCross, n, p.bottom - p.top);
    const int16_t y =
        Clamp(reversed ? int64_t(p.top) + offset : int64_t(p.bottom) - offset, p.top, p.bottom);
    axis.position = y;
    axis.rect = TbxRect{int16_t(y - kAxisHalfWidth), p.left, int16_t(y + kAxisHalfWidth), p.right};
  }
}

void CtPositionCategoryAxis(bool horizontal, CtChartRec* chart, CtFlatTail* tail) {
  const TbxRect& p = chart->plotRect;
  const double raw = (CtCatCross(*tail) - chart->valueMin.get()) * chart->pixelsPerUnit.get();
  const int64_t d =
      std::isfinite(raw) ? int64_t(std::clamp(std::trunc(raw), -1e9, 1e9)) : int64_t(0);
  const bool reversed = tail->axes[1].reversed != 0;
  CtAxisRec& axis = tail->axes[0];
  if (!horizontal) {
    const int16_t y = Clamp(reversed ? p.top + d : p.bottom - d, p.top, p.bottom);
    axis.position = y;
    axis.rect = TbxRect{int16_t(y - kAxisHalfWidth), p.left, int16_t(y + kAxisHalfWidth), p.right};
  } else {
    const int16_t x = Clamp(reversed ? p.right - d : p.left + d, p.left, p.right);
    axis.position = x;
    axis.rect = TbxRect{p.top, int16_t(x - kAxisHalfWidth), p.bottom, int16_t(x + kAxisHalfWidth)};
  }
}

int16_t CtLabelFrame(const CtLineStyle& line) {
  const int32_t w = CtUnitsToPixels(line.width);
  return int16_t(w > 2 ? (w - 1) / 2 + 1 : 1);
}

void CtChartExtent(CtArea* /*area*/, int16_t parts, TbxRect* out, const CtChartRec* chart,
                   const CtFlatTail* tail) {
  bool any = false;
  *out = TbxRect{};
  if (parts & kCtExtentPlot) Unite(PlotPart(chart, tail), &any, out);
  if ((parts & kCtExtentCatAxis) && tail->axes[0].line.fill.kind != kCtStyleNone)
    Unite(tail->axes[0].rect, &any, out);
  if ((parts & kCtExtentValueAxis) && tail->axes[1].line.fill.kind != kCtStyleNone)
    Unite(tail->axes[1].rect, &any, out);
  if (parts & kCtExtentCatLabels) Unite(tail->axisLabels[0].rect, &any, out);
  if (parts & kCtExtentValueLabels) Unite(tail->axisLabels[1].rect, &any, out);
  if (parts & kCtExtentCatTitle) Unite(tail->axisTitles[0].block.rect, &any, out);
  if (parts & kCtExtentValueTitle) Unite(tail->axisTitles[1].block.rect, &any, out);
}
