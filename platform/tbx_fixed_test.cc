// Fixed-point and fraction arithmetic: rounding, saturation, trigonometry.
#include "platform/tbx_fixed.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(FixedArithmetic, MultiplyDivideRatioRound) {
  struct Case {
    TbxFixed a, b, product, quotient;
  } cases[] = {
      {0x20000, 0x18000, 0x30000, 0x15555},  // 2 × 1.5, 2 / 1.5
      {-0x20000, 0x18000, -0x30000, -0x15555},
      {0x10000, 0, 0, kMax},  // division by zero saturates
      {-0x10000, 0, 0, -kMax},
      {0x7FFF0000, 0x20000, kMax, 0x3FFF8000},  // overflow saturates
      {1, 0x8000, 1, 2},                        // half of the last bit rounds up
      {-1, 0x8000, -1, -2},                     // and down below zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    EXPECT_EQ(TbxFixedMultiply(c.a, c.b), c.product);
    EXPECT_EQ(TbxFixedDivide(c.a, c.b), c.quotient);
  }
  EXPECT_EQ(TbxFixedRatio(1, 3), 0x5555);
  EXPECT_EQ(TbxFixedRatio(-3, 0), -kMax);
  EXPECT_EQ(TbxFixedRound(0x18000), 2);
  EXPECT_EQ(TbxFixedRound(0x17FFF), 1);
  EXPECT_EQ(TbxFixedRound(-0x18000), -2);  // halves away from zero
  EXPECT_EQ(TbxFixedRound(-0x17FFF), -1);
  EXPECT_EQ(TbxFixedRound(kMax), 32767);  // 32767.99 stays in 16 bits
  EXPECT_EQ(TbxFixedRound(kMin), -32768);
  EXPECT_DOUBLE_EQ(TbxFixedToReal(-0x8000), -0.5);
  EXPECT_EQ(TbxRealToFixed(1e12), kMax);
  EXPECT_EQ(TbxRealToFixed(-2.25), -0x24000);
}

TEST(FixedArithmetic, FractionsAndTrigonometry) {
  EXPECT_EQ(TbxFractionSin(0), 0);
  EXPECT_EQ(TbxFractionCos(0), kTbxFractOne);
  // 90 degrees the way the chart converts them: 90 / 57.275 in 16.16.
  const TbxFixed right_angle = TbxFixedDivide(90 << 16, 0x394668);
  EXPECT_NEAR(TbxFractionSin(right_angle) / double(kTbxFractOne), 1.0, 1e-3);
  EXPECT_NEAR(TbxFractionCos(right_angle) / double(kTbxFractOne), 0.0, 3e-3);
  // Fixed × fraction is fixed; fraction × fraction a fraction.
  EXPECT_EQ(TbxFractionMultiply(0x30000, kTbxFractOne / 2), 0x18000);
  EXPECT_EQ(TbxFractionMultiply(kTbxFractOne / 2, kTbxFractOne / 2), kTbxFractOne / 4);
  EXPECT_EQ(TbxFractionMultiply(kMax, kMax), kMax);
  EXPECT_EQ(TbxFractionMultiply(-1, kTbxFractOne / 2), -1);  // -0.5 of the last bit
}

}  // namespace
