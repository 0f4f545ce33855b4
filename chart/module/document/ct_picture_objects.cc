#include "chart/module/document/ct_picture_objects.h"

#include <algorithm>
#include <cstring>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_shape_drawing.h"
#include "chart/module/document/ct_turned_images.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/host/ct_host_helpers.h"
#include "chart/module/support/ct_image_rotation.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_offscreen_images.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"

namespace {

constexpr int32_t kPictureSize = 62;  // the block before its link record
constexpr int32_t kLinkName = 8;      // the name's place in the link record
constexpr int16_t kLabelSize = 9;
constexpr int16_t kLabelInset = 5;
// Pen modes: the unrotated form recorded for devices that turn pictures
// themselves is drawn in a mode plain drawing ignores.
constexpr int16_t kRecordOnlyMode = 23;
constexpr int16_t kPlainMode = 8;

template <class T>
T FieldOf(TbxHandle object, int32_t offset) {
  const auto* b = static_cast<const uint8_t*>(CtHandleData(object));
  return b != nullptr && CtHandleSize(object) >= offset + int32_t(sizeof(T)) ? CtLoad<T>(b, offset)
                                                                             : T{};
}

// The link name of a linked object (empty when it has none or the record
// does not hold it).
void LinkName(TbxHandle object, uint8_t out[256]) {
  out[0] = 0;
  const CtDocObject* o = CtObjectOf(object);
  const auto* b = static_cast<const uint8_t*>(CtHandleData(object));
  const int32_t at = kPictureSize + kLinkName;
  if (o == nullptr || o->linkLength == 0 || CtHandleSize(object) <= at) return;
  const int32_t n = std::min<int32_t>(b[at], CtHandleSize(object) - at - 1);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, b + at + 1, size_t(n));
}

// Fills the bounds with the empty pattern: a blank rectangle.
void Blank(const TbxRect& r) {
  TbxPattern empty{};
  TbxRectFill(r, empty);
}

// Sets the clip to r within the current clip (r alone while drawing for a
// picture); the saved clip is put back by Restore.
class ClipTo {
 public:
  ClipTo(CtArea* area, const TbxRect& r) : saved_(CtNewClipRegion()) {
    const TbxRegion inside = TbxRegion::FromRect(r);
    TbxPortSetClip(area->editor.recordingPicture != 0 || saved_ == nullptr
                       ? inside
                       : TbxRegionIntersect(inside, *saved_));
  }
  ~ClipTo() { CtRestoreClipRegion(&saved_); }
  ClipTo(const ClipTo&) = delete;
  ClipTo& operator=(const ClipTo&) = delete;

 private:
  TbxRegion* saved_;
};

void DrawLabel(CtArea* area, const TbxRect& r, const uint8_t* text) {
  Blank(r);
  if (text[0] == 0) return;
  ClipTo clip(area, r);
  CtTextState saved;
  CtSaveTextState(&saved);
  TbxTextFont(TbxFontGetAppFont());
  TbxTextSize(kLabelSize);
  TbxTextFace(0);
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  TbxPenMoveTo(int16_t(r.left + kLabelInset), int16_t(r.top + m.ascent));
  TbxStringDraw(reinterpret_cast<const char*>(text + 1), text[0]);
  CtRestoreTextState(saved);
}

void DrawPicture(CtArea* area, TbxHandle picture, const TbxRect& r, bool filtered) {
  if (filtered) CtDrawPictureFiltered(area, picture, r);
  else TbxPictureDraw(picture, r);
}

bool Recording(const CtArea* area) { return area->editor.recordingPicture != 0; }

void Comment(int16_t kind) { TbxPictureComment(kind, 0, TbxHandle{}); }

// The bounds through the object's rotation: framed, or filled blank.
void FrameTurned(CtArea* area, TbxHandle object) {
  CtTurnedMatrix turned(area, object);
  CtFrameLongRect(area, CtObjectOf(object)->bounds);
}

void BlankTurned(CtArea* area, TbxHandle object) {
  CtTurnedMatrix turned(area, object);
  TbxPolygonOpen();
  CtFrameLongRect(area, CtObjectOf(object)->bounds);
  const TbxPolygon polygon = TbxPolygonClose();
  TbxPolygonFill(polygon, TbxPattern{});
}

void DrawUnrotated(CtArea* area, TbxHandle object, bool filtered) {
  const CtDocObject* o = CtObjectOf(object);
  TbxRect r{};
  CtDocToPortRect(area, o->bounds, &r);
  if (CtPictureShowsLabel(area, object)) {
    uint8_t text[256] = {0};
    if (o->linkLength != 0) LinkName(object, text);
    else
      CtFieldReferenceText(FieldOf<int16_t>(object, kCtPictureTable),
                           FieldOf<int16_t>(object, kCtPictureField), text);
    return DrawLabel(area, r, text);
  }
  const TbxHandle picture = FieldOf<TbxHandle>(object, kCtPictureHandle);
  if (!picture) return Blank(r);
  const uint8_t mode = FieldOf<uint8_t>(object, kCtPictureMode);
  if (mode == 0) return DrawPicture(area, picture, r, filtered);
  if (mode != 1 && mode != 2) return;
  TbxRect frame{};
  if (!TbxPictureGetFrame(picture, &frame)) return;
  // The picture's own size, at the area's zoom.
  const int16_t w = CtUnitsToPixelsZoomed(area, CtPixelsToUnits(int16_t(frame.right - frame.left)));
  const int16_t h = CtUnitsToPixelsZoomed(area, CtPixelsToUnits(int16_t(frame.bottom - frame.top)));
  int16_t left = r.left, top = r.top;
  if (mode == 1) {
    left = int16_t(left + ((r.right - r.left - w) >> 1));
    top = int16_t(top + ((r.bottom - r.top - h) >> 1));
  }
  ClipTo clip(area, r);
  DrawPicture(area, picture, TbxRect{top, left, int16_t(top + h), int16_t(left + w)}, filtered);
}

void DrawUnturned(CtArea* area, TbxHandle object, void* /*data*/) {
  DrawUnrotated(area, object, false);
}

// While a picture is recorded the unrotated form goes first, between the
// rotation comments, for devices that turn pictures themselves; the turned
// image follows between comments 190 and 191 for the others.
void DrawRotated(CtArea* area, TbxHandle object) {
  if (CtWriteRotationComments(area, object)) {
    TbxPenMode(kRecordOnlyMode);
    DrawUnrotated(area, object, true);
    TbxPenMode(kPlainMode);
    Comment(201);
  }
  if (!CtPictureShowsLabel(area, object) && !FieldOf<TbxHandle>(object, kCtPictureHandle))
    return BlankTurned(area, object);
  if (Recording(area)) Comment(190);
  // A label is drawn 1 bit deep.
  const CtUnturnedDrawing drawing{
      &DrawUnturned, nullptr,
      CtPictureShowsLabel(area, object) ? int16_t(1) : CtTurnedImageDepth()};
  TbxPixMap turned;
  if (CtTurnedImage(area, object, drawing, &turned)) CtDrawTurnedImage(area, object, turned);
  if (Recording(area)) Comment(191);
}

}  // namespace

bool CtPictureBoundToField(CtArea* /*area*/, TbxHandle object) {
  return FieldOf<int16_t>(object, kCtPictureTable) > 0 &&
         FieldOf<int16_t>(object, kCtPictureField) > 0;
}

bool CtPictureShowsLabel(CtArea* area, TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr || area->settings.showValues != 0) return false;
  return o->linkLength != 0 || CtPictureBoundToField(area, object);
}

void CtDrawPictureObject(CtArea* area, TbxHandle object, bool filtered) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr || CtHandleSize(object) < kPictureSize) return;
  if (area->editor.drawMode < 0) return FrameTurned(area, object);
  if (o->rotation == 0) return DrawUnrotated(area, object, filtered);
  DrawRotated(area, object);
}

void CtReplacePicture(CtArea* area, TbxHandle object, TbxHandle picture, bool throughLink) {
  if (CtObjectOf(object) == nullptr || CtHandleSize(object) < kPictureSize) {
    CtDisposeHandle(picture);
    return;
  }
  TbxRect frame{};
  if (picture && (!TbxPictureGetFrame(picture, &frame) || frame.right <= frame.left ||
                  frame.bottom <= frame.top)) {
    CtDisposeHandle(picture);
    picture = {};
  }
  CtDisposeHandle(FieldOf<TbxHandle>(object, kCtPictureHandle));
  CtStore<TbxHandle>(static_cast<uint8_t*>(CtHandleData(object)), kCtPictureHandle, picture);
  CtDropImageCache(object);
  if (!picture || !throughLink || FieldOf<uint8_t>(object, kCtPictureNaturalSize) == 0) return;
  const CtLongRect old = CtObjectOf(object)->bounds;
  const int32_t w = CtPixelsToUnits(int16_t(frame.right - frame.left));
  const int32_t h = CtPixelsToUnits(int16_t(frame.bottom - frame.top));
  CtResizeObjectTo(area, object, CtLongRect{old.top, old.left, old.top - h, old.left + w});
}
