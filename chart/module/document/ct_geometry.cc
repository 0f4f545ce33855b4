#include "chart/module/document/ct_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"

namespace {

constexpr int16_t kLineWidthComment = 182;
constexpr int32_t kInt32Max = 0x7FFFFFFF;

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, kInt32Max)); }

int32_t SignedShiftRound(int64_t magnitudeAdd, int shift, int64_t value) {
  const int64_t m = value < 0 ? -value : value;
  const int64_t r = (m + magnitudeAdd) >> shift;
  return Clamp32(value < 0 ? -r : r);
}

bool AtZoomOne(const CtArea* area) { return area->view.zoom == kCtZoomOne; }

// A document length as port pixels through one of the scales.
int32_t Scaled(const CtArea* area, int32_t d, TbxFixed scale) {
  return AtZoomOne(area) ? CtUnitsToPixels(d) : CtFixedRound(TbxFixedMultiply(d, scale));
}

int32_t Unscaled(const CtArea* area, int16_t pixels, TbxFixed scale) {
  return AtZoomOne(area) ? CtPixelsToUnits(pixels) : TbxFixedDivide(CtIntToFixed(pixels), scale);
}

void UpdateIdentity(CtMatrix* m) {
  m->identity = (m->xx == kTbxFixedOne && m->yy == kTbxFixedOne && m->xy == 0 && m->yx == 0 &&
                 m->tx == 0 && m->ty == 0)
                    ? 1
                    : 0;
}

// sin or cos rounded to a multiple of 2^20 (1/1024 of a fraction).
TbxFract RoundFraction(TbxFract f) {
  const int64_t m = f < 0 ? -int64_t(f) : int64_t(f);
  const int64_t r = (m + 0x80000) & ~int64_t(0xFFFFF);
  return Clamp32(f < 0 ? -r : r);
}

void PenTo(const CtArea* area, int32_t h, int32_t v, bool line) {
  int16_t ph = 0, pv = 0;
  CtDocToPort(area, h, v, &ph, &pv);
  const int16_t offset = area->view.penOffset;
  if (line) TbxPenLineTo(int16_t(ph - offset), int16_t(pv - offset));
  else TbxPenMoveTo(int16_t(ph - offset), int16_t(pv - offset));
}

}  // namespace

// ---- View state ------------------------------------------------------------------

void CtResetView(CtArea* area) {
  CtViewState& view = area->view;
  view.penWidth = 0;
  view.portOriginH = view.portOriginV = 0;
  view.docOriginH = view.docOriginV = 0;
  CtSetZoom(area, kCtZoomOne);
  CtMatrixIdentity(&view.matrix);
}

void CtSetZoom(CtArea* area, TbxFixed zoom) {
  area->view.zoom = zoom;
  area->view.scaleH = area->view.scaleV = Clamp32(int64_t(zoom) * 64);
}

void CtScaleZoom(CtArea* area, TbxFixed factor) {
  CtSetZoom(area, TbxFixedMultiply(area->view.zoom, factor));
}

void CtGetDocOrigin(const CtArea* area, int32_t* h, int32_t* v) {
  *h = area->view.docOriginH;
  *v = area->view.docOriginV;
}

void CtSetDocOrigin(CtArea* area, int32_t h, int32_t v) {
  area->view.docOriginH = h;
  area->view.docOriginV = v;
}

void CtGetPortOrigin(const CtArea* area, int16_t* h, int16_t* v) {
  *h = area->view.portOriginH;
  *v = area->view.portOriginV;
}

void CtSetPortOrigin(CtArea* area, int16_t h, int16_t v) {
  area->view.portOriginH = h;
  area->view.portOriginV = v;
}

// ---- Conversions -----------------------------------------------------------------

int32_t CtUnitsToPixels(int32_t length) { return SignedShiftRound(256, 10, length); }

int32_t CtPixelsToUnits(int16_t pixels) { return int32_t(pixels) * 1024; }

int32_t CtUnitsToFixed(int32_t value) { return Clamp32(int64_t(value) * 64); }

int32_t CtFixedToUnits(int32_t value) { return value >> 6; }

int32_t CtFixedPixelsToUnits(const CtArea* area, TbxFixed length) {
  return AtZoomOne(area) ? CtFixedToUnits(length) : TbxFixedDivide(length, area->view.scaleH);
}

TbxFixed CtIntToFixed(int16_t value) { return TbxFixed(int32_t(value) * 65536); }

int32_t CtFixedRound(TbxFixed x) { return SignedShiftRound(0x8000, 16, x); }

int16_t CtUnitsToPixelsZoomed(const CtArea* area, int32_t length) {
  return int16_t(Scaled(area, length, area->view.scaleH));
}

int32_t CtPixelsToUnitsZoomed(const CtArea* area, int16_t pixels) {
  return Unscaled(area, pixels, area->view.scaleH);
}

int32_t CtUnitsToPixelsLong(const CtArea* area, int32_t length) {
  if (AtZoomOne(area)) return CtUnitsToPixels(length);
  const double product = TbxFixedToReal(area->view.scaleH) * TbxFixedToReal(length);
  return Clamp32(int64_t(std::trunc(std::clamp(product, -2147483648.0, 2147483647.0))));
}

int32_t CtPixelsToUnitsLong(const CtArea* area, int32_t pixels) {
  if (pixels >= -32768 && pixels <= 32767) return CtPixelsToUnitsZoomed(area, int16_t(pixels));
  const double scale = TbxFixedToReal(area->view.scaleH);
  if (scale == 0) return pixels < 0 ? -kInt32Max : kInt32Max;
  const double units = pixels / scale * 65536.0;
  return Clamp32(int64_t(std::trunc(std::clamp(units, -2147483648.0, 2147483647.0))));
}

int16_t CtDocToPortH(const CtArea* area, int32_t h) {
  const int32_t d = Clamp32(int64_t(h) - area->view.docOriginH);
  return int16_t(area->view.portOriginH + Scaled(area, d, area->view.scaleH));
}

int16_t CtDocToPortV(const CtArea* area, int32_t v) {
  const int32_t d = Clamp32(int64_t(area->view.docOriginV) - v);
  return int16_t(area->view.portOriginV + Scaled(area, d, area->view.scaleV));
}

int32_t CtPortToDocH(const CtArea* area, int16_t h) {
  const int16_t d = int16_t(h - area->view.portOriginH);
  return Clamp32(int64_t(area->view.docOriginH) + Unscaled(area, d, area->view.scaleH));
}

int32_t CtPortToDocV(const CtArea* area, int16_t v) {
  const int16_t d = int16_t(area->view.portOriginV - v);
  return Clamp32(int64_t(area->view.docOriginV) + Unscaled(area, d, area->view.scaleV));
}

TbxFixed CtDocToFixedH(const CtArea* area, int32_t h) {
  const int32_t d = Clamp32(int64_t(h) - area->view.docOriginH);
  const int32_t f = AtZoomOne(area) ? CtUnitsToFixed(d) : TbxFixedMultiply(d, area->view.scaleH);
  return Clamp32(int64_t(f) + CtIntToFixed(area->view.portOriginH));
}

TbxFixed CtDocToFixedV(const CtArea* area, int32_t v) {
  const int32_t d = Clamp32(int64_t(area->view.docOriginV) - v);
  const int32_t f = AtZoomOne(area) ? CtUnitsToFixed(d) : TbxFixedMultiply(d, area->view.scaleV);
  return Clamp32(int64_t(f) + CtIntToFixed(area->view.portOriginV));
}

int32_t CtFixedToDocH(const CtArea* area, TbxFixed h) {
  const int32_t d = Clamp32(int64_t(h) - CtIntToFixed(area->view.portOriginH));
  const int32_t u = AtZoomOne(area) ? CtFixedToUnits(d) : TbxFixedDivide(d, area->view.scaleH);
  return Clamp32(int64_t(u) + area->view.docOriginH);
}

int32_t CtFixedToDocV(const CtArea* area, TbxFixed v) {
  const int32_t d = Clamp32(int64_t(CtIntToFixed(area->view.portOriginV)) - v);
  const int32_t u = AtZoomOne(area) ? CtFixedToUnits(d) : TbxFixedDivide(d, area->view.scaleV);
  return Clamp32(int64_t(u) + area->view.docOriginV);
}

void CtDocToPort(const CtArea* area, int32_t h, int32_t v, int16_t* outH, int16_t* outV) {
  CtLongPoint p{v, h};
  CtMatrixApply(area, p, &p);
  *outH = CtDocToPortH(area, p.h);
  *outV = CtDocToPortV(area, p.v);
}

void CtDocToPortPoint(const CtArea* area, const CtLongPoint& in, TbxPoint* out) {
  out->h = CtDocToPortH(area, in.h);
  out->v = CtDocToPortV(area, in.v);
}

void CtPortToDocPoint(const CtArea* area, const TbxPoint& in, CtLongPoint* out) {
  out->h = CtPortToDocH(area, in.h);
  out->v = CtPortToDocV(area, in.v);
}

void CtPortToDocHV(const CtArea* area, const TbxPoint& in, int32_t* h, int32_t* v) {
  *h = CtPortToDocH(area, in.h);
  *v = CtPortToDocV(area, in.v);
}

void CtDocToPortRect(const CtArea* area, const CtLongRect& in, TbxRect* out) {
  out->top = CtDocToPortV(area, in.top);
  out->left = CtDocToPortH(area, in.left);
  out->bottom = CtDocToPortV(area, in.bottom);
  out->right = CtDocToPortH(area, in.right);
}

void CtPortToDocRect(const CtArea* area, const TbxRect& in, CtLongRect* out) {
  out->top = CtPortToDocV(area, in.top);
  out->left = CtPortToDocH(area, in.left);
  out->bottom = CtPortToDocV(area, in.bottom);
  out->right = CtPortToDocH(area, in.right);
}

void CtDocToPortRectUnzoomed(CtArea* area, const CtLongRect& in, TbxRect* out) {
  const TbxFixed zoom = area->view.zoom;
  area->view.zoom = kCtZoomOne;
  CtDocToPortRect(area, in, out);
  area->view.zoom = zoom;
}

void CtPortToDocRectUnzoomed(CtArea* area, const TbxRect& in, CtLongRect* out) {
  const TbxFixed zoom = area->view.zoom;
  area->view.zoom = kCtZoomOne;
  CtPortToDocRect(area, in, out);
  area->view.zoom = zoom;
}

// ---- Pens ------------------------------------------------------------------------

void CtSetPenWidth(CtArea* area, int16_t width) {
  CtViewState& view = area->view;
  view.penWidth = width;
  if (view.hairlineDepth < 0) {
    TbxPenSizeSet(1, 1);
    view.penOffset = 0;
    return;
  }
  int32_t px = Scaled(area, width, view.scaleH);
  px = std::clamp<int32_t>(px, 1, 32767);
  TbxPenSizeSet(int16_t(px), int16_t(px));
  view.penOffset = int16_t((px - 1) >> 1);
}

void CtBeginHairline(CtArea* area) {
  --area->view.hairlineDepth;
  TbxPenSizeSet(1, 1);
}

void CtEndHairline(CtArea* area) {
  if (++area->view.hairlineDepth == 0) CtSetPenWidth(area, area->view.penWidth);
}

void CtSavePen(const CtArea* area, CtPenRecord* out) {
  out->width = area->view.penWidth;
  out->color = CtGetForeColorLong();
  TbxPenStateGet(&out->pen);
}

void CtRestorePen(CtArea* area, const CtPenRecord& pen) {
  CtSetPenWidth(area, pen.width);
  CtSetForeColorLong(pen.color);
  TbxPenStateSet(pen.pen);
}

// ---- The object matrix ------------------------------------------------------------

void CtGetMatrix(const CtArea* area, CtMatrix* out) { *out = area->view.matrix; }

void CtSetMatrix(CtArea* area, const CtMatrix& in) { area->view.matrix = in; }

void CtMatrixIdentity(CtMatrix* m) { *m = CtMatrix{1, kTbxFixedOne, 0, 0, kTbxFixedOne, 0, 0}; }

bool CtMatrixIsIdentity(const CtMatrix& m) {
  CtMatrix copy = m;
  UpdateIdentity(&copy);
  return copy.identity != 0;
}

TbxFixed CtDegreesToRadians(TbxFixed degrees) {
  return TbxFixedDivide(degrees, kCtDegreesPerRadian);
}

void CtMatrixRotate(CtArea* area, TbxFixed degrees) {
  const TbxFixed r = CtDegreesToRadians(degrees);
  const TbxFract sinA = RoundFraction(TbxFractionSin(r));
  const TbxFract cosA = RoundFraction(TbxFractionCos(r));
  CtMatrix& m = area->view.matrix;
  auto rotateRow = [&](TbxFixed* first, TbxFixed* second) {
    const TbxFixed a = *first, b = *second;
    *first = Clamp32(int64_t(TbxFractionMultiply(a, cosA)) - TbxFractionMultiply(b, sinA));
    *second = Clamp32(int64_t(TbxFractionMultiply(a, sinA)) + TbxFractionMultiply(b, cosA));
  };
  rotateRow(&m.xx, &m.xy);
  rotateRow(&m.yx, &m.yy);
  rotateRow(&m.tx, &m.ty);
  UpdateIdentity(&m);
}

void CtMatrixTranslate(CtArea* area, int32_t dh, int32_t dv) {
  CtMatrix& m = area->view.matrix;
  m.tx = Clamp32(int64_t(m.tx) + dh);
  m.ty = Clamp32(int64_t(m.ty) + dv);
  UpdateIdentity(&m);
}

void CtMatrixApply(const CtArea* area, const CtLongPoint& in, CtLongPoint* out) {
  const CtMatrix& m = area->view.matrix;
  if (m.identity) {
    *out = in;
    return;
  }
  const int32_t x = in.h, y = in.v;
  out->h = Clamp32(int64_t(TbxFixedMultiply(x, m.xx)) + TbxFixedMultiply(y, m.yx) + m.tx);
  out->v = Clamp32(int64_t(TbxFixedMultiply(x, m.xy)) + TbxFixedMultiply(y, m.yy) + m.ty);
}

void CtMatrixInvert(const CtMatrix& in, CtMatrix* out) {
  if (in.identity) {
    *out = in;
    return;
  }
  TbxFixed a[3][3] = {{in.xx, in.xy, 0}, {in.yx, in.yy, 0}, {in.tx, in.ty, kTbxFixedOne}};
  TbxFixed b[3][3] = {{kTbxFixedOne, 0, 0}, {0, kTbxFixedOne, 0}, {0, 0, kTbxFixedOne}};
  for (int i = 0; i < 3; ++i) {
    if (a[i][i] == 0) {
      for (int j = i + 1; j < 3; ++j)
        if (a[j][i] != 0) {
          std::swap(a[i], a[j]);
          std::swap(b[i], b[j]);
        }
      if (a[i][i] == 0) continue;  // no pivot: the column is skipped
    }
    const TbxFixed k = TbxFixedDivide(kTbxFixedOne, a[i][i]);
    for (int c = 0; c < 3; ++c) {
      a[i][c] = TbxFixedMultiply(a[i][c], k);
      b[i][c] = TbxFixedMultiply(b[i][c], k);
    }
    for (int j = 0; j < 3; ++j) {
      if (j == i) continue;
      const TbxFixed f = a[j][i];
      for (int c = 0; c < 3; ++c) {
        a[j][c] = Clamp32(int64_t(a[j][c]) + TbxFixedMultiply(-f, a[i][c]));
        b[j][c] = Clamp32(int64_t(b[j][c]) + TbxFixedMultiply(-f, b[i][c]));
      }
    }
  }
  *out = CtMatrix{0, b[0][0], b[0][1], b[1][0], b[1][1], b[2][0], b[2][1]};
  UpdateIdentity(out);
}

void CtRotateLongPoint(CtLongPoint* point, int32_t centreH, int32_t centreV, int16_t degrees) {
  const TbxFixed r = CtDegreesToRadians(CtIntToFixed(degrees));
  const TbxFract sinA = TbxFractionSin(r);
  const TbxFract cosA = TbxFractionCos(r);
  const int32_t dh = Clamp32(int64_t(point->h) - centreH);
  const int32_t dv = Clamp32(int64_t(point->v) - centreV);
  point->h =
      Clamp32(int64_t(centreH) + TbxFractionMultiply(dh, cosA) - TbxFractionMultiply(dv, sinA));
  point->v =
      Clamp32(int64_t(centreV) + TbxFractionMultiply(dh, sinA) + TbxFractionMultiply(dv, cosA));
}

// ---- Long rectangles and point lists ----------------------------------------------

bool CtLongRectEqual(const CtLongRect& a, const CtLongRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool CtLongRectsOverlap(const CtLongRect& a, const CtLongRect& b) {
  return a.left <= b.right && a.right >= b.left && a.bottom <= b.top && a.top >= b.bottom;
}

void CtLongRectInset(CtLongRect* r, int32_t dh, int32_t dv) {
  r->left += dh;
  r->right -= dh;
  r->top -= dv;
  r->bottom += dv;
}

void CtLongRectExtend(CtLongRect* r, const CtLongPoint& p) {
  r->left = std::min(r->left, p.h);
  r->right = std::max(r->right, p.h);
  r->bottom = std::min(r->bottom, p.v);
  r->top = std::max(r->top, p.v);
}

int16_t CtNewPointList(int16_t count, TbxHandle* out) {
  *out = {};
  if (count < 0) return -50;
  TbxHandle list = CtNewHandleLocked(int32_t(count) * 8 + 2);
  if (!list) return TbxMemoryError();
  std::memcpy(CtHandleData(list), &count, 2);
  *out = list;
  return 0;
}

int16_t CtSetPointCount(int16_t count, TbxHandle list) {
  if (count < 0) return -50;
  const int16_t error = CtResizeHandleZeroed(list, int32_t(count) * 8 + 2);
  if (error == 0 && CtHandleSize(list) == int32_t(count) * 8 + 2)
    std::memcpy(CtHandleData(list), &count, 2);
  return error;
}

int16_t CtCopyPointList(TbxHandle list, TbxHandle* out) {
  *out = {};
  if (!list) return 0;
  TbxHandle copy = list;
  const int16_t error = CtHandToHand(&copy);
  if (error == 0) *out = copy;
  return error;
}

int16_t CtPointCount(TbxHandle list) {
  const int32_t size = CtHandleSize(list);
  if (size < 2) return 0;
  int16_t count = 0;
  std::memcpy(&count, CtHandleData(list), 2);
  const int32_t room = (size - 2) / 8;
  return int16_t(std::clamp<int32_t>(count, 0, room));
}

CtLongPoint CtGetPoint(TbxHandle list, int16_t i) {
  CtLongPoint p;
  std::memcpy(&p, static_cast<const uint8_t*>(CtHandleData(list)) + 2 + 8 * i, sizeof p);
  return p;
}

void CtPutPoint(TbxHandle list, int16_t i, const CtLongPoint& p) {
  std::memcpy(static_cast<uint8_t*>(CtHandleData(list)) + 2 + 8 * i, &p, sizeof p);
}

int16_t CtFindPoint(const CtLongPoint& p, TbxHandle list) {
  const int16_t count = CtPointCount(list);
  for (int16_t i = 0; i < count; ++i) {
    const CtLongPoint q = CtGetPoint(list, i);
    if (q.h == p.h && q.v == p.v) return int16_t(i + 1);
  }
  return 0;
}

int16_t CtAppendPoint(const CtLongPoint& p, TbxHandle list) {
  const int16_t count = CtPointCount(list);
  if (count == INT16_MAX) return -50;
  const int16_t error = CtSetPointCount(int16_t(count + 1), list);
  if (error != 0) return error;
  CtPutPoint(list, count, p);
  return 0;
}

void CtOffsetPoints(int32_t dh, int32_t dv, TbxHandle list) {
  const int16_t count = CtPointCount(list);
  for (int16_t i = 0; i < count; ++i) {
    CtLongPoint p = CtGetPoint(list, i);
    p.h = Clamp32(int64_t(p.h) + dh);
    p.v = Clamp32(int64_t(p.v) + dv);
    CtPutPoint(list, i, p);
  }
}

void CtScalePoints(int32_t centreH, int32_t centreV, TbxFixed scaleH, TbxFixed scaleV,
                   TbxHandle list) {
  const int16_t count = CtPointCount(list);
  for (int16_t i = 0; i < count; ++i) {
    CtLongPoint p = CtGetPoint(list, i);
    p.h = Clamp32(int64_t(centreH) + TbxFixedMultiply(Clamp32(int64_t(p.h) - centreH), scaleH));
    p.v = Clamp32(int64_t(centreV) + TbxFixedMultiply(Clamp32(int64_t(p.v) - centreV), scaleV));
    CtPutPoint(list, i, p);
  }
}

bool CtPointListBounds(TbxHandle list, CtLongRect* out) {
  const int16_t count = CtPointCount(list);
  if (count == 0) return false;
  const CtLongPoint first = CtGetPoint(list, 0);
  *out = CtLongRect{first.v, first.h, first.v, first.h};
  for (int16_t i = 1; i < count; ++i) CtLongRectExtend(out, CtGetPoint(list, i));
  return true;
}

// ---- Drawing in document coordinates ---------------------------------------------

void CtMoveToDoc(const CtArea* area, int32_t h, int32_t v) { PenTo(area, h, v, false); }

void CtLineToDoc(const CtArea* area, int32_t h, int32_t v) { PenTo(area, h, v, true); }

void CtFrameLongRect(const CtArea* area, const CtLongRect& r) {
  CtMoveToDoc(area, r.left, r.top);
  CtLineToDoc(area, r.right, r.top);
  CtLineToDoc(area, r.right, r.bottom);
  CtLineToDoc(area, r.left, r.bottom);
  CtLineToDoc(area, r.left, r.top);
}

void CtFrameDocRect(const CtArea* area, const CtLongRect& r) {
  TbxRect p;
  CtDocToPortRect(area, r, &p);
  TbxPenMoveTo(p.left, p.top);
  if (p.top == p.bottom) {
    TbxPenLineTo(p.left == p.right ? p.left : p.right, p.top);
    return;
  }
  if (p.left == p.right) {
    TbxPenLineTo(p.left, p.bottom);
    return;
  }
  // Each corner twice: the second a line of no length, so that a recorded
  // polygon or region keeps every corner.
  const TbxPoint corners[] = {
      {p.top, p.right}, {p.bottom, p.right}, {p.bottom, p.left}, {p.top, p.left}};
  for (const TbxPoint& c : corners) {
    TbxPenLineTo(c.h, c.v);
    TbxPenLineTo(c.h, c.v);
  }
}

void CtDrawPointList(const CtArea* area, bool closed, TbxHandle list) {
  const int16_t count = CtPointCount(list);
  if (count == 0) return;
  const CtLongPoint first = CtGetPoint(list, 0);
  CtMoveToDoc(area, first.h, first.v);
  for (int16_t i = 1; i < count; ++i) {
    const CtLongPoint p = CtGetPoint(list, i);
    CtLineToDoc(area, p.h, p.v);
  }
  // The way back closes a polygon or region being recorded even when it is
  // not drawn.
  if (!closed) TbxPenHide();
  CtLineToDoc(area, first.h, first.v);
  if (!closed) TbxPenShow();
}

void CtDrawArc(const CtArea* area, int32_t centreH, int32_t centreV, int32_t radiusV,
               int32_t radiusH, int16_t startAngle, int16_t arcAngle, int16_t segments,
               bool continueLine) {
  const int16_t steps = segments > 0 ? segments : 1;
  TbxFixed angle = CtDegreesToRadians(CtIntToFixed(startAngle));
  const TbxFixed step =
      TbxFixedDivide(CtDegreesToRadians(CtIntToFixed(arcAngle)), CtIntToFixed(steps));
  auto pointAt = [&](TbxFixed a, int32_t* h, int32_t* v) {
    *h = Clamp32(int64_t(centreH) + TbxFractionMultiply(radiusH, TbxFractionCos(a)));
    *v = Clamp32(int64_t(centreV) + TbxFractionMultiply(radiusV, TbxFractionSin(a)));
  };
  int32_t firstH = 0, firstV = 0;
  pointAt(angle, &firstH, &firstV);
  if (continueLine) CtLineToDoc(area, firstH, firstV);
  else CtMoveToDoc(area, firstH, firstV);
  for (int16_t i = 0; i < steps; ++i) {
    angle = Clamp32(int64_t(angle) + step);
    int32_t h = 0, v = 0;
    pointAt(angle, &h, &v);
    CtLineToDoc(area, h, v);
  }
  if (!continueLine && (arcAngle < 360 && arcAngle > -360)) {
    TbxPenHide();
    CtLineToDoc(area, centreH, centreV);
    CtLineToDoc(area, firstH, firstV);
    TbxPenShow();
  }
}

// ---- Line-width comments -----------------------------------------------------------

void CtFixedToRatio(TbxFixed value, int16_t* numerator, int16_t* denominator) {
  const TbxFixed v = value & ~TbxFixed(0x3FF);
  const int16_t whole = int16_t(v >> 16);
  const uint16_t fraction = uint16_t(v & 0xFFFF);
  if (fraction == 0) {
    *numerator = whole;
    *denominator = 1;
    return;
  }
  int i = 10;
  while (!(fraction & (1 << i))) ++i;
  *denominator = int16_t(1 << (16 - i));
  *numerator = int16_t(whole * *denominator + (fraction >> i));
}

int32_t CtLineWidthRatio(const CtArea* /*area*/, int16_t width) {
  const int32_t px = std::max<int32_t>(1, CtUnitsToPixels(width));
  const TbxFixed ratio = TbxFixedDivide(width, Clamp32(int64_t(px) * 1024));
  int16_t numerator = 0, denominator = 1;
  CtFixedToRatio(ratio, &numerator, &denominator);
  return int32_t((uint32_t(uint16_t(numerator)) << 16) | uint16_t(denominator));
}

void CtSetLineWidth(CtArea* /*area*/, int16_t numerator, int16_t denominator) {
  TbxHandle data = TbxHandleNew(4);
  if (!data) return;
  TbxPenSizeSet(0, 0);
  TbxPenMoveTo(0, 0);
  TbxPenLineTo(0, 0);
  TbxHandleLock(data);
  // Picture comments are big-endian, as the recorded picture is.
  uint8_t* bytes = static_cast<uint8_t*>(TbxHandleDeref(data));
  bytes[0] = uint8_t(uint16_t(numerator) >> 8);
  bytes[1] = uint8_t(numerator);
  bytes[2] = uint8_t(uint16_t(denominator) >> 8);
  bytes[3] = uint8_t(denominator);
  TbxHandleUnlock(data);
  TbxPictureComment(kLineWidthComment, 4, data);
  TbxHandleDispose(data);
}

void CtMakePattern(bool flag, uint8_t out[8]) { std::memset(out, flag ? 0xFF : 0, 8); }
