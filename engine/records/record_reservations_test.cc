#include "engine/records/record_reservations.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/context/engine_services.h"
#include "engine/datafile/table_list.h"
#include "processes/process_seam.h"

namespace {

int16_t gProcess = 1;
int16_t CurrentProcess() { return gProcess; }

class ReservationsTest : public testing::Test {
 protected:
  void SetUp() override {
    EngineSetTableCount(2);
    ProcessTestSeam s;
    s.current_process = CurrentProcess;
    SetProcessTestSeam(s);
    gProcess = 1;
  }
  void TearDown() override {
    EngineClearTables();
    SetProcessTestSeam({});
  }
  // The numbers a process taking numbers from a deleted chain would get.
  static std::vector<int32_t> Unreserved(int16_t table, std::vector<int32_t> chain) {
    std::vector<int32_t> out;
    for (int32_t r : chain)
      if (!IsRecordReserved(table, r)) out.push_back(r);
    return out;
  }
};

TEST_F(ReservationsTest, ANumberReservedByOneProcessIsSkippedByAnotherUntilReleased) {
  gProcess = 2;
  ASSERT_TRUE(ReserveRecord(1, 40));
  ASSERT_TRUE(ReserveRecord(1, 41));
  gProcess = 3;
  EXPECT_EQ(Unreserved(1, {40, 41, 42}), std::vector<int32_t>({42}));
  EXPECT_EQ(Unreserved(2, {40}), std::vector<int32_t>({40})) << "per table";
  ReleaseReservedRecord(1, 40);  // not process 3's: stays
  EXPECT_TRUE(IsRecordReserved(1, 40));
  ReleaseProcessReservations(1, 2);
  EXPECT_EQ(Unreserved(1, {40, 41, 42}), std::vector<int32_t>({40, 41, 42}));
}

TEST_F(ReservationsTest, TransactionNumbersBelongToTheirProcessOnly) {
  gProcess = 2;
  ASSERT_TRUE(ReserveRecord(1, 18000000));
  gProcess = 3;
  EXPECT_FALSE(IsRecordReserved(1, 18000000));
  ASSERT_TRUE(ReserveRecord(1, 18000000));
  EXPECT_TRUE(IsRecordReserved(1, 18000000));
  ReleaseReservedRecord(1, 18000000);  // process 3's own, though 2 reserved it first
  EXPECT_FALSE(IsRecordReserved(1, 18000000));
  gProcess = 2;
  EXPECT_TRUE(IsRecordReserved(1, 18000000));
}

TEST_F(ReservationsTest, ReleaseDropsTheLastEntryOfTheNumberAndIgnoresMinusThree) {
  ASSERT_TRUE(ReserveRecord(1, 7));
  ASSERT_TRUE(ReserveRecord(1, 8));
  ASSERT_TRUE(ReserveRecord(1, 7));
  ASSERT_TRUE(ReserveRecord(1, -3));
  ReleaseReservedRecord(1, -3);
  EXPECT_EQ(EngineTable(1)->reserved.size(), 4u);
  ReleaseReservedRecord(1, 7);
  EXPECT_TRUE(IsRecordReserved(1, 7)) << "one of two reservations left";
  ReleaseReservedRecord(1, 7);
  EXPECT_FALSE(IsRecordReserved(1, 7));
  EXPECT_TRUE(IsRecordReserved(1, 8));
  EXPECT_FALSE(ReserveRecord(3, 1)) << "no such table";
}

TEST_F(ReservationsTest, TheListNamesReservationsBelowTransactionNumbersOfEveryTable) {
  ReserveRecord(2, 5);
  ReserveRecord(1, 9);
  ReserveRecord(1, 18000003);
  gProcess = 4;
  ReserveRecord(1, 11);
  std::vector<ReservedRecordItem> items = {{99, 9}};
  ListReservedRecords(&items);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].record, 9);
  EXPECT_EQ(items[0].table, 1);
  EXPECT_EQ(items[1].record, 11);
  EXPECT_EQ(items[2].record, 5);
  EXPECT_EQ(items[2].table, 2);
}

}  // namespace
