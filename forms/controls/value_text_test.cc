#include "forms/controls/value_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"

namespace {

ValueCell Str(const char* s) {
  ValueCell c;
  c.type = kValString;
  c.payload[0] = uint8_t(std::strlen(s));
  std::memcpy(c.payload + 1, s, c.payload[0]);
  return c;
}

ValueCell Bool(bool v) {
  ValueCell c;
  c.type = kValBoolean;
  SetCellBoolean(c, v);
  return c;
}

ValueCell Long(int32_t v) {
  ValueCell c;
  c.type = kValLong;
  SetCellLong(c, v);
  return c;
}

std::string P(const char* s) { return std::string(1, char(std::strlen(s))) + s; }
const unsigned char* U(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

TEST(ValueText, DisplayTextsByType) {
  struct Case {
    const char* name;
    ValueCell cell;
    std::string format;  // length-prefixed; empty: no format
    std::string want;
    uint8_t kind;
  };
  const Case cases[] = {
      {"string as it is", Str("abc"), "", "abc", 0},
      {"string through a mask", Str("12345"), P("##-###"), "12-345", 0},
      {"boolean true, first word", Bool(true), P("Yes;No"), "Yes", 0},
      {"boolean false, second word", Bool(false), P("Yes;No"), "No", 0},
      {"boolean without separator", Bool(true), P("Yes"), "True", 0},
      {"boolean without format", Bool(false), "", "False", 0},
      {"long integer", Long(-42), "", "-42", kValueTextNumeric},
  };
  for (const Case& c : cases) {
    std::string out;
    uint8_t kind = 99;
    ASSERT_TRUE(
        FormatValueForDisplay(c.cell, c.format.empty() ? nullptr : U(c.format), &out, &kind))
        << c.name;
    EXPECT_EQ(out, c.want) << c.name;
    EXPECT_EQ(kind, c.kind) << c.name;
  }
  ValueCell array;
  array.type = kValLongArray;
  std::string out = "x";
  EXPECT_FALSE(FormatValueForDisplay(array, nullptr, &out, nullptr));
  EXPECT_TRUE(out.empty());
}

TEST(ValueText, RawTexts) {
  std::string out;
  ValueCell text;
  text.type = kValText;
  const TbxHandle h = TbxHandleNew(5);
  std::memcpy(TbxHandleDeref(h), "hello", 5);
  SetCellText(text, 5, h);
  ASSERT_TRUE(FormatValueRaw(text, 0, &out));
  EXPECT_EQ(out, "hello");
  ValueClear(&text);
  // A length past the handle reads no further than the handle.
  ValueCell damaged;
  damaged.type = kValText;
  const TbxHandle small = TbxHandleNew(2);
  std::memcpy(TbxHandleDeref(small), "ok", 2);
  SetCellText(damaged, 900, small);
  ASSERT_TRUE(FormatValueRaw(damaged, 0, &out));
  EXPECT_EQ(out, "ok");
  ValueClear(&damaged);
  ASSERT_TRUE(FormatValueRaw(Long(7), 0, &out));
  EXPECT_EQ(out, "7");
  ValueCell wide;
  wide.type = kValWide;
  ASSERT_TRUE(FormatValueRaw(wide, 0, &out));
  EXPECT_TRUE(out.empty());
  ValueCell undefined;
  EXPECT_FALSE(FormatValueRaw(undefined, 0, &out));
}

}  // namespace
