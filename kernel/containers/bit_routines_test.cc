#include "kernel/containers/bit_routines.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

bool Bit(const std::vector<uint8_t>& m, int32_t i) { return (m[i >> 3] >> (i & 7)) & 1; }

std::vector<int32_t> ReferenceList(const std::vector<uint8_t>& m, int32_t bits) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < bits; ++i) {
    if (Bit(m, i)) v.push_back(i);
  }
  return v;
}

// Random bitmaps of several densities, with some whole 0x00 / 0xFF stretches
// so that the byte and word steps are taken.
std::vector<std::vector<uint8_t>> RandomBitmaps() {
  std::mt19937 rng(1107);
  std::vector<std::vector<uint8_t>> maps;
  for (double density : {0.0, 0.01, 0.2, 0.5, 0.9, 0.995, 1.0}) {
    for (int sizeIndex = 0; sizeIndex < 6; ++sizeIndex) {
      size_t bytes = std::uniform_int_distribution<size_t>(1, 300)(rng);
      std::vector<uint8_t> m(bytes);
      std::bernoulli_distribution bit(density);
      for (size_t i = 0; i < bytes; ++i) {
        if (i % 37 < 8 && sizeIndex % 2) {
          m[i] = (i % 37 < 4) ? 0x00 : 0xFF;  // stretches of whole bytes
          continue;
        }
        for (int b = 0; b < 8; ++b) m[i] |= static_cast<uint8_t>(bit(rng) << b);
      }
      maps.push_back(std::move(m));
    }
  }
  return maps;
}

TEST(BitRoutines, MatchABitByBitReference) {
  std::mt19937 rng(42);
  for (const std::vector<uint8_t>& map : RandomBitmaps()) {
    auto bits = static_cast<int32_t>(map.size() * 8);
    std::vector<int32_t> all = ReferenceList(map, bits);

    // FindNthSetBit, on every set bit; the bitmap is heap-exact so a read
    // past the answer's byte would show under ASan.
    for (size_t n = 0; n < all.size(); ++n) {
      ASSERT_EQ(FindNthSetBit(map.data(), static_cast<int32_t>(n)), all[n]) << "n " << n;
    }

    for (int trial = 0; trial < 50; ++trial) {
      int32_t a = std::uniform_int_distribution<int32_t>(0, bits)(rng);
      int32_t b = std::uniform_int_distribution<int32_t>(0, bits)(rng);
      int32_t start = std::min(a, b), end = std::max(a, b);
      int32_t want = -1;
      for (int32_t i = start; i < end; ++i) {
        if (Bit(map, i)) {
          want = i;
          break;
        }
      }
      ASSERT_EQ(FindNextSetBit(map.data(), start, end), want) << start << ".." << end;

      int32_t count = std::uniform_int_distribution<int32_t>(0, bits)(rng);
      std::vector<int32_t> prefix = ReferenceList(map, count);
      ASSERT_EQ(CountSetBits(map.data(), count), static_cast<int32_t>(prefix.size())) << count;
      std::vector<int32_t> out(prefix.size());
      ASSERT_EQ(ListSetBits(map.data(), out.data(), count), static_cast<int32_t>(prefix.size()));
      ASSERT_EQ(out, prefix);
    }
    EXPECT_EQ(FindNextSetBit(map.data(), 5, 5), -1);
    EXPECT_EQ(CountSetBits(map.data(), 0), 0);
  }
}

TEST(BitRoutines, ListSetBitsResumeContinuesWhereItStopped) {
  std::mt19937 rng(9);
  for (const std::vector<uint8_t>& map : RandomBitmaps()) {
    std::vector<int32_t> all = ReferenceList(map, static_cast<int32_t>(map.size() * 8));
    gListSetBitsIndex = 0;
    const uint8_t* cursor = map.data();
    int16_t consumed = 0;
    std::vector<int32_t> listed;
    for (;;) {
      auto count = std::uniform_int_distribution<int32_t>(1, 20)(rng);
      if (listed.size() + count > all.size()) break;
      std::vector<int32_t> out(count);  // exact: an overrun shows under ASan
      ListSetBitsResume(&cursor, &consumed, out.data(), count);
      listed.insert(listed.end(), out.begin(), out.end());
      // The cursor rests just after the last bit listed, and the running
      // index is the next bit to examine.
      int32_t last = listed.back();
      ASSERT_EQ(cursor - map.data(), last >> 3);
      ASSERT_EQ(consumed, (last & 7) + 1);
      ASSERT_EQ(gListSetBitsIndex, last + 1);
    }
    ASSERT_EQ(listed, std::vector<int32_t>(all.begin(), all.begin() + listed.size()));
  }
}

TEST(BitRoutines, ListSetBitsResumeStopsInsideAFullByte) {
  const uint8_t map[] = {0x00, 0xFF, 0x01};
  gListSetBitsIndex = 0;
  const uint8_t* cursor = map;
  int16_t consumed = 0;
  int32_t out[5];
  ListSetBitsResume(&cursor, &consumed, out, 3);
  EXPECT_EQ(std::vector<int32_t>(out, out + 3), (std::vector<int32_t>{8, 9, 10}));
  EXPECT_EQ(cursor, map + 1);
  EXPECT_EQ(consumed, 3);
  ListSetBitsResume(&cursor, &consumed, out, 5);
  EXPECT_EQ(std::vector<int32_t>(out, out + 5), (std::vector<int32_t>{11, 12, 13, 14, 15}));
  EXPECT_EQ(cursor, map + 1);
  EXPECT_EQ(consumed, 8);
  ListSetBitsResume(&cursor, &consumed, out, 1);
  EXPECT_EQ(out[0], 16);
  EXPECT_EQ(cursor, map + 2);
  EXPECT_EQ(consumed, 1);
}

}  // namespace
