#include "resources/runtime/dates_calendar.h"

#include <cfenv>
#include <cmath>

#include "kernel/values/vdate.h"
#include "platform/tbx_time.h"
#include "resources/runtime/number_settings.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Day numbers are the kernel's (kernel/values/vdate.h); the runtime counts
// days and seconds from 1 January 1904.
const int64_t kDays1904 = CivilDayNumber(1904, 1, 1);

// Days since 1 January 1904 of the date, months and days carried.
int64_t DaysOf(const DateRec& date) {
  int64_t months = int64_t(date.month) - 1;
  const int64_t year = int64_t(date.year) + FloorDiv(months, 12);
  months -= FloorDiv(months, 12) * 12;
  return CivilDayNumber(year, months + 1, 1) + (int64_t(date.day) - 1) - kDays1904;
}

bool DateOfDays(int64_t days, DateRec* out) {
  int64_t y, m, d;
  CivilFromDayNumber(days + kDays1904, &y, &m, &d);
  if (y < INT16_MIN || y > INT16_MAX) {
    *out = DateRec{};
    return false;
  }
  out->day = int16_t(d);
  out->month = int16_t(m);
  out->year = int16_t(y);
  return true;
}

// Days whose year still fits 16 bits lie well inside this bound.
constexpr double kDaysBound = 366.0 * 70000;

}  // namespace

int64_t DateToSeconds64(const DateRec& date) { return DaysOf(date) * kSecondsPerDay; }

uint32_t DateToSeconds32(const DateRec& date) { return uint32_t(DateToSeconds64(date)); }

bool SecondsToDate64(int64_t seconds, DateRec* out) {
  return DateOfDays(FloorDiv(seconds, kSecondsPerDay), out);
}

void SecondsToDate32(uint32_t seconds, DateRec* out) { SecondsToDate64(seconds, out); }

int16_t DayOfWeekOfSeconds(int64_t seconds) {
  // 1 January 1904 was a Friday (6).
  const int64_t days = FloorDiv(seconds, kSecondsPerDay);
  return int16_t((days % 7 + 7 + 5) % 7 + 1);
}

void DateToDays(const DateRec& date, double* days) {
  const double seconds = CurrentNumberSettings().classicDates ? double(DateToSeconds32(date))
                                                              : double(DateToSeconds64(date));
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  *days = std::nearbyint(seconds * (1.0 / kSecondsPerDay));
  std::fesetround(saved);
}

void DaysToDate(const double* days, DateRec* out) {
  const double d = std::floor(*days);
  if (!(d > -kDaysBound && d < kDaysBound)) {
    *out = DateRec{};
    return;
  }
  const int64_t seconds = int64_t(d) * kSecondsPerDay;
  if (CurrentNumberSettings().classicDates) {
    SecondsToDate32(uint32_t(seconds), out);
  } else {
    SecondsToDate64(seconds, out);
  }
}

uint16_t PackDate(const DateRec& date) {
  return uint16_t((uint16_t(date.year) & 0x7F) | ((uint16_t(date.month) & 0x0F) << 7) |
                  ((uint16_t(date.day) & 0x1F) << 11));
}

uint16_t GetTodayPacked(uint16_t* out) {
  DateRec today;
  SecondsToDate32(TbxDateTime(), &today);
  *out = PackDate(today);
  return *out;
}
