#include "kernel/values/vdate.h"

#include <gtest/gtest.h>

#include "platform/tbx_time.h"

namespace {

std::string Show(const DateRec& d) {
  return std::to_string(d.day) + "/" + std::to_string(d.month) + "/" + std::to_string(d.year);
}

TEST(DateArithmetic, DayNumberOfKnownDates) {
  struct Case {
    DateRec date;
    int32_t want;
  };
  const Case kCases[] = {
      {{1, 1, 2000}, 2451544},       {{31, 12, 1999}, 2451543},
      {{1, 3, 2000}, 2451544 + 60},  // 2000 is a leap year
      {{1, 1, 2001}, 2451544 + 366}, {{1, 1, 0}, kDayNumberYear0},
      {{1, 1, 1904}, 2416480},
  };
  for (const Case& c : kCases) EXPECT_EQ(DateDayNumber(c.date), c.want) << Show(c.date);
}

TEST(DateArithmetic, DayNumberRoundTripsForEveryDayOverCenturies) {
  // Every day from 1 March 1500 to the end of 2100, including the century
  // years 1600 (leap), 1700, 1800, 1900 (not leap) and 2000 (leap).
  DateRec d{1, 3, 1500};
  int32_t n = DateDayNumber(d);
  for (int32_t year = 1500; year <= 2100; ++year) {
    for (int32_t month = (year == 1500 ? 3 : 1); month <= 12; ++month) {
      for (int32_t day = 1; day <= DaysInMonth(month, year); ++day) {
        DateRec date{int16_t(day), int16_t(month), int16_t(year)};
        ASSERT_EQ(DateDayNumber(date), n) << Show(date);
        ASSERT_EQ(DateFromDayNumber(n), date) << n;
        ++n;
      }
    }
  }
}

TEST(DateArithmetic, NormalisationTable) {
  struct Case {
    DateRec given;
    DateRec want;
  };
  const Case kCases[] = {
      {{31, 4, 2001}, {1, 5, 2001}},  // day beyond the month runs on
      {{0, 3, 2000}, {29, 2, 2000}},  // day 0: last day of the month before (leap)
      {{0, 3, 2001}, {28, 2, 2001}},
      {{0, 1, 2001}, {31, 12, 2000}},   // ... across a year
      {{15, 13, 2000}, {15, 1, 2001}},  // month 13: January of the next year
      {{0, 14, 2000}, {31, 1, 2001}},
      {{10, 0, 2000}, {10, 12, 1999}},  // month 0: December of the year before
      {{10, -1, 2000}, {10, 11, 1999}},
      {{29, 2, 2001}, {1, 3, 2001}},
      {{29, 2, 1900}, {1, 3, 1900}},  // 1900 is not a leap year
      {{29, 2, 2000}, {29, 2, 2000}},
      {{45, 1, 2000}, {14, 2, 2000}},
      {{25, 12, 2007}, {25, 12, 2007}},  // a valid date stays
      {{0, 0, 0}, {0, 0, 0}},            // the empty date stays
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(NormalizeDate(c.given), c.want)
        << Show(c.given) << " gave " << Show(NormalizeDate(c.given));
  }
}

TEST(DateArithmetic, SecondsCountFromYearZero) {
  EXPECT_EQ(DateToSeconds({1, 1, 0}), 0);
  EXPECT_EQ(DateToSeconds({2, 1, 0}), 86400);
  EXPECT_EQ(DateToSeconds({1, 1, 2000}), int64_t(2451544 - kDayNumberYear0) * 86400);
  // A day of 0 is the last day of the month before.
  EXPECT_EQ(DateToSeconds({0, 3, 2000}), DateToSeconds({29, 2, 2000}));
  // A negative year Y counts as -Y - 1, negated.
  EXPECT_EQ(DateToSeconds({1, 2, -1}), -DateToSeconds({1, 2, 0}));
  EXPECT_EQ(DateToSeconds({1, 1, -5}), -DateToSeconds({1, 1, 4}));
  // Seconds back to a date truncate toward zero.
  EXPECT_EQ(DateFromSeconds(86400 * 10 + 86399), (DateRec{11, 1, 0}));
  EXPECT_EQ(DateFromSeconds(DateToSeconds({7, 6, 1969})), (DateRec{7, 6, 1969}));
}

TEST(DateArithmetic, DaysInMonth) {
  EXPECT_EQ(DaysInMonth(2, 2000), 29);
  EXPECT_EQ(DaysInMonth(2, 2100), 28);
  EXPECT_EQ(DaysInMonth(2, 2004), 29);
  EXPECT_EQ(DaysInMonth(4, 2001), 30);
  EXPECT_EQ(DaysInMonth(12, 2001), 31);
}

TEST(DateValue, FromDateNormalisesButLoadAndConstructorDoNot) {
  VDate d;
  d.SetNull(true);
  d.FromDate({31, 4, 2001});
  DateRec got;
  d.GetDate(&got);
  EXPECT_EQ(got, (DateRec{1, 5, 2001}));
  EXPECT_FALSE(d.IsNull());

  VDate raw(DateRec{31, 4, 2001});
  raw.GetDate(&got);
  EXPECT_EQ(got, (DateRec{31, 4, 2001}));

  const DateRec flat{32, 1, 2001};
  VDate loaded;
  loaded.SetNull(true);
  EXPECT_EQ(loaded.LoadFromPtr(&flat), reinterpret_cast<const uint8_t*>(&flat) + 6);
  loaded.GetDate(&got);
  EXPECT_EQ(got, flat);
  EXPECT_FALSE(loaded.IsNull());
  loaded.Normalize();
  loaded.GetDate(&got);
  EXPECT_EQ(got, (DateRec{1, 2, 2001}));
}

TEST(DateValue, MembersWorkOnTheStoredDate) {
  DateRec storage{1, 1, 2000};
  VDateInMem d(&storage);
  EXPECT_EQ(d.DayNumber(), 2451544);
  d.FromDayNumber(2451544 + 31);
  EXPECT_EQ(storage, (DateRec{1, 2, 2000}));
  d.SetFromSeconds(d.ToSeconds() + 86400 * 29);
  EXPECT_EQ(storage, (DateRec{1, 3, 2000}));
}

TEST(DateValue, TodayComesFromTheClock) {
  // 1 January 2003 00:00 plus 40 days and 5 hours.
  tbx::FakeClock clock(3124224000u + 40 * 86400 + 5 * 3600);
  tbx::SetClock(&clock);
  VDate d;
  d.SetNull(true);
  d.SetToday();
  DateRec got;
  d.GetDate(&got);
  EXPECT_EQ(got, (DateRec{10, 2, 2003}));
  EXPECT_FALSE(d.IsNull());

  VHour h;
  h.SetNull(true);
  h.SetNow();
  EXPECT_EQ(h.GetLong(), 5 * 3600);
  EXPECT_FALSE(h.IsNull());
  tbx::SetClock(nullptr);
}

TEST(DateValue, CompareByYearThenMonthThenDay) {
  VDate a(DateRec{1, 2, 2000});
  VDate b(DateRec{31, 1, 2000});
  VDate c(DateRec{1, 1, 2001});
  EXPECT_EQ(a.CompareTo(&b), 1);
  EXPECT_EQ(b.CompareTo(&a), -1);
  EXPECT_EQ(a.CompareTo(&c), -1);
  EXPECT_EQ(a.CompareTo(&a), 0);
  // Another class gives its own date: the empty date for a long.
  VLong l(5);
  EXPECT_EQ(a.CompareTo(&l), 1);
}

}  // namespace
