// The 3-D view: the box of a plot rectangle, the turn about its pivot by
// the rotation and the elevation, the scale that fits the turned box into
// the plot, and the projection of any point of the box to a port pixel.
#include <algorithm>
#include <cstring>

#include "chart/draw/charts3d/ct_3d.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"

namespace {

TbxFixed Fix(int32_t pixels) { return TbxFixed(pixels) * kTbxFixedOne; }

// The corners in the order of the view's slots.
void BoxCorners(const Ct3DView& v, Ct3DPoint out[8]) {
  out[kC0] = {v.x0, v.y1, 0};
  out[kC1] = {v.x0, v.y0, 0};
  out[kC2] = {v.x1, v.y0, 0};
  out[kC3] = {v.x1, v.y1, 0};
  out[kC4] = {v.x0, v.y1, v.z1};
  out[kC5] = {v.x0, v.y0, v.z1};
  out[kC6] = {v.x1, v.y0, v.z1};
  out[kC7] = {v.x1, v.y1, v.z1};
}

}  // namespace

Ct3DView* Ct3DViewOf(TbxHandle chart) {
  Ct3DTail* t = Ct3DOf(chart);
  return t != nullptr ? &t->view : nullptr;
}

int32_t Ct3DCategoryCount(TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  return c != nullptr ? std::max<int32_t>(CtArrayCount(c->categories), 0) : 0;
}

int32_t Ct3DSeriesCount(TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  return c != nullptr ? std::max<int32_t>(CtSeriesCount(c->seriesValues), 0) : 0;
}

void Ct3DRotate(const Ct3DView& view, Ct3DPoint* p) {
  if (view.rotation != 0) {
    const TbxFixed dx = p->x - view.pivotX, dz = p->z - view.pivotZ;
    p->x = view.pivotX + TbxFractionMultiply(dx, view.cosR) - TbxFractionMultiply(dz, view.sinR);
    p->z = view.pivotZ + TbxFractionMultiply(dz, view.cosR) + TbxFractionMultiply(dx, view.sinR);
  }
  if (view.elevation != 0) {
    const TbxFixed dy = p->y - view.pivotY, dz = p->z - view.pivotZ;
    p->y = view.pivotY + TbxFractionMultiply(dy, view.cosE) - TbxFractionMultiply(dz, view.sinE);
  }
}

void Ct3DRotateArray(const Ct3DView& view, Ct3DPoint* points, int32_t count) {
  for (int32_t i = 0; i < count; ++i) Ct3DRotate(view, &points[i]);
}

void Ct3DScale(const Ct3DView& view, const Ct3DPoint& rotated, CtLongPoint* out) {
  out->h = view.centreX + TbxFixedMultiply(rotated.x - view.centreX, view.scale);
  out->v = view.centreY + TbxFixedMultiply(rotated.y - view.centreY, view.scale);
}

void Ct3DToPixel(const Ct3DView& view, const CtLongPoint& point, TbxPoint* out) {
  // The box's y grows upward; the port's v grows downward about the centre.
  const int64_t flipped = 2 * int64_t(view.centreY) - point.v;
  const TbxFixed v = TbxFixed(std::clamp<int64_t>(flipped, -0x7FFF0000LL, 0x7FFF0000LL));
  out->h = int16_t(std::clamp<int32_t>(CtFixedRound(point.h), -32767, 32767));
  out->v = int16_t(std::clamp<int32_t>(CtFixedRound(v), -32767, 32767));
}

void Ct3DProjectPoint(CtArea* /*area*/, const Ct3DPoint& point, TbxPoint* out,
                      const Ct3DView& view) {
  Ct3DPoint p = point;
  Ct3DRotate(view, &p);
  CtLongPoint scaled{};
  Ct3DScale(view, p, &scaled);
  Ct3DToPixel(view, scaled, out);
}

void Ct3DProjectPoints(CtArea* area, const Ct3DPoint* points, int32_t count, TbxPoint* out,
                       const Ct3DView& view) {
  for (int32_t i = 0; i < count; ++i) Ct3DProjectPoint(area, points[i], &out[i], view);
}

TbxPoint Ct3DCornerPixel(const Ct3DView& view, int corner) {
  TbxPoint p{};
  const Ct3DView::Corner& c = view.corners[std::clamp(corner, 0, 7)];
  Ct3DToPixel(view, CtLongPoint{c.v, c.h}, &p);
  return p;
}

void Ct3DSetupView(CtArea* /*area*/, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  Ct3DTail* t = Ct3DOf(chart);
  if (c == nullptr || t == nullptr) return;
  Ct3DView& v = t->view;
  const TbxRect& p = c->plotRect;
  const TbxFixed X0 = Fix(p.left + 1), X1 = Fix(p.right - 1);
  const TbxFixed Ya = Fix(p.top + 1), Yb = Fix(p.bottom - 1);
  const TbxFixed W = X1 - X0, H = Yb - Ya, D = std::max(W, H);
  v.centreX = (X0 + X1) >> 1;
  v.centreY = (Ya + Yb) >> 1;
  v.pivotX = v.centreX;
  v.pivotY = v.centreY;
  v.pivotZ = D >> 1;
  v.x0 = v.centreX - (W >> 1);
  v.x1 = v.x0 + W;
  v.y0 = v.centreY - (H >> 1);
  v.y1 = v.y0 + H;
  v.z0 = 0;
  v.z1 = D;
  v.rotation = -t->rotation;
  v.elevation = -t->elevation;
  const TbxFixed r = CtDegreesToRadians(v.rotation), e = CtDegreesToRadians(v.elevation);
  v.sinR = TbxFractionSin(r);
  v.cosR = TbxFractionCos(r);
  v.sinE = TbxFractionSin(e);
  v.cosE = TbxFractionCos(e);
  Ct3DPoint corners[8];
  BoxCorners(v, corners);
  Ct3DRotateArray(v, corners, 8);
  TbxFixed minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const Ct3DPoint& q : corners) {
    if (q.x < minX) minX = q.x;
    else if (q.x > maxX) maxX = q.x;
    if (q.y < minY) minY = q.y;
    else if (q.y > maxY) maxY = q.y;
  }
  v.scale = std::min(TbxFixedDivide(W, maxX - minX), TbxFixedDivide(H, maxY - minY));
  for (int i = 0; i < 8; ++i) {
    CtLongPoint s{};
    Ct3DScale(v, corners[i], &s);
    v.corners[i] = {s.v, s.h};
  }
}
