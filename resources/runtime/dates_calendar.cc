#include "resources/runtime/dates_calendar.h"

#include <cfenv>
#include <cmath>

#include "platform/tbx_time.h"
#include "resources/runtime/number_settings.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days from 1 March of year 0 based civil arithmetic (H. Hinnant's algorithm),
// shifted so that day 0 is 1 January 1970.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, int64_t* m, int64_t* d) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = yoe + era * 400 + (*m <= 2);
}

const int64_t kDays1904 = DaysFromCivil(1904, 1, 1);

// Days since 1 January 1904 of the date, months and days carried.
int64_t DaysOf(const DateRec& date) {
  int64_t months = int64_t(date.month) - 1;
  const int64_t year = int64_t(date.year) + FloorDiv(months, 12);
  months -= FloorDiv(months, 12) * 12;
  return DaysFromCivil(year, months + 1, 1) + (int64_t(date.day) - 1) - kDays1904;
}

bool DateOfDays(int64_t days, DateRec* out) {
  int64_t y, m, d;
  CivilFromDays(days + kDays1904, &y, &m, &d);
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
  const double seconds = CurrentNumberSettings().classicDates
                             ? double(DateToSeconds32(date))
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
