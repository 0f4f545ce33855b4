#include "drawing/painters/vpainter.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "drawing/appearance/element_drawing.h"
#include "drawing/looks/appearance_manager.h"
#include "drawing/pictures/picture_module.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_transfer.h"

// Makes the painter's port current with the painter's clip for one call and
// puts the port's own current port, clip, pen and colours back at its end.
class PainterPortScope {
 public:
  explicit PainterPortScope(const VPainter& painter)
      : previous_(TbxPortGet()), port_(painter.GetPort()) {
    if (!painter.Draws() || !TbxPortExists(port_)) {
      port_ = 0;
      return;
    }
    TbxPortSet(port_);
    savedClip_ = TbxPortGetClip();
    fore_ = TbxPortForeColor();
    back_ = TbxPortBackColor();
    if (painter.clip_) TbxPortSetClip(TbxRegionIntersect(*painter.clip_, savedClip_));
  }
  ~PainterPortScope() {
    if (port_) {
      TbxPortSetClip(savedClip_);
      TbxPenReset();
      RestoreColor(fore_, true);
      RestoreColor(back_, false);
    }
    TbxPortSet(previous_);
  }
  explicit operator bool() const { return port_ != 0; }

  static void RestoreColor(const TbxPortColor& c, bool fore) {
    switch (c.source) {
      case TbxColorSource::kClassic:
        fore ? TbxForeColorIndexed(c.index) : TbxBackColorIndexed(c.index);
        break;
      case TbxColorSource::kPalette:
        fore ? TbxPaletteForeColor(int16_t(c.index)) : TbxPaletteBackColor(int16_t(c.index));
        break;
      default: fore ? TbxRGBForeColor(c.rgb) : TbxRGBBackColor(c.rgb);
    }
  }

 private:
  TbxPort previous_;
  TbxPort port_;
  TbxRegion savedClip_;
  TbxPortColor fore_{}, back_{};
};

// The port made current for native drawing (PrepareDeviceContext) and what it
// had before, put back by ReleaseDeviceContext.
class PainterDeviceScope {
 public:
  explicit PainterDeviceScope(const VPainter& painter) : ports_(painter) {}
  PainterPortScope ports_;
  int16_t font_ = 0, size_ = 0, face_ = 0;
};

namespace {

const TbxPattern& PatternOf(int16_t kind) {
  return *TbxQDPattern(kind == kPatternGrey ? TbxQDPatternKind::kGray : TbxQDPatternKind::kBlack);
}

int16_t ModeOf(int16_t lineStyle) {
  switch (lineStyle) {
    case kLineMask:
    case kLineMask8: return kTbxPatOr;
    case kLineNotXor: return kTbxPatXor;
    default: return kTbxPatCopy;
  }
}

int16_t FaceOf(const PainterTextStyle& s) {
  return int16_t((s.bold ? kTbxBold : 0) | (s.italic ? kTbxItalic : 0) |
                 (s.underline ? kTbxUnderline : 0));
}

}  // namespace

VPainter::VPainter(TbxPort port) : port_(port) {
  if (VI_Handler* h = VI_CurrentHandler()) tableIndex_ = h->GetAppearanceIndex();
}

VPainter::~VPainter() {
  ReleaseDeviceContext();
  if (buffer_) EndBuffering();
}

void VPainter::SetPenSize(double size) {
  penSize_ = int16_t(std::clamp(std::lround(size), 1L, 100L));
}

uint32_t VPainter::GetTableColor(int32_t index) const {
  if (VLookHandler* look = GetColorTable(tableIndex_)) return look->GetTableColor(index);
  return VLookHandler(tableIndex_).GetTableColor(index);
}

int16_t VPainter::SetLineStyle(int16_t style) {
  const int16_t previous = lineStyle_;
  lineStyle_ = style;
  return previous;
}

int16_t VPainter::SetColorTable(int16_t appearanceIndex) {
  const int16_t previous = tableIndex_;
  tableIndex_ = VLookHandler(appearanceIndex).GetAppearanceIndex();
  return previous;
}

void VPainter::Reset() {
  penSize_ = 1;
  pen_ = 0x000000;
  fill_ = back_ = 0xFFFFFF;
  lineStyle_ = kLineCopy;
  penPattern_ = fillPattern_ = kPatternSolid;
  origin_ = VPoint{};
  originStack_.clear();
  clip_.reset();
  clipStack_.clear();
  text_ = PainterTextStyle{};
}

TbxRect VPainter::ToPort(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
  return TbxRectOf(left + origin_.h, top + origin_.v, right + origin_.h, bottom + origin_.v);
}

void VPainter::PaintPortRect(const TbxRect& rect, uint32_t color, int16_t pattern) {
  PainterPortScope scope(*this);
  if (!scope) return;
  TbxRGBForeColor(Color48Of(color));
  TbxRGBBackColor(Color48Of(back_));
  TbxPenMode(ModeOf(lineStyle_));
  TbxPenPat(PatternOf(pattern));
  TbxRectPaint(rect);
}

void VPainter::ApplyPen() const {
  TbxRGBForeColor(Color48Of(pen_));
  TbxRGBBackColor(Color48Of(back_));
  TbxPenMode(ModeOf(lineStyle_));
  TbxPenPat(PatternOf(penPattern_));
  TbxPenSizeSet(penSize_, penSize_);
}

void VPainter::FramePortRect(const TbxRect& rect) {
  PainterPortScope scope(*this);
  if (!scope) return;
  ApplyPen();
  TbxRectFrame(rect);
}

void VPainter::FrameRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2) {
    // A one-pixel line of the pen: a rectangle the pen's size wide.
    PaintPortRect(ToPort(x1, y1, std::max(x2 + 1, x1 + penSize_), std::max(y2 + 1, y1 + penSize_)),
                  pen_, penPattern_);
    return;
  }
  FramePortRect(ToPort(x1, y1, x2 + 1, y2 + 1));
}

void VPainter::FrameRectWH(int32_t left, int32_t top, int32_t width, int32_t height) {
  if (width < 0 || height < 0) return;
  FrameRect(left, top, left + std::max(width, 1) - 1, top + std::max(height, 1) - 1);
}

void VPainter::FrameShape(const VShape& s) {
  if (!s.IsEmpty()) FramePortRect(ToPort(s.GetLeft(), s.GetTop(), s.GetRight(), s.GetBottom()));
}

void VPainter::FillShape(const VShape& s) {
  if (!s.IsEmpty())
    PaintPortRect(ToPort(s.GetLeft(), s.GetTop(), s.GetRight(), s.GetBottom()), fill_,
                  fillPattern_);
}

void VPainter::PaintRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  if (width > 0 && height > 0)
    PaintPortRect(ToPort(left, top, left + width, top + height), fill_, kPatternSolid);
}

void VPainter::DrawRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  FillShape(VRect(left, top, width, height));
  FrameShape(VRect(left, top, width, height));
}

void VPainter::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  PainterPortScope scope(*this);
  if (!scope) return;
  ApplyPen();
  const TbxRect a = ToPort(x1, y1, x2, y2);
  TbxPenMoveTo(a.left, a.top);
  TbxPenLineTo(a.right, a.bottom);
}

void VPainter::DrawTwoLines(int32_t left, int32_t top, int32_t dx1, int32_t dy1, int32_t dx2,
                            int32_t dy2) {
  DrawLine(left, top, left + dx1, top + dy1);
  DrawLine(left + dx1, top + dy1, left + dx1 + dx2, top + dy1 + dy2);
}

void VPainter::InvertRegion(const VRegion& region) {
  PainterPortScope scope(*this);
  if (!scope) return;
  TbxRegionInvert(TbxRegionOffset(region.Native(), int16_t(origin_.h), int16_t(origin_.v)));
}

bool VPainter::IsRectVisible(const VShape& s) const {
  if (s.IsEmpty() || !TbxPortExists(GetPort())) return false;
  const TbxRect r = ToPort(s.GetLeft(), s.GetTop(), s.GetRight(), s.GetBottom());
  const TbxPort previous = TbxPortGet();
  TbxPortSet(GetPort());
  TbxRegion area = TbxRegionIntersect(TbxPortGetVis(), TbxPortGetClip());
  TbxPortSet(previous);
  if (clip_) area = TbxRegionIntersect(area, *clip_);
  return area.IntersectsRect(r);
}

void VPainter::PushClip() { clipStack_.push_back(clip_); }

void VPainter::PopClip() {
  if (clipStack_.empty()) return;
  clip_ = clipStack_.back();
  clipStack_.pop_back();
}

void VPainter::ClipToShape(const VShape& s, bool intersect) {
  TbxRegion area =
      TbxRegion::FromRect(ToPort(s.GetLeft(), s.GetTop(), s.GetRight(), s.GetBottom()));
  if (intersect && clip_) area = TbxRegionIntersect(area, *clip_);
  clip_ = area;
}

void VPainter::SetClipRegion(const VRegion& region) {
  clip_ = TbxRegionOffset(region.Native(), int16_t(origin_.h), int16_t(origin_.v));
}

void VPainter::ClipToFrame(const IFramePlace& frame) { ClipToShape(frame.GetLocalBounds(), true); }

bool VPainter::PrepareDeviceContext() {
  if (deviceScope_ != nullptr) return true;
  deviceScope_ = new (std::nothrow) PainterDeviceScope(*this);
  if (deviceScope_ == nullptr) return false;
  if (!deviceScope_->ports_) {
    delete deviceScope_;
    deviceScope_ = nullptr;
    return false;
  }
  TbxPortTextSettings(&deviceScope_->font_, &deviceScope_->size_, &deviceScope_->face_);
  TbxRGBForeColor(Color48Of(pen_));
  TbxRGBBackColor(Color48Of(back_));
  TbxTextFace(FaceOf(text_));
  TbxTextSize(text_.size);
  return true;
}

void VPainter::ReleaseDeviceContext() {
  if (deviceScope_ == nullptr) return;
  TbxTextFont(deviceScope_->font_);
  TbxTextSize(deviceScope_->size_);
  TbxTextFace(deviceScope_->face_);
  delete deviceScope_;
  deviceScope_ = nullptr;
}

void VPainter::MoveOrigin(int32_t dx, int32_t dy) {
  originStack_.push_back(origin_);
  origin_.Offset(dx, dy);
}

void VPainter::RestoreOrigin() {
  if (originStack_.empty()) return;
  origin_ = originStack_.back();
  originStack_.pop_back();
}

void VPainter::DrawText(int32_t x, int32_t y, const std::string& text) {
  PainterPortScope scope(*this);
  if (!scope || text.empty()) return;
  int16_t font, size, face;
  TbxPortTextSettings(&font, &size, &face);
  TbxTextFont(TbxFontGetNumber(text_.fontName));
  TbxTextSize(text_.size);
  TbxTextFace(FaceOf(text_));
  TbxTextMode(kTbxSrcOr);
  TbxRGBForeColor(Color48Of(text_.rgb));
  const TbxRect at = ToPort(x, y, x, y);
  TbxPenMoveTo(at.left, at.top);
  TbxStringDraw(text.data(), int32_t(text.size()));
  if (text_.strikeout) {
    const int16_t width = TbxStringWidth(text.data(), int32_t(text.size()));
    const int16_t mid = int16_t(at.top - TextMetrics().ascent / 3);
    TbxPenMode(kTbxPatCopy);
    TbxRectPaint(TbxRect{mid, at.left, int16_t(mid + 1), int16_t(at.left + width)});
  }
  TbxTextFont(font);
  TbxTextSize(size);
  TbxTextFace(face);
}

int32_t VPainter::TextWidth(const std::string& text) const {
  return TbxTextWidthOf(TbxFontGetNumber(text_.fontName), text_.size, FaceOf(text_), text.data(),
                        int32_t(text.size()));
}

TbxFontMetrics VPainter::TextMetrics() const {
  return TbxFontMetricsOf(TbxFontGetNumber(text_.fontName), text_.size, FaceOf(text_));
}

void VPainter::DrawPicture(TbxHandle picture, const VShape& s) {
  if (!Draws() || s.IsEmpty()) return;
  // Checked first, so that a damaged picture leaves no half drawing.
  if (!PictureReadable(picture)) {
    DrawElementOutline(*this, s, nullptr);
    return;
  }
  PainterPortScope scope(*this);
  if (!scope) return;
  TbxPictureDraw(picture, ToPort(s.GetLeft(), s.GetTop(), s.GetRight(), s.GetBottom()));
}

void VPainter::DrawPlaceholder(int16_t element, int16_t state, int32_t left, int32_t top,
                               int32_t width, int32_t height, const char* text) {
  const VRect rect(left, top, width, height);
  VI_Handler* handler = VI_GetManager() ? VI_GetManager()->GetHandler(tableIndex_) : nullptr;
  if (handler && handler->DrawElement(*this, element, state, rect, text)) return;
  DrawElementOutline(*this, rect, text);
}

void VPainter::CopyPixels(const TbxPixelSource& source, const TbxRect& srcRect, const VShape& d,
                          int16_t mode, const TbxPixMap* mask) {
  PainterPortScope scope(*this);
  if (!scope || d.IsEmpty()) return;
  // Black on white: a colour copy then keeps the source's colours.
  TbxForeColorIndexed(33);
  TbxBackColorIndexed(30);
  TbxPixelsCopy(source, srcRect, ToPort(d.GetLeft(), d.GetTop(), d.GetRight(), d.GetBottom()), mode,
                nullptr, mask);
}

bool VPainter::BeginBuffering(const VShape& /*area*/) {
  if (buffer_) return true;
  if (!Draws() || !TbxPortExists(port_)) return false;
  const TbxPort previous = TbxPortGet();
  TbxPortSet(port_);
  const TbxRect bounds = TbxPortRect();
  TbxPort world = 0;
  if (TbxOffscreenNew(bounds, 32, &world) != kNoErr) {
    TbxPortSet(previous);
    return false;
  }
  // The buffer starts as what the port shows, so that a flush of any region
  // shows only what was drawn there.
  TbxPortSet(world);
  TbxForeColorIndexed(33);
  TbxBackColorIndexed(30);
  TbxPixelsCopy(TbxPixelSourceOfPort(port_), bounds, bounds, kTbxSrcCopy, nullptr);
  TbxPortSet(previous);
  buffer_ = world;
  return true;
}

void VPainter::FlushRegion(const VRegion& region, bool keepBuffering) {
  if (!buffer_) return;
  const TbxPort previous = TbxPortGet();
  TbxPortSet(port_);
  const TbxRegion area = TbxRegionOffset(region.Native(), int16_t(origin_.h), int16_t(origin_.v));
  const TbxPortColor fore = TbxPortForeColor(), back = TbxPortBackColor();
  TbxForeColorIndexed(33);
  TbxBackColorIndexed(30);
  const TbxRect bounds = TbxPortRect();
  TbxPixelsCopy(TbxPixelSourceOfPort(buffer_), bounds, bounds, kTbxSrcCopy, &area);
  PainterPortScope::RestoreColor(fore, true);
  PainterPortScope::RestoreColor(back, false);
  TbxPortSet(previous);
  if (!keepBuffering) {
    TbxPortDispose(buffer_);
    buffer_ = 0;
  }
}

void VPainter::FlushAll() {
  if (!buffer_) return;
  const TbxPort previous = TbxPortGet();
  TbxPortSet(port_);
  const TbxRect bounds = TbxPortRect();
  TbxPortSet(previous);
  // The region is in painter coordinates: take the origin off again.
  VRegion all(
      TbxRegionOffset(TbxRegion::FromRect(bounds), int16_t(-origin_.h), int16_t(-origin_.v)));
  FlushRegion(all, true);
}

void VPainter::EndBuffering() {
  if (!buffer_) return;
  FlushAll();
  TbxPortDispose(buffer_);
  buffer_ = 0;
}

ColorSaver::ColorSaver()
    : port_(TbxPortGet()), fore_(TbxPortForeColor()), back_(TbxPortBackColor()) {}

ColorSaver::~ColorSaver() {
  if (!TbxPortExists(port_)) return;
  const TbxPort previous = TbxPortGet();
  TbxPortSet(port_);
  PainterPortScope::RestoreColor(fore_, true);
  PainterPortScope::RestoreColor(back_, false);
  TbxPortSet(previous);
}

ClipSaver::ClipSaver() : port_(TbxPortGet()), saved_(TbxPortGetClip()) {}

void ClipSaver::ClipToRect(const TbxRect& rect) {
  last_ = rect;
  restored_ = false;
  Apply();
}

void ClipSaver::Apply() {
  if (!TbxPortExists(port_)) return;
  const TbxPort previous = TbxPortGet();
  TbxPortSet(port_);
  TbxPortSetClip(TbxRegionIntersect(saved_, TbxRegion::FromRect(last_)));
  TbxPortSet(previous);
}

void ClipSaver::Restore() {
  if (restored_ || !TbxPortExists(port_)) return;
  restored_ = true;
  const TbxPort previous = TbxPortGet();
  TbxPortSet(port_);
  TbxPortSetClip(saved_);
  TbxPortSet(previous);
}

FontSaver::FontSaver() : port_(TbxPortGet()) { TbxPortTextSettings(&font_, &size_, &face_); }

FontSaver::~FontSaver() {
  if (!TbxPortExists(port_)) return;
  const TbxPort previous = TbxPortGet();
  TbxPortSet(port_);
  TbxTextFont(font_);
  TbxTextSize(size_);
  TbxTextFace(face_);
  TbxPortSet(previous);
}
