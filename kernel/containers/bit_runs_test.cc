#include "kernel/containers/bit_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

namespace {

using Page = std::array<uint8_t, kAllocationPageBytes>;

void SetBit(Page& p, int32_t i) { p[i >> 3] |= static_cast<uint8_t>(1 << (i & 7)); }
bool Bit(const Page& p, int32_t i) { return (p[i >> 3] >> (i & 7)) & 1; }

Page Filled(uint8_t value) {
  Page p;
  p.fill(value);
  return p;
}

TEST(FindFreeBitRun, AllClearPageStopsAfterTheFirstWord) {
  Page clear = Filled(0);
  int32_t run = 0;
  EXPECT_EQ(FindFreeBitRun(clear.data(), &run, 10), 0);
  EXPECT_EQ(run, 32);

  run = 5;  // a run carried over from the previous page
  EXPECT_EQ(FindFreeBitRun(clear.data(), &run, 10), -1);
  EXPECT_EQ(run, 37);
}

TEST(FindFreeBitRun, ReportsThePageEndRunForTheNextPage) {
  Page p = Filled(0xFF);
  for (int32_t i = 4076; i < 4096; ++i) p[i >> 3] &= static_cast<uint8_t>(~(1 << (i & 7)));
  int32_t run = 0;
  EXPECT_EQ(FindFreeBitRun(p.data(), &run, 100), 4076);
  EXPECT_EQ(run, 20);

  // The next page continues the run from bit 0.
  Page next = Filled(0);
  SetBit(next, 90);
  EXPECT_EQ(FindFreeBitRun(next.data(), &run, 100), -1);
  EXPECT_EQ(run, 20 + 90);

  Page full = Filled(0xFF);
  run = 0;
  EXPECT_EQ(FindFreeBitRun(full.data(), &run, 1), 4096);
  EXPECT_EQ(run, 0);
  run = 7;  // a carried run that this page ends
  EXPECT_EQ(FindFreeBitRun(full.data(), &run, 100), 4096);
  EXPECT_EQ(run, 0);
}

TEST(FindFreeBitRun, RunReachingCountInsideAWordIsMeasuredToTheWordEnd) {
  Page p = Filled(0);
  SetBit(p, 0);
  SetBit(p, 2);
  int32_t run = 0;
  EXPECT_EQ(FindFreeBitRun(p.data(), &run, 10), 3);
  EXPECT_EQ(run, 29);
}

// Random pages made of runs of set and clear bits of mixed lengths.
Page RandomPage(std::mt19937& rng) {
  Page p = Filled(0);
  std::uniform_int_distribution<int> kind(0, 9);
  int32_t i = 0;
  bool set = std::bernoulli_distribution(0.5)(rng);
  while (i < kAllocationPageBits) {
    int k = kind(rng);
    int32_t length = k < 5   ? std::uniform_int_distribution<int32_t>(1, 8)(rng)
                     : k < 9 ? std::uniform_int_distribution<int32_t>(9, 80)(rng)
                             : std::uniform_int_distribution<int32_t>(81, 700)(rng);
    for (int32_t j = i; j < std::min(i + length, kAllocationPageBits); ++j) {
      if (set) SetBit(p, j);
    }
    i += length;
    set = !set;
  }
  return p;
}

TEST(FindFreeBitRun, MatchesTheFirstRunThatReachesTheCount) {
  std::mt19937 rng(512);
  for (int trial = 0; trial < 400; ++trial) {
    Page page = RandomPage(rng);
    int32_t incoming = trial % 3 == 0 ? std::uniform_int_distribution<int32_t>(1, 60)(rng) : 0;
    int32_t count = std::uniform_int_distribution<int32_t>(1, 300)(rng);

    // Reference, bit by bit: the first run whose length reaches count, or the
    // run that touches the page end.
    int32_t refStart = incoming ? -1 : 0, refRun = incoming;
    bool found = false;
    if (refRun >= count) found = true;
    for (int32_t i = 0; i < kAllocationPageBits && !found; ++i) {
      if (Bit(page, i)) {
        refRun = 0;
        refStart = i + 1;
      } else if (++refRun >= count) {
        found = true;
      }
    }
    if (incoming >= count) continue;  // callers never carry a run that already fits

    int32_t run = incoming;
    int32_t start = FindFreeBitRun(page.data(), &run, count);
    ASSERT_EQ(start, refStart) << "trial " << trial;
    if (found) {
      ASSERT_GE(run, count) << "trial " << trial;
      ASSERT_LE(run, count + 31) << "trial " << trial;
    } else {
      ASSERT_EQ(run, refRun) << "trial " << trial;
    }
    // The reported run is clear from its start for its whole length.
    int32_t first = start < 0 ? 0 : start;
    int32_t onPage = start < 0 ? run - incoming : run;
    for (int32_t i = first; i < first + onPage; ++i) ASSERT_FALSE(Bit(page, i)) << i;
  }
}

TEST(LongestClearRun, MatchesABitByBitReference) {
  EXPECT_EQ(LongestClearRun(Filled(0).data()), 4096);
  EXPECT_EQ(LongestClearRun(Filled(0xFF).data()), 0);
  std::mt19937 rng(4096);
  for (int trial = 0; trial < 400; ++trial) {
    Page page = RandomPage(rng);
    int32_t longest = 0, current = 0;
    for (int32_t i = 0; i < kAllocationPageBits; ++i) {
      current = Bit(page, i) ? 0 : current + 1;
      longest = std::max(longest, current);
    }
    ASSERT_EQ(LongestClearRun(page.data()), longest) << "trial " << trial;
  }
}

}  // namespace
