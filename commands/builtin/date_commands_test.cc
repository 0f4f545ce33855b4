#include "commands/builtin/date_commands.h"

#include <gtest/gtest.h>

#include "commands/builtin/command_test_support.h"
#include "commands/builtin/dispatcher.h"
#include "resources/runtime/dates.h"

namespace {

using command_test::CommandTest;
using value_test::Describe;

class DateCommandsTest : public CommandTest {
 protected:
  std::string Run(int16_t n, std::vector<ValueCell> parameters, ValueCell preset = ValueCell{}) {
    std::vector<void*> slots;
    for (const ValueCell& p : parameters) slots.push_back(Value(p));
    ValueClear(&result_);
    result_ = preset;
    CurrentCommandNumber = n;
    CommandResultCell = &result_;
    ExecuteCommand(slots.data(), int16_t(slots.size()));
    return Describe(result_);
  }
  void TearDown() override {
    ValueClear(&result_);
    CommandTest::TearDown();
  }
  ValueCell result_;
};

ValueCell Date(int16_t d, int16_t m, int16_t y) { return MakeDateCell(DateRec{d, m, y}); }

TEST_F(DateCommandsTest, AddingMovesByMonthsAndClampsTheDay) {
  struct Case {
    DateRec from;
    int32_t years, months, days;
    const char* want;
  };
  const Case kCases[] = {
      {{31, 1, 2003}, 0, 1, 0, "4:28/2/2003"},   {{31, 1, 2004}, 0, 1, 0, "4:29/2/2004"},
      {{15, 3, 2003}, 0, -14, 0, "4:15/1/2002"}, {{15, 3, 2003}, 0, -3, 0, "4:15/12/2002"},
      {{31, 12, 2003}, 1, 0, 1, "4:1/1/2005"},   {{0, 0, 0}, 0, 0, 10, "4:0/0/0"},
      {{30, 11, 2003}, 0, 3, 0, "4:29/2/2004"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(Run(393, {MakeDateCell(c.from), MakeLongCell(c.years), MakeLongCell(c.months),
                        MakeLongCell(c.days)}),
              c.want)
        << c.from.day << "/" << c.from.month << "/" << c.from.year;
}

TEST_F(DateCommandsTest, PartsAndDayOfWeek) {
  EXPECT_EQ(Run(23, {Date(14, 7, 2021)}), "1:14");
  EXPECT_EQ(Run(24, {Date(14, 7, 2021)}), "1:7");
  EXPECT_EQ(Run(25, {Date(14, 7, 2021)}, MakeLongCell(0)), "9:2021");
  EXPECT_EQ(Run(114, {Date(14, 7, 2021)}), "1:4");  // a Wednesday
  EXPECT_EQ(Run(114, {Date(0, 0, 0)}), "1:2");
}

TEST_F(DateCommandsTest, TimesAndTheCenturyWindow) {
  ValueCell t;
  t.type = kValTime;
  SetCellLong(t, 3661);
  EXPECT_EQ(Run(180, {t}), "2:01:01:01");
  EXPECT_EQ(Run(179, {value_test::Text("01:01:01")}), "11:3661");
  Run(392, {MakeLongCell(19), MakeLongCell(130)});
  EXPECT_EQ(DefaultCentury(), 19);
  EXPECT_EQ(CenturyPivot(), 30);
  SetDefaultCentury(0);
  SetCenturyPivot(30);
  ReleaseValues();
}

}  // namespace
