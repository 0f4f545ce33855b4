// How a grid shows its cells: a font with its colour and alignment
// (VGridFont), a pair of colours (VGridColor) and the display formats by kind
// of value (VGridFormat).  The grid view has one font and one colour pair of
// its own; every column may have its own font, format and colours and every
// header its own font.  Where a column or header has none, one of the three
// shared defaults stands in (they live as long as the program).
//
// Ownership: fonts, colour pairs and formats belong to whoever holds them and
// are copied, never shared, except for the three shared defaults.
// Stored forms: grid/storage (the settings stream and the 'GRID' chunks).
// GUI thread only.  May yield: no.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/values/object.h"

class VGridColumn;
class VPainter;
class VRect;
class VValue;
struct StyledTextAttributes;

// Text fields are Mac Roman bytes kept to these lengths.
constexpr size_t kGridFormatTextMax = 80;

constexpr int32_t kGridColorNotSet = -2;
constexpr int32_t kGridWhite = 0xFFFFFF;

// A pair of colours: in a column, the background of its even (first) and odd
// (second) rows.
class VGridColor : public VObject {
 public:
  int32_t first = kGridColorNotSet;
  int32_t second = kGridColorNotSet;
  bool operator==(const VGridColor& other) const {
    return first == other.first && second == other.second;
  }
};

// Copy mask bits of a font.
enum : int32_t {
  kFontMaskStyleSheet = 0x01,
  kFontMaskFamily = 0x02,
  kFontMaskSize = 0x04,
  kFontMaskBold = 0x08,
  kFontMaskItalic = 0x10,
  kFontMaskUnderline = 0x20,
  kFontMaskColor = 0x40,
  kFontMaskAlignment = 0x80,
  kFontMaskAll = -1,
};

// Style bits.
enum : uint8_t { kGridBold = 1, kGridItalic = 2, kGridUnderline = 4 };

// Alignments: 0 default (left when drawing), 1 left, 2 right, 3 centred.
class VGridFont : public VObject {
 public:
  void SetStyleSheetId(int16_t id) { styleSheetId = id; }
  int16_t GetStyleSheetId() const { return styleSheetId; }
  void SetFamily(int16_t value) { family = value; }
  void SetSize(int16_t value) { size = value; }
  // Each sets or clears its style bit from the low byte of on.
  void SetBold(int32_t on) { SetStyleBit(kGridBold, on); }
  void SetItalic(int32_t on) { SetStyleBit(kGridItalic, on); }
  void SetUnderline(int32_t on) { SetStyleBit(kGridUnderline, on); }
  void SetColor(int32_t value) { color = value; }
  void SetAlignment(int32_t value) { alignment = value; }

  // Copies the fields that mask selects, the style bits one by one.
  void CopyFrom(const VGridFont& font, int32_t mask);
  // Follows the style sheet entry of the font's id: turns on the style bits the
  // entry has (never clears one), takes its family and size.  Answers the mask
  // of what changed; 0 for id -1 or an id without entry.
  int32_t RefreshFromStyleSheet();

  // Draws Mac Roman text in rect in this font: right-aligned for alignment
  // 2, centred for 3, left for any other; nothing for an empty text.
  // verticalPlacement: 0 top, 1 centred, 2 bottom.
  void DrawText(VPainter* painter, const std::string& text, const VRect& rect,
                int32_t verticalPlacement, const StyledTextAttributes* options) const;

  bool operator==(const VGridFont& o) const {
    return styleSheetId == o.styleSheetId && family == o.family && size == o.size &&
           style == o.style && alignment == o.alignment && color == o.color;
  }

  int16_t styleSheetId = -1;
  int16_t family = 1;
  int16_t size = 9;
  uint8_t style = 0;
  int32_t alignment = 0;
  int32_t color = -1;  // negative: not set

 private:
  void SetStyleBit(uint8_t bit, int32_t on);
};

// Copy mask bits of a format.
enum : int32_t {
  kFormatMaskAlpha = 0x001,
  kFormatMaskNumber = 0x002,
  kFormatMaskDate = 0x004,
  kFormatMaskTime = 0x008,
  kFormatMaskPicture = 0x010,
  kFormatMaskBoolean = 0x020,
  kFormatMaskTrueText = 0x040,
  kFormatMaskFalseText = 0x080,
  kFormatMaskCheckBoxTitle = 0x100,
  kFormatMaskAll = -1,
};

// Boolean formats: 1 the true or false text, 2 a check box.
class VGridFormat : public VObject {
 public:
  uint8_t GetDateFormat() const { return dateFormat; }
  void SetDateFormat(uint8_t v) { dateFormat = v; }
  uint8_t GetTimeFormat() const { return timeFormat; }
  void SetTimeFormat(uint8_t v) { timeFormat = v; }
  uint8_t GetPictureFormat() const { return pictureFormat; }
  void SetPictureFormat(uint8_t v) { pictureFormat = v; }
  uint8_t GetBooleanFormat() const { return booleanFormat; }
  void SetBooleanFormat(uint8_t v) { booleanFormat = v; }
  void GetNumberFormat(std::string* out) const { *out = numberFormat; }
  void SetNumberFormat(const std::string& v) { numberFormat = v.substr(0, kGridFormatTextMax); }
  void GetTrueText(std::string* out) const { *out = trueText; }
  void SetTrueText(const std::string& v) { trueText = v.substr(0, kGridFormatTextMax); }
  void GetFalseText(std::string* out) const { *out = falseText; }
  void SetFalseText(const std::string& v) { falseText = v.substr(0, kGridFormatTextMax); }
  void GetCheckBoxTitle(std::string* out) const { *out = checkBoxTitle; }
  void SetCheckBoxTitle(const std::string& v) { checkBoxTitle = v.substr(0, kGridFormatTextMax); }

  // Copies the fields that mask selects.
  void CopyFrom(const VGridFormat& format, int32_t mask);

  // The text a cell of column shows for value by this format (Mac Roman);
  // false when the value shows no text.
  bool GetValueText(const VGridColumn& column, const VValue* value, std::string* out) const;
  // Draws one cell value: its text at the bottom of the rectangle inset by 2
  // in the column's font, or a picture clipped to the rectangle.
  void DrawValue(const VGridColumn& column, VPainter* painter, const VValue* value,
                 const VRect& rect, const StyledTextAttributes* options) const;
  // The same in a font the caller gives (the cell drawing's font with the
  // row's colour, style and alignment).
  void DrawValue(const VGridColumn& column, VPainter* painter, const VValue* value,
                 const VRect& rect, const StyledTextAttributes* options,
                 const VGridFont& font) const;

  bool operator==(const VGridFormat& o) const {
    return alphaFormat == o.alphaFormat && numberFormat == o.numberFormat &&
           dateFormat == o.dateFormat && timeFormat == o.timeFormat &&
           pictureFormat == o.pictureFormat && booleanFormat == o.booleanFormat &&
           trueText == o.trueText && falseText == o.falseText && checkBoxTitle == o.checkBoxTitle;
  }

  std::string alphaFormat;
  std::string numberFormat;
  uint8_t dateFormat = 1;
  uint8_t timeFormat = 1;
  uint8_t pictureFormat = 1;
  uint8_t booleanFormat = 1;
  std::string trueText;
  std::string falseText;
  std::string checkBoxTitle;
};

// The three shared defaults (created on first use, never freed before exit).
VGridFont& SharedDefaultColumnFont();
VGridFont& SharedDefaultHeaderFont();
VGridFormat& SharedDefaultFormat();
