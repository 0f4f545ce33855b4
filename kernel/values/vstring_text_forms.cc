// Text forms of numbers, dates and times: FormatLong and FormatReal, the
// parsers behind GetLong, GetLong8, GetReal, GetHour and GetDate, and the
// display formats.
#include "kernel/values/vstring_text_forms.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "kernel/intl/intl_mgr.h"
#include "kernel/system/host_services.h"
#include "kernel/values/number_text_hooks.h"
#include "kernel/values/vdate.h"
#include "kernel/values/vstring.h"
#include "kernel/values/vstring_int.h"

namespace {

VStringConventions gConventions;

// Numbers are read from at most this many characters of ANSI text.
constexpr int32_t kNumberTextMax = 79;

// The text as ANSI bytes, zero-terminated, at most kNumberTextMax characters.
struct AnsiText {
  explicit AnsiText(const VString& s) {
    s.ToCString(text, sizeof text, kEncodingAnsi);
    length = int32_t(std::strlen(text));
  }
  char text[kNumberTextMax + 1];
  int32_t length;
};

uint8_t AnsiOf(UniChar unit) { return GetGlobalIntlMgr()->UniCharToAnsi(unit); }

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Upper-case hexadecimal digits of value, exactly `digits` of them (high
// digits dropped, zeros in front); digits 0: as many as needed, none for 0.
void AppendHex(VString& s, uint64_t value, int32_t digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  char text[17];
  int32_t n = 0;
  if (digits == 0) {
    for (uint64_t v = value; v != 0; v >>= 4) ++n;
  } else {
    n = digits;
  }
  for (int32_t i = n - 1; i >= 0; --i, value >>= 4) text[i] = kHex[value & 0xF];
  text[n] = 0;
  s.AppendCString(text, kEncodingAnsi);
}

void AppendDecimal(VString& s, int64_t value) {
  char text[24];
  const auto r = std::to_chars(text, text + sizeof text - 1, value);
  *r.ptr = 0;
  s.AppendCString(text, kEncodingAnsi);
}

// The shared part of FormatLong and FormatLong8.  Formats 1-3 are written as
// reals.  Formats that name no text of their own (4-15, above 21, negative)
// are written in decimal: handing them to FormatReal would come straight back
// here with the same format.
void FormatInteger(VString& s, int64_t value, uint64_t bits, int32_t format) {
  switch (format) {
    case 16: {
      const uint8_t code[5] = {4, uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8),
                               uint8_t(bits)};
      s.AppendPString(code, kEncodingAnsi);
      return;
    }
    case 17: AppendHex(s, bits, 0); return;
    case 18: AppendHex(s, bits, 2); return;
    case 19: AppendHex(s, bits, 4); return;
    case 20: AppendHex(s, bits, 8); return;
    case 21: AppendHex(s, bits, 16); return;
    case 1:
    case 2:
    case 3: s.FormatReal(double(value), format); return;
    default: AppendDecimal(s, value); return;
  }
}

}  // namespace

void SetStringConventions(const VStringConventions& conventions) { gConventions = conventions; }

const VStringConventions& GetStringConventions() { return gConventions; }

// ----- Numbers to text -----

void VString::FormatLong(int32_t value, int32_t format) {
  FormatInteger(*this, value, uint32_t(value), format);
}

void VString::FormatLong8(int64_t value, int32_t format) {
  FormatInteger(*this, value, uint64_t(value), format);
}

void VString::FormatReal(double value, int32_t format) {
  if (format > 3) {
    FormatLong(vstr::TruncateToLong(value), format);
    return;
  }
  // The host writes the real with the locale's separator through an empty
  // number format; without a host the runtime's routines do the same.
  TbxStr255 text = {0};
  const uint8_t noFormat[1] = {0};
  if (!HostFormatReal(value, noFormat, text)) {
    const NumberTextHooks& hooks = GetNumberTextHooks();
    uint8_t buffer[256 + 8] = {0};
    if (hooks.real_to_string) hooks.real_to_string(&value, buffer, false);
    if (hooks.apply_number_format) hooks.apply_number_format(buffer, noFormat);
    std::memcpy(text, buffer, sizeof text);
  }
  if (text[0] > 80) text[0] = 80;
  AppendPString(text, kEncodingMacRoman);
}

void VString::FromLongFormatted(int32_t value, int32_t format) {
  MakeEmpty(false);
  FormatLong(value, format);
  SetNull(false);
}

void VString::FromLong8Formatted(int64_t value, int32_t format) {
  MakeEmpty(false);
  FormatLong8(value, format);
  SetNull(false);
}

void VString::FromRealFormatted(double value, int32_t format) {
  MakeEmpty(false);
  FormatReal(value, format);
  SetNull(false);
}

// ----- Dates and times to text -----

void VString::FromDateFormatted(const DateRec& date, int32_t format) {
  Clear();
  TbxStr255 text = {0};
  if (gConventions.dateToString) gConventions.dateToString(date, text, int16_t(format));
  AppendPString(text, kEncodingMacRoman);
}

void VString::FromDateValue(const VValue& dateValue, int32_t format) {
  DateRec date;
  dateValue.GetDate(&date);
  TbxStr255 text = {0};
  if (gConventions.dateToString) gConventions.dateToString(date, text, int16_t(format));
  AppendPString(text, kEncodingMacRoman);
}

void VString::FromHourValue(int32_t seconds, int32_t format) {
  Clear();
  TbxStr255 text = {0};
  if (gConventions.timeToString) gConventions.timeToString(seconds, text, int16_t(format));
  AppendPString(text, kEncodingMacRoman);
}

void VString::SetFromTime(const VValue& value, int32_t format) {
  FromHourValue(value.GetHour(), format);
}

void VString::SetFromDate(const VValue& value, int32_t format) {
  Clear();
  FromDateValue(value, format);
}

// ----- Text to numbers -----

int32_t VString::GetLong(int32_t) const {
  const AnsiText t(*this);
  const uint8_t separator = AnsiOf(gConventions.decimalSeparator);
  uint32_t value = 0;  // wraps on overflow, as 32-bit arithmetic does
  bool negative = false;
  int32_t i = 0;
  // Integer part: digits accumulate, "-" counts while the value is still 0.
  for (; i < t.length; ++i) {
    const uint8_t c = uint8_t(t.text[i]);
    if (IsDigit(c)) {
      value = value * 10 + (c - '0');
    } else if (c == '-') {
      if (value == 0) negative = true;
    } else if (c == separator || c == 'E' || c == 'e') {
      break;
    }
  }
  // After the separator only an exponent counts.
  while (i < t.length && t.text[i] != 'E' && t.text[i] != 'e') ++i;
  if (i < t.length) {
    int32_t exponent = 0;
    bool negativeExponent = false;
    for (++i; i < t.length; ++i) {
      const uint8_t c = uint8_t(t.text[i]);
      if (IsDigit(c)) {
        if (exponent < 100000) exponent = exponent * 10 + (c - '0');
      } else if (c == '-') {
        negativeExponent = true;
      }
    }
    const double scaled =
        double(int32_t(value)) * std::pow(10.0, negativeExponent ? -exponent : exponent);
    value = uint32_t(vstr::TruncateToLong(scaled));
  }
  return negative ? int32_t(0u - value) : int32_t(value);
}

int64_t VString::GetLong8(int32_t) const {
  const AnsiText t(*this);
  const uint8_t separator = AnsiOf(gConventions.decimalSeparator);
  uint64_t value = 0;
  bool negative = false;
  for (int32_t i = 0; i < t.length; ++i) {
    const uint8_t c = uint8_t(t.text[i]);
    if (c == separator) break;
    if (IsDigit(c)) {
      value = value * 10 + (c - '0');
    } else if (c == '-' && value == 0) {
      negative = true;
    }
  }
  return negative ? int64_t(0 - value) : int64_t(value);
}

double VString::GetReal(int32_t) const { return GetRealWith(gConventions.decimalSeparator); }

double VString::GetRealWith(UniChar decimalSeparator) const {
  const AnsiText t(*this);
  const uint8_t separator = AnsiOf(decimalSeparator);
  // The digits are gathered into a plain decimal form and read by one correctly
  // rounded conversion, so that long fractions neither overflow a scale nor
  // lose precision.
  std::string integer;
  std::string fraction;
  int64_t exponent = 0;
  bool negative = false;
  int32_t i = 0;
  for (; i < t.length; ++i) {
    const uint8_t c = uint8_t(t.text[i]);
    if (c == separator || c == 'E' || c == 'e') break;
    if (c == '-') negative = true;
    if (IsDigit(c)) integer.push_back(char(c));
  }
  if (i < t.length && uint8_t(t.text[i]) == separator) {
    for (++i; i < t.length; ++i) {
      const uint8_t c = uint8_t(t.text[i]);
      if (c == separator || c == 'E' || c == 'e') break;
      if (IsDigit(c)) fraction.push_back(char(c));
    }
  }
  if (i < t.length && (t.text[i] == 'E' || t.text[i] == 'e')) {
    bool negativeExponent = false;
    for (++i; i < t.length; ++i) {
      const uint8_t c = uint8_t(t.text[i]);
      if (IsDigit(c)) {
        if (exponent < 100000) exponent = exponent * 10 + (c - '0');
      } else if (c == '-') {
        negativeExponent = true;
      }
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (integer.empty() && fraction.empty()) return 0.0;
  std::string form =
      (integer.empty() ? "0" : integer) + "." + fraction + "e" + std::to_string(exponent);
  double value = 0.0;
  const auto r = std::from_chars(form.data(), form.data() + form.size(), value);
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone: a huge exponent gives infinity, a
    // tiny one 0 (unless every digit is 0, which is 0 anyway).
    const bool allZero = (integer + fraction).find_first_not_of('0') == std::string::npos;
    value = allZero || exponent < 0 ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -value : value;
}

// ----- Text to a time -----

int32_t VString::GetHour(int32_t) const {
  constexpr int32_t kInvalid = std::numeric_limits<int32_t>::min();
  const vstr::UniView text(*this);
  if (!text.ok()) return kInvalid;
  int32_t length = text.length();
  const UniChar* u = text.units();

  // A day-half suffix at the end gives the hour offset; it and the spaces
  // before it are dropped.
  int32_t offset = -1;
  const char* suffixes[2] = {gConventions.amText, gConventions.pmText};
  for (int32_t k = 0; k < 2 && offset < 0; ++k) {
    VStr<31> suffix;
    suffix.FromMacCString(suffixes[k]);
    const int32_t n = suffix.GetLength();
    if (n == 0 || n > length) continue;
    if (Find(suffix, length - n + 1, false) == length - n + 1) {
      offset = k == 0 ? 0 : 12;
      length -= n;
      while (length > 0 && u[length - 1] == ' ') --length;
    }
  }

  int64_t groups[3] = {0, 0, 0};
  int32_t group = 0;
  bool negative = false;
  for (int32_t i = 0; i < length; ++i) {
    const UniChar c = u[i];
    if (c >= '0' && c <= '9') {
      if (groups[group] < 100000000) groups[group] = groups[group] * 10 + (c - '0');
    } else if (c == '-' && i == 0) {
      negative = true;
    } else if (c == gConventions.timeSeparator && i > 0) {
      if (++group > 2) return kInvalid;
    } else {
      return kInvalid;
    }
  }
  if (group == 0 && offset < 0) return kInvalid;
  if (groups[1] > 59 || groups[2] > 59) return kInvalid;
  const int64_t seconds =
      ((groups[0] + (offset < 0 ? 0 : offset)) * 60 + groups[1]) * 60 + groups[2];
  const int64_t result = negative ? -seconds : seconds;
  if (result <= kInvalid || result > std::numeric_limits<int32_t>::max()) return kInvalid;
  return int32_t(result);
}

// ----- Text to a date -----

void VString::GetDate(DateRec* out, int32_t) const {
  if (!out) return;
  *out = DateRec{};
  const vstr::UniView text(*this);
  if (!text.ok() || text.length() == 0) return;
  const UniChar* u = text.units();

  int32_t groups[3] = {0, 0, 0};
  bool negative = false;
  bool digitSeen = false;  // in the current group
  int32_t group = 0;
  for (int32_t i = 0; i < text.length(); ++i) {
    const UniChar c = u[i];
    if (c >= '0' && c <= '9') {
      digitSeen = true;
      if (groups[group] < 1000000) groups[group] = groups[group] * 10 + (c - '0');
    } else if (c == gConventions.dateSeparator && i > 0) {
      if (++group > 2) return;
      digitSeen = false;
    } else if (c == '-' && !digitSeen) {
      negative = true;
    } else {
      return;
    }
  }
  if (group == 0 || negative) return;

  int32_t day = 0, month = 0, year = 0;
  switch (gConventions.dateOrder) {
    case 1:
      day = groups[0];
      month = groups[1];
      year = groups[2];
      break;
    case 2:
      year = groups[0];
      month = groups[1];
      day = groups[2];
      break;
    case 3:
      month = groups[0];
      year = groups[1];
      day = groups[2];
      break;
    case 4:
      day = groups[0];
      year = groups[1];
      month = groups[2];
      break;
    case 5:
      year = groups[0];
      day = groups[1];
      month = groups[2];
      break;
    default:
      month = groups[0];
      day = groups[1];
      year = groups[2];
      break;
  }
  if (year >= 0 && year <= 99) {
    int32_t pivot = 30;
    int32_t baseCentury = 19;
    HostGetCenturyWindow(&pivot, &baseCentury);
    if (pivot != 0) {
      year += 100 * (baseCentury + (year < pivot ? 1 : 0));
    } else {
      year += TodayDate().year / 100 * 100;
    }
  }
  // Fields that a DateRec cannot hold make the date invalid as well.
  if (day < 1 || month < 1 || year < 0 || day > 32767 || month > 32767 || year > 32767) return;
  out->day = int16_t(day);
  out->month = int16_t(month);
  out->year = int16_t(year);
}

// ----- Display formats -----

namespace {

// The format value's text as a Mac Roman length-prefixed string.
void FormatText(const VValue* format, TbxStr255 out) {
  out[0] = 0;
  if (!format) return;
  VMacStr<255> text;
  format->GetString(&text);
  text.ToPString(out, 255, kEncodingMacRoman);
}

template <typename Apply>
void ApplyFormat(VString& s, const VValue* format, Apply apply) {
  TbxStr255 formatText;
  FormatText(format, formatText);
  if (formatText[0] == 0 || !apply) return;
  TbxStr255 text;
  s.ToPString(text, 255, kEncodingMacRoman);
  apply(text, formatText);
  s.FromMacPString(text);
}

}  // namespace

void VString::ApplyNumberFormat(const VValue* format) {
  ApplyFormat(*this, format, GetNumberTextHooks().apply_number_format);
}

void VString::ApplyTextMask(const VValue* format) {
  ApplyFormat(*this, format, GetNumberTextHooks().apply_text_mask);
}
