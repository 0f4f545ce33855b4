#include "resources/runtime/byte_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "platform/tbx_extended.h"

namespace {

TEST(ByteOrder, SingleValuesAndArrays) {
  unsigned char b[17];
  std::iota(b, b + 17, 0);
  Swap64Array(b + 1, 2);  // each value reversed on its own, unaligned
  const unsigned char want64[17] = {0, 8, 7, 6, 5, 4, 3, 2, 1, 16, 15, 14, 13, 12, 11, 10, 9};
  EXPECT_EQ(std::memcmp(b, want64, 17), 0);

  std::iota(b, b + 17, 0);
  Swap32Array(b + 1, 3);
  Swap16Array(b + 13, 2);
  const unsigned char want[17] = {0, 4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 14, 13, 16, 15};
  EXPECT_EQ(std::memcmp(b, want, 17), 0);

  std::iota(b, b + 17, 0);
  Swap16InPlace(b);
  Swap32InPlace(b + 2);
  Swap64InPlace(b + 6);
  const unsigned char one[17] = {1, 0, 5, 4, 3, 2, 13, 12, 11, 10, 9, 8, 7, 6, 14, 15, 16};
  EXPECT_EQ(std::memcmp(b, one, 17), 0);

  Swap16Array(b, 0);
  Swap64Array(b, -3);
  EXPECT_EQ(std::memcmp(b, one, 17), 0);
}

TEST(ByteOrder, RealArraysSeparateAndInPlace) {
  const double values[] = {1.0, -0.0, 3.25e-310, 6.02214076e23, -1e300};
  constexpr int n = 5;
  std::vector<unsigned char> want(10 * n);
  for (int i = 0; i < n; ++i) TbxDoubleToExtended80(values[i], want.data() + 10 * i);

  std::vector<unsigned char> stored(10 * n);
  DoubleToExtended80Array(values, stored.data(), n);
  EXPECT_EQ(stored, want);

  // In place: the doubles at the front of a 10-byte-per-element area.
  std::vector<unsigned char> area(10 * n);
  std::memcpy(area.data(), values, sizeof values);
  DoubleToExtended80Array(area.data(), area.data(), n);
  EXPECT_EQ(area, want);
  Extended80ToDoubleArray(area.data(), area.data(), n);
  EXPECT_EQ(std::memcmp(area.data(), values, sizeof values), 0);

  double back[n];
  Extended80ToDoubleArray(want.data(), back, n);
  EXPECT_EQ(std::memcmp(back, values, sizeof values), 0);
}

}  // namespace
