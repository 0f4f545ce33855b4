#include "chart/draw/axes/ct_primitives.h"

#include <algorithm>
#include <cstring>

#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_colors.h"
#include "platform/tbx_fixed.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_text.h"

namespace {

constexpr int32_t kUnitsPerPixel = 1024;
constexpr int32_t kWidenedWidth = 3 * kUnitsPerPixel;
constexpr int32_t kCappedWidth = 4 * kUnitsPerPixel;

TbxPattern AllBlack() {
  TbxPattern p;
  std::memset(&p, 0xFF, sizeof p);
  return p;
}

// Kind 1 is solid or empty by its intensity; kind 2 carries its 8 bytes.
TbxPattern StylePattern(const CtFillStyle& style) {
  TbxPattern p;
  if (style.kind == kCtStylePattern) {
    static_assert(sizeof(TbxPattern) == 8);
    std::memcpy(&p, style.pattern, 8);
  } else {
    std::memset(&p, CtStyleIntensity(style) != 0 ? 0xFF : 0x00, sizeof p);
  }
  return p;
}

void SetStylePen(CtArea* area, const CtFillStyle& style, TbxPattern* pattern) {
  if (area->chartDraw.noColour) {
    *pattern = AllBlack();
    CtSetBlackForeColor();
  } else {
    *pattern = StylePattern(style);
    CtSetForeColorLong(style.color);
  }
}

void RestoreColour(const TbxPortColor& c) {
  switch (c.source) {
    case TbxColorSource::kClassic: TbxForeColorIndexed(c.index); break;
    case TbxColorSource::kPalette: TbxPaletteForeColor(int16_t(c.index)); break;
    default: TbxRGBForeColor(c.rgb); break;
  }
}

void FrameWithWidth(CtArea* area, const TbxRect& rect, CtLineStyle style) {
  if (style.fill.kind == kCtStyleNone) return;
  CtSetLineStyle(area, nullptr, style);
  CtOutlineRect(area, rect);
  if (area->editor.recordingPicture) {
    CtSetLineWidth(area, 1, 1);
    CtSetPenSize(area, 1, 1);
  }
}

}  // namespace

void CtSavePenAndColour(CtArea* /*area*/, CtPenAndColour* record) {
  TbxPenStateGet(&record->pen);
  record->foreground = TbxPortForeColor();
}

void CtRestorePenAndColour(CtArea* area, const CtPenAndColour& record) {
  TbxPenStateSet(record.pen);
  RestoreColour(record.foreground);
  area->chartDraw.penOffsetH = int16_t((1 - record.pen.size.h) >> 1);
  area->chartDraw.penOffsetV = int16_t((1 - record.pen.size.v) >> 1);
}

void CtSetPenSize(CtArea* area, int16_t h, int16_t v) {
  TbxPenSizeSet(h, v);
  area->chartDraw.penOffsetH = int16_t((1 - h) >> 1);
  area->chartDraw.penOffsetV = int16_t((1 - v) >> 1);
}

void CtMoveTo(CtArea* area, int16_t h, int16_t v) {
  TbxPenMoveTo(int16_t(h + area->chartDraw.penOffsetH), int16_t(v + area->chartDraw.penOffsetV));
}

void CtLineTo(CtArea* area, int16_t h, int16_t v) {
  TbxPenLineTo(int16_t(h + area->chartDraw.penOffsetH), int16_t(v + area->chartDraw.penOffsetV));
}

void CtOutlineRect(CtArea* area, const TbxRect& r) {
  CtMoveTo(area, r.left, r.top);
  CtLineTo(area, r.right, r.top);
  CtLineTo(area, r.right, r.bottom);
  CtLineTo(area, r.left, r.bottom);
  CtLineTo(area, r.left, r.top);
}

int16_t CtSetLineStyle(CtArea* area, int16_t* width, const CtLineStyle& style) {
  if (area->editor.recordingPicture) {
    const int32_t ratio = CtLineWidthRatio(area, style.width);
    CtSetLineWidth(area, int16_t(ratio >> 16), int16_t(ratio & 0xFFFF));
  }
  TbxPattern pattern;
  SetStylePen(area, style.fill, &pattern);
  TbxPenPat(pattern);
  int32_t units = style.width;
  if (area->chartDraw.widenThinLines && units < kWidenedWidth) units = kWidenedWidth;
  const int16_t pixels = int16_t(std::clamp<int32_t>(CtUnitsToPixels(units), 1, 0x7FFF));
  CtSetPenSize(area, pixels, pixels);
  if (width != nullptr) *width = pixels;
  return pixels;
}

bool CtSetFillStyle(CtArea* area, const CtFillStyle& style, TbxPattern* pattern) {
  if (style.kind == kCtStyleNone) return false;
  CtSetPenSize(area, 1, 1);
  SetStylePen(area, style, pattern);
  return true;
}

void CtFillRect(CtArea* area, const TbxRect& rect, const CtFillStyle& style) {
  TbxPattern pattern;
  if (CtSetFillStyle(area, style, &pattern)) TbxRectFill(rect, pattern);
}

void CtFrameRect(CtArea* area, const TbxRect& rect, const CtLineStyle& style) {
  FrameWithWidth(area, rect, style);
}

void CtFrameRectCapped(CtArea* area, const TbxRect& rect, const CtLineStyle& style) {
  CtLineStyle capped = style;
  if (capped.width > kCappedWidth) capped.width = int16_t(kCappedWidth);
  FrameWithWidth(area, rect, capped);
}

void CtSetTextStyle(CtArea* /*area*/, const CtTextStyle& style) {
  TbxTextFont(style.font);
  TbxTextSize(style.size);
  TbxTextFace(style.face);
  CtSetForeColorLong(style.color);
}

int32_t CtDrawStackedText(CtArea* area, int16_t top, int16_t centreH, int16_t ascent,
                          int16_t lineHeight, int32_t length, const unsigned char* text) {
  int32_t lines = 0;
  for (int32_t i = 0; i < length; ++lines) {
    const int32_t bytes = (TbxCharByteType(text, i, -2) < 0 && i + 1 < length) ? 2 : 1;
    const char* c = reinterpret_cast<const char*>(text + i);
    const TbxFixed half = TbxFixed(TbxStringWidth(c, bytes)) << 15;
    const int32_t x = CtFixedRound((TbxFixed(centreH) << 16) - half);
    (void)area;
    TbxPenMoveTo(int16_t(x), int16_t(top + ascent + lines * lineHeight));
    TbxStringDraw(c, bytes);
    i += bytes;
  }
  return lines * lineHeight;
}
