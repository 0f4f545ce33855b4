#include "commands/builtin/internal_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "commands/builtin/dispatcher.h"

namespace {

using command_test::P;
using value_test::Describe;

class InternalCommandsTest : public command_test::CommandTest {
 protected:
  // Internal command n on raw slots; the result register described.
  std::string Run(int16_t n, std::vector<void*> slots, ValueCell preset = ValueCell{}) {
    return RunCommand(n, std::move(slots), preset);
  }
  void* Text(const std::string& s) { return TextValue(s); }
  void* Date(int16_t day, int16_t month, int16_t year) {
    DateRec d{};
    d.day = day;
    d.month = month;
    d.year = year;
    return Value(MakeDateCell(d));
  }
  void* PText(const std::string& s) {
    texts_.push_back(P(s));
    return texts_.back().data();
  }
  std::deque<std::vector<unsigned char>> texts_;
};

TEST_F(InternalCommandsTest, Comparisons) {
  struct Case {
    int16_t command;
    std::vector<void*> operands;
    const char* want;
  };
  const Case kCases[] = {
      {2051, {Text("abc"), Text("abd")}, "8:-1"},
      {2051, {Text("abc"), Text("abc")}, "8:0"},
      {2052, {Date(3, 4, 2005), Date(2, 4, 2005)}, "8:1"},
      {2052, {Date(3, 4, 2005), Date(3, 5, 2005)}, "8:-1"},
      {2052, {Date(3, 4, 2005), Date(3, 4, 2005)}, "8:0"},
      {2053, {PText("alpha"), PText("beta")}, "8:-1"},
      {2054, {PText("b"), Text("a")}, "8:1"},
      {2055, {Text("a"), PText("b")}, "8:-1"},
      {2054, {PText("b"), Value(ValueCell{})}, "8:1"},
      {2054, {PText(""), Value(ValueCell{})}, "8:0"},
      {2055, {Value(ValueCell{}), PText("b")}, "8:-1"},
  };
  for (const Case& c : kCases) EXPECT_EQ(Run(c.command, c.operands), c.want) << c.command;
}

TEST_F(InternalCommandsTest, RepeatingText) {
  // Ten characters 5000 times: cut to 3276 repetitions.
  Run(2056, {Text("0123456789"), Value(MakeLongCell(5000))});
  ASSERT_EQ(result_.type, kValText);
  EXPECT_EQ(CellTextLength(result_), 32760);
  // Either order; a fixed-string register takes what fits.
  EXPECT_EQ(Run(2056, {Value(MakeRealCell(3)), Text("ab")}, MakeFixedStringCell(5, P("zz").data())),
            "24:abab");
  EXPECT_EQ(Run(2056, {Text("ab"), Value(MakeLongCell(3))}), "2:ababab");
  EXPECT_EQ(Run(2056, {Text("ab"), Value(MakeLongCell(-1))}), "5:");
}

TEST_F(InternalCommandsTest, DateArithmetic) {
  EXPECT_EQ(Run(2057, {Date(1, 3, 2004), Date(1, 2, 2004)}, MakeLongCell(0)), "9:29");
  EXPECT_EQ(Run(2057, {Date(1, 2, 2004), Date(1, 3, 2004)}), "1:-29");
  EXPECT_EQ(Run(2059, {Date(28, 2, 2004), Value(MakeLongCell(2))}), "4:1/3/2004");
  EXPECT_EQ(Run(2058, {Date(1, 1, 2005), Value(MakeRealCell(1))}), "4:31/12/2004");
}

TEST_F(InternalCommandsTest, RaisingAnError) {
  Run(2061, {reinterpret_cast<void*>(uintptr_t(37))});
  ASSERT_GT(RecordedLanguageErrorCount(), 0);
  EXPECT_EQ(RecordedLanguageError(0).code, 37);
  ClearRecordedLanguageErrors();
  CurrentLanguageTask()->errorsSuppressed = 1;
  Run(2061, {reinterpret_cast<void*>(uintptr_t(37))});
  CurrentLanguageTask()->errorsSuppressed = 0;
  EXPECT_EQ(RecordedLanguageErrorCount(), 0);
}

}  // namespace
