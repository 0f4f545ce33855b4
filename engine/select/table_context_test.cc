// Table contexts over tables and subtables, and the table-level operations.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/select/select_test_support.h"
#include "engine/select/table_context.h"
#include "engine/select/user_set.h"
#include "engine/datafile/address_table.h"
#include "engine/records/relations.h"
#include "resources/runtime/alerts.h"

namespace {

using select_test::SelectTest;

struct Release {
  void operator()(VDBTableContext* c) const { c->Release(); }
};
using ContextPtr = std::unique_ptr<VDBTableContext, Release>;

class TableContextTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    SaveNumbers(10);
  }
  void TearDown() override {
    SetTableContextServices(TableContextServices{});
    SelectTest::TearDown();
  }
  ContextPtr Context(int16_t table) {
    return ContextPtr(NewTableContext(EngineTableDescriptor(table)));
  }
  engine_test::RecordingReporter reporter_;
};

TEST_F(TableContextTest, PositionAndLoading) {
  SelectRecords(kNumbers, {2, 5, 7});
  ContextPtr c = Context(kNumbers);
  ASSERT_NE(dynamic_cast<VDBTableContext_Table*>(c.get()), nullptr);
  EXPECT_EQ(c->GetRecordCount(), 3);
  ASSERT_TRUE(c->LoadRecordAt(1, 0));
  EXPECT_EQ(State(kNumbers)->currentRecord, 5);
  EXPECT_EQ(c->GetCurrentPosition(), 1);
  const int32_t loads = State(kNumbers)->changeCount;
  EXPECT_TRUE(c->LoadRecordAt(1, 0));
  EXPECT_EQ(State(kNumbers)->changeCount, loads) << "the loaded record is not loaded again";
  c->SetCurrentPosition(1);
  EXPECT_TRUE(State(kNumbers)->loaded) << "the same position keeps the record";
  EXPECT_TRUE(c->HasPrevious());
  EXPECT_TRUE(c->HasNext());
  c->SetCurrentPosition(2);
  EXPECT_FALSE(State(kNumbers)->loaded);
  EXPECT_EQ(c->GetCurrentPosition(), 2);
  EXPECT_FALSE(c->HasNext());
  EXPECT_FALSE(c->LoadRecordAt(3, 0));
  EXPECT_TRUE(c->ReleaseCurrent(false));
  EXPECT_EQ(c->GetCurrentPosition(), -1);
  EXPECT_FALSE(c->GetCurrentRecord().id);
  TbxHandle states;
  int16_t field = 7;
  EXPECT_FALSE(c->GetSubtableInfo(&states, &field));
  EXPECT_EQ(field, 0);
}

TEST_F(TableContextTest, DeleteAtShiftsAnArrayAndClearsABit) {
  SelectRecords(kNumbers, {2, 5, 7});
  auto* c = static_cast<VDBTableContext_Table*>(Context(kNumbers).release());
  EXPECT_FALSE(c->DeleteRecordAt(3, false));
  EXPECT_TRUE(c->DeleteRecordAt(0, false));
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{5, 7}));
  SelectAllRecords(kNumbers);
  EXPECT_TRUE(c->DeleteRecordAt(4, false));  // record 5
  EXPECT_TRUE(SelectionIsBitmap(kNumbers));
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{0, 1, 3, 4, 6, 7, 8, 9}));
  EXPECT_EQ(c->FindInSelection(6), 4);
  EXPECT_TRUE(c->DeleteRecordAt(0, true));
  EXPECT_EQ(SelectionCount(kNumbers), 0) << "emptied after";
  c->Release();
}

TEST_F(TableContextTest, NewRecordIsAppendedOrRefused) {
  SelectRecords(kRelated, {});
  TableGotoRecord(4, kNumbers, false);  // the related table's current record
  auto* c = static_cast<VDBTableContext_Table*>(Context(kRelated).release());
  DataTableEntry before;
  ASSERT_TRUE(GetTableEntry(kRelated, &before));
  ASSERT_TRUE(c->NewRecord());
  EXPECT_EQ(Selected(kRelated), (std::vector<int32_t>{0}));
  // The table's sequence number does not advance for a record made here.
  DataTableEntry after;
  ASSERT_TRUE(GetTableEntry(kRelated, &after));
  EXPECT_EQ(after.sequenceCounter, before.sequenceCounter);
  EXPECT_EQ(State(kRelated)->sequenceSuppress, 0);
  EXPECT_EQ(c->GetCurrentPosition(), 0);
  FieldValueCell v;
  RecordGetFieldValue(EngineTableDescriptor(kRelated), State(kRelated)->record, 1, &v);
  EXPECT_EQ(v.longValue, 40) << "the related value was copied";

  EngineTable(kRelated)->accessGroups[1] = 7;
  select_test::gRefusedGroup = 7;
  const int32_t alerts = AlertsRequested();
  EXPECT_FALSE(c->NewRecord());
  EXPECT_EQ(AlertsRequested(), alerts + 1);
  EXPECT_EQ(SelectionCount(kRelated), 1);
  c->Release();
}

TEST_F(TableContextTest, AppendTurnsABitmapIntoAnArrayForCreatedRecords) {
  SelectAllRecords(kNumbers);
  auto* c = static_cast<VDBTableContext_Table*>(Context(kNumbers).release());
  ASSERT_TRUE(RecordDelete(kNumbers, 3, true, false));
  SelectAllRecords(kNumbers);
  c->AppendToSelection(3);  // a stored number takes its bit
  EXPECT_TRUE(SelectionIsBitmap(kNumbers));
  EXPECT_EQ(SelectionCount(kNumbers), 10);
  CurrentEngineProcess()->transactionActive = 1;
  c->AppendToSelection(kTransactionRecordBase);
  EXPECT_FALSE(SelectionIsBitmap(kNumbers));
  EXPECT_EQ(SelectionCount(kNumbers), 11);
  EXPECT_EQ(SelectionGetAt(10, kNumbers), kTransactionRecordBase);
  EXPECT_EQ(SelectionGetAt(9, kNumbers), 9);
  CurrentEngineProcess()->transactionActive = 0;
  c->Release();
}

int gThermoStarts = 0, gThermoUpdates = 0, gThermoEnds = 0;

TEST_F(TableContextTest, DeleteSetRecords) {
  TableContextServices services;
  services.thermo_start = [](int32_t total) { gThermoStarts += total; };
  services.thermo_update = [](int32_t) { ++gThermoUpdates; };
  services.thermo_end = [] { ++gThermoEnds; };
  SetTableContextServices(services);
  for (const bool bitmap : {false, true}) {
    gThermoStarts = gThermoUpdates = gThermoEnds = 0;
    if (bitmap) {
      SaveNumbers(10);  // the three deleted numbers come back, then 10-16
      SelectAllRecords(kNumbers);
    } else {
      SelectRecords(kNumbers, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    }
    const std::vector<int32_t> members =
        bitmap ? std::vector<int32_t>{1, 4, 8} : std::vector<int32_t>{2, 5, 9};
    VUserSet set(kNumbers);
    for (const int32_t r : members) set.Add(r);
    set.Add(40);  // not in the selection: left alone
    auto* c = static_cast<VDBTableContext_Table*>(Context(kNumbers).release());
    EXPECT_TRUE(c->DeleteSetRecords(&set));
    const std::vector<int32_t> left = Selected(kNumbers);
    for (const int32_t r : members) EXPECT_EQ(std::count(left.begin(), left.end(), r), 0) << r;
    EXPECT_EQ(left.size(), bitmap ? 14u : 7u);
    EXPECT_EQ(set.Count(), 0) << "the set is emptied";
    EXPECT_EQ(gThermoStarts, 4) << "the progress counts every member";
    EXPECT_EQ(gThermoUpdates, 3);
    EXPECT_EQ(gThermoEnds, 1);
    EXPECT_EQ(State(kNumbers)->selectionPosition, 0);
    c->Release();
  }
  // Without the delete access nothing happens.
  EngineTable(kNumbers)->accessGroups[3] = 9;
  select_test::gRefusedGroup = 9;
  VUserSet set(kNumbers);
  set.Add(0);
  auto* c = static_cast<VDBTableContext_Table*>(Context(kNumbers).release());
  const int32_t before = SelectionCount(kNumbers);
  EXPECT_FALSE(c->DeleteSetRecords(&set));
  EXPECT_EQ(SelectionCount(kNumbers), before);
  EXPECT_EQ(reporter_.reports.back().error, -9991);
  c->Release();
}

TEST_F(TableContextTest, IndexedFields) {
  bool subOnly = true;
  engine_test::FieldSpecForTest indexedText{"t", kFieldText};
  indexedText.flags = kFieldFlagIndexed;
  engine_test::FieldSpecForTest indexedAlpha{"a", kFieldAlpha};
  indexedAlpha.flags = kFieldFlagIndexed;
  const TbxHandle textOnly = engine_test::MakeDescriptor(5, {indexedText});
  EXPECT_FALSE(TableHasIndexedField(textOnly, &subOnly)) << "a text index does not count";
  const TbxHandle alpha = engine_test::MakeDescriptor(5, {indexedText, indexedAlpha});
  EXPECT_TRUE(TableHasIndexedField(alpha, &subOnly));
  EXPECT_FALSE(subOnly);
  EngineAddSubtableDescriptor(2002, engine_test::MakeDescriptor(0, {indexedAlpha}));
  const TbxHandle withSub =
      engine_test::MakeDescriptor(5, {{"s", kFieldSubtable, 0, uint16_t(2002)}});
  EXPECT_TRUE(TableHasIndexedField(withSub, &subOnly));
  EXPECT_TRUE(subOnly);
  TbxHandleDispose(textOnly);
  TbxHandleDispose(alpha);
  TbxHandleDispose(withSub);
}

TEST_F(TableContextTest, SubtableContextWalksTheParentsSubrecords) {
  GotoRecord(kOrders, -3, true, nullptr);
  ASSERT_TRUE(TableRelationStates(EngineTableDescriptor(kOrders)).id);
  ContextPtr c(NewTableContext(EngineSubtableDescriptor(kLinesId)));
  ASSERT_NE(dynamic_cast<VDBTableContext_SubTable*>(c.get()), nullptr);
  EXPECT_EQ(c->table(), kOrders);
  EXPECT_EQ(c->GetRecordCount(), 0);
  const int32_t changes = c->GetChangeCount();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(c->NewRecord());
  EXPECT_EQ(c->GetRecordCount(), 3);
  EXPECT_EQ(c->GetCurrentPosition(), 2);
  EXPECT_EQ(c->GetChangeCount(), changes + 3) << "one per subrecord added";
  EXPECT_FALSE(c->HasNext());
  const TbxHandle third = c->GetCurrentRecord();
  ASSERT_TRUE(c->LoadRecordAt(0, 0));
  EXPECT_EQ(c->GetCurrentPosition(), 0);
  EXPECT_TRUE(c->HasNext());
  EXPECT_FALSE(c->HasPrevious());
  EXPECT_FALSE(c->LoadRecordAt(3, 0));
  EXPECT_TRUE(c->DeleteRecordAt(5, false)) << "past the end: nothing, but true";
  EXPECT_EQ(c->GetRecordCount(), 3);
  EXPECT_TRUE(c->DeleteRecordAt(1, false));
  EXPECT_EQ(c->GetRecordCount(), 2);
  c->SetCurrentPosition(1);
  EXPECT_EQ(c->GetCurrentRecord(), third);
  EXPECT_TRUE(c->HasPrevious());
  TbxHandle states;
  int16_t field = 0;
  ASSERT_TRUE(c->GetSubtableInfo(&states, &field));
  EXPECT_EQ(field, 2);
  EXPECT_TRUE(c->ReleaseCurrent(false));
  EXPECT_EQ(c->GetCurrentPosition(), -1);
}

}  // namespace
