// The operators whose values the command library's internal commands
// compute: method text gets the commands' results.
#include <gtest/gtest.h>

#include <string>

#include "commands/builtin/method_text_test_support.h"

namespace {

using method_text_test::MethodTextTest;

class MethodOperatorsTest : public MethodTextTest {};

TEST_F(MethodOperatorsTest, ATextRepeatedKeepsWholeCopiesUpTo32766Characters) {
  Run("a:=\"abcdefghij\"*5000\rn:=Length of(a)\rb:=3*\"xy\"\rc:=\"xy\"*0\r"
      "d:=\"xy\"*-2\re:=\"\"*10");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("n"), 32760);  // 3276 copies
  EXPECT_EQ(TextOf("a").substr(0, 12), "abcdefghijab");
  EXPECT_EQ(TextOf("b"), "xyxyxy");
  EXPECT_EQ(Value("c").type, kValText);
  EXPECT_EQ(TextOf("c"), "");
  EXPECT_EQ(TextOf("d"), "");
  EXPECT_EQ(TextOf("e"), "");
}

TEST_F(MethodOperatorsTest, DatesMoveByDaysAndSubtractToDays) {
  Run("d:=!01/01/2020!\rlater:=d+40\rearlier:=later-40\rn:=later-d\r"
      "m:=d-later\rback:=d - -3\rsame:=(earlier=d)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Value("later").type, kValDate);
  EXPECT_EQ(Number("n"), 40);
  EXPECT_EQ(Number("m"), -40);
  EXPECT_EQ(Value("same").type, kValBoolean);
  EXPECT_TRUE(CellBoolean(Value("same")));
  ValueCell back = Value("back");
  ASSERT_EQ(back.type, kValDate);
  EXPECT_EQ(CellDate(back).year, 2020);
  EXPECT_EQ(CellDate(back).day + CellDate(back).month, 5);  // 4 January either way round
}

TEST_F(MethodOperatorsTest, TextsAndDatesCompareThroughTheInternalCommands) {
  const struct {
    const char* expression;
    bool want;
  } kCases[] = {
      {"\"abc\"<\"abd\"", true},
      {"\"abd\"<=\"abc\"", false},
      {"\"b\">\"a\"", true},
      {"\"abc\"=\"abc\"", true},
      {"\"abc\"#\"abc\"", false},
      {"\"\"<\"a\"", true},
      {"f=\"abc\"", true},  // a fixed string and a text, both ways round
      {"\"abc\"=f", true},
      {"f<\"abd\"", true},
      {"\"abd\">=f", true},
      {"\"ab\">f", false},
      {"!01/01/2019!<!01/01/2020!", true},
      {"!01/01/2020!=!01/01/2020!", true},
      {"!01/01/2020!>=!01/01/2021!", false},
      {"!01/01/2020!#!01/01/2021!", true},
  };
  for (const auto& c : kCases) {
    Run(std::string("Declare fixed text(10;f)\rf:=\"abc\"\rr:=") + c.expression);
    EXPECT_EQ(FirstError(), 0) << c.expression;
    const ValueCell r = Value("r");
    ASSERT_EQ(r.type, kValBoolean) << c.expression;
    EXPECT_EQ(CellBoolean(r), c.want) << c.expression;
  }
}

}  // namespace
