// A subform listing the names table of the selection layer's fixture: the
// list drawn in its object's place, the subform's band rules, and rows
// entered in place by a second single click once the double-click time
// has passed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/select/select_test_support.h"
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
    tbx::ResetInput();
    tbx::SetClock(nullptr);
    SelectTest::TearDown();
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
  sousrec* Show(int32_t mode, bool enterInList) {
    FormBuilder form(1);
    subform_ = form.Add(1, kFormObjSubform, {10, 10, 150, 200}, "sNames");
    ObjPut16(subform_, kSubformSource, -kNames);
    ObjPut32(subform_, kSubformMode, mode);
    ObjPut16(subform_, kSubformOptions, int16_t(enterInList ? kSubformEnterInList : 0));
    ObjPut32(subform_, kSubformBorder, 1);
    window_ =
        TbxWindowNew(TbxRect{60, 60, 220, 280}, nullptr, true, 0, kTbxWindowInFront, false, 0);
    TbxPortSet(TbxWindowGetPort(window_));
    entry_ = std::make_unique<saisierec>(nullptr);
    EXPECT_TRUE(entry_->AdoptFormRecord(form.Take()));
    auto* object = dynamic_cast<VFormObject_Subform*>(FormObjectOfRecord(subform_));
    EXPECT_NE(object, nullptr);
    if (!object) return nullptr;
    auto* list = new sousrec(entry_.get(), subform_, EngineTableDescriptor(kNames));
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

}  // namespace
