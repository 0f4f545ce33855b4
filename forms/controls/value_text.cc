#include "forms/controls/value_text.h"

#include <algorithm>
#include <cstring>

#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/number_settings.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/real_format_mask.h"
#include "resources/runtime/real_format_numeric.h"
#include "resources/runtime/real_format_text.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr size_t kMaskedMax = 80;
constexpr int16_t kTrueItem = 214, kFalseItem = 215;
constexpr int16_t kTimeFormatRaw = 1;

std::string FromP(TbxConstPString p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

std::string TextOf(const ValueCell& cell) {
  const TbxHandle h = CellTextHandle(cell);
  if (!h || !TbxHandleIsValid(h)) return {};
  const int32_t size =
      std::min<int32_t>(TbxHandleGetSize(h), std::max<int16_t>(CellTextLength(cell), 0));
  return std::string(static_cast<const char*>(TbxHandleDeref(h)), size_t(std::max(size, 0)));
}

std::string StringOf(const ValueCell& cell) {
  if (cell.type == kValString) return FromP(CellString(cell));
  // A fixed string: its length no more than its capacity.
  const unsigned char* s = CellFixedString(cell);
  const uint8_t n =
      std::min<uint8_t>(s[0], uint8_t(std::clamp<int16_t>(CellCapacity(cell), 0, 255)));
  return std::string(reinterpret_cast<const char*>(s + 1), n);
}

bool HasFormat(TbxConstPString format) { return format && format[0] > 0; }

// The format code of dates and times: the first character when below 32,
// else the format's length; 0 without a format.
int16_t FormatCode(TbxConstPString format) {
  if (!HasFormat(format)) return 0;
  return format[1] < 32 ? int16_t(format[1]) : int16_t(format[0]);
}

std::string Masked(std::string text, TbxConstPString format) {
  if (text.size() > kMaskedMax) text.resize(kMaskedMax);
  unsigned char buffer[256];
  buffer[0] = uint8_t(text.size());
  std::memcpy(buffer + 1, text.data(), text.size());
  ApplyTextMask(buffer, format);
  return FromP(buffer);
}

std::string Number(double value, TbxConstPString format) {
  unsigned char buffer[kNumberTextBufferSize + 8] = {};
  RealToString(&value, buffer, false);
  if (HasFormat(format)) ApplyNumberFormat(buffer, format);
  return FromP(buffer);
}

std::string BooleanText(bool value, TbxConstPString format) {
  const uint16_t separator = CurrentNumberSettings().format.sectionSeparator;
  if (HasFormat(format)) {
    const std::string f = FromP(format);
    const size_t at = f.find(char(separator));
    if (separator < 256 && at != std::string::npos)
      return value ? f.substr(0, at) : f.substr(at + 1);
  }
  const int16_t list = CurrentNumberSettings().languageStringList;
  if (list != 0) {
    unsigned char word[256] = {};
    GetIndString(word, list, value ? kTrueItem : kFalseItem);
    if (word[0]) return FromP(word);
  }
  return value ? "True" : "False";
}

std::string DateText(const ValueCell& cell, int16_t format) {
  unsigned char buffer[256] = {};
  DateToString(CellDate(cell), buffer, format);
  return FromP(buffer);
}

std::string TimeText(int32_t seconds, int16_t format) {
  unsigned char buffer[256] = {};
  TimeToString(seconds, buffer, format);
  return FromP(buffer);
}

std::string Decimal(int32_t value) {
  unsigned char buffer[256] = {};
  NumToPString(value, buffer);
  return FromP(buffer);
}

}  // namespace

bool FormatValueRaw(const ValueCell& cell, int16_t dateFormat, std::string* out) {
  out->clear();
  switch (cell.type) {
    case kValString:
    case kValFixedString: *out = StringOf(cell); return true;
    case kValReal: {
      const double v = CellReal(cell);
      *out = Number(v, nullptr);
      return true;
    }
    case kValText: *out = TextOf(cell); return true;
    case kValDate: *out = DateText(cell, dateFormat); return true;
    case kValInteger: *out = Decimal(CellInteger(cell)); return true;
    case kValLong: *out = Decimal(CellLong(cell)); return true;
    case kValTime: *out = TimeText(CellLong(cell), kTimeFormatRaw); return true;
    case kValWide: return true;
    default: return false;
  }
}

bool FormatValueForDisplay(const ValueCell& cell, TbxConstPString format, std::string* out,
                           uint8_t* kind) {
  out->clear();
  if (kind) *kind = 0;
  const bool formatted = HasFormat(format);
  auto numeric = [kind] {
    if (kind) *kind = kValueTextNumeric;
  };
  switch (cell.type) {
    case kValString:
    case kValFixedString:
      *out = formatted ? Masked(StringOf(cell), format) : StringOf(cell);
      return true;
    case kValReal:
      *out = Number(CellReal(cell), format);
      numeric();
      return true;
    case kValText: {
      std::string text = TextOf(cell);
      if (formatted) {
        if (text.size() > 255) text.resize(255);
        text = Masked(text, format);
      }
      *out = text;
      return true;
    }
    case kValDate: *out = DateText(cell, FormatCode(format)); return true;
    case kValBoolean: *out = BooleanText(CellBoolean(cell) != 0, format); return true;
    case kValInteger:
    case kValLong: {
      const int32_t v = cell.type == kValInteger ? CellInteger(cell) : CellLong(cell);
      *out = formatted ? Number(double(v), format) : Decimal(v);
      numeric();
      return true;
    }
    case kValTime:
      *out = TimeText(CellLong(cell), int16_t(std::clamp<int16_t>(FormatCode(format), 0, 7)));
      return true;
    case kValWide:
      // The wide value has no text of its own; only a number format shows.
      if (formatted) *out = Number(0.0, format);
      numeric();
      return true;
    default: return false;
  }
}
