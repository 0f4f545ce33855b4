#include "chart/draw/axes/ct_grids.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/draw/axes/ct_axis_draw.h"
#include "chart/draw/axes/ct_date_steps.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_value_scale.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_port_support.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fixed.h"

namespace {

constexpr int32_t kMaxLines = 100000;

// One walk over a grid's lines: draws them, draws their handles or looks
// for the one within reach of a point.
struct GridWalk {
  CtArea* area;
  int16_t mode;
  TbxPoint point;
  bool* hit;
  bool vertical;      // the lines run from top to bottom
  int16_t low, high;  // where each line starts and ends
  // Answers false once the walk is to stop (a hit).
  bool Line(int16_t at) {
    if (mode == kCtGridHitTest) {
      const int16_t p = vertical ? point.h : point.v;
      const int16_t reach =
          int16_t(std::abs(vertical ? area->chartDraw.penOffsetH : area->chartDraw.penOffsetV) + 2);
      if (std::abs(p - at) <= reach &&
          (vertical ? point.v >= low && point.v <= high : point.h >= low && point.h <= high)) {
        *hit = true;
        return false;
      }
      return true;
    }
    if (mode == kCtGridHandles) {
      if (vertical) {
        CtDrawHandle(area, at, low);
        CtDrawHandle(area, at, high);
      } else {
        CtDrawHandle(area, low, at);
        CtDrawHandle(area, high, at);
      }
      return true;
    }
    if (vertical) {
      CtMoveTo(area, at, low);
      CtLineTo(area, at, high);
    } else {
      CtMoveTo(area, low, at);
      CtLineTo(area, high, at);
    }
    return true;
  }
};

// Sets the pen for a drawing walk; false when there is nothing to do.
bool Begin(CtArea* area, int16_t mode, const CtGridRec& grid, bool vertical,
           CtPenAndColour* saved) {
  if (grid.shown == 0) return false;
  if (mode == kCtGridDraw && grid.line.fill.kind == kCtStyleNone) return false;
  CtSavePenAndColour(area, saved);
  if (mode == kCtGridDraw) {
    const int16_t w = CtSetLineStyle(area, nullptr, grid.line);
    if (vertical) CtSetPenSize(area, w, 1);
    else CtSetPenSize(area, 1, w);
  }
  return true;
}

void End(CtArea* area, int16_t mode, const CtPenAndColour& saved) {
  if (mode == kCtGridDraw && area->editor.recordingPicture) {
    CtSetLineWidth(area, 1, 1);
    CtSetPenSize(area, 1, 1);
  }
  CtRestorePenAndColour(area, saved);
}

int16_t ValueAt(const CtChartRec& c, const CtFlatTail& t, bool horizontal, double v, bool* inside) {
  const TbxRect& p = c.plotRect;
  const int32_t d = CtValueOffset(c, v);
  const bool reversed = t.axes[1].reversed != 0;
  const int32_t pos =
      !horizontal ? (reversed ? p.top + d : p.bottom - d) : (reversed ? p.right - d : p.left + d);
  *inside = horizontal ? pos >= p.left && pos <= p.right : pos >= p.top && pos <= p.bottom;
  return int16_t(std::clamp<int32_t>(pos, -32000, 32000));
}

void ValueGrid(CtArea* area, bool horizontal, int16_t mode, TbxPoint point, bool* hit, int16_t grid,
               TbxHandle chart) {
  *hit = false;
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr || grid < 0 || grid > 1) return;
  if (c->valueScale == kCtScaleLog)
    return CtLogGrid(area, chart, mode, point, hit, grid, horizontal);
  CtPenAndColour saved;
  if (!Begin(area, mode, t->valueGrid[grid], horizontal, &saved)) return;
  const TbxRect& p = c->plotRect;
  GridWalk walk{area,
                mode,
                point,
                hit,
                horizontal,
                horizontal ? p.top : p.left,
                horizontal ? p.bottom : p.right};
  const bool dates = c->valueScale == kCtScaleDates;
  const double step = grid == 0 ? c->minorUnit.get() : c->majorUnit.get();
  const int16_t unit = grid == 0 ? c->minorDateUnit : c->majorDateUnit;
  double v = dates ? std::trunc(c->valueMin.get()) : c->valueMin.get();
  bool inside = false;
  for (int32_t n = 0; n < kMaxLines; ++n) {
    const int16_t at = ValueAt(*c, *t, horizontal, v, &inside);
    if (!inside || !walk.Line(at)) break;
    if (!std::isfinite(step) || (dates ? step < 1 : step <= 0)) break;
    v = dates ? double(CtDateAdvance(area, int32_t(v), unit, int32_t(step))) : v + step;
  }
  End(area, mode, saved);
}

void CategoryGrid(CtArea* area, bool horizontal, TbxHandle chart, int16_t mode, TbxPoint point,
                  bool* hit, int16_t grid) {
  *hit = false;
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr || grid < 0 || grid > 1) return;
  const int32_t n = std::max<int32_t>(CtArrayCount(c->categories), 0);
  int32_t q = 0;
  if (grid == 1) q = t->catOnTicks ? n - 1 : n;
  else if (!t->catOnTicks) q = n * std::max<int32_t>(CtArrayCount(c->seriesNames), 0);
  if (q <= 0) return;
  CtPenAndColour saved;
  if (!Begin(area, mode, t->catGrid[grid], !horizontal, &saved)) return;
  const TbxRect& p = c->plotRect;
  GridWalk walk{area,
                mode,
                point,
                hit,
                !horizontal,
                horizontal ? p.left : p.top,
                horizontal ? p.right : p.bottom};
  const int32_t extent = horizontal ? p.bottom - p.top : p.right - p.left;
  const TbxFixed step = TbxFixedRatio(int16_t(extent), int16_t(std::min<int32_t>(q, 0x7FFF)));
  for (int32_t i = 0; i <= q && i < kMaxLines; ++i) {
    const int16_t d = int16_t(CtFixedToInt(TbxFixed(int64_t(step) * i)));
    if (!walk.Line(horizontal ? int16_t(p.bottom - d) : int16_t(p.left + d))) break;
  }
  End(area, mode, saved);
}

bool HitTest(CtArea* area, bool horizontal, int16_t* kind, int16_t* item, TbxPoint point,
             TbxHandle chart) {
  auto valueGrid = horizontal ? CtValueGridH : CtValueGrid;
  auto catGrid = horizontal ? CtCategoryGridH : CtCategoryGrid;
  for (int16_t grid = 1; grid >= 0; --grid) {
    bool hit = false;
    valueGrid(area, kCtGridHitTest, point, &hit, grid, chart);
    if (hit) return *kind = grid == 1 ? 6 : 7, *item = 1, true;
    catGrid(area, chart, kCtGridHitTest, point, &hit, grid);
    if (hit) return *kind = grid == 1 ? 6 : 7, *item = 0, true;
  }
  return false;
}

void GridHandles(CtArea* area, bool horizontal, int16_t axis, int16_t grid, TbxHandle chart) {
  CtPenPatBlack();
  TbxPenMode(10);  // exclusive or
  bool hit = false;
  if (axis != 0)
    (horizontal ? CtValueGridH : CtValueGrid)(area, kCtGridHandles, TbxPoint{}, &hit, grid, chart);
  else
    (horizontal ? CtCategoryGridH : CtCategoryGrid)(area, chart, kCtGridHandles, TbxPoint{}, &hit,
                                                    grid);
  TbxPenReset();
}

}  // namespace

void CtValueGrid(CtArea* area, int16_t mode, TbxPoint point, bool* hit, int16_t grid,
                 TbxHandle chart) {
  ValueGrid(area, false, mode, point, hit, grid, chart);
}
void CtValueGridH(CtArea* area, int16_t mode, TbxPoint point, bool* hit, int16_t grid,
                  TbxHandle chart) {
  ValueGrid(area, true, mode, point, hit, grid, chart);
}

void CtLogGrid(CtArea* area, TbxHandle chart, int16_t mode, TbxPoint point, bool* hit, int16_t grid,
               bool horizontal) {
  *hit = false;
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr) return;
  CtPenAndColour saved;
  if (!Begin(area, mode, t->valueGrid[grid], horizontal, &saved)) return;
  const TbxRect& p = c->plotRect;
  GridWalk walk{area,
                mode,
                point,
                hit,
                horizontal,
                horizontal ? p.top : p.left,
                horizontal ? p.bottom : p.right};
  const double last = c->valueMax.get();
  const int32_t perDecade = grid == 1 ? 1 : 9;
  bool inside = false, going = true;
  for (double k = c->valueMin.get(); going && k <= last && k - c->valueMin.get() < kMaxLines;
       k += 1) {
    for (int32_t j = 1; j <= perDecade; ++j) {
      const int16_t at = ValueAt(*c, *t, horizontal, k + std::log10(double(j)), &inside);
      if (!inside) break;
      if (!walk.Line(at)) {
        going = false;
        break;
      }
    }
  }
  End(area, mode, saved);
}

void CtCategoryGrid(CtArea* area, TbxHandle chart, int16_t mode, TbxPoint point, bool* hit,
                    int16_t grid) {
  CategoryGrid(area, false, chart, mode, point, hit, grid);
}
void CtCategoryGridH(CtArea* area, TbxHandle chart, int16_t mode, TbxPoint point, bool* hit,
                     int16_t grid) {
  CategoryGrid(area, true, chart, mode, point, hit, grid);
}

bool CtHitTestGrid(CtArea* area, int16_t* kind, int16_t* item, TbxPoint point, TbxHandle chart) {
  return HitTest(area, false, kind, item, point, chart);
}
bool CtHitTestGridH(CtArea* area, int16_t* kind, int16_t* item, TbxPoint point, TbxHandle chart) {
  return HitTest(area, true, kind, item, point, chart);
}

void CtDrawGridHandles(CtArea* area, int16_t axis, int16_t grid, TbxHandle chart) {
  GridHandles(area, false, axis, grid, chart);
}
void CtDrawGridHandlesH(CtArea* area, int16_t axis, int16_t grid, TbxHandle chart) {
  GridHandles(area, true, axis, grid, chart);
}
