// The record lifecycle over a real data file: save, load, re-save, delete,
// numbers and the checks on the way.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/cache/cache_flush.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_fixture_test_support.h"
#include "engine/context/engine_inner.h"
#include "engine/context/engine_services.h"
#include "engine/records/record_buffer.h"
#include "engine/cache/record_cache.h"
#include "engine/records/record_delete.h"
#include "engine/records/record_index_hooks.h"
#include "engine/records/record_load.h"
#include "engine/records/record_numbers.h"
#include "engine/records/record_reservations.h"
#include "engine/records/record_save.h"
#include "engine/records/record_save_hooks.h"
#include "engine/records/table_states.h"
#include "engine/records/transaction_map.h"
#include "engine/context/write_section.h"
#include "processes/process_seam.h"

namespace {

using engine_test::EngineFileTest;
using engine_test::FieldSpecForTest;
using engine_test::RecordingReporter;

int16_t gProcess = 1;
int16_t gRefusedGroup = 0;
int16_t CurrentProcessForTest() { return gProcess; }
bool AccessForTest(int16_t group) { return group == 0 || group != gRefusedGroup; }

constexpr int16_t kAll = 1;     // a field of every type
constexpr int16_t kSized = 2;   // one text field: packed size 16 + text length
constexpr int16_t kParent = 3;  // long integer target of kChild's relation
constexpr int16_t kChild = 4;   // long integer related to kParent field 1
constexpr int16_t kSubId = 2001;

std::vector<FieldSpecForTest> EveryType() {
  return {{"alpha", kFieldAlpha, 20}, {"real", kFieldReal},
          {"text", kFieldText},       {"picture", kFieldPicture},
          {"date", kFieldDate},       {"bool", kFieldBoolean},
          {"integer", kFieldInteger}, {"long", kFieldLongInteger},
          {"time", kFieldTime},       {"t25", kFieldType25},
          {"blob", kFieldBlob},       {"lines", kFieldSubtable, 0, uint16_t(kSubId)}};
}

TbxHandle HandleOf(const std::string& bytes, bool cache) {
  TbxHandle h = cache ? CacheHandleNew(int32_t(bytes.size()), kCacheTagText)
                      : TbxHandleNew(int32_t(bytes.size()));
  void* p = cache ? CacheHandleLock(h) : TbxHandleDeref(h);
  std::memcpy(p, bytes.data(), bytes.size());
  if (cache) CacheHandleUnlock(h);
  return h;
}

std::string BytesOf(TbxHandle h) {
  if (!h) return "<none>";
  const int32_t n = CacheHandleSize(h);
  std::string out(size_t(n), '\0');
  std::memcpy(out.data(), CacheHandleLock(h), size_t(n));
  CacheHandleUnlock(h);
  return out;
}

class LifecycleTest : public EngineFileTest {
 protected:
  void SetUp() override {
    EngineFileTest::SetUp();
    gProcess = 1;
    gRefusedGroup = 0;
    ProcessTestSeam seam;
    seam.current_process = CurrentProcessForTest;
    SetUserAccessProc(AccessForTest);
    SetProcessTestSeam(seam);
    // The records alone: the data file has no index, so no key is updated or
    // found (cases that need keys install their own routines).
    SetRecordIndexHooks(NoRecordIndexUpdates());
    SetRecordIndexLookupHooks(NoRecordIndexLookups());
    FieldSpecForTest parentKey{"key", kFieldLongInteger};
    parentKey.flags = kFieldFlagRelationTarget;
    FieldSpecForTest childKey{"key", kFieldLongInteger};
    childKey.relatedTable = kParent;
    childKey.relatedField = 1;
    childKey.flags = kFieldFlagAutoOne | kFieldFlagDeleteControl;
    ASSERT_EQ(CreateDataFile({EveryType(), {{"notes", kFieldText}}, {parentKey}, {childKey}}, 128,
                             kTableFlagCheckRelations),
              0);
    EngineAddSubtableDescriptor(kSubId, engine_test::MakeDescriptor(0, {{"what", kFieldAlpha, 10},
                                                                        {"n", kFieldLongInteger}}));
  }

  void TearDown() override {
    for (int16_t t = 1; t <= EngineTableCount(); ++t) {
      TableReleaseCurrent(int16_t(-t));
      ReleaseProcessReservations(t, 1);
      ReleaseProcessReservations(t, 2);
      TransactionRecordMapsRelease(CurrentTableState(t));
      RecordCacheReleaseTable(t);
    }
    CurrentEngineProcess()->transactionActive = 0;
    SetRecordIndexLookupHooks(NoRecordIndexLookups());
    ResetRecordNumbersForTests();
    ResetWriteSectionForTests();
    SetUserAccessProc(nullptr);
    SetProcessTestSeam({});
    EngineFileTest::TearDown();
  }

  TableState* State(int16_t table) { return CurrentTableState(table); }
  TbxHandle Desc(int16_t table) { return EngineTableDescriptor(table); }

  void SetLong(int16_t table, int16_t field, int32_t v) {
    FieldValueCell c;
    c.longValue = v;
    ASSERT_EQ(RecordSetFieldValue(Desc(table), State(table)->record, field, c), 0);
  }
  int32_t GetLong(int16_t table, int16_t field) {
    FieldValueCell c;
    RecordGetFieldValue(Desc(table), State(table)->record, field, &c);
    return c.longValue;
  }
  void SetText(int16_t table, int16_t field, size_t length) {
    FieldValueCell c;
    c.handle = HandleOf(std::string(length, 'x'), true);
    c.length = int16_t(length);
    ASSERT_EQ(RecordSetFieldValue(Desc(table), State(table)->record, field, c), 0);
  }

  // A new record of the table with field 1 set by set, saved; its number.
  template <typename Set>
  int32_t SaveNew(int16_t table, Set set) {
    GotoRecord(table, -3, true, nullptr);
    EXPECT_TRUE(State(table)->loaded);
    set();
    EXPECT_EQ(SaveNewRecord(table, -1), 0);
    return State(table)->currentRecord;
  }
  int32_t SaveNewLong(int16_t table, int32_t v) {
    return SaveNew(table, [&] { SetLong(table, 1, v); });
  }

  void FillEveryType() {
    const TbxHandle d = Desc(kAll);
    const TbxHandle r = State(kAll)->record;
    FieldValueCell c;
    std::memcpy(c.alpha, "\x05Hello", 6);
    ASSERT_EQ(RecordSetFieldValue(d, r, 1, c), 0);
    c = {};
    c.real = -2.75;
    ASSERT_EQ(RecordSetFieldValue(d, r, 2, c), 0);
    c = {};
    c.handle = HandleOf("some longer text", true);
    c.length = 16;
    ASSERT_EQ(RecordSetFieldValue(d, r, 3, c), 0);
    c = {};
    c.handle = HandleOf(std::string("\0\x10\0\0\0\0\0\x08\0\x08pict", 14), false);
    c.length = 14;
    ASSERT_EQ(RecordSetFieldValue(d, r, 4, c), 0);
    c = {};
    c.date.day = 28;
    c.date.month = 12;
    c.date.year = 2026;
    ASSERT_EQ(RecordSetFieldValue(d, r, 5, c), 0);
    c = {};
    c.word = 1;
    ASSERT_EQ(RecordSetFieldValue(d, r, 6, c), 0);
    c.word = -1234;
    ASSERT_EQ(RecordSetFieldValue(d, r, 7, c), 0);
    c = {};
    c.longValue = 123456789;
    ASSERT_EQ(RecordSetFieldValue(d, r, 8, c), 0);
    c.longValue = 3600 * 13 + 61;
    ASSERT_EQ(RecordSetFieldValue(d, r, 9, c), 0);
    c = {};
    for (int i = 0; i < 10; ++i) c.type25[i] = uint8_t(0xa0 + i);
    ASSERT_EQ(RecordSetFieldValue(d, r, 10, c), 0);
    c = {};
    c.handle = HandleOf(std::string("\x01\x02\x00\x03", 4), false);
    c.length = 4;
    ASSERT_EQ(RecordSetFieldValue(d, r, 11, c), 0);
  }

  // Every field of the current record of kAll, as text for comparison.
  std::vector<std::string> EveryTypeValues() {
    std::vector<std::string> out;
    const TbxHandle d = Desc(kAll);
    const TbxHandle r = State(kAll)->record;
    for (int16_t f = 1; f <= 11; ++f) {
      FieldValueCell c;
      RecordGetFieldValue(d, r, f, &c);
      std::string v;
      switch (DescriptorView(d).FieldType(f)) {
        case kFieldAlpha: v.assign(reinterpret_cast<char*>(c.alpha + 1), c.alpha[0]); break;
        case kFieldReal: v = std::to_string(c.real); break;
        case kFieldDate:
          v = std::to_string(c.date.day) + "/" + std::to_string(c.date.month) + "/" +
              std::to_string(c.date.year);
          break;
        case kFieldBoolean:
        case kFieldInteger: v = std::to_string(c.word); break;
        case kFieldLongInteger:
        case kFieldTime: v = std::to_string(c.longValue); break;
        case kFieldType25: v.assign(reinterpret_cast<char*>(c.type25), 10); break;
        default: v = std::to_string(c.length) + ":" + BytesOf(c.handle); break;
      }
      out.push_back(v);
    }
    return out;
  }

  // Drops every cached record and address page, so the next load reads the
  // file.
  void ForgetCaches() {
    for (int16_t t = 1; t <= EngineTableCount(); ++t) RecordCacheReleaseTable(t);
  }
};

TEST_F(LifecycleTest, EveryFieldTypeSavesAndLoadsEqual) {
  GotoRecord(kAll, -3, true, nullptr);
  ASSERT_EQ(State(kAll)->currentRecord, kNewRecord);
  EXPECT_TRUE(State(kAll)->changed);
  FillEveryType();
  const std::vector<std::string> before = EveryTypeValues();
  ASSERT_EQ(SaveNewRecord(kAll, -1), 0);
  EXPECT_EQ(State(kAll)->currentRecord, 0);
  EXPECT_FALSE(State(kAll)->changed);

  // The saved image waits in the record cache, to be written at the address
  // the entry now names.
  int32_t length = 0;
  const DataAddress at = GetRecordAddress(0, kAll, &length);
  ASSERT_GT(at, 0);
  EXPECT_EQ(length, State(kAll)->packedSize + kBlockHeaderBytes);
  const TbxHandle cached = RecordCacheFind(0, kAll);
  ASSERT_TRUE(cached);
  const auto* prefix = static_cast<const uint8_t*>(CacheHandleLock(cached));
  EXPECT_EQ(prefix[0] & kCachedToWrite, kCachedToWrite);
  EXPECT_EQ(prefix[0] & kCachedBeingSaved, 0);
  DataAddress target = 0;
  std::memcpy(&target, prefix + 2, 4);
  EXPECT_EQ(target, at);
  EXPECT_EQ(CacheHandleSize(cached), length - kBlockHeaderBytes + kCachedPrefixBytes);
  CacheHandleUnlock(cached);

  TableReleaseCurrent(kAll);
  EXPECT_EQ(State(kAll)->currentRecord, kNoRecord);
  GotoRecord(kAll, 0, true, nullptr);
  ASSERT_TRUE(State(kAll)->loaded);
  EXPECT_FALSE(State(kAll)->deleted);
  EXPECT_EQ(EveryTypeValues(), before);
}

TEST_F(LifecycleTest, SavedRecordsSurviveFlushAndReopen) {
  GotoRecord(kAll, -3, true, nullptr);
  FillEveryType();
  const std::vector<std::string> before = EveryTypeValues();
  ASSERT_EQ(SaveNewRecord(kAll, -1), 0);
  const int32_t second = SaveNewLong(kParent, 77);
  ASSERT_EQ(second, 0);
  TableReleaseCurrent(kAll);
  TableReleaseCurrent(kParent);

  CacheFlushNow(true);
  if (const TbxHandle written = RecordCacheFind(0, kAll)) {
    EXPECT_EQ(*static_cast<uint8_t*>(CacheHandleLock(written)) & kCachedToWrite, 0)
        << "a written record leaves the write queue";
    CacheHandleUnlock(written);
  }
  ForgetCaches();
  ASSERT_EQ(ReopenDataFile(), 0);
  EXPECT_EQ(TableEntry(kAll).recordCount, 1);
  EXPECT_EQ(TableEntry(kAll).deletedHead, kDeletedChainEnd);

  GotoRecord(kAll, 0, true, nullptr);
  ASSERT_TRUE(State(kAll)->loaded);
  EXPECT_EQ(EveryTypeValues(), before);
  GotoRecord(kParent, 0, true, nullptr);
  EXPECT_EQ(GetLong(kParent, 1), 77);
}

TEST_F(LifecycleTest, ResaveRewritesInPlaceWhileTheBlocksStillFit) {
  // Packed size 16 + text length: 100, then 110 (124 bytes with the header,
  // still one 128-byte block), then 120 (134: two blocks, so it moves).
  const int32_t n = SaveNew(kSized, [&] { SetText(kSized, 1, 84); });
  ASSERT_EQ(State(kSized)->packedSize, 100);
  int32_t length = 0;
  const DataAddress first = GetRecordAddress(n, kSized, &length);
  EXPECT_EQ(length, 114);

  SetText(kSized, 1, 94);
  ASSERT_EQ(SaveExistingRecord(kSized), 0);
  EXPECT_EQ(GetRecordAddress(n, kSized, &length), first);
  EXPECT_EQ(length, 124);
  EXPECT_EQ(State(kSized)->packedSize, 110);

  SetText(kSized, 1, 104);
  ASSERT_EQ(SaveExistingRecord(kSized), 0);
  const DataAddress moved = GetRecordAddress(n, kSized, &length);
  EXPECT_NE(moved, first);
  EXPECT_EQ(length, 134);
  EXPECT_EQ(State(kSized)->address, moved);
  EXPECT_TRUE(BlocksAreFree(first, 124));
  EXPECT_FALSE(BlocksAreFree(moved, 134));
}

// A record that moves whose new address cannot be stored (here its address
// page, gone from memory while the unique check ran, cannot be read again)
// keeps its old block: the entry still names it, it is not freed, and the
// record loads from it as it was.
TEST_F(LifecycleTest, MovedRecordWhoseAddressCannotBeStoredKeepsItsOldBlock) {
  RecordIndexLookupHooks hooks;
  hooks.find_other_key = [](TbxHandle, int16_t, TbxHandle, int32_t, int32_t) {
    ReleaseTableAddressCaches(5);
    tbx::FailFileRead(1, kIOErr, true);
    return int32_t(-1);
  };
  EngineSetTableCount(5);
  ASSERT_EQ(DataFileAddTable(), 0);
  FieldSpecForTest key{"key", kFieldLongInteger};
  key.flags = kFieldFlagIndexed | kFieldFlagUnique;
  EngineTable(5)->descriptor = engine_test::MakeDescriptor(5, {key, {"notes", kFieldText}});
  EngineSizeLockAreas(5, 16, kMaxSegments);
  const int32_t n = SaveNew(5, [&] { SetLong(5, 1, 7); });
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
  int32_t length = 0;
  const DataAddress first = GetRecordAddress(n, 5, &length);
  ASSERT_GT(first, 0);

  GotoRecord(5, n, true, nullptr);
  SetLong(5, 1, 8);
  SetText(5, 2, 300);  // the block grows: the record moves
  SetRecordIndexLookupHooks(hooks);
  EXPECT_NE(SaveExistingRecord(5), 0);
  tbx::FailFileRead(0, kNoErr);
  SetRecordIndexLookupHooks(NoRecordIndexLookups());
  TableReleaseCurrent(5);

  int32_t now = 0;
  EXPECT_EQ(GetRecordAddress(n, 5, &now), first);
  EXPECT_EQ(now, length);
  EXPECT_FALSE(BlocksAreFree(first, length));
  CacheFlushNow(true);
  ASSERT_EQ(ReopenDataFile(), 0);
  EngineTable(5)->descriptor = engine_test::MakeDescriptor(5, {key, {"notes", kFieldText}});
  GotoRecord(5, n, true, nullptr);
  ASSERT_TRUE(State(5)->loaded);
  EXPECT_EQ(GetLong(5, 1), 7);
  EXPECT_FALSE(BlocksAreFree(GetRecordAddress(n, 5, &now), now));
}

TEST_F(LifecycleTest, DeletedRecordHeadsTheChainAndIsHandedOutNext) {
  for (int32_t i = 0; i < 10; ++i) ASSERT_EQ(SaveNewLong(kParent, 100 + i), i);
  ASSERT_TRUE(RecordDelete(kParent, 3, true, false));
  ASSERT_EQ(TableEntry(kParent).deletedHead, 3);
  int32_t length = 0;
  const DataAddress block7 = GetRecordAddress(7, kParent, &length);
  ASSERT_GT(block7, 0);

  ASSERT_TRUE(RecordDelete(kParent, 7, true, false));
  EXPECT_EQ(GetRecordAddress(7, kParent, &length), ~int32_t(3));
  EXPECT_EQ(length, 0);
  EXPECT_EQ(TableEntry(kParent).deletedHead, 7);
  EXPECT_EQ(RecordCacheFind(7, kParent), TbxHandle{});
  EXPECT_TRUE(BlocksAreFree(block7, 14));
  EXPECT_EQ(State(kParent)->currentRecord, kNoRecord);
  // The freed block is noted.
  const TableListEntry* list = EngineTable(kParent);
  ASSERT_EQ(list->freedCount, 2);
  DataAddress noted = 0;
  std::memcpy(&noted, static_cast<uint8_t*>(CacheHandleLock(list->freedAddresses)) + 4, 4);
  CacheHandleUnlock(list->freedAddresses);
  EXPECT_EQ(noted, block7);
  // A deleted record loads as empty and deleted; deleting it again does nothing.
  GotoRecord(kParent, 7, true, nullptr);
  EXPECT_TRUE(State(kParent)->deleted);
  EXPECT_FALSE(RecordDelete(kParent, 7, true, false));

  // The next number is 7, unless another process has reserved it.
  EXPECT_EQ(NewRecordNumber(kParent, -1), 7);
  ReleaseReservedRecord(kParent, 7);
  gProcess = 2;
  ASSERT_TRUE(ReserveRecord(kParent, 7));
  gProcess = 1;
  EXPECT_EQ(NewRecordNumber(kParent, -1), 3);
}

// A stored length longer than the block (a damaged address entry) frees only
// the record's own block, in a delete and in a re-save that moves it: the
// blocks after it belong to intact records, which new saves must not take.
TEST_F(LifecycleTest, DamagedStoredLengthFreesOnlyTheRecordsOwnBlock) {
  static int gDamaged;
  for (const bool cached : {false, true}) {
    for (const bool deleteIt : {true, false}) {
      SCOPED_TRACE(std::string(cached ? "cached" : "from the file") +
                   (deleteIt ? ", delete" : ", re-save"));
      std::vector<int32_t> numbers;
      for (int32_t i = 0; i < 80; ++i)
        numbers.push_back(SaveNew(kSized, [&] { SetText(kSized, 1, 20); }));
      TableReleaseCurrent(kSized);
      CacheFlushNow(true);
      ASSERT_EQ(CacheFlushLastResult(), 0);
      if (!cached) ForgetCaches();
      // The victim: the record with the most others in the 8 KB after it.
      int32_t victim = -1, covered = 0;
      for (const int32_t v : numbers) {
        const DataAddress a = GetRecordAddress(v, kSized, nullptr);
        int32_t n = 0;
        for (const int32_t o : numbers) {
          const DataAddress b = GetRecordAddress(o, kSized, nullptr);
          if (o != v && b > a && b < a + 8192) ++n;
        }
        if (n > covered) victim = v, covered = n;
      }
      ASSERT_GE(covered, 32);
      int32_t length = 0;
      const DataAddress at = GetRecordAddress(victim, kSized, &length);
      ASSERT_GT(at, 0);
      ASSERT_EQ(SetRecordAddress(victim, kSized, at, 8192), 0);
      gDamaged = 0;
      EngineMaintenanceServices maintenance;
      maintenance.register_damaged_record = [](int16_t, int32_t) { ++gDamaged; };
      SetEngineMaintenanceServices(maintenance);
      if (deleteIt) {
        ASSERT_TRUE(RecordDelete(kSized, victim, true, false));
      } else {
        GotoRecord(kSized, victim, true, nullptr);
        ASSERT_TRUE(State(kSized)->loaded);
        SetText(kSized, 1, 200);  // two blocks: the record moves
        ASSERT_EQ(SaveExistingRecord(kSized), 0);
        TableReleaseCurrent(kSized);
      }
      SetEngineMaintenanceServices(EngineMaintenanceServices{});
      EXPECT_EQ(gDamaged, 1);
      EXPECT_TRUE(BlocksAreFree(at, length));
      for (const int32_t o : numbers) {
        int32_t l = 0;
        const DataAddress a = GetRecordAddress(o, kSized, &l);
        if (o != victim) {
          ASSERT_FALSE(BlocksAreFree(a, l)) << "record " << o;
        }
      }
    }
  }
}

// A delete whose deleted-chain entry cannot be stored (the address page,
// gone from memory while the relations were checked, cannot be read again)
// leaves the record as it was: its last save, not yet written, is still
// written by the flush, and its index keys stay.
TEST_F(LifecycleTest, DeleteThatCannotStoreItsEntryKeepsTheUnwrittenSaveAndTheKeys) {
  static int gRemoved;
  gRemoved = 0;
  FieldSpecForTest key{"key", kFieldLongInteger};
  key.flags = kFieldFlagRelationTarget | kFieldFlagIndexed;
  key.indexNumber = 1;
  TbxHandle indexed = engine_test::MakeDescriptor(kParent, {key}, kTableFlagCheckRelations);
  std::swap(EngineTable(kParent)->descriptor, indexed);
  RecordIndexHooks keys;
  keys.insert_key = [](int16_t, const FieldValueCell&, int32_t, int16_t, int16_t) -> int16_t {
    return 0;
  };
  keys.remove_key = [](int16_t, const FieldValueCell&, int32_t, int16_t, int16_t) -> int16_t {
    ++gRemoved;
    return 0;
  };
  SetRecordIndexHooks(keys);
  RecordIndexLookupHooks lookups;
  lookups.find_related = [](int16_t, int16_t, TbxHandle, int16_t, TbxHandle,
                            std::vector<int32_t>*) -> int16_t {
    ReleaseTableAddressCaches(kParent);
    tbx::FailFileRead(1, kIOErr, true);
    return 0;
  };
  const int32_t n = SaveNewLong(kParent, 7);
  TableReleaseCurrent(kParent);
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
  GotoRecord(kParent, n, true, nullptr);
  SetLong(kParent, 1, 8);
  ASSERT_EQ(SaveExistingRecord(kParent), 0);  // same size: rewritten in place by the flush
  TableReleaseCurrent(kParent);

  gRemoved = 0;
  SetRecordIndexLookupHooks(lookups);
  EXPECT_FALSE(RecordDelete(kParent, n, true, false));
  tbx::FailFileRead(0, kNoErr);
  SetRecordIndexLookupHooks(NoRecordIndexLookups());
  SetRecordIndexHooks(NoRecordIndexUpdates());
  EXPECT_EQ(gRemoved, 0);
  TableReleaseCurrent(kParent);
  std::swap(EngineTable(kParent)->descriptor, indexed);
  TbxHandleDispose(indexed);
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
  ForgetCaches();
  ASSERT_EQ(ReopenDataFile(), 0);
  GotoRecord(kParent, n, true, nullptr);
  ASSERT_TRUE(State(kParent)->loaded);
  EXPECT_EQ(GetLong(kParent, 1), 8);
}

// Record 0's entry then holds ~1, which is -2: the value GetRecordAddress
// also answers on error.
TEST_F(LifecycleTest, DeletedRecordLinkedToRecordOneIsNoReadError) {
  RecordingReporter reporter;
  for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(SaveNewLong(kParent, i), i);
  ASSERT_TRUE(RecordDelete(kParent, 1, true, false));
  ASSERT_TRUE(RecordDelete(kParent, 0, true, false));
  int32_t length = -1;
  ASSERT_EQ(GetRecordAddress(0, kParent, &length), -2);
  EngineClearError();
  GotoRecord(kParent, 0, true, nullptr);
  EXPECT_EQ(LastEngineError, 0);
  EXPECT_TRUE(State(kParent)->deleted);
  EXPECT_FALSE(RecordDelete(kParent, 0, true, false));
  EXPECT_EQ(TakeDeletedRecord(kParent, 1), 1);
  EXPECT_EQ(TableEntry(kParent).deletedHead, 0);
  EXPECT_EQ(GetRecordAddress(0, kParent, &length), ~kDeletedChainEnd);
  EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(LifecycleTest, NewNumberNeverSavedIsReusedAfterItsReservationIsDropped) {
  GotoRecord(kParent, -3, true, nullptr);
  const int32_t n = NewRecordNumber(kParent, -1);
  ASSERT_EQ(n, 0);
  ReleaseReservedRecord(kParent, n);
  GotoRecord(kParent, -3, true, nullptr);
  SetLong(kParent, 1, 5);
  ASSERT_EQ(SaveNewRecord(kParent, -1), 0);
  EXPECT_EQ(State(kParent)->currentRecord, 0);
  EXPECT_EQ(TableEntry(kParent).recordCount, 1);
  EXPECT_EQ(TableEntry(kParent).deletedHead, kDeletedChainEnd);
  EXPECT_FALSE(IsRecordReserved(kParent, 0));
}

// A new record's number leaves the deleted chain just before its address is
// stored; when that store fails, the number goes back on the chain, so the
// table's live count stays right and the next new record takes the number.
TEST_F(LifecycleTest, ANewRecordWhoseAddressCannotBeStoredGivesItsNumberBack) {
  for (int32_t i = 0; i < 2; ++i) ASSERT_EQ(SaveNewLong(kParent, 100 + i), i);
  GotoRecord(kParent, -3, true, nullptr);
  SetLong(kParent, 1, 102);
  // The number's push on the chain is stored when it is handed out; the next
  // store after that is the record's address.
  ASSERT_EQ(NewRecordNumber(kParent, -1), 2);
  State(kParent)->currentRecord = 2;
  FailRecordAddressStore(1, kDskFulErr);
  EXPECT_EQ(SaveNewRecord(kParent, -1), kDskFulErr);
  FailRecordAddressStore(0, 0);
  EXPECT_EQ(TableEntry(kParent).deletedHead, 2);
  EXPECT_EQ(TableEntry(kParent).recordCount, 3);
  EXPECT_FALSE(IsRecordReserved(kParent, 2));
  EXPECT_EQ(RecordsInTable(kParent), 2);

  // The save again takes the same number off the chain.
  EXPECT_EQ(SaveNewRecord(kParent, -1), 0);
  EXPECT_EQ(State(kParent)->currentRecord, 2);
  EXPECT_EQ(TableEntry(kParent).recordCount, 3);
  EXPECT_EQ(TableEntry(kParent).deletedHead, kDeletedChainEnd);
  EXPECT_EQ(RecordsInTable(kParent), 3);
  GotoRecord(kParent, 2, true, nullptr);
  EXPECT_EQ(GetLong(kParent, 1), 102);
}

// The routines between the records and the index layer are the engine's own
// (EngineStart); absent, the save or delete that needs one fails, nothing is
// stored, and the debug log says which routine is missing, once.
TEST_F(LifecycleTest, AnAbsentInnerRoutineFailsTheCallAndSaysSoInTheDebugLog) {
  static std::vector<std::string> gLines;
  gLines.clear();
  ResetEngineInnerAbsencesForTests();
  SetEngineDebugLineProc([](const char* line) { gLines.push_back(line); });
  // Table 5: one indexed and unique field, as the unique check needs.
  EngineSetTableCount(5);
  ASSERT_EQ(DataFileAddTable(), 0);
  FieldSpecForTest key{"key", kFieldLongInteger};
  key.flags = kFieldFlagIndexed | kFieldFlagUnique;
  key.indexNumber = 1;
  EngineTable(5)->descriptor = engine_test::MakeDescriptor(5, {key});
  EngineSizeLockAreas(5, 16, kMaxSegments);

  struct Case {
    const char* name;
    bool indexes, lookups;
    std::vector<std::string> lines;
  };
  const Case kCases[] = {
      // The failed save's clean-up finds no key removal either.
      {"no key insertion",
       false,
       true,
       {"engine: the records' key insertion is not available",
        "engine: the records' key removal is not available"}},
      {"no unique key lookup",
       true,
       false,
       {"engine: the records' unique key lookup is not available"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    gLines.clear();
    SetRecordIndexHooks(c.indexes ? NoRecordIndexUpdates() : RecordIndexHooks{});
    SetRecordIndexLookupHooks(c.lookups ? NoRecordIndexLookups() : RecordIndexLookupHooks{});
    GotoRecord(5, -3, true, nullptr);
    SetLong(5, 1, 1);
    EXPECT_EQ(SaveNewRecord(5, -1), kEngineErrNotAvailable);
    EXPECT_EQ(LastEngineError, kEngineErrNotAvailable);
    EXPECT_EQ(RecordsInTable(5), 0);
    // A second failure is not logged again.
    EXPECT_EQ(SaveNewRecord(5, -1), kEngineErrNotAvailable);
    EXPECT_EQ(gLines, c.lines);
    TableReleaseCurrent(5);
  }

  // A delete whose table has a deletion control needs the related records.
  SetRecordIndexHooks(NoRecordIndexUpdates());
  SetRecordIndexLookupHooks(NoRecordIndexLookups());
  ASSERT_EQ(SaveNewLong(kParent, 10), 0);
  gLines.clear();
  SetRecordIndexLookupHooks(RecordIndexLookupHooks{});
  EXPECT_FALSE(RecordDelete(kParent, 0, true, false));
  EXPECT_EQ(LastEngineError, kEngineErrNotAvailable);
  EXPECT_EQ(gLines, std::vector<std::string>{
                        "engine: the records' related record lookup is not available"});
  int32_t length = 0;
  EXPECT_GT(GetRecordAddress(0, kParent, &length), 0) << "the record is still there";
  SetEngineDebugLineProc(nullptr);
  ResetEngineInnerAbsencesForTests();
}

TEST_F(LifecycleTest, RefusedAccessIsReportedWithItsContext) {
  RecordingReporter reporter;
  EngineTable(kParent)->accessGroups[1] = 5;  // create
  EngineTable(kParent)->accessGroups[2] = 6;  // modify
  gRefusedGroup = 5;
  GotoRecord(kParent, -3, true, nullptr);
  EXPECT_EQ(SaveNewRecord(kParent, -1), kEngineErrNoAccess);
  EXPECT_EQ(State(kParent)->currentRecord, kNewRecord);
  ASSERT_FALSE(reporter.reports.empty());
  EXPECT_EQ(reporter.reports.back().context, 64);
  EXPECT_EQ(reporter.reports.back().error, -9991);

  gRefusedGroup = 6;
  ASSERT_EQ(SaveNewRecord(kParent, -1), 0);
  SetLong(kParent, 1, 9);
  EXPECT_EQ(SaveExistingRecord(kParent), kEngineErrNoAccess);
  EXPECT_EQ(reporter.reports.back().context, 67);
  EXPECT_EQ(reporter.reports.back().error, -9991);
}

// Without the security layer no user's access is known: every record stays
// unread and nothing is created, even in tables open to every group.
TEST_F(LifecycleTest, WithoutAnAccessTestNoRecordIsReadOrCreated) {
  ASSERT_EQ(SaveNewLong(kParent, 1), 0);
  TableReleaseCurrent(kParent);
  SetUserAccessProc(nullptr);
  GotoRecord(kParent, 0, true, nullptr);
  EXPECT_FALSE(State(kParent)->loaded);
  EXPECT_EQ(LastEngineError, kEngineErrNoReadAccess);
  EngineClearError();
  GotoRecord(kParent, -3, true, nullptr);
  EXPECT_EQ(SaveNewRecord(kParent, -1), kEngineErrNoAccess);
  EXPECT_EQ(TableEntry(kParent).recordCount, 1);
}

TEST_F(LifecycleTest, TransactionRecordsAreNumberedFrom18000000AndKeptByTheProcess) {
  CurrentEngineProcess()->transactionActive = 1;
  ASSERT_EQ(SaveNewLong(kParent, 41), 18000000);
  ASSERT_EQ(SaveNewLong(kParent, 42), 18000001);
  EXPECT_EQ(TableEntry(kParent).recordCount, 0);
  EXPECT_EQ(State(kParent)->transactionSaved, 2);
  EXPECT_GT(gTransactionSpacePromised, 2 * 1024);
  EXPECT_EQ(RecordCacheFind(0, kParent), TbxHandle{});
  GotoRecord(kParent, 18000000, true, nullptr);
  ASSERT_TRUE(State(kParent)->loaded);
  EXPECT_EQ(GetLong(kParent, 1), 41);
  ASSERT_TRUE(RecordDelete(kParent, 18000001, true, false));
  GotoRecord(kParent, 18000001, true, nullptr);
  EXPECT_TRUE(State(kParent)->deleted);
}

TEST_F(LifecycleTest, DuplicateInAUniqueFieldFailsTheSave) {
  RecordingReporter reporter;
  RecordIndexLookupHooks hooks;
  static int32_t holder;
  holder = 4;
  hooks.find_other_key = [](TbxHandle, int16_t, TbxHandle, int32_t self, int32_t) {
    return holder == self ? -1 : holder;
  };
  SetRecordIndexLookupHooks(hooks);
  // A table whose only field is indexed and unique.
  EngineSetTableCount(5);
  ASSERT_EQ(DataFileAddTable(), 0);
  FieldSpecForTest key{"key", kFieldLongInteger};
  key.flags = kFieldFlagIndexed | kFieldFlagUnique;
  EngineTable(5)->descriptor = engine_test::MakeDescriptor(5, {key});
  EngineSizeLockAreas(5, 16, kMaxSegments);

  GotoRecord(5, -3, true, nullptr);
  SetLong(5, 1, 1);
  EXPECT_EQ(SaveNewRecord(5, -1), kEngineErrDuplicateKey);
  EXPECT_EQ(State(5)->currentRecord, kNewRecord);
  ASSERT_FALSE(reporter.reports.empty());
  EXPECT_EQ(reporter.reports.back().kind, "index");
  EXPECT_EQ(reporter.reports.back().context, 23);
  int32_t length = 0;
  EXPECT_LT(GetRecordAddress(0, 5, &length), 0) << "nothing stored for the failed save";
  EXPECT_TRUE(IsRecordReserved(5, 0) == false);

  holder = -1;
  EXPECT_EQ(SaveNewRecord(5, -1), 0);
}

TEST_F(LifecycleTest, RelationWithDeletionControlRefusesOrDeletesRelatedRecords) {
  RecordingReporter reporter;
  ASSERT_EQ(SaveNewLong(kParent, 10), 0);
  ASSERT_EQ(SaveNewLong(kChild, 10), 0);
  ASSERT_EQ(SaveNewLong(kChild, 10), 1);
  RecordIndexLookupHooks hooks;
  hooks.find_related = [](int16_t table, int16_t field, TbxHandle, int16_t keyField, TbxHandle,
                          std::vector<int32_t>* out) -> int16_t {
    if (table == kChild && field == 1 && keyField == 1) *out = {0, 1};
    return 0;
  };
  SetRecordIndexLookupHooks(hooks);

  // Refused while related records exist.
  TbxHandle refusing = engine_test::MakeDescriptor(
      kChild, {{"key", kFieldLongInteger, 0,
                uint16_t(kFieldFlagAutoOne | kFieldFlagDeleteControl | kFieldFlagDeleteRefused), -1,
                kParent, 1}});
  std::swap(EngineTable(kChild)->descriptor, refusing);
  EXPECT_FALSE(RecordDelete(kParent, 0, true, false));
  EXPECT_EQ(LastEngineError, kEngineErrRelatedExist);
  EXPECT_EQ(reporter.reports.back().context, 65);
  int32_t length = 0;
  EXPECT_GT(GetRecordAddress(0, kParent, &length), 0);

  // Deleting along: both child records go first.
  std::swap(EngineTable(kChild)->descriptor, refusing);
  TbxHandleDispose(refusing);
  EXPECT_TRUE(RecordDelete(kParent, 0, true, false));
  EXPECT_LT(GetRecordAddress(0, kParent, &length), 0);
  EXPECT_LT(GetRecordAddress(0, kChild, &length), 0);
  EXPECT_LT(GetRecordAddress(1, kChild, &length), 0);
}

TEST_F(LifecycleTest, DeleteChecksInUseAndWorkedOnTables) {
  ASSERT_EQ(SaveNewLong(kParent, 1), 0);
  State(kParent)->workedOn = 1;
  EXPECT_FALSE(RecordDelete(kParent, 0, true, true));
  EXPECT_EQ(LastEngineError, kEngineErrTableBusy);
  State(kParent)->workedOn = 0;
  // Read-only for the process (no modify access): the record is in use here.
  EngineTable(kParent)->accessGroups[2] = 8;
  gRefusedGroup = 8;
  EXPECT_FALSE(RecordDelete(kParent, 0, true, false));
  EXPECT_EQ(LastEngineError, kEngineErrRecordInUse);
  gRefusedGroup = 0;
  EXPECT_TRUE(RecordDelete(kParent, 0, true, false));
}

TEST_F(LifecycleTest, FreedAddressListGrowsAndIsSkippedWhenTheTableKeepsNone) {
  for (int32_t i = 0; i < 200; ++i) NoteFreedAddress(kParent, 0x1000 + 64 * i);
  const TableListEntry* list = EngineTable(kParent);
  EXPECT_EQ(list->freedCount, 200);
  EXPECT_EQ(CacheHandleSize(list->freedAddresses), 512 + 128 * 4);
  DataAddress last = 0;
  std::memcpy(&last, static_cast<uint8_t*>(CacheHandleLock(list->freedAddresses)) + 199 * 4, 4);
  CacheHandleUnlock(list->freedAddresses);
  EXPECT_EQ(last, 0x1000 + 64 * 199);

  TbxHandle none =
      engine_test::MakeDescriptor(kSized, {{"notes", kFieldText}}, kTableFlagNoFreedList);
  std::swap(EngineTable(kSized)->descriptor, none);
  TbxHandleDispose(none);
  NoteFreedAddress(kSized, 0x2000);
  EXPECT_EQ(EngineTable(kSized)->freedCount, 0);
}

TEST_F(LifecycleTest, LoadFailuresLeaveNoCurrentRecord) {
  RecordingReporter reporter;
  TbxHandle record;
  EXPECT_EQ(LoadRecord(Desc(kParent), &record, 0, kParent), kEngineErrBadRecordNumber);
  EXPECT_FALSE(record);
  GotoRecord(kParent, 5, true, nullptr);
  EXPECT_FALSE(State(kParent)->loaded);
  EXPECT_EQ(State(kParent)->currentRecord, kNoRecord);

  ASSERT_EQ(SaveNewLong(kParent, 1), 0);
  EngineTable(kParent)->accessGroups[0] = 3;
  gRefusedGroup = 3;
  GotoRecord(kParent, 0, true, nullptr);
  EXPECT_FALSE(State(kParent)->loaded);
  EXPECT_EQ(LastEngineError, kEngineErrNoReadAccess);
}

}  // namespace

namespace {

bool Modified(TbxHandle record, int16_t field) {
  const auto* h = static_cast<const RecordHeader*>(CacheHandleLock(record));
  const bool on = (h->modified[field >> 3] >> (field & 7)) & 1;
  CacheHandleUnlock(record);
  return on;
}

TEST_F(LifecycleTest, MarkChangedFieldsComparesWithTheSavedCopy) {
  GotoRecord(kAll, -3, true, nullptr);
  FillEveryType();
  ASSERT_EQ(SaveNewRecord(kAll, -1), 0);
  const TbxHandle record = State(kAll)->record;
  const auto* h = static_cast<const RecordHeader*>(CacheHandleLock(record));
  const TbxHandle saved{uint32_t(h->savedCopy)};
  CacheHandleUnlock(record);
  ASSERT_TRUE(saved);

  FieldValueCell c;
  std::memcpy(c.alpha, "\x05Hello", 6);  // written again, the same value
  ASSERT_EQ(RecordSetFieldValue(Desc(kAll), record, 1, c), 0);
  SetLong(kAll, 8, 987);  // a new value
  MarkChangedFields(Desc(kAll), record, saved);
  EXPECT_FALSE(Modified(record, 1));
  EXPECT_FALSE(Modified(saved, 1));
  EXPECT_TRUE(Modified(record, 8));
  EXPECT_TRUE(Modified(saved, 8));
  EXPECT_FALSE(Modified(record, 2));  // real untouched
  EXPECT_TRUE(Modified(record, 3));   // text: always
  EXPECT_TRUE(Modified(record, 11));  // BLOB: always
}

}  // namespace

namespace {

TEST_F(LifecycleTest, DamagedBlockLeavesNoCurrentRecord) {
  RecordingReporter reporter;
  ASSERT_EQ(SaveNewLong(kParent, 4242), 0);
  TableReleaseCurrent(kParent);
  CacheFlushNow(true);
  ForgetCaches();
  ASSERT_EQ(ReopenDataFile(), 0);
  int32_t length = 0;
  const DataAddress at = GetRecordAddress(0, kParent, &length);
  ASSERT_GT(at, 0);
  {
    // Change a byte of the packed record: the checksum no longer matches.
    std::fstream f(dir_ + "/Test.QzD", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(AddressOffset(at) + kBlockHeaderBytes + 8 + 4));
    f.put('\x55');
  }
  ASSERT_EQ(ReopenDataFile(), 0);
  static int gDamaged;
  gDamaged = 0;
  EngineMaintenanceServices maintenance;
  maintenance.register_damaged_record = [](int16_t table, int32_t record) {
    if (table == kParent && record == 0) ++gDamaged;
  };
  SetEngineMaintenanceServices(maintenance);
  const int32_t retries = EngineRetryCount;
  GotoRecord(kParent, 0, true, nullptr);
  EXPECT_FALSE(State(kParent)->loaded);
  EXPECT_EQ(State(kParent)->currentRecord, kNoRecord);
  EXPECT_FALSE(State(kParent)->record);
  EXPECT_EQ(LastEngineError, kEngineErrBlockDamaged);
  EXPECT_EQ(EngineRetryCount, retries);
  EXPECT_EQ(gDamaged, 1) << "one registration for a block that stays bad";
  SetEngineMaintenanceServices(EngineMaintenanceServices{});
}

// A data file cut short inside the padding of its last record's block keeps
// that record: every byte of it is there.
TEST_F(LifecycleTest, FileEndingInsideTheLastBlocksPaddingKeepsTheRecord) {
  static int gDamaged;
  // Enough records that the last of them lies after the file's own blocks.
  int32_t n = -1;
  DataAddress at = 0;
  for (int32_t i = 0; i < 300; ++i) {
    const int32_t r = SaveNewLong(kParent, 1000 + i);
    const DataAddress a = GetRecordAddress(r, kParent, nullptr);
    if (a > at) at = a, n = r;
  }
  TableReleaseCurrent(kParent);
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
  ForgetCaches();
  int32_t length = 0;
  ASSERT_EQ(GetRecordAddress(n, kParent, &length), at);
  const int32_t value = 1000 + n;
  ASSERT_NE(length % 128, 0);
  ASSERT_EQ(ReopenDataFile(), 0);
  const std::string path = dir_ + "/Test.QzD";
  ASSERT_GE(std::filesystem::file_size(path), uint64_t(AddressOffset(at) + length));
  std::filesystem::resize_file(path, uint64_t(AddressOffset(at) + length));
  ASSERT_EQ(ReopenDataFile(), 0);
  gDamaged = 0;
  EngineMaintenanceServices maintenance;
  maintenance.register_damaged_record = [](int16_t, int32_t) { ++gDamaged; };
  SetEngineMaintenanceServices(maintenance);
  for (const bool exact : {true, false}) {
    SCOPED_TRACE(exact ? "stored length" : "estimated");
    ForgetCaches();
    if (!exact) {
      ASSERT_EQ(SetRecordAddress(n, kParent, at, kBlockHeaderBytes - 1), 0);
    }
    GotoRecord(kParent, n, true, nullptr);
    ASSERT_TRUE(State(kParent)->loaded);
    EXPECT_EQ(GetLong(kParent, 1), value);
    TableReleaseCurrent(kParent);
  }
  SetEngineMaintenanceServices(EngineMaintenanceServices{});
  EXPECT_EQ(gDamaged, 0);
}

// A record whose relation points at its own table: deleting it deletes the
// related records of the same table, and a record related to itself does not
// start the delete over.
TEST_F(LifecycleTest, SelfRelationDeletesWithoutLoopingBack) {
  EngineSetTableCount(5);
  ASSERT_EQ(DataFileAddTable(), 0);
  FieldSpecForTest key{"key", kFieldLongInteger};
  key.relatedTable = 5;
  key.relatedField = 1;
  key.flags = kFieldFlagAutoOne | kFieldFlagDeleteControl | kFieldFlagRelationTarget;
  EngineTable(5)->descriptor = engine_test::MakeDescriptor(5, {key}, kTableFlagCheckRelations);
  EngineSizeLockAreas(5, 16, kMaxSegments);
  for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(SaveNewLong(5, 1), i);
  RecordIndexLookupHooks hooks;
  static int calls;
  calls = 0;
  hooks.find_related = [](int16_t table, int16_t, TbxHandle, int16_t, TbxHandle,
                          std::vector<int32_t>* out) -> int16_t {
    ++calls;
    if (table == 5) *out = {0, 1};  // record 0 is related to itself
    return 0;
  };
  SetRecordIndexLookupHooks(hooks);
  EXPECT_TRUE(RecordDelete(5, 0, true, false));
  int32_t length = 0;
  EXPECT_LT(GetRecordAddress(0, 5, &length), 0);
  EXPECT_LT(GetRecordAddress(1, 5, &length), 0);
  EXPECT_GT(GetRecordAddress(2, 5, &length), 0);
  EXPECT_LT(calls, 10);
}

}  // namespace
