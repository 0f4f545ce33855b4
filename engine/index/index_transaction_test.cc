#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/index/index_query.h"
#include "engine/index/index_test_util.h"
#include "engine/index/index_transaction.h"
#include "engine/records/table_states.h"

namespace index_test {
namespace {

using Pair = std::pair<int32_t, int32_t>;  // (long key, record)

class IndexTransactionTest : public IndexTest {
 protected:
  void TearDown() override {
    IndexQueryReleaseFound();
    if (CurrentIndexNumber() != 0) EndIndexUpdate();
    IndexTransactionDiscard();
    CurrentEngineProcess()->transactionActive = 0;
    IndexTest::TearDown();
  }

  // Records 0..99 with keys record % 10 in the stored index (pages of 4
  // entries), flushed; then a transaction with room for 20 created records.
  void StoredIndexThenTransaction() {
    CreateFile();
    DataTableEntry e = TableEntry(1);
    e.recordCount = 100;
    ASSERT_TRUE(PutTableEntry(1, e));
    index_ = AddIndex(kFieldLongInteger, 2);
    ASSERT_TRUE(BeginIndexUpdate(index_));
    for (int32_t r = 0; r < 100; ++r) ASSERT_EQ(IndexInsertKey(LongKey(r % 10), r), 0);
    EndIndexUpdate();
    CacheFlushNow(true);
    stored_ = StoredPairs();
    before_ = Descriptor(index_);
    segmentSize_ = gDataFile.segments[0].size;
    CurrentEngineProcess()->transactionActive = 1;
    CurrentTableState(1)->transactionNumbers = 20;
    ASSERT_TRUE(IndexTransactionStart());
  }

  // The stored tree, walked outside the transaction (every invariant checked).
  std::multiset<Pair> StoredPairs() {
    const uint8_t active = CurrentEngineProcess()->transactionActive;
    CurrentEngineProcess()->transactionActive = 0;
    std::multiset<Pair> out;
    EXPECT_TRUE(BeginIndexUpdate(index_));
    WalkTree([&](const IndexWorkEntry& e) { out.insert({KeyOf(e), e.record}); });
    EndIndexUpdate();
    CurrentEngineProcess()->transactionActive = active;
    return out;
  }

  std::multiset<Pair> TreePairs(IndexTransactionTree tree) {
    std::vector<IndexWorkEntry> entries;
    EXPECT_EQ(IndexTransactionEntries(index_, tree, &entries), 0);
    std::multiset<Pair> out;
    for (const auto& e : entries) out.insert({KeyOf(e), e.record});
    return out;
  }

  static int32_t KeyOf(const IndexWorkEntry& e) {
    int32_t v;
    std::memcpy(&v, e.key.bytes, 4);
    return v;
  }

  // The records a query for key v finds (stored ones and 18000000 + n).
  std::vector<int32_t> Find(int32_t v) {
    EXPECT_TRUE(BeginIndexUpdate(index_));
    IndexKeyValue low = LongKey(v), high = LongKey(v);
    EXPECT_EQ(IndexQuery(1, &low, &high, false, false, false), 0);
    std::vector<int32_t> out;
    for (int32_t r = 0; r < 100; ++r) {
      if (IndexQueryFound(r)) out.push_back(r);
    }
    for (int32_t n = 0; n < 20; ++n) {
      if (IndexQueryFound(kFirstTransactionRecord + n)) out.push_back(kFirstTransactionRecord + n);
    }
    EndIndexUpdate();
    return out;
  }

  void Insert(int32_t v, int32_t record) {
    ASSERT_TRUE(BeginIndexUpdate(index_));
    ASSERT_EQ(IndexInsertKey(LongKey(v), record), 0);
    EndIndexUpdate();
  }
  void Delete(int32_t v, int32_t record) {
    ASSERT_TRUE(BeginIndexUpdate(index_));
    ASSERT_EQ(IndexDeleteKey(LongKey(v), record), 0);
    EndIndexUpdate();
  }
  // What saving record with a changed field does: the old key out, the new in.
  void Save(int32_t record, int32_t oldValue, int32_t newValue) {
    Delete(oldValue, record);
    Insert(newValue, record);
  }

  // The stored index, its descriptor and the data file are as before the
  // transaction: nothing of it reached the stored index.
  void ExpectStoredUntouched() {
    EXPECT_EQ(StoredPairs(), stored_);
    const IndexDescriptor d = Descriptor(index_);
    EXPECT_EQ(d.root, before_.root);
    EXPECT_EQ(d.pageCount, before_.pageCount);
    EXPECT_EQ(d.freeHead, before_.freeHead);
    EXPECT_EQ(gDataFile.segments[0].size, segmentSize_);
    for (int32_t p = 0; p < d.pageCount; ++p) {
      int32_t length = 0;
      EXPECT_NE(GetIndexPageAddress(p, index_, &length), kTransactionPlaceholder);
    }
  }

  int16_t index_ = 0;
  std::multiset<Pair> stored_;
  IndexDescriptor before_;
  int32_t segmentSize_ = 0;
};

TEST_F(IndexTransactionTest, SavesInsideATransactionLeaveTheStoredIndexAsItWas) {
  StoredIndexThenTransaction();
  Save(13, 3, 42);                          // stored record, changed field
  Insert(42, kFirstTransactionRecord + 0);  // a record created in the transaction
  Insert(3, kFirstTransactionRecord + 1);
  Delete(5, 25);  // a stored record deleted

  EXPECT_EQ(Find(42), (std::vector<int32_t>{13, kFirstTransactionRecord}));
  EXPECT_EQ(Find(3),
            (std::vector<int32_t>{3, 23, 33, 43, 53, 63, 73, 83, 93, kFirstTransactionRecord + 1}));
  const std::vector<int32_t> five = Find(5);
  EXPECT_EQ(std::count(five.begin(), five.end(), 25), 0);
  EXPECT_EQ(five.size(), 9u);
  EXPECT_EQ(TreePairs(kIndexTreeRemoved), (std::multiset<Pair>{{3, 13}, {5, 25}}));
  ExpectStoredUntouched();

  // A cancel: the trees go, the stored index never changed.
  IndexTransactionDiscard();
  CurrentEngineProcess()->transactionActive = 0;
  ExpectStoredUntouched();
  EXPECT_EQ(IndexTransactionPageCount(index_), 0);
  EXPECT_EQ(Find(3).size(), 10u);
  EXPECT_TRUE(Find(42).empty());
}

TEST_F(IndexTransactionTest, ValidationAppliesTheRemovalsBeforeTheNewKeysGoIn) {
  StoredIndexThenTransaction();
  Save(13, 3, 42);
  Save(14, 4, 40);
  Save(14, 40, 41);  // saved twice: the first new key leaves the added tree
  Delete(5, 25);
  EXPECT_EQ(TreePairs(kIndexTreeAdded), (std::multiset<Pair>{{42, 13}, {41, 14}}));

  // Validation: out of the transaction, the removals applied, then the
  // records saved insert their new keys, then the end cleanup.
  CurrentEngineProcess()->transactionActive = 0;
  ASSERT_EQ(IndexTransactionApplyRemovals(), 0);
  Insert(42, 13);
  Insert(41, 14);
  IndexTransactionDiscard();

  std::multiset<Pair> expected = stored_;
  expected.erase(expected.find({3, 13}));
  expected.erase(expected.find({4, 14}));
  expected.erase(expected.find({5, 25}));
  expected.insert({42, 13});
  expected.insert({41, 14});
  EXPECT_EQ(StoredPairs(), expected);
}

TEST_F(IndexTransactionTest, AValueChangedAndChangedBackLeavesNothingAside) {
  StoredIndexThenTransaction();
  Save(13, 3, 42);
  Save(13, 42, 3);
  EXPECT_TRUE(TreePairs(kIndexTreeAdded).empty());
  EXPECT_TRUE(TreePairs(kIndexTreeRemoved).empty());
  EXPECT_EQ(Find(3).size(), 10u);
  // Deleting an entry that is not there puts nothing aside.
  Delete(7, 13);
  EXPECT_TRUE(TreePairs(kIndexTreeRemoved).empty());
}

TEST_F(IndexTransactionTest, FindRecordSeesTheTransaction) {
  StoredIndexThenTransaction();
  Insert(77, kFirstTransactionRecord + 4);
  Save(16, 6, 66);
  ASSERT_TRUE(BeginIndexUpdate(index_));
  IndexKeyValue k = LongKey(77);
  EXPECT_EQ(IndexFindRecord(&k, false), kFirstTransactionRecord + 4);
  k = LongKey(66);
  EXPECT_EQ(IndexFindRecord(&k, true), 16);
  k = LongKey(6);
  EXPECT_EQ(IndexFindRecord(&k, false), 6);  // 16 was put aside, 6 is the lowest left
  k = LongKey(500);
  EXPECT_EQ(IndexFindRecord(&k, false), -1);
  EndIndexUpdate();
}

// Many keys in and out of the in-memory trees: pages split and merge in
// the transaction's own page space, the trees follow a model, and the stored
// index and the data file are never touched.
TEST_F(IndexTransactionTest, InMemoryTreesFollowAModelAndTakeNoDataFileSpace) {
  StoredIndexThenTransaction();
  std::mt19937 rng(11);
  std::multiset<Pair> added, removed;
  for (int step = 0; step < 600; ++step) {
    const int32_t record = int32_t(rng() % 100);
    if (rng() % 3 != 0) {
      const int32_t v = 100 + int32_t(rng() % 50);
      Insert(v, record);
      added.insert({v, record});
    } else if (!added.empty() && rng() % 2) {
      auto it = added.begin();
      std::advance(it, rng() % added.size());
      Delete(it->first, it->second);
      added.erase(it);
    } else {
      const Pair p{record % 10, record};
      Delete(p.first, p.second);
      if (!removed.count(p)) removed.insert(p);
    }
    if (step % 100 == 99) {
      ASSERT_EQ(TreePairs(kIndexTreeAdded), added) << "step " << step;
      ASSERT_EQ(TreePairs(kIndexTreeRemoved), removed) << "step " << step;
    }
  }
  EXPECT_GT(IndexTransactionPageCount(index_), 10);
  ExpectStoredUntouched();
  // Every stored entry put aside comes back with a cancel.
  IndexTransactionDiscard();
  CurrentEngineProcess()->transactionActive = 0;
  ExpectStoredUntouched();
}

TEST_F(IndexTransactionTest, AStoredPageNeverTakesThePlaceholderAddress) {
  StoredIndexThenTransaction();
  // Bypassing the transaction's trees, a new stored page inside the
  // transaction would get the allocator's placeholder: it is refused.
  ASSERT_TRUE(BeginIndexUpdate(index_));
  int32_t page = -1;
  TbxHandle h;
  EXPECT_NE(IndexPageNew(&page, &h), 0);
  EXPECT_FALSE(h);
  EndIndexUpdate();
  ExpectStoredUntouched();
}

TEST_F(IndexTransactionTest, APageOfTheTransactionOutsideItsStoreIsNotInMemory) {
  StoredIndexThenTransaction();
  Insert(50, 1);
  ASSERT_TRUE(BeginIndexUpdate(index_));
  {
    const IndexInMemoryScope scope(kIndexTreeAdded);
    TbxHandle h;
    EXPECT_EQ(IndexPageLoad(TransactionTreeRoot(index_, kIndexTreeAdded), &h), 0);
    EXPECT_EQ(IndexPageGet32(h, kPageAddress), 0);  // no data-file address
    IndexPageRelease(&h);
    EXPECT_EQ(IndexPageLoad(999, &h), int16_t(kIndexErrNotInMemory));
  }
  EndIndexUpdate();
}

}  // namespace
}  // namespace index_test
