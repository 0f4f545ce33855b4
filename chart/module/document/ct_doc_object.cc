#include "chart/module/document/ct_doc_object.h"

#include "chart/module/document/ct_text_objects.h"
#include "chart/module/document/ct_shape_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_picture_objects.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_text_edit.h"

namespace {

constexpr int32_t kZeroExtent = 576;  // what a resize to an empty extent gives
constexpr int32_t kArrowMargin = 8192;
constexpr int16_t kSelectionOutset = 5;

int16_t MemoryError() {
  const int16_t e = TbxMemoryError();
  return e != 0 ? e : int16_t(-108);
}

uint8_t* Data(TbxHandle h) { return static_cast<uint8_t*>(CtHandleData(h)); }

template <class T>
T Field(TbxHandle object, int32_t offset) {
  return CtLoad<T>(Data(object), offset);
}
template <class T>
void PutField(TbxHandle object, int32_t offset, const T& v) {
  CtStore<T>(Data(object), offset, v);
}

bool IsShape(uint8_t kind) { return kind >= kCtRectangle && kind <= kCtLine; }

CtLongRect Union(const CtLongRect& a, const CtLongRect& b) {
  return {std::max(a.top, b.top), std::min(a.left, b.left), std::min(a.bottom, b.bottom),
          std::max(a.right, b.right)};
}

TbxRect UnionRect(const TbxRect& a, const TbxRect& b) {
  if (a.bottom <= a.top || a.right <= a.left) return b;
  if (b.bottom <= b.top || b.right <= b.left) return a;
  return {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
          std::max(a.right, b.right)};
}

// The four corners of r turned by degrees about its centre, and their box.
CtLongRect RotatedBox(const CtLongRect& r, int16_t degrees) {
  const int32_t ch = int32_t((int64_t(r.left) + r.right) >> 1);
  const int32_t cv = int32_t((int64_t(r.top) + r.bottom) >> 1);
  CtLongPoint corners[4] = {
      {r.top, r.left}, {r.top, r.right}, {r.bottom, r.left}, {r.bottom, r.right}};
  CtLongRect box{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
  for (CtLongPoint& p : corners) {
    CtRotateLongPoint(&p, ch, cv, degrees);
    box = {std::max(box.top, p.v), std::min(box.left, p.h), std::min(box.bottom, p.v),
           std::max(box.right, p.h)};
  }
  return box;
}

// The geometry's own box: polygons their points, ovals their radii about
// the centre, lines their two ends.
bool GeometryBounds(TbxHandle object, CtLongRect* out) {
  switch (CtObjectKindOf(object)) {
    case kCtPolygon: return CtPointListBounds(Field<TbxHandle>(object, kCtPolygonPoints), out);
    case kCtOval: {
      const auto c = Field<CtLongPoint>(object, kCtOvalCentre);
      const int32_t rv = CtAbs(Field<int32_t>(object, kCtOvalRadiusV));
      const int32_t rh = CtAbs(Field<int32_t>(object, kCtOvalRadiusH));
      *out = {c.v + rv, c.h - rh, c.v - rv, c.h + rh};
      return true;
    }
    case kCtLine: {
      const auto a = Field<CtLongPoint>(object, kCtLineStart);
      const auto b = Field<CtLongPoint>(object, kCtLineEnd);
      *out = {std::max(a.v, b.v), std::min(a.h, b.h), std::min(a.v, b.v), std::max(a.h, b.h)};
      return true;
    }
    default: return false;
  }
}

// The box of an oval turned about its centre: the half-extents of a turned
// ellipse.
CtLongRect RotatedOvalBox(TbxHandle object, int16_t degrees) {
  const auto c = Field<CtLongPoint>(object, kCtOvalCentre);
  const double rv = CtAbs(Field<int32_t>(object, kCtOvalRadiusV));
  const double rh = CtAbs(Field<int32_t>(object, kCtOvalRadiusH));
  const double a = degrees * M_PI / 180.0;
  const double hh = std::sqrt(std::pow(rh * std::cos(a), 2) + std::pow(rv * std::sin(a), 2));
  const double hv = std::sqrt(std::pow(rh * std::sin(a), 2) + std::pow(rv * std::cos(a), 2));
  return {c.v + int32_t(hv), c.h - int32_t(hh), c.v - int32_t(hv), c.h + int32_t(hh)};
}

CtLongRect RotatedGeometryBox(TbxHandle object, const CtLongRect& stored, int16_t degrees) {
  const int32_t ch = int32_t((int64_t(stored.left) + stored.right) >> 1);
  const int32_t cv = int32_t((int64_t(stored.top) + stored.bottom) >> 1);
  const uint8_t kind = CtObjectKindOf(object);
  if (kind == kCtOval) return RotatedOvalBox(object, degrees);
  CtLongRect box{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
  auto take = [&](CtLongPoint p) {
    CtRotateLongPoint(&p, ch, cv, degrees);
    box = {std::max(box.top, p.v), std::min(box.left, p.h), std::min(box.bottom, p.v),
           std::max(box.right, p.h)};
  };
  if (kind == kCtLine) {
    take(Field<CtLongPoint>(object, kCtLineStart));
    take(Field<CtLongPoint>(object, kCtLineEnd));
  } else {
    const TbxHandle points = Field<TbxHandle>(object, kCtPolygonPoints);
    const int16_t n = CtPointCount(points);
    for (int16_t i = 0; i < n; ++i) take(CtGetPoint(points, i));
    if (n == 0) return stored;
  }
  return box;
}

int16_t DuplicateImageRecord(TbxHandle object, int32_t offset) {
  TbxHandle pixels = Field<TbxHandle>(object, offset);
  if (!pixels) return 0;
  if (CtHandToHand(&pixels) != 0) {
    PutField<TbxHandle>(object, offset, TbxHandle{});
    return MemoryError();
  }
  PutField<TbxHandle>(object, offset, pixels);
  PutField<uint8_t>(object, offset + 8, 0);  // the copy lives in the handle's memory
  return 0;
}

void DisposeImageRecord(TbxHandle object, int32_t offset) {
  CtDisposeHandle(Field<TbxHandle>(object, offset));
  PutField<TbxHandle>(object, offset, TbxHandle{});
  PutField<int32_t>(object, offset + 4, 0);
}

// The kind data of a fresh block copy, made the copy's own.  Every handle
// the copy still shares with the source is cleared before it may be
// disposed, so a failure never frees the source's data.
int16_t DuplicateKindData(CtArea* area, TbxHandle copy) {
  const uint8_t kind = CtObjectKindOf(copy);
  if (kind == kCtText || kind == kCtPicture || kind == kCtBitmap)
    PutField<TbxHandle>(copy, kCtObjImageCache, TbxHandle{});  // rebuilt on demand
  switch (kind) {
    case kCtText: {
      const auto edit = Field<TbxTextEdit>(copy, kCtTextEdit);
      PutField<TbxTextEdit>(copy, kCtTextEdit, 0);
      TbxHandle attachments = Field<TbxHandle>(copy, kCtTextAttachments);
      PutField<TbxHandle>(copy, kCtTextAttachments, TbxHandle{});
      // The copy keeps the text's styles, rectangles and alignment.
      if (edit != 0) PutField<TbxTextEdit>(copy, kCtTextEdit, CtDuplicateTextRecord(edit));
      if (!attachments) return 0;
      if (CtHandToHand(&attachments) != 0) return MemoryError();
      // Each attachment is copied too: the copy's text keeps its references.
      const int32_t n = (CtHandleSize(attachments) - 2) / 4;
      for (int32_t i = 0; i < n; ++i) {
        TbxHandle own{};
        const int16_t e = CtDuplicateIfHandle(Field<TbxHandle>(attachments, 2 + 4 * i), &own);
        PutField<TbxHandle>(attachments, 2 + 4 * i, own);
        if (e != 0) {
          for (int32_t k = i + 1; k < n; ++k)
            PutField<TbxHandle>(attachments, 2 + 4 * k, TbxHandle{});
          PutField<TbxHandle>(copy, kCtTextAttachments, attachments);
          return e;
        }
      }
      PutField<TbxHandle>(copy, kCtTextAttachments, attachments);
      return 0;
    }
    case kCtPicture: {
      TbxHandle picture = Field<TbxHandle>(copy, kCtPictureHandle);
      PutField<TbxHandle>(copy, kCtPictureHandle, TbxHandle{});
      if (!picture) return 0;
      if (CtHandToHand(&picture) != 0) return MemoryError();
      PutField<TbxHandle>(copy, kCtPictureHandle, picture);
      return 0;
    }
    case kCtChart: return CtDuplicateObjectChart(area, copy);
    case kCtBitmap: return DuplicateImageRecord(copy, kCtBitmapImage);
    case kCtPolygon: {
      const TbxHandle points = Field<TbxHandle>(copy, kCtPolygonPoints);
      PutField<TbxHandle>(copy, kCtPolygonPoints, TbxHandle{});
      if (!points) return 0;
      TbxHandle mine{};
      if (CtCopyPointList(points, &mine) != 0) return MemoryError();
      PutField<TbxHandle>(copy, kCtPolygonPoints, mine);
      return 0;
    }
    case kCtGroup: {
      const TbxHandle members = Field<TbxHandle>(copy, kCtGroupMembers);
      PutField<TbxHandle>(copy, kCtGroupMembers, TbxHandle{});
      TbxHandle mine{};
      const int16_t e = CtDuplicateList(area, members, &mine);
      PutField<TbxHandle>(copy, kCtGroupMembers, mine);
      return e;
    }
    default: return 0;
  }
}

// The kind data, by kind.
void DisposeKindData(CtArea* area, TbxHandle object) {
  switch (CtObjectKindOf(object)) {
    case kCtText: {
      if (auto edit = Field<TbxTextEdit>(object, kCtTextEdit)) TbxTextEditDispose(edit);
      TbxHandle attachments = Field<TbxHandle>(object, kCtTextAttachments);
      CtDisposeHandleList(&attachments);
      break;
    }
    case kCtPicture:
      if (TbxHandle p = Field<TbxHandle>(object, kCtPictureHandle)) TbxPictureDispose(p);
      break;
    case kCtChart: CtDisposeObjectChart(area, object); break;
    case kCtBitmap: DisposeImageRecord(object, kCtBitmapImage); break;
    case kCtPolygon: CtDisposeHandle(Field<TbxHandle>(object, kCtPolygonPoints)); break;
    case kCtGroup: {
      TbxHandle members = Field<TbxHandle>(object, kCtGroupMembers);
      CtDisposeList(area, &members);
      break;
    }
    default: break;
  }
}

int16_t HalfPen(CtArea* area, TbxHandle object) {
  return int16_t(CtUnitsToPixelsZoomed(area, Field<int16_t>(object, kCtShapeLine + 14)) / 2);
}

int16_t FrameMargin(CtArea* area, TbxHandle object) {
  switch (CtObjectKindOf(object)) {
    case kCtText: return CtUnitsToPixelsZoomed(area, Field<int16_t>(object, kCtTextFrame + 14));
    case kCtRectangle:
    case kCtPolygon:
    case kCtOval: return HalfPen(area, object);
    case kCtLine:
      if (Field<uint8_t>(object, kCtLineArrowEnds) != 0)
        return CtUnitsToPixelsZoomed(area,
                                     2 * Field<int16_t>(object, kCtShapeLine + 14) + kArrowMargin);
      return HalfPen(area, object);
    default: return 0;
  }
}

TbxRect Outset(TbxRect r, int16_t by) {
  return {int16_t(r.top - by), int16_t(r.left - by), int16_t(r.bottom + by), int16_t(r.right + by)};
}

void ScaleOvalAngles(TbxHandle object, TbxFixed h, TbxFixed v) {
  int32_t start = Field<int16_t>(object, kCtOvalStart);
  const int32_t arc = Field<int16_t>(object, kCtOvalArc);
  if (h < 0) start = ((540 - start - arc) % 360 + 360) % 360;
  if (v < 0) start = ((-(start + arc)) % 360 + 360) % 360;
  PutField<int16_t>(object, kCtOvalStart, int16_t(start));
}

int32_t ScaleCoordinate(int32_t c, int32_t origin, TbxFixed factor) {
  return origin + TbxFixedMultiply(c - origin, factor);
}

CtLongPoint ScalePoint(CtLongPoint p, int32_t oh, int32_t ov, TbxFixed h, TbxFixed v) {
  return {ScaleCoordinate(p.v, ov, v), ScaleCoordinate(p.h, oh, h)};
}

}  // namespace

int32_t CtKindSize(uint8_t kind) {
  static constexpr int32_t kSizes[] = {0, 76, 62, 34, 98, 64, 64, 80, 64, 34};
  return kind <= kCtGroup ? kSizes[kind] : 0;
}

CtDocObject* CtObjectOf(TbxHandle object) {
  auto* o = static_cast<CtDocObject*>(CtHandleData(object));
  if (o == nullptr || CtHandleSize(object) < int32_t(sizeof(CtDocObject))) return nullptr;
  const int32_t need = CtKindSize(o->kind);
  return need != 0 && CtHandleSize(object) >= need ? o : nullptr;
}

uint8_t CtObjectKindOf(TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  return o != nullptr ? o->kind : 0;
}

TbxHandle CtObjectHandleField(TbxHandle object, int32_t offset) {
  if (CtObjectOf(object) == nullptr || CtHandleSize(object) < offset + 4) return {};
  return Field<TbxHandle>(object, offset);
}

void CtSetObjectHandleField(TbxHandle object, int32_t offset, TbxHandle value) {
  if (CtObjectOf(object) != nullptr && CtHandleSize(object) >= offset + 4)
    PutField<TbxHandle>(object, offset, value);
}

TbxHandle CtNewObject(CtArea* area, uint8_t kind, int16_t* error) {
  int16_t ignored = 0;
  int16_t& e = error != nullptr ? *error : ignored;
  const int32_t size = CtKindSize(kind);
  if (size == 0) {
    e = -50;
    return {};
  }
  const TbxHandle h = CtNewHandleLocked(size);
  if (!h) {
    e = MemoryError();
    return {};
  }
  auto* o = static_cast<CtDocObject*>(CtHandleData(h));
  o->kind = kind;
  o->userValue = area != nullptr ? area->editor.defaultUserValue : 0;
  e = 0;
  return h;
}

TbxHandle CtNewShapeObject(CtArea* area, uint8_t kind, int16_t* error) {
  if (!IsShape(kind)) {
    if (error != nullptr) *error = -50;
    return {};
  }
  const TbxHandle h = CtNewObject(area, kind, error);
  if (!h) return h;
  CtLineStyle line{};
  line.width = 256;
  PutField(h, kCtShapeLine, line);
  if (kind == kCtLine) PutField<uint8_t>(h, kCtLineArrowKind, 1);
  return h;
}

int16_t CtNewGroup(CtArea* area, TbxHandle members, TbxHandle* out) {
  int16_t e = 0;
  *out = CtNewObject(area, kCtGroup, &e);
  if (!*out) return e;
  PutField(*out, kCtGroupMembers, members);
  CtUpdateBounds(area, *out);
  return 0;
}

int16_t CtDuplicateObject(CtArea* area, TbxHandle object, TbxHandle* out) {
  *out = {};
  if (CtObjectOf(object) == nullptr) return -50;
  TbxHandle copy = object;
  if (CtHandToHand(&copy) != 0) return MemoryError();
  CtObjectOf(copy)->id = 0;
  if (const int16_t e = DuplicateKindData(area, copy); e != 0) {
    CtDisposeObject(area, &copy);
    return e;
  }
  *out = copy;
  return 0;
}

void CtDropImageCache(TbxHandle object) {
  const uint8_t kind = CtObjectKindOf(object);
  if (kind != kCtText && kind != kCtPicture && kind != kCtBitmap) return;
  DisposeImageRecord(object, kCtObjImageCache);
}

void CtDisposeObject(CtArea* area, TbxHandle* object) {
  if (CtObjectOf(*object) != nullptr) {
    DisposeKindData(area, *object);
    CtDropImageCache(*object);
  }
  CtDisposeHandle(*object);
  *object = {};
}

void CtDisposeGroupShell(CtArea* /*area*/, TbxHandle* group) {
  if (CtObjectKindOf(*group) == kCtGroup)
    CtDisposeHandle(Field<TbxHandle>(*group, kCtGroupMembers));
  CtDisposeHandle(*group);
  *group = {};
}

// ---- Lists -------------------------------------------------------------------

int16_t CtNewObjectList(int32_t count, TbxHandle* out) {
  *out = {};
  if (count < 0 || count > kCtMaxListCount) return kCtErrListFull;
  const TbxHandle h = CtNewHandleLocked(2 + 4 * count);
  if (!h) return MemoryError();
  PutField<int16_t>(h, 0, int16_t(count));
  *out = h;
  return 0;
}

int32_t CtListCount(TbxHandle list) {
  const int32_t size = CtHandleSize(list);
  if (size < 2) return 0;
  const int16_t stored = Field<int16_t>(list, 0);
  return std::clamp<int32_t>(stored, 0, (size - 2) / 4);
}

TbxHandle CtListAt(TbxHandle list, int32_t i) {
  return i >= 0 && i < CtListCount(list) ? Field<TbxHandle>(list, 2 + 4 * i) : TbxHandle{};
}

void CtListPut(TbxHandle list, int32_t i, TbxHandle object) {
  if (i >= 0 && i < CtListCount(list)) PutField(list, 2 + 4 * i, object);
}

int16_t CtSetObjectListCount(TbxHandle list, int32_t count) {
  if (count < 0 || count > kCtMaxListCount) return kCtErrListFull;
  if (CtResizeHandleZeroed(list, 2 + 4 * count) != 0 || CtHandleSize(list) != 2 + 4 * count)
    return MemoryError();
  PutField<int16_t>(list, 0, int16_t(count));
  return 0;
}

void CtCompactList(TbxHandle list) {
  const int32_t n = CtListCount(list);
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i)
    if (TbxHandle o = CtListAt(list, i)) PutField(list, 2 + 4 * kept++, o);
  if (kept != n) CtSetObjectListCount(list, kept);
}

int16_t CtAppendObject(TbxHandle object, TbxHandle list) {
  const int32_t n = CtListCount(list);
  if (n + 1 > kCtMaxListCount) return kCtErrListFull;
  if (const int16_t e = CtSetObjectListCount(list, n + 1); e != 0) return e;
  CtListPut(list, n, object);
  return 0;
}

int16_t CtAppendList(TbxHandle source, TbxHandle destination) {
  const int32_t a = CtListCount(destination), b = CtListCount(source);
  if (a + b > kCtMaxListCount) return kCtErrListFull;
  if (const int16_t e = CtSetObjectListCount(destination, a + b); e != 0) return e;
  for (int32_t i = 0; i < b; ++i) CtListPut(destination, a + i, CtListAt(source, i));
  return 0;
}

int16_t CtDuplicateList(CtArea* area, TbxHandle list, TbxHandle* out) {
  const int32_t n = CtListCount(list);
  if (const int16_t e = CtNewObjectList(n, out); e != 0) return e;
  for (int32_t i = 0; i < n; ++i) {
    TbxHandle copy{};
    if (const int16_t e = CtDuplicateObject(area, CtListAt(list, i), &copy); e != 0) {
      CtSetObjectListCount(*out, i);
      CtDisposeList(area, out);
      return e;
    }
    CtListPut(*out, i, copy);
  }
  return 0;
}

void CtDisposeList(CtArea* area, TbxHandle* list) {
  const int32_t n = CtListCount(*list);
  for (int32_t i = 0; i < n; ++i) {
    TbxHandle o = CtListAt(*list, i);
    CtDisposeObject(area, &o);
  }
  CtDisposeHandle(*list);
  *list = {};
}

void CtDropImageCaches(TbxHandle list) {
  for (int32_t i = CtListCount(list) - 1; i >= 0; --i) {
    const TbxHandle o = CtListAt(list, i);
    if (CtObjectKindOf(o) == kCtGroup) CtDropImageCaches(Field<TbxHandle>(o, kCtGroupMembers));
    CtDropImageCache(o);
  }
}

// ---- Geometry ------------------------------------------------------------------

CtLongRect CtObjectBoundsOf(CtArea* area, TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return {};
  if (o->kind == kCtGroup) {
    const TbxHandle members = Field<TbxHandle>(object, kCtGroupMembers);
    const int32_t n = CtListCount(members);
    if (n == 0) return o->bounds;
    CtLongRect r = CtObjectBoundsOf(area, CtListAt(members, 0));
    for (int32_t i = 1; i < n; ++i) r = Union(r, CtObjectBoundsOf(area, CtListAt(members, i)));
    return r;
  }
  if (o->rotation == 0 || o->kind == kCtChart) return o->bounds;
  if (o->kind == kCtPolygon || o->kind == kCtOval || o->kind == kCtLine)
    return RotatedGeometryBox(object, o->bounds, o->rotation);
  return RotatedBox(o->bounds, o->rotation);
}

void CtUpdateBounds(CtArea* area, TbxHandle object) {
  CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return;
  CtLongRect r{};
  if (o->kind == kCtGroup) {
    if (CtListCount(Field<TbxHandle>(object, kCtGroupMembers)) == 0) return;
    r = CtObjectBoundsOf(area, object);
  } else if (!GeometryBounds(object, &r)) {
    return;
  }
  CtObjectOf(object)->bounds = r;
}

TbxRect CtObjectFrame(CtArea* area, TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return {};
  if (o->kind == kCtGroup) {
    const TbxHandle members = Field<TbxHandle>(object, kCtGroupMembers);
    TbxRect r{};
    for (int32_t i = 0; i < CtListCount(members); ++i)
      r = UnionRect(r, CtObjectFrame(area, CtListAt(members, i)));
    return r;
  }
  const CtLongRect bounds =
      o->rotation != 0 && o->kind != kCtChart ? RotatedBox(o->bounds, o->rotation) : o->bounds;
  TbxRect r{};
  CtDocToPortRect(area, bounds, &r);
  return Outset(r, FrameMargin(area, object));
}

TbxRect CtSelectionFrame(CtArea* area, TbxHandle object) {
  return Outset(CtObjectFrame(area, object), kSelectionOutset);
}

TbxRect CtListFrame(CtArea* area, TbxHandle list) {
  TbxRect r{};
  for (int32_t i = 0; i < CtListCount(list); ++i)
    r = UnionRect(r, CtObjectFrame(area, CtListAt(list, i)));
  return Outset(r, kSelectionOutset);
}

void CtMoveObject(CtArea* area, int32_t dh, int32_t dv, TbxHandle object) {
  CtDocObject* o = CtObjectOf(object);
  if (o == nullptr || (dh == 0 && dv == 0)) return;
  o->bounds.top += dv;
  o->bounds.bottom += dv;
  o->bounds.left += dh;
  o->bounds.right += dh;
  const uint8_t kind = o->kind;
  switch (kind) {
    case kCtPolygon: CtOffsetPoints(dh, dv, Field<TbxHandle>(object, kCtPolygonPoints)); break;
    case kCtOval: {
      auto c = Field<CtLongPoint>(object, kCtOvalCentre);
      PutField(object, kCtOvalCentre, CtLongPoint{c.v + dv, c.h + dh});
      break;
    }
    case kCtLine:
      for (int32_t at : {kCtLineStart, kCtLineEnd}) {
        auto p = Field<CtLongPoint>(object, at);
        PutField(object, at, CtLongPoint{p.v + dv, p.h + dh});
      }
      break;
    case kCtGroup: CtMoveList(area, dh, dv, Field<TbxHandle>(object, kCtGroupMembers)); break;
    default: break;
  }
  CtDropImageCache(object);
}

void CtMoveList(CtArea* area, int32_t dh, int32_t dv, TbxHandle list) {
  for (int32_t i = CtListCount(list) - 1; i >= 0; --i)
    CtMoveObject(area, dh, dv, CtListAt(list, i));
}

CtLongRect CtScaleLongRect(const CtLongRect& r, int32_t oh, int32_t ov, TbxFixed h, TbxFixed v) {
  const int32_t l = ScaleCoordinate(r.left, oh, h), rt = ScaleCoordinate(r.right, oh, h);
  const int32_t t = ScaleCoordinate(r.top, ov, v), b = ScaleCoordinate(r.bottom, ov, v);
  return {std::max(t, b), std::min(l, rt), std::min(t, b), std::max(l, rt)};
}

void CtScaleObject(CtArea* area, int32_t oh, int32_t ov, TbxFixed h, TbxFixed v, TbxHandle object) {
  CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return;
  switch (o->kind) {
    case kCtChart: CtScaleChartObject(area, oh, ov, h, v, object); return;
    case kCtPolygon: CtScalePoints(oh, ov, h, v, Field<TbxHandle>(object, kCtPolygonPoints)); break;
    case kCtOval: {
      PutField(object, kCtOvalCentre,
               ScalePoint(Field<CtLongPoint>(object, kCtOvalCentre), oh, ov, h, v));
      PutField(object, kCtOvalRadiusV,
               CtAbs(TbxFixedMultiply(Field<int32_t>(object, kCtOvalRadiusV), v)));
      PutField(object, kCtOvalRadiusH,
               CtAbs(TbxFixedMultiply(Field<int32_t>(object, kCtOvalRadiusH), h)));
      ScaleOvalAngles(object, h, v);
      break;
    }
    case kCtLine:
      for (int32_t at : {kCtLineStart, kCtLineEnd})
        PutField(object, at, ScalePoint(Field<CtLongPoint>(object, at), oh, ov, h, v));
      break;
    case kCtGroup: {
      const TbxHandle members = Field<TbxHandle>(object, kCtGroupMembers);
      for (int32_t i = 0; i < CtListCount(members); ++i)
        CtScaleObject(area, oh, ov, h, v, CtListAt(members, i));
      CtUpdateBounds(area, object);
      return;
    }
    default: break;
  }
  o = CtObjectOf(object);
  o->bounds = CtScaleLongRect(o->bounds, oh, ov, h, v);
  CtUpdateBounds(area, object);
  CtDropImageCache(object);
}

void CtResizeObjectTo(CtArea* area, TbxHandle object, const CtLongRect& wanted) {
  CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return;
  CtLongRect bounds = wanted;
  if (bounds.right == bounds.left) bounds.right = bounds.left + kZeroExtent;
  if (bounds.top == bounds.bottom) bounds.bottom = bounds.top - kZeroExtent;
  if (o->kind == kCtChart) {
    CtSetChartObjectBounds(area, false, bounds, object);
    return;
  }
  const CtLongRect old = o->bounds;
  CtMoveObject(area, bounds.left - old.left, bounds.top - old.top, object);
  const int32_t oldW = old.right - old.left, oldH = old.top - old.bottom;
  const TbxFixed h = oldW == 0 ? 0 : TbxFixedDivide(bounds.right - bounds.left, oldW);
  const TbxFixed v = oldH == 0 ? 0 : TbxFixedDivide(bounds.top - bounds.bottom, oldH);
  const uint8_t kind = o->kind;
  if (kind == kCtPolygon || kind == kCtOval || kind == kCtLine || kind == kCtGroup) {
    CtScaleObject(area, bounds.left, bounds.top, h, v, object);
    return;
  }
  CtObjectOf(object)->bounds = bounds;
  CtDropImageCache(object);
}

void CtRotateObjectMatrix(CtArea* area, TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr || o->rotation == 0) return;
  const int32_t ch = int32_t((int64_t(o->bounds.left) + o->bounds.right) >> 1);
  const int32_t cv = int32_t((int64_t(o->bounds.top) + o->bounds.bottom) >> 1);
  CtMatrixTranslate(area, -ch, -cv);
  CtMatrixRotate(area, CtIntToFixed(o->rotation));
  CtMatrixTranslate(area, ch, cv);
}

// ---- Drawing -------------------------------------------------------------------

void CtDrawObject(CtArea* area, TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr || (o->flags & kCtHidden) != 0) return;
  switch (o->kind) {
    case kCtChart: CtDrawChartObject(area, object); break;
    case kCtGroup: {
      const bool recording = area->editor.recordingPicture != 0;
      if (recording) TbxPictureComment(140, 0, TbxHandle{});
      const TbxHandle members = Field<TbxHandle>(object, kCtGroupMembers);
      for (int32_t i = 0; i < CtListCount(members); ++i) CtDrawObject(area, CtListAt(members, i));
      if (recording) TbxPictureComment(141, 0, TbxHandle{});
      break;
    }
    case kCtRectangle: CtDrawRectObject(area, object); break;
    case kCtPolygon: CtDrawPolygonObject(area, object); break;
    case kCtOval: CtDrawOvalObject(area, object); break;
    case kCtLine: CtDrawLineObject(area, object); break;
    case kCtBitmap: CtDrawBitmapObject(area, object); break;
    case kCtText: CtDrawTextObject(area, object); break;
    case kCtPicture: CtDrawPictureObject(area, object, false); break;
    default: break;
  }
}

void CtDrawListInRect(CtArea* area, const CtLongRect& rect, TbxHandle list) {
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    if (CtObjectKindOf(o) == kCtGroup) {
      CtDrawListInRect(area, rect, Field<TbxHandle>(o, kCtGroupMembers));
    } else if (CtLongRectsOverlap(CtObjectBoundsOf(area, o), rect)) {
      CtDrawObject(area, o);
    }
  }
}

namespace {

TbxPattern PatternOf(const CtFillStyle& s) {
  TbxPattern p{};
  static_assert(sizeof p == 8);
  if (s.kind == kCtStyleSolid) {
    CtMakePattern(CtStyleIntensity(s) != 0, reinterpret_cast<uint8_t*>(&p));
  } else {
    std::memcpy(&p, s.pattern, 8);
  }
  return p;
}

}  // namespace

void CtUseLineStyle(CtArea* area, const CtLineStyle& style) {
  int16_t width = style.width;
  if (area->editor.recordingPicture) {
    const int32_t ratio = CtLineWidthRatio(area, width);
    CtSetLineWidth(area, int16_t(ratio >> 16), int16_t(ratio & 0xFFFF));
  }
  if (area->editor.minimumPrintWidth && width < 2048) width = 2048;
  CtSetPenWidth(area, width);
  if (area->editor.drawMode < 0 || area->editor.blackAndWhite) {
    CtSetBlackForeColor();
    TbxPattern black{};
    std::memset(&black, 0xFF, sizeof black);
    TbxPenPat(black);
    return;
  }
  if (style.fill.kind != kCtStyleNone) CtSetForeColorLong(style.fill.color);
  TbxPenPat(PatternOf(style.fill));
}

void CtUseFillStyle(CtArea* area, const CtFillStyle& style) {
  if (area->editor.blackAndWhite || style.kind == kCtStyleNone) return;
  CtSetForeColorLong(style.color);
}
