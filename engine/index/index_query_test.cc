#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/index/index_query.h"
#include "engine/index/index_test_util.h"

namespace index_test {
namespace {

class IndexQueryTest : public IndexTest {
 protected:
  void TearDown() override {
    IndexQueryReleaseFound();
    CurrentEngineProcess()->foundLimit = 0;
    IndexTest::TearDown();
  }
  // Records 0..199 with long keys record % 10, in pages of 4 entries.
  void FillLongIndex() {
    CreateFile();
    DataTableEntry e = TableEntry(1);
    e.recordCount = 200;
    ASSERT_TRUE(PutTableEntry(1, e));
    index_ = AddIndex(kFieldLongInteger, 2);
    ASSERT_TRUE(BeginIndexUpdate(index_));
    for (int32_t r = 0; r < 200; ++r) ASSERT_EQ(IndexInsertKey(LongKey(r % 10), r), 0);
  }
  std::vector<int32_t> Found() {
    std::vector<int32_t> out;
    for (int32_t r = 0; r < 200; ++r) {
      if (IndexQueryFound(r)) out.push_back(r);
    }
    return out;
  }
  int16_t index_ = 0;
};

TEST_F(IndexQueryTest, RangesHonourTheirBounds) {
  FillLongIndex();
  IndexKeyValue none;  // type 5: no bound
  struct Case {
    const char* name;
    IndexKeyValue low, high;
    bool lowStrict, highStrict;
    int32_t firstKey, lastKey;  // keys found, inclusive
  };
  const Case cases[] = {
      {"one key", LongKey(3), LongKey(3), false, false, 3, 3},
      {"strict low", LongKey(3), LongKey(5), true, false, 4, 5},
      {"strict high", LongKey(3), LongKey(5), false, true, 3, 4},
      {"strict low at the smallest key", LongKey(0), LongKey(9), true, false, 1, 9},
      {"undefined bounds", none, none, false, false, 0, 9},
      {"low only", LongKey(7), none, false, false, 7, 9},
      {"empty range", LongKey(5), LongKey(4), false, false, 1, 0},
  };
  for (Case c : cases) {
    ASSERT_EQ(IndexQuery(1, &c.low, &c.high, c.lowStrict, c.highStrict, false), 0) << c.name;
    std::vector<int32_t> want;
    for (int32_t r = 0; r < 200; ++r) {
      if (r % 10 >= c.firstKey && r % 10 <= c.lastKey) want.push_back(r);
    }
    EXPECT_EQ(Found(), want) << c.name;
  }
}

TEST_F(IndexQueryTest, NegativeTableAddsToTheRecordsFound) {
  FillLongIndex();
  IndexKeyValue two = LongKey(2), six = LongKey(6);
  ASSERT_EQ(IndexQuery(1, &two, &two, false, false, false), 0);
  ASSERT_EQ(IndexQuery(-1, &six, &six, false, false, false), 0);
  EXPECT_EQ(IndexQueryFoundCount(), 40);
  EXPECT_TRUE(IndexQueryFound(12));
  EXPECT_TRUE(IndexQueryFound(16));
}

TEST_F(IndexQueryTest, LimitAndFirstOnlyStopAtTheFirstRecord) {
  FillLongIndex();
  IndexKeyValue low = LongKey(4), high = LongKey(8);
  CurrentEngineProcess()->foundLimit = 1;
  ASSERT_EQ(IndexQuery(1, &low, &high, false, false, false), 0);
  EXPECT_EQ(Found(), (std::vector<int32_t>{4}));
  CurrentEngineProcess()->foundLimit = 0;
  ASSERT_EQ(IndexQuery(1, &low, &high, true, false, true), 0);
  EXPECT_EQ(Found(), (std::vector<int32_t>{5}));
}

TEST_F(IndexQueryTest, LeadingWildcardMatchesEveryEntryAgainstThePattern) {
  CreateFile();
  DataTableEntry e = TableEntry(1);
  e.recordCount = 8;
  ASSERT_TRUE(PutTableEntry(1, e));
  const int16_t index = AddIndex(kFieldAlpha, 2);
  ASSERT_TRUE(BeginIndexUpdate(index));
  const std::vector<std::string> names = {"bob",   "alice", "rob", "robert",
                                          "carol", "bo",    "mob", "x"};
  for (int32_t r = 0; r < 8; ++r) ASSERT_EQ(IndexInsertKey(AlphaKey(names[size_t(r)]), r), 0);
  IndexKeyValue pattern = AlphaKey("@ob@"), none;
  ASSERT_EQ(IndexQuery(1, &pattern, &none, false, false, false), 0);
  std::vector<int32_t> found;
  for (int32_t r = 0; r < 8; ++r) {
    if (IndexQueryFound(r)) found.push_back(r);
  }
  EXPECT_EQ(found, (std::vector<int32_t>{0, 2, 3, 6}));
  // A trailing wildcard alone is a prefix in the range walk; first-only
  // copies the stored key back.
  IndexKeyValue prefix = AlphaKey("rob@");
  ASSERT_EQ(IndexQuery(1, &prefix, &prefix, false, false, true), 0);
  EXPECT_EQ(IndexQueryFoundCount(), 1);
  EXPECT_TRUE(IndexQueryFound(2));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(prefix.alpha + 1), prefix.alpha[0]), "rob");
}

// The array query merges the index order with the values: every record
// whose key is one of them, in any order given, with duplicates and values
// the index does not hold; the limit and first-only apply.
TEST_F(IndexQueryTest, ArrayQueryFindsTheRecordsOfEveryValue) {
  FillLongIndex();
  struct Case {
    std::vector<int32_t> values;
    std::vector<int32_t> keys;  // the keys (record % 10) expected
  };
  const Case cases[] = {
      {{3, 7}, {3, 7}},   {{7, 3, 7, 42, -5}, {3, 7}},
      {{0, 9}, {0, 9}},   {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {{-1, 10, 11}, {}}, {{}, {}},
  };
  for (const Case& k : cases) {
    std::vector<IndexKeyValue> values;
    for (const int32_t v : k.values) values.push_back(LongKey(v));
    ASSERT_EQ(IndexQueryArray(1, values, false), 0);
    std::vector<int32_t> expected;
    for (int32_t r = 0; r < 200; ++r) {
      for (const int32_t key : k.keys) {
        if (r % 10 == key) expected.push_back(r);
      }
    }
    EXPECT_EQ(Found(), expected) << "values " << k.values.size();
  }
  CurrentEngineProcess()->foundLimit = 3;
  ASSERT_EQ(IndexQueryArray(1, {LongKey(5), LongKey(6)}, false), 0);
  EXPECT_EQ(Found(), (std::vector<int32_t>{5, 15, 25}));
  CurrentEngineProcess()->foundLimit = 0;
  ASSERT_EQ(IndexQueryArray(1, {LongKey(8), LongKey(6)}, true), 0);
  EXPECT_EQ(Found(), (std::vector<int32_t>{6}));
}

// A key that encodes a variable reference is compared by the language's
// routine when one is installed, else as text.
TEST_F(IndexQueryTest, VariableReferenceKeysGoThroughTheLanguagesComparison) {
  CreateFile();
  DataTableEntry e = TableEntry(1);
  e.recordCount = 4;
  ASSERT_TRUE(PutTableEntry(1, e));
  const int16_t index = AddIndex(kFieldAlpha, 2);
  ASSERT_TRUE(BeginIndexUpdate(index));
  const std::vector<std::string> names = {"ant", "bee", "cat", "dog"};
  for (int32_t r = 0; r < 4; ++r) ASSERT_EQ(IndexInsertKey(AlphaKey(names[size_t(r)]), r), 0);
  IndexKeyValue ref = AlphaKey(std::string("\x03") + "cat!");  // 5 bytes, first 1..7
  ASSERT_EQ(IndexQuery(1, &ref, &ref, false, false, false), 0);
  EXPECT_EQ(IndexQueryFoundCount(), 0);  // as text it matches nothing
  // The language resolves the reference (here: to the text after its first byte, cut to 3).
  SetCompareVariableNames([](const unsigned char* key, const unsigned char* entry) -> int16_t {
    const int c = std::memcmp(key + 2, entry + 1, std::min<size_t>(3, entry[0]));
    return c == 0 ? 0 : (c > 0 ? 1 : 2);
  });
  ASSERT_EQ(IndexQuery(1, &ref, &ref, false, false, false), 0);
  EXPECT_EQ(IndexQueryFoundCount(), 1);
  EXPECT_TRUE(IndexQueryFound(2));
}

// ---- page space ----

TEST_F(IndexQueryTest, PagesKeepTheirSpaceUntilTheyOutgrowIt) {
  CreateFile();
  const int16_t index = AddIndex(kFieldAlpha, 0, 80);
  ASSERT_TRUE(BeginIndexUpdate(index));
  // 5 entries of 90 bytes: 8 + 450 + 20 = 478 bytes, one block.
  for (int32_t r = 0; r < 5; ++r)
    ASSERT_EQ(IndexInsertKey(AlphaKey(std::string(80, char('a' + r))), r), 0);
  int32_t length = 0;
  const DataAddress first = GetIndexPageAddress(0, index, &length);
  EXPECT_EQ(length, 512);
  // The sixth makes 568 bytes: the page moves to two new blocks and its old
  // block is freed.
  ASSERT_EQ(IndexInsertKey(AlphaKey(std::string(80, 'f')), 5), 0);
  const DataAddress second = GetIndexPageAddress(0, index, &length);
  EXPECT_NE(second, first);
  EXPECT_EQ(length, 1024);
  EXPECT_TRUE(BlocksAreFree(first, 512));
  EXPECT_FALSE(BlocksAreFree(second, 1024));
  // Shrinking back below the boundary keeps the two blocks.
  ASSERT_EQ(IndexDeleteKey(AlphaKey(std::string(80, 'f')), 5), 0);
  EXPECT_EQ(GetIndexPageAddress(0, index, &length), second);
  EXPECT_EQ(length, 1024);
  // Freeing the page gives both back.
  for (int32_t r = 0; r < 5; ++r)
    ASSERT_EQ(IndexDeleteKey(AlphaKey(std::string(80, char('a' + r))), r), 0);
  EXPECT_TRUE(BlocksAreFree(second, 1024));
}

TEST_F(IndexQueryTest, FlushWritesOnlyPagesNoOneHolds) {
  CreateFile();
  const int16_t index = AddIndex(kFieldLongInteger);
  ASSERT_TRUE(BeginIndexUpdate(index));
  ASSERT_EQ(IndexInsertKey(LongKey(1), 1), 0);
  const FlushIndexHooks& hooks = GetFlushIndexHooks();
  FlushIndexPageRef refs[4];
  int32_t skipped = 0;
  TbxHandle held;
  ASSERT_EQ(IndexPageLoad(0, &held), 0);
  EXPECT_EQ(hooks.collect_dirty_pages(refs, 4, &skipped), 0);
  EXPECT_EQ(skipped, 1);
  // A flush while the page is held, with no other process to release it,
  // ends as incomplete instead of repeating its passes for ever; the file
  // keeps its open flush state.
  CacheFlushNow(true);
  EXPECT_EQ(CacheFlushLastResult(), kEngineErrLocked);
  EXPECT_EQ(gDataFile.header.flushState, 6);
  IndexPageRelease(&held);
  skipped = 0;
  ASSERT_EQ(hooks.collect_dirty_pages(refs, 4, &skipped), 1);
  EXPECT_EQ(skipped, 0);
  EXPECT_EQ(refs[0].page, 0);
  EndIndexUpdate();
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
  const TbxHandle h = IndexPageCacheLookup(0, index, false);
  ASSERT_TRUE(h);
  EXPECT_EQ(IndexPageGet8(h, kPageToWrite), 0);
  EXPECT_EQ(hooks.collect_dirty_pages(refs, 4, &skipped), 0);
}

TEST_F(IndexQueryTest, AgeingKeepsIdleUseCountsWithinOneToTen) {
  CreateFile();
  const int16_t index = AddIndex(kFieldLongInteger, 2);
  ASSERT_TRUE(BeginIndexUpdate(index));
  for (int32_t r = 0; r < 20; ++r) ASSERT_EQ(IndexInsertKey(LongKey(r), r), 0);
  const int32_t pages = Descriptor(index).pageCount;
  ASSERT_GT(pages, 3);
  IndexPageSet16(IndexPageCacheLookup(0, index, false), kPageUseCount, 50);
  IndexPageSet16(IndexPageCacheLookup(1, index, false), kPageUseCount, 1);
  TbxHandle held;
  ASSERT_EQ(IndexPageLoad(2, &held), 0);
  IndexPageSet16(held, kPageUseCount, 50);
  IndexPageCacheAge(index, -1);
  EXPECT_EQ(IndexPageGet16(IndexPageCacheLookup(0, index, false), kPageUseCount), 10);
  EXPECT_EQ(IndexPageGet16(IndexPageCacheLookup(1, index, false), kPageUseCount), 1);
  EXPECT_EQ(IndexPageGet16(held, kPageUseCount), 50);  // held pages are left alone
  IndexPageRelease(&held);
}

}  // namespace
}  // namespace index_test
