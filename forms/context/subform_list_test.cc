// A subform listing the names table of the selection layer's fixture: the
// list drawn in its object's place, the subform's band rules, and rows
// entered in place by a second single click once the double-click time
// has passed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/index/index_build.h"
#include "engine/index/index_create.h"
#include "engine/cache/index_page_cache.h"
#include "engine/index/index_layer.h"
#include "engine/select/select_test_support.h"
#include "engine/select/table_context.h"
#include "gui/frames/key_switch.h"
#include "forms/context/form_window.h"
#include "forms/context/object_factory.h"
#include "forms/context/subform_context.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/subform_object.h"
#include "language/dialogs/dialog_form_engine.h"
#include "language/forms/object_records.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/form_builder.h"
#include "tests/golden.h"

namespace {

class SubformListTest : public select_test::SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    tbx::SetClock(&clock_);
    clock_.AdvanceTicks(1000);
    RegisterFormObjectClass(FormObjectClass::kSubform, &MakeSubformObject);
    for (const char* n : {"ab", "abc", "abd", "bob", "carl", "dora", "eve", "fred"})
      names_.push_back(SaveName(n));
    TableReleaseCurrent(kNames);
    SelectRecords(kNames, names_);
  }
  void TearDown() override {
    entry_.reset();
    if (window_) TbxWindowDispose(window_);
    RegisterFormObjectClass(FormObjectClass::kSubform, nullptr);
    if (indexed_) {
      IndexPageCacheReset();
      ResetIndexLayerForTests();
    }
    tbx::ResetInput();
    tbx::SetClock(nullptr);
    SelectTest::TearDown();
  }
  // Builds an index on field 1 of table and marks the field indexed.
  static void IndexFirstField(int16_t table, uint8_t type, int32_t alphaLength) {
    IndexDefinition def;
    def.table = table;
    def.field = 1;
    const int16_t index = CreateIndexDescriptor(type, def, alphaLength);
    ASSERT_GT(index, 0);
    ASSERT_EQ(BuildIndexSorted(def, index, 48), 0);
    auto* b = static_cast<uint8_t*>(TbxHandleDeref(EngineTableDescriptor(table)));
    std::memcpy(b + kDescriptorHeadBytes + kFieldIndexNumber, &index, 2);
    uint16_t flags = 0;
    std::memcpy(&flags, b + kDescriptorHeadBytes + kFieldFlags, 2);
    flags |= kFieldFlagIndexed;
    std::memcpy(b + kDescriptorHeadBytes + kFieldFlags, &flags, 2);
  }
  // Types text into the list, a tick between the characters.
  void Type(VFormListContext* list, const std::string& text, uint32_t ticksBetween = 1) {
    for (char c : text) {
      list->HandleKey(VKeySwitch(uint16_t(uint8_t(c)), uint16_t(uint8_t(c)), false, false, false));
      clock_.AdvanceTicks(ticksBetween);
    }
  }
  static std::string Typed(const VFormListContext* list) {
    return std::string(reinterpret_cast<const char*>(list->type_ahead() + 1),
                       list->type_ahead()[0]);
  }
  int32_t SaveName(const std::string& name) {
    GotoRecord(kNames, -3, true, nullptr);
    FieldValueCell c;
    c.alpha[0] = uint8_t(name.size());
    std::memcpy(c.alpha + 1, name.data(), name.size());
    EXPECT_EQ(RecordSetFieldValue(EngineTableDescriptor(kNames), State(kNames)->record, 1, c), 0);
    EXPECT_EQ(SaveNewRecord(kNames, -1), 0);
    return State(kNames)->currentRecord;
  }
  // The list form: a title in the header, the name in the detail band
  // (rows of 20 pixels), a nested subform and a line in the break band.
  static TbxHandle ListForm() {
    FormBuilder form(1);
    const TbxHandle title = form.Add(1, kFormObjText, {2, 4, 18, 180}, "tTitle");
    const char* text = "Names";
    const TbxHandle t = TbxHandleNew(5);
    std::memcpy(TbxHandleDeref(t), text, 5);
    ObjPutHandle(title, kTextHandle, t);
    const TbxHandle name = form.Add(1, kFormObjField, {22, 4, 38, 180}, "fName");
    ObjPut16(name, kFieldNumber, 1);
    ObjPut32(name, kFieldForeColor, 0x000000);
    ObjPut32(name, kFieldBackColor, 0xFFFFFF);
    FormBuilder::SetByte(name, kFieldFocusable, 1);
    FormBuilder::SetByte(name, kFieldTabFocus, 1);
    const TbxHandle nested = form.Add(1, kFormObjSubform, {42, 4, 58, 100}, "sNested");
    ObjPut16(nested, kSubformSource, -1);
    form.Add(1, kFormObjLine, {44, 4, 45, 180}, "lRule");
    return form.Take();
  }
  // The input form holding the subform (source: the names table).
  sousrec* Show(int32_t mode, bool enterInList, int16_t source = -kNames,
                TbxHandle parentTable = TbxHandle{}, bool focus = false) {
    FormBuilder form(1);
    subform_ = form.Add(1, kFormObjSubform, {10, 10, 150, 200}, "sNames");
    ObjPut16(subform_, kSubformSource, source);
    ObjPut32(subform_, kSubformMode, mode);
    ObjPut16(subform_, kSubformOptions,
             int16_t((focus ? kSubformFocus : 0) | (enterInList ? kSubformEnterInList : 0)));
    ObjPut32(subform_, kSubformBorder, 1);
    window_ =
        TbxWindowNew(TbxRect{60, 60, 220, 280}, nullptr, true, 0, kTbxWindowInFront, false, 0);
    TbxPortSet(TbxWindowGetPort(window_));
    entry_ = std::make_unique<saisierec>(nullptr, parentTable);
    EXPECT_TRUE(entry_->AdoptFormRecord(form.Take()));
    auto* object = dynamic_cast<VFormObject_Subform*>(FormObjectOfRecord(subform_));
    EXPECT_NE(object, nullptr);
    if (!object) return nullptr;
    const TbxHandle rows =
        source < 0 ? EngineTableDescriptor(int16_t(-source)) : EngineSubtableDescriptor(kLinesId);
    auto* list = new sousrec(entry_.get(), subform_, rows);
    EXPECT_TRUE(list->AdoptFormRecord(ListForm()));
    const int16_t limits[4] = {90, 20, 40, 60};  // F, H, D, B
    list->SetBandLimits(limits);
    object->AdoptList(list);
    entry_->SetWindow(new VFormWindow(nullptr, window_));
    entry_->SetActiveWhenHidden(1);
    ProcessEventRecord load;
    load.kind = kFormEventLoad;
    entry_->HandleEvent(&load);
    Redraw();
    return list;
  }
  void Redraw() {
    TbxWindowInvalRect(window_, TbxRect{0, 0, 1000, 1000});
    entry_->RedrawRoot();
  }
  const TbxRaster& Raster() const { return *TbxPortRaster(TbxWindowGetPort(window_)); }
  // A click in the window at the middle of a row of the list.
  FormClick RowClick(sousrec* list, int32_t row, int16_t clicks = 1) {
    const TbxRect r = list->GetRowRect(row);
    FormClick c;
    c.where = TbxPoint{int16_t((r.top + r.bottom) / 2), int16_t(r.left + 20)};
    c.clicks = clicks;
    c.when = TbxTickCount();
    return c;
  }

  void UseIndexes() {
    InstallIndexLayer();
    indexed_ = true;
  }

  bool indexed_ = false;
  tbx::FakeClock clock_;
  TbxWindow window_ = 0;
  std::unique_ptr<saisierec> entry_;
  TbxHandle subform_;
  std::vector<int32_t> names_;
};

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
