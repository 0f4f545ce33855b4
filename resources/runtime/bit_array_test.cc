#include "resources/runtime/bit_array.h"

#include <gtest/gtest.h>

namespace {

TEST(BitArray, NumberedFromTheLastByte) {
  struct Case {
    int16_t bit;
    unsigned char b0, b1;
  };
  const Case kCases[] = {
      {0, 0x00, 0x01},  {7, 0x00, 0x80},      {8, 0x01, 0x00},
      {9, 0x02, 0x00},  {15, 0x80, 0x00},     {16, 0x00, 0x00},
      {-1, 0x00, 0x00}, {-32768, 0x00, 0x00}, {32767, 0x00, 0x00},
  };
  for (const Case& c : kCases) {
    unsigned char a[4] = {0xAA, 0, 0, 0xAA};  // guards on both sides
    BitSet(a + 1, c.bit, 2);
    EXPECT_EQ(a[1], c.b0) << c.bit;
    EXPECT_EQ(a[2], c.b1) << c.bit;
    EXPECT_EQ(a[0], 0xAA);
    EXPECT_EQ(a[3], 0xAA);
    bool inside = c.bit >= 0 && c.bit < 16;
    EXPECT_EQ(BitTest(a + 1, c.bit, 2) != 0, inside) << c.bit;
    BitClear(a + 1, c.bit, 2);
    EXPECT_EQ(a[1] | a[2], 0);
  }
  unsigned char ones[2] = {0xFF, 0xFF};
  EXPECT_EQ(BitTest(ones, 16, 2), 0);
  BitClear(ones, 16, 2);
  BitClear(ones, -1, 2);
  EXPECT_EQ(ones[0] & ones[1], 0xFF);
}

TEST(BitArray, SetRange) {
  struct Case {
    int16_t first, last;
    unsigned char b0, b1;
  };
  const Case kCases[] = {
      {3, 100, 0xFF, 0xF8}, {-5, 2, 0x00, 0x07}, {4, 3, 0x00, 0x00},   {0, -1, 0x00, 0x00},
      {16, 20, 0x00, 0x00}, {6, 9, 0x03, 0xC0},  {15, 15, 0x80, 0x00},
  };
  for (const Case& c : kCases) {
    unsigned char a[4] = {0xAA, 0, 0, 0xAA};
    BitSetRange(a + 1, c.first, c.last, 2);
    EXPECT_EQ(a[1], c.b0) << c.first << ".." << c.last;
    EXPECT_EQ(a[2], c.b1) << c.first << ".." << c.last;
    EXPECT_EQ(a[0], 0xAA);
    EXPECT_EQ(a[3], 0xAA);
  }
  unsigned char one = 0;
  BitSetRange(&one, 3, 100, 1);
  EXPECT_EQ(one, 0xF8);
}

}  // namespace
