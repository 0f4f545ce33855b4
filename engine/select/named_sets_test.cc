// Named sets, their lists and companions, and VUserSet.
#include <vector>

#include "engine/select/select_test_support.h"
#include "engine/select/user_set.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/context/engine_errors.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

using select_test::P;
using select_test::SelectTest;

class NamedSetTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    SaveNumbers(10);
  }
  engine_test::RecordingReporter reporter_;
};

TEST_F(NamedSetTest, ProcessAndInterprocessLists) {
  const auto local = P("mine"), shared = P("<>shared"), marked = P("\xD7shared");
  ASSERT_TRUE(FindOrCreateSet(local.data()).id);
  ASSERT_TRUE(FindOrCreateSet(shared.data()).id);
  EXPECT_EQ(FindSet(P("MINE").data()), FindSet(local.data())) << "names compare without case";
  EXPECT_EQ(FindSet(marked.data()), FindSet(shared.data())) << "0xD7 stands for the prefix";
  select_test::gProcess = 2;
  EXPECT_FALSE(FindSet(local.data()).id) << "a process's sets are its own";
  EXPECT_TRUE(FindSet(shared.data()).id);
  select_test::gProcess = 1;
  DeleteSet(local.data());
  EXPECT_FALSE(FindSet(local.data()).id);
  // A name is kept to 80 characters.
  const std::string longName(100, 'a');
  ASSERT_TRUE(FindOrCreateSet(P(longName).data()).id);
  EXPECT_TRUE(FindSet(P(std::string(80, 'a')).data()).id);
}

TEST_F(NamedSetTest, CopyAndUseASelection) {
  SelectRecords(kNumbers, {7, 2, 5});
  ASSERT_EQ(CopySelectionToSet(P("s").data(), kNumbers, 2), 0);
  NamedSetHeader h;
  ASSERT_TRUE(NamedSetGetHeader(FindSet(P("s").data()), &h));
  EXPECT_EQ(h.table, kNumbers);
  EXPECT_EQ(h.bitCount, 10);
  EXPECT_EQ(h.savedRecord, 5) << "the record at the position";
  EXPECT_TRUE(RecordInSet(P("s").data(), 2));
  EXPECT_FALSE(RecordInSet(P("s").data(), 3));
  EXPECT_FALSE(RecordInSet(P("s").data(), 10)) << "beyond the bit count";

  ASSERT_TRUE(RecordDelete(kNumbers, 7, true, false));
  SelectRecords(kNumbers, {0});
  int16_t table = 0;
  int32_t position = -1;
  ASSERT_EQ(UseSet(P("s").data(), &table, &position), 0);
  EXPECT_EQ(table, kNumbers);
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{2, 5})) << "record order, deleted left out";
  EXPECT_EQ(position, 1) << "where the saved record is";

  LastOSError = 0;
  EXPECT_FALSE(RecordInSet(P("none").data(), 1));
  EXPECT_EQ(LastOSError, kNamedSetMissing);
  EXPECT_EQ(UseSet(P("none").data(), &table, &position), kNamedSetMissing);
}

TEST_F(NamedSetTest, CopyABitmapSelectionByteForByte) {
  SelectAllRecords(kNumbers);
  ASSERT_EQ(CopySelectionToSet(P("all").data(), kNumbers, 99), 0);
  NamedSetHeader h;
  NamedSetGetHeader(FindSet(P("all").data()), &h);
  EXPECT_EQ(h.savedRecord, -1) << "a position past the end";
  for (int32_t r = 0; r < 10; ++r) EXPECT_TRUE(RecordInSet(P("all").data(), r)) << r;
}

TEST_F(NamedSetTest, AddCurrentRecord) {
  ASSERT_EQ(CreateEmptySet(P("s").data(), kNumbers), 0);
  NamedSetHeader h;
  NamedSetGetHeader(FindSet(P("s").data()), &h);
  EXPECT_EQ(h.savedRecord, 0);
  EXPECT_EQ(h.bitCount, 10);
  TableGotoRecord(4, kNumbers, true);
  ASSERT_EQ(AddCurrentRecordToSet(P("s").data(), kNumbers, true), 0);
  EXPECT_TRUE(RecordInSet(P("s").data(), 4));
  EXPECT_TRUE(RecordInSet(P("s").data(), -1)) << "the record at the current position";
  ASSERT_EQ(AddCurrentRecordToSet(P("s").data(), kNumbers, false), 0);
  EXPECT_FALSE(RecordInSet(P("s").data(), 4));

  // No current record and the position at the end: nothing happens.
  SelectRecords(kNumbers, {6});
  TableReleaseCurrent(kNumbers);
  State(kNumbers)->selectionPosition = 1;
  ASSERT_EQ(AddCurrentRecordToSet(P("s").data(), kNumbers, true), 0);
  EXPECT_FALSE(RecordInSet(P("s").data(), 6));
  State(kNumbers)->selectionPosition = 0;
  ASSERT_EQ(AddCurrentRecordToSet(P("s").data(), kNumbers, true), 0);
  EXPECT_TRUE(RecordInSet(P("s").data(), 6));
  EXPECT_EQ(AddCurrentRecordToSet(P("s").data(), kNames, true), 0) << "another table's set";
  EXPECT_EQ(AddCurrentRecordToSet(P("none").data(), kNumbers, true), kNamedSetMissing);
  EXPECT_TRUE(AddRecordToSet(P("s").data(), 8));
  EXPECT_TRUE(RecordInSet(P("s").data(), 8));
  EngineClearError();
  EXPECT_FALSE(AddRecordToSet(P("none").data(), 8));
  EXPECT_EQ(LastEngineError, kNamedSetMissing);

  // A set made for fewer records grows when a later record is added.
  SaveNumbers(20);
  TableGotoRecord(25, kNumbers, true);
  ASSERT_EQ(AddCurrentRecordToSet(P("s").data(), kNumbers, true), 0);
  EXPECT_TRUE(RecordInSet(P("s").data(), 25));
  EXPECT_TRUE(RecordInSet(P("s").data(), 6));
  EXPECT_FALSE(RecordInSet(P("s").data(), 20));
}

TEST_F(NamedSetTest, UserSetBitsAndCount) {
  VUserSet set(kNumbers);
  EXPECT_EQ(set.Count(), 0);
  EXPECT_TRUE(set.Add(3));
  EXPECT_TRUE(set.Add(3));
  EXPECT_EQ(set.Count(), 1) << "the same record twice counts once";
  EXPECT_GE(set.storedBitCount(), 256) << "grows with room to spare";
  const int32_t changes = set.changeCount();
  EXPECT_EQ(set.Count(), 1);
  EXPECT_EQ(set.changeCount(), changes) << "a cached count changes nothing";
  EXPECT_TRUE(set.Contains(3));
  EXPECT_FALSE(set.Contains(-3));
  EXPECT_FALSE(set.Contains(100000));
  set.Add(9);
  EXPECT_EQ(set.NextRecord(4, false), 9);
  EXPECT_EQ(set.NextRecord(10, false), -1);
  set.Remove(3);
  EXPECT_EQ(set.Count(), 1);

  int32_t bits = 0;
  TbxHandle taken = set.DetachBits(&bits);
  EXPECT_EQ(set.Count(), 0);
  EXPECT_FALSE(set.Contains(9));
  set.AttachBits(taken, bits);
  EXPECT_TRUE(set.Contains(9));
  set.FitToTable();
  EXPECT_EQ(set.storedBitCount(), 10);
  EXPECT_TRUE(set.Contains(9));
  ASSERT_EQ(set.SaveToNamedSet(P("u").data()), 0);
  EXPECT_TRUE(RecordInSet(P("u").data(), 9));
  EXPECT_FALSE(RecordInSet(P("u").data(), 3));
  set.Clear();
  EXPECT_EQ(set.Count(), 0);
}

TEST_F(NamedSetTest, UserSetNewRecordsInsideATransaction) {
  VUserSet set(kNumbers);
  CurrentEngineProcess()->transactionActive = 1;
  State(kNumbers)->transactionNumbers = 3;
  EXPECT_TRUE(set.Add(kTransactionRecordBase + 2));
  EXPECT_EQ(set.NextRecord(0, true), kTransactionRecordBase + 2) << "no stored member";
  set.Add(5);
  EXPECT_EQ(set.NextRecord(0, true), 5);
  EXPECT_EQ(set.Count(), 2);
  // The companion takes the new bits.
  ASSERT_EQ(set.SaveToNamedSet(P("t").data()), 0);
  EXPECT_TRUE(RecordInSet(P("t").data(), kTransactionRecordBase + 2));
  EXPECT_FALSE(RecordInSet(P("t").data(), kTransactionRecordBase + 1));
  DeleteSetAndNewRecords(P("t").data());
  EXPECT_FALSE(FindSet(P("t").data()).id);
  CurrentEngineProcess()->transactionActive = 0;
  set.FitToTable();
  EXPECT_EQ(set.newBitCount(), 0) << "outside a transaction the new bits go";
  EXPECT_EQ(set.Count(), 1);
  State(kNumbers)->transactionNumbers = 0;
}

TEST_F(NamedSetTest, AddSelectionRange) {
  SelectRecords(kNumbers, {9, 8, 7, 6, 5});
  VUserSet set(kNumbers);
  EXPECT_EQ(set.AddSelection(8, 3), 1);
  EXPECT_EQ(set.Count(), 3);
  EXPECT_TRUE(set.Contains(8));
  EXPECT_TRUE(set.Contains(6));
  EXPECT_FALSE(set.Contains(5));
  VUserSet other(kNumbers);
  EXPECT_EQ(other.AddSelection(1, 1), 0) << "an anchor not selected starts at 0";
  EXPECT_EQ(other.Count(), 2);
}

}  // namespace
