// The record and selection services of the host entry on a data file of the
// selection layer's fixture: the navigation table, the table check, the
// quiet-section rule, deleting the selection and going to a record number.
#include "commands/host/record_services.h"

#include <gtest/gtest.h>

#include <vector>

#include "commands/host/plugin_callback.h"
#include "engine/datafile/address_table.h"
#include "engine/select/select_test_support.h"
#include "resources/runtime/record_helpers.h"

namespace {

class RecordServicesTest : public select_test::SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    SaveNumbers(5);  // records 0 to 4
    SelectRecords(kNumbers, {4, 2, 0});
    State(kNumbers)->selectionPosition = 0;
  }
  void TearDown() override {
    QuietSectionDepth = 0;
    SelectTest::TearDown();
  }
  // Calls the service on the numbers table; the block it answered.
  PluginParamBlock Call(int16_t service, int32_t longIn = 0, int16_t table = kNumbers) {
    PluginParamBlock block{};
    block.number = table;
    block.longIn = longIn;
    block.paramA = -77;
    PluginCallback(service, &block);
    return block;
  }
  int32_t Position() { return State(kNumbers)->selectionPosition; }
  int32_t Current() { return State(kNumbers)->currentRecord; }
};

TEST_F(RecordServicesTest, TheNavigationTableWalksTheSelection) {
  struct Step {
    int16_t service;
    int32_t longIn;
    int16_t result;
    int32_t position;
    int32_t current;
    int32_t paramA;  // -77: not answered
  };
  const int32_t kBefore = kBeforeSelection;
  const Step steps[] = {
      {8, 0, 0, 0, 4, -77},         {3, 0, 0, 1, 2, -77},
      {3, 0, 0, 2, 0, -77},         {3, 0, 0, 3, -1, -77},  // past the last: no record
      {3, 0, 0, 3, -1, -77},        {16, 0, 0, 3, -1, 1},
      {15, 0, 0, 3, -1, 0},         {5, 1, 0, 1, 2, -77},
      {5, 3, 4002, 1, 2, -77},      {5, -1, 4002, 1, 2, -77},  // the size itself is out
      {51, 0, 0, 1, 2, 1},          {6, 0, 0, 1, 2, 3},
      {4, 0, 0, 0, 4, -77},         {4, 0, 0, kBefore, -1, -77},
      {16, 0, 0, kBefore, -1, 0},   {15, 0, 0, kBefore, -1, 1},
      {42, 0, 0, kBefore, -1, -77},  // nothing to load before the first
      {3, 0, 0, kBefore, -1, -77},   // past the end already as far as 3 is concerned
      {8, 0, 0, 0, 4, -77},         {73, 0, 0, 0, 4, -77},
  };
  for (const Step& s : steps) {
    const PluginParamBlock block = Call(s.service, s.longIn);
    SCOPED_TRACE(testing::Message() << "service " << s.service << " longIn " << s.longIn);
    EXPECT_EQ(block.result, s.result);
    EXPECT_EQ(Position(), s.position);
    EXPECT_EQ(Current(), s.current);
    EXPECT_EQ(int32_t(block.paramA), s.paramA);
    if (s.service == 73) {
      EXPECT_EQ(int32_t(block.longIn), 4);
    }
  }
}

TEST_F(RecordServicesTest, FirstOnAnEmptySelectionGoesToNoRecord) {
  Call(3);
  SelectRecords(kNumbers, {});
  const PluginParamBlock block = Call(8);
  EXPECT_EQ(block.result, 0);
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(Current(), -1);
  EXPECT_EQ(int32_t(Call(15).paramA), 1);
}

TEST_F(RecordServicesTest, ANumberThatIsNoTableIsRefusedAndChangesNothing) {
  Call(8);
  for (const int16_t table : {int16_t(0), int16_t(-1), int16_t(5), int16_t(0x5A5A)}) {
    for (const int16_t service : {3, 6, 7, 96}) {
      const PluginParamBlock block = Call(service, 1, table);
      EXPECT_EQ(block.result, 4001) << service << " on " << table;
      EXPECT_EQ(int32_t(block.paramA), -77) << service << " on " << table;
    }
  }
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(Current(), 4);
  EXPECT_EQ(SelectionCount(kNumbers), 3);
}

TEST_F(RecordServicesTest, AQuietSectionOfProcessOneStopsEveryTableService) {
  Call(8);
  QuietSectionDepth = 1;
  for (const int16_t service : {3, 4, 5, 6, 7, 96}) {
    const PluginParamBlock block = Call(service, 1, service == 96 ? kNumbers : int16_t(0));
    EXPECT_EQ(block.result, 0) << service << ": not even the table check";
    EXPECT_EQ(int32_t(block.paramA), -77) << service;
  }
  EXPECT_EQ(QuietSectionDepth, 1);
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(SelectionCount(kNumbers), 3);
  select_test::gProcess = 2;  // another process is not held back
  EXPECT_EQ(int32_t(Call(6).paramA), 0) << "process 2's own, empty selection";
}

TEST_F(RecordServicesTest, DeletingTheSelectionDeletesEveryRecordOfIt) {
  // Each deletion takes its record out of the selection: walking the
  // positions as they shift would delete every other one.
  Call(8);
  const PluginParamBlock block = Call(7);
  EXPECT_EQ(block.result, 0);
  EXPECT_EQ(SelectionCount(kNumbers), 0);
  EXPECT_EQ(Position(), 0);
  int32_t length = 0;
  for (const int32_t record : {0, 2, 4})
    EXPECT_LT(GetRecordAddress(record, kNumbers, &length), 0) << record << " is deleted";
  for (const int32_t record : {1, 3})
    EXPECT_GE(GetRecordAddress(record, kNumbers, &length), 0) << record << " is kept";
  EXPECT_EQ(RecordsInTable(kNumbers), 2);
}

TEST_F(RecordServicesTest, GoingToARecordNumberSelectsItOnlyWhenItExists) {
  ASSERT_TRUE(RecordDelete(kNumbers, 1, true, false));
  Call(5, 2);                                // position 2, record 0
  for (const int32_t number : {5, -1, 1}) {  // past the end, negative, deleted
    const PluginParamBlock block = Call(96, number);
    EXPECT_EQ(block.result, 4002) << number;
    EXPECT_EQ(Position(), 2) << number;
    EXPECT_EQ(Current(), 0) << number;
    EXPECT_EQ(SelectionCount(kNumbers), 3) << number;
  }
  const PluginParamBlock block = Call(-96, 3);
  EXPECT_EQ(block.result, 0);
  EXPECT_EQ(Selected(kNumbers), std::vector<int32_t>{3});
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(Current(), 3);
}

TEST_F(RecordServicesTest, NewSavedAndReloadedRecords) {
  const PluginParamBlock made = Call(1);
  EXPECT_EQ(made.result, 0);
  EXPECT_EQ(Current(), -3) << "new, not saved";
  EXPECT_EQ(Call(2).result, 0);
  EXPECT_EQ(Current(), 5);
  EXPECT_EQ(Selected(kNumbers), std::vector<int32_t>{5}) << "a saved new record is the selection";

  for (const int16_t service : {43, 44}) {
    EXPECT_EQ(Call(service).result, 0) << service;
    EXPECT_EQ(Current(), 5) << service;
    EXPECT_EQ(State(kNumbers)->loaded, 1) << service;
  }
  TableReleaseCurrent(kNumbers);
  EXPECT_EQ(Call(43).result, 0);
  EXPECT_EQ(State(kNumbers)->loaded, 0) << "nothing to reload";
  EXPECT_EQ(Call(42).result, 0);
  EXPECT_EQ(Current(), 5) << "42 loads the record at the position";

  EXPECT_EQ(int32_t(Call(40).paramA), 0);
  State(kNumbers)->readOnly = 1;
  EXPECT_EQ(int32_t(Call(40).paramA), 1);
  State(kNumbers)->readOnly = 0;
}

}  // namespace
