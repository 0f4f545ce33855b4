// Column insertion into the list boxes of a real form through the windows
// layer's walk: every list box the designation matches gets the column at
// the same position, a button of the same name nothing, and without a form
// or a designation nothing happens.
#include "gui/split/list_box_insert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/context/form_split_context.h"
#include "forms/context/form_test_support.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object_ref.h"
#include "grid/view/form_grid.h"
#include "kernel/containers/memory_mgr.h"
#include "tests/form_builder.h"

namespace {

class ListBoxInsertTest : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    FormBuilder form(1);
    first_ = form.Add(1, kFormObjListBox, {0, 0, 120, 200}, "box");
    form.AddVariable(1, kVarKindButton, {130, 0, 150, 80}, "box", "vBox");
    second_ = form.Add(1, kFormObjListBox, {0, 210, 120, 400}, "box");
    other_ = form.Add(1, kFormObjListBox, {160, 0, 280, 200}, "other");
    ASSERT_TRUE(entry_.AdoptFormRecord(form.Take()));
    // The list boxes' live objects, as the grid's factory makes them.
    for (TbxHandle record : {first_, second_, other_}) {
      delete FormObjectOfRecord(record);
      grids_.push_back(new VFormGrid(&entry_, record, 1));
      ObjPut32(record, kObjLive, int32_t(grids_.back()->id()));
    }
  }
  void TearDown() override {
    for (VFormGrid* grid : grids_) delete grid;
    DeleteGlobalMemoryMgr();
    FormsTest::TearDown();
  }
  static VFormGridView* View(TbxHandle record) {
    auto* grid = dynamic_cast<VFormGrid*>(FormObjectOfRecord(record));
    return grid != nullptr ? grid->GetGridView() : nullptr;
  }
  static ListBoxColumnRequest Request(int32_t position, const char* name) {
    ListBoxColumnRequest r;
    r.position = position;
    r.columnName[0] = uint8_t(std::strlen(name));
    std::memcpy(r.columnName + 1, name, r.columnName[0]);
    std::memcpy(r.columnVariable, "\x05vCol1", 7);
    std::memcpy(r.headerName, "\x05Title", 7);
    return r;
  }

  saisierec entry_{nullptr};
  TbxHandle first_{}, second_{}, other_{};
  std::vector<VFormGrid*> grids_;
};

TEST_F(ListBoxInsertTest, EveryMatchingListBoxGetsTheColumnAndNothingElse) {
  ASSERT_NE(View(first_), nullptr);
  ASSERT_NE(View(second_), nullptr);
  VFormObjectRef* byName = new VFormObjectRef(nullptr, tokentest::P("box"));
  VFormSplitContext split(&entry_);
  ListBoxInsertColumn(&split, byName, Request(1, "cFirst"));
  ListBoxInsertColumn(&split, byName, Request(1, "cNew"));
  for (TbxHandle record : {first_, second_}) {
    VFormGridView* view = View(record);
    ASSERT_EQ(view->CountColumns(), 2);
    EXPECT_EQ(view->GetColumn(1)->name, "cNew") << "both at the same position";
    EXPECT_EQ(view->GetColumn(2)->name, "cFirst");
  }
  EXPECT_EQ(View(other_)->CountColumns(), 0);
  byName->Release();
}

TEST_F(ListBoxInsertTest, WithoutAFormOrADesignationNothingHappens) {
  VFormObjectRef* byName = new VFormObjectRef(nullptr, tokentest::P("box"));
  ListBoxInsertColumn(nullptr, byName, Request(1, "cNew"));
  VFormSplitContext split(&entry_);
  ListBoxInsertColumn(&split, nullptr, Request(1, "cNew"));
  EXPECT_EQ(View(first_)->CountColumns(), 0);
  byName->Release();
}

}  // namespace
