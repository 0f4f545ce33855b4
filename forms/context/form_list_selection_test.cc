// The selection of a list form's rows on a table of records (the selection
// layer's fixture: table 1 of long integers), moved by Up and Down, with
// Shift extending it and a toggle in mode 2; the form object commands that
// act on the list form itself.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "commands/builtin/command_neighbours.h"
#include "engine/select/select_test_support.h"
#include "forms/context/form_list_context.h"
#include "forms/objects/form_object.h"
#include "forms/start/forms_start.h"
#include "language/interpreter/execution_context.h"
#include "language/runtime/command_params.h"
#include "gui/frames/key_switch.h"
#include "platform/tbx_input.h"

namespace {

class ListSelectionTest : public select_test::SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    for (int32_t i = 0; i < 10; ++i) records_.push_back(SaveNumber(i * 10));
    TableReleaseCurrent(kNumbers);
    SelectRecords(kNumbers, records_);
  }
  void TearDown() override {
    list_.reset();
    SelectTest::TearDown();
  }
  // A list of rows 20 pixels high, 6 rows in view.
  VFormListContext& List(int32_t mode) {
    list_ = std::make_unique<VFormListContext>(EngineTableDescriptor(kNumbers), nullptr);
    const int16_t limits[4] = {100, 20, 40, 70};
    list_->SetBandLimits(limits);
    list_->SetVisibleSize(300, 200);
    list_->set_selection_mode(mode);
    // The list has seen the table as it is (a click after a change of the
    // table only brings the list up to date), with no row selected.
    list_->SyncWithTable();
    list_->ClearSelection(false);
    return *list_;
  }
  std::vector<int32_t> SelectedRows() {
    std::vector<int32_t> rows;
    for (int32_t r = 0; r < 10; ++r)
      if (list_->IsRowSelected(r)) rows.push_back(r);
    return rows;
  }
  static VKeySwitch Key(uint16_t code, bool shift = false) {
    return VKeySwitch(0, code, false, false, shift);
  }

  std::vector<int32_t> records_;
  std::unique_ptr<VFormListContext> list_;
};

TEST_F(ListSelectionTest, UpAndDownMoveTheOneSelectedRowAndItsRecord) {
  VFormListContext& list = List(1);
  ASSERT_EQ(list.RecordCount(), 10);
  struct Step {
    uint16_t key;
    int32_t selected;
  };
  // Up with nothing selected takes the last row; Down on the last row only
  // scrolls; Up goes back one row.
  const Step steps[] = {{kKeyUp, 9}, {kKeyDown, 9}, {kKeyUp, 8}};
  for (const Step& s : steps) {
    EXPECT_TRUE(list.HandleListKey(Key(s.key)));
    EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{s.selected}));
    EXPECT_EQ(State(kNumbers)->currentRecord, records_[size_t(s.selected)]);
  }
  list.ClearSelection(false);
  EXPECT_TRUE(list.HandleListKey(Key(kKeyDown)));
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{0})) << "Down with nothing selected";
  EXPECT_FALSE(list.HandleListKey(Key(kKeyTab))) << "other keys are not the list's";
}

TEST_F(ListSelectionTest, ShiftExtendsFromTheFirstSelectedRecordAndATogglePicksOne) {
  VFormListContext& list = List(2);
  list.HandleListKey(Key(kKeyDown));
  list.HandleListKey(Key(kKeyDown, true));
  list.HandleListKey(Key(kKeyDown, true));
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(list.SelectedCount(), 3);
  list.SelectRow(1, VFormListContext::kSelectToggle, false);
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{0, 2}));
  list.SelectRow(5, VFormListContext::kSelectToggle, false);
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{0, 2, 5}));
  EXPECT_EQ(list.GetFirstSelectedRow(), 0);
  EXPECT_EQ(list.GetLastSelectedRow(), 5);
  // Plain selection keeps one row; Up from it goes one row up.
  list.SelectRow(4, VFormListContext::kSelectPlain, false);
  list.HandleListKey(Key(kKeyUp));
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{3}));
  list.ClearSelection(false);
  EXPECT_EQ(list.GetFirstSelectedRow(), -1);
  list.HandleListKey(Key(kKeyUp));
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{9})) << "Up with nothing selected";
}

TEST_F(ListSelectionTest, ASelectedRowIsScrolledIntoTheDetailArea) {
  VFormListContext& list = List(1);
  for (int i = 0; i < 9; ++i) list.HandleListKey(Key(kKeyDown));
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{8}));
  // Row 8 ends at 180; 120 pixels show, 10 more below it: 70.
  EXPECT_EQ(list.GetRowRect(8).bottom, 140 - 10);
  list.HandleListKey(Key(kKeyUp));
  list.HandleListKey(Key(kKeyUp));
  EXPECT_EQ(list.GetRowRect(6).top, 20 + 120 - 70);
}

TEST_F(ListSelectionTest, ClicksSelectToggleAndExtendAndBelowTheRowsClear) {
  VFormListContext& list = List(2);
  auto click = [&list](int32_t row, uint16_t modifiers) {
    FormClick c;
    c.where = TbxPoint{int16_t(20 + row * 20 + 5), 30};
    c.modifiers = modifiers;
    return list.HandleListClick(c);
  };
  struct Step {
    int32_t row;
    uint16_t modifiers;
    std::vector<int32_t> selected;
  };
  const Step steps[] = {
      {1, 0, {1}},
      {3, kTbxCmdKey, {1, 3}},       // Control takes a row in
      {1, kTbxCmdKey, {3}},          // and out
      {5, kTbxShiftKey, {3, 4, 5}},  // Shift extends from the first selected
      {0, 0, {0}},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(click(s.row, s.modifiers));
    EXPECT_EQ(SelectedRows(), s.selected) << s.row;
  }
  FormClick header;
  header.where = TbxPoint{5, 30};
  EXPECT_FALSE(list.HandleListClick(header)) << "outside the detail area";
  // Three records: a click under them clears the selection.
  SelectRecords(kNumbers, {records_[0], records_[1], records_[2]});
  EXPECT_TRUE(click(4, 0));
  EXPECT_TRUE(SelectedRows().empty());
}

// Commands 238 and 906 given the list form's own table act on the list:
// its rows entered in place or not, and a row shown at the top after the
// next synchronisation.
TEST_F(ListSelectionTest, FormObjectCommandsOnTheListFormsTableActOnTheList) {
  InstallFormsServices();
  VFormListContext& list = List(1);
  MethodExecContext caller;
  caller.owner = &list;
  CommandRefParam table;
  MakeFieldParam(&table, kNumbers, 0);
  FormObjectDesignation which;
  which.ref = &table;
  FormObjectCall enterable;
  enterable.command = 238;
  enterable.values[0] = 1;
  EXPECT_EQ(NeighbourFormObjectCall(&caller, which, &enterable), 1);
  EXPECT_TRUE(list.enter_in_list());
  enterable.values[0] = 0;
  NeighbourFormObjectCall(&caller, which, &enterable);
  EXPECT_FALSE(list.enter_in_list());

  FormObjectCall row;
  row.command = 906;
  row.values[0] = 3;
  row.values[1] = 1;  // the marker: the row at the top
  EXPECT_EQ(NeighbourFormObjectCall(&caller, which, &row), 1);
  list.SyncWithTable();
  int32_t first = -1, withRecords = 0, slots = 0;
  list.GetVisibleRows(list.GetDetailRect(), list.RecordCount(), &first, &withRecords, &slots);
  EXPECT_EQ(first, 2) << "row 3 at the top";

  // Another table names no object of this list form: nothing matches.
  MakeFieldParam(&table, kNumbers + 1, 0);
  enterable.values[0] = 1;
  EXPECT_EQ(NeighbourFormObjectCall(&caller, which, &enterable), 0);
  EXPECT_FALSE(list.enter_in_list());
  RemoveFormsServices();
}

}  // namespace
