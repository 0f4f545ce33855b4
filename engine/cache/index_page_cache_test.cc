#include "engine/cache/index_page_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/zone/cache_zone.h"
#include "engine/context/lock_areas.h"
#include "platform/tbx_memory.h"

namespace {

class IndexPageCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    EngineSizeLockAreas(1, 4, 1);
    handlesBefore_ = tbx::LiveHandleCount();
  }
  void TearDown() override {
    IndexPageCacheReset();
    for (TbxHandle h : pages_)
      if (TbxHandleIsValid(h)) TbxHandleDispose(h);
    EXPECT_EQ(tbx::LiveHandleCount(), handlesBefore_);
    EngineFreeLockAreas();
  }

  // A page not yet registered (use count -1), idle.
  TbxHandle Page() {
    TbxHandle h = CacheHandleNew(512, kCacheTagIndexPage);
    Set16(h, kIndexPageUseCountAt, -1);
    pages_.push_back(h);
    return h;
  }
  static int16_t Get16(TbxHandle h, int at) {
    int16_t v;
    std::memcpy(&v, static_cast<uint8_t*>(TbxHandleDeref(h)) + at, 2);
    return v;
  }
  static void Set16(TbxHandle h, int at, int16_t v) {
    std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(h)) + at, &v, 2);
  }
  static void Set8(TbxHandle h, int at, uint8_t v) {
    static_cast<uint8_t*>(TbxHandleDeref(h))[at] = v;
  }

  std::vector<TbxHandle> pages_;
  int64_t handlesBefore_ = 0;
};

TEST_F(IndexPageCacheTest, A32001stCountedLookupSetsTheUseCountBackTo100) {
  const TbxHandle p = Page();
  ASSERT_TRUE(IndexPageCachePut(7, 1, p));
  EXPECT_EQ(Get16(p, kIndexPageUseCountAt), 0);
  for (int i = 0; i < 32000; ++i) ASSERT_EQ(IndexPageCacheLookup(7, 1, true), p);
  EXPECT_EQ(Get16(p, kIndexPageUseCountAt), 32000);
  IndexPageCacheLookup(7, 1, true);
  EXPECT_EQ(Get16(p, kIndexPageUseCountAt), 100);
  IndexPageCacheLookup(7, 1, false);
  EXPECT_EQ(Get16(p, kIndexPageUseCountAt), 100) << "an uncounted lookup";
}

TEST_F(IndexPageCacheTest, PagesAreKeyedByIndexAndPageNumber) {
  const TbxHandle a = Page(), b = Page(), c = Page();
  ASSERT_TRUE(IndexPageCachePut(0x3ffff, 1, a));
  ASSERT_TRUE(IndexPageCachePut(0x1ff, 1, b));
  ASSERT_TRUE(IndexPageCachePut(0x1ff, 3, c));
  EXPECT_EQ(IndexPageCacheLookup(0x3ffff, 1, false), a);
  EXPECT_EQ(IndexPageCacheLookup(0x1ff, 1, false), b);
  EXPECT_EQ(IndexPageCacheLookup(0x1ff, 3, false), c);
  EXPECT_FALSE(IndexPageCacheLookup(0x1ff, 2, false));
  EXPECT_FALSE(IndexPageCachePut(0x40000, 1, Page()));
  EXPECT_FALSE(IndexPageCachePut(1, 0, Page()));
  EXPECT_FALSE(IndexPageCachePut(-1, 1, Page()));
  EXPECT_FALSE(IndexPageCacheLookup(0x40000, 1, true));
}

TEST_F(IndexPageCacheTest, RemoveUnregistersThePageAndFreesEmptyLevelsUnlessLocked) {
  const TbxHandle a = Page(), b = Page();
  ASSERT_TRUE(IndexPageCachePut(0x200, 2, a));
  ASSERT_TRUE(IndexPageCachePut(0x201, 2, b));
  IndexPageCacheRemove(0x200, 2);
  EXPECT_EQ(Get16(a, kIndexPageUseCountAt), -1);
  EXPECT_TRUE(TbxHandleIsValid(a)) << "the page stays its owner's";
  EXPECT_FALSE(IndexPageCacheLookup(0x200, 2, false));
  EXPECT_EQ(IndexPageCacheLookup(0x201, 2, false), b);

  const int64_t withLevels = tbx::LiveHandleCount();
  BitLockAcquire(&gLockIndexCache[1], 1);  // the second level of pages 0x200-0x3ff
  IndexPageCacheRemove(0x201, 2);
  EXPECT_EQ(tbx::LiveHandleCount(), withLevels) << "a locked level stays";
  BitLockRelease(&gLockIndexCache[1], 1);
  ASSERT_TRUE(IndexPageCachePut(0x201, 2, b));
  IndexPageCacheRemove(0x201, 2);
  EXPECT_EQ(tbx::LiveHandleCount(), withLevels - 2) << "both levels freed";
}

TEST_F(IndexPageCacheTest, ReplacingAPageUnregistersTheOlderOne) {
  const TbxHandle a = Page(), b = Page();
  ASSERT_TRUE(IndexPageCachePut(5, 1, a));
  Set16(a, kIndexPageUseCountAt, 9);
  Set16(b, kIndexPageUseCountAt, 4);  // already registered elsewhere: kept
  ASSERT_TRUE(IndexPageCachePut(5, 1, b));
  EXPECT_EQ(Get16(a, kIndexPageUseCountAt), -1);
  EXPECT_EQ(Get16(b, kIndexPageUseCountAt), 4);
}

TEST_F(IndexPageCacheTest, MemoryReleaseDisposesOnlyIdlePagesUpToTheUseLimit) {
  const TbxHandle cold = Page(), warm = Page(), held = Page(), toWrite = Page(), modified = Page();
  const TbxHandle pages[] = {cold, warm, held, toWrite, modified};
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(IndexPageCachePut(i, 1, pages[i]));
  Set16(warm, kIndexPageUseCountAt, 3);
  Set16(held, kIndexPageHoldCountAt, 1);
  Set8(toWrite, kIndexPageToWriteAt, 1);
  Set8(modified, kIndexPageModifiedAt, 1);

  EXPECT_GE(ReleaseIndexPageMemory(1 << 20, 1), 512);
  EXPECT_FALSE(TbxHandleIsValid(cold));
  EXPECT_TRUE(TbxHandleIsValid(warm));
  EXPECT_GE(ReleaseIndexPageMemory(1 << 20, -1), 512);
  EXPECT_FALSE(TbxHandleIsValid(warm));
  EXPECT_EQ(IndexPageCacheLookup(2, 1, false), held);
  EXPECT_EQ(IndexPageCacheLookup(3, 1, false), toWrite);
  EXPECT_EQ(IndexPageCacheLookup(4, 1, false), modified);

  Set16(held, kIndexPageHoldCountAt, 0);
  Set8(toWrite, kIndexPageToWriteAt, 0);
  Set8(modified, kIndexPageModifiedAt, 0);
  const int64_t before = tbx::LiveHandleCount();
  ReleaseIndexPageMemory(1 << 20, -1);
  EXPECT_EQ(tbx::LiveHandleCount(), before - 5) << "three pages and both levels";
}

TEST_F(IndexPageCacheTest, AgingLowersUseCountsAboveOne) {
  const TbxHandle a = Page(), b = Page(), c = Page();
  IndexPageCachePut(1, 1, a);
  IndexPageCachePut(2, 1, b);
  IndexPageCachePut(3, 2, c);
  Set16(a, kIndexPageUseCountAt, 1);
  Set16(b, kIndexPageUseCountAt, 100);
  AgeIndexPageCache();
  EXPECT_EQ(Get16(a, kIndexPageUseCountAt), 1);
  EXPECT_EQ(Get16(b, kIndexPageUseCountAt), 99);
  EXPECT_EQ(Get16(c, kIndexPageUseCountAt), 0);
}

}  // namespace
