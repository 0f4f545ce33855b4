#include "chart/module/document/ct_text_objects.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "chart/module/document/ct_clipboard.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_doc_stream.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_turned_images.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_sound.h"

namespace {

constexpr int32_t kNewTextSide = 221184;  // 216 pixels at zoom 1.0

// Makes a record in the area's port (a record belongs to the port current
// when it is made).
TbxTextEdit NewRecord(CtArea* area, const TbxRect& dest, const TbxRect& view) {
  const TbxPort saved = TbxPortGet();
  if (const TbxPort port = area->ownWindow ? area->ownWindow : area->hostWindow) TbxPortSet(port);
  const TbxTextEdit edit = TbxTextEditNewStyled(dest, view);
  if (saved) TbxPortSet(saved);
  return edit;
}

}  // namespace

bool CtTextRoomFor(TbxTextEdit edit, int32_t count) {
  int32_t start = 0, end = 0;
  TbxTextEditGetSelection(edit, &start, &end);
  const int32_t length = int32_t(TbxTextEditText(edit).size());
  return length - (end - start) + count <= kCtMaxText;
}

int16_t CtMakeTextObject(CtArea* area, TbxTextEdit edit, TbxHandle* out) {
  *out = {};
  int16_t e = 0;
  TbxHandle object = CtNewObject(area, kCtText, &e);
  if (!object) {
    TbxTextEditDispose(edit);
    return e;
  }
  TbxRect dest{}, view{};
  TbxTextEditGetRects(edit, &dest, &view);
  const int32_t height =
      TbxTextEditGetHeight(std::max<int32_t>(TbxTextEditLineCount(edit), 1), 1, edit);
  CtObjectOf(object)->bounds = {0, 0, -CtPixelsToUnits(int16_t(std::max<int32_t>(height, 1))),
                                CtPixelsToUnits(int16_t(dest.right - dest.left))};
  CtStore<TbxTextEdit>(CtHandleData(object), kCtTextEdit, edit);
  CtStore(CtHandleData(object), kCtTextFrame, CtLineStyle{CtFillStyle{}, 256});
  *out = object;
  return 0;
}

int16_t CtNewTextObjectFromText(CtArea* area, TbxHandle text, TbxHandle* out) {
  *out = {};
  const int32_t length = CtHandleSize(text);
  if (length > kCtMaxText) {
    TbxBeep(2);
    return kCtErrBadDocument;
  }
  CtLongPoint p{};
  CtPastePoint(area, &p);
  const int16_t side = int16_t(CtUnitsToPixels(kNewTextSide));
  const TbxRect dest{0, 0, side, side};
  const TbxRect view{0, 0, 32000, side};
  const TbxTextEdit edit = NewRecord(area, dest, view);
  if (edit == 0) return -108;
  {
    TbxTextEditDrawOff quiet;
    TbxTextStyle style;
    const CtEditorState& e = area->editor;
    style.font = e.textFont;
    style.size = e.textSize > 0 ? e.textSize : 12;
    style.face = e.textFace;
    style.color = {uint16_t(((e.textColor >> 24) & 0xff) * 257),
                   uint16_t(((e.textColor >> 16) & 0xff) * 257),
                   uint16_t(((e.textColor >> 8) & 0xff) * 257)};
    TbxTextEditSetStyle(kTbxDoAll, style, false, edit);
    if (length > 0) TbxTextEditInsert(static_cast<const char*>(CtHandleData(text)), length, edit);
    TbxTextEditRecalc(edit);
  }
  return CtMakeTextObject(area, edit, out);
}

namespace {

// Draws the record over what lies beneath it with its lines laid out in
// place (port pixels at zoom 1.0), its rectangles put back afterwards.
void DrawRecordAt(TbxTextEdit edit, const TbxRect& place) {
  TbxRect dest{}, view{};
  TbxTextEditGetRects(edit, &dest, &view);
  const TbxPort port = TbxTextEditGetPort(edit);
  const int16_t dh = int16_t(place.left - dest.left), dv = int16_t(place.top - dest.top);
  const TbxRect movedDest{int16_t(dest.top + dv), int16_t(dest.left + dh),
                          int16_t(dest.bottom + dv), int16_t(dest.right + dh)};
  const TbxRect movedView{int16_t(view.top + dv), int16_t(view.left + dh),
                          int16_t(view.bottom + dv), int16_t(view.right + dh)};
  TbxTextEditSetPort(edit, TbxPortGet());
  TbxTextEditSetRects(movedDest, movedView, edit);
  {
    TbxTextEditEraseOff drawOver;
    TbxTextEditUpdate(place, edit);
  }
  TbxTextEditSetRects(dest, view, edit);
  TbxTextEditSetPort(edit, port);
}

// Draws the text unturned where the view puts its bounds (an image's own
// view at zoom 1.0).
void DrawUnturned(CtArea* area, TbxHandle object, void* /*data*/) {
  TbxRect r{};
  CtDocToPortRect(area, CtObjectOf(object)->bounds, &r);
  DrawRecordAt(CtLoad<TbxTextEdit>(CtHandleData(object), kCtTextEdit), r);
}

// A turned text: the image of its lines, turned, kept in its image cache.
bool DrawTurned(CtArea* area, TbxHandle object) {
  const CtUnturnedDrawing drawing{&DrawUnturned, nullptr, CtTurnedImageDepth()};
  TbxPixMap turned;
  if (!CtTurnedImage(area, object, drawing, &turned)) return false;
  CtDrawTurnedImage(area, object, turned);
  return true;
}

void PutBig16(uint8_t* at, int32_t v) {
  at[0] = uint8_t(v >> 8);
  at[1] = uint8_t(v);
}
void PutBig32(uint8_t* at, int32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (24 - 8 * i));
}

bool Comment(int16_t kind, const uint8_t* data, int16_t size) {
  TbxHandle h{};
  if (size > 0 && !(h = CtNewHandleLocked(size))) return false;
  if (size > 0) std::memcpy(CtHandleData(h), data, size_t(size));
  TbxPictureComment(kind, size, h);
  CtDisposeHandle(h);
  return true;
}

// While a picture is recorded, the text-begin comment lets a printer set
// the text itself: its justification, its turn (the angle a printer turns
// by, counter-clockwise) and one line at a time.  False when it could not
// be recorded.
bool BeginTextComment(TbxTextEdit edit, int16_t rotation) {
  const int16_t align = TbxTextEditGetAlign(edit);
  const uint8_t justification = align == kTbxAlignLeft     ? 1
                                : align == kTbxAlignCenter ? 2
                                : align == kTbxAlignRight  ? 3
                                                           : 0;
  const int16_t angle = rotation <= 0 ? int16_t(-rotation) : int16_t((360 - rotation) % 360);
  uint8_t data[12] = {justification, 0};
  PutBig16(data + 2, angle);
  data[4] = 1;  // one line at a time
  data[5] = 0;
  PutBig32(data + 8, int32_t(angle) << 16);
  return Comment(150, data, 12);
}

// For a turned text being recorded: where its first line starts (comment
// 154, the offsets from the text's centre), then the text unturned under
// an empty clip, so that only a printer that turns text sees it.
void RecordUnturnedText(TbxTextEdit edit, const TbxRect& r, bool commented) {
  const TbxRegion clip = TbxPortGetClip();
  TbxPortClipRect(TbxRect{0, 0, 0, 0});
  if (commented) {
    TbxRect dest{}, view{};
    TbxTextEditGetRects(edit, &dest, &view);
    const TbxPoint first = TbxTextEditGetPoint(0, edit);
    const int16_t h = int16_t(first.h - dest.left + r.left);
    const int16_t ascent = int16_t(first.v - dest.top);
    // The pen marks the first line's start for the printer.
    TbxPenSizeSet(0, 0);
    TbxPenMoveTo(h, int16_t(r.top + ascent));
    TbxPenSizeSet(1, 1);
    uint8_t data[8];
    PutBig32(data, ((r.bottom - r.top) / 2 - ascent) << 16);
    PutBig32(data + 4, ((r.right - r.left) / 2 - (h - r.left)) << 16);
    Comment(154, data, 8);
  }
  DrawRecordAt(edit, r);
  TbxPortSetClip(clip);
}

}  // namespace

void CtDrawTextObject(CtArea* area, TbxHandle object) {
  const auto edit = CtLoad<TbxTextEdit>(CtHandleData(object), kCtTextEdit);
  if (edit == 0) return;
  // The lines are laid out at zoom 1.0; another zoom scales their picture,
  // so that they break exactly as they do at 1.0.
  TbxRect r{};
  CtDocToPortRectUnzoomed(area, CtObjectOf(object)->bounds, &r);
  const int16_t rotation = CtObjectOf(object)->rotation;
  const bool recording = area->editor.recordingPicture != 0;
  const bool commented = recording && BeginTextComment(edit, rotation);
  const bool turned = rotation != 0 && DrawTurned(area, object);
  if (turned) {
    if (recording) RecordUnturnedText(edit, r, commented);
  } else if (area->view.zoom == kCtZoomOne) {
    DrawRecordAt(edit, r);
  } else {
    TbxRect zoomed{};
    CtDocToPortRect(area, CtObjectOf(object)->bounds, &zoomed);
    // A port that records already takes the lines unscaled at their place.
    const TbxHandle picture = TbxPictureOpen(r);
    if (!picture) {
      DrawRecordAt(edit, TbxRect{zoomed.top, zoomed.left, int16_t(zoomed.top + r.bottom - r.top),
                                 int16_t(zoomed.left + r.right - r.left)});
    } else {
      DrawRecordAt(edit, r);
      TbxPictureClose();
      TbxPictureDraw(picture, zoomed);
      TbxPictureDispose(picture);
    }
  }
  if (!(CtObjectOf(object)->flags & kCtTextEditing)) CtDrawTextFrame(area, object);
  if (commented) Comment(151, nullptr, 0);
}

void CtDrawTextFrame(CtArea* area, TbxHandle object) {
  if (CtHandleSize(object) < kCtTextFrame + int32_t(sizeof(CtLineStyle))) return;
  const CtLineStyle style = CtLoad<CtLineStyle>(CtHandleData(object), kCtTextFrame);
  if (style.fill.kind == kCtStyleNone) return;
  CtMatrix matrix{};
  CtGetMatrix(area, &matrix);
  CtRotateObjectMatrix(area, object);
  CtPenRecord pen{};
  CtSavePen(area, &pen);
  CtUseLineStyle(area, style);
  // A wide frame lies outside the text, centred half its width beyond it.
  CtLongRect r = CtObjectOf(object)->bounds;
  if (style.width >= 2048) {
    const int32_t f = style.width / 2;
    r = CtLongRect{r.top + f, r.left - f, r.bottom - f + 1024, r.right + f - 1024};
  }
  CtFrameLongRect(area, r);
  CtRestorePen(area, pen);
  CtSetBlackForeColor();
  CtSetMatrix(area, matrix);
}

TbxTextEdit CtDuplicateTextRecord(TbxTextEdit edit) {
  TbxRect dest{}, view{};
  TbxTextEditGetRects(edit, &dest, &view);
  const TbxPort saved = TbxPortGet();
  const TbxPort port = TbxTextEditGetPort(edit);
  if (port) TbxPortSet(port);
  const TbxTextEdit copy = TbxTextEditNewStyled(dest, view);
  if (saved) TbxPortSet(saved);
  if (copy == 0) return 0;
  TbxTextEditDrawOff quiet;
  const std::string text = TbxTextEditText(edit);
  TbxTextEditSetAlign(TbxTextEditGetAlign(edit), copy);
  TbxTextEditSetCrOnly(TbxTextEditGetCrOnly(edit), copy);
  TbxTextEditSetText(copy, text.data(), int32_t(text.size()));
  for (int32_t i = 0; i < int32_t(text.size()); ++i) {
    TbxTextEditSetSelection(copy, i, i + 1);
    TbxTextEditSetStyle(kTbxDoAll, TbxTextEditStyleAt(edit, i), false, copy);
  }
  int32_t start = 0, end = 0;
  TbxTextEditGetSelection(edit, &start, &end);
  TbxTextEditSetSelection(copy, start, end);
  TbxTextEditRecalc(copy);
  return copy;
}
