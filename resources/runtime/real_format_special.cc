#include "resources/runtime/real_format_special.h"

#include <cstring>

#include "resources/runtime/dates_time.h"
#include "resources/runtime/pstring.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/real_format_chars.h"
#include "resources/runtime/real_format_text.h"
#include "resources/runtime/reals.h"

namespace {

constexpr int kFormatMax = 80;
constexpr int kHexDigitsMax = 32;
constexpr int kScientificDigitsDefault = 3;
constexpr int kScientificDigitsMax = 18;

// "$" and the unpadded hexadecimal digits, left-padded with '0' to width.
void DollarHex(int32_t value, int width, TbxPString out) {
  unsigned char digits[16];
  LongToHexPString(uint32_t(value), digits, false);
  if (width > kHexDigitsMax) width = kHexDigitsMax;
  int zeros = width > digits[0] ? width - digits[0] : 0;
  out[0] = uint8_t(1 + zeros + digits[0]);
  out[1] = '$';
  std::memset(out + 2, '0', size_t(zeros));
  std::memcpy(out + 2 + zeros, digits + 1, digits[0]);
}

// The value a time format shows: the rounded real when the text holds the
// locale's separator, else the text's integer.
int32_t TimeValue(TbxConstPString text) {
  if (PStrFindChar(CurrentNumberSettings().decimalSeparator, text) != 0) {
    double x = 0;
    PStrToReal(text, &x, false);
    return RealToLong(&x);
  }
  return PStrToLong(text);
}

// The exact value stored after a number text; a text too long to have been
// made by RealToString is read back instead.
double StoredValue(TbxConstPString text) {
  double x = 0;
  if (text[0] <= kNumberTextMax) {
    std::memcpy(&x, text + 1 + text[0], sizeof x);
  } else {
    PStrToReal(text, &x, false);
  }
  return x;
}

}  // namespace

bool ApplySpecialNumberFormat(TbxPString text, TbxConstPString format) {
  const int length = format[0] > kFormatMax ? kFormatMax : format[0];
  if (length < 2 || !IsFormatChar(format[1], CurrentNumberSettings().format.specialMarker)) {
    return false;
  }
  unsigned char result[256];
  const unsigned char selector = format[2];
  if (selector == '$') {
    DollarHex(PStrToLong(text), length - 2, result);
  } else if (selector == 'x' || selector == 'X') {
    LongToHexPString(uint32_t(PStrToLong(text)), result, true);
  } else if (selector == '/') {
    const int16_t timeFormat = int16_t((length >= 3 ? format[3] : 0) - '0');
    TimeToString(TimeValue(text), result, timeFormat);
  } else {
    unsigned char count[256];
    PStrSubstring(count, sizeof count, format, 2, length - 1);
    int32_t digits = PStrToLong(count);
    if (digits < 1) digits = kScientificDigitsDefault;
    if (digits > kScientificDigitsMax) digits = kScientificDigitsMax;
    TbxDecimalForm form;
    form.style = 0;
    form.digits = int16_t(digits);
    const double x = StoredValue(text);
    RealToDecimalString(form, &x, result);
  }
  PStrCopyMax(result, text, kNumberTextMax + 1);
  return true;
}
