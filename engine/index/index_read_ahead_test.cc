#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/cache/index_page_cache.h"
#include "engine/index/index_build.h"
#include "engine/index/index_read_ahead.h"
#include "platform/tbx_memory.h"
#include "engine/index/index_test_util.h"
#include "engine/context/engine_process.h"

namespace index_test {
namespace {

class IndexReadAheadTest : public IndexTest {
 protected:
  // 1500 long keys bulk-loaded into pages of at most 4 entries (hundreds of
  // pages of 512 bytes, made one after the other), flushed and reopened, the
  // read-ahead of table 1 on.
  void ManyPages(bool native = true) {
    CreateFile(native);
    index_ = AddIndex(kFieldLongInteger, 2);
    std::vector<IndexSortKey> keys;
    for (int32_t r = 0; r < 1500; ++r) keys.push_back({r, LongKey(r)});
    ASSERT_TRUE(BeginIndexUpdate(index_));
    ASSERT_EQ(IndexBulkLoad(keys, 50), 0);
    FlushAndReopen();
    // Opening raises small half orders to 32; these pages were made with 2.
    IndexDescriptor d = Descriptor(index_);
    d.halfOrder = 2;
    PutIndexDescriptor(index_, d);
    SetIndexReadAhead(1, true);
    ASSERT_TRUE(BeginIndexUpdate(index_));
  }

  DataAddress Address(int32_t page, int32_t* length) {
    return GetIndexPageAddress(page, index_, length);
  }

  // The pages one read from page should bring: the next (or previous) pages
  // while each lies right after the one before and the run stays below
  // 32768 bytes.
  std::vector<int32_t> ExpectedRun(int32_t page, int step) {
    std::vector<int32_t> run{page};
    int32_t length = 0;
    DataAddress low = Address(page, &length), high = low + length;
    int32_t bytes = length;
    for (int32_t p = page + step; p >= 0 && p < Descriptor(index_).pageCount; p += step) {
      int32_t l = 0;
      const DataAddress at = Address(p, &l);
      if (step > 0 ? at != high : at + l != low) break;
      if (bytes + l >= kIndexReadAheadBytes) break;
      bytes += l;
      if (step > 0) high = at + l;
      else low = at;
      run.push_back(p);
    }
    return run;
  }

  // A page that starts a long contiguous run.
  int32_t RunStart(int step) {
    for (int32_t p = 1; p < Descriptor(index_).pageCount - 1; ++p) {
      if (ExpectedRun(p, step).size() >= 20) return p;
    }
    return -1;
  }

  static bool Cached(int16_t index, int32_t page) {
    return bool(IndexPageCacheLookup(page, index, false));
  }

  // One load from the start of a long run brings the run: the wanted page
  // held, the others idle; a single read of every page gives the same tree.
  void LoadRunAndWalk(bool native) {
    ManyPages(native);
    const int32_t start = RunStart(1);
    ASSERT_GE(start, 0);
    const std::vector<int32_t> run = ExpectedRun(start, 1);
    EXPECT_LE(run.size(), size_t(kIndexReadAheadBytes / 512 - 1));
    TbxHandle h;
    ASSERT_EQ(IndexPageLoad(start, &h), 0);
    EXPECT_EQ(IndexPageGet16(h, kPageHoldCount), 1);
    EXPECT_EQ(IndexPageGet16(h, kPageUseCount), 0);
    IndexPageRelease(&h);
    for (size_t i = 1; i < run.size(); ++i) {
      const TbxHandle p = IndexPageCacheLookup(run[i], index_, false);
      ASSERT_TRUE(p) << "page " << run[i];
      EXPECT_EQ(IndexPageGet16(p, kPageHoldCount), 0);
      EXPECT_EQ(IndexPageGet16(p, kPageUseCount), 1);
    }
    EXPECT_FALSE(Cached(index_, run.back() + 1));
    int32_t next = 0;
    WalkTree([&](const IndexWorkEntry& e) {
      int32_t v;
      std::memcpy(&v, e.key.bytes, 4);
      EXPECT_EQ(v, next++);
    });
    EXPECT_EQ(next, 1500);
  }

  int16_t index_ = 0;
};

TEST_F(IndexReadAheadTest, OneLoadRegistersTheFollowingPagesIdle) { LoadRunAndWalk(true); }

TEST_F(IndexReadAheadTest, ForeignPagesReadAheadAreSwapped) { LoadRunAndWalk(false); }

TEST_F(IndexReadAheadTest, WalkingBackwardsReadsThePagesBelow) {
  ManyPages();
  const int32_t start = RunStart(-1);
  ASSERT_GE(start, 0);
  const std::vector<int32_t> run = ExpectedRun(start, -1);
  CurrentEngineProcess()->indexBackward = 1;
  TbxHandle h;
  ASSERT_EQ(IndexPageLoad(start, &h), 0);
  IndexPageRelease(&h);
  for (const int32_t p : run) EXPECT_TRUE(Cached(index_, p)) << "page " << p;
  EXPECT_FALSE(Cached(index_, run.back() - 1));
  EXPECT_FALSE(Cached(index_, start + 1));
}

TEST_F(IndexReadAheadTest, ADamagedPageInTheRunIsSkippedAndFailsOnItsOwnLoad) {
  ManyPages();
  const int32_t start = RunStart(1);
  ASSERT_GE(start, 0);
  const std::vector<int32_t> run = ExpectedRun(start, 1);
  const int32_t bad = run[3];
  int32_t length = 0;
  const int16_t count = 0x7000;  // far above the capacity of 4
  ASSERT_EQ(WriteAtDataAddress(&count, 2, Address(bad, &length), 2), 0);
  TbxHandle h;
  ASSERT_EQ(IndexPageLoad(start, &h), 0);
  IndexPageRelease(&h);
  EXPECT_FALSE(Cached(index_, bad));
  EXPECT_TRUE(Cached(index_, run[4]));
  EXPECT_EQ(IndexPageLoad(bad, &h), int16_t(kIndexErrPageDamaged));
  EXPECT_FALSE(h);
}

TEST_F(IndexReadAheadTest, OffUnlessTheTableAsksForIt) {
  ManyPages();
  SetIndexReadAhead(1, false);
  const int32_t start = RunStart(1);
  TbxHandle h;
  ASSERT_EQ(IndexPageLoad(start, &h), 0);
  IndexPageRelease(&h);
  EXPECT_FALSE(Cached(index_, start + 1));
}

// The close drops the cached index pages; a page still held then stays its
// holders' until the last of them lets it go, and is freed then.
TEST_F(IndexReadAheadTest, APageHeldAtTheCloseIsFreedByItsLastRelease) {
  ManyPages();
  SetIndexReadAhead(1, false);
  const int32_t start = RunStart(1);
  TbxHandle first, second;
  ASSERT_EQ(IndexPageLoad(start, &first), 0);
  ASSERT_EQ(IndexPageLoad(start, &second), 0);
  ASSERT_EQ(first, second);
  const TbxHandle page = first;
  ASSERT_EQ(IndexPageGet16(page, kPageHoldCount), 2);
  IndexPageCacheDiscard();
  EXPECT_FALSE(IndexPageCacheLookup(start, index_, false)) << "out of the cache";
  ASSERT_TRUE(TbxHandleIsValid(page)) << "held twice: not freed by the close";
  IndexPageRelease(&first);
  ASSERT_TRUE(TbxHandleIsValid(page)) << "the other hold keeps it";
  EXPECT_EQ(IndexPageGet16(page, kPageHoldCount), 1);
  const int64_t live = tbx::LiveHandleCount();
  IndexPageRelease(&second);
  EXPECT_FALSE(TbxHandleIsValid(page)) << "the last release frees it";
  EXPECT_EQ(tbx::LiveHandleCount(), live - 1);
}

}  // namespace
}  // namespace index_test
