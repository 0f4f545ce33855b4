// The cache size from the 'mem!' settings and the machine's memory.
#include "shell/app/cache_settings.h"

#include <gtest/gtest.h>

#include "platform/tbx_system.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/resource_access.h"

namespace {

constexpr uint64_t kMB = 0x100000;

TEST(CacheSizeTest, MachineSizesWithTheDefaults) {
  struct Case {
    uint64_t physical;
    int32_t expected;
  };
  const Case cases[] = {
      // Counted as 0x7D000000: 981467100 bytes, cut to the largest.
      {2048 * kMB, 104857600},
      {4096 * kMB, 104857600},
      // (256 - 128) MB / 100 x 50, the hundredth taken first.
      {256 * kMB, 67108850},
      // 160 MB: 32 MB / 100 x 50 is below the smallest.
      {160 * kMB, 16 * int32_t(kMB)},
      // No more memory than the reserve, and an unknown amount: the smallest.
      {128 * kMB, 16 * int32_t(kMB)},
      {64 * kMB, 16 * int32_t(kMB)},
      {0, 16 * int32_t(kMB)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComputeCacheSize(kCacheDefaultLargest, kCacheDefaultSmallest, kCacheDefaultReserve,
                               kCacheDefaultPercent, c.physical),
              c.expected)
        << c.physical / kMB << " MB";
  }
  EXPECT_EQ(ComputeCacheSize(0x3000000, 0x3000000, kCacheDefaultReserve, 50, 64 * kMB), 0x3000000)
      << "largest equal to smallest: that size whatever the memory";
  EXPECT_EQ(ComputeCacheSize(0xFFFFFFFF, 0, 0, 0xFFFF, 2048 * kMB), INT32_MAX)
      << "an absurd setting gives at most what a size can hold";
}

class CacheSettingsTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    ASSERT_GT(Create("S.QzB"), 0);
  }
  void TearDown() override {
    tbx::SetPhysicalMemoryOverride(0);
    PseudoTest::TearDown();
  }
  static void Put(int16_t id, uint32_t value) {
    ASSERT_EQ(ResPutLong(kCacheSettingsType, id, int32_t(value)), kNoErr);
  }
};

TEST_F(CacheSettingsTest, MemSettingsOfTheStructureChooseTheSize) {
  tbx::SetPhysicalMemoryOverride(256 * kMB);
  EXPECT_EQ(CacheZoneSizeFromSettings(), 67108850) << "no 'mem!': the defaults";

  Put(kMemIdPercent, 0x10019);  // only the low 16 bits count: 25 %
  EXPECT_EQ(CacheSizeSetting(), 33554425);
  Put(kMemIdReserve, 0x4000000);  // 64 MB kept: 192 MB / 100 x 25
  EXPECT_EQ(CacheSizeSetting(), 50331625);
  Put(kMemIdLargest, 0x2000000);
  EXPECT_EQ(CacheSizeSetting(), 0x2000000);
  Put(kMemIdSmallest, 0x2000000);
  tbx::SetPhysicalMemoryOverride(64 * kMB);
  EXPECT_EQ(CacheSizeSetting(), 0x2000000) << "largest equal to smallest";

  Put(kMemIdAutomatic, 0);
  EXPECT_EQ(CacheSizeSetting(), int32_t(kCacheDefaultFixed)) << "fixed, default 16 MB";
  Put(kMemIdFixedSize, 0x800000);
  EXPECT_EQ(CacheSizeSetting(), 0x800000);
}

}  // namespace
