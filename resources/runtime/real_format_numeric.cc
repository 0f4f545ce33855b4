#include "resources/runtime/real_format_numeric.h"

#include <cstring>
#include <string>
#include <vector>

#include "resources/runtime/number_settings.h"
#include "resources/runtime/real_format_chars.h"
#include "resources/runtime/real_format_special.h"
#include "resources/runtime/real_format_text.h"

namespace {

constexpr int kFormatMax = 80;
constexpr size_t kPartDigitsMax = 31;
constexpr size_t kNone = std::string::npos;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The section of the format in use, or the text of the zero section when the
// number is a lone zero (then *final is set and that text is the result).
struct Section {
  std::string text;
  bool sectionsInUse = false;
  bool negative = false;  // the number's '-' was taken off for this section
  bool final = false;
};

Section ChooseSection(const std::string& format, std::string& number,
                      const NumberFormatCharacters& fc) {
  std::vector<std::string> parts(1);
  for (char c : format) {
    if (IsFormatChar(uint8_t(c), fc.sectionSeparator)) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  Section s;
  if (parts.size() == 1) {
    s.text = format;
    return s;
  }
  s.sectionsInUse = true;
  if (parts.size() >= 3 && number == "0") {
    s.text = parts[2];
    s.final = true;
    return s;
  }
  size_t minus = number.find('-');
  if (minus != kNone) {
    number.erase(minus, 1);
    s.negative = true;
    s.text = parts[1];
  } else {
    s.text = parts[0];
  }
  return s;
}

// The format section being filled: its characters and which of them received
// a character of the number.
class WorkText {
 public:
  WorkText(const std::string& text, const NumberFormatCharacters& fc)
      : chars_(text), filled_(text.size(), false), fc_(fc) {}

  size_t size() const { return chars_.size(); }
  char at(size_t i) const { return chars_[i]; }
  bool filled(size_t i) const { return filled_[i]; }
  void Fill(size_t i, char c) {
    chars_[i] = c;
    filled_[i] = true;
  }
  void Set(size_t i, char c) { chars_[i] = c; }
  void Restore(size_t i, char c) {
    chars_[i] = c;
    filled_[i] = false;
  }
  void Erase(size_t from, size_t count) {
    chars_.erase(from, count);
    filled_.erase(filled_.begin() + long(from), filled_.begin() + long(from + count));
  }
  void Insert(size_t at, char c) {
    chars_.insert(at, 1, c);
    filled_.insert(filled_.begin() + long(at), true);
  }
  bool IsPlaceholder(size_t i) const { return IsDigitPlaceholder(uint8_t(chars_[i]), fc_); }
  // An unfilled placeholder of the kind formatChar.
  bool IsOpen(size_t i, uint16_t formatChar) const {
    return !filled_[i] && IsFormatChar(uint8_t(chars_[i]), formatChar);
  }
  size_t FirstOpen(uint16_t formatChar, size_t from, size_t to) const {
    for (size_t i = from; i < to; ++i)
      if (IsOpen(i, formatChar)) return i;
    return kNone;
  }
  size_t LastOpen(uint16_t formatChar, size_t from, size_t to) const {
    for (size_t i = to; i > from; --i)
      if (IsOpen(i - 1, formatChar)) return i - 1;
    return kNone;
  }
  size_t FirstDigit(size_t from, size_t to) const {
    for (size_t i = from; i < to; ++i)
      if (IsDigit(chars_[i])) return i;
    return kNone;
  }
  const std::string& str() const { return chars_; }

 private:
  std::string chars_;
  std::vector<bool> filled_;
  const NumberFormatCharacters& fc_;
};

// The digits of one side of the separator, at most 31.
std::string DigitsOf(const std::string& part) {
  std::string digits;
  for (char c : part)
    if (IsDigit(c) && digits.size() < kPartDigitsMax) digits += c;
  return digits;
}

// Places the fraction digits in the placeholders after dp, in order.  Returns
// whether every digit placed was '0' (or none was): those placeholders are then
// put back as they were.
bool PlaceFraction(WorkText& work, size_t dp, const std::string& fraction) {
  std::vector<std::pair<size_t, char>> placed;
  size_t next = 0;
  for (size_t i = dp + 1; i < work.size() && next < fraction.size(); ++i) {
    if (!work.IsPlaceholder(i)) continue;
    placed.emplace_back(i, work.at(i));
    work.Fill(i, fraction[next++]);
  }
  for (size_t k = 0; k < next; ++k)
    if (fraction[k] != '0') return false;
  for (auto [i, original] : placed) work.Restore(i, original);
  return true;
}

struct IntegerResult {
  size_t found = 0;     // integer digits that found a placeholder
  size_t unplaced = 0;  // integer digits that found none
  bool minusPlaced = false;
};

// Places the integer digits in the placeholders left of end, from the last
// digit backwards.  The first '0' met before any digit 1-9 keeps its place but
// is written only when a digit 1-9 follows, so a lone zero writes nothing.
// A pending minus goes into the next placeholder after the digits.
IntegerResult PlaceInteger(WorkText& work, size_t end, const std::string& digits, bool minus) {
  IntegerResult r;
  size_t heldBack = kNone;
  bool nonZero = false;
  for (size_t i = end; i > 0; --i) {
    const size_t at = i - 1;
    if (!work.IsPlaceholder(at)) continue;
    if (r.found < digits.size()) {
      const char d = digits[digits.size() - 1 - r.found];
      ++r.found;
      if (d == '0' && !nonZero && heldBack == kNone) {
        heldBack = at;
        continue;
      }
      work.Fill(at, d);
      if (d != '0') nonZero = true;
    } else if (minus && !r.minusPlaced) {
      work.Fill(at, '-');
      r.minusPlaced = true;
      break;
    } else {
      break;
    }
  }
  if (heldBack != kNone && nonZero) work.Fill(heldBack, '0');
  r.unplaced = digits.size() - r.found;
  return r;
}

// Unfilled placeholders after dp.
void FinishFraction(WorkText& work, size_t dp, bool fractionAllZero,
                    const NumberFormatCharacters& fc) {
  const size_t end = work.size();
  size_t first = work.FirstOpen(fc.digitOrZero, dp + 1, end);
  if (first != kNone) {
    size_t last = work.LastOpen(fc.digitOrZero, dp + 1, end);
    for (size_t i = first; i <= last; ++i) work.Fill(i, char(fc.digitOrZero));
  }
  first = work.FirstOpen(fc.digitOrFill, dp + 1, end);
  if (first != kNone) {
    size_t last = work.LastOpen(fc.digitOrFill, dp + 1, end);
    if (fractionAllZero) first = dp;
    for (size_t i = first; i <= last; ++i) work.Fill(i, char(fc.fill));
  }
  first = work.FirstOpen(fc.digitOrNothing, dp + 1, end);
  if (first != kNone) {
    size_t last = work.LastOpen(fc.digitOrNothing, dp + 1, end);
    if (fractionAllZero && first == dp + 1) first = dp;
    work.Erase(first, last - first + 1);
  }
}

// Unfilled placeholders before end (dp, or the end of the section).
void FinishInteger(WorkText& work, size_t end, bool sectionsInUse,
                   const NumberFormatCharacters& fc) {
  for (uint16_t kind : {fc.digitOrZero, fc.digitOrFill}) {
    size_t first = work.FirstOpen(kind, 0, end);
    if (first == kNone) continue;
    size_t digit = work.FirstDigit(first, end);
    size_t stop = digit == kNone ? end : digit;  // the run is [first, stop)
    if (stop == first) continue;
    bool heldMinus = false;
    for (size_t i = first; i < stop; ++i) {
      if (work.at(i) == '-') heldMinus = true;
      work.Fill(i, kind == fc.digitOrZero ? char(fc.digitOrZero) : char(fc.fill));
    }
    if (heldMinus && !sectionsInUse) work.Set(stop - 1, '-');
  }
  size_t first = work.FirstOpen(fc.digitOrNothing, 0, end);
  if (first == kNone && work.size() > 0 && work.at(0) == '-') first = 0;
  if (first == kNone) return;
  size_t digit = work.FirstDigit(first, end);
  size_t stop = digit == kNone ? end : digit;
  bool heldMinus = false;
  for (size_t i = first; i < stop; ++i)
    if (work.at(i) == '-') heldMinus = true;
  work.Erase(first, stop - first);
  if (heldMinus) work.Insert(first, '-');
}

void StoreResult(const std::string& result, TbxPString text) {
  size_t n = result.size() > size_t(kNumberTextMax) ? size_t(kNumberTextMax) : result.size();
  text[0] = uint8_t(n);
  std::memcpy(text + 1, result.data(), n);
}

}  // namespace

void ApplyNumberFormat(TbxPString text, TbxConstPString format) {
  const NumberSettings& settings = CurrentNumberSettings();
  const NumberFormatCharacters& fc = settings.format;
  const int formatLength = format[0] > kFormatMax ? kFormatMax : format[0];
  if (formatLength < 2 && (formatLength == 0 || format[1] < 32)) return;
  if (ApplySpecialNumberFormat(text, format)) return;

  std::string number(text + 1, text + 1 + text[0]);
  if (number.find('e') != kNone) return;
  const std::string fmt(format + 1, format + 1 + formatLength);

  Section section = ChooseSection(fmt, number, fc);
  if (section.final) {
    StoreResult(section.text, text);
    return;
  }
  const size_t sep = number.find(char(settings.decimalSeparator));
  const std::string integer = DigitsOf(number.substr(0, sep));
  const std::string fraction = sep == kNone ? std::string() : DigitsOf(number.substr(sep + 1));
  // Without sections the number's '-' stays and is placed before its digits.
  const bool minus = !section.sectionsInUse && number.substr(0, sep).find('-') != kNone;

  WorkText work(section.text, fc);
  size_t dp = kNone;
  for (size_t i = 0; i < work.size() && dp == kNone; ++i)
    if (IsFormatChar(uint8_t(work.at(i)), fc.decimalPoint)) dp = i;

  bool fractionAllZero = true;
  if (dp != kNone) fractionAllZero = PlaceFraction(work, dp, fraction);
  const IntegerResult placed = PlaceInteger(work, dp == kNone ? work.size() : dp, integer, minus);
  if (dp != kNone) FinishFraction(work, dp, fractionAllZero, fc);
  FinishInteger(work, dp == kNone ? work.size() : dp, section.sectionsInUse, fc);

  std::string result = work.str();
  if (placed.found > 0 && placed.unplaced > 0) {
    result.assign(result.size(), '<');
  } else if (minus && !placed.minusPlaced && placed.found > 0) {
    // No placeholder was left for the sign: it goes in front.
    result.insert(0, 1, '-');
  }
  StoreResult(result, text);
}
