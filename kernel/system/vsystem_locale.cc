// The user's locale conventions from the POSIX locale (nl_langinfo).
#include "kernel/system/vsystem_locale.h"

#include <langinfo.h>
#include <strings.h>

#include <cstring>

#include "kernel/intl/intl_mgr.h"
#include "kernel/values/vstring_text_forms.h"

namespace {

// glibc's week definition: the date of day 1 of a week is a Sunday
// (19971130) or a Monday (19971201).
constexpr int32_t kWeekStartsSunday = 19971130;
constexpr int32_t kWeekStartsMonday = 19971201;

bool IsUtf8CodeSet(const char* codeSet) {
  return codeSet && (strcasecmp(codeSet, "UTF-8") == 0 || strcasecmp(codeSet, "utf8") == 0);
}

// The locale text (in its code set) as UTF-16 into out (capacity units, the
// last left for a terminating zero); the units written.
int32_t DecodeText(const char* text, bool utf8, VIntlMgr* converter, UniChar* out,
                   int32_t capacity) {
  if (!text || capacity < 1) return 0;
  const int32_t length = int32_t(std::strlen(text));
  int32_t produced = 0;
  if (utf8) {
    int32_t consumed = 0;
    VIntlMgr::Utf8ToUni(reinterpret_cast<const uint8_t*>(text), length, &consumed, out,
                        capacity - 1, &produced);
  } else {
    const auto* source = reinterpret_cast<const uint8_t*>(text);
    UniChar* destination = out;
    converter->AnsiToUni(&source, &destination, out + capacity - 1, length);
    produced = int32_t(destination - out);
  }
  out[produced] = 0;
  return produced;
}

UniChar FirstUnit(const char* text, bool utf8, VIntlMgr* converter) {
  UniChar units[8];
  return DecodeText(text, utf8, converter, units, 8) > 0 ? units[0] : 0;
}

// The fields of a date or time format in the order they appear, and the
// first literal character between two fields.
struct FormatShape {
  char order[4] = {};  // 'd', 'm', 'y' in order of first appearance
  char separator = 0;
  bool twelveHour = false;
};

void AddField(FormatShape* shape, char field) {
  if (std::strchr(shape->order, field)) return;
  const size_t n = std::strlen(shape->order);
  if (n < 3) shape->order[n] = field;
}

FormatShape ShapeOf(const char* format) {
  FormatShape shape;
  bool afterField = false;
  for (const char* p = format ? format : ""; *p; ++p) {
    if (*p != '%') {
      // Only a plain ASCII character can stand as a separator.
      if (afterField && shape.separator == 0 && uint8_t(*p) < 0x80) shape.separator = *p;
      continue;
    }
    ++p;
    while (*p == 'E' || *p == 'O' || *p == '-' || *p == '_' || *p == '0' || *p == '^') ++p;
    switch (*p) {
      case 'd':
      case 'e': AddField(&shape, 'd'); break;
      case 'm':
      case 'b':
      case 'B':
      case 'h': AddField(&shape, 'm'); break;
      case 'y':
      case 'Y': AddField(&shape, 'y'); break;
      case 'D':  // %m/%d/%y
        AddField(&shape, 'm');
        AddField(&shape, 'd');
        AddField(&shape, 'y');
        if (shape.separator == 0) shape.separator = '/';
        break;
      case 'F':  // %Y-%m-%d
        AddField(&shape, 'y');
        AddField(&shape, 'm');
        AddField(&shape, 'd');
        if (shape.separator == 0) shape.separator = '-';
        break;
      case 'T':
      case 'R':  // %H:%M(:%S)
        if (shape.separator == 0) shape.separator = ':';
        break;
      case 'r':  // %I:%M:%S %p
        if (shape.separator == 0) shape.separator = ':';
        shape.twelveHour = true;
        break;
      case 'I':
      case 'l':
      case 'p':
      case 'P': shape.twelveHour = true; break;
      case 0: return shape;
      default: break;
    }
    afterField = true;
  }
  return shape;
}

// The day-half text: a space and the designator, or the designator itself
// when it is empty or begins with a space.
void DayHalfText(const char* designator, bool utf8, VIntlMgr* converter, UniChar out[32]) {
  UniChar units[32];
  const int32_t n = DecodeText(designator, utf8, converter, units, 31);
  if (n > 0 && units[0] != ' ') {
    out[0] = ' ';
    std::memcpy(out + 1, units, size_t(n) * sizeof(UniChar));
    out[n + 1] = 0;
  } else {
    std::memcpy(out, units, size_t(n + 1) * sizeof(UniChar));
  }
}

}  // namespace

void ReadLocaleConventions(locale_t locale, VIntlMgr* converter, VLocaleConventions* out) {
  if (!converter) converter = GetGlobalIntlMgr();
  const bool utf8 = IsUtf8CodeSet(nl_langinfo_l(CODESET, locale));

  out->decimalSeparator = FirstUnit(nl_langinfo_l(RADIXCHAR, locale), utf8, converter);
  out->thousandsSeparator = FirstUnit(nl_langinfo_l(THOUSEP, locale), utf8, converter);

  const FormatShape date = ShapeOf(nl_langinfo_l(D_FMT, locale));
  if (std::strcmp(date.order, "mdy") == 0) out->dateOrder = 0;
  if (std::strcmp(date.order, "dmy") == 0) out->dateOrder = 1;
  if (std::strcmp(date.order, "ymd") == 0) out->dateOrder = 2;
  if (date.separator != 0) out->dateSeparator = UniChar(uint8_t(date.separator));

  const FormatShape time = ShapeOf(nl_langinfo_l(T_FMT, locale));
  if (time.separator != 0) out->timeSeparator = UniChar(uint8_t(time.separator));
  out->twelveHour = time.twelveHour;

  DayHalfText(nl_langinfo_l(AM_STR, locale), utf8, converter, out->amText);
  DayHalfText(nl_langinfo_l(PM_STR, locale), utf8, converter, out->pmText);

  // Day 1 of the locale's week is the weekday of its base date; the first
  // day of the week is day number first_weekday.
  const int32_t base =
      int32_t(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_TIME_WEEK_1STDAY, locale)));
  const int32_t first = uint8_t(nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, locale)[0]);
  const int32_t baseDay = base == kWeekStartsMonday ? 1 : 0;
  if ((base == kWeekStartsSunday || base == kWeekStartsMonday) && first >= 1 && first <= 7) {
    out->firstDayOfWeek = int16_t((baseDay + first - 1) % 7);
  }
}

void ReadUserLocaleConventions(VLocaleConventions* out) {
  locale_t locale = newlocale(LC_ALL_MASK, "", locale_t(nullptr));
  if (!locale) locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  if (!locale) return;
  ReadLocaleConventions(locale, nullptr, out);
  freelocale(locale);
}

void InstallStringConventions(const VLocaleConventions& conventions) {
  VStringConventions strings = GetStringConventions();
  strings.decimalSeparator = conventions.decimalSeparator;
  strings.dateSeparator = conventions.dateSeparator;
  strings.timeSeparator = conventions.timeSeparator;
  strings.dateOrder = conventions.dateOrder;
  const VIntlMgr* intl = GetGlobalIntlMgr();
  auto toMacRoman = [intl](const UniChar* units, char* out, size_t size) {
    size_t n = 0;
    while (units[n] != 0 && n + 1 < size) {
      out[n] = char(intl->UniCharToMacRoman(units[n]));
      ++n;
    }
    out[n] = 0;
  };
  toMacRoman(conventions.amText, strings.amText, sizeof strings.amText);
  toMacRoman(conventions.pmText, strings.pmText, sizeof strings.pmText);
  SetStringConventions(strings);
}
