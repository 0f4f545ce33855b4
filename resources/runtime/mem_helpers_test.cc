#include "resources/runtime/mem_helpers.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

TEST(MemHelpers, FillsAndOr) {
  std::vector<unsigned char> b(23, 0x5A);
  MemZero(b.data() + 1, 21);  // unaligned start, odd length
  EXPECT_EQ(b[0], 0x5A);
  EXPECT_EQ(b[22], 0x5A);
  for (int i = 1; i < 22; ++i) EXPECT_EQ(b[i], 0) << i;
  MemFillFF(b.data(), 3);
  MemClear(b.data() + 1, 1);
  MemClear(b.data(), -4);
  EXPECT_EQ(b[0], 0xFF);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b[2], 0xFF);
  unsigned char d[3] = {0x01, 0x10, 0x00}, s[3] = {0x02, 0x10, 0x80};
  MemOr(d, s, 3);
  EXPECT_EQ(d[0], 0x03);
  EXPECT_EQ(d[1], 0x10);
  EXPECT_EQ(d[2], 0x80);
}

TEST(MemHelpers, BlockMoveFastIsOverlapSafeOnBothSides) {
  for (int count : {1, 7, 16, 17, 100}) {
    SCOPED_TRACE(count);
    std::vector<unsigned char> up(200), down(200);
    std::iota(up.begin(), up.end(), 0);
    std::iota(down.begin(), down.end(), 0);
    BlockMoveFast(up.data(), up.data() + 3, count);      // destination after source
    BlockMoveFast(down.data() + 3, down.data(), count);  // destination before source
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(up[3 + i], i);
      EXPECT_EQ(down[i], 3 + i);
    }
    EXPECT_EQ(up[3 + count], 3 + count);
  }
}

TEST(MemHelpers, BytesCopyReturnsTheEnd) {
  unsigned char s[4] = {1, 2, 3, 4}, d[6] = {};
  unsigned char* end = static_cast<unsigned char*>(BytesCopy(s, d + 1, 4));
  EXPECT_EQ(end, d + 5);
  EXPECT_EQ(d[4], 4);
  EXPECT_EQ(d[5], 0);
  EXPECT_EQ(BytesCopy(s, d, 0), d);
}

TEST(MemHelpers, CounterCarriesAndDefaultRoutineKeepsTheFirst) {
  uint32_t c[2] = {0, 0xFFFFFFFE};
  Counter64Increment(c);
  EXPECT_EQ(c[0], 0u);
  EXPECT_EQ(c[1], 0xFFFFFFFFu);
  Counter64Increment(c);
  EXPECT_EQ(c[0], 1u);
  EXPECT_EQ(c[1], 0u);
  uint32_t top[2] = {0xFFFFFFFF, 0xFFFFFFFF};
  Counter64Increment(top);  // wraps as a 64-bit counter
  EXPECT_EQ(top[0], 0u);
  EXPECT_EQ(top[1], 0u);

  using Routine = int (*)(int);
  Routine variable = nullptr;
  Routine a = [](int x) { return x + 1; };
  Routine b = [](int x) { return x * 2; };
  EXPECT_EQ(DefaultRoutineSet(a, &variable), a);
  EXPECT_EQ(DefaultRoutineSet(b, &variable), a);
  EXPECT_EQ(variable, a);
}

}  // namespace
