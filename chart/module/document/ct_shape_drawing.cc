#include "chart/module/document/ct_shape_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_image_rotation.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fixed.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"

namespace {

// Drawn into a picture only: devices that turn shapes use it, the screen
// ignores it.
constexpr int16_t kRecordOnlyMode = 23;
constexpr int16_t kPlainMode = 8;
constexpr int32_t kArrowSide = 10240;
constexpr TbxFract kCos22 = 0x3B20D79D, kSin22 = 0x187DE2A6;

template <class T>
T Field(TbxHandle object, int32_t offset) {
  T v{};
  if (const void* data = CtHandleData(object);
      data != nullptr && CtHandleSize(object) >= offset + int32_t(sizeof v))
    std::memcpy(&v, static_cast<const uint8_t*>(data) + offset, sizeof v);
  return v;
}

bool Recording(const CtArea* area) { return area->editor.recordingPicture != 0; }
bool OutlineMode(const CtArea* area) { return area->editor.drawMode < 0; }

TbxPattern PatternOf(const CtFillStyle& s) {
  TbxPattern p;
  if (s.kind == kCtStylePattern) std::memcpy(&p, s.pattern, 8);
  else std::memset(&p, CtStyleIntensity(s) != 0 ? 0xFF : 0x00, sizeof p);
  return p;
}

TbxPattern Black() {
  TbxPattern p;
  std::memset(&p, 0xFF, sizeof p);
  return p;
}

void Comment(int16_t kind, const uint8_t* data = nullptr, int16_t size = 0) {
  TbxHandle h{};
  if (size > 0 && (h = CtNewHandleLocked(size))) std::memcpy(CtHandleData(h), data, size_t(size));
  TbxPictureComment(kind, h ? size : int16_t(0), h);
  CtDisposeHandle(h);
}

void PutBig32(uint8_t* at, int32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (24 - 8 * i));
}

// After an outline: the 1/1 width comment and a 1 x 1 pen when recording.
void ResetWidth(CtArea* area) {
  if (!Recording(area)) return;
  CtSetLineWidth(area, 1, 1);
  TbxPenSizeSet(1, 1);
}

struct MatrixScope {
  CtArea* area;
  CtMatrix saved;
  MatrixScope(CtArea* a, TbxHandle object) : area(a) {
    CtGetMatrix(area, &saved);
    CtRotateObjectMatrix(area, object);
  }
  ~MatrixScope() { CtSetMatrix(area, saved); }
};

struct PenScope {
  CtArea* area;
  CtPenRecord saved;
  explicit PenScope(CtArea* a) : area(a) { CtSavePen(area, &saved); }
  ~PenScope() { CtRestorePen(area, saved); }
};

// ---- Polygons --------------------------------------------------------------------------

void TracePoints(CtArea* area, bool closed, TbxHandle points) {
  CtDrawPointList(area, closed, points);
}

// ---- Ovals --------------------------------------------------------------------------------

struct Oval {
  int32_t radiusV, radiusH;
  CtLongPoint centre;
  int16_t start, arc;
};

Oval OvalOf(TbxHandle object) {
  return Oval{Field<int32_t>(object, kCtOvalRadiusV), Field<int32_t>(object, kCtOvalRadiusH),
              Field<CtLongPoint>(object, kCtOvalCentre), Field<int16_t>(object, kCtOvalStart),
              Field<int16_t>(object, kCtOvalArc)};
}

TbxRect OvalPortRect(const CtArea* area, const Oval& o) {
  const CtLongRect r{o.centre.v + o.radiusV, o.centre.h - o.radiusH, o.centre.v - o.radiusV,
                     o.centre.h + o.radiusH};
  TbxRect p{};
  CtDocToPortRect(area, r, &p);
  p.bottom = int16_t(p.bottom + 1);
  p.right = int16_t(p.right + 1);
  return p;
}

void UprightOval(CtArea* area, TbxHandle object, const Oval& o) {
  const CtLineStyle line = Field<CtLineStyle>(object, kCtShapeLine);
  const CtFillStyle fill = Field<CtFillStyle>(object, kCtShapeFill);
  const TbxRect r = OvalPortRect(area, o);
  // The toolbox's arcs run clockwise from the top.
  const int16_t start = int16_t(450 - o.start), arc = int16_t(-o.arc);
  if (!OutlineMode(area) && fill.kind != kCtStyleNone) {
    CtUseFillStyle(area, fill);
    TbxArcFill(r, start, arc, PatternOf(fill));
  }
  if (OutlineMode(area) || line.fill.kind != kCtStyleNone) {
    PenScope pen(area);
    CtUseLineStyle(area, line);
    const int16_t off = area->view.penOffset;
    const TbxRect outset{int16_t(r.top + off), int16_t(r.left + off), int16_t(r.bottom - off),
                         int16_t(r.right - off)};
    TbxArcFrame(outset, start, arc);
    ResetWidth(area);
  }
}

// The arc's points through the matrix, as a polygon (the wedge closed at
// the centre).
void ArcPath(CtArea* area, const Oval& o) {
  CtDrawArc(area, o.centre.h, o.centre.v, o.radiusV, o.radiusH, int16_t(o.start + o.arc),
            int16_t(-o.arc), CtArcSegments(o.arc), false);
}

void TurnedOval(CtArea* area, TbxHandle object, const Oval& o) {
  const CtLineStyle line = Field<CtLineStyle>(object, kCtShapeLine);
  const CtFillStyle fill = Field<CtFillStyle>(object, kCtShapeFill);
  MatrixScope turned(area, object);
  if (Recording(area)) Comment(190);
  if (!OutlineMode(area) && fill.kind != kCtStyleNone) {
    CtUseFillStyle(area, fill);
    CtBeginHairline(area);
    TbxPolygonOpen();
    ArcPath(area, o);
    const TbxPolygon p = TbxPolygonClose();
    CtEndHairline(area);
    TbxPolygonFill(p, PatternOf(fill));
  }
  if (OutlineMode(area) || line.fill.kind != kCtStyleNone) {
    PenScope pen(area);
    CtUseLineStyle(area, line);
    ArcPath(area, o);
    ResetWidth(area);
  }
  if (Recording(area)) Comment(191);
}

// ---- Rectangles ----------------------------------------------------------------------------

void RoundRectPath(CtArea* area, const CtLongRect& r, int32_t rh, int32_t rv, int16_t segments) {
  CtMoveToDoc(area, r.right, r.bottom + rv);
  CtLineToDoc(area, r.right, r.top - rv);
  CtDrawArc(area, r.right - rh, r.top - rv, rv, rh, 0, 90, segments, true);
  CtLineToDoc(area, r.right - rh, r.top);
  CtLineToDoc(area, r.left + rh, r.top);
  CtDrawArc(area, r.left + rh, r.top - rv, rv, rh, 90, 90, segments, true);
  CtLineToDoc(area, r.left, r.top - rv);
  CtLineToDoc(area, r.left, r.bottom + rv);
  CtDrawArc(area, r.left + rh, r.bottom + rv, rv, rh, 180, 90, segments, true);
  CtLineToDoc(area, r.left + rh, r.bottom);
  CtLineToDoc(area, r.right - rh, r.bottom);
  CtDrawArc(area, r.right - rh, r.bottom + rv, rv, rh, 270, 90, segments, true);
  CtLineToDoc(area, r.right, r.bottom + rv);
}

// Equal radii: each corner a circle arc of the toolbox (turned by the
// object's rotation), the edges lines between them.
void FrameRoundCorners(CtArea* area, const CtLongRect& r, int32_t radius, int16_t rotation) {
  const int16_t q = CtUnitsToPixelsZoomed(area, radius), o = area->view.penOffset;
  const int16_t a = int16_t(-rotation);
  auto square = [&](int32_t h, int32_t v) {
    int16_t ph = 0, pv = 0;
    CtDocToPort(area, h, v, &ph, &pv);
    return TbxRect{int16_t(pv - o - q), int16_t(ph - o - q), int16_t(pv + q + o + 1),
                   int16_t(ph + q + o + 1)};
  };
  TbxArcFrame(square(r.left + radius, r.top - radius), int16_t(a + 270), 90);
  CtMoveToDoc(area, r.left + radius, r.top);
  CtLineToDoc(area, r.right - radius, r.top);
  TbxArcFrame(square(r.right - radius, r.top - radius), a, 90);
  CtMoveToDoc(area, r.right, r.top - radius);
  CtLineToDoc(area, r.right, r.bottom + radius);
  TbxArcFrame(square(r.right - radius, r.bottom + radius), int16_t(a + 90), 90);
  CtMoveToDoc(area, r.right - radius, r.bottom);
  CtLineToDoc(area, r.left + radius, r.bottom);
  TbxArcFrame(square(r.left + radius, r.bottom + radius), int16_t(a + 180), 90);
  CtMoveToDoc(area, r.left, r.bottom + radius);
  CtLineToDoc(area, r.left, r.top - radius);
}

void RectOutline(CtArea* area, const CtLongRect& r, int32_t rh, int32_t rv, int16_t segments) {
  if (rh == 0 && rv == 0) CtFrameLongRect(area, r);
  else RoundRectPath(area, r, rh, rv, segments);
}

void UprightRect(CtArea* area, TbxHandle object, int16_t diameter) {
  const CtDocObject* obj = CtObjectOf(object);
  const CtLineStyle line = Field<CtLineStyle>(object, kCtShapeLine);
  const CtFillStyle fill = Field<CtFillStyle>(object, kCtShapeFill);
  TbxRect r{};
  CtDocToPortRect(area, obj->bounds, &r);
  r.bottom = int16_t(r.bottom + 1);
  r.right = int16_t(r.right + 1);
  if (!OutlineMode(area) && fill.kind != kCtStyleNone) {
    CtUseFillStyle(area, fill);
    TbxPenPat(PatternOf(fill));
    if (diameter > 0) TbxRoundRectPaint(r, diameter, diameter);
    else TbxRectPaint(r);
    TbxPenPat(Black());
    CtSetBlackForeColor();
  }
  if (OutlineMode(area) || line.fill.kind != kCtStyleNone) {
    PenScope pen(area);
    CtUseLineStyle(area, line);
    const int16_t off = int16_t(2 * area->view.penOffset);
    const TbxRect framed{r.top, r.left, int16_t(r.bottom - off), int16_t(r.right - off)};
    if (diameter > 0) TbxRoundRectFrame(framed, diameter, diameter);
    else TbxRectFrame(framed);
    ResetWidth(area);
  }
  CtSetBlackForeColor();
}

// ---- Bitmaps ----------------------------------------------------------------------------------

// The image record at offset of a bitmap as a pixel map, its sizes checked
// against its bytes; false for a damaged or empty record.
bool ImageAt(TbxHandle object, int32_t offset, TbxPixMap* out) {
  const auto* data = static_cast<const uint8_t*>(CtHandleData(object));
  if (data == nullptr || CtHandleSize(object) < offset + kCtImageRecordSize) return false;
  const uint8_t* rec = data + offset;
  const TbxHandle pixels = CtLoad<TbxHandle>(rec, 0);
  const int16_t depth = CtLoad<int16_t>(rec, 10);
  const int32_t rowBytes = CtLoad<int16_t>(rec, 12) & 0x7FFF;
  const TbxRect bounds = CtLoad<TbxRect>(rec, 14);
  const auto* bits = static_cast<const uint8_t*>(CtHandleData(pixels));
  if (bits == nullptr || bounds.bottom <= bounds.top || bounds.right <= bounds.left) return false;
  TbxPixMap map;
  map.depth = depth;
  map.rowBytes = rowBytes;
  map.bounds = bounds;
  const int64_t need = int64_t(rowBytes) * (bounds.bottom - bounds.top);
  if (need > CtHandleSize(pixels)) return false;
  map.data.assign(bits, bits + need);
  if (!TbxPixMapValid(map)) return false;
  *out = std::move(map);
  return true;
}

bool ImageOf(TbxHandle object, TbxPixMap* out) { return ImageAt(object, kCtBitmapImage, out); }

// Keeps image as the bitmap's image cache (an image record of its own
// pixels), replacing the one before; nothing kept when memory is short.
void KeepImageCache(TbxHandle object, const TbxPixMap& image) {
  CtDropImageCache(object);
  const int32_t size = int32_t(image.data.size());
  const TbxHandle pixels = CtNewHandleLocked(size);
  if (!pixels) return;
  std::memcpy(CtHandleData(pixels), image.data.data(), size_t(size));
  uint8_t rec[kCtImageRecordSize] = {};
  CtStore<TbxHandle>(rec, 0, pixels);
  CtStore<int32_t>(rec, 4, size);
  CtStore<int16_t>(rec, 10, image.depth);
  CtStore<int16_t>(rec, 12, int16_t(image.rowBytes));
  CtStore<TbxRect>(rec, 14, image.bounds);
  std::memcpy(static_cast<uint8_t*>(CtHandleData(object)) + kCtObjImageCache, rec, sizeof rec);
}

// The bitmap turned by its rotation at the size of its port frame: the
// image cache when it has that turned size, else turned now and kept.
bool TurnedBitmap(CtArea* area, TbxHandle object, const TbxPixMap& image, const TbxRect& src,
                  const TbxRect& frame, TbxPixMap* out) {
  const int16_t w = int16_t(frame.right - frame.left), h = int16_t(frame.bottom - frame.top);
  const TbxFixed angle = CtIntToFixed(CtObjectOf(object)->rotation);
  CtRotationSteps steps{};
  CtRotationGeometry(area, angle, TbxRect{0, 0, h, w}, &steps);
  const int32_t tw = steps.turned.right - steps.turned.left;
  const int32_t th = steps.turned.bottom - steps.turned.top;
  if (ImageAt(object, kCtObjImageCache, out) && out->depth == image.depth && out->Width() == tw &&
      out->Height() == th)
    return true;
  TbxPixMap sized;
  if (!CtScaleImage(image, src, w, h, &sized)) return false;
  if (!CtRotateImage(area, angle, sized.bounds, sized, out)) return false;
  KeepImageCache(object, *out);
  return true;
}

int16_t BitmapMode(const CtArea* area, TbxHandle object) {
  if (Field<int16_t>(object, kCtBitmapTransparency) == 0 && !area->editor.blackAndWhite &&
      !OutlineMode(area))
    return 3;
  TbxPenState pen{};
  TbxPenStateGet(&pen);
  return pen.mode == 10 ? 2 : 1;
}

void CopyBitmap(CtArea* area, TbxHandle object, const TbxPixMap& image, const TbxRect& src,
                const TbxRect& dst, const TbxRegion* mask) {
  if (!area->editor.blackAndWhite) CtSetForeColorLong(Field<uint32_t>(object, kCtBitmapColor));
  TbxPixelsCopy(TbxPixelSourceOfMap(image), src, dst, BitmapMode(area, object), mask);
  CtSetBlackForeColor();
}

}  // namespace

// ---- Shared
// ----------------------------------------------------------------------------------------

int16_t CtArcSegments(int16_t arc) {
  const int32_t n = std::abs(int32_t(arc)) * 48 / 360;
  return int16_t(std::max<int32_t>(n, 1));
}

bool CtWriteRotationComments(CtArea* area, TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (!Recording(area) || o == nullptr || o->rotation == 0) return false;
  const TbxRect frame = CtObjectFrame(area, object);
  TbxPenHide();
  TbxPenMoveTo(frame.left, frame.top);
  TbxPenShow();
  uint8_t centre[8];
  PutBig32(centre, (int32_t(frame.bottom - frame.top) << 16) / 2);
  PutBig32(centre + 4, (int32_t(frame.right - frame.left) << 16) / 2);
  Comment(202, centre, 8);
  const int16_t angle =
      o->rotation <= 0 ? int16_t(-o->rotation) : int16_t((360 - o->rotation) % 360);
  uint8_t turn[8] = {0, 0, uint8_t(angle >> 8), uint8_t(angle)};
  PutBig32(turn + 4, int32_t(angle) << 16);
  Comment(200, turn, 8);
  return true;
}

// ---- Rectangles
// --------------------------------------------------------------------------------------

int16_t CtNewRectangle(CtArea* area, const CtLongRect& bounds, int32_t radius, TbxHandle* out) {
  *out = {};
  int16_t e = 0;
  const TbxHandle o = CtNewShapeObject(area, kCtRectangle, &e);
  if (!o) return e != 0 ? e : int16_t(-108);
  CtObjectOf(o)->bounds = bounds;
  CtStore<int32_t>(CtHandleData(o), kCtRectRadius, radius);
  *out = o;
  return 0;
}

void CtDrawRectObject(CtArea* area, TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return;
  if (o->rotation != 0) return CtDrawRotatedRectObject(area, object);
  const int32_t radius = Field<int32_t>(object, kCtRectRadius);
  const int16_t diameter = radius > 0 ? CtUnitsToPixelsZoomed(area, radius * 2) : int16_t(0);
  UprightRect(area, object, diameter);
}

void CtDrawRotatedRectObject(CtArea* area, TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return;
  const int32_t r = std::max<int32_t>(Field<int32_t>(object, kCtRectRadius), 0);
  const int16_t p = CtUnitsToPixelsZoomed(area, r);
  if (CtWriteRotationComments(area, object)) {
    TbxPenMode(kRecordOnlyMode);
    UprightRect(area, object, int16_t(2 * p));
    TbxPenMode(kPlainMode);
    Comment(201);
  }
  const CtLineStyle line = Field<CtLineStyle>(object, kCtShapeLine);
  const CtFillStyle fill = Field<CtFillStyle>(object, kCtShapeFill);
  const CtLongRect b = CtObjectOf(object)->bounds;
  MatrixScope turned(area, object);
  const int32_t rh = std::min<int32_t>(r, (b.right - b.left) >> 1);
  const int32_t rv = std::min<int32_t>(r, (b.top - b.bottom) >> 1);
  const int16_t segments = p / 2 > 0 ? int16_t(p / 2) : int16_t(2);
  if (Recording(area)) Comment(190);
  if (!OutlineMode(area) && fill.kind != kCtStyleNone) {
    CtUseFillStyle(area, fill);
    CtBeginHairline(area);
    TbxPolygonOpen();
    RectOutline(area, b, rh, rv, segments);
    const TbxPolygon poly = TbxPolygonClose();
    CtEndHairline(area);
    TbxPolygonFill(poly, PatternOf(fill));
    CtSetBlackForeColor();
  }
  if (OutlineMode(area) || line.fill.kind != kCtStyleNone) {
    PenScope pen(area);
    CtUseLineStyle(area, line);
    if (rh != 0 && rh == rv) FrameRoundCorners(area, b, rh, o->rotation);
    else RectOutline(area, b, rh, rv, segments);
    ResetWidth(area);
  }
  CtSetBlackForeColor();
  if (Recording(area)) Comment(191);
}

// ---- Polygons
// --------------------------------------------------------------------------------------------

void CtDrawPolygonObject(CtArea* area, TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return;
  const bool closed = (o->flags & kCtClosed) != 0;
  const TbxHandle points = Field<TbxHandle>(object, kCtPolygonPoints);
  const CtLineStyle line = Field<CtLineStyle>(object, kCtShapeLine);
  const CtFillStyle fill = Field<CtFillStyle>(object, kCtShapeFill);
  MatrixScope turned(area, object);
  const bool outline = OutlineMode(area) || line.fill.kind != kCtStyleNone;
  CtPenRecord pen{};
  if (outline) {
    CtSavePen(area, &pen);
    CtUseLineStyle(area, line);
  }
  if (Recording(area)) {
    Comment(160);
    if (closed) Comment(165);
    if (!outline) {
      // The recording holds the shape even without an outline.
      TbxPenState state{};
      TbxPenStateGet(&state);
      TbxPenSizeSet(0, 0);
      TracePoints(area, closed, points);
      TbxPenStateSet(state);
    }
  }
  if (!OutlineMode(area) && fill.kind != kCtStyleNone) {
    CtUseFillStyle(area, fill);
    const int16_t offset = area->view.penOffset;
    area->view.penOffset = 0;
    TbxPolygonOpen();
    TracePoints(area, closed, points);
    const TbxPolygon poly = TbxPolygonClose();
    area->view.penOffset = offset;
    TbxPolygonFill(poly, PatternOf(fill));
    if (outline) CtSetForeColorLong(line.fill.color);
  }
  if (outline) TracePoints(area, closed, points);
  if (Recording(area)) Comment(161);
  if (outline) {
    ResetWidth(area);
    CtRestorePen(area, pen);
  }
  CtSetBlackForeColor();
}

// ---- Ovals
// --------------------------------------------------------------------------------------------------

void CtOvalArcEnds(TbxHandle object, CtLongPoint* first, CtLongPoint* second) {
  const Oval o = OvalOf(object);
  auto at = [&](int32_t degrees) {
    const TbxFixed a = CtDegreesToRadians(CtIntToFixed(int16_t(degrees)));
    return CtLongPoint{o.centre.v + TbxFractionMultiply(o.radiusV, TbxFractionSin(a)),
                       o.centre.h + TbxFractionMultiply(o.radiusH, TbxFractionCos(a))};
  };
  *first = at(o.start);
  *second = at(int32_t(o.start) + o.arc);
}

int16_t CtMirrorOvalStart(int16_t start, int16_t arc, bool mirrorH, bool mirrorV) {
  int32_t s = start;
  auto wrap = [](int32_t v) { return ((v % 360) + 360) % 360; };
  if (mirrorH) s = wrap(540 - s - arc);
  if (mirrorV) s = wrap(-(s + arc));
  return int16_t(s);
}

void CtDrawOvalObject(CtArea* area, TbxHandle object) {
  const CtDocObject* obj = CtObjectOf(object);
  if (obj == nullptr) return;
  const Oval o = OvalOf(object);
  if (obj->rotation == 0) return UprightOval(area, object, o);
  if (CtWriteRotationComments(area, object)) {
    TbxPenMode(kRecordOnlyMode);
    UprightOval(area, object, o);
    TbxPenMode(kPlainMode);
    Comment(201);
  }
  TurnedOval(area, object, o);
  CtSetBlackForeColor();
}

// ---- Lines
// -----------------------------------------------------------------------------------------------------

bool CtArrowheadAt(const CtLongPoint& tip, const CtLongPoint& toward, int32_t penWidth,
                   CtArrowhead* out) {
  const double dh = double(toward.h) - tip.h, dv = double(toward.v) - tip.v;
  if (dh == 0 && dv == 0) return false;  // no direction: no arrowhead
  const double side = 2.0 * std::max<int32_t>(penWidth, 0) + kArrowSide;
  double angle = std::atan(dv / (dh != 0 ? dh : 1e-300));
  if (dh == 0) angle = dv > 0 ? M_PI / 2 : -M_PI / 2;
  else if (dh < 0) angle += M_PI;
  const double c = double(kCos22) / (1 << 30), s = double(kSin22) / (1 << 30);
  auto corner = [&](double turn) {
    return CtLongPoint{int32_t(std::lround(tip.v + side * std::sin(angle + turn))),
                       int32_t(std::lround(tip.h + side * std::cos(angle + turn)))};
  };
  const double spread = std::atan2(s, c);
  out->tip = tip;
  out->left = corner(spread);
  out->right = corner(-spread);
  out->base = CtLongPoint{int32_t(std::lround(tip.v + side * c * std::sin(angle))),
                          int32_t(std::lround(tip.h + side * c * std::cos(angle)))};
  return true;
}

void CtDrawLineObject(CtArea* area, TbxHandle object) {
  const CtDocObject* obj = CtObjectOf(object);
  if (obj == nullptr) return;
  const CtLineStyle line = Field<CtLineStyle>(object, kCtShapeLine);
  if (!OutlineMode(area) && line.fill.kind == kCtStyleNone) return;
  const uint8_t kind = Field<uint8_t>(object, kCtLineArrowKind);
  const uint8_t ends = Field<uint8_t>(object, kCtLineArrowEnds);
  CtLongPoint a = Field<CtLongPoint>(object, kCtLineStart);
  CtLongPoint b = Field<CtLongPoint>(object, kCtLineEnd);
  const CtLongPoint fullA = a, fullB = b;
  MatrixScope turned(area, object);
  PenScope pen(area);
  CtUseLineStyle(area, line);
  CtArrowhead heads[2];
  bool has[2] = {false, false};
  if (kind == 1) {
    if (ends == 1 || ends == 3) has[0] = CtArrowheadAt(fullA, fullB, line.width, &heads[0]);
    if (ends == 2 || ends == 3) has[1] = CtArrowheadAt(fullB, fullA, line.width, &heads[1]);
    if (has[0]) a = heads[0].base;
    if (has[1]) b = heads[1].base;
  }
  const bool arrowComments = Recording(area) && kind == 1;
  if (arrowComments) {
    Comment(ends == 3 ? 172 : ends == 1 ? 171 : 170);
    TbxPenState state{};
    TbxPenStateGet(&state);
    TbxPenSizeSet(0, 0);
    CtMoveToDoc(area, fullA.h, fullA.v);
    CtLineToDoc(area, fullB.h, fullB.v);
    TbxPenStateSet(state);
  }
  CtMoveToDoc(area, a.h, a.v);
  CtLineToDoc(area, b.h, b.v);
  TbxPenState state{};
  TbxPenStateGet(&state);
  for (int i = 0; i < 2; ++i) {
    if (!has[i]) continue;
    const int16_t offset = area->view.penOffset;
    area->view.penOffset = 0;
    TbxPolygonOpen();
    CtMoveToDoc(area, heads[i].tip.h, heads[i].tip.v);
    CtLineToDoc(area, heads[i].left.h, heads[i].left.v);
    CtLineToDoc(area, heads[i].right.h, heads[i].right.v);
    CtLineToDoc(area, heads[i].tip.h, heads[i].tip.v);
    const TbxPolygon poly = TbxPolygonClose();
    area->view.penOffset = offset;
    TbxPolygonFill(poly, state.pattern);
  }
  if (arrowComments) Comment(173);
  ResetWidth(area);
  CtSetBlackForeColor();
}

// ---- Bitmaps
// -----------------------------------------------------------------------------------------------------

void CtDrawBitmapObject(CtArea* area, TbxHandle object) {
  const CtDocObject* obj = CtObjectOf(object);
  TbxPixMap image;
  if (obj == nullptr || !ImageOf(object, &image)) return;
  TbxRect src = Field<TbxRect>(object, kCtBitmapSource);
  if (src.bottom <= src.top || src.right <= src.left) src = image.bounds;
  TbxRect frame{};
  CtDocToPortRect(area, obj->bounds, &frame);
  if (obj->rotation == 0) return CopyBitmap(area, object, image, src, frame, nullptr);
  if (CtWriteRotationComments(area, object)) {
    // Only the recording holds the unturned copy: a 1-pixel mask.
    const TbxRegion pixel = TbxRegion::FromRect(
        TbxRect{frame.top, frame.left, int16_t(frame.top + 1), int16_t(frame.left + 1)});
    Comment(142);
    CopyBitmap(area, object, image, src, frame, &pixel);
    Comment(143);
    Comment(201);
  }
  // The image at the object's size, turned (kept in the image cache).
  TbxPixMap turned;
  if (!TurnedBitmap(area, object, image, src, frame, &turned)) return;
  const TbxRect rotatedFrame = CtObjectFrame(area, object);
  const int32_t ch = (rotatedFrame.left + rotatedFrame.right) / 2;
  const int32_t cv = (rotatedFrame.top + rotatedFrame.bottom) / 2;
  const TbxRect dst{int16_t(cv - turned.Height() / 2), int16_t(ch - turned.Width() / 2),
                    int16_t(cv - turned.Height() / 2 + turned.Height()),
                    int16_t(ch - turned.Width() / 2 + turned.Width())};
  if (Recording(area)) Comment(190);
  CopyBitmap(area, object, turned, turned.bounds, dst, nullptr);
  if (Recording(area)) Comment(191);
}

bool CtImageRecordOf(TbxHandle object, int32_t offset, TbxPixMap* out) {
  return ImageAt(object, offset, out);
}

void CtKeepImageCache(TbxHandle object, const TbxPixMap& image) { KeepImageCache(object, image); }
