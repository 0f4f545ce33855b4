#include "platform/tbx_extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using Bytes = std::array<unsigned char, 10>;

uint64_t BitsOf(double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}

double DoubleOfBits(uint64_t b) {
  double d;
  std::memcpy(&d, &b, 8);
  return d;
}

Bytes Ext(int signAndExponent, uint64_t significand) {
  Bytes b{};
  b[0] = static_cast<unsigned char>(signAndExponent >> 8);
  b[1] = static_cast<unsigned char>(signAndExponent);
  for (int i = 9; i >= 2; --i) {
    b[i] = static_cast<unsigned char>(significand);
    significand >>= 8;
  }
  return b;
}

double ToDouble(const Bytes& b) {
  double d = -123.0;
  TbxExtended80ToDouble(b.data(), &d);
  return d;
}

Bytes ToExt(double d) {
  Bytes b{};
  TbxDoubleToExtended80(d, b.data());
  return b;
}

std::string Hex(const Bytes& b) {
  std::string s;
  char buf[4];
  for (unsigned char c : b) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    s += buf;
  }
  return s;
}

constexpr uint64_t kTop = uint64_t{1} << 63;

TEST(TbxExtended, KnownEncodings) {
  struct Case {
    double value;
    const char* hex;
  };
  const Case kCases[] = {
      {1.0, "3FFF8000000000000000"},
      {-2.0, "C0008000000000000000"},
      {0.0, "00000000000000000000"},
      {-0.0, "80000000000000000000"},
      {std::numeric_limits<double>::infinity(), "7FFF8000000000000000"},
      {-std::numeric_limits<double>::infinity(), "FFFF8000000000000000"},
      {DBL_MAX, "43FEFFFFFFFFFFFFF800"},
      {DBL_MIN, "3C018000000000000000"},
      {std::numeric_limits<double>::denorm_min(), "3BCD8000000000000000"},
      {0.1, "3FFBCCCCCCCCCCCCD000"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(Hex(ToExt(c.value)), c.hex);
    double back = ToDouble(ToExt(c.value));
    EXPECT_EQ(BitsOf(back), BitsOf(c.value));
  }
}

TEST(TbxExtended, InfinitiesZerosAndUnnormals) {
  EXPECT_EQ(ToDouble(Ext(0x3FFF, kTop)), 1.0);
  EXPECT_EQ(ToDouble(Ext(0x7FFF, kTop)), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ToDouble(Ext(0xFFFF, kTop)), -std::numeric_limits<double>::infinity());
  double negZero = ToDouble(Ext(0x8000, 0));
  EXPECT_EQ(negZero, 0.0);
  EXPECT_TRUE(std::signbit(negZero));
  // A zero significand with a non-zero exponent is still zero.
  EXPECT_EQ(BitsOf(ToDouble(Ext(0x4000, 0))), 0u);
  // An unnormal (integer bit clear) is read by its value: 0.5 * 2^1 = 1.
  EXPECT_EQ(ToDouble(Ext(0x4000, kTop >> 1)), 1.0);
}

TEST(TbxExtended, RangeLimits) {
  const double inf = std::numeric_limits<double>::infinity();
  // Beyond the double range: infinity with the sign kept.
  EXPECT_EQ(ToDouble(Ext(0x3FFF + 1024, kTop)), inf);
  EXPECT_EQ(ToDouble(Ext(0x8000 | (0x3FFF + 5000), kTop)), -inf);
  // DBL_MAX's significand plus more than half an ulp rounds up to infinity;
  // exactly half an ulp is a tie and goes to the even neighbour (infinity too,
  // as DBL_MAX is odd).
  EXPECT_EQ(ToDouble(Ext(0x43FE, 0xFFFFFFFFFFFFF800)), DBL_MAX);
  EXPECT_EQ(ToDouble(Ext(0x43FE, 0xFFFFFFFFFFFFFBFF)), DBL_MAX);
  EXPECT_EQ(ToDouble(Ext(0x43FE, 0xFFFFFFFFFFFFFC00)), inf);
  // Tiny: the smallest subnormal, half of it (a tie, to 0), a bit more than
  // half (up to the smallest subnormal), far below (0), and extended denormals.
  const double tiny = std::numeric_limits<double>::denorm_min();
  EXPECT_EQ(ToDouble(Ext(0x3FFF - 1074, kTop)), tiny);
  EXPECT_EQ(BitsOf(ToDouble(Ext(0x3FFF - 1075, kTop))), 0u);
  EXPECT_EQ(ToDouble(Ext(0x3FFF - 1075, kTop | 1)), tiny);
  EXPECT_EQ(ToDouble(Ext(0x3FFF - 1076, 0xFFFFFFFFFFFFFFFF)), 0.0);
  EXPECT_EQ(BitsOf(ToDouble(Ext(0x8000 | (0x3FFF - 3000), kTop))), kTop);
  EXPECT_EQ(BitsOf(ToDouble(Ext(0x0000, 0x1234))), 0u);
  // 1.5 times the smallest subnormal is a tie between 1 and 2 units: 2.
  EXPECT_EQ(ToDouble(Ext(0x3FFF - 1074, kTop | (kTop >> 1))), 2 * tiny);
  // A subnormal that rounds up into the smallest normal.
  EXPECT_EQ(ToDouble(Ext(0x3FFF - 1023, 0xFFFFFFFFFFFFFFFF)), DBL_MIN);
  // DBL_MIN / 2 exactly is subnormal and exact.
  EXPECT_EQ(ToDouble(Ext(0x3FFF - 1023, kTop)), DBL_MIN / 2);
}

TEST(TbxExtended, TiesToEvenOnTheElevenDroppedBits) {
  struct Case {
    uint64_t significand;
    uint64_t wantFraction;  // of a double in [1, 2)
  };
  const Case kCases[] = {
      {kTop | 0x3FF, 0},          // below half: down
      {kTop | 0x400, 0},          // tie, kept bits even: down
      {kTop | 0x401, 1},          // above half: up
      {kTop | 0x800 | 0x400, 2},  // tie, kept bits odd: up to even
      {kTop | 0x800 | 0x3FF, 1},  // below half: down
      {0xFFFFFFFFFFFFFC00, 0},    // tie, odd: carries into the exponent
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.significand);
    double d = ToDouble(Ext(0x3FFF, c.significand));
    uint64_t bits = BitsOf(d);
    if (c.significand == 0xFFFFFFFFFFFFFC00) {
      EXPECT_EQ(d, 2.0);
    } else {
      EXPECT_EQ(bits >> 52, 0x3FFu);
      EXPECT_EQ(bits & ((uint64_t{1} << 52) - 1), c.wantFraction);
    }
  }
}

TEST(TbxExtended, NaNsStayNaNsWithTheirPayload) {
  // Quiet NaN with a payload in the kept bits: both directions keep it.
  uint64_t qnan = 0x7FF8000000000ABCull;
  Bytes e = ToExt(DoubleOfBits(qnan));
  EXPECT_EQ(Hex(e), "7FFFC00000000055E000");
  EXPECT_EQ(BitsOf(ToDouble(e)), qnan);
  // Negative signalling NaN: bit-exact round trip.
  uint64_t snan = 0xFFF0000000000001ull;
  EXPECT_EQ(BitsOf(ToDouble(ToExt(DoubleOfBits(snan)))), snan);
  // A payload held only in the dropped bits must still read as a NaN.
  double d = ToDouble(Ext(0x7FFF, kTop | 0x7FF));
  EXPECT_TRUE(std::isnan(d));
  // Without the integer bit too.
  EXPECT_TRUE(std::isnan(ToDouble(Ext(0xFFFF, 1))));
}

TEST(TbxExtended, InPlaceInATenByteSlot) {
  // The double lands in the first 8 bytes of the slot it was read from, and a
  // double held in a slot converts into the same slot; the slot is unaligned.
  unsigned char buffer[11] = {};
  unsigned char* slot = buffer + 1;
  Bytes e = ToExt(-1234.5625);
  std::memcpy(slot, e.data(), 10);
  TbxExtended80ToDouble(slot, reinterpret_cast<double*>(slot));
  double d;
  std::memcpy(&d, slot, 8);
  EXPECT_EQ(d, -1234.5625);
  TbxDoubleToExtended80(d, slot);
  EXPECT_EQ(std::memcmp(slot, e.data(), 10), 0);
}

TEST(TbxExtended, RandomDoublesRoundTripExactly) {
  std::mt19937_64 rng(20240611);
  for (int i = 0; i < 200000; ++i) {
    uint64_t bits = rng();
    Bytes e = ToExt(DoubleOfBits(bits));
    ASSERT_EQ(BitsOf(ToDouble(e)), bits) << std::hex << bits;
  }
}

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
// On x86-64 the host's long double is the same extended format (little-endian),
// so its conversion to double is an independent reference for the rounding.
double HostConversion(const Bytes& e) {
  unsigned char native[16] = {};
  for (int i = 0; i < 10; ++i) native[i] = e[9 - i];
  long double x;
  std::memcpy(&x, native, sizeof native < sizeof x ? sizeof native : sizeof x);
  return static_cast<double>(x);
}

TEST(TbxExtended, RandomExtendedValuesRoundLikeTheHost) {
  std::mt19937_64 rng(77);
  for (int i = 0; i < 200000; ++i) {
    int sign = int(rng() & 1) << 15;
    // Exponents concentrated around the double range and its edges.
    int exponent;
    switch (rng() % 4) {
      case 0: exponent = int(rng() % 0x7FFF); break;
      case 1: exponent = 0x3FFF - 1100 + int(rng() % 100); break;  // subnormal edge
      case 2: exponent = 0x3FFF + 1000 + int(rng() % 40); break;   // overflow edge
      default: exponent = 0x3FFF - 1022 + int(rng() % 2046); break;
    }
    uint64_t significand = rng();
    if (rng() % 3 == 0) significand &= ~uint64_t{0x3FF};  // many exact ties
    if (rng() % 5 == 0) significand |= 0x400;
    if (exponent == 0) {
      significand &= ~kTop;  // a canonical denormal
    } else {
      significand |= kTop;  // canonical normal
    }
    Bytes e = Ext(sign | exponent, significand);
    ASSERT_EQ(BitsOf(ToDouble(e)), BitsOf(HostConversion(e))) << Hex(e);
  }
}
#endif

}  // namespace
