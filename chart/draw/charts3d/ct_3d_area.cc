// The 3-D area chart (type 102): each series a slab, the area under its
// values from the first category (at the box's left) to the last (at its
// right), extruded over the series' depth.  Its block is the 3-D line
// chart's.  Faces of series s of m: front s, top strips m + s, right end
// face 2m + s.
#include <algorithm>

#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts3d/ct_3d.h"
#include "chart/draw/charts3d/ct_3d_line.h"
#include "chart/module/data/ct_typed_array.h"
#include "platform/tbx_memory.h"

namespace {

Ct3DLineData* BlockOf(TbxHandle chart) {
  return reinterpret_cast<Ct3DLineData*>(Ct3DBlockOf(chart, int32_t(sizeof(Ct3DLineData))));
}

struct Slab {
  CtArea* area;
  const CtChartRec& c;
  const Ct3DView& v;
  int32_t n;
  TbxHandle values;
  TbxFixed zf, zb;
  TbxFixed X(int32_t i) const {
    if (i >= n) return v.x1;  // the last category lies exactly at the right
    return v.x0 + TbxFixed(int64_t(v.x1 - v.x0) * (i - 1) / (n - 1));
  }
  TbxFixed Y(int32_t i) const {
    const double value = CtGetArrayValueAsReal(area, c.valueScale == kCtScaleLog, i, values);
    return std::min(v.y0 + Ct3DValueHeight(c, v, value), TbxFixed(v.y1));
  }
  void Project(std::initializer_list<Ct3DPoint> q, TbxPoint* out) const {
    int32_t k = 0;
    for (const Ct3DPoint& p : q) Ct3DProjectPoint(area, p, &out[k++], v);
  }
};

void Draw(CtArea* area, int16_t mode, TbxPoint point, int32_t* element, Ct3DHitRecord* hit,
          TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const Ct3DLineData* b = BlockOf(chart);
  if (c == nullptr || b == nullptr) return;
  const int32_t n = Ct3DCategoryCount(chart), m = Ct3DSeriesCount(chart);
  if (n < 2 || m <= 0) return;
  Ct3DFaceWalk walk(area, mode, point, element, hit, chart);
  const Ct3DView& v = walk.view();
  const TbxFixed dz = (v.z1 - v.z0) / m;
  const TbxFixed depth = Ct3DExtentInSlot(dz, b->serGapMode != 0, b->serValue);
  const TbxFixed inset = (dz - depth) >> 1;
  auto* front = static_cast<TbxPoint*>(TbxPtrNew(int32_t(sizeof(TbxPoint)) * (n + 2)));
  const int32_t only = mode == kCt3DHandles ? (walk.selected() - 1) % m + 1 : 0;
  for (int32_t k = 0; k < m && !walk.done(); ++k) {
    const int32_t s = walk.hitting() ? k + 1 : m - k;
    if (only != 0 && s != only) continue;
    const TbxFixed zf = (s - 1) * dz + inset;
    const Slab slab{area, *c, v, n, CtSeriesAt(c->seriesValues, s - 1).values, zf, zf + depth};
    const int16_t series = int16_t(s);
    TbxPoint end[4];
    slab.Project({{v.x1, v.y0, slab.zf},
                  {v.x1, slab.Y(n), slab.zf},
                  {v.x1, slab.Y(n), slab.zb},
                  {v.x1, v.y0, slab.zb}},
                 end);
    if (front != nullptr) {
      slab.Project({{v.x0, v.y0, slab.zf}}, &front[0]);
      for (int32_t i = 1; i <= n; ++i) slab.Project({{slab.X(i), slab.Y(i), slab.zf}}, &front[i]);
      slab.Project({{v.x1, v.y0, slab.zf}}, &front[n + 1]);
    }
    auto strips = [&](bool rightToLeft) {
      for (int32_t j = 2; j <= n; ++j) {
        const int32_t i = rightToLeft ? n + 2 - j : j;
        TbxPoint p[4];
        slab.Project({{slab.X(i - 1), slab.Y(i - 1), slab.zf},
                      {slab.X(i - 1), slab.Y(i - 1), slab.zb},
                      {slab.X(i), slab.Y(i), slab.zb},
                      {slab.X(i), slab.Y(i), slab.zf}},
                     p);
        if (!walk.Face(int16_t(i), series, 4, p, m + s, 2)) return false;
      }
      return true;
    };
    if (!walk.hitting()) {
      strips(false);
      walk.Face(int16_t(n), series, 4, end, 2 * m + s);
      if (front != nullptr) walk.Face(0, series, n + 2, front, s);
    } else {
      if (front != nullptr && !walk.Face(0, series, n + 2, front, s)) break;
      if (!walk.Face(int16_t(n), series, 4, end, 2 * m + s)) break;
      if (!strips(true)) break;
    }
  }
  TbxPtrDispose(front);
}

void Defaults(uint8_t* block) { *reinterpret_cast<Ct3DLineData*>(block) = Ct3DLineData{0, 0, 75}; }

// The column chart's sub-codes: reading 0 and 1 the front, 2 and 3 the end
// face, 4 the top strips; writing 0 names all three.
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
  return Ct3DDepthDialog(area, chart, "ct_3DAreaOptions", 9);
}

const int32_t kSwapped[] = {2, -1};

const Ct3DType kArea{3,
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
                     {1, 4, 3},
                     nullptr};

}  // namespace

int16_t Ct3DAreaProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                     TbxHandle chart) {
  return Ct3DProc(kArea, area, message, argument, result, chart);
}
