#include "resources/runtime/dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/tbx_time.h"
#include "resources/runtime/dates_calendar.h"
#include "resources/runtime/number_settings.h"

namespace {

DateRec D(int day, int month, int year) {
  return DateRec{int16_t(day), int16_t(month), int16_t(year)};
}

class DatesTest : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ResetNumberSettings();
    SetDefaultCentury(0);
    SetCenturyPivot(0);
  }
  static double Days(const DateRec& d) {
    double days = -1;
    DateToDays(d, &days);
    return days;
  }
  static DateRec FromDays(double days) {
    DateRec d{7, 7, 7};
    DaysToDate(&days, &d);
    return d;
  }
};

TEST_F(DatesTest, Validity) {
  const struct {
    DateRec date;
    bool valid;
  } kCases[] = {
      {D(29, 2, 2000), true},  {D(29, 2, 1900), false},  {D(29, 2, 2008), true},
      {D(29, 2, 2007), false}, {D(31, 4, 2008), false},  {D(30, 4, 2008), true},
      {D(1, 1, 22001), false}, {D(31, 12, 22000), true}, {D(0, 0, 0), true},
      {D(1, 13, 2000), false}, {D(0, 1, 2000), false},   {D(1, 1, -1), false},
      {D(1, 1, 0), true},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(DateIsValid(c.date), c.valid)
        << c.date.day << "." << c.date.month << "." << c.date.year;
}

TEST_F(DatesTest, OrderByKey) {
  const DateRec a = D(31, 12, 2007), b = D(1, 1, 2008);
  EXPECT_TRUE(DateLess(a, b));
  EXPECT_TRUE(DateGreater(b, a));
  EXPECT_TRUE(DateLessOrEqual(a, a));
  EXPECT_TRUE(DateGreaterOrEqual(b, a));
  EXPECT_FALSE(DateEqual(a, b));
  EXPECT_TRUE(DateEqual(b, D(1, 1, 2008)));
  EXPECT_TRUE(DateLess(D(0, 0, 0), D(1, 1, 0)));
  EXPECT_EQ(DateOrderingKey(D(14, 2, 2008)), 20080214);
}

TEST_F(DatesTest, CenturyWindow) {
  // Automatic: the platform's origin is 1904.
  CenturyWindow w = CurrentCenturyWindow();
  EXPECT_EQ(w.base, 1900);
  EXPECT_EQ(w.pivot, 30);
  EXPECT_EQ(WidenTwoDigitYear(29), 2029);
  EXPECT_EQ(WidenTwoDigitYear(30), 1930);
  EXPECT_EQ(WidenTwoDigitYear(100), 100);
  EXPECT_TRUE(YearInCenturyWindow(2029));
  EXPECT_FALSE(YearInCenturyWindow(2030));
  EXPECT_TRUE(YearInCenturyWindow(1930));
  EXPECT_FALSE(YearInCenturyWindow(1929));

  SetDefaultCentury(20);
  SetCenturyPivot(150);  // modulo 100
  w = CurrentCenturyWindow();
  EXPECT_EQ(w.base, 2000);
  EXPECT_EQ(w.pivot, 50);
  EXPECT_EQ(WidenTwoDigitYear(49), 2149);
  EXPECT_EQ(WidenTwoDigitYear(50), 2050);
  SetCenturyPivot(-7);  // a negative remainder counts as 0
  EXPECT_EQ(CenturyPivot(), 0);
  EXPECT_EQ(WidenTwoDigitYear(5), 2005);
  SetDefaultCentury(2147483647);
  EXPECT_EQ(DefaultCentury(), 1000);
  SetDefaultCentury(-3);  // automatic again
  EXPECT_EQ(DefaultCentury(), 0);
  EXPECT_EQ(CurrentCenturyWindow().base, 1900);
}

TEST_F(DatesTest, DayCounts) {
  EXPECT_EQ(Days(D(1, 1, 1904)), 0);
  EXPECT_EQ(Days(D(14, 2, 2008)), 38030);
  EXPECT_EQ(Days(D(1, 3, 2000)) - Days(D(28, 2, 2000)), 2);  // leap year
  EXPECT_EQ(Days(D(1, 3, 1900)) - Days(D(28, 2, 1900)), 1);  // not a leap year
  EXPECT_EQ(Days(D(1, 1, 1903)), -365);
  const DateRec back = FromDays(38030);
  EXPECT_EQ(back, D(14, 2, 2008));
  EXPECT_EQ(FromDays(-365), D(1, 1, 1903));
  EXPECT_EQ(FromDays(38030.75), D(14, 2, 2008));  // a fraction of a day
  // An impossible date comes back as a real one.
  EXPECT_EQ(FromDays(Days(D(31, 4, 2008))), D(1, 5, 2008));
  EXPECT_EQ(FromDays(Days(D(1, 13, 2008))), D(1, 1, 2009));
  EXPECT_EQ(FromDays(std::numeric_limits<double>::quiet_NaN()), D(0, 0, 0));
  EXPECT_EQ(FromDays(1e300), D(0, 0, 0));
}

TEST_F(DatesTest, ClassicDayCountsWrapIn32Bits) {
  CurrentNumberSettings().classicDates = 1;
  EXPECT_EQ(Days(D(14, 2, 2008)), 38030);
  // 1903 lies before the 32-bit origin: its seconds wrap to 2040.
  EXPECT_EQ(Days(D(1, 1, 1903)), 49345);
  EXPECT_EQ(FromDays(Days(D(1, 1, 2041))), D(26, 11, 1904));
}

TEST_F(DatesTest, PackedToday) {
  tbx::FakeClock clock(DateToSeconds32(D(14, 2, 2008)) + 3600);
  tbx::SetClock(&clock);
  uint16_t packed = 0;
  const uint16_t result = GetTodayPacked(&packed);
  EXPECT_EQ(result, packed);
  EXPECT_EQ(packed & 0x7F, 2008 & 127);
  EXPECT_EQ((packed >> 7) & 0x0F, 2);
  EXPECT_EQ(packed >> 11, 14);
  tbx::SetClock(nullptr);
}

}  // namespace
