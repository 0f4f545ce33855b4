#include "language/dialogs/dialog_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_test_support.h"
#include "platform/tbx_memory.h"

namespace {

using dialog_test::FakeFormEngine;
using dialog_test::Name;
using dialog_test::SetName;
using Log = std::vector<std::string>;

DialogFormObject Object(uint8_t type, const char* objectName, const char* variableName,
                        int16_t display = 0, int16_t top = 0) {
  DialogFormObject o;
  o.type = type;
  o.displayType = display;
  SetName(o.objectName, objectName);
  SetName(o.variableName, variableName);
  o.rect = TbxRect{top, 10, int16_t(top + 20), 110};
  o.fontNumber = top;
  return o;
}

// An open dialog (no window) whose form has a text, two objects of the
// variable "vName" (a plain one and its list), a bevel button and another
// variable's object.
class DialogObjectTest : public testing::Test {
 protected:
  void SetUp() override {
    SetDialogFormEngine(&engine_);
    d_ = NewDialogContext(true);
    ASSERT_NE(d_, nullptr);
    DialogForm* f = d_->form;
    f->loaded = true;
    f->info.pageSet = 1;
    f->objects = {Object(5, "tTitle", ""), Object(9, "oName", "vName", 0, 30),
                  Object(9, "oList", "vName", 11, 60), Object(9, "bGo", "vGo", 19, 90),
                  Object(9, "oOther", "vOther", 0, 120)};
    d_->closed = 0;
  }
  void TearDown() override {
    CloseDialogContext(d_, true);
    SetDialogFormEngine(nullptr);
    EXPECT_EQ(engine_.live, 0);
  }
  Log TakeLog() {
    Log log = d_->form->log;
    d_->form->log.clear();
    return log;
  }
  FakeFormEngine engine_;
  DialogContext* d_ = nullptr;
};

TEST_F(DialogObjectTest, AVariablesObjectsAreWalkedOnAPageSetOnly) {
  SetObjectsEnabledByName(d_, "vName", false);
  EXPECT_EQ(TakeLog(), (Log{"enterable 1:1 0", "enterable 1:2 0"}));
  SetObjectsVisibleByName(d_, "vName", true);
  EXPECT_EQ(TakeLog(), (Log{"hidden 1:1 0", "hidden 1:2 0"}));
  SetObjectsVisibleByObjectName(d_, "tTitle", false);
  EXPECT_EQ(TakeLog(), (Log{"hidden 1:0 1"}));
  const uint8_t block[12] = {7};
  DialogSetObjectColorsByVariable(d_, "vName", block, false);  // display 0 only
  DialogSetObjectShortsByVariable(d_, "vGo", 3, 4);
  DialogSetObjectInfoTextByVariable(d_, "vOther", reinterpret_cast<const unsigned char*>("\x02hi"));
  EXPECT_EQ(TakeLog(), (Log{"colors2 1:1 7", "shorts 1:3 3,4", "info 1:4 hi"}));
  SetObjectsEnabledByName(d_, "vMissing", false);
  EXPECT_TRUE(TakeLog().empty());

  // A form of a single object list: no variable walk.
  d_->form->info.pageSet = 0;
  SetObjectsEnabledByName(d_, "vName", false);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(DialogObjectTest, TitlesGoWhereEachKindShowsThem) {
  const auto* title = reinterpret_cast<const unsigned char*>("\x03New");
  DialogSetObjectTitle(d_, "vName", true, title);
  DialogSetObjectTitle(d_, "vGo", true, title);
  DialogSetObjectTitle(d_, "tTitle", false, title);
  EXPECT_EQ(TakeLog(), (Log{"text0 1:1 New", "text0 1:2 New", "text2 1:3 New", "text1 1:0 New"}));
  d_->closed = 1;
  DialogSetObjectTitle(d_, "vName", true, title);
  EXPECT_TRUE(TakeLog().empty()) << "nothing while closed";
}

TEST_F(DialogObjectTest, RectanglesFontsListsAndTheEnteredObject) {
  TbxRect r{};
  DialogObjectRectByVariable(d_, "vName", &r);
  EXPECT_EQ(r.top, 30);
  DialogObjectRectByName(d_, "oList", &r);
  EXPECT_EQ(r.top, 60);
  DialogObjectRectByName(d_, "nothing", &r);
  EXPECT_EQ(r.bottom, 0);
  uint8_t style = 9, fourth = 9;
  int16_t font = -1, size = -1;
  DialogGetObjectFontByVariable(d_, "vName", &style, &font, &size, &fourth);
  EXPECT_EQ(font, 60) << "the last match";
  font = -1;
  DialogGetObjectFontByVariable(d_, "vMissing", &style, &font, &size, &fourth);
  EXPECT_EQ(font, -1) << "untouched";

  EXPECT_EQ(FindListObjectOfVariable(d_, "vName"), &d_->form->objects[2]);
  EXPECT_EQ(FindListObjectOfVariable(d_, "vGo"), nullptr);
  EXPECT_TRUE(DialogSetListVariable(d_, "vName", 4, 99));
  EXPECT_FALSE(DialogSetListVariable(d_, "vName", 5, 0));
  EXPECT_EQ(DialogGetLongVariable(d_, "vName#"), 5);
  DialogApplyToObjectsByVariable(d_, "vOther", 12);
  EXPECT_EQ(TakeLog(), (Log{"list 1:2 99", "apply 0:0 oOther=12"}));

  d_->form->currentPage = 3;
  d_->form->entered = "oName";
  d_->form->enteredText = "typed";
  EXPECT_EQ(DialogCurrentPage(d_), 3);
  unsigned char name[256];
  DialogCurrentObjectName(d_, name);
  EXPECT_EQ(Name(name), "oName");
  const TbxHandle text = DialogGetCurrentText(d_);
  ASSERT_TRUE(text.id);
  EXPECT_EQ(TbxHandleGetSize(text), 5);
  TbxHandleDispose(text);
  DialogSetSelection(d_, 1, 3);
  EXPECT_EQ(TakeLog(), (Log{"select 0:0 1-3"}));
}

}  // namespace
