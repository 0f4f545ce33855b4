#include "resources/runtime/dates.h"

#include "kernel/values/vdate.h"

#include "resources/runtime/dates_calendar.h"

namespace {

constexpr int32_t kYearMax = 22000;
// The automatic window's pivot when the time origin lies in the 1900s.
constexpr int32_t kPivotOf1900s = 30;
// Years of a DateRec end at 32767; larger centuries would only overflow.
constexpr int32_t kCenturyMax = 1000;

int32_t gDefaultCentury = 0;
int32_t gCenturyPivot = 0;

}  // namespace

int32_t DateOrderingKey(const DateRec& date) {
  return int32_t(date.year) * 10000 + int32_t(date.month) * 100 + int32_t(date.day);
}

bool DateEqual(const DateRec& a, const DateRec& b) {
  return DateOrderingKey(a) == DateOrderingKey(b);
}
bool DateLess(const DateRec& a, const DateRec& b) {
  return DateOrderingKey(a) < DateOrderingKey(b);
}
bool DateGreater(const DateRec& a, const DateRec& b) {
  return DateOrderingKey(a) > DateOrderingKey(b);
}
bool DateLessOrEqual(const DateRec& a, const DateRec& b) {
  return DateOrderingKey(a) <= DateOrderingKey(b);
}
bool DateGreaterOrEqual(const DateRec& a, const DateRec& b) {
  return DateOrderingKey(a) >= DateOrderingKey(b);
}

bool DateIsValid(const DateRec& date) {
  if (date.day == 0 && date.month == 0 && date.year == 0) return true;
  if (date.year < 0 || date.year > kYearMax) return false;
  if (date.month < 1 || date.month > 12) return false;
  return date.day >= 1 && date.day <= DaysInMonth(date.month, date.year);
}

void SetDefaultCentury(int32_t century) {
  gDefaultCentury = century <= 0 ? 0 : (century > kCenturyMax ? kCenturyMax : century);
}

void SetCenturyPivot(int32_t pivot) {
  int32_t r = pivot % 100;
  gCenturyPivot = r < 0 ? 0 : r;
}

int32_t DefaultCentury() { return gDefaultCentury; }
int32_t CenturyPivot() { return gCenturyPivot; }

CenturyWindow CurrentCenturyWindow() {
  if (gDefaultCentury > 0) return {gDefaultCentury * 100, gCenturyPivot};
  DateRec origin;
  SecondsToDate64(0, &origin);
  // Origins of the Hijri (1321) and Persian (1282) calendars of the platform
  // count from the next century.
  if (origin.year == 1321) return {1400, 0};
  if (origin.year == 1282) return {1300, 0};
  const int32_t base = origin.year / 100 * 100;
  return {base, base == 1900 ? kPivotOf1900s : 0};
}

int32_t WidenTwoDigitYear(int32_t year) {
  if (year < 0 || year > 99) return year;
  const CenturyWindow w = CurrentCenturyWindow();
  return year < w.pivot ? w.base + 100 + year : w.base + year;
}

bool YearInCenturyWindow(int32_t year) {
  const CenturyWindow w = CurrentCenturyWindow();
  return year >= w.base + w.pivot && year <= w.base + w.pivot + 99;
}
