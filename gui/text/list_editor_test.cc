// The lists' in-place editor over the real text-edit frame: opened on the
// selected row, fed by scripted keys and clicks through the list's own
// handlers, committed by Return, cancelled by Escape, moved with the rows.
#include "gui/text/list_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/lists/hlist.h"
#include "commands/lists/hlist_display.h"
#include "commands/lists/hlist_editor.h"
#include "commands/lists/hlist_interaction.h"
#include "drawing/looks/appearance_manager.h"
#include "gui/frames/vwindow.h"
#include "gui/text/vframe_text_edit.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "gui/text/shared_text_edit.h"
#include "tests/golden.h"

namespace {

std::basic_string<unsigned char> P(const std::string& s) {
  std::basic_string<unsigned char> out(1, static_cast<unsigned char>(s.size()));
  out.append(s.begin(), s.end());
  return out;
}

std::string TextOf(const HListRec* list, int32_t row) {
  const HListItem* it = HListItemOf(HListGetItem(list, row));
  return std::string(reinterpret_cast<const char*>(it->text + 1), it->text[0]);
}

class ListEditorTest : public testing::Test {
 protected:
  void SetUp() override {
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    tbx::ResetInput();
    tbx::ResetScript();
    tbx::SetClock(&clock_);
    VI_CreateManager();
    window_ =
        TbxWindowNew(TbxRect{50, 50, 400, 400}, nullptr, true, 2, kTbxWindowInFront, false, 0);
    ASSERT_NE(window_, 0u);
    TbxPortSet(TbxWindowGetPort(window_));
    InstallListServices();
  }
  void TearDown() override {
    if (list_ != nullptr) {
      HListDispose(list_);
      TbxPtrDispose(list_);
    }
    RemoveListServices();
    HListCurrent = nullptr;
    EXPECT_EQ(FindWindowByHWND(TbxWindowGetNative(window_)), nullptr)
        << "the editor's window wrapper went with the editor";
    DeleteVIManager();
    tbx::ResetScript();
    tbx::ResetInput();
    tbx::ResetControls();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    tbx::SetClock(nullptr);
    if (madeMgr_) DeleteGlobalMemoryMgr();
  }
  // An editable list of n rows, `rows` of them shown, row `selected` selected.
  HListRec* Editable(int n, int rows, int32_t selected) {
    list_ = static_cast<HListRec*>(TbxPtrNew(int32_t(sizeof(HListRec))));
    HListInit(list_, false, 255);
    list_->dialogItemMode = 0;
    list_->editable = 1;
    for (int i = 1; i <= n; ++i) {
      const TbxHandle h =
          HListAppendItem(list_, P("row " + std::to_string(i)).data(), int16_t(i), 0, 0, 0, false,
                          false, 0, &list_->rootItem, &list_->lastRootItem);
      HListItemOf(h)->editable = 1;
    }
    list_->boundsRect = TbxRect{10, 10, 10, 200};
    HListLayout(list_, 0, 0, nullptr, -1, nullptr, false);
    list_->boundsRect.bottom = int16_t(10 + 2 + rows * list_->rowHeight);
    HListLayout(list_, 0, list_->scrollBar, nullptr, -1, nullptr, false);
    list_->selected = selected;
    HListItemOf(HListGetItem(list_, selected))->selected = 1;
    return list_;
  }
  // Runs a script of keys and clicks through the list's handlers as a form
  // object would.
  void Run(const std::string& script) {
    std::string error;
    ASSERT_TRUE(tbx::ScriptLoad(script, &error)) << error;
    TbxEvent event;
    const uint16_t mask = uint16_t(1 << kTbxMouseDown | 1 << kTbxKeyDown | 1 << kTbxAutoKey);
    for (int guard = 0; guard < 400; ++guard) {
      if (!TbxEventNext(mask, &event, 1)) {
        if (tbx::InputSourceDone()) break;
        continue;
      }
      if (event.what == kTbxMouseDown) {
        event.where = TbxPoint{int16_t(event.where.v - 50), int16_t(event.where.h - 50)};
        int16_t hit = 0;
        HListHandleEvent(list_, event, &hit);
      } else {
        bool changed = false;
        HListHandleKey(list_, event, &changed);
      }
    }
  }
  // A port point as a script's screen point.
  static std::string Screen(TbxPoint p) {
    return std::to_string(p.h + 50) + " " + std::to_string(p.v + 50);
  }
  std::string EditText() {
    VFrameTextEdit* edit = ListEditorFrame(list_->editor);
    EXPECT_NE(edit, nullptr);
    if (edit == nullptr) return "";
    VText text;
    edit->GetText(&text, 0, -1);
    std::string out;
    for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(char(text.GetUniChar(i)));
    return out;
  }
  tbx::FakeClock clock_;
  TbxWindow window_ = 0;
  HListRec* list_ = nullptr;
  bool madeMgr_ = false;
};

TEST_F(ListEditorTest, ControlReturnOpensOverTheRowAndReturnWritesTheTypedText) {
  HListRec* list = Editable(5, 5, 2);
  Run("key return control\n");
  ASSERT_TRUE(HListIsEditing(list));
  TbxRect editor{}, row{};
  ASSERT_TRUE(HListEditorRect(list, &editor));
  HListRowRect(list, 2, &row, nullptr);
  EXPECT_GE(editor.top, row.top);
  EXPECT_LE(editor.bottom, row.bottom);
  EXPECT_EQ(editor.right, list->contentRect.right - 2);
  EXPECT_NE(FindWindowByHWND(TbxWindowGetNative(window_)), nullptr) << "a wrapper over the port";
  EXPECT_EQ(list->editorWindow, FindWindowByHWND(TbxWindowGetNative(window_)));
  // The item's text, all selected: typing replaces it.
  EXPECT_EQ(EditText(), "row 2");
  Run("text new\nkey backspace\ntext xt\n");
  EXPECT_EQ(EditText(), "next");
  EXPECT_EQ(TextOf(list, 2), "row 2") << "nothing written before the commit";
  Run("key return\n");
  EXPECT_FALSE(HListIsEditing(list));
  EXPECT_EQ(list->editorWindow, nullptr);
  EXPECT_EQ(TextOf(list, 2), "next");
  EXPECT_EQ(list->lastEditedRow, 2);
  EXPECT_EQ(list->changedByUser, 1);
}

TEST_F(ListEditorTest, EscapeClosesWithoutWritingBack) {
  HListRec* list = Editable(3, 3, 1);
  ASSERT_TRUE(HListBeginEdit(list));
  Run("key end\ntext  more\n");
  EXPECT_EQ(EditText(), "row 1 more");
  Run("key escape\n");
  EXPECT_FALSE(HListIsEditing(list));
  EXPECT_EQ(TextOf(list, 1), "row 1");
}

TEST_F(ListEditorTest, AClickInTheEditorPlacesTheCaretAndAClickOnAnotherRowCommits) {
  HListRec* list = Editable(4, 4, 3);
  ASSERT_TRUE(HListBeginEdit(list));
  TbxRect editor{};
  ASSERT_TRUE(HListEditorRect(list, &editor));
  // A click at the editor's right end: the caret after the text, nothing selected.
  const TbxPoint end{int16_t((editor.top + editor.bottom) / 2), int16_t(editor.right - 3)};
  Run("click " + Screen(end) + "\ntext !\n");
  ASSERT_TRUE(HListIsEditing(list));
  EXPECT_EQ(EditText(), "row 3!");
  TbxRect other{};
  HListRowRect(list, 1, &other, nullptr);
  const TbxPoint first{int16_t((other.top + other.bottom) / 2), int16_t(other.left + 20)};
  Run("click " + Screen(first) + "\n");
  EXPECT_FALSE(HListIsEditing(list));
  EXPECT_EQ(TextOf(list, 3), "row 3!");
  EXPECT_EQ(list->selected, 1);
}

TEST_F(ListEditorTest, TheEditorMovesWithTheRows) {
  HListRec* list = Editable(20, 5, 3);
  ASSERT_TRUE(HListBeginEdit(list));
  TbxRect before{}, after{};
  ASSERT_TRUE(HListEditorRect(list, &before));
  HListScrollDownOne(list);
  ASSERT_EQ(list->firstRow, 1);
  ASSERT_TRUE(HListEditorRect(list, &after));
  EXPECT_EQ(after.top, before.top - list->rowHeight);
  EXPECT_EQ(after.left, before.left);
  HListCommitEdit(list);
}

// A thumb scroll of 5 rows moves the real editor by 5 rows; the list is
// redrawn through its buffer with the editor drawn over it.
TEST_F(ListEditorTest, AThumbScrollOfFiveRowsMovesTheEditorFiveRows) {
  HListRec* list = Editable(30, 10, 8);
  ASSERT_TRUE(HListBeginEdit(list));
  TbxRect before{}, after{};
  ASSERT_TRUE(HListEditorRect(list, &before));
  HListCurrent = list;
  HListTrackStartValue = 0;
  TbxControlSetValue(list->scrollBar, 5);
  HListScrollAction(list->scrollBar, kTbxInThumb);
  ASSERT_EQ(list->firstRow, 5);
  ASSERT_TRUE(HListEditorRect(list, &after));
  EXPECT_EQ(after.top, before.top - 5 * list->rowHeight);
  TbxRect row{};
  HListRowRect(list, 8, &row, nullptr);
  EXPECT_GE(after.top, row.top);
  EXPECT_LE(after.bottom, row.bottom);
  HListCommitEdit(list);
}

TEST_F(ListEditorTest, APortOfNoWindowGetsNoEditor) {
  HListRec* list = Editable(2, 2, 1);
  TbxPort offscreen = 0;
  ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 100, 200}, 32, &offscreen), 0);
  TbxPortSet(offscreen);
  EXPECT_FALSE(HListBeginEdit(list));
  TbxPortSet(TbxWindowGetPort(window_));
  TbxPortDispose(offscreen);
}

// The row texts and the pop-up box's text go through the shared edit's
// styled drawing, in the row's face and colours: plain, bold, italic, a
// coloured item, the selected row, an annotation.
TEST_F(ListEditorTest, RowTextsAreDrawnAsStyledText) {
  MakeSharedTextEdit();
  ASSERT_NE(SharedTextEdit(), nullptr);
  TbxRectErase(TbxPortRect());
  HListRec* list = Editable(6, 6, 3);
  HListItemOf(HListGetItem(list, 2))->style = 1;
  HListItemOf(HListGetItem(list, 4))->style = 2;
  HListItemOf(HListGetItem(list, 5))->color = 0x0000C0;
  HListItemOf(HListGetItem(list, 6))->shortcut = 12;
  HListDraw(list);

  HListRec* box = static_cast<HListRec*>(TbxPtrNew(int32_t(sizeof(HListRec))));
  HListInit(box, false, 255);
  box->dialogItemMode = 0;
  HListAppendItem(box, P("A pop-up box's chosen text").data(), 1, 0, 0, 0, false, false, 0,
                  &box->rootItem, &box->lastRootItem);
  box->boundsRect = TbxRect{140, 10, 160, 200};
  HListReset(box);
  box->selected = 1;
  HListDrawPopupBox(box);
  HListDispose(box);
  TbxPtrDispose(box);
  const TbxRaster& raster = *TbxPortRaster(TbxWindowGetPort(window_));
  EXPECT_TRUE(MatchesGolden(raster, "hlist_styled_rows"));
  FreeSharedTextEdit();
}

}  // namespace
