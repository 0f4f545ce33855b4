// The 3-D line chart (type 101): each series a ribbon of the series'
// depth following its values from category to category.  Its block (4
// bytes after the 938-byte record, shared with the 3-D area chart):
//   0 (spare)
//   1 serGapMode  byte  1: serValue is the gap between ribbons, 0 their depth
//   2 serValue    int16 percent 0..100
// One style per series; the element is the series number.
#include <algorithm>
#include <cstring>

#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts3d/ct_3d.h"
#include "chart/draw/charts3d/ct_3d_dialogs.h"
#include "chart/draw/charts3d/ct_3d_line.h"
#include "chart/module/data/ct_typed_array.h"

namespace {

constexpr int16_t kErrTooFewCategories = 27;

Ct3DLineData* BlockOf(TbxHandle chart) {
  return reinterpret_cast<Ct3DLineData*>(Ct3DBlockOf(chart, int32_t(sizeof(Ct3DLineData))));
}

// The segment from a to b kept within the box's height; false when none
// of it is.
bool ClipSegment(TbxFixed y0, TbxFixed y1, TbxFixed* xa, TbxFixed* ya, TbxFixed* xb, TbxFixed* yb) {
  if ((*ya > y1 && *yb > y1) || (*ya < y0 && *yb < y0)) return false;
  const TbxFixed dx = *xb - *xa, dy = *yb - *ya;
  auto move = [&](TbxFixed* x, TbxFixed* y, TbxFixed limit, TbxFixed fromX, TbxFixed fromY) {
    *x = fromX + TbxFixedMultiply(dx, TbxFixedDivide(limit - fromY, dy));
    *y = limit;
  };
  const TbxFixed ax = *xa, ay = *ya;
  if (*ya > y1) move(xa, ya, y1, ax, ay);
  else if (*ya < y0) move(xa, ya, y0, ax, ay);
  if (*yb > y1) move(xb, yb, y1, ax, ay);
  else if (*yb < y0) move(xb, yb, y0, ax, ay);
  return true;
}

void Draw(CtArea* area, int16_t mode, TbxPoint point, int32_t* element, Ct3DHitRecord* hit,
          TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const Ct3DLineData* b = BlockOf(chart);
  if (c == nullptr || b == nullptr) return;
  const int32_t n = Ct3DCategoryCount(chart), m = Ct3DSeriesCount(chart);
  if (n < 2 || m <= 0) return;
  Ct3DFaceWalk walk(area, mode, point, element, hit, chart);
  const Ct3DView& v = walk.view();
  const TbxFixed cw = (v.x1 - v.x0) / n, dz = (v.z1 - v.z0) / m;
  const TbxFixed depth = Ct3DExtentInSlot(dz, b->serGapMode != 0, b->serValue);
  const TbxFixed inset = (dz - depth) >> 1;
  const int32_t only = mode == kCt3DHandles ? (walk.selected() - 1) % m + 1 : 0;
  const bool log = c->valueScale == kCtScaleLog;
  for (int32_t k = 0; k < m && !walk.done(); ++k) {
    const int32_t s = walk.hitting() ? k + 1 : m - k;
    if (only != 0 && s != only) continue;
    const TbxHandle values = CtSeriesAt(c->seriesValues, s - 1).values;
    const TbxFixed zf = (s - 1) * dz + inset, zb = zf + depth;
    auto x = [&](int32_t i) { return v.x0 + (cw >> 1) + (i - 1) * cw; };
    auto y = [&](int32_t i) {
      return v.y0 + Ct3DValueHeight(*c, v, CtGetArrayValueAsReal(area, log, i, values));
    };
    for (int32_t j = 2; j <= n; ++j) {
      const int32_t i = walk.hitting() ? n + 2 - j : j;
      TbxFixed xa = x(i - 1), ya = y(i - 1), xb = x(i), yb = y(i);
      if (!ClipSegment(v.y0, v.y1, &xa, &ya, &xb, &yb)) continue;
      const Ct3DPoint q[4] = {{xa, ya, zf}, {xa, ya, zb}, {xb, yb, zb}, {xb, yb, zf}};
      TbxPoint p[4];
      Ct3DProjectPoints(area, q, 4, p, v);
      if (!walk.Face(int16_t(i), int16_t(s), 4, p, s, i == n ? 4 : 2)) break;
    }
  }
}

void Defaults(uint8_t* block) { *reinterpret_cast<Ct3DLineData*>(block) = Ct3DLineData{0, 1, 75}; }

int Faces(int16_t sub, bool, int32_t s, int32_t, int32_t out[3]) {
  if (sub != 0 && sub != 4) return 0;
  out[0] = s;
  return 1;
}

bool Dialog(CtArea* area, TbxHandle chart) {
  return Ct3DDepthDialog(area, chart, "ct_3DLineOptions", 11);
}

const int32_t kSwapped[] = {2, -1};

const Ct3DType kLine{1,
                     int32_t(sizeof(Ct3DLineData)),
                     Draw,
                     false,
                     Ct3DCheckTwoCategories,
                     Defaults,
                     kSwapped,
                     2,
                     Ct3DLineGetParams,
                     Ct3DLineSetParams,
                     Dialog,
                     Faces,
                     {4, 4, 4},
                     nullptr};

}  // namespace

int16_t Ct3DCheckTwoCategories(TbxHandle chart) {
  return Ct3DCategoryCount(chart) < 2 ? kErrTooFewCategories : int16_t(0);
}

void Ct3DLineGetParams(const uint8_t* block, int16_t* values) {
  const auto& b = *reinterpret_cast<const Ct3DLineData*>(block);
  values[0] = b.serGapMode;
  values[1] = b.serValue;
}

void Ct3DLineSetParams(uint8_t* block, const int16_t* v) {
  auto& b = *reinterpret_cast<Ct3DLineData*>(block);
  if (v[0] >= 0) b.serGapMode = v[0] != 0;
  if (v[1] >= 0 && v[1] <= 100) b.serValue = v[1];
}

bool Ct3DDepthDialog(CtArea* area, TbxHandle chart, const char* form, int16_t titleItem) {
  Ct3DLineData* b = BlockOf(chart);
  if (b == nullptr) return false;
  Ct3DDepthOptions o{b->serGapMode != 0, b->serValue};
  if (!Ct3DDepthOptionsDialog(form, titleItem, &o)) return false;
  b = BlockOf(chart);
  b->serGapMode = o.serGap;
  b->serValue = o.serValue;
  Ct3DValueRange(area, chart);
  Ct3DRelayout(area, chart);
  return true;
}

int16_t Ct3DLineProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                     TbxHandle chart) {
  return Ct3DProc(kLine, area, message, argument, result, chart);
}
