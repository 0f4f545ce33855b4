#include "grid/model/grid_style.h"

#include "drawing/styles/style_sheets.h"

void VGridFont::SetStyleBit(uint8_t bit, int32_t on) {
  if ((on & 0xFF) != 0) {
    style = uint8_t(style | bit);
  } else {
    style = uint8_t(style & ~bit);
  }
}

void VGridFont::CopyFrom(const VGridFont& font, int32_t mask) {
  if (mask & kFontMaskStyleSheet) styleSheetId = font.styleSheetId;
  if (mask & kFontMaskFamily) family = font.family;
  if (mask & kFontMaskSize) size = font.size;
  if (mask & kFontMaskBold) SetBold(font.style & kGridBold);
  if (mask & kFontMaskItalic) SetItalic(font.style & kGridItalic);
  if (mask & kFontMaskUnderline) SetUnderline(font.style & kGridUnderline);
  if (mask & kFontMaskColor) color = font.color;
  if (mask & kFontMaskAlignment) alignment = font.alignment;
}

int32_t VGridFont::RefreshFromStyleSheet() {
  if (styleSheetId == -1) return 0;
  StyleSheetEntry entry;
  if (!StyleSheetLookup(styleSheetId, &entry)) return 0;
  int32_t changed = 0;
  const uint8_t bits[3] = {kGridBold, kGridItalic, kGridUnderline};
  const int32_t masks[3] = {kFontMaskBold, kFontMaskItalic, kFontMaskUnderline};
  for (int i = 0; i < 3; ++i) {
    if ((entry.face & bits[i]) != 0 && (style & bits[i]) == 0) {
      style = uint8_t(style | bits[i]);
      changed |= masks[i];
    }
  }
  if (family != entry.font) {
    family = entry.font;
    changed |= kFontMaskFamily;
  }
  if (size != entry.size) {
    size = entry.size;
    changed |= kFontMaskSize;
  }
  return changed;
}

void VGridFormat::CopyFrom(const VGridFormat& f, int32_t mask) {
  if (mask & kFormatMaskAlpha) alphaFormat = f.alphaFormat;
  if (mask & kFormatMaskNumber) numberFormat = f.numberFormat;
  if (mask & kFormatMaskDate) dateFormat = f.dateFormat;
  if (mask & kFormatMaskTime) timeFormat = f.timeFormat;
  if (mask & kFormatMaskPicture) pictureFormat = f.pictureFormat;
  if (mask & kFormatMaskBoolean) booleanFormat = f.booleanFormat;
  if (mask & kFormatMaskTrueText) trueText = f.trueText;
  if (mask & kFormatMaskFalseText) falseText = f.falseText;
  if (mask & kFormatMaskCheckBoxTitle) checkBoxTitle = f.checkBoxTitle;
}

VGridFont& SharedDefaultColumnFont() {
  static VGridFont* font = new VGridFont;
  return *font;
}

VGridFont& SharedDefaultHeaderFont() {
  static VGridFont* font = new VGridFont;
  return *font;
}

VGridFormat& SharedDefaultFormat() {
  static VGridFormat* format = new VGridFormat;
  return *format;
}
