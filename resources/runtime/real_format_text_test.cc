#include "resources/runtime/real_format_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "resources/runtime/number_settings.h"

namespace {

std::string Text(const unsigned char* p) { return std::string(p + 1, p + 1 + p[0]); }

struct P {
  unsigned char b[256];
  explicit P(const std::string& s) {
    b[0] = static_cast<unsigned char>(s.size());
    std::memcpy(b + 1, s.data(), s.size());
  }
};

class RealTextTest : public testing::Test {
 protected:
  void SetUp() override { ResetNumberSettings(); }
  void TearDown() override { ResetNumberSettings(); }

  // RealToString into a heap buffer of exactly the documented size, so that
  // AddressSanitizer sees any write past it.
  std::string Show(double x, bool useDot = true) {
    auto buf = std::make_unique<unsigned char[]>(kNumberTextBufferSize);
    RealToString(&x, buf.get(), useDot);
    EXPECT_LE(buf[0], kNumberTextMax);
    double stored;
    std::memcpy(&stored, buf.get() + 1 + buf[0], sizeof stored);
    EXPECT_EQ(std::memcmp(&stored, &x, sizeof x), 0) << "value bytes after the text";
    return Text(buf.get());
  }

  double Read(const std::string& s, bool useDot = true) {
    double x = -12345;
    PStrToReal(P(s).b, &x, useDot);
    return x;
  }
};

TEST_F(RealTextTest, RealToStringWithDot) {
  const struct {
    double value;
    const char* want;
  } kCases[] = {
      {0.1, "0.1"},  // trailing noise "...056" cut at a '0'
      {0.3, "0.3"},  // run of nines rounded up
      {-2.5, "-2.5"},
      {1e15, "1000000000000000"},  // largest exponent in fixed form
      {1e20, "1.00000e+20"},       // beyond: 6 significant digits
      {-1e20, "-1.00000e+20"},
      {1e16, "1.00000e+16"},
      {1e-16, "1.00000e-16"},
      {1e-5, "0.00001"},
      {0.0, "0"},
      {-0.0, "0"},
      {42.0, "42"},
      {123456789.123, "123456789.123"},
      {9.95, "9.95"},              // 9.9499999... rounded up
      {9.9999999999999996, "10"},  // carry through the separator
      {0.9999999999999999, "1"},
      {1.0 / 3.0, "0.3333333333333333148"},  // other digits stay
      {0.1 + 0.2, "0.3"},
      {HUGE_VAL, "INF"},
      {-HUGE_VAL, "-INF"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Show(c.value), c.want) << c.value;
  EXPECT_EQ(Show(std::numeric_limits<double>::quiet_NaN()), "");
}

TEST_F(RealTextTest, RealToStringSeparators) {
  CurrentNumberSettings().decimalSeparator = ',';
  EXPECT_EQ(Show(2.5, false), "2,5");
  EXPECT_EQ(Show(0.3, false), "0,3");
  EXPECT_EQ(Show(1e14, false), "100000000000000");  // zeros after ',' dropped too
  EXPECT_EQ(Show(1e20, false), "1,00000e+20");
  // The flag asks for '.' whatever the system uses; rounding still applies.
  EXPECT_EQ(Show(0.3, true), "0.3");
  EXPECT_EQ(Show(-2.5, true), "-2.5");
}

TEST_F(RealTextTest, RoundingDigitsSetting) {
  // Below 1 means 5: the digit 5 places from the end decides.
  CurrentNumberSettings().roundingDigits = 0;
  EXPECT_EQ(Show(0.1 + 0.2), "0.3");
  // With 2 the digit looked at is a '4', which leaves the text.
  CurrentNumberSettings().roundingDigits = 2;
  EXPECT_EQ(Show(0.1 + 0.2), "0.3000000000000000444");
}

TEST_F(RealTextTest, RealToStringStaysInItsBuffer) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    Show(x);
  }
  // The longest fixed forms: just above the floating limit.
  Show(-1.2345678901234567e-15);
  Show(-9.999999999999999e15);
}

TEST_F(RealTextTest, PStrToReal) {
  const struct {
    const char* text;
    double want;
    // clang-format off
  } kCases[] = {
      {"abc", 0},        {"", 0},           {".", 0},
      {"-3.25", -3.25},  {"1,234.5", 1234.5},  // thousands separator skipped
      {"$ 12.50", 12.5}, {"1.25E2", 125},   {"2e-3", 0.002},
      {"1.", 1},         {".5", 0.5},       {"1e", 1},
      {"1e-", 1},        {"5-3", -3},       // dropped up to a valid start
      {"--7", -7},       {"-", 0},
  };
  // clang-format on
  for (const auto& c : kCases) EXPECT_EQ(Read(c.text), c.want) << c.text;
  EXPECT_EQ(Read("1e999"), HUGE_VAL);
  EXPECT_EQ(Read("-1e999"), -HUGE_VAL);
  EXPECT_EQ(Read("1e-999"), 0.0);
}

TEST_F(RealTextTest, PStrToRealSeparators) {
  CurrentNumberSettings().decimalSeparator = ',';
  EXPECT_EQ(Read("12,5", false), 12.5);
  EXPECT_EQ(Read("1.234,5", false), 1234.5);
  EXPECT_EQ(Read("12.5", true), 12.5);
  EXPECT_EQ(Read("12,5", true), 125);
}

TEST_F(RealTextTest, PStrToRealReadsAtMost80Characters) {
  std::string s = "1" + std::string(79, '0') + "999";
  EXPECT_EQ(Read(s), 1e79);
}

TEST_F(RealTextTest, RoundTrip) {
  for (double x : {0.1, -2.5, 123456.75, 1e-3, 98765.4321}) EXPECT_EQ(Read(Show(x)), x) << x;
}

TEST_F(RealTextTest, PStrFindChar) {
  EXPECT_EQ(PStrFindChar('c', P("abcabc").b), 3);
  EXPECT_EQ(PStrFindChar('z', P("abcabc").b), 0);
  EXPECT_EQ(PStrFindChar('a', P("").b), 0);
}

}  // namespace
