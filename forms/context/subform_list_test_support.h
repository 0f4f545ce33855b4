// The fixture of the subform tests: the selection layer's data file with
// table 2's names ab, abc, abd, bob, carl, dora, eve and fred selected, an
// input form holding a subform over them in a window, and the subform's
// list form (a title, the name in rows of 20 pixels, a nested subform and
// a line in the break band).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/cache/index_page_cache.h"
#include "engine/index/index_build.h"
#include "engine/index/index_create.h"
#include "engine/index/index_layer.h"
#include "engine/select/select_test_support.h"
#include "engine/select/table_context.h"
#include "forms/context/form_window.h"
#include "forms/context/object_factory.h"
#include "forms/context/subform_context.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/subform_object.h"
#include "gui/frames/key_switch.h"
#include "language/dialogs/dialog_form_engine.h"
#include "language/forms/object_records.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/form_builder.h"

namespace subformtest {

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
  TbxHandle ListForm() {
    FormBuilder form(1);
    const TbxHandle title = form.Add(1, kFormObjText, {2, 4, 18, 180}, "tTitle");
    const char* text = "Names";
    const TbxHandle t = TbxHandleNew(5);
    std::memcpy(TbxHandleDeref(t), text, 5);
    ObjPutHandle(title, kTextHandle, t);
    if (beforeDetail_) beforeDetail_(form);
    const TbxHandle name = form.Add(1, kFormObjField, {22, 4, 38, 180}, "fName");
    ObjPut16(name, kFieldNumber, 1);
    ObjPut32(name, kFieldForeColor, 0x000000);
    ObjPut32(name, kFieldBackColor, 0xFFFFFF);
    FormBuilder::SetByte(name, kFieldFocusable, 1);
    FormBuilder::SetByte(name, kFieldTabFocus, 1);
    const TbxHandle nested = form.Add(1, kFormObjSubform, {42, 4, 58, 100}, "sNested");
    ObjPut16(nested, kSubformSource, -1);
    form.Add(1, kFormObjLine, {44, 4, 45, 180}, "lRule");
    if (extraDetail_) extraDetail_(form);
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
  // More objects for the list form, added after the others.
  std::function<void(FormBuilder&)> extraDetail_;
  // Objects for the list form, added before the name.
  std::function<void(FormBuilder&)> beforeDetail_;
  tbx::FakeClock clock_;
  TbxWindow window_ = 0;
  std::unique_ptr<saisierec> entry_;
  TbxHandle subform_;
  std::vector<int32_t> names_;
};

}  // namespace subformtest
