#include "commands/builtin/string_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "commands/builtin/dispatcher.h"
#include "resources/runtime/text_compare_tables.h"

namespace {

using command_test::P;
using value_test::Describe;

class StringCommandsTest : public command_test::CommandTest {
 protected:
  void TearDown() override {
    ResetTextCompareSettings();
    CommandTest::TearDown();
  }
  std::string Run(int16_t n, std::vector<void*> slots, ValueCell preset = ValueCell{}) {
    return RunCommand(n, std::move(slots), preset);
  }
  // The characters of a text result, whatever their length.
  std::string TextOf() {
    if (result_.type != kValText) return "<" + Describe(result_) + ">";
    if (!CellTextHandle(result_)) return "";
    return std::string(static_cast<const char*>(TbxHandleDeref(CellTextHandle(result_))),
                       size_t(CellTextLength(result_)));
  }
  void* Long(int32_t v) { return Value(MakeLongCell(v)); }
  void* Real(double v) { return Value(MakeRealCell(v)); }
  void* Text(const std::string& s) { return TextValue(s); }
  void* Fixed(const std::string& s) { return Value(MakeFixedStringCell(80, P(s).data())); }
};

TEST_F(StringCommandsTest, CuttingAndJoining) {
  struct Case {
    int16_t command;
    std::vector<std::string> texts;
    std::vector<int32_t> numbers;
    const char* want;
  };
  // clang-format off
  const Case kCases[] = {
      {12, {"abcdef"}, {0}, "abcdef"},        {12, {"abcdef"}, {3}, "cdef"},
      {12, {"abcdef"}, {7}, ""},              {12, {"abcdef"}, {2, 3}, "bcd"},
      {12, {"abcdef"}, {5, 9}, "ef"},         {12, {"abcdef"}, {2, -32000}, "bcdef"},
      {12, {"abcdef"}, {2, -1}, ""},
      {231, {"abcd", "XY"}, {3}, "abXYcd"},   {231, {"abcd", "XY"}, {0}, "XYabcd"},
      {231, {"abcd", "XY"}, {99}, "abcdXY"},
      {232, {"abcdef"}, {2, 3}, "aef"},       {232, {"abcdef"}, {5, 9}, "abcd"},
      {232, {"abcdef"}, {7, 1}, "abcdef"},    {232, {"abcdef"}, {2, 0}, "abcdef"},
      {234, {"abcdef", "XY"}, {2}, "aXYdef"}, {234, {"abcdef", "XYZ"}, {5}, "abcdXY"},
      {234, {"abcdef", "XY"}, {0}, "abcdef"},
  };
  // clang-format on
  for (const Case& c : kCases) {
    std::vector<void*> slots;
    for (const std::string& t : c.texts) slots.push_back(Text(t));
    for (int32_t n : c.numbers) slots.push_back(Long(n));
    Run(c.command, slots);
    EXPECT_EQ(TextOf(), c.want) << c.command << " " << c.texts[0] << " " << c.numbers[0];
  }
  // Two texts of 16000 characters: the first is returned as it was.
  const std::string half(16000, 'a');
  Run(231, {Text(half), Text(std::string(16000, 'b')), Long(1)});
  EXPECT_EQ(TextOf(), half);
  // A fixed-string result is cut to its capacity.
  EXPECT_EQ(Run(12, {Text("abcdef"), Long(2)}, MakeFixedStringCell(3, P("").data())), "24:bcd");
}

TEST_F(StringCommandsTest, Replacing) {
  struct Case {
    std::string text, pattern, replacement;
    int32_t most;  // -9: no fourth parameter
    std::string want;
  };
  const Case kCases[] = {
      {"a-b-c", "-", "+", -9, "a+b+c"}, {"a-b-c", "-", "+", 1, "a+b-c"},
      {"a-b-c", "-", "", -9, "abc"},    {"a-b-c", "", "+", -9, "a-b-c"},
      {"a-b-c", "-", "+", 0, "a-b-c"},  {"a-b-c", "-", "+", -4, "a-b-c"},
      {"ab", "abc", "x", -9, "ab"},     {"Hello", "l", "_", -9, "He__o"},
      {"aaaa", "aa", "b", -9, "bb"},
  };
  for (const Case& c : kCases) {
    std::vector<void*> slots{Text(c.text), Text(c.pattern), Text(c.replacement)};
    if (c.most != -9) slots.push_back(Long(c.most));
    Run(233, slots);
    EXPECT_EQ(TextOf(), c.want) << c.text << " " << c.pattern << " " << c.most;
  }
  // A replacement that would pass 32000 characters stops there, the rest of
  // the text kept as it was.
  const std::string text = std::string(10, '-') + std::string(31000, 'x');
  Run(233, {Text(text), Text("-"), Text(std::string(200, 'y'))});
  const std::string out = TextOf();
  EXPECT_LE(out.size(), 32000u);
  EXPECT_EQ(out.substr(0, 800), std::string(800, 'y'));
  EXPECT_EQ(out.substr(800, 6), "------");
}

TEST_F(StringCommandsTest, Case) {
  EXPECT_EQ((Run(13, {Text("abc xyz")}), TextOf()), "ABC XYZ");
  EXPECT_EQ((Run(14, {Fixed("ABC Xyz")}), TextOf()), "abc xyz");
  // 0xCC is lowered to 0x8B only in the table mode.
  Run(14, {Text("\xCC\x80")});
  EXPECT_EQ(TextOf(), "\xCC\x8A");
  CollationPair identity;
  CollationPairIdentity(&identity);
  SetStructureCollationPair(identity.t1, identity.t2);
  Run(14, {Text("\xCC\x80")});
  EXPECT_EQ(TextOf(), "\x8B\x8A");
  // Language 130: the sharp s becomes "SS" in the upper case.
  ResetTextCompareSettings();
  CurrentTextCompareSettings().languageCode = kLanguageSharpS;
  Run(13, {Text("stra\247e")});
  EXPECT_EQ(TextOf(), "STRASSE");
}

// 360: the options choose the case; unknown options, both cases at once or
// an empty text give the empty text.
TEST_F(StringCommandsTest, TextTransformation) {
  struct Case {
    const char* text;
    int32_t options;
    const char* want;
  };
  const Case cases[] = {
      {"Mixed Case", 0x8000, "MIXED CASE"}, {"Mixed Case", 0x4000, "mixed case"},
      {"Mixed Case", 0, "Mixed Case"},      {"Mixed Case", 0xC000, ""},
      {"Mixed Case", 0x0100, ""},           {"", 0x8000, ""},
  };
  for (const Case& c : cases) {
    Run(360, {Text(c.text), Value(MakeLongCell(c.options)), Value(MakeLongCell(1))});
    EXPECT_EQ(TextOf(), c.want) << c.options;
  }
}

TEST_F(StringCommandsTest, NumbersAndCodes) {
  EXPECT_EQ(Run(10, {Long(-42)}), "2:-42");
  EXPECT_EQ(Run(10, {Real(2.5)}), "2:2.5");
  EXPECT_EQ(Run(10, {Real(1234.5), Text("###,##0.00")}), "2:1,234.50");
  ValueCell time;
  time.type = kValTime;
  SetCellLong(time, 3725);
  EXPECT_EQ(Run(10, {Value(time)}), "2:01:02:05");
  EXPECT_EQ(Run(10, {Value(time), Long(2)}), "2:01:02");

  // Into a long-integer result only digits count, each '-' turns the sign.
  EXPECT_EQ(Run(11, {Text("abc")}, MakeLongCell(5)), "9:0");
  EXPECT_EQ(Run(11, {Text("-1-2x3")}, MakeLongCell(5)), "9:123");
  EXPECT_EQ(Run(11, {Text("-2.5e1")}), "1:-25");
  EXPECT_EQ(Run(11, {Value(MakeBooleanCell(true))}), "1:1");
  EXPECT_EQ(Run(11, {Long(3)}, MakeLongCell(7)), "9:7");

  EXPECT_EQ(Run(15, {Text("cd"), Text("abcdcd")}), "1:3");
  EXPECT_EQ(Run(15, {Text("x"), Text("abc")}), "1:0");
  EXPECT_EQ(Run(16, {Fixed("abcd")}), "1:4");
  EXPECT_EQ(Run(16, {Text(std::string(20000, 'z'))}), "1:20000");
  EXPECT_EQ(Run(91, {Text("A")}), "1:65");
  EXPECT_EQ(Run(91, {Text("")}), "1:0");
  EXPECT_EQ((Run(90, {Long(0x141)}), TextOf()), "A");
}

}  // namespace
