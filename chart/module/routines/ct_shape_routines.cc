#include "chart/module/routines/ct_shape_routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_picture_creation.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_shape_drawing.h"
#include "chart/module/document/ct_shape_objects.h"
#include "chart/module/document/ct_text_objects.h"
#include "chart/module/routines/ct_routine_args.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_text_edit.h"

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

// A new object joins the document; the document is changed and the
// object drawn.  An object that cannot join is disposed.
int16_t Join(CtArea* area, TbxHandle object, int32_t* result) {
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

// A new shape takes the area's default attributes first.
int16_t Add(CtArea* area, TbxHandle object, int32_t* result) {
  CtApplyCurrentStyle(area, object);
  return Join(area, object, result);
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
    CtPutPoint(points, i, ToDocument(area, CtHostNumberAt(xs, i + 1), CtHostNumberAt(ys, i + 1)));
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

namespace {

constexpr int16_t kErrEmptyText = 38, kErrTextLost = 2, kErrNoPicture = 8;
constexpr int32_t kNewTextSide = 216 * kUnitsPerPixel;
constexpr int32_t kHostTrailer = 6;

// The characters of a text record (16-bit length, then a handle), as many
// as its handle holds.
std::string RecordText(const void* record, int16_t* length) {
  const auto* b = static_cast<const uint8_t*>(record);
  std::memcpy(length, b, 2);
  TbxHandle h{};
  std::memcpy(&h.id, b + 2, 4);
  if (*length < 1 || !CtIsHandle(h)) return {};
  const int32_t n = std::min<int32_t>(*length, CtHandleSize(h));
  return std::string(static_cast<const char*>(CtHandleData(h)), size_t(n));
}

// A styled record in the area's port (a record belongs to the port current
// when it is made) holding the text in the area's default text
// attributes.
TbxTextEdit NewTextRecord(CtArea* area, int16_t width, const std::string& text) {
  const TbxPort saved = TbxPortGet();
  if (const TbxPort port = area->ownWindow ? area->ownWindow : area->hostWindow) TbxPortSet(port);
  const TbxTextEdit edit =
      TbxTextEditNewStyled(TbxRect{0, 0, 216, width}, TbxRect{0, 0, 216, width});
  if (saved) TbxPortSet(saved);
  if (edit == 0) return 0;
  TbxTextEditDrawOff quiet;
  const CtEditorState& e = area->editor;
  TbxTextStyle style;
  style.font = e.textFont;
  style.size = e.textSize > 0 ? e.textSize : 12;
  style.face = e.textFace;
  CtUnpackColor(e.textColor, &style.color);
  TbxTextEditSetStyle(kTbxDoAll, style, false, edit);
  TbxTextEditSetAlign(e.textJustification, edit);
  TbxTextEditInsert(text.data(), int32_t(text.size()), edit);
  TbxTextEditRecalc(edit);
  return edit;
}

}  // namespace

int16_t CtNewTextObject(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  CtLongRect r{};
  if (!ReadRect(area, params, 1, 0, &r)) return kErrBadRect;
  int16_t length = 0;
  const std::string text = RecordText(params[5], &length);
  if (length < 1) return kErrEmptyText;
  if (r.right == r.left) r.right = r.left + kNewTextSide;
  if (r.top == r.bottom) r.bottom = r.top - kNewTextSide;
  const int16_t width = int16_t(std::min<int32_t>((r.right - r.left) / kUnitsPerPixel, 7776));
  const TbxTextEdit edit = NewTextRecord(area, width, text);
  if (edit == 0) return -108;
  // A text the record could not take whole is not made.
  if (int32_t(TbxTextEditText(edit).size()) != length) {
    TbxTextEditDispose(edit);
    return kErrTextLost;
  }
  TbxHandle object{};
  if (const int16_t e = CtMakeTextObject(area, edit, &object)) return e;
  CtObjectOf(object)->bounds = r;
  CtObjectOf(object)->flags |= kCtFixedHeight;
  return Join(area, object, result);
}

int16_t CtNewPictureObject(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  const TbxHandle given{uint32_t(CtReadLong(params[1]))};
  if (!CtIsHandle(given) || CtHandleSize(given) < 17) return kErrNoPicture;
  TbxHandle picture = CtNewHandle(CtHandleSize(given) - kHostTrailer);
  if (!picture) return -108;
  CtBlockMove(CtHandleData(given), CtHandleData(picture), CtHandleSize(picture));
  TbxRect frame{};
  if (!TbxPictureGetFrame(picture, &frame)) {
    CtDisposeHandle(picture);
    return kErrNoPicture;
  }
  const CtLongPoint at = ToDocument(area, CtReadReal(params[2]), CtReadReal(params[3]));
  const int32_t w = (int32_t(frame.right) - frame.left) * kUnitsPerPixel;
  const int32_t h = (int32_t(frame.bottom) - frame.top) * kUnitsPerPixel;
  TbxHandle object{};
  if (const int16_t e =
          CtMakePictureObject(area, picture, CtLongRect{at.v, at.h, at.v - h, at.h + w}, &object))
    return e;
  return Join(area, object, result);
}
