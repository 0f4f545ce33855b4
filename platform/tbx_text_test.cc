#include "platform/tbx_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string Text(const unsigned char* p) { return std::string(p + 1, p + 1 + p[0]); }

TEST(TbxText, UpcaseModes) {
  unsigned char s[] = "az{`AZ\x87\x8a\x96\x9f\xbe\xbf\xcf\xd8\xa7\xde\xf5\xb5";
  unsigned char t[sizeof s];
  std::memcpy(t, s, sizeof s);
  TbxStringUpcase(s, int32_t(sizeof s - 1), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s)),
            "AZ{`AZ\xe7\x80\x84\x86\xae\xaf\xce\xd9\xa7\xde\xf5\xb5");
  TbxStringUpcase(t, int32_t(sizeof t - 1), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(t)),
            "AZ{`AZ\x87\x8a\x96\x9f\xbe\xbf\xcf\xd8\xa7\xde\xf5\xb5");
  // Upper-case bytes are fixed points of mode 1.
  for (int c = 0; c < 256; ++c) {
    unsigned char once = static_cast<unsigned char>(c);
    TbxStringUpcase(&once, 1, 1);
    unsigned char twice = once;
    TbxStringUpcase(&twice, 1, 1);
    EXPECT_EQ(once, twice) << c;
  }
}

TEST(TbxText, NumberToString) {
  unsigned char out[16];
  // clang-format off
  const std::pair<int32_t, const char*> kCases[] = {
      {0, "0"}, {7, "7"}, {-45, "-45"}, {2147483647, "2147483647"},
      {std::numeric_limits<int32_t>::min(), "-2147483648"}};
  for (auto [value, want] : kCases) {
    // clang-format on
    TbxNumberToString(value, out);
    EXPECT_EQ(Text(out), want);
  }
}

TEST(TbxText, TruncateFollowsTheRoundingDirection) {
  struct Case {
    int16_t mode;
    double x, want;
  };
  const Case kCases[] = {
      {kTbxRoundToNearest, 2.5, 2.0},    {kTbxRoundToNearest, 3.5, 4.0},
      {kTbxRoundToNearest, -2.7, -3.0},  {kTbxRoundDownward, 2.7, 2.0},
      {kTbxRoundDownward, -2.1, -3.0},   {kTbxRoundUpward, 2.1, 3.0},
      {kTbxRoundTowardZero, -2.9, -2.0},
  };
  for (const Case& c : kCases) {
    TbxSetRoundingDirection(c.mode);
    EXPECT_EQ(TbxGetRoundingDirection(), c.mode);
    EXPECT_EQ(TbxRealTruncate(c.x), c.want) << c.mode << " " << c.x;
  }
  TbxSetRoundingDirection(kTbxRoundDownward);
  TbxSetRoundingDirection(9);  // unknown: unchanged
  EXPECT_EQ(TbxGetRoundingDirection(), kTbxRoundDownward);
  TbxSetRoundingDirection(kTbxRoundToNearest);
  EXPECT_TRUE(std::isnan(TbxRealTruncate(std::nan(""))));
}

TEST(TbxText, DecimalText) {
  struct Case {
    uint8_t style;
    int16_t digits;
    double x;
    const char* want;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case kCases[] = {
      {0, 19, 0.3, "2.999999999999999889e-01"},
      {0, 6, 1e20, "1.00000e+20"},
      {0, 3, -1234.5, "-1.23e+03"},
      {0, 0, 7.0, "7e+00"},                      // below 1 digit counts as 1
      {0, 40, 0.1, "1.000000000000000056e-01"},  // above 19 counts as 19
      {0, 19, 0.0, "0.000000000000000000e+00"},
      {0, 5, -0.0, "-0.0000e+00"},
      {1, 2, 12.345, "12.35"},  // 12.345 is stored above the tie
      {1, 0, 2.5, "2"},         // exact tie: even
      {1, 3, -0.5, "-0.500"},
      {1, -4, 99.9, "100"},
      {0, 6, inf, "INF"},
      {1, 6, -inf, "-INF"},
      {0, 6, std::nan(""), "NAN"},
  };
  unsigned char out[81];
  for (const Case& c : kCases) {
    TbxRealToDecimalText({c.style, c.digits}, c.x, out);
    EXPECT_EQ(Text(out), c.want) << c.x;
  }
  // Fixed text beyond 80 characters falls back to the floating form.
  TbxRealToDecimalText({1, 10}, -1e300, out);
  EXPECT_EQ(Text(out), "-1.000000000000000053e+300");
  TbxRealToDecimalText({1, 80}, 1.0, out);
  EXPECT_EQ(Text(out), "1.000000000000000000e+00");  // "1." and 80 zeros is 82
}

}  // namespace
