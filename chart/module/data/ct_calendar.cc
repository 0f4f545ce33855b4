#include "chart/module/data/ct_calendar.h"

namespace {

constexpr int16_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int32_t kYearStarts[4] = {0, 366, 731, 1096};

int16_t MonthLength(int month, bool leap) {
  return int16_t(kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0));
}

}  // namespace

int32_t DateToDayNumber(CtArea* /*area*/, int16_t day, int16_t month, int16_t year) {
  // A month past 12 would read past the month table.
  if (day <= 0 || month <= 0 || year <= 0 || month > 12) return 1;
  int32_t n = (year / 4) * 1461 + kYearStarts[year % 4];
  for (int m = 1; m < month; ++m) n += MonthLength(m, year % 4 == 0);
  return n + day;
}

void DayNumberToDate(CtArea* /*area*/, int32_t dayNumber, int16_t* day, int16_t* month,
                     int16_t* year) {
  if (dayNumber <= 0) {
    *day = 1;
    *month = 1;
    *year = 0;
    return;
  }
  const int32_t cycle = (dayNumber - 1) / 1461;
  int32_t rest = (dayNumber - 1) % 1461;  // 0-based day within the cycle
  int32_t y = 0;
  while (y < 3 && rest >= (y == 0 ? 366 : 365)) rest -= (y++ == 0 ? 366 : 365);
  int m = 1;
  while (m < 12 && rest >= MonthLength(m, y == 0)) rest -= MonthLength(m++, y == 0);
  *year = int16_t(4 * cycle + y);
  *month = int16_t(m);
  *day = int16_t(rest + 1);
}
