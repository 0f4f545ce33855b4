// The number commands and operators on long integers written in method
// text compute as 32-bit integers: the interpreter gives the command a long
// integer result cell when every number it passes is one, so that a
// divisor of 0 gives 0 rather than a real's infinity turned into a long.
#include <gtest/gtest.h>

#include <string>

#include "commands/builtin/method_text_test_support.h"

namespace {

using method_text_test::MethodTextTest;

class MethodNumbersTest : public MethodTextTest {};

TEST_F(MethodNumbersTest, NumberCommandsOnLongsGiveLongs) {
  const struct {
    const char* expression;
    int32_t want;
  } kCases[] = {
      {"Remainder(k;z)", 0},  // by zero: 0
      {"Remainder(k;t)", 1},
      {"Remainder(m;t)", -1},
      {"Integer part(m)", -7},
      {"Decimal part(k)", 0},
      {"Absolute(m)", 7},
      {"Absolute(low)", INT32_MIN},  // no positive counterpart
      {"k%z", 0},
      {"k\\z", 0},
      {"k\\t", 3},
      {"m%t", -1},
      {"k^|t", 5},
      {"k&t", 2},
      {"k|8", 15},
      {"k<<1", 14},
      {"k>>1", 3},
      {"k<<32", 0},
  };
  const std::string setup = "Declare long(k;m;z;t;low)\rk:=7\rm:=-7\rz:=0\rt:=2\rlow:=0x80000000\r";
  for (const auto& c : kCases) {
    Run(setup + "r:=" + c.expression);
    EXPECT_EQ(FirstError(), 0) << c.expression;
    const ValueCell r = Value("r");
    EXPECT_EQ(r.type, kValLong) << c.expression;
    EXPECT_EQ(CellLong(r), c.want) << c.expression;
    Run("Clear variable(r)");
  }
}

TEST_F(MethodNumbersTest, NumberCommandsGivenARealStayReal) {
  Run("Declare long(k)\rk:=7\rr:=Remainder(k;2)\rs:=Integer part(7.9)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Value("r").type, kValReal);  // the literal 2 is a real
  EXPECT_EQ(Number("r"), 1);
  EXPECT_EQ(Value("s").type, kValReal);
  EXPECT_EQ(Number("s"), 7);
}

// Each command's result cell starts as its table entry says, so a value of
// the command's own type comes back even where the command leaves the cell:
// Number of text given a date reads nothing and gives the number 0.
TEST_F(MethodNumbersTest, ResultsHaveTheirCommandsType) {
  const struct {
    const char* expression;
    uint8_t type;
  } kCases[] = {
      {"Number of text(!2020-01-01!)", kValReal},
      {"Number of text(\"12\")", kValReal},
      {"Upper case(\"ab\")", kValText},
      {"Part of text(\"abc\";2;1)", kValText},
      {"Today", kValDate},
      {"Add to date(!2020-01-01!;0;0;1)", kValDate},
      {"Not(True)", kValBoolean},
      {"Is undefined(nothing)", kValBoolean},
      {"Time now", kValTime},
  };
  for (const auto& c : kCases) {
    Run(std::string("r:=") + c.expression);
    EXPECT_EQ(FirstError(), 0) << c.expression;
    EXPECT_EQ(Value("r").type, c.type) << c.expression;
    Run("Clear variable(r)");
  }
  Run("r:=Number of text(!2020-01-01!)");
  EXPECT_EQ(Number("r"), 0);
}

}  // namespace
