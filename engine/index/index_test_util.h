// Test fixture of the index layer: a data file with one table and index
// descriptors made in memory (a descriptor block of 512 bytes named by the
// table header block), the index layer installed, and helpers that walk a
// tree and check every B-tree invariant.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_layer.h"
#include "engine/index/index_page.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_tree.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/cache/cache_flush.h"
#include "engine/cache/cache_manager.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_fixture_test_support.h"
#include "engine/cache/flush_index_hooks.h"
#include "engine/cache/index_page_cache.h"
#include "engine/records/record_index_hooks.h"
#include "engine/zone/cache_handle_scope.h"

namespace index_test {

class IndexTest : public engine_test::EngineFileTest {
 protected:
  void SetUp() override {
    EngineFileTest::SetUp();
    InstallIndexLayer();
  }
  void TearDown() override {
    if (CurrentIndexNumber() != 0) EndIndexUpdate();
    IndexPageCacheReset();
    ResetIndexLayerForTests();
    ResetCacheFlushForTests();
    EngineFileTest::TearDown();
  }

  // A data file of one table (native or foreign order), no index yet.
  void CreateFile(bool native = true) {
    ASSERT_EQ(DataFileCreate(FileSpecOf("Test.QzD"), 128, {}, native), 0);
    EngineSetTableCount(1);
    EngineSizeLockAreas(1, 16, kMaxSegments);
    ASSERT_EQ(DataFileAddTable(), 0);
    EngineTable(1)->descriptor = engine_test::MakeDescriptor(1, {{"f", kFieldLongInteger}});
  }

  // Appends a descriptor of kind with the given half order (0: the order
  // the kind gives, alphaLength for alpha); its number.
  int16_t AddIndex(uint8_t kind, int32_t halfOrder = 0, int32_t alphaLength = 16) {
    const int16_t count = int16_t(gDataFile.indexCount + 1);
    if (!gDataFile.indexDescriptors) {
      gDataFile.indexDescriptors = CacheHandleNew(kIndexDescriptorBytes, kCacheTagDefault);
      const DataAddress block = AllocateDataSpaceRetry(512, 1, 0);
      EXPECT_GT(block, 0);
      const CacheLocked b(gDataFile.tableBlock);
      std::memcpy(b.data() + 2, &block, 4);
    } else {
      EXPECT_EQ(CacheHandleSetSize(gDataFile.indexDescriptors, count * kIndexDescriptorBytes), 0);
    }
    gDataFile.indexCount = count;
    {
      const CacheLocked b(gDataFile.tableBlock);
      std::memcpy(b.data() + 6, &count, 2);
    }
    gDataFile.headerChanged = 1;
    IndexDescriptor d;
    d.keyKind = kind;
    d.halfOrder = uint8_t(halfOrder > 0 ? halfOrder : IndexOrderForKey(kind, alphaLength) / 2);
    d.flags = 3;
    d.table = 1;
    d.field = 1;
    {
      const CacheLocked l(gDataFile.indexDescriptors);
      std::memset(l.data() + (count - 1) * kIndexDescriptorBytes, 0, kIndexDescriptorBytes);
    }
    PutIndexDescriptor(count, d);
    EngineSizeLockAreas(1, count, kMaxSegments);
    return count;
  }

  // Flushes everything in this process and opens the file again.
  void FlushAndReopen() {
    if (CurrentIndexNumber() != 0) EndIndexUpdate();
    CacheFlushNow(true);
    ASSERT_EQ(CacheFlushLastResult(), 0);
    IndexPageCacheReset();
    ResetIndexLayerForTests();
    InstallIndexLayer();
    ASSERT_EQ(ReopenDataFile(), 0);
  }

  IndexDescriptor Descriptor(int16_t index) {
    IndexDescriptor d;
    EXPECT_TRUE(GetIndexDescriptor(index, &d));
    return d;
  }

  engine_test::RecordingReporter reporter_;
};

// One page of a walk.
struct PageInfo {
  int32_t number;
  int32_t depth;
  int32_t count;
  int32_t storedSize;
};

// Walks the current index in order: every entry to visit, every page to
// pages.  Fails the test on a page that cannot be loaded, a page count
// outside n..2n (the root 1..2n), leaves at different depths, a page met
// twice, or a page number outside the descriptor's page count.
inline void WalkTree(const std::function<void(const IndexWorkEntry&)>& visit,
                     std::vector<PageInfo>* pages = nullptr) {
  const int16_t index = CurrentIndexNumber();
  IndexDescriptor d;
  ASSERT_TRUE(GetIndexDescriptor(index, &d));
  const int32_t n = d.halfOrder;
  std::vector<bool> seen(size_t(d.pageCount), false);
  int32_t leafDepth = -1;
  std::function<void(int32_t, int32_t)> walk = [&](int32_t page, int32_t depth) {
    ASSERT_GE(page, 0);
    ASSERT_LT(page, d.pageCount);
    ASSERT_FALSE(seen[size_t(page)]) << "page " << page << " reached twice";
    seen[size_t(page)] = true;
    TbxHandle h;
    ASSERT_EQ(IndexPageLoad(page, &h), 0) << "page " << page;
    const int32_t count = IndexPageEntryCount(h);
    if (pages) pages->push_back({page, depth, count, IndexPageGet16(h, kPageStoredSize)});
    EXPECT_LE(count, 2 * n);
    EXPECT_GE(count, depth == 0 ? 1 : n) << "page " << page << " at depth " << depth;
    const bool leaf = IndexPageLeftmost(h) == -1;
    std::vector<IndexWorkEntry> entries(static_cast<size_t>(count));
    for (int32_t i = 1; i <= count; ++i) ASSERT_TRUE(IndexEntryRead(h, i, &entries[size_t(i - 1)]));
    const int32_t leftmost = IndexPageLeftmost(h);
    IndexPageRelease(&h);
    if (leaf) {
      if (leafDepth < 0) leafDepth = depth;
      EXPECT_EQ(depth, leafDepth) << "leaves at different depths";
      for (const auto& e : entries) {
        EXPECT_EQ(e.child, -1);
        visit(e);
      }
      return;
    }
    walk(leftmost, depth + 1);
    for (const auto& e : entries) {
      EXPECT_NE(e.child, -1) << "inner entry without a child";
      visit(e);
      walk(e.child, depth + 1);
    }
  };
  if (d.root != -1) walk(d.root, 0);
  // Every page number is either in the tree or on the free chain.
  int32_t free = 0;
  for (int32_t p = d.freeHead; p != -1 && free <= d.pageCount; ++free) {
    ASSERT_GE(p, 0);
    ASSERT_LT(p, d.pageCount);
    EXPECT_FALSE(seen[size_t(p)]) << "free page " << p << " is in the tree";
    seen[size_t(p)] = true;
    int32_t length = -1;
    const int32_t link = GetIndexPageAddress(p, index, &length);
    EXPECT_EQ(length, 0);
    p = link == kIndexFreeChainEnd ? -1 : -link;
  }
  for (size_t p = 0; p < seen.size(); ++p) EXPECT_TRUE(seen[p]) << "page " << p << " lost";
}

inline IndexKeyValue LongKey(int32_t v) {
  IndexKeyValue k;
  k.type = kFieldLongInteger;
  std::memcpy(k.bytes, &v, 4);
  return k;
}

inline IndexKeyValue AlphaKey(const std::string& s) {
  IndexKeyValue k;
  k.type = kFieldAlpha;
  k.alpha[0] = uint8_t(s.size());
  std::memcpy(k.alpha + 1, s.data(), s.size());
  return k;
}

}  // namespace index_test
