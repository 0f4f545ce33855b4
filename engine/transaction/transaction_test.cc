#include "engine/transaction/transaction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_transaction.h"
#include "engine/index/index_tree.h"
#include "engine/records/table_states.h"
#include "engine/select/selection.h"
#include "engine/select/selection_temp_folder.h"
#include "engine/sort/table_test_support.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/context/engine_services.h"
#include "engine/records/record_numbers.h"
#include "engine/records/record_index_hooks.h"
#include "engine/records/record_reservations.h"
#include "engine/records/transaction_map.h"
#include "engine/context/write_section.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"
#include "processes/process_seam.h"

namespace {

using table_test::Row;
using table_test::Value;

constexpr int16_t kId = 1, kName = 2, kNote = 3;
constexpr int32_t kStored = 6;
const char* const kNames[] = {"ash", "birch", "cedar", "elm", "fir", "oak"};

// Several processes, each with its own engine state.
int16_t gProcess = 1;
std::map<int16_t, EngineProcessState>* gStates = nullptr;
int16_t gRefusedGroup = 0;
int16_t ProcessForTest() { return gProcess; }
EngineProcessState* StateForTest() { return &(*gStates)[gProcess]; }
bool AccessForTest(int16_t group) { return group == 0 || group != gRefusedGroup; }

Row MakeRow(int32_t id, const std::string& name, int32_t note) {
  Row row(3);
  row[0].integer = id;
  row[1].alpha = name;
  row[2].integer = note;
  return row;
}

// One index entry as comparable text: the record, then the key's bytes.
std::string EntryText(int32_t record, const IndexKeyValue& key) {
  std::string s = std::to_string(record) + ":" + std::to_string(key.type) + ":";
  s.append(reinterpret_cast<const char*>(key.alpha + 1), key.alpha[0]);
  s.append(":");
  s.append(reinterpret_cast<const char*>(key.bytes), sizeof key.bytes);
  s.append(reinterpret_cast<const char*>(&key.real), sizeof key.real);
  return s;
}

class TransactionTest : public table_test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    gProcess = 1;
    gRefusedGroup = 0;
    gStates = &states_;
    SetEngineProcessStateProc(StateForTest);
    ProcessTestSeam seam;
    seam.current_process = ProcessForTest;
    SetUserAccessProc(AccessForTest);
    SetProcessTestSeam(seam);
    InstallSelectionLayer();
    InstallTransactionLayer();
    std::vector<unsigned char> tmpf(dir_.size() + 1);
    tmpf[0] = uint8_t(dir_.size());
    std::memcpy(tmpf.data() + 1, dir_.data(), dir_.size());
    EngineChooseTemporaryParent(1, tmpf.data(), kTbxVolume, folder_);
    MakeTable({{"Id", kFieldLongInteger}, {"Name", kFieldAlpha, 20}, {"Note", kFieldLongInteger}});
    for (int32_t r = 0; r < kStored; ++r) ASSERT_EQ(AddRecord(MakeRow(10 * r, kNames[r], r)), r);
    idIndex_ = IndexField(kId);
    nameIndex_ = IndexField(kName);
    CacheFlushNow(true);
    before_ = Snapshot();
  }

  void TearDown() override {
    for (auto& [process, state] : states_) {
      gProcess = process;
      if (state.transactionActive) CancelTransaction();
      for (int16_t t = 1; t <= EngineTableCount(); ++t) {
        if (CurrentTableState(t)) TableReleaseCurrent(int16_t(-t));
        ReleaseProcessReservations(t, process);
      }
      if (process != 1) EngineProcessStateRelease(&state);
    }
    gProcess = 1;
    ResetTransactionsForTests();
    SetTransactionFileOpenProc(nullptr);
    ResetSelectionLayerForTests();
    EngineTemporaryFolderRemove();
    EngineChooseTemporaryParent(0, nullptr, 0, 0);
    ResetRecordNumbersForTests();
    ResetWriteSectionForTests();
    SetRecordSelectionHooks(RecordSelectionHooks{});
    TableTest::TearDown();  // releases process 1's state
    SetEngineProcessReleaseProc(nullptr);
    SetEngineProcessStateProc(nullptr);
    SetUserAccessProc(nullptr);
    SetProcessTestSeam({});
    gStates = nullptr;
  }

  // What a transaction must leave as it was: the stored entries of both
  // indexes (walked outside the transaction) and every stored record.
  struct State {
    std::multiset<std::string> ids, names;
    std::vector<std::string> records;
    int32_t recordCount = 0;
    bool operator==(const State&) const = default;
  };

  std::multiset<std::string> StoredIndex(int16_t index) {
    EngineProcessState* p = CurrentEngineProcess();
    const uint8_t active = p->transactionActive;
    p->transactionActive = 0;
    std::multiset<std::string> out;
    EXPECT_TRUE(BeginIndexUpdate(index));
    std::vector<IndexWorkEntry> entries;
    EXPECT_EQ(IndexTreeEntries(&entries), 0);
    EndIndexUpdate();
    for (const IndexWorkEntry& e : entries) out.insert(EntryText(e.record, e.key));
    p->transactionActive = active;
    return out;
  }

  // The stored record as text ("-" for a deleted one), read outside the
  // transaction.
  std::string StoredText(int32_t record) {
    EngineProcessState* p = CurrentEngineProcess();
    const uint8_t active = p->transactionActive;
    p->transactionActive = 0;
    int32_t length = 0;
    std::string out = "-";
    if (GetRecordAddress(record, 1, &length) > 0) out = RowText(record);
    p->transactionActive = active;
    return out;
  }

  // The record as the process sees it.
  std::string RowText(int32_t record) {
    const FieldValueCell id = Stored(record, kId), name = Stored(record, kName),
                         note = Stored(record, kNote);
    return std::to_string(id.longValue) + "/" +
           std::string(reinterpret_cast<const char*>(name.alpha + 1), name.alpha[0]) + "/" +
           std::to_string(note.longValue);
  }

  State Snapshot() {
    State s;
    s.ids = StoredIndex(idIndex_);
    s.names = StoredIndex(nameIndex_);
    s.recordCount = TableEntry(1).recordCount;
    for (int32_t r = 0; r < s.recordCount; ++r) s.records.push_back(StoredText(r));
    return s;
  }

  // The index entries the stored records call for, key by key.
  std::multiset<std::string> ExpectedIndex(int16_t index, int16_t field) {
    IndexDescriptor d;
    EXPECT_TRUE(GetIndexDescriptor(index, &d));
    std::multiset<std::string> out;
    for (int32_t r = 0; r < TableEntry(1).recordCount; ++r) {
      int32_t length = 0;
      if (GetRecordAddress(r, 1, &length) <= 0) continue;
      out.insert(EntryText(r, IndexKeyFromCell(d.keyKind, Stored(r, field))));
    }
    return out;
  }

  // The entries only one side holds, as "+record" (stored only) and
  // "-record" (expected only); empty when both agree.
  static std::string Difference(const std::multiset<std::string>& stored,
                                const std::multiset<std::string>& expected) {
    std::string out;
    for (const std::string& e : stored)
      if (stored.count(e) != expected.count(e)) out += " +" + e;
    for (const std::string& e : expected)
      if (stored.count(e) != expected.count(e)) out += " -" + e;
    return out;
  }

  void ExpectNoPlaceholderPages() {
    for (const int16_t index : {idIndex_, nameIndex_}) {
      IndexDescriptor d;
      ASSERT_TRUE(GetIndexDescriptor(index, &d));
      EXPECT_NE(d.root, kTransactionPlaceholder);
      for (int32_t page = 0; page < d.pageCount; ++page) {
        int32_t length = 0;
        EXPECT_NE(GetIndexPageAddress(page, index, &length), kTransactionPlaceholder)
            << "index " << index << " page " << page;
      }
    }
  }

  // Changes the stored record's fields inside the running transaction.
  void Change(int32_t record, const Row& row) {
    GotoRecord(1, record, true, nullptr);
    TableState* s = CurrentTableState(1);
    ASSERT_EQ(s->currentRecord, record);
    const TbxHandle d = EngineTableDescriptor(1);
    for (size_t f = 0; f < row.size(); ++f) {
      ASSERT_EQ(RecordSetFieldValue(d, s->record, int16_t(f + 1), Cell(fields_[f].type, row[f])),
                0);
    }
    s->changed = 1;
    ASSERT_EQ(SaveExistingRecord(1), 0);
    TableReleaseCurrent(1);
  }

  // A new record saved and left current; its number.
  int32_t CreateCurrent(const Row& row) {
    GotoRecord(1, -4, true, nullptr);
    TableState* s = CurrentTableState(1);
    const TbxHandle d = EngineTableDescriptor(1);
    for (size_t f = 0; f < row.size(); ++f) {
      EXPECT_EQ(RecordSetFieldValue(d, s->record, int16_t(f + 1), Cell(fields_[f].type, row[f])),
                0);
    }
    s->changed = 1;
    EXPECT_EQ(SaveNewRecord(1, -1), 0);
    return s->currentRecord;
  }

  std::string FilePath(int16_t process) const {
    return std::string(EngineTemporaryFolderPath()) + "/$" + std::to_string(process) + "$.trs";
  }

  std::map<int16_t, EngineProcessState> states_;
  int16_t idIndex_ = 0, nameIndex_ = 0;
  State before_;
};

// A new record whose save fails after the pack has inserted its first key
// (its address page, released once the key is in, cannot be read again)
// leaves no key behind: its number is handed out again, and a stale key would
// then find a record that does not hold its value.
TEST_F(TransactionTest, FailedNewRecordSaveLeavesNoKeyBehind) {
  static RecordIndexHooks gReal;
  static bool gArmed;
  gReal = GetRecordIndexHooks();
  gArmed = true;
  RecordIndexHooks failing = gReal;
  failing.insert_key = [](int16_t index, const FieldValueCell& key, int32_t record, int16_t table,
                          int16_t field) -> int16_t {
    const int16_t e = gReal.insert_key(index, key, record, table, field);
    if (gArmed) {
      gArmed = false;
      ReleaseTableAddressCaches(1);
      tbx::FailFileRead(1, kIOErr, true);
    }
    return e;
  };
  SetRecordIndexHooks(failing);
  GotoRecord(1, -4, true, nullptr);
  TableState* s = CurrentTableState(1);
  const Row row = MakeRow(500, "yew", 5);
  for (size_t f = 0; f < row.size(); ++f) {
    ASSERT_EQ(RecordSetFieldValue(EngineTableDescriptor(1), s->record, int16_t(f + 1),
                                  Cell(fields_[f].type, row[f])),
              0);
  }
  s->changed = 1;
  EXPECT_NE(SaveNewRecord(1, -1), 0);
  tbx::FailFileRead(0, kNoErr);
  SetRecordIndexHooks(gReal);
  EXPECT_EQ(Difference(StoredIndex(idIndex_), ExpectedIndex(idIndex_, kId)), "");
  EXPECT_EQ(Difference(StoredIndex(nameIndex_), ExpectedIndex(nameIndex_, kName)), "");

  // Saved again, the record has all its keys; the next record none of its.
  ASSERT_EQ(SaveNewRecord(1, -1), 0);
  TableReleaseCurrent(1);
  AddRecord(MakeRow(600, "teak", 6));
  EXPECT_EQ(Difference(StoredIndex(idIndex_), ExpectedIndex(idIndex_, kId)), "");
  EXPECT_EQ(Difference(StoredIndex(nameIndex_), ExpectedIndex(nameIndex_, kName)), "");
}

// A re-save of an existing record that fails once its keys were changed
// (its new length cannot be stored): the file keeps the old values, written
// or not, and the index their keys; saved again, the record has the new.
TEST_F(TransactionTest, AFailedResaveLeavesTheStoredValuesAndTheirKeys) {
  static RecordIndexHooks gReal;
  static bool gArmed;
  gReal = GetRecordIndexHooks();
  gArmed = true;
  RecordIndexHooks failing = gReal;
  failing.insert_key = [](int16_t index, const FieldValueCell& key, int32_t record, int16_t table,
                          int16_t field) -> int16_t {
    const int16_t e = gReal.insert_key(index, key, record, table, field);
    if (gArmed) {
      gArmed = false;
      ReleaseTableAddressCaches(1);
      tbx::FailFileRead(1, kIOErr, true);
    }
    return e;
  };
  SetRecordIndexHooks(failing);
  GotoRecord(1, 3, true, nullptr);
  TableState* s = CurrentTableState(1);
  ASSERT_TRUE(s->record);
  // A longer name: the record's length changes, so it is stored again.
  const Row row = MakeRow(777, "hornbeam and willow", 3);
  for (size_t f = 0; f < row.size(); ++f) {
    ASSERT_EQ(RecordSetFieldValue(EngineTableDescriptor(1), s->record, int16_t(f + 1),
                                  Cell(fields_[f].type, row[f])),
              0);
  }
  s->changed = 1;
  EXPECT_NE(SaveExistingRecord(1), 0);
  tbx::FailFileRead(0, kNoErr);
  SetRecordIndexHooks(gReal);
  // What the flush writes next is what the file then holds.
  CacheFlushNow(true);
  EXPECT_EQ(StoredText(3), "30/elm/3");
  EXPECT_EQ(Difference(StoredIndex(idIndex_), ExpectedIndex(idIndex_, kId)), "");
  EXPECT_EQ(Difference(StoredIndex(nameIndex_), ExpectedIndex(nameIndex_, kName)), "");
  // Saved again, the new values and their keys are in.
  ASSERT_EQ(SaveExistingRecord(1), 0);
  TableReleaseCurrent(1);
  CacheFlushNow(true);
  EXPECT_EQ(StoredText(3), "777/hornbeam and willow/3");
  EXPECT_EQ(Difference(StoredIndex(idIndex_), ExpectedIndex(idIndex_, kId)), "");
  EXPECT_EQ(Difference(StoredIndex(nameIndex_), ExpectedIndex(nameIndex_, kName)), "");
}

TEST_F(TransactionTest, StartingTwiceKeepsTheFirstTransactionOpen) {
  ASSERT_EQ(StartTransaction(), 0);
  EXPECT_EQ(AddRecord(MakeRow(99, "yew", 0)), kTransactionRecordBase);
  LastOSError = -1;
  EXPECT_EQ(StartTransaction(), 0);
  EXPECT_EQ(LastOSError, 0);
  EXPECT_TRUE(TransactionActive());
  EXPECT_EQ(CurrentTableState(1)->transactionNumbers, 1);
  EXPECT_EQ(RowText(kTransactionRecordBase), "99/yew/0");
}

TEST_F(TransactionTest, AStartWithoutMemoryOpensNothing) {
  tbx::FailAllocation(1, true);
  const int16_t e = StartTransaction();
  tbx::FailAllocation(0);
  EXPECT_EQ(e, kMemFullErr);
  EXPECT_EQ(LastOSError, kMemFullErr);
  EXPECT_FALSE(TransactionActive());
  EXPECT_EQ(CurrentEngineProcess()->indexTransactionStates.id, 0u);
  // Saves go to the data file as before.
  EXPECT_EQ(AddRecord(MakeRow(99, "yew", 0)), kStored);
}

TEST_F(TransactionTest, EndingOutsideATransactionChangesNothing) {
  CancelTransaction();
  EXPECT_FALSE(ValidateTransaction());
  EXPECT_EQ(LastEngineError, 0);
  EXPECT_FALSE(TransactionActive());
  EXPECT_FALSE(TransactionEnding());
  EXPECT_EQ(TransactionValidationDepth(), 0);
  EXPECT_EQ(Snapshot(), before_);
}

// The acceptance case: saves, deletions and creations inside a transaction,
// then a cancel: every stored index and record is as before.
TEST_F(TransactionTest, CancelLeavesEveryStoredIndexAndRecordAsItWas) {
  ASSERT_EQ(StartTransaction(), 0);
  Change(1, MakeRow(11, "box", 1));     // both indexed fields change
  Change(2, MakeRow(20, "cedar", 77));  // no indexed field changes
  Change(2, MakeRow(21, "cedar", 77));  // and again, one that does
  Change(3, MakeRow(999, "elm", 3));    // changed then back
  Change(3, MakeRow(30, "cedar", 3));
  ASSERT_TRUE(RecordDelete(1, 4, true, true));
  AddRecord(MakeRow(50, "ash", 9));  // a key other records hold
  AddRecord(MakeRow(7, "pine", 9));
  // Inside, the process sees its own versions; the stored ones are untouched.
  EXPECT_EQ(RowText(1), "11/box/1");
  EXPECT_EQ(RowText(kTransactionRecordBase + 1), "7/pine/9");
  EXPECT_EQ(StoredIndex(idIndex_), before_.ids);
  EXPECT_EQ(StoredIndex(nameIndex_), before_.names);
  // A flush meanwhile writes nothing of the transaction.
  CacheFlushNow(true);
  EXPECT_EQ(Snapshot(), before_);
  ExpectNoPlaceholderPages();

  CancelTransaction();
  EXPECT_FALSE(TransactionActive());
  EXPECT_EQ(Snapshot(), before_);
  ExpectNoPlaceholderPages();
  EXPECT_EQ(CurrentTableState(1)->transactionNumbers, 0);
  EXPECT_EQ(gTransactionSpacePromised, 0);
  EXPECT_EQ(CurrentEngineProcess()->indexTransactionStates.id, 0u);
  // Flushed and read back from disk, the indexes are still the old ones.
  CacheFlushNow(true);
  EXPECT_EQ(Snapshot(), before_);
}

TEST_F(TransactionTest, ValidationGivesCreatedRecordsTheirNumbersInCreationOrder) {
  ASSERT_EQ(StartTransaction(), 0);
  EXPECT_EQ(AddRecord(MakeRow(70, "teak", 7)), kTransactionRecordBase);
  Change(0, MakeRow(1, "ash", 100));
  EXPECT_EQ(AddRecord(MakeRow(80, "lime", 8)), kTransactionRecordBase + 1);
  ASSERT_TRUE(RecordDelete(1, 5, true, true));
  const int32_t current = CreateCurrent(MakeRow(90, "yew", 9));
  EXPECT_EQ(current, kTransactionRecordBase + 2);

  EXPECT_TRUE(ValidateTransaction());
  EXPECT_EQ(LastEngineError, 0);
  EXPECT_EQ(TransactionResultWord(), 1);
  EXPECT_FALSE(TransactionActive());
  EXPECT_FALSE(TransactionEnding());
  EXPECT_EQ(TransactionValidationDepth(), 0);
  // Record 5 was deleted before the created records were saved; the first
  // of them takes its number, the others the next new numbers, in order.
  EXPECT_EQ(StoredText(5), "70/teak/7");
  EXPECT_EQ(StoredText(6), "80/lime/8");
  EXPECT_EQ(StoredText(7), "90/yew/9");
  EXPECT_EQ(StoredText(0), "1/ash/100");
  // The record created last is current again under its real number.
  const TableState* s = CurrentTableState(1);
  EXPECT_EQ(s->currentRecord, 7);
  EXPECT_EQ(s->loaded, 1);
  ASSERT_TRUE(s->record);
  FieldValueCell id;
  RecordGetFieldValue(EngineTableDescriptor(1), s->record, kId, &id);
  EXPECT_EQ(id.longValue, 90);
  // The stored indexes hold exactly the keys of the stored records.
  EXPECT_EQ(StoredIndex(idIndex_), ExpectedIndex(idIndex_, kId));
  EXPECT_EQ(StoredIndex(nameIndex_), ExpectedIndex(nameIndex_, kName));
  ExpectNoPlaceholderPages();
  for (int32_t r = 0; r < TableEntry(1).recordCount; ++r) {
    int32_t length = 0;
    EXPECT_NE(GetRecordAddress(r, 1, &length), kTransactionPlaceholder) << r;
  }
  EXPECT_EQ(gTransactionSpacePromised, 0);
  // And so they stay on disk.
  CacheFlushNow(true);
  EXPECT_EQ(StoredIndex(idIndex_), ExpectedIndex(idIndex_, kId));
}

TEST_F(TransactionTest, ValidationWritesChangedAndDeletedStoredRecords) {
  ASSERT_EQ(StartTransaction(), 0);
  Change(4, MakeRow(41, "elm", 4));
  Change(3, MakeRow(999, "oak", 3));
  Change(3, MakeRow(30, "elm", 3));  // a key changed and put back
  ASSERT_TRUE(RecordDelete(1, 1, true, true));
  // Before validation the all-records selection already leaves it out.
  SelectAllRecords(1);
  std::vector<int32_t> selected;
  for (int32_t i = 0; i < SelectionCount(1); ++i) selected.push_back(SelectionGetAt(i, 1));
  EXPECT_EQ(selected, (std::vector<int32_t>{0, 2, 3, 4, 5}));
  EXPECT_EQ(StoredText(1), before_.records[1]);

  ASSERT_TRUE(ValidateTransaction());
  EXPECT_EQ(StoredText(1), "-");
  EXPECT_EQ(StoredText(3), "30/elm/3");
  EXPECT_EQ(StoredText(4), "41/elm/4");
  EXPECT_EQ(TableEntry(1).deletedHead, 1);
  EXPECT_EQ(StoredIndex(idIndex_), ExpectedIndex(idIndex_, kId));
  EXPECT_EQ(StoredIndex(nameIndex_), ExpectedIndex(nameIndex_, kName));
  ExpectNoPlaceholderPages();
}

// A table whose stored records are all gone still selects the records
// created in the transaction, and not those created and deleted again.
TEST_F(TransactionTest, AllRecordsInsideATransactionAreTheCreatedOnesOfAnEmptyTable) {
  for (int32_t r = 0; r < kStored; ++r) ASSERT_TRUE(RecordDelete(1, r, true, true));
  ASSERT_EQ(StartTransaction(), 0);
  AddRecord(MakeRow(1, "a", 1));
  AddRecord(MakeRow(2, "b", 2));
  AddRecord(MakeRow(3, "c", 3));
  ASSERT_TRUE(RecordDelete(1, kTransactionRecordBase + 1, true, true));
  SelectAllRecords(1);
  std::vector<int32_t> selected;
  for (int32_t i = 0; i < SelectionCount(1); ++i) selected.push_back(SelectionGetAt(i, 1));
  EXPECT_EQ(selected, (std::vector<int32_t>{kTransactionRecordBase, kTransactionRecordBase + 2}));
  ASSERT_TRUE(ValidateTransaction());
  // The deleted chain gives its numbers back, the most recently deleted first.
  EXPECT_EQ(StoredText(5), "1/a/1");
  EXPECT_EQ(StoredText(4), "3/c/3");
  EXPECT_EQ(RecordsInTable(1), 2);
  EXPECT_EQ(StoredIndex(nameIndex_), ExpectedIndex(nameIndex_, kName));
}

TEST_F(TransactionTest, CancelTurnsACreatedCurrentRecordBackIntoANewRecord) {
  ASSERT_EQ(StartTransaction(), 0);
  SelectAllRecords(1);
  const int32_t created = CreateCurrent(MakeRow(60, "palm", 6));
  ASSERT_EQ(created, kTransactionRecordBase);
  CancelTransaction();
  const TableState* s = CurrentTableState(1);
  EXPECT_EQ(s->currentRecord, kNewRecord);
  EXPECT_EQ(s->changed, 1);
  EXPECT_EQ(s->inUseElsewhere, 0);
  ASSERT_TRUE(s->record);
  const TbxHandle d = EngineTableDescriptor(1);
  EXPECT_TRUE(RecordIsModified(d, s->record));
  FieldValueCell name;
  RecordGetFieldValue(d, s->record, kName, &name);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.alpha + 1), name.alpha[0]), "palm");
  // The selection could hold numbers from 18000000: it is empty.
  EXPECT_EQ(SelectionCount(1), 0);
  EXPECT_FALSE(IsRecordReserved(1, kTransactionRecordBase));
  // Saved now, it is an ordinary new record with every key indexed.
  ASSERT_EQ(SaveNewRecord(1, -1), 0);
  EXPECT_EQ(s->currentRecord, kStored);
  EXPECT_EQ(StoredIndex(idIndex_), ExpectedIndex(idIndex_, kId));
  EXPECT_EQ(StoredIndex(nameIndex_), ExpectedIndex(nameIndex_, kName));
}

TEST_F(TransactionTest, PushedStatesComeBackAndCreatedNumbersComeBackNew) {
  GotoRecord(1, 2, true, nullptr);
  TableState* s = CurrentTableState(1);
  const TbxHandle buffer = s->record;
  const int32_t count = s->changeCount;
  PushTableStates();
  EXPECT_EQ(s->currentRecord, kNoRecord);
  EXPECT_EQ(s->loaded, 0);
  EXPECT_FALSE(s->record);
  GotoRecord(1, 3, true, nullptr);  // loaded meanwhile: released by the pop
  PopTableStates();
  EXPECT_EQ(s->currentRecord, 2);
  EXPECT_EQ(s->record, buffer);
  EXPECT_EQ(s->loaded, 1);
  EXPECT_EQ(s->changeCount, count);

  ASSERT_EQ(StartTransaction(), 0);
  CreateCurrent(MakeRow(1, "a", 1));
  PushTableStates();
  PopTableStates();
  EXPECT_EQ(s->currentRecord, kNewRecord);
}

// The record level counts the pushes; popping to a level restores the
// current records saved at each level above it, and a level at or above the
// process's own pops nothing.
TEST_F(TransactionTest, PoppingToARecordLevelRestoresTheCurrentRecordsSavedAboveIt) {
  EXPECT_EQ(ProcessRecordLevel(), 0);
  ProcessPopRecords(0);  // nothing saved: nothing happens
  GotoRecord(1, 2, true, nullptr);
  TableState* s = CurrentTableState(1);
  PushTableStates();  // level 1 keeps record 2
  GotoRecord(1, 3, true, nullptr);
  PushTableStates();  // level 2 keeps record 3
  GotoRecord(1, 4, true, nullptr);
  EXPECT_EQ(ProcessRecordLevel(), 2);
  ProcessPopRecords(5);
  EXPECT_EQ(s->currentRecord, 4) << "above the process's level: nothing popped";
  ProcessPopRecords(1);
  EXPECT_EQ(ProcessRecordLevel(), 1);
  EXPECT_EQ(s->currentRecord, 3);
  ProcessPopRecords(-7);  // below 0 counts as 0
  EXPECT_EQ(ProcessRecordLevel(), 0);
  EXPECT_EQ(s->currentRecord, 2);
  EXPECT_EQ(s->loaded, 1);
}

// Versions moved to the transaction file are read back by loads and by the
// validation, and the file goes with the transaction.
TEST_F(TransactionTest, VersionsInTheTransactionFileAreReadBackAndValidated) {
  ASSERT_EQ(StartTransaction(), 0);
  Change(2, MakeRow(22, "birch", 2));
  AddRecord(MakeRow(70, "teak", 7));
  AddRecord(MakeRow(80, "lime", 8));
  EXPECT_GT(TransactionSpillVersions(), 0);
  EXPECT_EQ(RecordCacheLookup(-2, 1).kind, TransactionSlot::kInFile);
  EXPECT_EQ(RecordCacheLookup(-(kTransactionRecordBase + 1), 1).kind, TransactionSlot::kInFile);
  const std::string path = FilePath(1);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(RowText(kTransactionRecordBase + 1), "80/lime/8");
  // Changed again and written again: the earlier copy's space is reused.
  Change(2, MakeRow(23, "birch", 2));
  const auto size = std::filesystem::file_size(path);
  ASSERT_EQ(TransactionWriteVersion(2, 1), 0);
  EXPECT_EQ(std::filesystem::file_size(path), size);
  EXPECT_EQ(RowText(2), "23/birch/2");
  TransactionSpillVersions();

  ASSERT_TRUE(ValidateTransaction());
  EXPECT_EQ(StoredText(2), "23/birch/2");
  EXPECT_EQ(StoredText(6), "70/teak/7");
  EXPECT_EQ(StoredText(7), "80/lime/8");
  EXPECT_EQ(StoredIndex(idIndex_), ExpectedIndex(idIndex_, kId));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(gTransactionFileRef, 0);
}

// A version moved to the transaction file that cannot be read back is no
// load of the stored record: the process would see, and save on top of, the
// values from before its change.
TEST_F(TransactionTest, AVersionThatCannotBeReadBackIsNotLoadedAsTheStoredRecord) {
  ASSERT_EQ(StartTransaction(), 0);
  Change(2, MakeRow(22, "birch", 2));
  Change(0, MakeRow(1, "ash", 0));  // record 0 too: no negative number tells it
  ASSERT_GT(TransactionSpillVersions(), 0);
  std::filesystem::resize_file(FilePath(1), 4);
  for (const int32_t record : {2, 0}) {
    TbxHandle out;
    EXPECT_NE(LoadRecord(EngineTableDescriptor(1), &out, record, 1), 0) << record;
    EXPECT_FALSE(out) << record;
    RecordDispose(EngineTableDescriptor(1), out);
    GotoRecord(1, record, true, nullptr);
    EXPECT_FALSE(CurrentTableState(1)->loaded) << record;
    TableReleaseCurrent(1);
  }
  EXPECT_FALSE(ValidateTransaction());
  EXPECT_EQ(Snapshot(), before_);
}

TEST_F(TransactionTest, TheTransactionFileIsMadeAfreshInThePrivateFolder) {
  ASSERT_EQ(StartTransaction(), 0);
  AddRecord(MakeRow(70, "teak", 7));
  // A file already bearing the name (left by a process of the same number)
  // is not taken over: a new one is made.
  int16_t volume = 0;
  int32_t folder = 0;
  ASSERT_EQ(EngineTemporaryFolder(&volume, &folder), 0);
  const std::string path = FilePath(1);
  {
    std::ofstream(path) << "planted";
  }
  LastOSError = 17;
  ASSERT_EQ(OpenTransactionTempFile(), 0);
  EXPECT_EQ(LastOSError, 17);
  EXPECT_EQ(std::filesystem::file_size(path), 4u);  // the empty first entry, nothing planted
  EXPECT_TRUE(IsEngineTemporaryFolder(volume, folder));
  EXPECT_GT(TransactionSpillVersions(), 0);
  CancelTransaction();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(Snapshot(), before_);
}

// One transaction file is open at a time; each process reads its versions
// back from its own file.
TEST_F(TransactionTest, EachProcessReadsItsVersionsFromItsOwnFile) {
  ASSERT_EQ(StartTransaction(), 0);
  Change(1, MakeRow(101, "one", 1));
  TransactionSpillVersions();
  gProcess = 2;
  ASSERT_EQ(StartTransaction(), 0);
  Change(1, MakeRow(202, "two", 2));
  TransactionSpillVersions();
  EXPECT_TRUE(std::filesystem::exists(FilePath(1)));
  EXPECT_TRUE(std::filesystem::exists(FilePath(2)));
  EXPECT_EQ(RowText(1), "202/two/2");
  gProcess = 1;
  EXPECT_EQ(RowText(1), "101/one/1");
  ASSERT_TRUE(ValidateTransaction());
  EXPECT_EQ(StoredText(1), "101/one/1");
  gProcess = 2;
  EXPECT_EQ(RowText(1), "202/two/2");
  CancelTransaction();
  EXPECT_FALSE(std::filesystem::exists(FilePath(2)));
  EXPECT_EQ(StoredText(1), "101/one/1");
  // A process that ends inside a transaction leaves no file behind.
  ASSERT_EQ(StartTransaction(), 0);
  Change(2, MakeRow(303, "three", 3));
  TransactionSpillVersions();
  ASSERT_TRUE(std::filesystem::exists(FilePath(2)));
  TransactionProcessEnded(CurrentEngineProcess());
  EngineProcessStateRelease(CurrentEngineProcess());
  EXPECT_FALSE(std::filesystem::exists(FilePath(2)));
  EXPECT_EQ(gTransactionFileRef, 0);
  gProcess = 1;
  EXPECT_EQ(StoredText(2), before_.records[2]);
}

// A record that cannot be written does not stop the validation: the others
// are written, the first error is kept and the result word is 0.
TEST_F(TransactionTest, ValidationGoesOnAfterAFailedRecord) {
  ASSERT_EQ(StartTransaction(), 0);
  Change(1, MakeRow(11, "ash", 1));
  AddRecord(MakeRow(70, "teak", 7));
  // Record 1's version is in the file, and the file is damaged.
  ASSERT_EQ(TransactionWriteVersion(1, 1), 0);
  {
    std::fstream f(FilePath(1), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4);  // record 1's entry follows the empty first one
    const int32_t huge = 0x7fffff00;
    f.write(reinterpret_cast<const char*>(&huge), 4);
  }
  EXPECT_FALSE(ValidateTransaction());
  EXPECT_EQ(TransactionResultWord(), 0);
  EXPECT_NE(LastEngineError, 0);
  EXPECT_FALSE(TransactionActive());
  EXPECT_EQ(StoredText(1), before_.records[1]);  // left as stored
  EXPECT_EQ(StoredText(6), "70/teak/7");
  EXPECT_EQ(StoredIndex(idIndex_), ExpectedIndex(idIndex_, kId));
  EXPECT_EQ(StoredIndex(nameIndex_), ExpectedIndex(nameIndex_, kName));
  EXPECT_FALSE(std::filesystem::exists(FilePath(1)));
}

TEST_F(TransactionTest, ValidationWithoutModifyAccessReportsItsCode) {
  ASSERT_EQ(StartTransaction(), 0);
  Change(1, MakeRow(11, "ash", 1));
  EngineTable(1)->accessGroups[2] = 7;
  gRefusedGroup = 7;
  EXPECT_FALSE(ValidateTransaction());
  EXPECT_EQ(LastEngineError, kEngineErrNoAccess);
  EXPECT_EQ(TransactionResultWord(), 0);
  gRefusedGroup = 0;
  EXPECT_EQ(Snapshot().ids, before_.ids);
  EXPECT_EQ(StoredText(1), before_.records[1]);
}

// The flush sees a validation running in any process.
TEST_F(TransactionTest, TheFlushSeesARunningValidation) {
  ASSERT_NE(GetCacheFlushCommitProc(), nullptr);
  EXPECT_FALSE(GetCacheFlushCommitProc()());
  bool seen = false;
  ASSERT_EQ(StartTransaction(), 0);
  AddRecord(MakeRow(70, "teak", 7));
  RecordIndexHooks hooks = GetRecordIndexHooks();
  static bool* gSeen = nullptr;
  static RecordIndexHooks gInner;
  gSeen = &seen;
  gInner = hooks;
  RecordIndexHooks spy = hooks;
  spy.insert_key = [](int16_t index, const FieldValueCell& key, int32_t record, int16_t table,
                      int16_t field) {
    *gSeen = *gSeen || GetCacheFlushCommitProc()();
    return gInner.insert_key(index, key, record, table, field);
  };
  SetRecordIndexHooks(spy);
  ASSERT_TRUE(ValidateTransaction());
  SetRecordIndexHooks(hooks);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(GetCacheFlushCommitProc()());
}

// Memory that fails at any point of a validation: the validation reports it
// (or succeeds), the transaction is closed, and the stored indexes still hold
// exactly the keys of the stored records.
TEST_F(TransactionTest, AFailedAllocationAnywhereInAValidationKeepsIndexesAndRecordsInStep) {
  int64_t n = 1;
  for (; n < 5000; ++n) {
    ASSERT_EQ(StartTransaction(), 0);
    Change(1, MakeRow(int32_t(1000 + n), n % 2 ? "odd" : "even", 1));
    AddRecord(MakeRow(int32_t(-n), "new", 0));
    Change(2, MakeRow(int32_t(2000 + n), "file", 2));
    ASSERT_EQ(TransactionWriteVersion(2, 1), 0);  // read back by the validation
    const int64_t before = tbx::AllocationCount();
    tbx::FailAllocation(n);
    const bool ok = ValidateTransaction();
    const bool fired = tbx::AllocationCount() - before >= n;
    tbx::FailAllocation(0);
    ASSERT_FALSE(TransactionActive()) << n;
    if (!ok) {
      EXPECT_NE(LastEngineError, 0) << n;
    }
    ASSERT_EQ(Difference(StoredIndex(idIndex_), ExpectedIndex(idIndex_, kId)), "")
        << "failing allocation " << n;
    ASSERT_EQ(Difference(StoredIndex(nameIndex_), ExpectedIndex(nameIndex_, kName)), "")
        << "failing allocation " << n;
    EXPECT_EQ(gTransactionSpacePromised, 0);
    if (!fired) break;
  }
  EXPECT_GT(n, 5);  // the sweep reached past the validation's last allocation
  EXPECT_LT(n, 5000);
}

}  // namespace
