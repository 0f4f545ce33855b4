// The calendar of date axes and the steps taken on its day numbers.
#include <gtest/gtest.h>

#include <array>

#include "chart/draw/axes/ct_date_steps.h"
#include "chart/module/data/ct_calendar.h"

namespace {

int32_t Day(int16_t d, int16_t m, int16_t y) { return DateToDayNumber(nullptr, d, m, y); }

TEST(ChartCalendar, DayNumbersCountFourYearCyclesFromYearZero) {
  struct Case {
    int16_t day, month, year;
    int32_t number;
  } cases[] = {
      {1, 1, 0, 1},     // no day numbers in year 0: the calendar's first day
      {1, 3, 4, 1522},  // 1461 + 31 + 29 + 1
      {1, 1, 4, 1462},  // a cycle starts with its leap year
      {1, 1, 5, 1828},  // 1461 + 366 + 1
      {0, 5, 9, 1},     // no day
      {3, 0, 9, 1},     // no month
      {3, 13, 9, 1},    // a damaged month past the table: no date
      {3, -2, 9, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Day(c.day, c.month, c.year), c.number) << c.day << "/" << c.month << "/" << c.year;

  int16_t d, m, y;
  DayNumberToDate(nullptr, 1461, &d, &m, &y);
  EXPECT_EQ((std::array<int16_t, 3>{d, m, y}), (std::array<int16_t, 3>{31, 12, 3}));
  DayNumberToDate(nullptr, -5, &d, &m, &y);
  EXPECT_EQ((std::array<int16_t, 3>{d, m, y}), (std::array<int16_t, 3>{1, 1, 0}));
  // Every date of a cycle reads back as itself.
  for (int32_t n = 1462; n < 1462 + 1461; ++n) {
    DayNumberToDate(nullptr, n, &d, &m, &y);
    ASSERT_EQ(Day(d, m, y), n);
  }
}

TEST(ChartCalendar, StepsMoveDaysWeeksMonthsAndYears) {
  struct Case {
    const char* what;
    int32_t from;
    int16_t unit;
    int32_t count;
    bool back;
    int32_t to;
  } cases[] = {
      {"3 days", Day(10, 6, 9), kCtUnitDay, 3, false, Day(13, 6, 9)},
      {"2 weeks", Day(10, 6, 9), kCtUnitWeek, 2, false, Day(24, 6, 9)},
      {"31 January + 1 month runs into March", Day(31, 1, 9), kCtUnitMonth, 1, false, Day(3, 3, 9)},
      {"the same in a leap year", Day(31, 1, 8), kCtUnitMonth, 1, false, Day(2, 3, 8)},
      {"months carry the year", Day(15, 11, 9), kCtUnitMonth, 3, false, Day(15, 2, 10)},
      {"months back carry the year", Day(15, 2, 10), kCtUnitMonth, 3, true, Day(15, 11, 9)},
      {"25 months", Day(15, 11, 9), kCtUnitMonth, 25, false, Day(15, 12, 11)},
      {"29 February + 1 year", Day(29, 2, 8), kCtUnitYear, 1, false, Day(1, 3, 9)},
      {"10 years back", Day(5, 5, 1990), kCtUnitYear, 10, true, Day(5, 5, 1980)},
      {"never below day 1", 5, kCtUnitWeek, 1, true, 1},
      {"years back past year 0", Day(3, 1, 5), kCtUnitYear, 10, true, 1},
      {"an unknown unit", 500, 9, 4, false, 500},
  };
  for (const Case& c : cases) {
    const int32_t got = c.back ? CtDateRetreat(nullptr, c.from, c.unit, c.count)
                               : CtDateAdvance(nullptr, c.from, c.unit, c.count);
    EXPECT_EQ(got, c.to) << c.what;
  }
}

}  // namespace
