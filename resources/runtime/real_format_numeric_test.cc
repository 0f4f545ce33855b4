#include "resources/runtime/real_format_numeric.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "resources/runtime/number_settings.h"
#include "resources/runtime/real_format_text.h"

namespace {

std::string Text(const unsigned char* p) { return std::string(p + 1, p + 1 + p[0]); }

struct P {
  unsigned char b[256];
  explicit P(const std::string& s) {
    b[0] = static_cast<unsigned char>(s.size());
    std::memcpy(b + 1, s.data(), s.size());
  }
};

class NumberFormatTest : public testing::Test {
 protected:
  void SetUp() override { ResetNumberSettings(); }
  void TearDown() override { ResetNumberSettings(); }

  // The value's text as RealToString makes it, shown through format, in a heap
  // buffer of exactly 81 + 8 bytes.
  std::string Format(double x, const std::string& format) {
    auto buf = std::make_unique<unsigned char[]>(kNumberTextBufferSize);
    RealToString(&x, buf.get(), false);
    ApplyNumberFormat(buf.get(), P(format).b);
    EXPECT_LE(buf[0], kNumberTextMax);
    return Text(buf.get());
  }
  std::string FormatText(const std::string& number, const std::string& format) {
    auto buf = std::make_unique<unsigned char[]>(kNumberTextBufferSize);
    std::memset(buf.get(), 0, kNumberTextBufferSize);
    std::memcpy(buf.get(), P(number).b, number.size() + 1);
    ApplyNumberFormat(buf.get(), P(format).b);
    return Text(buf.get());
  }
};

struct Case {
  double value;
  const char* format;
  const char* want;
};

TEST_F(NumberFormatTest, Placeholders) {
  const Case kCases[] = {
      {1234.5, "###,##0.00", "1,234.50"},
      {-1234.5, "###,##0.00", "-1,234.50"},  // the sign before the digits
      {0, "###,##0.00", "0.00"},
      {0.5, "#.##", ".5"},  // a lone zero writes nothing
      {-0.5, "#.##", "-.5"},
      {-0.5, "0.00", "-0.50"},
      {0, "###.##", ""},
      {0.05, "0.00", "0.05"},
      {5, "0,000", "0,005"},
      {1000000, "#,###,###", "1,000,000"},
      {12, "^^^^", "  12"},  // fill character on the left
      {-12, "^^^^", " -12"},
      {-12, "####", "-12"},
      {-123, "0,000", "-123"},
      {12, "^^^.^^", " 12   "},  // no fraction: the point is filled too
      {12.5, "^^^.^^", " 12.5 "},
      {12, "###.##", "12"},
      {12.5, "###.0#", "12.5"},
      {12, "###.0#", "12.0"},
      {12.345, "##0.0", "12.3"},    // surplus fraction digits dropped
      {42, "$##0 net", "$42 net"},  // literals stay
  };
  for (const Case& c : kCases)
    EXPECT_EQ(Format(c.value, c.format), c.want) << c.value << " " << c.format;
}

TEST_F(NumberFormatTest, Overflow) {
  const Case kCases[] = {
      {12345, "###", "<<<"},   {12345, "#,###", "<<<<<"},
      {123, "##.00", "<<<<<"}, {-123, "###", "-123"},  // the sign alone never overflows
      {12.5, ".##", ".5"},                             // no integer placeholder at all: no overflow
  };
  for (const Case& c : kCases)
    EXPECT_EQ(Format(c.value, c.format), c.want) << c.value << " " << c.format;
}

TEST_F(NumberFormatTest, Sections) {
  const Case kCases[] = {
      {5, "#0.00;(#0.00)", "5.00"},      {-5, "#0.00;(#0.00)", "(5.00)"},
      {0, "#0.00;(#0.00);zero", "zero"},  // the third section as it stands
      {0, "#0.00;(#0.00)", "0.00"},      {-2.5, "#0.0;-#0.0;-", "-2.5"},
      {3, "#0;;nothing", "3"},           {-3, "#0;;nothing", ""},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(Format(c.value, c.format), c.want) << c.value << " " << c.format;
}

TEST_F(NumberFormatTest, UnchangedTexts) {
  // Scientific texts and empty formats leave the text as it is.
  EXPECT_EQ(Format(1e20, "###,##0.00"), "1.00000e+20");
  EXPECT_EQ(Format(-3.5e-18, "#0.00"), "-3.50000e-18");
  EXPECT_EQ(Format(12.5, ""), "12.5");
  EXPECT_EQ(Format(12.5, "\x01"), "12.5");  // one control character: empty
}

TEST_F(NumberFormatTest, LocaleSeparatorSplitsTheText) {
  CurrentNumberSettings().decimalSeparator = ',';
  EXPECT_EQ(Format(1234.5, "###,##0.00"), "1,234.50");
  EXPECT_EQ(Format(-0.25, "0.00"), "-0.25");
}

TEST_F(NumberFormatTest, SpecialFormats) {
  const Case kCases[] = {
      {255, "&$", "$FF"},
      {255, "&$0000", "$00FF"},
      {255, "&x", "0x00FF"},
      {70000, "&X", "0x00011170"},
      {3600, "&/1", "01:00:00"},
      {13 * 3600 + 300, "&/5", "1:05 PM"},
      {5400, "&/2", "01:30"},
      {3600.4, "&/1", "01:00:00"},  // a real is rounded to whole seconds
      {12345.678, "&4", "1.235e+04"},
      {12345.678, "&0", "1.23e+04"},                  // below 1: 3 digits
      {1.0 / 3.0, "&25", "3.33333333333333315e-01"},  // above 18: 18 digits
  };
  for (const Case& c : kCases)
    EXPECT_EQ(Format(c.value, c.format), c.want) << c.value << " " << c.format;
  // 35 characters or more: 32 digits.
  EXPECT_EQ(Format(1, "&$" + std::string(40, '0')), "$" + std::string(31, '0') + "1");
}

TEST_F(NumberFormatTest, FormatCharactersFromTheSettingsResource) {
  const uint8_t bytes[10] = {'@', '_', '0', '!', ',', '|', '.', '%', 0, '-'};
  SetNumberFormatCharacters(bytes, 10);
  EXPECT_EQ(Format(1234.5, "@@@ @@0,00"), "1 234,50");
  EXPECT_EQ(Format(7, "__0"), "..7");
  EXPECT_EQ(Format(-7, "@0|(@0)"), "(7)");
  EXPECT_EQ(Format(255, "%x"), "0x00FF");
  // Without the resource no character is a placeholder.
  SetNumberFormatCharacters(nullptr, 0);
  EXPECT_EQ(Format(12, "###"), "###");
}

TEST_F(NumberFormatTest, LongInputsStayInTheBuffer) {
  // An 80-character format whose only placeholder leaves no room for the sign.
  std::string format(79, 'x');
  format += "#";
  EXPECT_EQ(Format(-5, format).size(), 80u);
  // Formats beyond 80 characters are cut; texts longer than a number text.
  EXPECT_LE(Format(-123456789012345.0, std::string(200, '#')).size(), 80u);
  EXPECT_LE(FormatText(std::string(80, '9'), std::string(100, '0')).size(), 80u);
  // A text too long to carry the value after it is read back instead.
  EXPECT_EQ(FormatText(std::string(85, '1'), "&5"), "1.1111e+79");
}

}  // namespace
