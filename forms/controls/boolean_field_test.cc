// A boolean field on a form is a check box: a click or Space turns the
// field of the current record over and raises the click event; a field of
// another type is no check box.  The fixture gives the forms tests' Orders
// table a boolean field "Paid" and a data file, and makes a new record
// current.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "drawing/looks/appearance_manager.h"
#include "engine/context/engine_process.h"
#include "engine/context/engine_services.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/data_file.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/records/table_states.h"
#include "forms/context/form_test_support.h"
#include "forms/controls/control_clicks.h"
#include "forms/controls/form_control.h"
#include "forms/entry/filtered_text_edit.h"
#include "forms/entry/saisierec.h"
#include "forms/records/form_records.h"
#include "kernel/containers/memory_mgr.h"
#include "tests/form_builder.h"

namespace {

constexpr int16_t kOrders = 2;
constexpr int16_t kTotal = 1;
constexpr int16_t kPaid = 2;

class BooleanField : public formtest::FormsTest {
 protected:
  BooleanField() { booleanField_ = true; }
  void SetUp() override {
    FormsTest::SetUp();
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    VI_CreateManager();
    SetUserAccessProc(&EveryAccessGroupOpen);
    ASSERT_EQ(DataFileCreate(FileSpecOf("Base.QzD"), 128, {}), 0);
    EngineSizeLockAreas(EngineTableCount(), 16, kMaxSegments);
    for (int16_t t = 1; t <= EngineTableCount(); ++t) ASSERT_EQ(DataFileAddTable(), 0);
    GotoRecord(kOrders, -3, true, nullptr);
    ASSERT_TRUE(CurrentTableState(kOrders) && CurrentTableState(kOrders)->record.id);
    Method(301, "vClicks:=vClicks+1");
    SetNumbers({"vClicks"});
  }
  void TearDown() override {
    entry_.reset();
    TableReleaseCurrent(kOrders);
    EngineProcessStateRelease(CurrentEngineProcess());
    ResetDataFileForTests();
    EngineFreeLockAreas();
    SetUserAccessProc(nullptr);
    DeleteVIManager();
    if (madeMgr_) DeleteGlobalMemoryMgr();
    FormsTest::TearDown();
  }
  // A form of one field of Orders, raising its click event into vClicks.
  VFormObject_Control* FormOfField(int16_t field) {
    FormBuilder form(1);
    const TbxHandle h = form.Add(1, kFormObjField, {10, 10, 30, 120}, "Paid");
    ObjPut16(h, kFieldNumber, field);
    FormBuilder::SetByte(h, kFieldTable, uint8_t(kOrders));
    FormBuilder::SetMethod(h, 301, {4});
    entry_ = std::make_unique<saisierec>(nullptr);
    EXPECT_TRUE(entry_->AdoptFormRecord(form.Take()));
    return dynamic_cast<VFormObject_Control*>(FormObjectOfRecord(h));
  }
  static bool Paid() {
    FieldValueCell c;
    RecordGetFieldValue(EngineTableDescriptor(kOrders), CurrentTableState(kOrders)->record, kPaid,
                        &c);
    return c.word != 0;
  }
  void Click() {
    ProcessEventRecord click;
    click.kind = kEventMouseDown;
    click.where = {20, 20};
    entry_->HandleEvent(&click);
  }

  std::unique_ptr<saisierec> entry_;
  bool madeMgr_ = false;
};

TEST_F(BooleanField, AClickOrSpaceTurnsTheFieldOverAndRaisesTheClickEvent) {
  VFormObject_Control* paid = FormOfField(kPaid);
  ASSERT_NE(paid, nullptr);
  ASSERT_FALSE(Paid());
  Click();
  EXPECT_TRUE(Paid());
  EXPECT_EQ(Number("vClicks"), 1);
  Click();
  EXPECT_FALSE(Paid());
  EXPECT_EQ(Number("vClicks"), 2);
  ProcessEventRecord space;
  space.kind = kEventKeyDown;
  space.message = ' ';
  EXPECT_EQ(paid->HandleKey(space), 1);
  EXPECT_TRUE(Paid());
  EXPECT_EQ(Number("vClicks"), 3);
}

// The Clear command on a boolean field (which has no edit) sets it false.
TEST_F(BooleanField, ClearSetsTheFieldFalse) {
  VFormObject_Control* paid = FormOfField(kPaid);
  ASSERT_NE(paid, nullptr);
  Click();
  ASSERT_TRUE(Paid());
  paid->Clear();
  EXPECT_FALSE(Paid());
  EXPECT_TRUE(paid->IsModified());
}

TEST_F(BooleanField, AFieldOfAnotherTypeIsNoCheckBox) {
  VFormObject_Control* total = FormOfField(kTotal);
  ASSERT_NE(total, nullptr);
  EXPECT_FALSE(ClickBooleanFieldCheckBox(total, TbxPoint{20, 20}, false));
  EXPECT_FALSE(ClickBooleanFieldCheckBox(total, TbxPoint{}, true));
  EXPECT_FALSE(Paid());
}

// Shown, a field of a textual type shows its value through a display edit
// of its own, which goes when it is hidden; a boolean field (a check box)
// has none.
TEST_F(BooleanField, ANumberFieldShowsThroughItsOwnEditABooleanFieldHasNone) {
  VFormObject_Control* total = FormOfField(kTotal);
  ASSERT_NE(total, nullptr);
  total->Show();
  ASSERT_NE(total->current_edit(), nullptr);
  EXPECT_EQ(total->entry_edit(), nullptr);
  std::string shown;
  total->GetValueAsDisplayText(&shown, nullptr, true);
  EXPECT_EQ(total->current_edit()->AllText(), shown);
  total->Hide();
  EXPECT_EQ(total->current_edit(), nullptr);

  VFormObject_Control* paid = FormOfField(kPaid);
  ASSERT_NE(paid, nullptr);
  paid->Show();
  EXPECT_EQ(paid->current_edit(), nullptr);
}

}  // namespace
