// The list box object on a form: its rows in the language's arrays (the
// boolean selection array, the row attribute arrays, the row count), the
// events it raises to column methods, and the list box commands on it.
#include "grid/view/form_grid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/context/form_context.h"
#include "forms/context/form_test_support.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object_ref.h"
#include "forms/start/entry_calls.h"
#include "forms/start/forms_start.h"
#include "commands/builtin/command_neighbours.h"
#include "grid/view/grid_format_text.h"
#include "grid/view/list_box_wrappers.h"
#include "language/interpreter/execution_context.h"
#include "gui/frames/key_switch.h"
#include "kernel/containers/memory_mgr.h"
#include "language/values/array_elements.h"
#include "language/values/array_storage.h"
#include "language/values/value_arrays.h"
#include "platform/tbx_input.h"
#include "resources/runtime/clipboard_glue_colors.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/runtime/string_lists.h"
#include "shell/toolbar/tooltips.h"
#include "tests/form_builder.h"

namespace {

// A list box that records the script context of each event it runs.
class RecordingGrid : public VFormGrid {
 public:
  using VFormGrid::VFormGrid;
  int32_t RunPendingScriptContext() override {
    if (VFrameScriptContext* c = pending_context())
      seen.push_back({c->code(), c->mode(), c->key()});
    return VFormGrid::RunPendingScriptContext();
  }
  struct Seen {
    int code, mode, key;
  };
  std::vector<Seen> seen;
};

class FormGridTest : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(CreateGlobalMemoryMgr());
  }
  void TearDown() override {
    delete grid_;
    grid_ = nullptr;
    refs_.clear();
    DeleteGlobalMemoryMgr();
    FormsTest::TearDown();
  }
  // A list box bound to the selection array "sel" with columns over the
  // named arrays (each a long-integer array of rows elements).
  RecordingGrid* Build(const std::vector<std::string>& arrays, int32_t rows) {
    FormBuilder form(1);
    record_ = form.Add(1, kFormObjListBox, {0, 0, 120, 200}, "box");
    const unsigned char* n = tokentest::P("sel");
    ObjPutBytes(record_, kGridVariableName, n, n[0] + 1);
    EXPECT_TRUE(entry_.AdoptFormRecord(form.Take()));
    delete FormObjectOfRecord(record_);
    grid_ = new RecordingGrid(&entry_, record_, 1);
    ObjPut32(record_, kObjLive, int32_t(grid_->id()));
    VFormGridView* view = grid_->GetGridView();
    for (size_t k = 0; k < arrays.size(); ++k) {
      MakeLongArray(arrays[k], rows);
      view->InsertColumns(int32_t(k) + 1, 1, true);
      view->SetColumnName(int32_t(k) + 1, "c" + arrays[k]);
      view->SetHeaderName(int32_t(k) + 1, "h" + arrays[k]);
      view->SetColumnVariable(int32_t(k) + 1, arrays[k], 1);
      view->GetColumn(int32_t(k) + 1)->GetVarData()->ResolveReference();
    }
    MakeArray("sel", kValBooleanArray, rows);
    view->SyncRowCount();
    return grid_;
  }
  static void MakeArray(const std::string& name, uint8_t type, int32_t count) {
    ValueCell cell;
    ASSERT_TRUE(ValueMakeArray(&cell, type, count, true, 0, true));
    ASSERT_TRUE(SetVariableValue(nullptr, kVarProcess, tokentest::P(name.c_str()), &cell, nullptr,
                                 nullptr));
  }
  static void MakeLongArray(const std::string& name, int32_t count) {
    MakeArray(name, kValLongArray, count);
    for (int32_t i = 1; i <= count; ++i) Long(name, i, i * 10);
  }
  static ValueCell Read(const std::string& name) {
    ValueCell cell;
    GetVariableValue(nullptr, kVarProcess, tokentest::P(name.c_str()), &cell, nullptr, nullptr,
                     nullptr);
    return cell;
  }
  static void Long(const std::string& name, int32_t i, int32_t value) {
    VGridVarData data(name, 1);
    data.ResolveReference();
    data.SetLongElement(i, value);
  }
  static int32_t LongAt(const std::string& name, int32_t i) {
    VGridVarData data(name, 1);
    data.ResolveReference();
    return data.GetLongElement(i);
  }
  // The selected rows as "1,3".
  std::string Selected() {
    std::string out;
    VFormGridView* view = grid_->GetGridView();
    for (int32_t r = 0; r <= view->GetSelectionArraySize() + 1; ++r) {
      if (view->IsRowSelected(r)) out += (out.empty() ? "" : ",") + std::to_string(r);
    }
    return out;
  }
  VFormObjectRef* Named(const char* name) {
    refs_.emplace_back(new VFormObjectRef(nullptr, tokentest::P(name)));
    return refs_.back().get();
  }
  VFormObjectRef* PointerTo(const char* variable) {
    refs_.emplace_back(new VFormObjectRef(tokentest::P(variable), false));
    return refs_.back().get();
  }

  struct Releaser {
    void operator()(VFormObjectRef* r) const { r->Release(); }
  };
  saisierec entry_{nullptr};
  TbxHandle record_{};
  RecordingGrid* grid_ = nullptr;
  std::vector<std::unique_ptr<VFormObjectRef, Releaser>> refs_;
};

TEST_F(FormGridTest, RowSelectionLivesInTheBooleanArray) {
  Build({"a"}, 5);
  VFormGridView* view = grid_->GetGridView();
  bool changed = false;
  view->SelectRows(3, 2, 0, &changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(Selected(), "3,4");
  view->SelectRows(3, 2, 0, &changed);
  EXPECT_FALSE(changed);  // the same rows again change nothing
  EXPECT_FALSE(view->IsRowSelected(0));
  EXPECT_FALSE(view->IsRowSelected(6));
  view->SelectRows(0, 0, 2, &changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(Selected(), "");
  view->SelectRows(0, 0, 1, &changed);
  EXPECT_EQ(Selected(), "1,2,3,4,5");
  // In one-row mode adding replaces, and only row 1 for "every row".
  view->SetSelectionMode(1);
  view->SelectRows(0, 0, 1, &changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(Selected(), "1");
  view->SetSelectionMode(3);
  // Growing makes the array hold the row asked for.
  view->SelectRows(8, 1, 1, &changed, true);
  EXPECT_EQ(view->GetSelectionArraySize(), 8);
  EXPECT_EQ(Selected(), "1,8");
  // What a method wrote into the array is what the list box shows.
  ValueCell sel = Read("sel");
  ASSERT_EQ(sel.type, kValBooleanArray);
  {
    StorageLock lock(CellStorage(sel));
    SetStorageBit(lock.bytes(), 2, true);
  }
  EXPECT_EQ(Selected(), "1,2,8");
}

TEST_F(FormGridTest, TheShortestArraySetsTheRowCountAndTheRowArraysFollow) {
  Build({"a", "b"}, 4);
  VFormGridView* view = grid_->GetGridView();
  EXPECT_EQ(view->CountRows(), 4);
  MakeLongArray("a", 9);
  EXPECT_TRUE(view->SyncRowCount());
  EXPECT_EQ(view->CountRows(), 4);  // b still has 4
  MakeLongArray("b", 6);
  view->SyncRowCount();
  EXPECT_EQ(view->CountRows(), 6);
  EXPECT_EQ(view->GetSelectionArraySize(), 6);
  EXPECT_FALSE(view->SyncRowCount());  // nothing changed since
  // A selection variable that holds a text becomes a boolean array.
  ValueCell text;
  text.type = kValText;
  SetVariableValue(nullptr, kVarProcess, tokentest::P("sel"), &text, nullptr, nullptr);
  view->SyncRowCount();
  ValueCell sel = Read("sel");
  EXPECT_EQ(sel.type, kValBooleanArray);
  EXPECT_EQ(CellCount(sel), 6);
  EXPECT_EQ(Selected(), "");
}

TEST_F(FormGridTest, InsertedRowsReachEveryArrayAndStartUnset) {
  Build({"a", "b"}, 3);
  VFormGridView* view = grid_->GetGridView();
  MakeLongArray("style", 3);
  auto* style = new VGridVarData("style", 1);
  style->ResolveReference();
  view->SetRowBinding(0, style);
  view->InsertRow(0);
  EXPECT_EQ(view->CountRows(), 4);
  EXPECT_EQ(LongAt("a", 1), 0);
  EXPECT_EQ(LongAt("a", 2), 10);
  EXPECT_EQ(LongAt("style", 1), -255);
  EXPECT_EQ(view->GetSelectionArraySize(), 4);
  view->InsertRow(99);  // past the end appends
  EXPECT_EQ(view->CountRows(), 5);
  EXPECT_EQ(LongAt("b", 4), 30);
  EXPECT_EQ(LongAt("style", 5), -255);
  // Deleting a row takes it out of every array.
  view->DeleteRowFromArrays(2);
  EXPECT_EQ(view->CountRows(), 4);
  EXPECT_EQ(LongAt("a", 2), 20);
}

TEST_F(FormGridTest, ColumnEventsRunTheColumnsMethodOnly) {
  Build({"a", "b"}, 3);
  VFormGridView* view = grid_->GetGridView();
  view->SetColumnMethodNumber(2, 7);
  view->RaiseEvent(GridEventTarget::kColumn, 4, 1);
  view->RaiseEvent(GridEventTarget::kColumn, 4, 2);
  view->RaiseEvent(GridEventTarget::kHeader, 42, 2);
  view->RaiseEvent(GridEventTarget::kListBox, 31, 0);
  view->RaiseEvent(GridEventTarget::kListBox, 34, 0);
  ASSERT_EQ(grid_->seen.size(), 5u);
  const int expected[5][3] = {{4, 2, 0}, {4, 1, 7}, {42, 1, 7}, {31, 2, 0}, {34, 0, 0}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(grid_->seen[i].code, expected[i][0]) << i;
    EXPECT_EQ(grid_->seen[i].mode, expected[i][1]) << i;
    EXPECT_EQ(grid_->seen[i].key, expected[i][2]) << i;
  }
  // Shift+Down raises 31 once per move that changed the selection.
  grid_->seen.clear();
  bool changed = false;
  view->SelectRows(1, 1, 0, &changed);
  view->SetCurrentRow(1);
  TbxEvent down{kTbxKeyDown, 31, 0, {0, 0}, kTbxShiftKey};
  view->HandleKeyDown(VKeySwitch(down));
  view->HandleKeyDown(VKeySwitch(down));
  int raised = 0;
  for (const auto& s : grid_->seen) raised += s.code == 31 ? 1 : 0;
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(Selected(), "1,2,3");
}

TEST_F(FormGridTest, DesignationsFindTheListBoxColumnsAndHeaders) {
  Build({"a", "b", "a"}, 3);
  // The list box's own variable names the list box only.
  VGridItemIterator own(grid_, PointerTo("sel"));
  int32_t kind = 0, column = 0;
  ASSERT_TRUE(own.Next(&kind, &column));
  EXPECT_EQ(kind, kGridItemListBox);
  EXPECT_FALSE(own.Next(&kind, &column));
  // Two columns on one array come in turn.
  VGridItemIterator shared(grid_, PointerTo("a"));
  std::vector<int32_t> found;
  while (shared.Next(&kind, &column)) {
    EXPECT_EQ(kind, kGridItemColumn);
    found.push_back(column);
  }
  EXPECT_EQ(found, (std::vector<int32_t>{1, 3}));
  VGridItemIterator header(grid_, Named("hb"));
  ASSERT_TRUE(header.Next(&kind, &column));
  EXPECT_EQ(kind, kGridItemHeader);
  EXPECT_EQ(column, 2);
  EXPECT_TRUE(grid_->MatchesRef(Named("cb")));
  EXPECT_FALSE(grid_->MatchesRef(Named("nothing")));
}

TEST_F(FormGridTest, InsertColumnByRefClampsItsPosition) {
  Build({"a", "b"}, 3);
  VFormGridView* view = grid_->GetGridView();
  MakeLongArray("z", 3);
  grid_->InsertColumnByRef(0, "front", "hfront", "z", 1, "hz", 1, Named("box"));
  ASSERT_EQ(view->CountColumns(), 3);
  EXPECT_EQ(view->GetColumn(1)->name, "front");
  grid_->InsertColumnByRef(40, "back", "hback", "z", 1, "hz2", 1, Named("box"));
  ASSERT_EQ(view->CountColumns(), 4);
  EXPECT_EQ(view->GetColumn(4)->name, "back");
  std::string name;
  view->GetColumnVariableName(4, &name);
  EXPECT_EQ(name, "z");
  // A designation of a column is not the list box: nothing is inserted.
  grid_->InsertColumnByRef(1, "x", "hx", "z", 1, "hx", 1, Named("ca"));
  EXPECT_EQ(view->CountColumns(), 4);
}

TEST_F(FormGridTest, FormatTextsFollowTheColumnsKind) {
  Build({"n"}, 2);
  VFormGridView* view = grid_->GetGridView();
  MakeArray("flags", kValBooleanArray, 2);
  grid_->InsertColumnByRef(2, "cflags", "hflags", "flags", 1, "hf", 1, Named("box"));
  grid_->SetFormatByRef(tokentest::P("Yes;No"), Named("cflags"));
  VGridFormat f;
  view->GetColumn(2)->GetEffectiveFormat(&f);
  EXPECT_EQ(f.trueText, "Yes");
  EXPECT_EQ(f.falseText, "No");
  EXPECT_EQ(f.booleanFormat, 1);
  unsigned char back[256];
  grid_->GetFormatByRef(back, Named("cflags"));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back + 1), back[0]), "Yes;No");
  grid_->SetFormatByRef(tokentest::P("Done"), Named("cflags"));
  view->GetColumn(2)->GetEffectiveFormat(&f);
  EXPECT_EQ(f.booleanFormat, 2);
  EXPECT_EQ(f.checkBoxTitle, "Done");
  // A one-character code 3 on a number column shows times.
  const unsigned char code3[2] = {1, 3};
  grid_->SetFormatByRef(code3, Named("cn"));
  EXPECT_EQ(view->GetColumnValueKind(1), kValueKindTime);
  view->GetColumn(1)->GetEffectiveFormat(&f);
  EXPECT_EQ(f.timeFormat, 3);
  // The list box and headers take no format.
  grid_->SetFormatByRef(tokentest::P("###"), Named("hn"));
  view->GetColumn(1)->GetEffectiveFormat(&f);
  EXPECT_EQ(f.timeFormat, 3);
}

TEST_F(FormGridTest, CommandsOnTheListBox) {
  Build({"a", "b"}, 5);
  VFormGridView* view = grid_->GetGridView();
  // SelectItem(-1) without a current element goes to row 1.
  // An enterable column opens the cell; another selects the row.
  grid_->SelectItemByRef(-1, Named("ca"));
  EXPECT_EQ(view->GetLastClickedRow(), 1);
  int32_t column = 0, row = 0;
  EXPECT_TRUE(view->GetCurrentCell(&column, &row));
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 1);
  grid_->SetEnterableByRef(false, Named("cb"));
  grid_->SelectItemByRef(-1, Named("cb"));
  EXPECT_EQ(view->GetLastClickedColumn(), 0);
  EXPECT_EQ(Selected(), "1");
  EXPECT_EQ(grid_->GetPropertyByRef(9, Named("box")), 0);
  EXPECT_EQ(grid_->GetPropertyByRef(0, Named("ca")), 0);  // a column is not the list box
  EXPECT_EQ(grid_->CountColumnsByRef(Named("box")), 2);
  grid_->SelectRowByRef(4, 1, Named("box"));
  EXPECT_EQ(Selected(), "1,4");
  EXPECT_EQ(grid_->GetSelectionSizeByRef(Named("box")), 5);
  grid_->SetRowHeightByRef(31, Named("box"));
  EXPECT_EQ(grid_->GetRowHeightByRef(Named("box")), 31);
  grid_->DeleteColumnsByRef(1, 1, Named("box"));
  EXPECT_EQ(view->CountColumns(), 1);
  EXPECT_EQ(grid_->GetSortColumn(), -1);
  grid_->SortByColumnsByRef({1}, {2}, Named("box"));
  EXPECT_EQ(LongAt("b", 1), 50);
  EXPECT_EQ(grid_->GetSortColumn(), 1);
  // Command 608 gives the sort column of the list box being entered, -1
  // for another object.
  EntryCall position;
  position.command = 608;
  position.results[1] = -7;
  entry_.SetCurrentObject(grid_);
  ASSERT_TRUE(RunEntryCall(&entry_, &entry_, &position));
  EXPECT_EQ(position.results[1], 1);
  entry_.SetCurrentObject(nullptr);
}

// The list box commands reach the designated list boxes of the caller's
// form; get commands answer for the first, and a button is no list box.
TEST_F(FormGridTest, CommandsReachTheCallersListBoxes) {
  Build({"a", "b"}, 5);
  MethodExecContext caller;
  caller.owner = static_cast<VFormContext*>(&entry_);
  FormObjectDesignation byName;
  std::memcpy(byName.name,
              "\x03"
              "box",
              4);
  int32_t values[3] = {4, 0, 0};
  EXPECT_EQ(ListBoxCall(&caller, byName, 831, values, 0), 2);
  ListBoxCall(&caller, byName, 912, values, 2);
  EXPECT_EQ(Selected(), "4");
  EXPECT_EQ(ListBoxCall(&caller, byName, 915, values, 0), 5);
  values[0] = 0;
  ListBoxCall(&caller, byName, 913, values, 1);  // a row inserted at 1
  EXPECT_EQ(grid_->GetGridView()->CountRows(), 6);
  EXPECT_EQ(Selected(), "5");
  ListBoxCall(&caller, byName, 971, values, 2);
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(values[1], 4);  // the last selection command's row
  ListBoxColumnRequest column;
  column.position = 9;
  std::memcpy(column.columnName,
              "\x04"
              "cNew",
              5);
  std::memcpy(column.columnVariable,
              "\x01"
              "a",
              2);
  ListBoxInsertColumn(&caller, byName, column);
  EXPECT_EQ(grid_->GetGridView()->CountColumns(), 3);
  EXPECT_EQ(grid_->GetGridView()->GetColumn(3)->name, "cNew");
  // A name that designates no list box, and no form at all.
  FormObjectDesignation other;
  std::memcpy(other.name,
              "\x05"
              "other",
              6);
  EXPECT_EQ(ListBoxCall(&caller, other, 831, values, 0), 0);
}

// Scrolls wait for the refresh and run in the order they were asked for.
class CountingScroll : public VGridAsyncOperation {
 public:
  CountingScroll(std::vector<int>* log, int id) : log_(log), id_(id) {}
  bool Run(VGridView*) override {
    log_->push_back(id_);
    return true;
  }

 private:
  std::vector<int>* log_;
  int id_;
};

TEST_F(FormGridTest, QueuedOperationsRunAtTheNextRefreshInOrder) {
  Build({"a"}, 40);
  std::vector<int> log;
  grid_->QueueAsyncOperation(new CountingScroll(&log, 1));
  grid_->QueueAsyncOperation(new CountingScroll(&log, 2));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(grid_->RefreshValue());
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  grid_->RefreshValue();
  EXPECT_EQ(log.size(), 2u);  // the queue was emptied
  // A scroll request queued from a command runs without a pane to spare.
  grid_->SetElementStateByRef(30, 1, Named("box"));
  grid_->SetElementStateByRef(2, 0, Named("ca"));
  EXPECT_TRUE(grid_->RefreshValue());
}

}  // namespace

// The font, colour, filter and choice operations reach what the designation
// names: a column's name that column only, a header's name its header, the
// list box (or no designation) every column and every header.
TEST_F(FormGridTest, DesignatedFontsColoursAndFiltersReachTheirItems) {
  Build({"a", "b"}, 3);
  VFormGridView* view = grid_->GetGridView();
  auto columnFont = [&](int32_t column) {
    VGridFont font;
    view->GetColumnFont(column, &font);
    return font;
  };
  auto headerFont = [&](int32_t column) {
    VGridFont font;
    view->GetHeaderFont(column, &font);
    return font;
  };
  grid_->SetJustificationByRef(9, Named("cb"));
  EXPECT_EQ(columnFont(2).alignment, 2) << "9 is right";
  EXPECT_NE(columnFont(1).alignment, 2) << "the other column keeps its own";
  EXPECT_NE(headerFont(2).alignment, 2) << "and so does the column's header";
  EXPECT_EQ(grid_->GetJustificationByRef(Named("cb")), 9);
  grid_->SetJustificationByRef(11, Named("ha"));
  EXPECT_EQ(headerFont(1).alignment, 3) << "11 is centred";
  EXPECT_EQ(grid_->GetJustificationByRef(Named("ha")), 11);
  grid_->SetJustification(8);
  for (int32_t k = 1; k <= 2; ++k) {
    EXPECT_EQ(columnFont(k).alignment, 1) << "the list box itself: every column " << k;
    EXPECT_EQ(headerFont(k).alignment, 1) << "and every header " << k;
  }
  EXPECT_EQ(grid_->GetJustification(), 8);

  grid_->SetFontStyleByRef(1 | 4, PointerTo("a"));
  EXPECT_TRUE(columnFont(1).style & kGridBold);
  EXPECT_FALSE(columnFont(1).style & kGridItalic);
  EXPECT_TRUE(columnFont(1).style & kGridUnderline);
  EXPECT_FALSE(columnFont(2).style & kGridBold);
  grid_->SetFontSizeByRef(14, Named("box"));
  EXPECT_EQ(columnFont(2).size, 14);
  EXPECT_EQ(headerFont(1).size, 14);

  // Colour indexes become RGB; negative values pass as they are.
  grid_->SetColorsByRef(-1, 7, 0, -2, Named("cb"));
  VGridColor pair;
  view->GetColumnColors(2, &pair);
  EXPECT_EQ(pair.first, PaletteColor(0)) << "the even rows";
  EXPECT_EQ(pair.second, -2) << "the odd rows: no colour";
  EXPECT_EQ(columnFont(2).color, -1);
  view->GetColumnColors(1, &pair);
  EXPECT_NE(pair.second, -2) << "column 1 was not named";

  grid_->SetEntryFilterByRef("&9", Named("ca"));
  std::string filter;
  view->GetColumnEntryFilter(1, &filter);
  EXPECT_EQ(filter, "&9");
  view->GetColumnEntryFilter(2, &filter);
  EXPECT_EQ(filter, "");
  grid_->SetEntryFilterByRef("&A", Named("hb"));
  view->GetColumnEntryFilter(2, &filter);
  EXPECT_EQ(filter, "") << "headers have no filter";
  grid_->SetChoiceListByRef(12, Named("cb"));
  EXPECT_EQ(view->GetColumnList1(2), 12);
  EXPECT_NE(view->GetColumnList1(1), 12);

  grid_->SetScrollBarsByRef(0, 1, Named("box"));
  EXPECT_FALSE(view->IsHScrollBarShown());
  EXPECT_TRUE(view->IsVScrollBarShown());
  grid_->SetScrollBarsByRef(1, 2, Named("cb"));
  EXPECT_FALSE(view->IsHScrollBarShown()) << "a column has no scroll bars of its own";
  EXPECT_TRUE(view->IsVScrollBarShown());
  grid_->SetScrollBarsByRef(1, 2, Named("box"));
  EXPECT_TRUE(view->IsHScrollBarShown());
  EXPECT_FALSE(view->IsVScrollBarShown()) << "2 hides";
}

// The six arrays of command 832: the column and header names, a pointer to
// each one's variable, which columns show, and the three row variables (an
// empty binding gives a cleared element); a column's designation is not the
// list box and answers nothing.
TEST_F(FormGridTest, TheListBoxsArraysNameItsColumnsHeadersAndVariables) {
  Build({"a", "b"}, 3);
  VFormGridView* view = grid_->GetGridView();
  view->ShowColumn(2, false);
  ValueCell arrays[VFormGrid::kArraysCount];
  const uint8_t types[] = {kValFixedStringArray, kValFixedStringArray, kValPointerArray,
                           kValPointerArray,     kValBooleanArray,     kValPointerArray};
  for (int i = 0; i < VFormGrid::kArraysCount; ++i)
    MakeEmptyArrayOfType(&arrays[i], types[i], types[i] == kValFixedStringArray ? 32 : 0);
  EXPECT_FALSE(grid_->GetArraysByRef(arrays, Named("ca")));
  EXPECT_EQ(ArrayCount(&arrays[0]), 0);
  ASSERT_TRUE(grid_->GetArraysByRef(arrays, Named("box")));
  unsigned char text[256];
  GetFixedStringElement(&arrays[VFormGrid::kArraysColumnNames], 2, text, 255);
  EXPECT_EQ(std::string(text + 1, text + 1 + text[0]), "cb");
  GetFixedStringElement(&arrays[VFormGrid::kArraysHeaderNames], 1, text, 255);
  EXPECT_EQ(std::string(text + 1, text + 1 + text[0]), "ha");
  EXPECT_EQ(ArrayCount(&arrays[VFormGrid::kArraysColumnVariables]), 2);
  EXPECT_EQ(ArrayCount(&arrays[VFormGrid::kArraysHeaderVariables]), 2);
  EXPECT_TRUE(GetBooleanArrayElement(&arrays[VFormGrid::kArraysShown], 1));
  EXPECT_FALSE(GetBooleanArrayElement(&arrays[VFormGrid::kArraysShown], 2)) << "hidden";
  EXPECT_EQ(ArrayCount(&arrays[VFormGrid::kArraysRowVariables]), 3);
  for (ValueCell& a : arrays) ValueClear(&a);
}

namespace {

// The object commands (justification, visibility) on a list box matched
// through one of its columns act on that column alone; matched by its own
// name they act on the whole list box.
TEST_F(FormGridTest, ObjectCommandsOnAColumnsNameActOnThatColumn) {
  InstallFormsServices();
  Build({"a", "b"}, 3);
  VFormGridView* view = grid_->GetGridView();
  auto alignment = [&](int32_t column) {
    VGridFont font;
    view->GetColumnFont(column, &font);
    return font.alignment;
  };
  MethodExecContext caller;
  caller.owner = &entry_;
  auto named = [](const char* name) {
    FormObjectDesignation which;
    which.name[0] = uint8_t(std::strlen(name));
    std::memcpy(which.name + 1, name, which.name[0]);
    return which;
  };
  EXPECT_EQ(NeighbourApplyToObjects(&caller, named("cb"), kFormObjectJustification, 9), 1);
  EXPECT_EQ(alignment(2), 2);
  EXPECT_NE(alignment(1), 2) << "the other column keeps its own";
  EXPECT_EQ(NeighbourApplyToObjects(&caller, named("box"), kFormObjectJustification, 11), 1);
  EXPECT_EQ(alignment(1), 3);
  EXPECT_EQ(alignment(2), 3);
  EXPECT_EQ(NeighbourApplyToObjects(&caller, named("ca"), kFormObjectVisible, 0), 1);
  EXPECT_FALSE(view->IsColumnShown(1));
  EXPECT_TRUE(view->IsColumnShown(2));
  EXPECT_FALSE(ObjectHiddenBit(record_)) << "the list box itself stays shown";
  RemoveFormsServices();
}

}  // namespace

namespace {

// A header with a help tip shows the tip's text (here the string-list item
// the tip refers to) over the header when asked at a point on it; a header
// without one, or a point below the headers, shows nothing.
TEST_F(FormGridTest, AHeaderWithATipShowsItsTextOverTheHeader) {
  Build({"a", "b"}, 3);
  VFormGridView* view = grid_->GetGridView();
  view->ShowHeaders(true, false);
  view->SetHeaderTipRef(2, 7);
  view->GetHeader(2)->derived[0] = 8021;
  view->GetHeader(2)->derived[1] = 30;
  const TbxNativeWindow window =
      TbxWindowNew(TbxRect{50, 50, 250, 350}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  TbxPortSet(TbxWindowGetPort(window));
  ResetToolTips();
  const int32_t middle = view->GetHeaderHeight(false) / 2;
  const int32_t second = view->GetColumnLeft(2, false) + 5;
  EXPECT_FALSE(view->ShowHeaderTip(VPoint{view->GetColumnLeft(1, false) + 5, middle}))
      << "the first header has no tip";
  EXPECT_FALSE(view->ShowHeaderTip(VPoint{second, view->GetHeaderHeight(false) + 4}))
      << "below the headers";
  EXPECT_TRUE(view->ShowHeaderTip(VPoint{second, middle}));
  unsigned char expected[256];
  GetIndString(expected, 8021, 30);
  ASSERT_GT(expected[0], 0);
  EXPECT_EQ(CurrentToolTip().text, std::string(reinterpret_cast<char*>(expected + 1), expected[0]));
  // The tool is the header's rectangle, on the screen.
  const VPoint at = view->GetGlobalPosition();
  EXPECT_EQ(CurrentToolTip().tool.left, at.h + view->GetColumnLeft(2, false));
  EXPECT_EQ(CurrentToolTip().tool.bottom, at.v + view->GetHeaderHeight(false));
  ResetToolTips();
  TbxWindowDispose(window);
}

}  // namespace
