#include "chart/module/document/ct_picture_objects.h"

#include <algorithm>
#include <cstring>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/host/ct_host_helpers.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int32_t kPictureSize = 62;  // the block before its link record
constexpr int32_t kLinkName = 8;      // the name's place in the link record
constexpr int16_t kLabelSize = 9;
constexpr int16_t kLabelInset = 5;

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
  if (area->editor.drawMode < 0) return CtFrameLongRect(area, o->bounds);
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
