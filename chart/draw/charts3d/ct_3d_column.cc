// The 3-D column chart (type 100): a box-shaped column per category and
// series, categories along the width, series one behind the other along
// the depth.  Its block (8 bytes after the 938-byte record):
//   0 catGapMode  byte  1: catValue is the gap between columns, 0 their width
//   1 serGapMode  byte  the same for the depth
//   2 catValue    int16 percent 0..100
//   4 serValue    int16 percent 0..100
//   6 tops        byte  1: only each column's top face, at its value
//   7 (spare)
// Faces: front (element s), top (m + s), right side (2m + s).
#include <algorithm>
#include <cstring>

#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts3d/ct_3d.h"
#include "chart/draw/charts3d/ct_3d_dialogs.h"
#include "chart/module/data/ct_typed_array.h"

namespace {

#pragma pack(push, 2)
struct Block {
  uint8_t catGapMode, serGapMode;
  int16_t catValue, serValue;
  uint8_t tops, spare;
};
#pragma pack(pop)
static_assert(sizeof(Block) == 8);

Block* BlockOf(TbxHandle chart) {
  return reinterpret_cast<Block*>(Ct3DBlockOf(chart, int32_t(sizeof(Block))));
}

// The geometry shared by every column of a layout.
struct Columns {
  TbxFixed cw, colW, catInset, dz, colD, serInset, baseline;
};

Columns Geometry(const CtChartRec& c, const Ct3DView& v, const Block& b, int32_t n, int32_t m) {
  Columns g{};
  g.cw = (v.x1 - v.x0) / std::max<int32_t>(n, 1);
  g.colW = Ct3DExtentInSlot(g.cw, b.catGapMode != 0, b.catValue);
  g.catInset = (g.cw - g.colW) >> 1;
  g.dz = (v.z1 - v.z0) / std::max<int32_t>(m, 1);
  g.colD = Ct3DExtentInSlot(g.dz, b.serGapMode != 0, b.serValue);
  g.serInset = (g.dz - g.colD) >> 1;
  const double base = c.valueScale == kCtScaleDates ? c.valueMin.get() : 0.0;
  g.baseline = v.y0 + Ct3DValueHeight(c, v, base);
  return g;
}

// The faces of category i of series s, in drawing order.
int32_t ColumnFaces(CtArea* area, const CtChartRec& c, const Ct3DView& v, const Block& b,
                    const Columns& g, int32_t i, int32_t s, int32_t m, Ct3DFace faces[3]) {
  const TbxFixed xa = v.x0 + (i - 1) * g.cw + g.catInset, xb = xa + g.colW;
  const TbxFixed zf = (s - 1) * g.dz + g.serInset, zb = zf + g.colD;
  const double value = CtGetArrayValueAsReal(area, c.valueScale == kCtScaleLog, i,
                                             CtSeriesAt(c.seriesValues, s - 1).values);
  // A value above the axis maximum is cut at the box top.
  TbxFixed hi = std::min(v.y0 + Ct3DValueHeight(c, v, value), TbxFixed(v.y1)), lo = g.baseline;
  if (hi < lo && b.tops == 0) std::swap(hi, lo);
  const Ct3DPoint q[7] = {{xa, hi, zf}, {xa, lo, zf}, {xb, lo, zf}, {xb, hi, zf},
                          {xa, hi, zb}, {xb, lo, zb}, {xb, hi, zb}};
  TbxPoint p[7];
  Ct3DProjectPoints(area, q, 7, p, v);
  auto face = [&](Ct3DFace* f, std::initializer_list<int> at, int32_t element) {
    f->count = 0;
    for (int k : at) f->points[f->count++] = p[k];
    f->element = element;
  };
  face(&faces[0], {0, 4, 6, 3}, m + s);  // top
  if (b.tops != 0 || hi == lo) return 1;
  face(&faces[1], {3, 6, 5, 2}, 2 * m + s);  // right side
  face(&faces[2], {0, 3, 2, 1}, s);          // front
  return 3;
}

void Draw(CtArea* area, int16_t mode, TbxPoint point, int32_t* element, Ct3DHitRecord* hit,
          TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const Block* b = BlockOf(chart);
  if (c == nullptr || b == nullptr) return;
  const int32_t n = Ct3DCategoryCount(chart), m = Ct3DSeriesCount(chart);
  if (n <= 0 || m <= 0) return;
  Ct3DFaceWalk walk(area, mode, point, element, hit, chart);
  const Ct3DView& v = walk.view();
  const Columns g = Geometry(*c, v, *b, n, m);
  const int32_t only = mode == kCt3DHandles ? (walk.selected() - 1) % m + 1 : 0;
  Ct3DFace faces[3];
  for (int32_t k = 0; k < m && !walk.done(); ++k) {
    // Back (series m) to front when drawing; front to back when hitting.
    const int32_t s = walk.hitting() ? k + 1 : m - k;
    if (only != 0 && s != only) continue;
    for (int32_t j = 0; j < n; ++j) {
      const int32_t i = walk.hitting() ? n - j : j + 1;
      const int32_t count = ColumnFaces(area, *c, v, *b, g, i, s, m, faces);
      if (!walk.Item(int16_t(i), int16_t(s), faces, count)) break;
    }
  }
}

void Defaults(uint8_t* block) { *reinterpret_cast<Block*>(block) = Block{1, 1, 75, 75, 0, 0}; }

void GetParams(const uint8_t* block, int16_t* values) {
  const Block& b = *reinterpret_cast<const Block*>(block);
  const int16_t v[5] = {b.catGapMode, b.serGapMode, b.catValue, b.serValue, b.tops};
  std::memcpy(values, v, sizeof v);
}

void SetParams(uint8_t* block, const int16_t* v) {
  Block& b = *reinterpret_cast<Block*>(block);
  if (v[0] >= 0) b.catGapMode = v[0] != 0;
  if (v[1] >= 0) b.serGapMode = v[1] != 0;
  if (v[2] >= 0 && v[2] <= 100) b.catValue = v[2];
  if (v[3] >= 0 && v[3] <= 100) b.serValue = v[3];
  if (v[4] >= 0) b.tops = v[4] != 0;
}

// Sub-codes: reading 0 and 1 the front, 2 and 3 the side, 4 the top;
// writing 0 names all three faces.
int Faces(int16_t sub, bool writing, int32_t s, int32_t m, int32_t out[3]) {
  switch (sub) {
    case 0:
      if (!writing) return out[0] = s, 1;
      out[0] = s, out[1] = m + s, out[2] = 2 * m + s;
      return 3;
    case 1: return out[0] = s, 1;
    case 2:
    case 3: return out[0] = 2 * m + s, 1;
    case 4: return out[0] = m + s, 1;
    default: return 0;
  }
}

bool Dialog(CtArea* area, TbxHandle chart) {
  Block* b = BlockOf(chart);
  if (b == nullptr) return false;
  Ct3DColumnOptions o{b->catGapMode != 0, b->serGapMode != 0, b->catValue, b->serValue,
                      b->tops != 0};
  if (!Ct3DColumnOptionsDialog(&o)) return false;
  b = BlockOf(chart);
  b->catGapMode = o.catGap;
  b->serGapMode = o.serGap;
  b->catValue = o.catValue;
  b->serValue = o.serValue;
  b->tops = o.tops;
  Ct3DValueRange(area, chart);
  Ct3DRelayout(area, chart);
  return true;
}

constexpr int32_t kSwapped[] = {2, 4, -1};

const Ct3DType kColumn{3,
                       int32_t(sizeof(Block)),
                       Draw,
                       true,
                       [](TbxHandle) -> int16_t { return 0; },
                       Defaults,
                       kSwapped,
                       5,
                       GetParams,
                       SetParams,
                       Dialog,
                       Faces,
                       {1, 4, 3},
                       nullptr};

}  // namespace

int16_t Ct3DColumnProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                       TbxHandle chart) {
  return Ct3DProc(kColumn, area, message, argument, result, chart);
}
