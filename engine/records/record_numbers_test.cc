#include "engine/records/record_numbers.h"

#include <gtest/gtest.h>

#include "engine/datafile/address_table.h"
#include "engine/context/engine_fixture_test_support.h"
#include "engine/context/engine_services.h"
#include "engine/records/record_load.h"
#include "engine/records/record_reservations.h"
#include "engine/records/record_save.h"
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

class RecordNumbersTest : public EngineFileTest {
 protected:
  void SetUp() override {
    EngineFileTest::SetUp();
    gProcess = 1;
    gRefusedGroup = 0;
    ProcessTestSeam seam;
    seam.current_process = CurrentProcessForTest;
    SetUserAccessProc(AccessForTest);
    SetProcessTestSeam(seam);
    FieldSpecForTest name{"name", kFieldAlpha};
    FieldSpecForTest code{"code", kFieldLongInteger};
    code.flags = kFieldFlagIndexed;
    ASSERT_EQ(CreateDataFile({{name}, {name, code}}), 0);
  }
  void TearDown() override {
    for (int16_t t = 1; t <= EngineTableCount(); ++t) {
      ReleaseProcessReservations(t, 1);
      ReleaseProcessReservations(t, 2);
    }
    ResetRecordNumbersForTests();
    ResetWriteSectionForTests();
    SetUserAccessProc(nullptr);
    SetProcessTestSeam({});
    EngineFileTest::TearDown();
  }

  // The chain of deleted numbers from the head, as stored.
  std::vector<int32_t> Chain(int16_t table) {
    std::vector<int32_t> out;
    int32_t r = TableDeletedChainHead(table);
    while (r != kDeletedChainEnd && out.size() < 100) {
      out.push_back(r);
      int32_t length = -1;
      const DataAddress link = GetRecordAddress(r, table, &length);
      EXPECT_LT(link, 0);
      EXPECT_EQ(length, 0);
      if (link >= 0) break;
      r = -link - 1;
    }
    return out;
  }

  // Gives the table count records, deleted ones chained in the given order
  // (first = head), the others with a stored block address.
  void MakeRecords(int16_t table, int32_t count, const std::vector<int32_t>& deleted) {
    DataTableEntry e = TableEntry(table);
    e.recordCount = count;
    ASSERT_TRUE(PutTableEntry(table, e));
    for (int32_t r = 0; r < count; ++r)
      ASSERT_EQ(SetRecordAddress(r, table, 0x4000 + 128 * r, 100), 0);
    int32_t next = kDeletedChainEnd;
    for (auto it = deleted.rbegin(); it != deleted.rend(); ++it) {
      ASSERT_EQ(SetRecordAddress(*it, table, ~next, 0), 0);
      next = *it;
    }
    e = TableEntry(table);
    e.deletedHead = next;
    ASSERT_TRUE(PutTableEntry(table, e));
  }
};

TEST_F(RecordNumbersTest, NewNumbersGrowTheTableAndSitReservedAtTheChainHead) {
  EXPECT_EQ(NewRecordNumber(1, -1), 0);
  EXPECT_EQ(NewRecordNumber(1, -1), 1);  // 0 is reserved: skipped
  EXPECT_EQ(TableEntry(1).recordCount, 2);
  EXPECT_EQ(Chain(1), (std::vector<int32_t>{1, 0}));
  EXPECT_TRUE(IsRecordReserved(1, 0));
  EXPECT_TRUE(IsRecordReserved(1, 1));
}

TEST_F(RecordNumbersTest, NumberNeverSavedComesBackAfterItsReservationIsDropped) {
  ASSERT_EQ(NewRecordNumber(1, -1), 0);
  ReleaseReservedRecord(1, 0);
  EXPECT_EQ(NewRecordNumber(1, -1), 0);
  EXPECT_EQ(TableEntry(1).recordCount, 1);
  EXPECT_EQ(Chain(1), (std::vector<int32_t>{0}));
}

TEST_F(RecordNumbersTest, NumberReservedByAnotherProcessIsSkippedUntilReleased) {
  MakeRecords(1, 10, {7, 3});
  gProcess = 2;
  ASSERT_TRUE(ReserveRecord(1, 7));
  gProcess = 1;
  EXPECT_EQ(NewRecordNumber(1, -1), 3);
  ReleaseProcessReservations(1, 2);
  EXPECT_EQ(NewRecordNumber(1, -1), 7);
}

TEST_F(RecordNumbersTest, TakeDeletedRecordUnlinksFromTheMiddleOrTheHead) {
  MakeRecords(1, 10, {5, 3, 1});
  EXPECT_EQ(TakeDeletedRecord(1, 3), 3);
  EXPECT_EQ(Chain(1), (std::vector<int32_t>{5, 1}));
  EXPECT_EQ(TakeDeletedRecord(1, 4), -1);  // not in the chain
  EXPECT_EQ(TakeDeletedRecord(1, -1), 5);
  EXPECT_EQ(Chain(1), (std::vector<int32_t>{1}));
  EXPECT_EQ(TakeDeletedRecord(1, -1), 1);
  EXPECT_EQ(TableDeletedChainHead(1), kDeletedChainEnd);
  EXPECT_EQ(TakeDeletedRecord(1, -1), -1);
}

TEST_F(RecordNumbersTest, DamagedChainEndsTheWalkWithoutANumber) {
  MakeRecords(1, 4, {});
  struct Case {
    const char* what;
    int32_t head;
    DataAddress link;  // stored in record 2's entry
  };
  const Case cases[] = {
      {"head outside the table", 9, 0},     {"negative head", -5, 0},
      {"link to a live record", 2, 0x4000}, {"link outside the table", 2, ~int32_t(40)},
      {"link loops back", 2, ~int32_t(2)},
  };
  // Record 2 is reserved, so the walk goes on past it to its link.
  ASSERT_TRUE(ReserveRecord(1, 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.link) {
      ASSERT_EQ(SetRecordAddress(2, 1, c.link, 0), 0);
    }
    DataTableEntry e = TableEntry(1);
    e.deletedHead = c.head;
    ASSERT_TRUE(PutTableEntry(1, e));
    EXPECT_EQ(TakeDeletedRecord(1, -1), -1);
  }
}

TEST_F(RecordNumbersTest, UnchainRecordTakesTheNumberOutOfTheChain) {
  ASSERT_EQ(NewRecordNumber(1, -1), 0);
  ASSERT_EQ(NewRecordNumber(1, -1), 1);
  ASSERT_EQ(NewRecordNumber(1, -1), 2);
  UnchainRecord(1, 1);
  EXPECT_EQ(Chain(1), (std::vector<int32_t>{2, 0}));
  EXPECT_FALSE(IsRecordReserved(1, 1));
  UnchainRecord(1, 2);
  EXPECT_EQ(Chain(1), (std::vector<int32_t>{0}));
  // Not reserved: left where it is.
  ReleaseReservedRecord(1, 0);
  UnchainRecord(1, 0);
  EXPECT_EQ(Chain(1), (std::vector<int32_t>{0}));
}

TEST_F(RecordNumbersTest, ExhaustedNumbersAndRefusedAccessGiveMinusThree) {
  RecordingReporter reporter;
  DataTableEntry e = TableEntry(1);
  e.recordCount = kMaxRecordNumbers;
  ASSERT_TRUE(PutTableEntry(1, e));
  EXPECT_EQ(NewRecordNumber(1, -1), kNewRecord);
  EXPECT_EQ(LastEngineError, kEngineErrNumbersExhausted);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].context, 25);
  EXPECT_EQ(reporter.reports[0].error, int16_t(55539));
  EXPECT_EQ(TableEntry(1).recordCount, kMaxRecordNumbers);

  EngineTable(2)->accessGroups[1] = 7;
  gRefusedGroup = 7;
  EXPECT_EQ(NewRecordNumber(2, -1), kNewRecord);
  EXPECT_EQ(LastEngineError, kEngineErrNoAccess);
  ASSERT_EQ(reporter.reports.size(), 2u);
  EXPECT_EQ(reporter.reports[1].context, 64);
  EXPECT_EQ(TableEntry(2).recordCount, 0);
}

TEST_F(RecordNumbersTest, TransactionNumbersStartAt18000000) {
  CurrentEngineProcess()->transactionActive = 1;
  EXPECT_EQ(NewRecordNumber(1, -1), 18000000);
  EXPECT_EQ(NewRecordNumber(1, -1), 18000001);
  EXPECT_EQ(NewRecordNumber(2, -1), 18000000);
  EXPECT_EQ(TableEntry(1).recordCount, 0);
  EXPECT_TRUE(IsRecordReserved(1, 18000001));
  EXPECT_EQ(RecordCacheLookup(-18000001, 1).kind, TransactionSlot::kNoVersion);
  // Transaction numbers and stored records share the 0xffffff numbers.
  DataTableEntry e = TableEntry(2);
  e.recordCount = kMaxRecordNumbers - 1;
  ASSERT_TRUE(PutTableEntry(2, e));
  EXPECT_EQ(NewRecordNumber(2, -1), kNewRecord);
  EXPECT_EQ(LastEngineError, kEngineErrNumbersExhausted);
  for (int16_t t = 1; t <= 2; ++t) TransactionRecordMapsRelease(CurrentTableState(t));
  CurrentEngineProcess()->transactionActive = 0;
}

TEST_F(RecordNumbersTest, RoomCheckCountsIndexedFieldsPromisesAndTheSegmentLimit) {
  SegmentRecord& seg = gDataFile.segments[0];
  seg.maxSize = seg.size + 3000;
  EXPECT_TRUE(CheckRoomForRecord(1, 100));
  EXPECT_FALSE(CheckRoomForRecord(2, 100));  // one indexed field: 4000 bytes
  gTransactionSpacePromised = 2999;
  EXPECT_TRUE(CheckRoomForRecord(1, 100));
  gTransactionSpacePromised = 3000;
  EXPECT_FALSE(CheckRoomForRecord(1, 100));
  gTransactionSpacePromised = 0;
  seg.maxSize = 0;
  EXPECT_TRUE(CheckRoomForRecord(2, 100));  // the volume of the test folder
  EXPECT_EQ(CountIndexedFields(EngineTableDescriptor(2)), 1);
  EXPECT_EQ(CountIndexedFields(EngineTableDescriptor(1)), 0);
}

// The room check before each save takes the file's length from the file
// layer, which keeps it: saving records does not ask the system each time.
TEST_F(RecordNumbersTest, SavesAskTheSystemForNoFileLengthEachTime) {
  const int64_t before = tbx::FileLengthCount();
  for (int i = 0; i < 50; ++i) {
    GotoRecord(1, -3, true, nullptr);
    CurrentTableState(1)->changed = 1;
    ASSERT_EQ(SaveNewRecord(1, -1), 0);
    TableReleaseCurrent(1);
  }
  EXPECT_LT(tbx::FileLengthCount() - before, 5);
  EXPECT_EQ(RecordsInTable(1), 50);
}

}  // namespace
