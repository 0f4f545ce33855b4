#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "engine/index/index_build.h"
#include "engine/index/index_create.h"
#include "engine/index/index_pending.h"
#include "engine/index/index_subtable.h"
#include "engine/index/index_test_util.h"
#include "engine/zone/cache_zone.h"
#include "engine/cache/cache_flush.h"
#include "engine/cache/record_cache.h"
#include "engine/records/table_states.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_delete.h"
#include "engine/records/record_load.h"
#include "engine/records/record_save.h"
#include "engine/datafile/table_list.h"

namespace index_test {
namespace {

using Pair = std::pair<int32_t, int32_t>;  // (key, record)

constexpr int16_t kLinesId = 2001;  // subtable of table 1 (field 2)
constexpr int16_t kPartsId = 2002;  // subtable of the lines (field 2)
constexpr int16_t kLinesField = 2;
constexpr int16_t kQtyField = 1;  // in the lines

class IndexSubtableTest : public IndexTest {
 protected:
  void TearDown() override {
    ResetPendingIndexesForTests();
    ResetIndexBuildForTests();
    IndexTest::TearDown();
  }

  // Table 1 {Id long, Lines subtable {Qty long, Parts subtable {No long}}}.
  void MakeTables() {
    CreateFile();
    EngineAddSubtableDescriptor(kPartsId,
                                engine_test::MakeDescriptor(0, {{"No", kFieldLongInteger}}));
    EngineAddSubtableDescriptor(
        kLinesId, engine_test::MakeDescriptor(
                      0, {{"Qty", kFieldLongInteger}, {"Parts", kFieldSubtable, 20, kPartsId}}));
    TbxHandleDispose(EngineTable(1)->descriptor);
    EngineTable(1)->descriptor = engine_test::MakeDescriptor(
        1, {{"Id", kFieldLongInteger}, {"Lines", kFieldSubtable, 20, kLinesId}});
  }
  TbxHandle Lines() const { return EngineSubtableDescriptor(kLinesId); }
  TbxHandle Parts() const { return EngineSubtableDescriptor(kPartsId); }

  // A chain of new subrecords of the lines with these quantities.
  TbxHandle LineChain(const std::vector<int32_t>& quantities) {
    TbxHandle first, last;
    for (const int32_t q : quantities) {
      TbxHandle sub;
      EXPECT_EQ(RecordNewEmpty(Lines(), &sub, false), 0);
      FieldValueCell c;
      c.longValue = q;
      EXPECT_EQ(RecordSetFieldValue(Lines(), sub, kQtyField, c), 0);
      if (!first) {
        first = sub;
      } else {
        auto* h = static_cast<RecordHeader*>(CacheHandleLock(last));
        h->nextAll = sub.id;
        CacheHandleUnlock(last);
      }
      last = sub;
    }
    return first;
  }

  // A new record with lines of these quantities; its number.
  int32_t AddRecord(const std::vector<int32_t>& quantities) {
    GotoRecord(1, -4, true, nullptr);
    TableState* s = CurrentTableState(1);
    FieldValueCell c;
    c.handle = LineChain(quantities);
    EXPECT_EQ(RecordSetFieldValue(EngineTableDescriptor(1), s->record, kLinesField, c), 0);
    s->changed = 1;
    EXPECT_EQ(SaveNewRecord(1, -1), 0);
    const int32_t number = s->currentRecord;
    TableReleaseCurrent(1);
    return number;
  }

  std::multiset<Pair> Entries(int16_t index) {
    std::multiset<Pair> out;
    EXPECT_TRUE(BeginIndexUpdate(index));
    WalkTree([&](const IndexWorkEntry& e) {
      int32_t v;
      std::memcpy(&v, e.key.bytes, 4);
      out.insert({v, e.record});
    });
    EndIndexUpdate();
    return out;
  }

  int16_t MarkOf(TbxHandle descriptor, int16_t field) {
    return DescriptorView(descriptor).IndexNumber(field);
  }
};

TEST_F(IndexSubtableTest, PathsAreFoundThroughNestedSubtablesAndResolveBack) {
  MakeTables();
  struct Case {
    TbxHandle target;
    int16_t field;
    int16_t depth;
    std::vector<int16_t> path;  // field, then path[0..depth-1]
  };
  const Case cases[] = {
      {Lines(), kQtyField, 1, {kLinesField, kQtyField}},
      {Parts(), 1, 2, {kLinesField, 2, 1}},
  };
  for (const Case& k : cases) {
    IndexDefinition def;
    ASSERT_TRUE(FindSubtableFieldDefinition(k.target, k.field, &def));
    EXPECT_EQ(def.table, 1);
    EXPECT_EQ(def.depth, k.depth);
    EXPECT_EQ(def.field, k.path[0]);
    for (int16_t i = 0; i < k.depth; ++i) EXPECT_EQ(def.path[i], k.path[size_t(i + 1)]);
    TbxHandle d;
    int16_t f = 0;
    ASSERT_TRUE(ResolveIndexField(def, &d, &f));
    EXPECT_EQ(d, k.target);
    EXPECT_EQ(f, k.field);
  }
  // A subtable no table reaches, and a path through a field that is no
  // subtable, do not resolve.
  const TbxHandle stray = engine_test::MakeDescriptor(0, {{"x", kFieldLongInteger}});
  IndexDefinition def;
  EXPECT_FALSE(FindSubtableFieldDefinition(stray, 1, &def));
  TbxHandleDispose(stray);
  def = IndexDefinition{};
  def.table = 1;
  def.field = 1;  // Id is no subtable
  def.depth = 1;
  def.path[0] = 1;
  TbxHandle d;
  int16_t f = 0;
  EXPECT_FALSE(ResolveIndexField(def, &d, &f));
}

TEST_F(IndexSubtableTest, ASubtableIndexHoldsEverySubrecordAndFollowsSavesAndDeletes) {
  MakeTables();
  const int32_t a = AddRecord({5, 7, 5});
  const int32_t b = AddRecord({});
  const int32_t c = AddRecord({9});
  // Created from the subtable's own descriptor: built record by record.
  ASSERT_TRUE(QueueIndexCreation(Lines(), kQtyField, 50, true));
  EXPECT_EQ(PendingIndexList()[0].definition.depth, 1);
  ASSERT_EQ(RunPendingIndexWork(), 1);
  const int16_t index = MarkOf(Lines(), kQtyField);
  ASSERT_GT(index, 0);
  EXPECT_TRUE(DescriptorView(Lines()).FieldFlags(kQtyField) & kFieldFlagIndexed);
  const IndexDescriptor d = Descriptor(index);
  EXPECT_EQ(d.field, kLinesField);
  EXPECT_EQ(d.depth, 1);
  EXPECT_EQ(d.path[0], kQtyField);
  EXPECT_EQ(Entries(index), (std::multiset<Pair>{{5, a}, {7, a}, {5, a}, {9, c}}));

  // A record saved afterwards: its subrecords' keys go in through the packer.
  const int32_t e = AddRecord({7, 1});
  EXPECT_EQ(Entries(index), (std::multiset<Pair>{{5, a}, {7, a}, {5, a}, {9, c}, {7, e}, {1, e}}));

  // A changed subrecord: its old key out, the new one in.
  ASSERT_TRUE(GotoRecord(1, c, true, nullptr) || CurrentTableState(1)->record);
  TableState* s = CurrentTableState(1);
  FieldValueCell chain;
  ASSERT_EQ(RecordGetFieldValue(kSlotTypeDescriptor, s->record, kLinesField, &chain), 0);
  ASSERT_TRUE(chain.handle);
  FieldValueCell q;
  q.longValue = 11;
  ASSERT_EQ(RecordSetFieldValue(Lines(), chain.handle, kQtyField, q), 0);
  s->changed = 1;
  ASSERT_EQ(SaveExistingRecord(1), 0);
  TableReleaseCurrent(1);
  EXPECT_EQ(Entries(index), (std::multiset<Pair>{{5, a}, {7, a}, {5, a}, {11, c}, {7, e}, {1, e}}));

  // A deleted record takes every key of its subrecords with it.
  ASSERT_TRUE(RecordDelete(1, a, true, false));
  EXPECT_EQ(Entries(index), (std::multiset<Pair>{{11, c}, {7, e}, {1, e}}));
  (void)b;
}

TEST_F(IndexSubtableTest, ADroppedSubtableIndexClearsTheSubtableFieldsMarks) {
  MakeTables();
  AddRecord({3});
  ASSERT_TRUE(QueueIndexCreation(Lines(), kQtyField, 50, true));
  ASSERT_EQ(RunPendingIndexWork(), 1);
  const int16_t index = MarkOf(Lines(), kQtyField);
  ASSERT_GT(index, 0);
  PendingIndexListUpdate(index);
  ASSERT_EQ(RunPendingIndexWork(), 1);
  EXPECT_EQ(MarkOf(Lines(), kQtyField), -1);
  EXPECT_FALSE(DescriptorView(Lines()).FieldFlags(kQtyField) & kFieldFlagIndexed);
  EXPECT_EQ(Descriptor(index).keyKind, kIndexFreeSlotKind);
}

// The fields of the table itself, through the same record layer: a record
// loaded from the file and saved again takes its old key out, and a deleted
// one takes its keys with it.
TEST_F(IndexSubtableTest, ARecordSavedAgainOrDeletedLeavesNoStaleKey) {
  MakeTables();
  const int32_t a = AddRecord({});
  const int32_t b = AddRecord({});
  auto setId = [&](int32_t record, int32_t value) {
    GotoRecord(1, record, true, nullptr);
    TableState* s = CurrentTableState(1);
    FieldValueCell c;
    c.longValue = value;
    ASSERT_EQ(RecordSetFieldValue(EngineTableDescriptor(1), s->record, 1, c), 0);
    s->changed = 1;
    ASSERT_EQ(SaveExistingRecord(1), 0);
    TableReleaseCurrent(1);
  };
  setId(a, 4);
  setId(b, 4);
  ASSERT_TRUE(QueueIndexCreation(EngineTableDescriptor(1), 1, 50, false));
  ASSERT_EQ(RunPendingIndexWork(), 1);
  const int16_t index = MarkOf(EngineTableDescriptor(1), 1);
  ASSERT_GT(index, 0);
  EXPECT_EQ(Entries(index), (std::multiset<Pair>{{4, a}, {4, b}}));
  setId(a, 8);
  EXPECT_EQ(Entries(index), (std::multiset<Pair>{{8, a}, {4, b}}));
  ASSERT_TRUE(RecordDelete(1, b, true, false));
  EXPECT_EQ(Entries(index), (std::multiset<Pair>{{8, a}}));
}

// Makes and frees n zone handles, round after round, until the master
// pointers they use are all past the 128th reuse: the next n handles the zone
// makes have the top bit of their ids set, so their ids read as negative in a
// signed 32-bit word.  False without a zone.
bool ReuseMastersPastTheTopBit(int32_t n) {
  std::vector<TbxHandle> made(static_cast<size_t>(n));
  for (int round = 0; round < 512; ++round) {
    bool high = true;
    for (TbxHandle& h : made) {
      h = CacheHandleNew(4, kCacheTagDefault);
      if (!CacheHandleInZone(h)) return false;
      // The generation goes up by one at the free below.
      const uint32_t generation = h.id >> 24;
      high = high && generation >= 0x7f && generation < 0xff;
    }
    for (const TbxHandle h : made) CacheHandleDispose(h);
    if (high) return true;
  }
  return false;
}

// A loaded record whose saved copy has such an id is still known to have
// one: saved with a new key, the record takes its old key out of the index.
TEST_F(IndexSubtableTest, ASavedCopyWhoseIdReadsNegativeStillTakesItsOldKeyOut) {
  ASSERT_GT(CacheZoneCreate(8 << 20, 8 << 20), 0);
  MakeTables();
  const int32_t a = AddRecord({});
  const int32_t b = AddRecord({});
  auto setId = [&](int32_t record, int32_t value, bool negativeCopy) {
    if (negativeCopy) {
      // Written out and dropped from the record cache: the load makes the
      // record buffer and its saved copy anew.
      CacheFlushNow(true);
      RecordCacheReleaseTable(1);
      ASSERT_TRUE(ReuseMastersPastTheTopBit(4096));
    }
    GotoRecord(1, record, true, nullptr);
    TableState* s = CurrentTableState(1);
    ASSERT_TRUE(s->loaded);
    if (negativeCopy) {
      const auto* h = static_cast<const RecordHeader*>(CacheHandleLock(s->record));
      const int32_t saved = h->savedCopy;
      CacheHandleUnlock(s->record);
      ASSERT_LT(saved, 0) << "the saved copy's id has its top bit set";
      ASSERT_TRUE(HasSavedCopy(saved));
    }
    FieldValueCell c;
    c.longValue = value;
    ASSERT_EQ(RecordSetFieldValue(EngineTableDescriptor(1), s->record, 1, c), 0);
    s->changed = 1;
    ASSERT_EQ(SaveExistingRecord(1), 0);
    TableReleaseCurrent(1);
  };
  setId(a, 4, false);
  setId(b, 4, false);
  ASSERT_TRUE(QueueIndexCreation(EngineTableDescriptor(1), 1, 50, false));
  ASSERT_EQ(RunPendingIndexWork(), 1);
  const int16_t index = MarkOf(EngineTableDescriptor(1), 1);
  ASSERT_GT(index, 0);
  ASSERT_EQ(Entries(index), (std::multiset<Pair>{{4, a}, {4, b}}));
  setId(a, 8, true);
  EXPECT_EQ(Entries(index), (std::multiset<Pair>{{8, a}, {4, b}}));
  setId(a, 12, true);
  EXPECT_EQ(Entries(index), (std::multiset<Pair>{{12, a}, {4, b}}));
}

}  // namespace
}  // namespace index_test
