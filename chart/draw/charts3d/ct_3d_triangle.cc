// The 3-D triangle chart (type 104): a triangular prism per category and
// series, as wide as the category's slot, its apex at the value (or,
// flipped, its base at the value and its apex on the floor).  Its block (6
// bytes after the 938-byte record):
//   0 flip        byte  1: upside down
//   1 plot        byte  1: values at or below the minimum are drawn too
//   2 (spare)
//   3 serGapMode  byte  1: serValue is the gap between prisms, 0 their depth
//   4 serValue    int16 percent 0..100
// Faces of series s of m: front triangle s, right face m + s, left face
// (the base face when flipped) 2m + s.
#include <algorithm>
#include <cstring>

#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts3d/ct_3d.h"
#include "chart/draw/charts3d/ct_3d_dialogs.h"
#include "chart/module/data/ct_typed_array.h"

namespace {

#pragma pack(push, 2)
struct Block {
  uint8_t flip, plot, spare, serGapMode;
  int16_t serValue;
};
#pragma pack(pop)
static_assert(sizeof(Block) == 6);

Block* BlockOf(TbxHandle chart) {
  return reinterpret_cast<Block*>(Ct3DBlockOf(chart, int32_t(sizeof(Block))));
}

// The prism of category i of series s; its faces in drawing order, 0 when
// it is not drawn.
int32_t Prism(CtArea* area, const CtChartRec& c, const Ct3DView& v, const Block& b, TbxFixed cw,
              TbxFixed dz, TbxFixed depth, int32_t i, int32_t s, int32_t m, Ct3DFace faces[3]) {
  const TbxFixed inset = (dz - depth) >> 1;
  const TbxFixed zf = (s - 1) * dz + inset, zb = zf + depth;
  const TbxFixed xl = v.x0 + (i - 1) * cw, xr = xl + cw, xm = xl + ((xr - xl) >> 1);
  const double value = CtGetArrayValueAsReal(area, c.valueScale == kCtScaleLog, i,
                                             CtSeriesAt(c.seriesValues, s - 1).values);
  const TbxFixed h = Ct3DValueHeight(c, v, value);
  if (h < 1 && b.plot == 0) return 0;
  const TbxFixed y = std::min(v.y0 + h, TbxFixed(v.y1));
  const TbxFixed base = b.flip ? y : v.y0, apex = b.flip ? v.y0 : y;
  const Ct3DPoint q[6] = {{xl, base, zf}, {xl, base, zb}, {xr, base, zf},
                          {xr, base, zb}, {xm, apex, zf}, {xm, apex, zb}};
  TbxPoint p[6];
  Ct3DProjectPoints(area, q, 6, p, v);
  auto face = [&](Ct3DFace* f, std::initializer_list<int> at, int32_t element) {
    f->count = 0;
    for (int k : at) f->points[f->count++] = p[k];
    f->element = element;
  };
  int32_t count = 0;
  if (depth >= 1) {
    if (b.flip) face(&faces[count++], {0, 1, 3, 2}, 2 * m + s);  // base
    else face(&faces[count++], {0, 1, 5, 4}, 2 * m + s);         // left
    face(&faces[count++], {2, 3, 5, 4}, m + s);                  // right
  }
  face(&faces[count++], {0, 4, 2}, s);  // front
  return count;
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
  const TbxFixed cw = (v.x1 - v.x0) / n, dz = (v.z1 - v.z0) / m;
  const TbxFixed depth = Ct3DExtentInSlot(dz, b->serGapMode != 0, b->serValue);
  const int32_t only = mode == kCt3DHandles ? (walk.selected() - 1) % m + 1 : 0;
  Ct3DFace faces[3];
  for (int32_t k = 0; k < m && !walk.done(); ++k) {
    const int32_t s = walk.hitting() ? k + 1 : m - k;
    if (only != 0 && s != only) continue;
    for (int32_t j = 0; j < n; ++j) {
      const int32_t i = walk.hitting() ? n - j : j + 1;
      const int32_t count = Prism(area, *c, v, *b, cw, dz, depth, i, s, m, faces);
      if (!walk.Item(int16_t(i), int16_t(s), faces, count)) break;
    }
  }
}

void Defaults(uint8_t* block) { *reinterpret_cast<Block*>(block) = Block{0, 0, 0, 1, 75}; }

void GetParams(const uint8_t* block, int16_t* values) {
  const Block& b = *reinterpret_cast<const Block*>(block);
  const int16_t v[4] = {b.flip, b.plot, b.serGapMode, b.serValue};
  std::memcpy(values, v, sizeof v);
}

void SetParams(uint8_t* block, const int16_t* v) {
  Block& b = *reinterpret_cast<Block*>(block);
  if (v[0] >= 0) b.flip = v[0] != 0;
  if (v[1] >= 0) b.plot = v[1] != 0;
  if (v[2] >= 0) b.serGapMode = v[2] != 0;
  if (v[3] >= 0 && v[3] <= 100) b.serValue = v[3];
}

// Sub-codes: 0 and 1 the front, 3 the right face, 4 and 5 the left (or
// base) face; writing 0 names all three.
int Faces(int16_t sub, bool writing, int32_t s, int32_t m, int32_t out[3]) {
  switch (sub) {
    case 0:
      if (!writing) return out[0] = s, 1;
      out[0] = s, out[1] = m + s, out[2] = 2 * m + s;
      return 3;
    case 1: return out[0] = s, 1;
    case 3: return out[0] = m + s, 1;
    case 4:
    case 5: return out[0] = 2 * m + s, 1;
    default: return 0;
  }
}

bool Dialog(CtArea* area, TbxHandle chart) {
  Block* b = BlockOf(chart);
  if (b == nullptr) return false;
  Ct3DDialogField context[] = {{"vSerVal", b->serValue}};
  Ct3DDialogField fields[] = {{"vSerGap", b->serGapMode != 0},
                              {"vSerWidth", b->serGapMode == 0},
                              {"vFlip", b->flip},
                              {"vPlot", b->plot}};
  if (!Ct3DRunOptions("ct_3DTriangleOptions", 14, context, 1, fields, 4)) return false;
  b = BlockOf(chart);
  b->serValue = int16_t(std::clamp<int32_t>(context[0].value, 0, 100));
  b->serGapMode = fields[0].value != 0;
  b->flip = fields[2].value != 0;
  b->plot = fields[3].value != 0;
  Ct3DValueRange(area, chart);
  Ct3DRelayout(area, chart);
  return true;
}

int16_t Check(TbxHandle) { return 0; }

const int32_t kSwapped[] = {4, -1};

const Ct3DType kTriangle{3,         int32_t(sizeof(Block)),
                         Draw,      true,
                         Check,     Defaults,
                         kSwapped,  4,
                         GetParams, SetParams,
                         Dialog,    Faces,
                         {1, 3, 5}, nullptr};

}  // namespace

int16_t Ct3DTriangleProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                         TbxHandle chart) {
  return Ct3DProc(kTriangle, area, message, argument, result, chart);
}
