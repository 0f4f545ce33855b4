#include "resources/runtime/dates_text.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "resources/runtime/dates.h"
#include "resources/runtime/dates_calendar.h"
#include "resources/runtime/number_settings.h"

namespace {

constexpr int kTextMax = 80;
constexpr int kRunDigitsMax = 20;
constexpr int kIsoLength = 19;

constexpr const char* kMonthNames[12] = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};
constexpr const char* kMonthAbbreviations[12] = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
};
constexpr const char* kDayNames[7] = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
};

enum DateStyle { kShortStyle, kLongStyle, kAbbreviatedStyle };

void Store(const std::string& text, TbxPString out) {
  size_t n = text.size() > size_t(kTextMax) ? size_t(kTextMax) : text.size();
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
}

// value in at least width digits, a '-' in front of negative ones.
std::string Padded(int32_t value, size_t width) {
  std::string digits = std::to_string(std::abs(int64_t(value)));
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The three parts in the system's date order, joined by its separator.
std::string JoinInOrder(const std::string& day, const std::string& month, const std::string& year) {
  const NumberSettings& s = CurrentNumberSettings();
  const std::string sep(1, char(s.dateSeparator));
  switch (s.dateOrder) {
    case 1: return day + sep + month + sep + year;
    case 2: return year + sep + month + sep + day;
    case 3: return month + sep + year + sep + day;
    case 4: return day + sep + year + sep + month;
    case 5: return year + sep + day + sep + month;
    default: return month + sep + day + sep + year;
  }
}

// The year as the system's word forms show it: in full up to 4 digits, else
// its last 4 digits (CorrectLongYear puts the rest back).
std::string WordFormYear(int32_t year) {
  if (year >= 10000) return Padded(year % 10000, 4);
  return std::to_string(year);
}

// The system's date text of the date its seconds count gives.
std::string SystemDateText(const DateRec& date, DateStyle style) {
  DateRec d;
  int64_t seconds;
  if (CurrentNumberSettings().classicDates) {
    seconds = DateToSeconds32(date);
    SecondsToDate32(uint32_t(seconds), &d);
  } else {
    seconds = DateToSeconds64(date);
    SecondsToDate64(seconds, &d);
  }
  if (d.month < 1 || d.month > 12) return std::string();  // only the empty date
  if (style == kShortStyle) {
    return JoinInOrder(std::to_string(d.day), std::to_string(d.month), std::to_string(d.year));
  }
  const int16_t weekday = DayOfWeekOfSeconds(seconds);
  const std::string year = WordFormYear(d.year);
  if (style == kLongStyle) {
    return std::string(kDayNames[weekday - 1]) + ", " + kMonthNames[d.month - 1] + " " +
           std::to_string(d.day) + ", " + year;
  }
  return std::string(kDayNames[weekday - 1], 3) + ", " + kMonthAbbreviations[d.month - 1] + " " +
         std::to_string(d.day) + ", " + year;
}

// Where June and July have the same long text ("jui" in some languages),
// the first "jui" gets its third letter from the month.
std::string LongDateText(const DateRec& date) {
  std::string text = SystemDateText(date, kLongStyle);
  if (date.month == 6 || date.month == 7) {
    DateRec other = date;
    other.month = int16_t(13 - date.month);
    if (SystemDateText(other, kLongStyle) == text) {
      size_t at = text.find("jui");
      if (at != std::string::npos) text[at + 2] = date.month == 6 ? 'n' : 'l';
    }
  }
  return text;
}

// A year of more than 4 digits: the last (digits - 1) characters of the text
// are replaced by all of the year's digits.
void CorrectLongYear(std::string& text, int32_t year) {
  const std::string digits = std::to_string(std::abs(int64_t(year)));
  if (digits.size() <= 4) return;
  const size_t replaced = digits.size() - 1;
  if (text.size() < replaced) return;
  text.replace(text.size() - replaced, replaced, digits);
}

std::string NumericDateText(const DateRec& date, int16_t format) {
  const bool shortYear = (format == 0 || format == 4) && YearInCenturyWindow(date.year);
  const std::string year = shortYear ? Padded(date.year % 100, 2) : std::to_string(date.year);
  return JoinInOrder(Padded(date.day, 2), Padded(date.month, 2), year);
}

std::string EnglishText(const DateRec& date, bool full) {
  std::string month;
  if (date.month >= 1 && date.month <= 12) {
    month = kMonthNames[date.month - 1];
    if (!full && month.size() > 4) month.resize(4);
  }
  // The month, the year, then the day: "February 2008, 14".
  return month + " " + std::to_string(date.year) + ", " + std::to_string(date.day);
}

// Value of a run of digits cut at 20 digits, wrapping in 32 bits as the
// integer conversions do.
int32_t RunValue(const unsigned char* digits, size_t count) {
  uint32_t v = 0;
  for (size_t i = 0; i < count && i < size_t(kRunDigitsMax); ++i)
    v = v * 10 + uint32_t(digits[i] - '0');
  return int32_t(v);
}

int32_t DigitsValue(TbxConstPString text, int from, int count) {
  int32_t v = 0;
  for (int i = 0; i < count; ++i) v = v * 10 + (text[from + i] - '0');
  return v;
}

}  // namespace

bool ISODateTimeParse(TbxConstPString text, DateRec* date, int32_t* seconds) {
  *date = DateRec{};
  *seconds = 0;
  if (text[0] != kIsoLength) return false;
  for (int i = 1; i <= kIsoLength; ++i) {
    const unsigned char c = text[i];
    bool ok;
    switch (i) {
      case 5:
      case 8: ok = c == '-'; break;
      case 11: ok = c == 'T'; break;
      case 14:
      case 17: ok = c == ':'; break;
      default: ok = IsDigit(c); break;
    }
    if (!ok) return false;
  }
  date->year = int16_t(DigitsValue(text, 1, 4));
  date->month = int16_t(DigitsValue(text, 6, 2));
  date->day = int16_t(DigitsValue(text, 9, 2));
  *seconds =
      DigitsValue(text, 12, 2) * 3600 + DigitsValue(text, 15, 2) * 60 + DigitsValue(text, 18, 2);
  return true;
}

void DateToISOString(const DateRec& date, TbxPString out, int32_t seconds) {
  std::string text = Padded(date.year % 10000, 4) + "-" + Padded(date.month % 100, 2) + "-" +
                     Padded(date.day % 100, 2);
  text += "T" + Padded(seconds / 3600 % 24, 2) + ":" + Padded(seconds % 3600 / 60, 2) + ":" +
          Padded(seconds % 60, 2);
  Store(text, out);
}

void DateToString(const DateRec& date, TbxPString out, int16_t format) {
  if (format == 8) {
    DateToISOString(date, out, 0);
    return;
  }
  if (date.year == 0 && date.month == 0) {
    Store(JoinInOrder("00", "00", "00"), out);
    return;
  }
  std::string text;
  if (format == 0 || format == 4 || format == 7 || format == 15) {
    text = NumericDateText(date, format);
  } else if (format < 5) {
    if (format == 2) {
      text = LongDateText(date);
    } else if (format == 3) {
      text = SystemDateText(date, kAbbreviatedStyle);
    } else {
      text = SystemDateText(date, kShortStyle);
    }
    // Format 2 gets the year correction too, so that years above 9999 show
    // in full in every word form.
    if (format == 2 || format == 3) CorrectLongYear(text, date.year);
  } else if (format == 5 || format == 6 || (format >= 9 && format <= 14)) {
    if (CurrentNumberSettings().englishDateScript == 1) {
      text = EnglishText(date, format == 5);
    } else {
      text = format == 5 ? SystemDateText(date, kAbbreviatedStyle) : LongDateText(date);
      CorrectLongYear(text, date.year);
    }
  }
  Store(text, out);
}

void PStrToDate(TbxConstPString text, DateRec* out) {
  int32_t seconds = 0;
  if (ISODateTimeParse(text, out, &seconds)) return;
  *out = DateRec{};
  const int n = text[0] > kTextMax ? kTextMax : text[0];
  const unsigned char* t = text + 1;
  int32_t runs[3];
  int count = 0;
  int i = 0;
  while (count < 3) {
    while (i < n && !IsDigit(t[i])) ++i;
    if (i >= n) break;
    const int start = i;
    while (i < n && IsDigit(t[i])) ++i;
    runs[count++] = RunValue(t + start, size_t(i - start));
  }
  if (count < 3) return;
  int32_t day, month, year;
  switch (CurrentNumberSettings().dateOrder) {
    case 1:
      day = runs[0];
      month = runs[1];
      year = runs[2];
      break;
    case 2:
      year = runs[0];
      month = runs[1];
      day = runs[2];
      break;
    case 3:
      month = runs[0];
      year = runs[1];
      day = runs[2];
      break;
    case 4:
      day = runs[0];
      year = runs[1];
      month = runs[2];
      break;
    case 5:
      year = runs[0];
      day = runs[1];
      month = runs[2];
      break;
    default:
      month = runs[0];
      day = runs[1];
      year = runs[2];
      break;
  }
  if (!(day == 0 && month == 0 && year == 0)) year = WidenTwoDigitYear(year);
  if (day < 1 || month < 1 || year < 0) return;
  if (day > INT16_MAX || month > INT16_MAX || year > INT16_MAX) return;
  out->day = int16_t(day);
  out->month = int16_t(month);
  out->year = int16_t(year);
}

void DateToEnglishText(TbxPString out, const DateRec& date, bool full) {
  Store(EnglishText(date, full), out);
}
