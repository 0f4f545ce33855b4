#include "resources/runtime/real_format_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class RealCompareTest : public testing::Test {
 protected:
  void TearDown() override { RealComparisonTolerance = 1e-6; }
};

bool Equal(double a, double b) { return RealEqual(&a, &b); }

TEST_F(RealCompareTest, EqualWithinTolerance) {
  EXPECT_DOUBLE_EQ(RealComparisonTolerance, 1e-6);
  EXPECT_TRUE(Equal(1.0, 1.0000005));
  EXPECT_FALSE(Equal(1.0, 1.000002));
  EXPECT_TRUE(Equal(-3.0, -3.0000009));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(Equal(nan, nan));
  EXPECT_FALSE(Equal(1.0, nan));
}

TEST_F(RealCompareTest, ComparisonLevelCommand) {
  EXPECT_FALSE(SetRealComparisonLevel(0.01));
  EXPECT_DOUBLE_EQ(RealComparisonTolerance, 1e-6);
  EXPECT_FALSE(SetRealComparisonLevel(-1e-9));
  EXPECT_FALSE(SetRealComparisonLevel(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_DOUBLE_EQ(RealComparisonTolerance, 1e-6);
  EXPECT_TRUE(SetRealComparisonLevel(0.001));
  EXPECT_TRUE(Equal(1.0, 1.0009));
  EXPECT_TRUE(SetRealComparisonLevel(0));
  EXPECT_FALSE(Equal(1.0, 1.0000001));
  EXPECT_TRUE(Equal(1.0, 1.0));
}

TEST_F(RealCompareTest, BeyondToleranceAgreesWithEqual) {
  // For every pair exactly one of less, equal and greater holds.
  const double kPairs[][2] = {
      {1.0, 1.0000005}, {1.0, 1.000002}, {1.000002, 1.0}, {0.0, 1e-6},
      {5.0, 5.0},       {-1.0, 1.0},     {1e300, -1e300},
  };
  for (const auto& p : kPairs) {
    const int count = int(RealLessBeyondTolerance(p[0], p[1])) + int(Equal(p[0], p[1])) +
                      int(RealGreaterBeyondTolerance(p[0], p[1]));
    EXPECT_EQ(count, 1) << p[0] << " " << p[1];
  }
  EXPECT_TRUE(RealLessBeyondTolerance(1.0, 1.000002));
  EXPECT_FALSE(RealLessBeyondTolerance(1.0, 1.0000005));
  EXPECT_TRUE(RealGreaterBeyondTolerance(1.000002, 1.0));
}

TEST_F(RealCompareTest, ExactOrderAndNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(RealLessOrEqual(1.0, 1.0));
  EXPECT_FALSE(RealLessOrEqual(1.0000001, 1.0));  // exact, no tolerance
  EXPECT_TRUE(RealGreaterOrEqual(2.0, 1.0));
  EXPECT_FALSE(RealLessOrEqual(nan, 1.0));
  EXPECT_FALSE(RealGreaterOrEqual(1.0, nan));
}

}  // namespace
