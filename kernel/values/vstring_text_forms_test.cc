#include "kernel/values/vstring_text_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "kernel/values/number_text_hooks.h"
#include "kernel/values/vstring.h"
#include "kernel/values/vstring_test_support.h"

namespace {

class TextFormsTest : public StringTest {
 protected:
  void TearDown() override {
    SetNumberTextHooks(NumberTextHooks{});
    StringTest::TearDown();
  }
  static std::string Format(int32_t value, int32_t format) {
    VText t;
    t.FromLongFormatted(value, format);
    return Utf8(t);
  }
  static VText Text(const char* s) {
    VText t;
    t.FromCString(s, kEncodingAnsi);
    return t;
  }
};

TEST_F(TextFormsTest, FormatLongWritesDecimalHexAndFourCharacterCodes) {
  struct Case {
    int32_t value;
    int32_t format;
    const char* want;
  };
  const Case kCases[] = {
      {0, 0, "0"},
      {-42, 0, "-42"},
      {std::numeric_limits<int32_t>::min(), 0, "-2147483648"},
      {0x54455854, 16, "TEXT"},
      {255, 17, "FF"},
      {0, 17, ""},
      {-1, 17, "FFFFFFFF"},
      {255, 18, "FF"},
      {256, 18, "00"},
      {10, 19, "000A"},
      {0x1234ABCD, 20, "1234ABCD"},
      {-1, 21, "00000000FFFFFFFF"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Format(c.value, c.format), c.want) << c.value << " format " << c.format;
  }
}

TEST_F(TextFormsTest, FormatsWithoutATextOfTheirOwnAreDecimalAndEnd) {
  // 4-15 and above 21 would go to FormatReal and straight back; they end as
  // decimal text.
  for (int32_t format : {4, 9, 15, 22, 100, -1}) {
    EXPECT_EQ(Format(-123, format), "-123") << format;
    VText t;
    t.FromRealFormatted(77.9, format);
    EXPECT_EQ(Utf8(t), format > 3 ? "77" : "") << format;
  }
}

TEST_F(TextFormsTest, FormatLong8CoversTheWholeRange) {
  VText t;
  t.FromLong8Formatted(std::numeric_limits<int64_t>::min(), 0);
  EXPECT_EQ(Utf8(t), "-9223372036854775808");
  t.FromLong8Formatted(0x0123456789ABCDEFLL, 21);
  EXPECT_EQ(Utf8(t), "0123456789ABCDEF");
  t.FromLong8Formatted(0x0123456789ABCDEFLL, 20);
  EXPECT_EQ(Utf8(t), "89ABCDEF");
}

// Stand-ins for the runtime's number routines.
void FakeRealToString(const double* value, TbxPString out, bool) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", *value);
  out[0] = uint8_t(std::strlen(text));
  std::memcpy(out + 1, text, out[0]);
}
void FakeApplyNumberFormat(TbxPString text, TbxConstPString format) {
  // "[text]" so that the test sees the format was applied.
  if (format[0] == 0) return;
  uint8_t n = text[0];
  std::memmove(text + 2, text + 1, n);
  text[1] = '[';
  text[n + 2] = ']';
  text[0] = uint8_t(n + 2);
}

TEST_F(TextFormsTest, RealsAreWrittenByTheRuntimesRoutinesWithoutAHost) {
  NumberTextHooks hooks;
  hooks.real_to_string = FakeRealToString;
  hooks.apply_number_format = FakeApplyNumberFormat;
  SetNumberTextHooks(hooks);
  VText t;
  t.FromReal(2.5);
  EXPECT_EQ(Utf8(t), "2.5");
  t.FromLongFormatted(7, 2);  // formats 1-3 of an integer are reals
  EXPECT_EQ(Utf8(t), "7");

  VMacStr<31> format;
  format.FromCString("###", kEncodingMacRoman);
  t.FromCString("12", kEncodingAnsi);
  t.ApplyNumberFormat(&format);
  EXPECT_EQ(Utf8(t), "[12]");
  VMacStr<31> none;
  t.ApplyNumberFormat(&none);
  EXPECT_EQ(Utf8(t), "[12]");
}

struct LongCase {
  const char* text;
  int32_t want;
};

TEST_F(TextFormsTest, GetLongSkipsNonDigitsAndHonoursSignAndExponent) {
  const LongCase kCases[] = {
      {"12x3", 123},  {"5-3", 53},          {"-7", -7},        {"0-5", -5}, {"2e3", 2000},
      {"1.9", 1},     {"1.5e1", 10},        {"3e-1", 0},       {"", 0},     {"abc", 0},
      {"-2E2", -200}, {"1e99", 2147483647}, {"4294967297", 1},  // wraps as 32 bits
  };
  for (const LongCase& c : kCases) {
    EXPECT_EQ(Text(c.text).GetLong(), c.want) << c.text;
  }
  VStringConventions comma;
  comma.decimalSeparator = ',';
  SetStringConventions(comma);
  EXPECT_EQ(Text("1,5").GetLong(), 1);
  EXPECT_EQ(Text("1.5").GetLong(), 15);
  EXPECT_EQ(Text("70000").GetWord(), 4464);
}

TEST_F(TextFormsTest, GetLong8ReadsSixtyFourBitsWithoutExponents) {
  EXPECT_EQ(Text("9223372036854775807").GetLong8(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Text("-12e3").GetLong8(), -123);
  EXPECT_EQ(Text("5-3").GetLong8(), 53);
  EXPECT_EQ(Text("0-3").GetLong8(), -3);
  EXPECT_EQ(Text("12.9").GetLong8(), 12);
}

struct RealCase {
  const char* text;
  double want;
};

TEST_F(TextFormsTest, GetRealReadsSignFractionAndExponent) {
  const RealCase kCases[] = {
      {"1.25E2", 125.0},
      {"1e123", 1e123},
      {"-0.5", -0.5},
      {"+3", 3.0},
      {"", 0.0},
      {"1.5.7", 1.5},  // a second separator ends the fraction
      {"2.5e-2", 0.025},
      {"1 234.5", 1234.5},
      // Long fractions neither overflow a scale nor lose their digits.
      {"0.123456789012345", 0.123456789012345},
      {"3.14159265358979323846264338327950288", 3.141592653589793},
      {"1e400", std::numeric_limits<double>::infinity()},
      {"1e-400", 0.0},
  };
  for (const RealCase& c : kCases) {
    EXPECT_DOUBLE_EQ(Text(c.text).GetReal(), c.want) << c.text;
  }
  EXPECT_DOUBLE_EQ(Text("1,25").GetRealWith(','), 1.25);
}

struct HourCase {
  const char* text;
  int32_t want;
};

TEST_F(TextFormsTest, GetHourReadsGroupsAndDayHalfSuffixes) {
  constexpr int32_t kInvalid = std::numeric_limits<int32_t>::min();
  const HourCase kCases[] = {
      {"1:30", 5400},        {"1:60", kInvalid}, {"7 PM", 68400},     {"7 pm", 68400},
      {"7 AM", 25200},       {"7:15 PM", 69300}, {"7", kInvalid},     {"1:2:3", 3723},
      {"1:2:3:4", kInvalid}, {"-1:30", -5400},   {"1:-30", kInvalid}, {":30", kInvalid},
      {"1:30x", kInvalid},   {"", kInvalid},     {"0:0:59", 59},      {"1:00:60", kInvalid},
      {"7  PM", 68400},
  };
  for (const HourCase& c : kCases) {
    EXPECT_EQ(Text(c.text).GetHour(), c.want) << c.text;
  }
  VStringConventions dot;
  dot.timeSeparator = '.';
  SetStringConventions(dot);
  EXPECT_EQ(Text("2.05").GetHour(), 7500);
}

struct DateCase {
  const char* text;
  int16_t order;
  DateRec want;
};

TEST_F(TextFormsTest, GetDateReadsGroupsInTheSystemOrderAndWidensYears) {
  const DateCase kCases[] = {
      {"03/04/05", 1, {3, 4, 2005}},     {"03/04/45", 1, {3, 4, 1945}},
      {"03/04/29", 1, {3, 4, 2029}},     {"03/04/30", 1, {3, 4, 1930}},
      {"12/25/2007", 0, {25, 12, 2007}}, {"2007/12/25", 2, {25, 12, 2007}},
      {"12/2007/25", 3, {25, 12, 2007}}, {"25/2007/12", 4, {25, 12, 2007}},
      {"2007/25/12", 5, {25, 12, 2007}}, {"", 0, {0, 0, 0}},
      {"12252007", 0, {0, 0, 0}},  // no separator
      {"1/2/3/4", 0, {0, 0, 0}},   // a third separator
      {"1/2/-3", 0, {0, 0, 0}},    // a negative group
      {"1/2x/3", 0, {0, 0, 0}},          {"/1/2", 0, {0, 0, 0}},
      {"0/5/2000", 0, {0, 0, 0}},       // month below 1
      {"5/0/2000", 0, {0, 0, 0}},       // day below 1
      {"5/5/99999", 0, {0, 0, 0}},      // a year no date can hold
      {"2/31/2001", 0, {31, 2, 2001}},  // not checked against the month
  };
  for (const DateCase& c : kCases) {
    VStringConventions conv;
    conv.dateOrder = c.order;
    SetStringConventions(conv);
    DateRec out{9, 9, 9};
    Text(c.text).GetDate(&out);
    EXPECT_EQ(out, c.want) << c.text << " order " << c.order;
  }
  VStringConventions dash;
  dash.dateSeparator = '-';
  dash.dateOrder = 1;
  SetStringConventions(dash);
  DateRec out;
  Text("3-4-2005").GetDate(&out);
  EXPECT_EQ(out, (DateRec{3, 4, 2005}));
}

// Stand-ins for the runtime's date and time texts.
void FakeDateToString(const DateRec& d, TbxPString out, int16_t format) {
  char text[64];
  std::snprintf(text, sizeof text, "%d.%d.%d/f%d", d.day, d.month, d.year, format);
  out[0] = uint8_t(std::strlen(text));
  std::memcpy(out + 1, text, out[0]);
}
void FakeTimeToString(int32_t seconds, TbxPString out, int16_t format) {
  char text[64];
  std::snprintf(text, sizeof text, "%ds/f%d", seconds, format);
  out[0] = uint8_t(std::strlen(text));
  std::memcpy(out + 1, text, out[0]);
}

TEST_F(TextFormsTest, DatesAndTimesAreWrittenByTheInstalledTexts) {
  VStringConventions conv;
  conv.dateToString = FakeDateToString;
  conv.timeToString = FakeTimeToString;
  SetStringConventions(conv);
  VText t;
  t.SetNull(true);
  t.FromDate(DateRec{25, 12, 2007});
  EXPECT_EQ(Utf8(t), "25.12.2007/f0");
  EXPECT_FALSE(t.IsNull());
  t.FromDateFormatted(DateRec{1, 2, 3}, 7);
  EXPECT_EQ(Utf8(t), "1.2.3/f7");
  VDate date(DateRec{4, 5, 2006});
  t.FromDateValue(date, 2);  // appends
  EXPECT_EQ(Utf8(t), "1.2.3/f74.5.2006/f2");
  t.FromHour(90);
  EXPECT_EQ(Utf8(t), "90s/f0");
  t.FromHourValue(5, 3);
  EXPECT_EQ(Utf8(t), "5s/f3");
  t.SetFromDate(date, 1);  // empties first
  EXPECT_EQ(Utf8(t), "4.5.2006/f1");
  VHour hour(3600);
  t.SetFromTime(hour, 5);
  EXPECT_EQ(Utf8(t), "3600s/f5");
}

}  // namespace
