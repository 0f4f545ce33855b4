// A subform listing the names table of the selection layer's fixture: the
// list drawn in its object's place, the subform's band rules, and rows
// entered in place by a second single click once the double-click time
// has passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/host/plugin_commands.h"
#include "commands/host/plugin_table.h"
#include "engine/datafile/address_table.h"
#include "forms/context/subform_list_test_support.h"
#include "forms/controls/combo_box.h"
#include "forms/controls/form_control.h"
#include "forms/controls/shared_text_edit.h"
#include "forms/entry/filtered_text_edit.h"
#include "forms/objects/form_drawing_test_support.h"
#include "forms/objects/plugin_area.h"
#include "language/tokens/token_test_support.h"
#include "language/values/array_elements.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"
#include "language/variables/variable_access.h"
#include "language/tokens/tokenizer.h"
#include "resources/runtime/alerts.h"
#include "tests/golden.h"

namespace {

using subformtest::SubformListTest;

// A text array of pear and plum whose element 0 (a combo box's text) is
// typed, as the variable name.
void SetFruits(const char* name, const char* typed) {
  ValueCell a;
  InitTextArrayValue(&a);
  for (const char* t : {"pear", "plum"}) AppendArrayElement(&a, tokentest::P(t));
  ValueCell text;
  text.type = kValString;
  ValueSetStr255(tokentest::P(typed), &text);
  ArraySetElementAt(&a, 0, 0, &text);
  ValueClear(&text);
  SetVariableValue(nullptr, kVarProcess, tokentest::P(name), &a, nullptr, nullptr);
}

TEST_F(SubformListTest, TheListDrawsItsRowsInTheObjectsPlace) {
  sousrec* list = Show(1, false);
  ASSERT_NE(list, nullptr);
  // Rows start under the 20-pixel header, inside the object at (10, 10).
  EXPECT_EQ(list->GetRowRect(0).top, 30);
  EXPECT_EQ(list->GetRowRect(0).left, 10);
  list->SelectRow(2, VFormListContext::kSelectPlain, false);
  Redraw();
  EXPECT_TRUE(MatchesGolden(Raster(), "forms/subform_list"));
}

TEST_F(SubformListTest, ASubformHasNoFooterAndNeverNests) {
  sousrec* list = Show(1, false);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetFooterEdge(true), list->GetBreakEdge(true)) << "footer limit = break limit";
  TbxHandle nested;
  for (TbxHandle h = list->page_list(); h; h = ObjectNext(h))
    if (ObjectType(h) == kFormObjSubform) nested = h;
  ASSERT_TRUE(nested);
  EXPECT_EQ(ObjGet16(nested, kSubformSource), 0) << "a subform of the list form shows nothing";
  auto* inner = dynamic_cast<VFormObject_Subform*>(FormObjectOfRecord(nested));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->list(), nullptr);
}

TEST_F(SubformListTest, ASecondSingleClickOnTheSelectedRowEntersItAfterTheDoubleClickTime) {
  sousrec* list = Show(1, true);
  ASSERT_NE(list, nullptr);
  list->HandleClick(RowClick(list, 1), false);
  EXPECT_TRUE(list->IsRowSelected(1));
  EXPECT_EQ(list->entry_row(), -1) << "the first click only selects";
  EXPECT_FALSE(list->has_pending_click());
  list->HandleClick(RowClick(list, 1), false);
  EXPECT_TRUE(list->has_pending_click()) << "kept back for a double click";
  EXPECT_EQ(list->entry_row(), -1);
  clock_.AdvanceTicks(TbxDoubleClickTicks() + 1);
  list->Idle();
  EXPECT_FALSE(list->has_pending_click());
  EXPECT_EQ(list->entry_row(), 1) << "replayed after the double-click time";
  // Leaving the row ends its entry; a plain click without entry in the list
  // never enters.
  EXPECT_TRUE(list->ValidateCurrent(true));
  EXPECT_EQ(list->entry_row(), -1);
  list->set_enter_in_list(false);
  list->HandleClick(RowClick(list, 3), false);
  list->HandleClick(RowClick(list, 3), false);
  clock_.AdvanceTicks(TbxDoubleClickTicks() + 1);
  list->Idle();
  EXPECT_EQ(list->entry_row(), -1);
  EXPECT_TRUE(list->IsRowSelected(3));
}

TEST_F(SubformListTest, AUserWhoMayNeitherChangeNorAddGetsNoEntryInPlace) {
  select_test::gRefusedGroup = 0;
  // The fixture's table entries name group 0 everywhere: refuse the
  // modification and addition groups by giving them a group of their own.
  EngineTable(kNames)->accessGroups[1] = 7;
  EngineTable(kNames)->accessGroups[2] = 7;
  select_test::gRefusedGroup = 7;
  sousrec* list = Show(1, true);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->enter_in_list());
  EXPECT_EQ(ObjGet16(subform_, kSubformOptions) & kSubformEnterInList, 0);
  EXPECT_FALSE(list->EnterRowAt(0)) << "entering a row needs the modification group";
  EXPECT_FALSE(list->AddRowInList()) << "adding a row needs the addition group";
}

TEST_F(SubformListTest, TypingSearchesTheIndexOfTheFirstIndexedDetailField) {
  UseIndexes();
  IndexFirstField(kNames, kFieldAlpha, 20);
  sousrec* list = Show(1, false);
  ASSERT_NE(list, nullptr);
  struct Case {
    std::string typed;
    int32_t row;  // selected afterwards
  };
  // Two letters search for exactly them; three or more for what starts
  // with them.  The names are ab, abc, abd, bob, carl, ...
  const Case cases[] = {{"ab", 0}, {"abd", 2}, {"abx", 0}, {"bo", 0}, {"bob", 3}, {"car", 4}};
  for (const Case& c : cases) {
    clock_.AdvanceTicks(100);  // a pause: a new search
    Type(list, c.typed);
    EXPECT_EQ(Typed(list), c.typed);
    EXPECT_TRUE(list->IsRowSelected(c.row)) << c.typed;
  }
}

TEST_F(SubformListTest, APauseOfFortySixTicksStartsANewSearchText) {
  sousrec* list = Show(1, false);
  ASSERT_NE(list, nullptr);
  Type(list, "ab", 45);
  EXPECT_EQ(Typed(list), "ab") << "45 ticks apart: one text";
  Type(list, "c", 46);
  Type(list, "d", 46);
  EXPECT_EQ(Typed(list), "d") << "46 ticks apart: a new text";
}

TEST_F(SubformListTest, TextThatIsNoIntegerFindsNothingInAnIntegerIndex) {
  UseIndexes();
  std::vector<int32_t> numbers;
  for (int32_t v : {5, 12, 120}) numbers.push_back(SaveNumber(v));
  TableReleaseCurrent(kNumbers);
  SelectRecords(kNumbers, numbers);
  IndexFirstField(kNumbers, kFieldLongInteger, 0);
  VFormListContext list(EngineTableDescriptor(kNumbers), nullptr);
  FormBuilder form(1);
  const TbxHandle n = form.Add(1, kFormObjField, {22, 4, 38, 180}, "fN");
  ObjPut16(n, kFieldNumber, 1);
  ASSERT_TRUE(list.AdoptFormRecord(form.Take()));
  const int16_t limits[4] = {90, 20, 40, 60};
  list.SetBandLimits(limits);
  list.SetVisibleSize(200, 140);
  list.SyncWithTable();
  list.ClearSelection(false);
  Type(&list, "12x");
  EXPECT_EQ(Typed(&list), "12x");
  EXPECT_EQ(list.GetFirstSelectedRow(), 1) << "12 was found, 12x finds nothing";
  EXPECT_TRUE(
      list.FindRowByTypedText(reinterpret_cast<const unsigned char*>("\x03"
                                                                     "120")));
  EXPECT_EQ(list.GetFirstSelectedRow(), 2);
  EXPECT_FALSE(
      list.FindRowByTypedText(reinterpret_cast<const unsigned char*>("\x03"
                                                                     "12x")));
  EXPECT_EQ(list.GetFirstSelectedRow(), 2) << "nothing found, nothing changes";
}

TEST_F(SubformListTest, TabbingIntoAListOfRowsEnteredInPlaceEntersRowZero) {
  sousrec* list = Show(1, true, -kNames, TbxHandle{}, true);
  ASSERT_NE(list, nullptr);
  // The form's load entered the list as by Tab; leave it, then Tab in.
  entry_->FormLeaveAll();
  ASSERT_TRUE(list->ValidateCurrent(true));
  list->ClearSelection(false);
  ASSERT_EQ(list->entry_row(), -1);
  ASSERT_TRUE(entry_->GoToObject(nullptr, 1));
  EXPECT_EQ(list->entry_row(), 0);
  ASSERT_NE(entry_->GetCurrentObject(), nullptr);
  EXPECT_EQ(entry_->GetCurrentObject()->context(), list) << "the row's field takes the entry";
  EXPECT_TRUE(list->IsRowSelected(0));
  EXPECT_EQ(entry_->GetCurrentListContext(), list);
  EXPECT_EQ(entry_->GetCurrentSubform(), list) << "the entered field lies in the subform";
}

TEST_F(SubformListTest, AShortScrollOverRowsThatPaintTheirBandMovesThePixels) {
  sousrec* plain = Show(1, false);
  ASSERT_NE(plain, nullptr);
  plain->set_highlight_in_drawing(true);
  plain->ScrollBy(0, 20, true);
  EXPECT_EQ(plain->pixel_scrolls(), 0) << "the rows leave parts of their band unpainted";
  // A filled rectangle under the name paints every row's band.
  beforeDetail_ = [](FormBuilder& form) {
    const TbxHandle r = form.Add(1, kFormObjRectangle, {20, 4, 40, 180}, "rRow");
    FormBuilder::SetByte(r, kShapeFilled, 1);
    ObjPut32(r, kShapeForeColor, 0x000000);
    ObjPut32(r, kShapeForeColor + 4, 0xF0F0D0);
  };
  sousrec* list = Show(1, false);
  ASSERT_NE(list, nullptr);
  list->set_highlight_in_drawing(true);
  list->UpdateScrollExtent(true);
  Redraw();
  list->ScrollBy(0, 20, true);
  EXPECT_EQ(list->pixel_scrolls(), 1);
  const TbxRaster moved = Raster();
  Redraw();
  EXPECT_TRUE(moved.pixels == Raster().pixels)
      << "the moved pixels and the new strip show what a redraw does";
  list->ScrollBy(0, 200, true);
  EXPECT_EQ(list->pixel_scrolls(), 1) << "a scroll by more than the area draws it again";
}

// Answers every confirmation as told, and counts them.
struct Answers : AlertPresenter {
  bool yes = false;
  int asked = 0;
  bool Confirm(const char*, uint32_t, TbxConstPString) override {
    ++asked;
    return yes;
  }
  void Attention(TbxConstPString) override {}
  void Note(TbxConstPString) override {}
  void StackFull() override {}
};

TEST_F(SubformListTest, TheDeleteKeyAsksThenDeletesTheSelectedRow) {
  Answers answers;
  SetAlertPresenter(&answers);
  sousrec* list = Show(1, false);
  ASSERT_NE(list, nullptr);
  const VKeySwitch backspace(0, kKeyBackspace, false, false, false);
  list->SelectRow(1, VFormListContext::kSelectPlain, false);
  list->HandleKey(backspace);
  EXPECT_EQ(answers.asked, 0) << "the delete key is off";
  EXPECT_EQ(list->RecordCount(), 8);
  list->set_delete_key(true);
  list->HandleKey(backspace);
  EXPECT_EQ(answers.asked, 1);
  EXPECT_EQ(list->RecordCount(), 8) << "refused: nothing deleted";
  answers.yes = true;
  list->HandleKey(backspace);
  EXPECT_EQ(list->RecordCount(), 7);
  EXPECT_EQ(list->GetFirstSelectedRow(), -1) << "the selection goes with the row";
  EXPECT_EQ(SelectionGetAt(1, kNames), names_[2]) << "abc is gone, abd follows ab";
  SetAlertPresenter(nullptr);
}

TEST_F(SubformListTest, ARowAddedInTheListIsEnteredAtTheEnd) {
  sousrec* list = Show(1, true);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->AddRowInList());
  EXPECT_EQ(list->RecordCount(), 9);
  EXPECT_EQ(list->entry_row(), 8);
  // Without the table's addition group no row is added.
  ASSERT_TRUE(list->ValidateCurrent(false));
  EngineTable(kNames)->accessGroups[1] = 7;
  select_test::gRefusedGroup = 7;
  EXPECT_FALSE(list->AddRowInList());
  EXPECT_EQ(list->RecordCount(), 9);
}

// While a row is in entry the other rows are drawn from the values they
// showed last, so that the record in entry is never disturbed.
TEST_F(SubformListTest, WhileARowIsInEntryTheOthersAreDrawnFromTheirLastValues) {
  sousrec* list = Show(1, true);
  ASSERT_NE(list, nullptr);
  // Row 1 is never selected nor entered here (the load entered row 0).
  const TbxRect first = list->GetRowRect(1);
  ASSERT_GT(first.bottom, first.top) << "row 1 is shown";
  auto rowPixels = [&](const TbxRect& r) {
    std::vector<uint32_t> px;
    for (int16_t v = r.top; v < r.bottom; ++v)
      for (int16_t h = r.left; h < r.right; ++h) px.push_back(Raster().At(h, v) & 0xFFFFFF);
    return px;
  };
  const std::vector<uint32_t> before = rowPixels(first);
  ASSERT_TRUE(list->EnterRowAt(2));
  const TbxHandle inEntry = State(kNames)->record;
  Redraw();
  EXPECT_EQ(State(kNames)->currentRecord, names_[2]) << "the record in entry stays loaded";
  EXPECT_EQ(State(kNames)->record, inEntry);
  EXPECT_EQ(rowPixels(first), before) << "row 1 shows its name from the cache";
}

// A row whose record cannot be stored stays in entry with what was typed;
// once it can be, leaving the row stores it.
TEST_F(SubformListTest, ARowWhoseRecordCannotBeStoredStaysInEntry) {
  sousrec* list = Show(1, true);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->EnterRowAt(1));
  FieldValueCell c;
  c.alpha[0] = 4;
  std::memcpy(c.alpha + 1, "abby", 4);
  ASSERT_EQ(RecordSetFieldValue(EngineTableDescriptor(kNames), State(kNames)->record, 1, c), 0);
  EngineTable(kNames)->accessGroups[2] = 7;
  select_test::gRefusedGroup = 7;  // the save is refused
  EXPECT_FALSE(list->ValidateCurrent(true));
  EXPECT_EQ(list->entry_row(), 1) << "the row stays in entry";
  ASSERT_TRUE(State(kNames)->record);
  EXPECT_TRUE(RecordIsModified(EngineTableDescriptor(kNames), State(kNames)->record))
      << "what was typed is kept";
  select_test::gRefusedGroup = 0;
  EXPECT_TRUE(list->ValidateCurrent(true));
  EXPECT_EQ(list->entry_row(), -1);
  GotoRecord(kNames, names_[1], true, nullptr);
  FieldValueCell stored;
  RecordGetFieldValue(EngineTableDescriptor(kNames), State(kNames)->record, 1, &stored);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.alpha + 1), stored.alpha[0]), "abby");
  TableReleaseCurrent(kNames);
}

// A related table's row added through the input form is saved only when
// the form is accepted: a cancelled addition, or one whose input form
// cannot be found, leaves no record behind.
TEST_F(SubformListTest, ARowAddedThroughTheInputFormIsSavedOnlyWhenAccepted) {
  sousrec* list = Show(1, false);
  ASSERT_NE(list, nullptr);
  const int32_t stored = RecordsInTable(kNames);
  EXPECT_FALSE(list->AddRow(1)) << "this fixture's table has no input form";
  EXPECT_EQ(RecordsInTable(kNames), stored);
  EXPECT_EQ(list->RecordCount(), 8);

  ASSERT_TRUE(list->BeginNewRow());
  list->EndRowEdit(false);
  EXPECT_EQ(RecordsInTable(kNames), stored) << "cancelled: nothing saved";
  EXPECT_EQ(list->RecordCount(), 8);

  ASSERT_TRUE(list->BeginNewRow());
  FieldValueCell c;
  c.alpha[0] = 3;
  std::memcpy(c.alpha + 1, "gus", 3);
  ASSERT_EQ(RecordSetFieldValue(EngineTableDescriptor(kNames), State(kNames)->record, 1, c), 0);
  list->EndRowEdit(true);
  EXPECT_EQ(RecordsInTable(kNames), stored + 1);
  ASSERT_EQ(list->RecordCount(), 9) << "the new record joins the selection";
  EXPECT_GE(SelectionGetAt(8, kNames), 0);
}

// A row's display event runs with the row's table as the default one; the
// entry's comes back after, through nested scopes too.
TEST_F(SubformListTest, ARowsRecordScopeSetsTheDefaultTableUntilItEnds) {
  ASSERT_NE(Show(1, false), nullptr);
  SetRunningDefaultTable(kNumbers);
  entry_->BeginRecordScope(kNames);
  EXPECT_EQ(RunningDefaultTable(), kNames);
  entry_->BeginRecordScope(kNumbers);
  EXPECT_EQ(entry_->record_scope_depth(), 2);
  entry_->EndRecordScope(false);
  EXPECT_EQ(RunningDefaultTable(), kNames);
  entry_->EndRecordScope(true);
  EXPECT_EQ(RunningDefaultTable(), kNumbers);
  entry_->EndRecordScope(false);  // one end too many changes nothing
  EXPECT_EQ(RunningDefaultTable(), kNumbers);
  SetRunningDefaultTable(0);
}

std::vector<uint16_t> gAreaEvents;

void RowAreaRoutine(int16_t /*selector*/, void* parameter, int32_t* /*dataSlot*/,
                    int32_t* /*answer*/) {
  auto* event = static_cast<ProcessEventRecord*>(static_cast<void**>(parameter)[0]);
  gAreaEvents.push_back(event->kind);
  event->message = 0;
  event->modifiers = 0;
}

TEST_F(SubformListTest, AnAreaInTheDetailBandIsInitialisedOncePerDrawnRow) {
  gAreaEvents.clear();
  ClearPluginTable();
  ClearPluginCommandTable();
  PluginEntry plugin;
  plugin.pluginId = 12;
  plugin.loaded = 1;
  plugin.initialised = 1;
  plugin.main = &RowAreaRoutine;
  PluginTable().push_back(plugin);
  PluginCommandEntry command;
  command.pluginIndex = 1;
  PluginCommandTable().push_back(command);
  RegisterFormObjectClass(FormObjectClass::kPlugin, &MakePluginAreaObject);
  extraDetail_ = [](FormBuilder& form) {
    const TbxHandle area =
        form.AddVariable(1, kVarKindPluginArea, {22, 120, 38, 180}, "area", "vArea");
    const char format[] = "\xFE\x01\x00";
    unsigned char p[4] = {3, uint8_t(format[0]), uint8_t(format[1]), uint8_t(format[2])};
    ObjPutBytes(area, kVarFormat, p, 4);
  };
  sousrec* list = Show(1, false);
  ASSERT_NE(list, nullptr);
  gAreaEvents.clear();
  Redraw();
  const auto inits = std::count(gAreaEvents.begin(), gAreaEvents.end(), uint16_t(kAreaStart));
  EXPECT_EQ(inits, 5) << "five rows in view";
  entry_.reset();
  RegisterFormObjectClass(FormObjectClass::kPlugin, nullptr);
  ClearPluginCommandTable();
  ClearPluginTable();
}

// A row's field in entry types into an edit of its own, while the field's
// kept row edit goes on drawing the other rows; when the row's entry ends
// the kept edit is the field's edit again.
TEST_F(SubformListTest, ARowsFieldEntersThroughItsOwnEditAndFallsBackToTheKeptOne) {
  sousrec* list = Show(1, true);
  ASSERT_NE(list, nullptr);
  list->HandleClick(RowClick(list, 1), false);
  auto* name = dynamic_cast<VFormObject_Control*>(list->FindObjectAt(
      TbxPoint{int16_t(list->GetRowRect(1).top + 8), int16_t(list->GetRowRect(1).left + 20)},
      false));
  ASSERT_NE(name, nullptr);
  VFilteredTextEdit* kept = name->kept_row_edit();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(name->current_edit(), kept);
  ASSERT_TRUE(list->EnterRowAt(2));
  ASSERT_NE(name->entry_edit(), nullptr);
  EXPECT_NE(name->entry_edit(), kept);
  EXPECT_EQ(name->kept_row_edit(), kept);
  Redraw();
  EXPECT_TRUE(list->ValidateCurrent(true));
  EXPECT_EQ(list->entry_row(), -1);
  EXPECT_EQ(name->entry_edit(), nullptr);
  EXPECT_EQ(name->current_edit(), kept);
}

// The areas of a list's rows keep an offscreen edit each, made when they
// are shown while no row is in entry, and draw every row through it (the
// shared hidden edit draws none of them); a new value leaves the edit in
// place, for the next rows to draw with it, and so does hiding the area.
TEST_F(SubformListTest, RowAreasDrawThroughTheirKeptRowEdits) {
  TbxHandle areas[2];
  extraDetail_ = [&areas](FormBuilder& form) {
    areas[0] = form.AddVariable(1, kVarKindNonEnterable, {22, 120, 38, 150}, "a", "vRowA");
    areas[1] = form.AddVariable(1, kVarKindNonEnterable, {22, 150, 38, 180}, "b", "vRowB");
    for (const TbxHandle h : areas) formdrawtest::Colors(h, kVarForeColor, 0x000000, 0xFFFFFF);
  };
  formdrawtest::SetString("vRowA", "first");
  formdrawtest::SetString("vRowB", "second");
  ASSERT_NE(Show(1, false), nullptr);
  auto* a = dynamic_cast<VFormObject_Control*>(FormObjectOfRecord(areas[0]));
  auto* b = dynamic_cast<VFormObject_Control*>(FormObjectOfRecord(areas[1]));
  ASSERT_TRUE(a && b);
  ASSERT_NE(a->kept_row_edit(), nullptr);
  EXPECT_NE(a->kept_row_edit(), b->kept_row_edit());
  EXPECT_EQ(a->current_edit(), a->kept_row_edit());
  EXPECT_EQ(a->entry_edit(), nullptr);

  const SharedEditApplications start = SharedEditApplicationCounts();
  Redraw();
  EXPECT_EQ(SharedEditApplicationCounts().texts, start.texts) << "no row through the shared edit";
  EXPECT_EQ(a->kept_row_edit()->AllText(), "first");
  EXPECT_EQ(b->kept_row_edit()->AllText(), "second");
  EXPECT_TRUE(MatchesGolden(Raster(), "forms/subform_row_areas"));

  VFilteredTextEdit* kept = a->kept_row_edit();
  formdrawtest::SetString("vRowA", "changed");
  a->RefreshValue();
  EXPECT_EQ(a->kept_row_edit(), kept);
  Redraw();
  EXPECT_EQ(kept->AllText(), "changed");

  // Hidden between two row entries, the area keeps it for the rows.
  a->Hide();
  EXPECT_EQ(a->kept_row_edit(), kept);
  EXPECT_EQ(a->current_edit(), kept);
}

// A combo box of a list's rows keeps an offscreen edit as the areas do and
// draws every row's element 0 through it, the arrow beside it; a new value
// leaves the edit in place for the next rows.
TEST_F(SubformListTest, RowComboBoxesDrawThroughTheirKeptRowEdits) {
  RegisterFormObjectClass(FormObjectClass::kComboBox, &MakeComboBox);
  TbxHandle combo;
  extraDetail_ = [&combo](FormBuilder& form) {
    combo = form.AddVariable(1, kVarKindComboBox, {22, 100, 38, 180}, "c", "vRowCombo");
    formdrawtest::Colors(combo, kVarForeColor, 0x000000, 0xFFFFFF);
  };
  SetFruits("vRowCombo", "pear");
  // Entered in the list: its controls are drawn in every row.
  ASSERT_NE(Show(1, true), nullptr);
  auto* c = dynamic_cast<VFormObject_ComboBox*>(FormObjectOfRecord(combo));
  ASSERT_NE(c, nullptr);
  VFilteredTextEdit* kept = c->kept_row_edit();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(c->current_edit(), kept);
  EXPECT_EQ(c->entry_edit(), nullptr);
  Redraw();
  EXPECT_EQ(kept->AllText(), "pear");
  EXPECT_TRUE(MatchesGolden(Raster(), "forms/subform_row_combos"));

  SetFruits("vRowCombo", "plum");
  EXPECT_TRUE(c->RefreshValue());
  EXPECT_EQ(c->kept_row_edit(), kept);
  Redraw();
  EXPECT_EQ(kept->AllText(), "plum");
  RegisterFormObjectClass(FormObjectClass::kComboBox, nullptr);
}

// A row entered in place types into a combo box's edit of its own, the
// other rows go on drawing through the kept row edit, and the entry ends
// back on it.
TEST_F(SubformListTest, ARowsComboBoxEntersThroughItsOwnEditAndFallsBackToTheKeptOne) {
  RegisterFormObjectClass(FormObjectClass::kComboBox, &MakeComboBox);
  TbxHandle combo;
  extraDetail_ = [&combo](FormBuilder& form) {
    combo = form.AddVariable(1, kVarKindComboBox, {22, 100, 38, 180}, "c", "vRowCombo");
    formdrawtest::Colors(combo, kVarForeColor, 0x000000, 0xFFFFFF);
  };
  SetFruits("vRowCombo", "pear");
  sousrec* list = Show(1, true);
  ASSERT_NE(list, nullptr);
  auto* c = dynamic_cast<VFormObject_ComboBox*>(FormObjectOfRecord(combo));
  ASSERT_NE(c, nullptr);
  VFilteredTextEdit* kept = c->kept_row_edit();
  ASSERT_NE(kept, nullptr);
  ASSERT_TRUE(list->EnterRowAt(2));
  // From the row's name to its combo box.
  ASSERT_TRUE(entry_->GoToObject(c, 2));
  ASSERT_EQ(entry_->GetCurrentObject(), c);
  ASSERT_NE(c->entry_edit(), nullptr);
  EXPECT_NE(c->entry_edit(), kept);
  EXPECT_EQ(c->entry_edit()->AllText(), "pear");
  Redraw();
  EXPECT_EQ(kept->AllText(), "pear") << "the other rows";
  EXPECT_TRUE(MatchesGolden(Raster(), "forms/subform_row_combo_entered"));
  EXPECT_TRUE(list->ValidateCurrent(true));
  EXPECT_EQ(c->entry_edit(), nullptr);
  EXPECT_EQ(c->current_edit(), kept);
  RegisterFormObjectClass(FormObjectClass::kComboBox, nullptr);
}

// The subrecords of an order's lines, edited through the input form.
class SubrecordListTest : public SubformListTest {
 protected:
  sousrec* ShowLines(std::initializer_list<const char*> whats) {
    GotoRecord(kOrders, -3, true, nullptr);
    sousrec* list = Show(1, false, 2, EngineTableDescriptor(kOrders));
    if (!list) return nullptr;
    VDBTableContext* lines = list->table_context();
    for (const char* w : whats) {
      EXPECT_TRUE(lines->NewRecord());
      SetWhat(lines->GetCurrentRecord(), w);
    }
    return list;
  }
  static void SetWhat(TbxHandle subrecord, const std::string& what) {
    FieldValueCell c;
    c.alpha[0] = uint8_t(what.size());
    std::memcpy(c.alpha + 1, what.data(), what.size());
    ASSERT_EQ(RecordSetFieldValue(EngineSubtableDescriptor(kLinesId), subrecord, 1, c), 0);
  }
  static std::vector<std::string> Whats(VDBTableContext* lines) {
    std::vector<std::string> out;
    for (int32_t n = 0; n < lines->GetRecordCount(); ++n) {
      if (!lines->LoadRecordAt(n, 0)) break;
      FieldValueCell c;
      RecordGetFieldValue(EngineSubtableDescriptor(kLinesId), lines->GetCurrentRecord(), 1, &c);
      out.emplace_back(reinterpret_cast<const char*>(c.alpha + 1), c.alpha[0]);
    }
    return out;
  }
};

TEST_F(SubrecordListTest, CancellingTheEditOfTheFirstSubrecordPutsTheSavedCopyBackFirst) {
  sousrec* list = ShowLines({"one", "two", "three"});
  ASSERT_NE(list, nullptr);
  VDBTableContext* lines = list->table_context();
  ASSERT_EQ(lines->GetRecordCount(), 3);
  ASSERT_TRUE(list->BeginEditRow(0, 1));
  ASSERT_TRUE(list->saved_row());
  SetWhat(lines->GetCurrentRecord(), "changed");
  list->RestoreSavedRow();
  EXPECT_FALSE(list->saved_row());
  EXPECT_EQ(Whats(lines), (std::vector<std::string>{"one", "two", "three"}));
  // The middle one the same way; an accepted edit keeps the change.
  ASSERT_TRUE(list->BeginEditRow(1, 1));
  SetWhat(lines->GetCurrentRecord(), "changed");
  list->RestoreSavedRow();
  EXPECT_EQ(Whats(lines), (std::vector<std::string>{"one", "two", "three"}));
  ASSERT_TRUE(list->BeginEditRow(2, 1));
  SetWhat(lines->GetCurrentRecord(), "kept");
  list->DiscardSavedRow();
  EXPECT_EQ(Whats(lines), (std::vector<std::string>{"one", "two", "kept"}));
}

TEST_F(SubrecordListTest, SelectionModeTwoWithoutAUserSetActsAsModeOne) {
  GotoRecord(kOrders, -3, true, nullptr);
  sousrec* list = Show(2, false, 2, EngineTableDescriptor(kOrders));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->selection_mode(), 1) << "subrecords have no user set";
}

}  // namespace
