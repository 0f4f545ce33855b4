#include "forms/objects/object_drawing.h"

#include <algorithm>
#include <cstring>

#include "drawing/appearance/element_drawing.h"
#include "drawing/appearance/vi_obj.h"
#include "drawing/looks/appearance_manager.h"
#include "drawing/painters/vpainter.h"
#include "drawing/pictures/picture_module.h"
#include "drawing/services/drawing_services.h"
#include "forms/context/form_context.h"
#include "forms/objects/form_object.h"
#include "forms/objects/object_lists.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "resources/runtime/clipboard_glue_colors.h"

namespace {

// Shape records: the fill and border patterns; a border
// pattern whose first four bytes are this marker means no border.
constexpr int32_t kShapeFillPattern = 64;
constexpr int32_t kShapeBorderPattern = 72;
constexpr uint32_t kNoBorderMarker = 0x01020304;
// A matrix keeps its row and column counts where shapes keep their handler.
constexpr int32_t kMatrixRows = 88;
constexpr int32_t kMatrixColumns = 90;
constexpr int32_t kMatrixPenWidth = 58;
// A picture's header: a size word and its frame (big-endian); its trailer:
// the mode word and the offset point, 6 bytes at the end.
constexpr int32_t kPictureHeaderBytes = 10;
constexpr int32_t kPictureTrailerBytes = 6;
constexpr uint32_t kMissingGrey = 0x808080;

const TbxPattern kBlack{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
const TbxPattern kWhite{{0, 0, 0, 0, 0, 0, 0, 0}};

TbxPattern PatternAt(TbxHandle record, int32_t at) {
  TbxPattern p{};
  for (int i = 0; i < 8; ++i) p.rows[i] = ObjGet8(record, at + i);
  return p;
}

bool HasBorder(TbxHandle record) {
  return uint32_t(ObjGet32(record, kShapeBorderPattern)) != kNoBorderMarker &&
         TbxHandleGetSize(record) >= kShapeBorderPattern + 8;
}

void SetRgb(bool fore, uint32_t rgb) {
  const TbxColor48 c = Color48Of(rgb);
  if (fore) TbxRGBForeColor(c);
  else TbxRGBBackColor(c);
}

// The colour pair of a shape, text or matrix record.
void ApplyRecordColors(TbxHandle record, int32_t foreAt, int32_t backAt) {
  SetObjectPortColors(ObjGet32(record, foreAt), ObjGet32(record, backAt));
}

void Line(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  TbxPenMoveTo(h1, v1);
  TbxPenLineTo(h2, v2);
}

// The four raised and sunken frame styles of a rectangle with a negative pen.
void DrawStyledFrame(const TbxRect& r, int16_t style) {
  uint32_t topLeft = 0x000000, bottomRight = 0xFFFFFF;
  switch (style) {
    case -1: break;
    case -2: std::swap(topLeft, bottomRight); break;
    case -3:
      topLeft = 0x808080;
      bottomRight = 0xFFFFFF;
      break;
    default:
      topLeft = 0xFFFFFF;
      bottomRight = 0x808080;
      break;
  }
  TbxPenReset();
  const int16_t l = r.left, t = r.top, rr = int16_t(r.right - 1), b = int16_t(r.bottom - 1);
  SetRgb(true, topLeft);
  Line(l, b, l, t);
  Line(l, t, rr, t);
  SetRgb(true, bottomRight);
  Line(rr, t, rr, b);
  Line(rr, b, l, b);
}

void DrawRectangle(VFormObject* o, const TbxRect& r) {
  const TbxHandle rec = o->record();
  const int16_t pw = ObjGet16(rec, kShapePenWidth), ph = ObjGet16(rec, kShapePenHeight);
  if (pw < 0) {
    DrawStyledFrame(r, pw);
    return;
  }
  if (ObjGet8(rec, kShapeFilled)) {
    ApplyRecordColors(rec, kShapeForeColor, kShapeBackColor);
    TbxRectFill(r, PatternAt(rec, kShapeFillPattern));
  }
  if (HasBorder(rec)) {
    ApplyRecordColors(rec, kShapeForeColor, kShapeBackColor);
    TbxPenSizeSet(std::max<int16_t>(pw, 1), std::max<int16_t>(ph, 1));
    TbxPenPat(PatternAt(rec, kShapeBorderPattern));
    TbxRectFrame(r);
  }
}

void DrawRoundRect(VFormObject* o, const TbxRect& r) {
  const TbxHandle rec = o->record();
  ApplyRecordColors(rec, kShapeForeColor, kShapeBackColor);
  TbxPenSizeSet(std::max<int16_t>(ObjGet16(rec, kShapePenWidth), 1),
                std::max<int16_t>(ObjGet16(rec, kShapePenHeight), 1));
  // The fill's corners are rounder than the frame's (15 against 10).
  if (ObjGet8(rec, kShapeFilled)) TbxRoundRectFill(r, 15, 15, PatternAt(rec, kShapeFillPattern));
  if (HasBorder(rec)) {
    TbxPenPat(PatternAt(rec, kShapeBorderPattern));
    TbxRoundRectFrame(r, 10, 10);
  }
}

void DrawOval(VFormObject* o, const TbxRect& r) {
  const TbxHandle rec = o->record();
  ApplyRecordColors(rec, kShapeForeColor, kShapeBackColor);
  if (ObjGet8(rec, kShapeFilled)) TbxOvalFill(r, PatternAt(rec, kShapeFillPattern));
  if (HasBorder(rec)) {
    TbxPenSizeSet(std::max<int16_t>(ObjGet16(rec, kShapePenWidth), 1),
                  std::max<int16_t>(ObjGet16(rec, kShapePenHeight), 1));
    TbxPenPat(PatternAt(rec, kShapeBorderPattern));
    TbxOvalFrame(r);
  }
}

void DrawLineObject(VFormObject* o, const TbxRect& r) {
  const TbxHandle rec = o->record();
  const int16_t pw = ObjGet16(rec, kShapePenWidth), ph = ObjGet16(rec, kShapePenHeight);
  if (pw < 0) {
    // A two-tone line: black, and white one pixel below (or to the right).
    TbxPenReset();
    const bool vertical = r.bottom - r.top > r.right - r.left;
    SetRgb(true, 0x000000);
    if (vertical) Line(r.left, r.top, r.left, int16_t(r.bottom - 1));
    else Line(r.left, r.top, int16_t(r.right - 1), r.top);
    SetRgb(true, 0xFFFFFF);
    if (vertical) Line(int16_t(r.left + 1), r.top, int16_t(r.left + 1), int16_t(r.bottom - 1));
    else Line(r.left, int16_t(r.top + 1), int16_t(r.right - 1), int16_t(r.top + 1));
    return;
  }
  if (!HasBorder(rec)) return;
  ApplyRecordColors(rec, kShapeForeColor, kShapeBackColor);
  const int16_t w = std::max<int16_t>(pw, 1), h = std::max<int16_t>(ph, 1);
  TbxPenSizeSet(w, h);
  TbxPenPat(PatternAt(rec, kShapeBorderPattern));
  DrawLineInRect(r, w, h, ObjGet8(rec, kShapeFilled) ? 1 : 0);
}

void DrawMatrix(VFormObject* o, const TbxRect& r) {
  const TbxHandle rec = o->record();
  ApplyRecordColors(rec, kMatrixForeColor, kMatrixBackColor);
  if (ObjGet8(rec, kShapeFilled)) TbxRectFill(r, PatternAt(rec, kShapeFillPattern));
  TbxPenSizeSet(std::max<int16_t>(ObjGet16(rec, kMatrixPenWidth), 1), 1);
  TbxPenPat(HasBorder(rec) ? PatternAt(rec, kShapeBorderPattern) : kBlack);
  TbxRectFrame(r);
  const int16_t columns = ObjGet16(rec, kMatrixColumns), rows = ObjGet16(rec, kMatrixRows);
  // Column i of n-1 inner lines: at x + (right - x) / (n - i + 1), x moving on.
  int32_t x = r.left;
  for (int32_t i = 1; i < columns; ++i) {
    x += (r.right - x) / (columns - i + 1);
    Line(int16_t(x), r.top, int16_t(x), int16_t(r.bottom - 1));
  }
  int32_t y = r.top;
  for (int32_t i = 1; i < rows; ++i) {
    y += (r.bottom - y) / (rows - i + 1);
    Line(r.left, int16_t(y), int16_t(r.right - 1), int16_t(y));
  }
}

std::string TextOfHandle(TbxHandle h) {
  if (!h || !TbxHandleIsValid(h)) return {};
  const int32_t size = TbxHandleGetSize(h);
  if (size <= 0) return {};
  return std::string(static_cast<const char*>(TbxHandleDeref(h)), size_t(size));
}

void SetRecordFont(TbxHandle rec, int32_t fontAt, int32_t sizeAt, int32_t styleAt) {
  TbxTextFont(ObjGet16(rec, fontAt));
  const int16_t size = ObjGet16(rec, sizeAt);
  TbxTextSize(size > 0 ? size : 12);
  TbxTextFace(ObjGet8(rec, styleAt));
}

void DrawStaticText(VFormObject* o, const TbxRect& r) {
  const TbxHandle rec = o->record();
  FontSaver font;
  SetRecordFont(rec, kTextFontNumber, kTextFontSize, kTextStyle);
  TbxTextMode(kTbxSrcOr);
  ApplyRecordColors(rec, kTextForeColor, kTextBackColor);
  if (ObjGet8(rec, kTextOpaque)) TbxRectFill(r, kWhite);
  ClipSaver clip;
  clip.ClipToRect(r);
  const int16_t justification = RecordJustificationToAlign(ObjGet16(rec, kTextJustification));
  DrawTextInRect(TextOfHandle(ObjGetHandle(rec, kTextHandle)), r, justification);
}

void DrawGroupBox(VFormObject* o, const TbxRect& r) {
  const TbxHandle rec = o->record();
  FontSaver font;
  SetRecordFont(rec, kTextFontNumber, kTextFontSize, kTextStyle);
  VScreenPainter painter(TbxPortGet());
  painter.SetFontSize(ObjGet16(rec, kTextFontSize) > 0 ? ObjGet16(rec, kTextFontSize) : 12);
  const std::string title = TextOfHandle(ObjGetHandle(rec, kTextHandle));
  DrawLookElement(painter, 24, 0, VRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                  title.c_str());
}

void DrawPictureRecord(VFormObject* o, const TbxRect& r) {
  const TbxHandle rec = o->record();
  ClipSaver clip;
  clip.ClipToRect(r);
  if (!ObjGet8(rec, kPictureTransparent)) {
    SetRgb(false, 0xFFFFFF);
    TbxRectErase(r);
  }
  const TbxHandle picture = ObjGetHandle(rec, kPictureData);
  if (picture && TbxHandleIsValid(picture) && PictureReadable(picture)) {
    TbxDrawPicture(picture, r);
  } else {
    DrawMissingPicture(r);
  }
}

void DrawGroup(VFormObject* o, const TbxRect& r) {
  if (o->GetBorderStyle() == 0) return;
  VIObj frame(kVIFrameOnly, VRect(r.left, r.top, r.right - r.left, r.bottom - r.top), "");
  frame.Draw();
}

// A picture's frame; false for data shorter than a picture's header or a
// frame that is empty.
bool PictureFrame(TbxHandle picture, int32_t size, TbxRect* out) {
  if (size < kPictureHeaderBytes || !TbxPictureGetFrame(picture, out)) return false;
  return out->bottom > out->top && out->right > out->left;
}

}  // namespace

double NotGivenReal() {
  double d;
  uint8_t bytes[8];
  std::memset(bytes, 1, 8);
  std::memcpy(&d, bytes, 8);
  return d;
}

bool IsNotGivenReal(double value) {
  uint8_t bytes[8];
  std::memcpy(bytes, &value, 8);
  for (uint8_t b : bytes)
    if (b != 1) return false;
  return true;
}

void SetObjectPortColors(int32_t foreground, int32_t background) {
  const uint32_t text = CurrentLookColor(kLookText);
  const uint32_t back = CurrentLookColor(kLookBackground);
  SetRgb(true, foreground >= 0 ? uint32_t(foreground) : text);
  SetRgb(false, background >= 0 ? uint32_t(background) : back);
}

void DrawLineInRect(const TbxRect& rect, int16_t penWidth, int16_t penHeight, int32_t flags) {
  int16_t left = rect.left, top = rect.top;
  int16_t right = int16_t(rect.right - penWidth), bottom = int16_t(rect.bottom - penHeight);
  if (flags & 2) {
    left = rect.right;
    right = rect.left;
  }
  if (flags & 4) {
    top = rect.bottom;
    bottom = rect.top;
  }
  if (flags & 1) Line(left, bottom, right, top);
  else Line(left, top, right, bottom);
}

void DrawMissingPicture(const TbxRect& rect) {
  TbxPenReset();
  SetRgb(true, kMissingGrey);
  const int16_t h = rect.left, v = rect.top;
  Line(h, v, int16_t(h + 4), int16_t(v + 4));
  Line(h, int16_t(v + 4), int16_t(h + 4), v);
  TbxRectFrame(rect);
  SetRgb(true, 0x000000);
}

int16_t PictureFormatNumber(TbxConstPString format) {
  if (!format || format[0] == 0) return 0;
  if (format[1] < 32) return int16_t(format[1] % 16);
  return format[0];
}

void DrawPictureInFormat(TbxHandle picture, const TbxRect& rect, int16_t format, bool current) {
  ClipSaver clip;
  clip.ClipToRect(rect);
  const int32_t size = picture && TbxHandleIsValid(picture) ? TbxHandleGetSize(picture) : 0;
  TbxRect frame{};
  const bool usable = PictureFrame(picture, size, &frame);
  if (format != 3) {
    SetRgb(false, 0xFFFFFF);
    TbxRectErase(rect);
  }
  if (!usable) {
    DrawMissingPicture(rect);
    return;
  }
  // A frame's sides in 32 bits: a frame may span more than 16 bits hold.
  const int32_t fw = int32_t(frame.right) - frame.left, fh = int32_t(frame.bottom) - frame.top;
  const int32_t rw = int32_t(rect.right) - rect.left, rh = int32_t(rect.bottom) - rect.top;
  auto C16 = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); };
  TbxRect target = rect;
  switch (format) {
    case 1:
      target.left = C16(rect.left + (rw - fw) / 2);
      target.top = C16(rect.top + (rh - fh) / 2);
      target.right = C16(target.left + fw);
      target.bottom = C16(target.top + fh);
      break;
    case 3: {
      // On the background: the trailer gives the mode and the offset.
      int16_t mode = 0;
      TbxPoint offset{};
      if (size < kPictureHeaderBytes + kPictureTrailerBytes ||
          !ReadPictureTrailer(picture, &mode, &offset)) {
        DrawMissingPicture(rect);
        return;
      }
      target = TbxRect{C16(rect.top + offset.v), C16(rect.left + offset.h),
                       C16(rect.top + offset.v + fh), C16(rect.left + offset.h + fw)};
      TbxDrawPicture(picture, target);
      if (mode == 4) TbxRectInvert(rect);
      if (current) TbxRectInvert(rect);
      return;
    }
    case 4:
      target.right = C16(rect.left + fw);
      target.bottom = C16(rect.top + fh);
      break;
    case 5:
    case 6: {
      int32_t w = fw, h = fh;
      if (w > rw || h > rh) {
        // Scaled down by the smaller ratio, in integers.
        if (int32_t(rw) * fh <= int32_t(rh) * fw) {
          w = rw;
          h = int32_t(fh) * rw / fw;
        } else {
          h = rh;
          w = int32_t(fw) * rh / fh;
        }
      }
      target.right = C16(rect.left + w);
      target.bottom = C16(rect.top + h);
      if (format == 6) {
        const int16_t dx = C16((rw - w) / 2), dy = C16((rh - h) / 2);
        target = TbxRect{C16(target.top + dy), C16(target.left + dx), C16(target.bottom + dy),
                         C16(target.right + dx)};
      }
      break;
    }
    case 7:
      for (int32_t y = rect.top; y < rect.bottom; y += fh)
        for (int32_t x = rect.left; x < rect.right; x += fw)
          TbxDrawPicture(picture, TbxRect{C16(y), C16(x), C16(std::min(y + fh, 32767)),
                                          C16(std::min(x + fw, 32767))});
      if (current) TbxRectInvert(rect);
      return;
    default: break;
  }
  TbxDrawPicture(picture, target);
  if (current) TbxRectInvert(rect);
}

void DrawTextInRect(const std::string& text, const TbxRect& rect, int16_t justification) {
  if (text.empty()) return;
  int16_t j = 0;
  if (justification == 1) j = 1;
  else if (justification == -1) j = -1;
  DrawTextBox(text.data(), int32_t(text.size()), rect, j);
}

void ParseIndicatorParameters(const std::string& text, const std::string& separator,
                              double* minimum, double* maximum, double* third, double* fourth,
                              int16_t* options, std::string* label) {
  std::string rest = text;
  auto take = [&rest, &separator]() {
    const size_t at = separator.empty() ? std::string::npos : rest.find(separator);
    std::string field = rest.substr(0, at);
    rest = at == std::string::npos ? std::string() : rest.substr(at + separator.size());
    return field;
  };
  double* reals[4] = {minimum, maximum, third, fourth};
  for (double* out : reals) {
    const std::string field = take();
    double v = NotGivenReal();
    if (!field.empty()) {
      char* end = nullptr;
      const double parsed = std::strtod(field.c_str(), &end);
      if (end && end != field.c_str()) v = parsed;
    }
    if (out) *out = v;
  }
  const std::string word = take();
  if (options) *options = word.empty() ? int16_t(0) : int16_t(std::atoi(word.c_str()));
  if (label) *label = rest;
}

void DrawStaticObject(VFormObject* o) {
  if (o->IsHidden()) return;
  TbxRect r;
  o->GetDisplayRect(&r);
  TbxPenState pen;
  TbxPenStateGet(&pen);
  ColorSaver colors;
  switch (o->type()) {
    case kFormObjRectangle: DrawRectangle(o, r); break;
    case kFormObjRoundRect: DrawRoundRect(o, r); break;
    case kFormObjOval: DrawOval(o, r); break;
    case kFormObjText: DrawStaticText(o, r); break;
    case kFormObjLine: DrawLineObject(o, r); break;
    case kFormObjPicture:
    case kFormObjLibraryPicture: DrawPictureRecord(o, r); break;
    case kFormObjGroup: DrawGroup(o, r); break;
    case kFormObjMatrix: DrawMatrix(o, r); break;
    case kFormObjGroupBox: DrawGroupBox(o, r); break;
    default: break;
  }
  TbxPenStateSet(pen);
  TbxTextMode(kTbxSrcOr);
}

void ApplyDefaultFormFont() {
  TbxTextFont(0);
  TbxTextSize(12);
  TbxTextFace(0);
}
