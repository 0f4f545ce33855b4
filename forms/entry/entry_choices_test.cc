// Pop-up arrays filled when a form loads: from the choices stored with the
// object, or from its choice list, with the current element carried over;
// damaged stored choices end where they stop making sense.
#include "forms/entry/entry_choices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/lists/choice_lists.h"
#include "commands/lists/hlist.h"
#include "commands/lists/list_test_support.h"
#include "drawing/looks/appearance_manager.h"
#include "forms/context/form_test_support.h"
#include "forms/context/object_factory.h"
#include "forms/controls/combo_box.h"
#include "forms/entry/saisierec.h"
#include "forms/layout/entry_info.h"
#include "forms/objects/form_object.h"
#include "kernel/containers/memory_mgr.h"
#include "language/forms/object_records.h"
#include "language/values/array_elements.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_memory.h"
#include "processes/process_events.h"
#include "resources/pseudo/swap_template.h"
#include "tests/form_builder.h"

namespace {

std::string P(const std::string& s) { return std::string(1, char(s.size())) + s; }
const unsigned char* U(const std::string& p) {
  return reinterpret_cast<const unsigned char*>(p.data());
}

TbxHandle Stored(const std::vector<std::string>& items, int16_t count = -1) {
  std::vector<uint8_t> bytes(2);
  const int16_t n = count >= 0 ? count : int16_t(items.size());
  std::memcpy(bytes.data(), &n, 2);
  for (const std::string& s : items) {
    bytes.push_back(uint8_t(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  return h;
}

class ChoiceArrays : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    VI_CreateManager();
  }
  void TearDown() override {
    entry_.reset();
    DeleteVIManager();
    if (madeMgr_) DeleteGlobalMemoryMgr();
    FormsTest::TearDown();
  }
  // A form of one object of sub-kind over variable; loads it into an entry.
  VFormObject* Load(TbxHandle* made, uint8_t kind, const char* variable) {
    FormBuilder form(1);
    *made = form.AddVariable(1, kind, {10, 10, 30, 200}, variable, variable);
    entry_ = std::make_unique<saisierec>(nullptr);
    EXPECT_TRUE(entry_->AdoptFormRecord(form.Take()));
    return FormObjectOfRecord(*made);
  }
  // The texts and current element of a text array variable.
  static std::vector<std::string> Array(const char* name, int32_t* current) {
    std::vector<std::string> out;
    ValueCell v;
    *current = -1;
    if (!GetVariableValue(nullptr, kVarProcess, tokentest::P(name), &v, nullptr, nullptr,
                          nullptr) ||
        v.type != kValTextArray)
      return out;
    *current = CellCurrent(v);
    for (int32_t i = 1; i <= CellCount(v); ++i) {
      ValueCell e;
      ArrayGetElement(&v, i, -1, true, &e);
      std::string s;
      if (e.type == kValText && CellTextHandle(e))
        s.assign(static_cast<const char*>(TbxHandleDeref(CellTextHandle(e))),
                 size_t(CellTextLength(e)));
      out.push_back(s);
      ValueClear(&e);
    }
    return out;  // a view of the variable's value: not cleared
  }
  static void SetArray(const char* name, const std::vector<std::string>& items, int16_t current) {
    ValueCell v;
    ASSERT_TRUE(InitTextArrayValue(&v));
    for (const std::string& s : items) AppendArrayElement(&v, U(P(s)));
    SetCellCurrent(v, current);
    SetVariableValue(nullptr, kVarProcess, tokentest::P(name), &v, nullptr, nullptr);
  }
  std::unique_ptr<saisierec> entry_;
  bool madeMgr_ = false;
};

TEST_F(ChoiceArrays, StoredChoicesFillTheArrayKeepingAnElementWithinThem) {
  struct Case {
    int16_t before;  // current element of the old array, -1 for no array
    int32_t after;
  };
  for (const Case c : {Case{2, 2}, Case{5, 0}, Case{-1, 1}}) {
    SCOPED_TRACE(c.before);
    if (c.before >= 0) SetArray("vPick", {"x", "y", "z", "w", "v"}, c.before);
    TbxHandle h;
    VFormObject* pick = Load(&h, 5, "vPick");
    ASSERT_NE(pick, nullptr);
    ObjPutHandle(h, kVarChoiceList, Stored({"red", "green", "blue"}));
    ASSERT_TRUE(FillChoiceArray(pick));
    int32_t current = 0;
    EXPECT_EQ(Array("vPick", &current), (std::vector<std::string>{"red", "green", "blue"}));
    EXPECT_EQ(current, c.after);
    entry_.reset();
    SetNumbers({"vPick"});  // no array before the next case
  }
}

// A combo box takes its stored choices again with each record's state,
// whatever a method left in its array.
TEST_F(ChoiceArrays, AComboBoxTakesItsStoredChoicesWithARecordsState) {
  RegisterFormObjectClass(FormObjectClass::kComboBox, &MakeComboBox);
  TbxHandle h;
  VFormObject* combo = Load(&h, kVarKindComboBox, "vFruit");
  ASSERT_NE(dynamic_cast<VFormObject_ComboBox*>(combo), nullptr);
  ObjPutHandle(h, kVarChoiceList, Stored({"pear", "plum"}));
  SetArray("vFruit", {"x", "y", "z"}, 3);
  combo->SetRecordState(true);
  int32_t current = 0;
  EXPECT_EQ(Array("vFruit", &current), (std::vector<std::string>{"pear", "plum"}));
  EXPECT_EQ(current, 0) << "the old current element lies past the new choices";
  entry_.reset();
  RegisterFormObjectClass(FormObjectClass::kComboBox, nullptr);
}

TEST_F(ChoiceArrays, TheChoiceListFillsDropDownsWhenNothingIsStored) {
  list_test::LoadProjectTemplates();
  HListRec towns{};
  HListInit(&towns, false, 255);
  for (const char* item : {"Paris", "Lyon", "Nice"})
    HListAppendItem(&towns, U(P(item)), 0, 0, 0, 0, true, false, 0, &towns.rootItem,
                    &towns.lastRootItem);
  int16_t number = 0, index = 0;
  ASSERT_EQ(ChoiceListCreate(U(P("Towns")), &number, &index), 0);
  ASSERT_EQ(SaveChoiceList(number, &towns), 0);
  HListDispose(&towns);
  // A drop-down (21) whose old array had no current element starts at 1;
  // the element is limited to the list's count.
  struct Case {
    uint8_t kind;
    int16_t before;
    int32_t after;
  };
  for (const Case c : {Case{21, 0, 1}, Case{5, 0, 0}, Case{25, 9, 3}}) {
    SCOPED_TRACE(int(c.kind));
    SetArray("vTown", {"a"}, c.before);
    TbxHandle h;
    VFormObject* town = Load(&h, c.kind, "vTown");
    ASSERT_NE(town, nullptr);
    EntryPut16(town->GetEntryInfo(true), kEntryChoiceList, number);
    ASSERT_TRUE(FillChoiceArray(town));
    int32_t current = 0;
    EXPECT_EQ(Array("vTown", &current), (std::vector<std::string>{"Paris", "Lyon", "Nice"}));
    EXPECT_EQ(current, c.after);
    entry_.reset();
  }
  // A tab control takes only stored choices; list ids 0 and -1 name none.
  for (const int16_t id : {number, int16_t(0), int16_t(-1)}) {
    TbxHandle h;
    VFormObject* tabs = Load(&h, id == number ? 16 : 21, "vTabs");
    EntryPut16(tabs->GetEntryInfo(true), kEntryChoiceList, id);
    EXPECT_FALSE(FillChoiceArray(tabs));
    entry_.reset();
  }
  ResetSwapTemplates();
}

TEST_F(ChoiceArrays, TheFormsLoadFillsThemAndOtherKindsAreLeftAlone) {
  FormBuilder form(1);
  const TbxHandle pick = form.AddVariable(1, 5, {10, 10, 30, 200}, "p", "vPick");
  ObjPutHandle(pick, kVarChoiceList, Stored({"one", "two"}));
  const TbxHandle area = form.AddVariable(1, 0, {40, 10, 60, 200}, "a", "vArea");
  ObjPutHandle(area, kVarChoiceList, Stored({"no"}));
  entry_ = std::make_unique<saisierec>(nullptr);
  ASSERT_TRUE(entry_->AdoptFormRecord(form.Take()));
  ProcessEventRecord load;
  load.kind = kFormEventLoad;
  entry_->HandleEvent(&load);
  int32_t current = 0;
  EXPECT_EQ(Array("vPick", &current), (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(Array("vArea", &current).empty());
  EXPECT_FALSE(FillChoiceArray(FormObjectOfRecord(area)));
}

TEST(StoredChoices, ADamagedBlockEndsTheListWhereItStops) {
  std::vector<std::string> out;
  EXPECT_FALSE(ReadStoredChoices(TbxHandle{}, &out));
  // Three announced, the second's length runs past the block.
  const TbxHandle h = Stored({"ab", "cd"}, 3);
  static_cast<uint8_t*>(TbxHandleDeref(h))[5] = 200;
  EXPECT_TRUE(ReadStoredChoices(h, &out));
  EXPECT_EQ(out, std::vector<std::string>{"ab"});
  TbxHandleDispose(h);
  // A count above the strings there are.
  const TbxHandle g = Stored({"x"}, 50);
  EXPECT_TRUE(ReadStoredChoices(g, &out));
  EXPECT_EQ(out, std::vector<std::string>{"x"});
  TbxHandleDispose(g);
}

}  // namespace
