// A text area with a scroll bar: the bar comes with the shown object, its
// arrows, pages, thumb and the wheel move the first line within the text,
// the line lasts in the object record, and the area shows its text from
// that line on.  While the area is typed into, the bar follows its edit.
#include "forms/controls/text_scroll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "drawing/looks/appearance_manager.h"
#include "forms/context/form_test_support.h"
#include "forms/context/form_window.h"
#include "forms/controls/control_classes.h"
#include "forms/controls/form_control.h"
#include "forms/entry/filtered_text_edit.h"
#include "forms/entry/saisierec.h"
#include "forms/layout/entry_info.h"
#include "gui/text/native_text_edit.h"
#include "language/values/value_test_support.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/form_builder.h"
#include "tests/golden.h"
#include "tests/x11_session.h"

namespace {

class TextScrollTest : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    VI_CreateManager();
    InstallFormObjectClasses();
  }
  void TearDown() override {
    entry_.reset();
    if (window_) TbxWindowDispose(window_);
    RemoveFormObjectClasses();
    DeleteVIManager();
    FormsTest::TearDown();
  }
  // A non-enterable area of 4 lines' height over "vNotes", which holds
  // twelve lines, its entry information asking for a vertical bar when
  // bar is set.
  static std::string TwelveLines() {
    std::string text;
    for (int i = 1; i <= 12; ++i) text += "line " + std::to_string(i) + (i < 12 ? "\r" : "");
    return text;
  }
  static void SetNotes(const std::string& text) {
    ValueCell v = value_test::Text(text);
    SetVariableValue(nullptr, kVarProcess, tokentest::P("vNotes"), &v, nullptr, nullptr);
  }
  // With other, a small enterable area "vOther" beside it takes the entry
  // first.
  VFormObject_Control* ShowNotes(bool bar, uint8_t kind = kVarKindNonEnterable,
                                 const std::string& text = TwelveLines(), bool other = false) {
    SetNotes(text);
    FormBuilder form(1);
    if (other) other_ = form.AddVariable(1, kVarKindEnterable, {10, 158, 26, 168}, "o", "vOther");
    record_ = form.AddVariable(1, kind, {10, 10, 70, 150}, "notes", "vNotes");
    ObjPut32(record_, kVarForeColor, 0x000000);
    ObjPut32(record_, kVarBackColor, 0xFFFFFF);
    window_ =
        TbxWindowNew(TbxRect{60, 60, 140, 230}, nullptr, true, 0, kTbxWindowInFront, false, 0);
    TbxPortSet(TbxWindowGetPort(window_));
    entry_ = std::make_unique<saisierec>(nullptr);
    EXPECT_TRUE(entry_->AdoptFormRecord(form.Take()));
    auto* c = dynamic_cast<VFormObject_Control*>(FormObjectOfRecord(record_));
    if (!c) return nullptr;
    if (bar) EntryPut8(c->GetEntryInfo(true), kEntryVerticalMarker, 1);
    entry_->SetWindow(new VFormWindow(nullptr, window_));
    entry_->SetActiveWhenHidden(1);
    ProcessEventRecord load;
    load.kind = kFormEventLoad;
    entry_->HandleEvent(&load);
    Redraw();
    return c;
  }
  void Redraw() {
    TbxWindowInvalRect(window_, TbxRect{0, 0, 1000, 1000});
    entry_->RedrawRoot();
  }
  TbxRaster Area() const {
    TbxRaster out;
    testsupport::CropRaster(*TbxPortRaster(TbxWindowGetPort(window_)), TbxRect{5, 5, 75, 155},
                            &out);
    return out;
  }
  void Type(const std::string& keys) {
    for (const char k : keys) {
      ProcessEventRecord e;
      e.kind = kEventKeyDown;
      e.message = uint8_t(k);
      entry_->HandleEvent(&e);
    }
  }
  static NativeTextEdit* EditOf(VFormObject_Control* c) {
    return c->entry_edit() ? c->entry_edit()->GetNativeEdit() : nullptr;
  }
  static int32_t EditLineHeight(NativeTextEdit* edit) {
    int32_t height = 0;
    edit->PointFromChar(0, &height);
    return height;
  }
  // The bar against the edit: its value the edit's first line shown, its
  // maximum the edit's lines less those of its view, plus one.
  static void ExpectBarFollowsEdit(VFormObject_Control* c, const char* when) {
    NativeTextEdit* edit = EditOf(c);
    ASSERT_NE(edit, nullptr) << when;
    const TbxControl bar = TextScrollBarOf(c);
    const int32_t height = EditLineHeight(edit);
    ASSERT_GT(height, 0);
    EXPECT_EQ(TbxControlGetValue(bar), edit->GetScrollTop() / height) << when;
    EXPECT_EQ(TbxControlGetMaximum(bar),
              std::max(0, edit->LayoutLineCount() - edit->GetViewHeight() / height + 1))
        << when;
    EXPECT_EQ(TextScrollOffset(c), edit->GetScrollTop()) << when;
  }
  int32_t Line(VFormObject_Control* c) {
    TextScrollInfo info;
    return TextAreaScrollInfo(c, &info) ? TextScrollOffset(c) / info.lineHeight : -1;
  }

  TbxWindow window_ = 0;
  std::unique_ptr<saisierec> entry_;
  TbxHandle record_, other_;
};

TEST_F(TextScrollTest, TheLineAScrollPartLeadsTo) {
  TextScrollInfo info;
  info.pageLines = 4;
  info.maxFirstLine = 9;
  struct Case {
    int16_t part;
    int32_t line, thumb, expected;
  };
  const Case kCases[] = {
      {20, 0, 0, 0},   {20, 5, 0, 4},  {21, 9, 0, 9},   {21, 3, 0, 4},  {22, 2, 0, 0},
      {22, 7, 0, 3},   {23, 7, 0, 9},  {23, 1, 0, 5},   {129, 0, 6, 6}, {129, 0, 40, 9},
      {129, 0, -3, 0}, {19, 3, 0, -1}, {130, 3, 0, -1},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(TextScrollLine(c.part, c.line, c.thumb, info), c.expected)
        << c.part << " from " << c.line;
}

TEST_F(TextScrollTest, TheBarComesWithTheShownAreaAndMovesItsFirstLine) {
  VFormObject_Control* c = ShowNotes(true);
  ASSERT_NE(c, nullptr);
  const TbxControl bar = TextScrollBarOf(c);
  ASSERT_NE(bar, 0u);
  TextScrollInfo info;
  ASSERT_TRUE(TextAreaScrollInfo(c, &info));
  EXPECT_EQ(info.maxFirstLine, 12 - info.pageLines + 1);
  EXPECT_EQ(TbxControlGetMaximum(bar), info.maxFirstLine);
  const TbxRaster top = Area();

  TextScrollAction(bar, 21);  // down arrow
  EXPECT_EQ(Line(c), 1);
  EXPECT_EQ(TbxControlGetValue(bar), 1);
  TextScrollAction(bar, 23);  // page down
  EXPECT_EQ(Line(c), 1 + info.pageLines);
  c->MouseWheel([] {
    ProcessEventRecord e;
    e.message = uint16_t(int16_t(-40));  // far down: held at the last first line
    return e;
  }());
  EXPECT_EQ(Line(c), info.maxFirstLine);
  TbxControlSetValue(bar, 2);
  TextScrollAction(bar, 129);  // the thumb
  EXPECT_EQ(Line(c), 2);
  Redraw();
  EXPECT_TRUE(MatchesGolden(Area(), "forms/text_area_scrolled"));
  EXPECT_NE(Area().pixels, top.pixels) << "the first lines are gone";

  // Hidden, the bar goes; shown again it comes back at the kept line.
  c->Hide();
  EXPECT_EQ(TextScrollBarOf(c), 0u);
  c->Show();
  ASSERT_NE(TextScrollBarOf(c), 0u);
  EXPECT_EQ(TbxControlGetValue(TextScrollBarOf(c)), 2);
}

TEST_F(TextScrollTest, TheBarFollowsTypingPastTheBottomAndTheEntryKeepsTheLine) {
  VFormObject_Control* c = ShowNotes(true, kVarKindEnterable, "Notes:");
  ASSERT_NE(c, nullptr);
  const TbxControl bar = TextScrollBarOf(c);
  ASSERT_NE(bar, 0u);
  EXPECT_EQ(TbxControlGetMaximum(bar), 0) << "one line fits";
  ASSERT_TRUE(entry_->GoToObject(c, 2));
  ASSERT_NE(EditOf(c), nullptr);
  ExpectBarFollowsEdit(c, "entered");
  EXPECT_EQ(TbxControlGetValue(bar), 0);

  // Typing wraps on past the fourth line: the edit scrolls to the caret and
  // the bar goes with it.
  for (int i = 0; i < 18; ++i) Type(" word" + std::to_string(i));
  NativeTextEdit* edit = EditOf(c);
  ASSERT_NE(edit, nullptr);
  ASSERT_GT(edit->LayoutLineCount(), 6);
  EXPECT_GT(TbxControlGetValue(bar), 0);
  ExpectBarFollowsEdit(c, "typed past the bottom");
  Redraw();
  EXPECT_TRUE(MatchesGolden(Area(), "forms/text_area_typed_past_bottom"));

  // The bar moves the edit's view while the area is entered, a line
  // above the one shown at the top.
  const int32_t typedLine = edit->GetScrollTop() / EditLineHeight(edit);
  TextScrollAction(bar, 20);  // up arrow
  EXPECT_EQ(edit->GetScrollTop(), (typedLine - 1) * EditLineHeight(edit));
  ExpectBarFollowsEdit(c, "arrow up");
  TextScrollAction(bar, 22);  // page up: the first line
  EXPECT_EQ(edit->GetScrollTop(), 0);
  EXPECT_EQ(TbxControlGetValue(bar), 0);

  // An edit command: Select all and Clear empties the text, and the bar
  // is back at its start with nothing to scroll.
  Type(" more");
  EXPECT_GT(TbxControlGetValue(bar), 0);
  c->SelectAll();
  c->Clear();
  ExpectBarFollowsEdit(c, "cleared");
  EXPECT_EQ(TbxControlGetValue(bar), 0);
  EXPECT_EQ(TbxControlGetMaximum(bar), 0);

  // A value a method sets shows in the edit, and the bar measures it.
  std::string longText;
  for (int i = 0; i < 30; ++i) longText += "text" + std::to_string(i) + " ";
  SetNotes(longText);
  c->RefreshValue();
  ExpectBarFollowsEdit(c, "set by a method");
  EXPECT_GT(TbxControlGetMaximum(bar), 0);

  // Leaving: the area goes on showing from the edit's first line, with the
  // bar measured on the drawn text.
  edit->SetSelection(-1, -1);
  Type("!");  // the caret's line, at the end
  const int32_t line = TbxControlGetValue(bar);
  ASSERT_GT(line, 0);
  ASSERT_TRUE(c->EndEntry(true));
  EXPECT_EQ(c->entry_edit(), nullptr);
  TextScrollInfo info;
  ASSERT_TRUE(TextAreaScrollInfo(c, &info));
  EXPECT_FALSE(info.live);
  EXPECT_EQ(TbxControlGetMaximum(bar), info.maxFirstLine);
  EXPECT_EQ(Line(c), std::min(line, info.maxFirstLine));
  EXPECT_EQ(TbxControlGetValue(bar), Line(c));
}

// An area shows its value through a display edit of its own, made when it
// is shown: the entry types into that same edit, and when the entry is
// over the edit shows the stored value from the first character that was
// in view.  Hidden, the area drops it; a value that is no text drops it too.
TEST_F(TextScrollTest, TheDisplayEditIsTheEntrysAndKeepsItsPlaceAfterIt) {
  VFormObject_Control* c = ShowNotes(false, kVarKindEnterable, TwelveLines(), true);
  ASSERT_NE(c, nullptr);
  auto* other = dynamic_cast<VFormObject_Control*>(FormObjectOfRecord(other_));
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(entry_->GoToObject(other, 2));
  VFilteredTextEdit* display = c->current_edit();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(c->entry_edit(), nullptr);
  EXPECT_EQ(display->AllText(), TwelveLines());

  ASSERT_TRUE(entry_->GoToObject(c, 2));
  EXPECT_EQ(c->entry_edit(), display);
  display->SetSelection(-1, -1);
  Type("!");  // at the end: the edit scrolls to the last line
  NativeTextEdit* native = display->GetNativeEdit();
  ASSERT_NE(native, nullptr);
  const int32_t first = native->GetFirstVisibleChar();
  EXPECT_GT(first, 0);
  ASSERT_TRUE(entry_->GoToObject(other, 2));
  EXPECT_EQ(c->entry_edit(), nullptr);
  EXPECT_EQ(c->current_edit(), display);
  EXPECT_EQ(display->AllText(), TwelveLines() + "!");
  EXPECT_EQ(native->GetFirstVisibleChar(), first) << "the text stays where it was read";
  EXPECT_FALSE(native->CanUndo()) << "the display keeps no changes";

  // Entered again, the same edit takes the entry once more.
  ASSERT_TRUE(entry_->GoToObject(c, 2));
  EXPECT_EQ(c->entry_edit(), display);
  ASSERT_TRUE(entry_->GoToObject(other, 2));

  c->Hide();
  EXPECT_EQ(c->current_edit(), nullptr);
  c->Show();
  ASSERT_NE(c->current_edit(), nullptr);
  ValueCell flag;
  flag.type = kValBoolean;
  SetVariableValue(nullptr, kVarProcess, tokentest::P("vNotes"), &flag, nullptr, nullptr);
  c->RefreshValue();
  EXPECT_EQ(c->current_edit(), nullptr) << "a boolean is not shown as text";
  SetNotes("text again");
  c->RefreshValue();
  ASSERT_NE(c->current_edit(), nullptr);
  EXPECT_EQ(c->current_edit()->AllText(), "text again");
}

// An area hidden when its page is shown gets its display edit when it
// shows, and its scroll bar is hidden and shown with it.
TEST_F(TextScrollTest, AnAreaHiddenWhenShownGetsItsEditWhenItShows) {
  VFormObject_Control* c = ShowNotes(true);
  ASSERT_NE(c, nullptr);
  c->Hide();
  c->SetHidden(true, false, 0);
  c->Show();
  EXPECT_EQ(c->current_edit(), nullptr) << "nothing while hidden";
  const TbxControl bar = TextScrollBarOf(c);
  ASSERT_NE(bar, 0u);
  c->SetHidden(false, false, 0);
  ASSERT_NE(c->current_edit(), nullptr);
  EXPECT_EQ(c->current_edit()->AllText(), TwelveLines());
  EXPECT_TRUE(TbxControlIsVisible(bar));
  c->SetHidden(true, false, 0);
  EXPECT_FALSE(TbxControlIsVisible(bar));
  EXPECT_NE(c->current_edit(), nullptr) << "an edit it has stays";
}

// The entered area's bar goes dim when its window goes to the back and
// lights again when it comes forward; a deactivation that does not come
// from the window leaves it lit.
TEST_F(TextScrollTest, TheBarOfTheEnteredAreaFollowsItsWindowsActivation) {
  VFormObject_Control* c = ShowNotes(true, kVarKindEnterable);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(entry_->GetCurrentObject(), c);
  const TbxControl bar = TextScrollBarOf(c);
  ASSERT_NE(bar, 0u);
  auto activation = [this](bool active) {
    ProcessEventRecord e;
    e.kind = kEventActivate;
    e.modifiers = active ? kEventActiveBit : 0;
    entry_->HandleEvent(&e);
  };
  activation(false);
  EXPECT_EQ(TbxControlGetHilite(bar), 255);
  activation(true);
  EXPECT_EQ(TbxControlGetHilite(bar), 0);
  c->SetActive(false, false);
  EXPECT_EQ(TbxControlGetHilite(bar), 0);
}

TEST_F(TextScrollTest, AValueSetOutsideTheEntryIsMeasuredAgain) {
  VFormObject_Control* c = ShowNotes(true);
  ASSERT_NE(c, nullptr);
  const TbxControl bar = TextScrollBarOf(c);
  TextScrollAction(bar, 23);  // page down
  ASSERT_GT(Line(c), 0);
  SetNotes("one line");
  c->RefreshValue();
  EXPECT_EQ(TbxControlGetMaximum(bar), 0);
  EXPECT_EQ(TbxControlGetValue(bar), 0);
  EXPECT_EQ(Line(c), 0) << "the kept line is held within the new text";
}

TEST_F(TextScrollTest, AnAreaThatAsksForNoBarHasNone) {
  VFormObject_Control* c = ShowNotes(false);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(TextScrollBarOf(c), 0u);
  TextScrollInfo info;
  EXPECT_FALSE(TextAreaScrollInfo(c, &info));
}

}  // namespace
