#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/index/index_build.h"
#include "engine/index/index_create.h"
#include "engine/index/index_drop.h"
#include "engine/index/index_pending.h"
#include "engine/index/index_test_util.h"
#include "engine/records/table_states.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/records/record_save.h"
#include "engine/datafile/table_list.h"
#include "processes/process_seam.h"

namespace index_test {
namespace {

// (key bytes as text, record) of every entry, in tree order.
using Walk = std::vector<std::pair<std::string, int32_t>>;

constexpr int16_t kLongField = 1;
constexpr int16_t kAlphaField = 2;  // 16-bit integers in records (see AddRecords)

class IndexBuildTest : public IndexTest {
 protected:
  void TearDown() override {
    ResetPendingIndexesForTests();
    ResetIndexBuildForTests();
    IndexTest::TearDown();
  }

  // A table of a long integer and an integer field.  (Records with alpha
  // values are not saved here: the record packer binds a reference to a
  // misaligned slot handle for them, which the sanitizer stops on; alpha
  // builds are compared through the key loads below.)
  void MakeTable(bool native = true) {
    CreateFile(native);
    TbxHandleDispose(EngineTable(1)->descriptor);
    EngineTable(1)->descriptor =
        engine_test::MakeDescriptor(1, {{"Id", kFieldLongInteger}, {"Code", kFieldInteger}});
  }

  // count records with values drawn from few distinct keys (duplicates).
  void AddRecords(int32_t count, uint32_t seed = 7) {
    std::mt19937 rng(seed);
    const TbxHandle d = EngineTableDescriptor(1);
    for (int32_t r = 0; r < count; ++r) {
      GotoRecord(1, -4, true, nullptr);
      TableState* s = CurrentTableState(1);
      FieldValueCell c;
      c.longValue = int32_t(rng() % 997) - 300;
      ASSERT_EQ(RecordSetFieldValue(d, s->record, kLongField, c), 0);
      c.word = int16_t(rng() % 1500) - 700;
      ASSERT_EQ(RecordSetFieldValue(d, s->record, kAlphaField, c), 0);
      s->changed = 1;
      ASSERT_EQ(SaveNewRecord(1, -1), 0);
      TableReleaseCurrent(1);
    }
  }

  IndexDefinition Definition(int16_t field) {
    IndexDefinition def;
    def.table = 1;
    def.field = field;
    return def;
  }

  int16_t Create(int16_t field, int32_t halfOrder = 0) {
    const uint8_t kind = field == kLongField ? kFieldLongInteger : kFieldInteger;
    const int16_t index = CreateIndexDescriptor(kind, Definition(field), 0);
    EXPECT_GT(index, 0);
    if (halfOrder > 0) {
      IndexDescriptor d = Descriptor(index);
      d.halfOrder = uint8_t(halfOrder);
      PutIndexDescriptor(index, d);
    }
    return index;
  }

  Walk WalkIndex(int16_t index, std::vector<PageInfo>* pages = nullptr) {
    Walk out;
    EXPECT_TRUE(BeginIndexUpdate(index));
    WalkTree(
        [&](const IndexWorkEntry& e) {
          std::string key;
          if (e.key.type == kFieldAlpha) {
            key.assign(reinterpret_cast<const char*>(e.key.alpha + 1), e.key.alpha[0]);
          } else if (e.key.type == kFieldInteger) {
            int16_t v;
            std::memcpy(&v, e.key.bytes, 2);
            key = std::to_string(v);
          } else {
            int32_t v;
            std::memcpy(&v, e.key.bytes, 4);
            key = std::to_string(v);
          }
          out.push_back({key, e.record});
        },
        pages);
    EndIndexUpdate();
    return out;
  }

  // Blocks in use in the first segment (the whole file's space here).
  int32_t UsedBlocks() {
    const SegmentRecord& s = gDataFile.segments[0];
    int32_t used = 0;
    for (int32_t at = 0; at + s.blockSize <= s.size; at += s.blockSize) {
      if (!BlocksAreFree(at, s.blockSize)) ++used;
    }
    return used;
  }

  int16_t FieldIndexMark(int16_t field) {
    return DescriptorView(EngineTableDescriptor(1)).IndexNumber(field);
  }
};

// ---- both builds give the same index ----

struct SameContentCase {
  int16_t field;
  int32_t halfOrder;  // 0: the kind's own
  int32_t records;
  int16_t fill;
};

TEST_F(IndexBuildTest, BulkLoadAndInsertionGiveTheSameEntriesInTheSameOrder) {
  const SameContentCase cases[] = {
      {kLongField, 0, 3000, 48},    {kAlphaField, 0, 3000, 48}, {kLongField, 3, 700, 48},
      {kAlphaField, 2, 500, 0},     {kLongField, 4, 900, 100},  {kLongField, 2, 1, 48},
      {kAlphaField, 64, 20000, 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("field " + std::to_string(c.field) + " order " + std::to_string(c.halfOrder) +
                 " records " + std::to_string(c.records));
    MakeTable();
    AddRecords(c.records);
    const int16_t bulk = Create(c.field, c.halfOrder);
    const int16_t inserted = Create(c.field, c.halfOrder);
    ASSERT_EQ(BuildIndexSorted(Definition(c.field), bulk, c.fill), 0);
    ASSERT_EQ(BuildIndexByInsertion(Definition(c.field), inserted), 0);
    const Walk a = WalkIndex(bulk);
    const Walk b = WalkIndex(inserted);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(a.size(), size_t(c.records));
    EXPECT_EQ(a, b);
    // The bulk index survives a flush and a new opening unchanged (the
    // opening raises half orders below 32).
    if (c.halfOrder == 0 || c.halfOrder >= 32) {
      FlushAndReopen();
      EXPECT_EQ(WalkIndex(bulk), a);
    }
    EXPECT_EQ(gIndexBuildJob.index, 0);
    TearDown();
    SetUp();
  }
}

// Alpha keys (duplicates, case and accents that the collation orders): the
// bulk load of the sorted keys equals inserting them one by one.
TEST_F(IndexBuildTest, AlphaBulkLoadEqualsInsertion) {
  for (int32_t halfOrder : {0, 2, 5}) {
    SCOPED_TRACE(halfOrder);
    MakeTable();
    const int16_t bulk = CreateIndexDescriptor(kFieldAlpha, Definition(kAlphaField), 20);
    const int16_t inserted = CreateIndexDescriptor(kFieldAlpha, Definition(kAlphaField), 20);
    for (int16_t i : {bulk, inserted}) {
      if (halfOrder == 0) continue;
      IndexDescriptor d = Descriptor(i);
      d.halfOrder = uint8_t(halfOrder);
      PutIndexDescriptor(i, d);
    }
    std::mt19937 rng(5);
    const char* stems[] = {"abc",
                           "Abc",
                           "ab",
                           "abd",
                           "b",
                           "\x8e"
                           "t\xe9",
                           "zz",
                           "a b"};
    std::vector<IndexSortKey> keys;
    for (int32_t r = 0; r < 2500; ++r) {
      keys.push_back({r, AlphaKey(std::string(stems[rng() % 8]) + std::to_string(rng() % 40))});
    }
    ASSERT_TRUE(BeginIndexUpdate(inserted));
    for (const auto& k : keys) ASSERT_EQ(IndexInsertKey(k.key, k.record), 0);
    EndIndexUpdate();
    IndexSortKeys(kFieldAlpha, &keys);
    ASSERT_TRUE(BeginIndexUpdate(bulk));
    ASSERT_EQ(IndexBulkLoad(keys, 48), 0);
    EndIndexUpdate();
    const Walk a = WalkIndex(bulk);
    ASSERT_EQ(a.size(), keys.size());
    EXPECT_EQ(a, WalkIndex(inserted));
    TearDown();
    SetUp();
  }
}

TEST_F(IndexBuildTest, BulkPagesHoldTheChosenFillAndNoneBelowHalf) {
  MakeTable();
  const int16_t index = Create(kLongField, 92);  // capacity 184
  std::vector<IndexSortKey> keys;
  for (int32_t i = 0; i < 20000; ++i) keys.push_back({i, LongKey(i)});
  ASSERT_TRUE(BeginIndexUpdate(index));
  ASSERT_EQ(IndexBulkLoad(keys, 48), 0);
  EndIndexUpdate();
  std::vector<PageInfo> pages;
  const Walk w = WalkIndex(index, &pages);  // checks n..2n on every page
  ASSERT_EQ(w.size(), keys.size());
  int32_t full = 0;
  for (const auto& p : pages) full += p.count == 136;
  // All pages but the last one or two of each level take 92 + 44 entries.
  EXPECT_GE(full, int32_t(pages.size()) - 4);
  EXPECT_EQ(Descriptor(index).pageCount, int32_t(pages.size()));
}

TEST_F(IndexBuildTest, BulkLoadOfOneKeyIsARootLeafAndOfNoneAnEmptyIndex) {
  MakeTable();
  const int16_t one = Create(kLongField);
  const int16_t none = Create(kLongField);
  ASSERT_TRUE(BeginIndexUpdate(one));
  ASSERT_EQ(IndexBulkLoad({{5, LongKey(42)}}, 48), 0);
  EndIndexUpdate();
  std::vector<PageInfo> pages;
  EXPECT_EQ(WalkIndex(one, &pages), (Walk{{"42", 5}}));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Descriptor(one).root, pages[0].number);
  ASSERT_EQ(BuildIndexSorted(Definition(kLongField), none, 48), 0);
  EXPECT_EQ(Descriptor(none).root, -1);
  EXPECT_EQ(Descriptor(none).pageCount, 0);
}

// ---- descriptors ----

TEST_F(IndexBuildTest, TwelfthDescriptorMovesTheBlockAndMarksAllToBeWritten) {
  for (bool native : {true, false}) {
    SCOPED_TRACE(native ? "native" : "foreign");
    MakeTable(native);
    for (int i = 0; i < 11; ++i) Create(i % 2 ? kAlphaField : kLongField);
    FlushAndReopen();
    DataAddress before = -1;
    {
      const CacheLocked b(gDataFile.tableBlock);
      std::memcpy(&before, b.data() + 2, 4);
    }
    for (int16_t i = 1; i <= 11; ++i) EXPECT_EQ(Descriptor(i).flags & 3, 0) << i;
    EXPECT_EQ(Create(kLongField), 12);
    DataAddress after = -1;
    {
      const CacheLocked b(gDataFile.tableBlock);
      std::memcpy(&after, b.data() + 2, 4);
    }
    EXPECT_NE(after, before);
    EXPECT_TRUE(BlocksAreFree(before, 512));
    EXPECT_FALSE(BlocksAreFree(after, 1024));
    for (int16_t i = 1; i <= 12; ++i) EXPECT_NE(Descriptor(i).flags & kIndexFlagChanged, 0) << i;
    FlushAndReopen();
    ASSERT_EQ(gDataFile.indexCount, 12);
    for (int16_t i = 1; i <= 12; ++i) {
      const IndexDescriptor d = Descriptor(i);
      EXPECT_EQ(d.keyKind, (i <= 11 && i % 2 == 0) ? kFieldInteger : kFieldLongInteger) << i;
      EXPECT_EQ(d.root, -1);
      EXPECT_EQ(d.table, 1);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(IndexBuildTest, DropGivesEveryBlockBackAndTheSlotIsReused) {
  MakeTable();
  AddRecords(4000);
  Create(kLongField);  // the descriptor block stays
  // Small pages, so that the index needs more than one address block.
  auto build = [&] {
    const int16_t index = Create(kAlphaField, 2);
    EXPECT_EQ(BuildIndexSorted(Definition(kAlphaField), index, 48), 0);
    EXPECT_GT(Descriptor(index).pageCount, 512);
    CacheFlushNow(true);
    EXPECT_EQ(CacheFlushLastResult(), 0);
    return index;
  };
  // A first build and drop grows the file and its bitmaps to their size.
  DropIndex(build());
  CacheFlushNow(true);
  const int32_t used = UsedBlocks();
  const int16_t index = build();
  EXPECT_EQ(index, 2);  // the free slot is reused
  EXPECT_GT(UsedBlocks(), used + 512);
  DropIndex(index);
  EXPECT_EQ(Descriptor(index).keyKind, kIndexFreeSlotKind);
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
  EXPECT_EQ(UsedBlocks(), used);
  DropIndex(index);  // a free slot: nothing more is freed
  EXPECT_EQ(UsedBlocks(), used);
  EXPECT_EQ(Create(kLongField), index);
  EXPECT_EQ(gDataFile.indexCount, 2);
}

TEST_F(IndexBuildTest, DropOfAnIndexNotYetFlushedGivesBackItsSpaceToo) {
  MakeTable();
  AddRecords(600);
  Create(kLongField);
  auto build = [&] {
    const int16_t index = Create(kLongField, 3);
    EXPECT_EQ(BuildIndexByInsertion(Definition(kLongField), index), 0);
    return index;
  };
  DropIndex(build());
  CacheFlushNow(true);
  const int32_t used = UsedBlocks();
  DropIndex(build());
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
  EXPECT_EQ(UsedBlocks(), used);
}

// ---- the pending list ----

TEST_F(IndexBuildTest, PendingListWithdrawsAndMergesRequests) {
  MakeTable();
  const TbxHandle fields = EngineTableDescriptor(1);
  const int16_t index = Create(kLongField);
  EXPECT_TRUE(QueueIndexCreation(fields, kAlphaField, 50, true));
  EXPECT_FALSE(QueueIndexCreation(fields, kAlphaField, 50, true));  // already pending
  PendingIndexListUpdate(index);
  PendingIndexListUpdate(index);  // already pending: one request
  PendingIndexListUpdate(-1);
  ASSERT_EQ(PendingIndexList().size(), 2u);
  EXPECT_EQ(PendingIndexList()[1].state, kPendingDelete);
  EXPECT_EQ(PendingIndexList()[1].index, index);
  // Dropping an index whose creation has not started withdraws the creation.
  const int16_t alpha = Create(kAlphaField);
  PendingIndexListUpdate(alpha);
  ASSERT_EQ(PendingIndexList().size(), 1u);
  EXPECT_EQ(PendingIndexList()[0].definition.field, kLongField);
}

TEST_F(IndexBuildTest, QueuedCreationsAndARebuildOfEveryIndexRunToCompletion) {
  MakeTable();
  AddRecords(1500);
  const TbxHandle fields = EngineTableDescriptor(1);
  ASSERT_TRUE(QueueIndexCreation(fields, kLongField, 50, true));
  ASSERT_TRUE(QueueIndexCreation(fields, kAlphaField, 50, false));
  EXPECT_EQ(RunPendingIndexWork(), 2);
  EXPECT_TRUE(PendingIndexList().empty());
  const int16_t longIndex = FieldIndexMark(kLongField);
  const int16_t alphaIndex = FieldIndexMark(kAlphaField);
  ASSERT_GT(longIndex, 0);
  ASSERT_GT(alphaIndex, 0);
  // Records stored now reach the indexes through the record packer.
  AddRecords(300, 99);
  const Walk longBefore = WalkIndex(longIndex);
  const Walk alphaBefore = WalkIndex(alphaIndex);
  EXPECT_EQ(longBefore.size(), 1800u);
  EXPECT_EQ(alphaBefore.size(), 1800u);
  CacheFlushNow(true);
  const int32_t used = UsedBlocks();
  EXPECT_EQ(QueueAllIndexesForRebuild(), 2);
  EXPECT_TRUE(PendingIndexList().empty());
  EXPECT_FALSE(IndexingProcessRunning());
  const int16_t longAfter = FieldIndexMark(kLongField);
  const int16_t alphaAfter = FieldIndexMark(kAlphaField);
  ASSERT_GT(longAfter, 0);
  ASSERT_GT(alphaAfter, 0);
  EXPECT_EQ(WalkIndex(longAfter), longBefore);
  EXPECT_EQ(WalkIndex(alphaAfter), alphaBefore);
  EXPECT_EQ(Descriptor(longAfter).keyKind, kFieldLongInteger);
  // The old indexes were dropped: two slots, and their space was reused.
  EXPECT_EQ(gDataFile.indexCount, 2);
  const uint16_t flags = DescriptorView(fields).FieldFlags(kLongField);
  EXPECT_NE(flags & kFieldFlagIndexed, 0);
  EXPECT_EQ(flags & kFieldFlagIndexPending, 0);
  EXPECT_LE(UsedBlocks(), used + 4);
}

int gDueYields = 0;
void CountDueYield() { ++gDueYields; }

// A pass over a table's records for keys yields once in 1024 records, so
// the yields count the passes.
TEST_F(IndexBuildTest, BulkBuildsOfSeveralIndexesOfATableReadItsRecordsOnce) {
  MakeTable();
  AddRecords(3100);
  CacheFlushNow(true);
  ProcessTestSeam seam;
  seam.yield_if_due = &CountDueYield;
  SetProcessTestSeam(seam);
  const TbxHandle fields = EngineTableDescriptor(1);
  // The same two indexes built one run each, then both in one run.
  Walk alone[2];
  int yieldsAlone = 0;
  for (int16_t field : {kLongField, kAlphaField}) {
    gDueYields = 0;
    ASSERT_TRUE(QueueIndexCreation(fields, field, 50, true));
    ASSERT_EQ(RunPendingIndexWork(), 1);
    yieldsAlone += gDueYields;
    alone[field == kLongField ? 0 : 1] = WalkIndex(FieldIndexMark(field));
    PendingIndexListUpdate(FieldIndexMark(field));
    ASSERT_EQ(RunPendingIndexWork(), 1);
    ASSERT_LT(FieldIndexMark(field), 1);
  }
  ASSERT_EQ(alone[0].size(), 3100u);
  gDueYields = 0;
  ASSERT_TRUE(QueueIndexCreation(fields, kLongField, 50, true));
  ASSERT_TRUE(QueueIndexCreation(fields, kAlphaField, 50, true));
  ASSERT_EQ(RunPendingIndexWork(), 2);
  const int yieldsTogether = gDueYields;
  SetProcessTestSeam({});
  EXPECT_EQ(WalkIndex(FieldIndexMark(kLongField)), alone[0]);
  EXPECT_EQ(WalkIndex(FieldIndexMark(kAlphaField)), alone[1]);
  // Four yields a pass: two passes, then one.
  EXPECT_EQ(yieldsAlone, 8);
  EXPECT_EQ(yieldsTogether, 4);
  // Records stored after the run reach both indexes: nothing prepared is left.
  AddRecords(10, 3);
  EXPECT_EQ(WalkIndex(FieldIndexMark(kLongField)).size(), 3110u);
  EXPECT_EQ(WalkIndex(FieldIndexMark(kAlphaField)).size(), 3110u);
}

TEST_F(IndexBuildTest, ReindexingOneFieldRebuildsItsIndexAndLeavesTheOthers) {
  MakeTable();
  AddRecords(1200);
  const TbxHandle fields = EngineTableDescriptor(1);
  ASSERT_TRUE(QueueIndexCreation(fields, kLongField, 50, false));
  ASSERT_EQ(RunPendingIndexWork(), 1);
  const int16_t before = FieldIndexMark(kLongField);
  ASSERT_GT(before, 0);
  const Walk entries = WalkIndex(before);
  ASSERT_EQ(entries.size(), 1200u);
  CacheFlushNow(true);
  const int32_t used = UsedBlocks();

  // A field without an index, a field or table out of range: nothing.
  EXPECT_EQ(ReindexField(1, kAlphaField), 0);
  EXPECT_EQ(ReindexField(1, 9), 0);
  EXPECT_EQ(ReindexField(7, kLongField), 0);
  EXPECT_EQ(FieldIndexMark(kAlphaField), -1);
  EXPECT_EQ(FieldIndexMark(kLongField), before);
  EXPECT_EQ(gDataFile.indexCount, 1);

  EXPECT_EQ(ReindexField(1, kLongField), 0);
  const int16_t after = FieldIndexMark(kLongField);
  ASSERT_GT(after, 0);
  EXPECT_EQ(WalkIndex(after), entries);  // every record, in key order
  EXPECT_EQ(gDataFile.indexCount, 1);    // the old slot was dropped and reused
  const uint16_t flags = DescriptorView(fields).FieldFlags(kLongField);
  EXPECT_NE(flags & kFieldFlagIndexed, 0);
  EXPECT_EQ(flags & kFieldFlagIndexPending, 0);
  EXPECT_TRUE(PendingIndexList().empty());
  CacheFlushNow(true);
  EXPECT_LE(UsedBlocks(), used + 4);
  // Records stored afterwards reach the new index.
  AddRecords(10, 3);
  EXPECT_EQ(WalkIndex(after).size(), 1210u);
}

int16_t gAnswer = 0;

// A rebuild that fails (the new descriptor cannot be written) or that the
// user stops (one build, or all) keeps the field's index: its creation is
// queued, written back as pending, and the indexing work builds it again
// with every record.
TEST_F(IndexBuildTest, AFailedOrStoppedReindexQueuesTheFieldsIndexAgain) {
  enum How { kWriteFails, kStopped, kStoppedAll };
  for (How how : {kWriteFails, kStopped, kStoppedAll}) {
    SCOPED_TRACE(int(how));
    MakeTable();
    AddRecords(300);
    ASSERT_TRUE(QueueIndexCreation(EngineTableDescriptor(1), kLongField, 50, true));
    ASSERT_EQ(RunPendingIndexWork(), 1);
    ASSERT_GT(FieldIndexMark(kLongField), 0);
    const Walk entries = WalkIndex(FieldIndexMark(kLongField));
    ASSERT_EQ(entries.size(), 300u);
    CacheFlushNow(true);
    reporter_.reports.clear();
    static int updates = 0;
    updates = 0;
    IndexProgressHooks hooks;
    hooks.update_structure = [] { ++updates; };
    if (how == kWriteFails) {
      tbx::FailFileWrite(1, kIOErr, true);
    } else {
      // Stopping is asked record by record, in a build by insertion.
      hooks.insertion_only = [] { return true; };
      hooks.stop_requested = [] { return true; };
      hooks.stop_dialog = [] { return gAnswer; };
      gAnswer = how == kStopped ? kStopIndexingStop : kStopIndexingStopAll;
    }
    SetIndexProgressHooks(hooks);
    ResetPendingIndexesForTests();  // the structure's setting is asked anew
    const int16_t err = ReindexField(1, kLongField);
    tbx::FailFileWrite(0, kIOErr);
    if (how == kWriteFails) {
      EXPECT_NE(err, 0);
      ASSERT_FALSE(reporter_.reports.empty());
      EXPECT_EQ(reporter_.reports.back().context, kIndexCreateErrorContext);
    } else {
      EXPECT_EQ(err, kIndexBuildStopped);
    }
    // No mark names a dropped index; the field waits for its index.
    EXPECT_EQ(FieldIndexMark(kLongField), -1);
    const uint16_t flags = DescriptorView(EngineTableDescriptor(1)).FieldFlags(kLongField);
    EXPECT_EQ(flags & (kFieldFlagIndexed | kFieldFlagIndexPending),
              kFieldFlagIndexed | kFieldFlagIndexPending);
    ASSERT_EQ(PendingIndexList().size(), 1u);
    EXPECT_EQ(PendingIndexList().front().state, kPendingCreate);
    EXPECT_GE(updates, 1) << "the pending marks are written back";

    SetIndexProgressHooks(IndexProgressHooks{});
    EXPECT_EQ(RunPendingIndexWork(), 1);
    ASSERT_GT(FieldIndexMark(kLongField), 0);
    EXPECT_EQ(WalkIndex(FieldIndexMark(kLongField)), entries);
    AddRecords(5, 4);  // records still save, into the rebuilt index
    EXPECT_EQ(WalkIndex(FieldIndexMark(kLongField)).size(), 305u);
    TearDown();
    SetUp();
  }
}

TEST_F(IndexBuildTest, StopAllEndsTheBuildDiscardsTheRestAndClearsTheMarks) {
  MakeTable();
  AddRecords(200);
  const TbxHandle fields = EngineTableDescriptor(1);
  IndexProgressHooks hooks;
  hooks.stop_requested = [] { return true; };
  hooks.stop_dialog = [] { return gAnswer; };
  SetIndexProgressHooks(hooks);
  gAnswer = 2;
  ASSERT_TRUE(QueueIndexCreation(fields, kLongField, 50, false));
  ASSERT_TRUE(QueueIndexCreation(fields, kAlphaField, 50, false));
  EXPECT_EQ(RunPendingIndexWork(), 1);
  EXPECT_TRUE(PendingIndexList().empty());
  EXPECT_EQ(FieldIndexMark(kLongField), -1);
  EXPECT_EQ(FieldIndexMark(kAlphaField), -1);
  EXPECT_EQ(DescriptorView(fields).FieldFlags(kLongField) & kFieldFlagIndexed, 0);
  // The failed build left no descriptor.
  for (int16_t i = 1; i <= gDataFile.indexCount; ++i)
    EXPECT_EQ(Descriptor(i).keyKind, kIndexFreeSlotKind);
  // "bContinue" lets the build go on.
  gAnswer = 0;
  ASSERT_TRUE(QueueIndexCreation(fields, kLongField, 50, false));
  EXPECT_EQ(RunPendingIndexWork(), 1);
  ASSERT_GT(FieldIndexMark(kLongField), 0);
  EXPECT_EQ(WalkIndex(FieldIndexMark(kLongField)).size(), 200u);
}

}  // namespace
}  // namespace index_test

namespace index_test {
namespace {

TEST_F(IndexBuildTest, AFailedDescriptorCreationIsReportedAndChangesNothing) {
  MakeTable();
  ASSERT_EQ(Create(kLongField), 1);
  CacheFlushNow(true);
  const int32_t used = UsedBlocks();
  reporter_.reports.clear();
  tbx::FailFileWrite(1, kIOErr, true);
  EXPECT_EQ(CreateIndexDescriptor(kFieldLongInteger, Definition(kAlphaField), 0), -1);
  tbx::FailFileWrite(0, kIOErr);
  EXPECT_EQ(gDataFile.indexCount, 1);
  ASSERT_FALSE(reporter_.reports.empty());
  EXPECT_EQ(reporter_.reports.back().context, kIndexCreateErrorContext);
  EXPECT_EQ(UsedBlocks(), used);
}

TEST_F(IndexBuildTest, TheIndexingProcessBodyWorksThroughTheList) {
  MakeTable();
  AddRecords(300);
  ASSERT_TRUE(QueueIndexCreation(EngineTableDescriptor(1), kLongField, 50, true));
  IndexingProcess();
  EXPECT_TRUE(PendingIndexList().empty());
  EXPECT_FALSE(IndexingProcessRunning());
  ASSERT_GT(FieldIndexMark(kLongField), 0);
  EXPECT_EQ(WalkIndex(FieldIndexMark(kLongField)).size(), 300u);
}

}  // namespace
}  // namespace index_test
