#include "commands/builtin/number_commands.h"

#include <gtest/gtest.h>

#include <cmath>

#include "commands/builtin/command_test_support.h"
#include "commands/builtin/dispatcher.h"

namespace {

using command_test::CommandTest;
using value_test::Describe;

class NumberCommandsTest : public CommandTest {
 protected:
  // Runs command n on the parameters through the dispatcher, the result
  // cell preset to preset.
  std::string Run(int16_t n, std::vector<ValueCell> parameters, ValueCell preset = ValueCell{}) {
    std::vector<void*> slots;
    for (const ValueCell& p : parameters) slots.push_back(Value(p));
    result_ = preset;
    CurrentCommandNumber = n;
    CommandResultCell = &result_;
    ExecuteCommand(slots.data(), int16_t(slots.size()));
    return Describe(result_);
  }
  ValueCell result_;
};

const ValueCell kLongResult = MakeLongCell(0);

TEST_F(NumberCommandsTest, RoundingAndTruncationToPlaces) {
  struct Case {
    int16_t number;
    double x;
    int32_t places;
    double want;
  };
  const Case kCases[] = {
      {94, 2.4999999, 0, 3}, {94, 2.4999998, 0, 2},  {94, -2.5, 0, -3}, {94, 1.005, 2, 1.01},
      {95, 1.13, 2, 1.13},   {95, 1.23456, 2, 1.23}, {95, -1.5, 0, -2},
  };
  for (const Case& c : kCases) {
    Run(c.number, {MakeRealCell(c.x), MakeLongCell(c.places)});
    ASSERT_EQ(result_.type, kValReal) << c.number << " " << c.x;
    EXPECT_NEAR(CellReal(result_), c.want, 1e-12) << c.number << " " << c.x;
  }
  // 7.5 into a long integer: RealToLong, to nearest even.
  EXPECT_EQ(Run(94, {MakeRealCell(7.46), MakeLongCell(1)}, kLongResult), "9:8");
}

TEST_F(NumberCommandsTest, IntegerAndDecimalParts) {
  EXPECT_EQ(Run(8, {MakeRealCell(0.7)}), "1:0");
  EXPECT_EQ(Run(8, {MakeRealCell(-0.7)}), "1:-1");
  EXPECT_EQ(Run(8, {MakeRealCell(12345.999)}), "1:12345");
  EXPECT_EQ(Run(8, {MakeLongCell(-4)}), "1:-4");
  EXPECT_EQ(Run(9, {MakeRealCell(-2.5)}), "1:0.5");
  EXPECT_EQ(Run(9, {MakeRealCell(3.0)}), "1:0");
  EXPECT_EQ(Run(9, {MakeRealCell(7.25)}, kLongResult), "9:0");
  // An 8-byte time result is left as it is.
  ValueCell wide;
  wide.type = kValWide;
  SetCellWide(wide, 1, 2);
  EXPECT_EQ(Run(8, {MakeRealCell(3.5)}, wide), "25:1,2");
}

TEST_F(NumberCommandsTest, RemainderTruncatesItsOperands) {
  EXPECT_EQ(Run(98, {MakeRealCell(7.5), MakeRealCell(2)}), "1:1");
  EXPECT_EQ(Run(98, {MakeLongCell(-7), MakeLongCell(3)}, kLongResult), "9:-1");
  EXPECT_EQ(Run(98, {MakeRealCell(-7), MakeRealCell(3)}), "1:-1");
}

TEST_F(NumberCommandsTest, RemainderByZeroOrOfTheOverflowingQuotientIsZero) {
  const int32_t kMin = INT32_MIN;
  EXPECT_EQ(Run(98, {MakeLongCell(5), MakeLongCell(0)}, kLongResult), "9:0");
  EXPECT_EQ(Run(98, {MakeLongCell(kMin), MakeLongCell(-1)}, kLongResult), "9:0");
}

TEST_F(NumberCommandsTest, AbsoluteValue) {
  EXPECT_EQ(Run(99, {MakeLongCell(-7)}, kLongResult), "9:7");
  EXPECT_EQ(Run(99, {MakeRealCell(-7.5)}), "1:7.5");
  EXPECT_EQ(Run(99, {MakeLongCell(INT32_MIN)}, kLongResult), "9:-2147483648");
}

TEST_F(NumberCommandsTest, TranscendentalFunctionsGiveReals) {
  struct Case {
    int16_t number;
    double x;
    double want;
  };
  const Case kCases[] = {
      {17, 0, 0}, {18, 0, 1}, {19, 0, 0}, {20, 1, std::atan(1.0)}, {21, 1, std::exp(1.0)},
      {22, 1, 0}};
  for (const Case& c : kCases) {
    Run(c.number, {MakeRealCell(c.x)}, kLongResult);
    ASSERT_EQ(result_.type, kValReal) << c.number;
    EXPECT_NEAR(CellReal(result_), c.want, 1e-15) << c.number;
  }
}

}  // namespace
