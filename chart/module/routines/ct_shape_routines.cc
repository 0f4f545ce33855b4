#include "chart/module/routines/ct_shape_routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_shape_drawing.h"
#include "chart/module/document/ct_shape_objects.h"
#include "chart/module/routines/ct_routine_args.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_dispatch.h"

namespace {

constexpr int16_t kErrBadRect = 39, kErrBadRadius = 40, kErrBadPoints = 49;
constexpr int32_t kUnitsPerPixel = 1024;
constexpr int32_t kLargest = 7776 * kUnitsPerPixel;
constexpr int32_t kMostPoints = 32760;

// A host position in document units: pixels from the origin, down the page,
// to units up from it.
CtLongPoint ToDocument(const CtArea* area, double x, double y) {
  const double h = std::clamp(std::trunc(x * kUnitsPerPixel), -1e9, 1e9);
  const double v = std::clamp(std::trunc(y * kUnitsPerPixel), -1e9, 1e9);
  return {int32_t(area->editor.docOriginV - v), int32_t(area->editor.docOriginH + h)};
}

// The rectangle of two corners, its edges in order.
CtLongRect Ordered(const CtLongPoint& a, const CtLongPoint& b) {
  return {std::max(a.v, b.v), std::min(a.h, b.h), std::min(a.v, b.v), std::max(a.h, b.h)};
}

bool Fits(const CtArea* area, const CtLongRect& r, int32_t least) {
  const int64_t width = int64_t(r.right) - r.left, height = int64_t(r.top) - r.bottom;
  if (width > kLargest || height > kLargest || width < least || height < least) return false;
  const auto& doc = area->editor.docBounds;
  return r.left >= doc.left && r.right <= doc.right && r.top <= doc.top && r.bottom >= doc.bottom;
}

// Parameters first..first+3 as a rectangle of at least least units a side.
bool ReadRect(const CtArea* area, CtRoutineParams params, int first, int32_t least,
              CtLongRect* out) {
  const CtLongPoint a = ToDocument(area, CtReadReal(params[first]), CtReadReal(params[first + 1]));
  const CtLongPoint b =
      ToDocument(area, CtReadReal(params[first + 2]), CtReadReal(params[first + 3]));
  *out = Ordered(a, b);
  return Fits(area, *out, least);
}

// A new shape takes the area's default attributes and joins the document;
// the document is changed and the shape drawn.  A shape that cannot join
// is disposed.
int16_t Add(CtArea* area, TbxHandle object, int32_t* result) {
  CtApplyCurrentStyle(area, object);
  if (const int16_t e = CtAddObject(area, object)) {
    CtDisposeObject(area, &object);
    return e;
  }
  CtMarkChanged(area);
  TbxRect r{};
  CtDocToPortRect(area, CtObjectBoundsOf(area, object), &r);
  r.left -= 2, r.top -= 2, r.right += 2, r.bottom += 2;
  if (r.bottom > r.top && r.right > r.left) TbxInvalRect(r);
  *result = CtObjectOf(object)->id;
  return 0;
}

}  // namespace

int16_t CtNewLineObject(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  const CtLongPoint start = ToDocument(area, CtReadReal(params[1]), CtReadReal(params[2]));
  const CtLongPoint end = ToDocument(area, CtReadReal(params[3]), CtReadReal(params[4]));
  // The line keeps its direction; only its box is checked.
  if (!Fits(area, Ordered(start, end), 0)) return kErrBadRect;
  int16_t e = 0;
  const TbxHandle line = CtNewLine(area, start, end, &e);
  if (!line) return e != 0 ? e : int16_t(-108);
  const int16_t ends = CtReadInteger(params[5]);
  if (ends >= 0 && ends <= 3) {
    const uint8_t values[2] = {0, uint8_t(ends)};
    CtSetArrowAttributes(area, kCtArrowEndsBit, values, line);
  }
  return Add(area, line, result);
}

int16_t CtNewRectObject(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  CtLongRect r{};
  if (!ReadRect(area, params, 1, kUnitsPerPixel, &r)) return kErrBadRect;
  const double radius = CtReadReal(params[5]);
  if (!(radius >= 0 && radius <= 100)) return kErrBadRadius;
  TbxHandle rect{};
  const int32_t units = int32_t(std::trunc(radius * kUnitsPerPixel));
  if (const int16_t e = CtNewRectangle(area, r, units, &rect)) return e;
  const int16_t e = Add(area, rect, result);
  // The default style gives a rounded rectangle the area's radius: the
  // caller's stays.
  if (e == 0) CtStore<int32_t>(CtHandleData(rect), kCtRectRadius, units);
  return e;
}

int16_t CtNewOvalObject(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  CtLongRect r{};
  if (!ReadRect(area, params, 1, kUnitsPerPixel, &r)) return kErrBadRect;
  int16_t e = 0;
  const TbxHandle oval = CtNewOval(area, r, 0, 360, &e);
  if (!oval) return e != 0 ? e : int16_t(-108);
  return Add(area, oval, result);
}

namespace {

bool IsCoordinateArray(uint8_t type) {
  return type == kCtHostReals || type == kCtHostIntegers || type == kCtHostLongs;
}

// Element i (from 1) of an array CtHostArrayFits accepted.
double Coordinate(const CtHostArray& a, int32_t i) {
  const auto* bytes = static_cast<const uint8_t*>(CtHandleData(a.storage));
  const uint8_t* e = bytes + int64_t(i) * CtHostElementWidth(a);
  if (a.type == kCtHostReals) return CtReadReal(e);
  if (a.type == kCtHostIntegers) return CtReadInteger(e);
  return CtReadLong(e);
}

}  // namespace

int16_t CtNewPolygonObject(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  const CtHostArray xs = CtReadHostArray(params[1]), ys = CtReadHostArray(params[2]);
  if (!IsCoordinateArray(xs.type) || !IsCoordinateArray(ys.type)) return kCtErrBadArray;
  if (xs.count > kMostPoints || xs.count < 3 || xs.count != ys.count) return kErrBadPoints;
  // Both arrays must hold what they count before a point is read.
  if (!CtHostArrayFits(xs) || !CtHostArrayFits(ys)) return kCtErrBadArray;
  int16_t n = int16_t(xs.count);
  TbxHandle points{};
  if (const int16_t e = CtNewPointList(n, &points)) return e;
  for (int16_t i = 0; i < n; ++i)
    CtPutPoint(points, i, ToDocument(area, Coordinate(xs, i + 1), Coordinate(ys, i + 1)));
  const CtLongPoint first = CtGetPoint(points, 0), last = CtGetPoint(points, int16_t(n - 1));
  const bool closed = first.v == last.v && first.h == last.h;
  if (closed) CtSetPointCount(--n, points);
  CtLongRect box{};
  CtPointListBounds(points, &box);
  const int64_t width = int64_t(box.right) - box.left, height = int64_t(box.top) - box.bottom;
  // A horizontal or vertical segment is a polygon too.
  const bool sized = (width >= kUnitsPerPixel || height >= kUnitsPerPixel) && Fits(area, box, 0) &&
                     width <= kLargest && height <= kLargest;
  if (!sized) {
    CtDisposeHandle(points);
    return kErrBadRect;
  }
  int16_t e = 0;
  const TbxHandle polygon = CtNewPolygon(area, points, closed, &e);
  if (!polygon) return e != 0 ? e : int16_t(-108);
  return Add(area, polygon, result);
}
