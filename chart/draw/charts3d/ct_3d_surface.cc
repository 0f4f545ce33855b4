// The 3-D surface chart (type 103): the values of neighbouring series
// joined into a surface of quadrilaterals over the floor, series 1 at the
// front and the last series at the back wall, closed down to the floor at
// the right and at the front unless only the surface is asked for.  Its
// block (2 bytes after the 938-byte record): a spare byte, then tops (1:
// the surface only).  Elements of m series: the strip between series s and
// s + 1 is s, its right end face m + s, the front closing face 2m + 1.
#include <algorithm>
#include <cstring>

#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts3d/ct_3d.h"
#include "chart/draw/charts3d/ct_3d_dialogs.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/support/ct_memory.h"

namespace {

constexpr int32_t kBlockSize = 2;
constexpr int16_t kErrTooFewCategories = 27;
constexpr int16_t kErrTooFewSeries = 29;

uint8_t* BlockOf(TbxHandle chart) { return Ct3DBlockOf(chart, kBlockSize); }

struct Surface {
  CtArea* area;
  const CtChartRec& c;
  const Ct3DView& v;
  int32_t n, m;
  TbxFixed X(int32_t i) const {
    if (i >= n) return v.x1;
    return v.x0 + TbxFixed(int64_t(v.x1 - v.x0) * (i - 1) / (n - 1));
  }
  TbxFixed Z(int32_t s) const {
    if (s >= m) return v.z1;
    return v.z0 + TbxFixed(int64_t(v.z1 - v.z0) * (s - 1) / (m - 1));
  }
  TbxFixed Y(int32_t s, int32_t i) const {
    const TbxHandle values = CtSeriesAt(c.seriesValues, s - 1).values;
    const double value = CtGetArrayValueAsReal(area, c.valueScale == kCtScaleLog, i, values);
    return std::min(v.y0 + Ct3DValueHeight(c, v, value), TbxFixed(v.y1));
  }
  void Quad(const Ct3DPoint (&q)[4], TbxPoint out[4]) const {
    Ct3DProjectPoints(area, q, 4, out, v);
  }
};

void Draw(CtArea* area, int16_t mode, TbxPoint point, int32_t* element, Ct3DHitRecord* hit,
          TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const uint8_t* b = BlockOf(chart);
  if (c == nullptr || b == nullptr) return;
  const int32_t n = Ct3DCategoryCount(chart), m = Ct3DSeriesCount(chart);
  if (n < 2 || m < 2) return;
  const bool tops = b[1] != 0;
  Ct3DFaceWalk walk(area, mode, point, element, hit, chart);
  const Surface f{area, *c, walk.view(), n, m};
  const Ct3DView& v = walk.view();
  const bool hitting = walk.hitting();
  auto quad = [&](int32_t s, int32_t i) {
    TbxPoint p[4];
    f.Quad({{f.X(i - 1), f.Y(s, i - 1), f.Z(s)},
            {f.X(i), f.Y(s, i), f.Z(s)},
            {f.X(i), f.Y(s + 1, i), f.Z(s + 1)},
            {f.X(i - 1), f.Y(s + 1, i - 1), f.Z(s + 1)}},
           p);
    return walk.Face(int16_t(i), int16_t(s), 4, p, s, i == n ? 4 : 2);
  };
  auto endFace = [&](int32_t s) {
    if (tops) return true;
    TbxPoint p[4];
    f.Quad({{v.x1, v.y0, f.Z(s)},
            {v.x1, f.Y(s, n), f.Z(s)},
            {v.x1, f.Y(s + 1, n), f.Z(s + 1)},
            {v.x1, v.y0, f.Z(s + 1)}},
           p);
    return walk.Face(int16_t(n), int16_t(s), 4, p, m + s);
  };
  auto frontFace = [&](int32_t i) {
    if (tops) return true;
    TbxPoint p[4];
    f.Quad({{f.X(i - 1), v.y0, v.z0},
            {f.X(i - 1), f.Y(1, i - 1), v.z0},
            {f.X(i), f.Y(1, i), v.z0},
            {f.X(i), v.y0, v.z0}},
           p);
    return walk.Face(int16_t(i), 1, 4, p, 2 * m + 1, i == n ? 4 : 2);
  };
  if (!hitting) {
    for (int32_t s = m - 1; s >= 1; --s) {
      for (int32_t i = 2; i <= n; ++i) quad(s, i);
      endFace(s);
    }
    for (int32_t i = 2; i <= n; ++i) frontFace(i);
    return;
  }
  for (int32_t i = n; i >= 2; --i)
    if (!frontFace(i)) return;
  for (int32_t s = 1; s < m; ++s) {
    if (!endFace(s)) return;
    for (int32_t i = n; i >= 2; --i)
      if (!quad(s, i)) return;
  }
}

int16_t Check(TbxHandle chart) {
  if (Ct3DCategoryCount(chart) < 2) return kErrTooFewCategories;
  if (Ct3DSeriesCount(chart) < 2) return kErrTooFewSeries;
  return 0;
}

void Defaults(uint8_t* block) { block[0] = block[1] = 0; }

void GetParams(const uint8_t* block, int16_t* values) { values[0] = block[1]; }

void SetParams(uint8_t* block, const int16_t* v) {
  if (v[0] >= 0) block[1] = v[0] != 0;
}

// Sub-codes 0 and 4 name the strip of the series, 3 its end face, 1 the
// front closing face.
int Faces(int16_t sub, bool, int32_t s, int32_t m, int32_t out[3]) {
  switch (sub) {
    case 0:
    case 4: return out[0] = s, 1;
    case 3: return out[0] = m + s, 1;
    case 1: return out[0] = 2 * m + 1, 1;
    default: return 0;
  }
}

bool Dialog(CtArea* area, TbxHandle chart) {
  uint8_t* b = BlockOf(chart);
  if (b == nullptr) return false;
  Ct3DDialogField fields[] = {{"vTops", b[1]}};
  if (!Ct3DRunOptions("ct_3DSurfaceOptions", 13, nullptr, 0, fields, 1)) return false;
  BlockOf(chart)[1] = fields[0].value != 0;
  Ct3DRelayout(area, chart);
  return true;
}

// A chart of the older layout kept one style per series: the front
// closing faces take the first m entries again.
int16_t BeforeStored(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || c->styleVersion != 0) return 0;
  const int32_t m = Ct3DSeriesCount(chart);
  const TbxHandle fills = c->seriesFills, lines = c->seriesLines;
  int16_t e = CtSetTableCountB(area, false, fills, 3 * m);
  if (e == 0) e = CtSetTableCountA(lines, 3 * m);
  if (e != 0) return e;
  for (int32_t j = 1; j <= m; ++j) {
    std::memmove(CtStyleTableEntry(fills, 14, 2 * m + j), CtStyleTableEntry(fills, 14, j), 14);
    std::memmove(CtStyleTableEntry(lines, 16, 2 * m + j), CtStyleTableEntry(lines, 16, j), 16);
  }
  if (Ct3DTail* t = Ct3DOf(chart)) t->styleSeries = int16_t(m);
  return 0;
}

const Ct3DType kSurface{3, kBlockSize, Draw,      false,  Check, Defaults,  nullptr,
                        1, GetParams,  SetParams, Dialog, Faces, {4, 3, 1}, BeforeStored};

}  // namespace

int16_t Ct3DSurfaceProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                        TbxHandle chart) {
  return Ct3DProc(kSurface, area, message, argument, result, chart);
}
