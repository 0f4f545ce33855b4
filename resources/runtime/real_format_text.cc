#include "resources/runtime/real_format_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/tbx_text.h"
#include "resources/runtime/number_settings.h"
#include "resources/runtime/pstring.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/reals.h"

namespace {

// Exponents beyond this many places are shown in floating form: a double holds
// at most 17 significant digits, so fixed notation would show invented digits
// or a long run of zeros.
constexpr int kFixedExponentLimit = 15;
// Only texts longer than this are checked for a run of noise digits.
constexpr size_t kRoundingMinLength = 15;

void StoreNumberText(const std::string& text, const double* value, TbxPString out) {
  size_t n = text.size() > size_t(kNumberTextMax) ? size_t(kNumberTextMax) : text.size();
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text.data(), n);
  std::memcpy(out + 1 + n, value, sizeof(double));
}

std::string DecimalText(double magnitude, int16_t digits) {
  TbxDecimalForm form;
  form.style = 0;
  form.digits = digits;
  unsigned char buf[256];
  RealToDecimalString(form, &magnitude, buf);
  return std::string(buf + 1, buf + 1 + buf[0]);
}

int32_t TextToLong(const std::string& text) {
  unsigned char buf[256];
  PStrFromBytes(buf, text.data(), 0, int32_t(text.size()));
  return PStrToLong(buf);
}

// Mantissa "d.ddd" times 10^exponent (|exponent| <= 15) in plain fixed form,
// the point written as sep.
std::string PlacePoint(const std::string& mantissa, int32_t exponent, char sep) {
  size_t point = mantissa.find('.');
  std::string digits = mantissa;
  if (point == std::string::npos) {
    point = digits.size();
  } else {
    digits.erase(point, 1);
  }
  if (exponent >= 0) {
    size_t at = point + size_t(exponent);
    if (digits.size() < at) digits.append(at - digits.size(), '0');
    return digits.substr(0, at) + sep + digits.substr(at);
  }
  // -exponent zeros in front, the point moved as many places to the left:
  // it stays where it was counted from the front.
  digits.insert(0, size_t(-exponent), '0');
  return digits.substr(0, point) + sep + digits.substr(point);
}

// Adds 1 at the end of text (digits and one separator), carrying through '9's;
// a separator the carry passes is the last character and is dropped.
void AddOneAtEnd(std::string& text, char sep) {
  for (size_t i = text.size(); i > 0; --i) {
    char& c = text[i - 1];
    if (c == sep) {
      text.erase(i - 1, 1);
    } else if (c == '9') {
      c = '0';
    } else if (c >= '0' && c <= '8') {
      ++c;
      return;
    } else {
      text.insert(i, 1, '1');
      return;
    }
  }
  text.insert(0, 1, '1');
}

// Rounds away the noise at the end of a long fixed text: with more than digits
// characters after the separator, the character digits places from the end
// decides.  A '9' there starts a run of nines that is cut off and carried
// (0.2999999999999999889 gives 0.3); a '0' cuts the text there and drops the
// zeros before it (0.1000000000000000056 gives 0.1); any other digit leaves the
// text as it is.
void RoundNoiseDigits(std::string& text, char sep, int16_t digits) {
  if (text.size() <= kRoundingMinLength) return;
  size_t sp = text.find(sep);
  if (sp == std::string::npos || text.size() - sp - 1 <= size_t(digits)) return;
  size_t at = text.size() - size_t(digits) - 1;  // 0-based, always after sp
  if (text[at] == '9') {
    size_t start = at;
    while (start - 1 > sp && text[start - 1] == '9') --start;
    text.resize(start);
    AddOneAtEnd(text, sep);
  } else if (text[at] == '0') {
    text.resize(at);
    while (text.size() > sp + 1 && text.back() == '0') text.pop_back();
    if (text.size() == sp + 1) text.pop_back();
  }
}

// ---- The decimal scan: [-]digits[.digits][(E|e)[-]digits] ----

// clang-format off
enum ScanState {
  kStart, kSign, kInteger, kPointAfterDigits, kPointAlone, kFraction,
  kExponentMark, kExponentSign, kExponentDigits, kReject
};
// clang-format on

ScanState ScanStep(ScanState s, char c) {
  const bool digit = c >= '0' && c <= '9';
  switch (s) {
    case kStart:
      if (c == '-') return kSign;
      [[fallthrough]];
    case kSign:
      if (digit) return kInteger;
      return c == '.' ? kPointAlone : kReject;
    case kInteger:
      if (digit) return kInteger;
      if (c == '.') return kPointAfterDigits;
      return c == 'e' || c == 'E' ? kExponentMark : kReject;
    case kPointAfterDigits:
    case kFraction:
      if (digit) return kFraction;
      return c == 'e' || c == 'E' ? kExponentMark : kReject;
    case kPointAlone: return digit ? kFraction : kReject;
    case kExponentMark:
      if (c == '-') return kExponentSign;
      [[fallthrough]];
    case kExponentSign:
    case kExponentDigits: return digit ? kExponentDigits : kReject;
    default: return kReject;
  }
}

bool IsCompleteNumber(ScanState s) {
  return s == kInteger || s == kPointAfterDigits || s == kFraction || s == kExponentDigits;
}

// True when text is the start of some valid number (every state but a
// rejection can still be completed).
bool IsValidNumberPrefix(const std::string& text) {
  ScanState s = kStart;
  for (char c : text) {
    s = ScanStep(s, c);
    if (s == kReject) return false;
  }
  return true;
}

// The value of the longest complete number at the front of text, 0 when there
// is none.
double ConvertDecimalText(const std::string& text) {
  ScanState s = kStart;
  size_t complete = 0;
  bool negativeExponent = false;
  for (size_t i = 0; i < text.size(); ++i) {
    s = ScanStep(s, text[i]);
    if (s == kReject) break;
    if (s == kExponentSign) negativeExponent = true;
    if (IsCompleteNumber(s)) complete = i + 1;
  }
  if (complete == 0) return 0.0;
  const char* first = text.data();
  const char* last = first + complete;
  double value = 0.0;
  auto r = std::from_chars(first, last, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Only an exponent takes 80 characters out of range: its sign decides.
    const bool negative = text[0] == '-';
    value = negativeExponent ? 0.0 : HUGE_VAL;
    if (negative) value = -value;
  } else if (r.ec != std::errc()) {
    value = 0.0;
  }
  return value;
}

}  // namespace

void RealToString(const double* value, TbxPString out, bool useDot) {
  const double x = *value;
  if (std::isnan(x)) {
    StoreNumberText(std::string(), value, out);
    return;
  }
  const NumberSettings& settings = CurrentNumberSettings();
  const char sep = useDot ? '.' : char(settings.decimalSeparator);
  const bool negative = x < 0;
  const double magnitude = negative ? -x : x;

  std::string text = DecimalText(magnitude, 19);
  if (text == " 0.0" || x == 0) {
    text = "0";
  } else {
    std::erase(text, ' ');
    size_t mark = text.find('E');
    if (mark == std::string::npos) mark = text.find('e');
    if (mark != std::string::npos) {
      const int32_t exponent = TextToLong(text.substr(mark + 1));
      if (exponent < -kFixedExponentLimit || exponent > kFixedExponentLimit) {
        std::string floating = DecimalText(magnitude, 6);
        size_t point = floating.find('.');
        if (point != std::string::npos) floating[point] = sep;
        if (negative) floating.insert(0, 1, '-');
        StoreNumberText(floating, value, out);
        return;
      }
      text = PlacePoint(text.substr(0, mark), exponent, sep);
    }
  }
  // The separator looked for is the one written, so that a text made with '.'
  // on a system whose separator is ',' is rounded and trimmed too.
  RoundNoiseDigits(text, sep, EffectiveRoundingDigits());
  if (negative) text.insert(0, 1, '-');
  if (text.find(sep) != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == sep) text.pop_back();
  }
  StoreNumberText(text, value, out);
}

void PStrToReal(TbxConstPString text, double* out, bool useDot) {
  const char locale = char(CurrentNumberSettings().decimalSeparator);
  const char sep = useDot ? '.' : locale;
  const int n = text[0] > kNumberTextMax ? kNumberTextMax : text[0];
  std::string kept;
  for (int i = 1; i <= n; ++i) {
    const char c = char(text[i]);
    if ((c >= '0' && c <= '9') || c == '-' || c == 'E' || c == 'e') {
      kept += c;
    } else if (c == sep) {
      kept += '.';
    }
  }
  if (kept == ".") kept.clear();
  while (!kept.empty() && !IsValidNumberPrefix(kept)) kept.erase(0, 1);
  if (kept.empty()) kept = "0";
  *out = ConvertDecimalText(kept);
}

int16_t PStrFindChar(uint16_t character, TbxConstPString string) {
  const int n = string[0];
  const unsigned char* text = string + 1;
  for (int i = 0; i < n; ++i) {
    const int16_t type = DoubleByteScript ? TbxCharByteType(text, i, -2) : int16_t(0);
    if (type > 0) continue;  // the second byte of a pair
    if (type < 0 && character > 0xFF) {
      if (i + 1 < n && text[i] == (character >> 8) && text[i + 1] == (character & 0xFF)) {
        return int16_t(i + 1);
      }
      continue;
    }
    if (type == 0 && text[i] == character) return int16_t(i + 1);
  }
  return 0;
}
