// The 3-D spike chart (type 105): each value a small oval or square marker
// standing at its category, series and height, joined to the floor by a
// thin line.  Its block (2 bytes after the 938-byte record): square, a
// 16-bit 0 (ovals) or 1 (squares).  One style per series; the element is
// the series number.
#include <algorithm>
#include <cstring>

#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts3d/ct_3d.h"
#include "chart/draw/charts3d/ct_3d_dialogs.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_draw.h"

namespace {

constexpr int32_t kBlockSize = 2;

int16_t* SquareOf(TbxHandle chart) {
  return reinterpret_cast<int16_t*>(Ct3DBlockOf(chart, kBlockSize));
}

// P0..P3 the marker's corners, P4 its centre, P5 below it on the floor.
struct Marker {
  TbxPoint p[6];
  TbxRect Oval() const {
    return TbxRect{int16_t((p[0].v + p[3].v) / 2), int16_t((p[0].h + p[1].h) / 2),
                   int16_t((p[1].v + p[2].v) / 2 + 1), int16_t((p[2].h + p[3].h) / 2 + 1)};
  }
};

// The marker of category i of series s; false when it is not drawn.
bool MarkerAt(CtArea* area, const CtChartRec& c, const Ct3DView& v, int32_t i, int32_t s, int32_t n,
              int32_t m, Marker* out) {
  const TbxFixed cw = (v.x1 - v.x0) / n, q = cw >> 2, t = (cw - q) >> 1;
  const TbxFixed dz = (v.z1 - v.z0) / m, z = (s - 1) * dz + (dz >> 1);
  const TbxFixed xl = v.x0 + (i - 1) * cw + t, xr = xl + q;
  const double value = CtGetArrayValueAsReal(area, c.valueScale == kCtScaleLog, i,
                                             CtSeriesAt(c.seriesValues, s - 1).values);
  TbxFixed top = v.y0 + Ct3DValueHeight(c, v, value), bottom = top - q;
  if (!(bottom < v.y1 && top > v.y0)) return false;
  top = std::min(top, TbxFixed(v.y1));
  bottom = std::max(bottom, TbxFixed(v.y0));
  const TbxFixed xc = xl + ((xr - xl) >> 1), yc = bottom + ((top - bottom) >> 1);
  const Ct3DPoint points[6] = {{xl, top, z}, {xl, bottom, z}, {xr, bottom, z},
                               {xr, top, z}, {xc, yc, z},     {xc, v.y0, z}};
  Ct3DProjectPoints(area, points, 6, out->p, v);
  return true;
}

void DrawMarker(CtArea* area, const CtChartRec& c, const Marker& k, bool square, int32_t s) {
  // The spike: a solid one-pixel line to the floor.
  CtSetLineStyle(area, nullptr, CtSolidLine(0, 10000, 256));
  CtMoveTo(area, k.p[4].h, k.p[4].v);
  CtLineTo(area, k.p[5].h, k.p[5].v);
  if (area->editor.recordingPicture) CtSetLineWidth(area, 1, 1);
  if (square) return Ct3DDrawFace(area, 4, k.p, s, c.seriesFills, c.seriesLines);
  const uint8_t* f = CtStyleTableEntry(c.seriesFills, 14, s);
  const uint8_t* l = CtStyleTableEntry(c.seriesLines, 16, s);
  TbxPattern pattern;
  if (f != nullptr && CtSetFillStyle(area, CtLoad<CtFillStyle>(f, 0), &pattern))
    TbxOvalFill(k.Oval(), pattern);
  if (l != nullptr && CtLoad<CtLineStyle>(l, 0).fill.kind != kCtStyleNone) {
    CtSetLineStyle(area, nullptr, CtLoad<CtLineStyle>(l, 0));
    TbxOvalFrame(k.Oval());
    if (area->editor.recordingPicture) {
      CtSetLineWidth(area, 1, 1);
      CtSetPenSize(area, 1, 1);
    }
  }
}

bool Holds(const Marker& k, bool square, TbxPoint point) {
  if (square) return Ct3DPointInFace(point, 4, k.p);
  return TbxOvalRegion(k.Oval()).Contains(point.h, point.v);
}

void Draw(CtArea* area, int16_t mode, TbxPoint point, int32_t* element, Ct3DHitRecord* hit,
          TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const int16_t* square = SquareOf(chart);
  const Ct3DView* v = Ct3DViewOf(chart);
  if (c == nullptr || square == nullptr || v == nullptr) return;
  const int32_t n = Ct3DCategoryCount(chart), m = Ct3DSeriesCount(chart);
  const int32_t selected = element != nullptr ? *element : 0;
  if (mode == kCt3DHit && element != nullptr) *element = 0;
  if (n <= 0 || m <= 0) return;
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  const bool hitting = mode == kCt3DHit;
  for (int32_t k = 0; k < m; ++k) {
    const int32_t s = hitting ? k + 1 : m - k;
    if (mode == kCt3DHandles && s != selected) continue;
    for (int32_t j = 0; j < n; ++j) {
      const int32_t i = hitting ? n - j : j + 1;
      Marker marker{};
      if (!MarkerAt(area, *c, *v, i, s, n, m, &marker)) continue;
      if (mode == kCt3DDraw) DrawMarker(area, *c, marker, *square != 0, s);
      if (mode == kCt3DHandles) Ct3DFaceHandles(area, 4, marker.p);
      if (hitting && Holds(marker, *square != 0, point)) {
        if (element != nullptr) *element = s;
        if (hit != nullptr)
          *hit = Ct3DHitRecord{int16_t(i), int16_t(s), Ct3DFaceBounds(4, marker.p)};
        CtRestorePenAndColour(area, saved);
        return;
      }
    }
  }
  CtRestorePenAndColour(area, saved);
}

void Defaults(uint8_t* block) { std::memset(block, 0, kBlockSize); }

void GetParams(const uint8_t* block, int16_t* values) { std::memcpy(values, block, kBlockSize); }

void SetParams(uint8_t* block, const int16_t* v) {
  if (v[0] == 0 || v[0] == 1) std::memcpy(block, v, kBlockSize);
}

int Faces(int16_t sub, bool, int32_t s, int32_t, int32_t out[3]) {
  if (sub != 0 && sub != 1) return 0;
  out[0] = s;
  return 1;
}

bool Dialog(CtArea* area, TbxHandle chart) {
  int16_t* square = SquareOf(chart);
  if (square == nullptr) return false;
  Ct3DDialogField fields[] = {{"vSquare", *square != 0}, {"vOval", *square == 0}};
  if (!Ct3DRunOptions("ct_3DSpikeOptions", 12, nullptr, 0, fields, 2)) return false;
  const int16_t value = fields[1].value != 0 ? 0 : 1;
  std::memcpy(SquareOf(chart), &value, sizeof value);
  Ct3DRelayout(area, chart);
  return true;
}

int16_t Check(TbxHandle) { return 0; }

const int32_t kSwapped[] = {0, -1};

const Ct3DType kSpike{1, kBlockSize, Draw,      true,   Check, Defaults,  kSwapped,
                      1, GetParams,  SetParams, Dialog, Faces, {1, 1, 1}, nullptr};

}  // namespace

int16_t Ct3DSpikeProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                      TbxHandle chart) {
  return Ct3DProc(kSpike, area, message, argument, result, chart);
}
