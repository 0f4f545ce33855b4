#include "resources/runtime/pstring_numbers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Text(const unsigned char* p) { return std::string(p + 1, p + 1 + p[0]); }

struct P {
  unsigned char b[256];
  explicit P(const std::string& s) {
    b[0] = static_cast<unsigned char>(s.size());
    std::memcpy(b + 1, s.data(), s.size());
  }
};

TEST(PStringNumbers, DecimalText) {
  unsigned char out[16];
  LongToPString(out, -2147483647 - 1);
  EXPECT_EQ(Text(out), "-2147483648");
  NumToPString(-2147483647 - 1, out);
  EXPECT_EQ(Text(out), "-2147483648");
  NumToPString(0, out);
  EXPECT_EQ(Text(out), "0");
  LongToPString(out, -42);
  EXPECT_EQ(Text(out), "-42");
}

TEST(PStringNumbers, PStrToLongTakesDigitsAndToggles) {
  // clang-format off
  const std::pair<const char*, int32_t> kCases[] = {
      {"1-2-3", 123},  {"--5", 5},           {"a7b", 7},
      {"-12", -12},    {"", 0},              {"4294967297", 1},  // wraps
      {"1 000,5", 10005}, {"2147483648", -2147483647 - 1},
  };
  // clang-format on
  for (auto [text, want] : kCases) EXPECT_EQ(PStrToLong(P(text).b), want) << text;
  // Only the first 80 characters are read.
  std::string s(80, 'x');
  s += "9";
  EXPECT_EQ(PStrToLong(P(s).b), 0);
  EXPECT_EQ(PStrToLong(P(std::string(79, 'x') + "9").b), 9);
}

TEST(PStringNumbers, Hex) {
  unsigned char out[16];
  const struct {
    uint32_t value;
    bool padded;
    const char* want;
    // clang-format off
  } kCases[] = {
      {255, true, "0x00FF"},        {74565, true, "0x00012345"},
      {255, false, "FF"},           {0, false, "0"},
      {0, true, "0x0000"},          {0xFFFF, true, "0xFFFF"},
      {0x10000, true, "0x00010000"}, {0xDEADBEEF, false, "DEADBEEF"},
  };
  // clang-format on
  for (const auto& c : kCases) {
    LongToHexPString(c.value, out, c.padded);
    EXPECT_EQ(Text(out), c.want);
  }
  EXPECT_EQ(HexPStrToLong(P("0x00FF").b), 255);
  EXPECT_EQ(HexPStrToLong(P("dead beef").b), int32_t(0xDEADBEEF));
  EXPECT_EQ(HexPStrToLong(P("1FFFFFFFF").b), -1);  // wraps
  EXPECT_EQ(HexPStrToLong(P("zz").b), 0);
}

}  // namespace
