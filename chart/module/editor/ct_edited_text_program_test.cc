// Editing a text through the program's own start-up: a method chooses the
// text tool (routine 19), a click in the area makes a text object being
// edited, keys typed reach it through the area's key handler, the object
// menu makes a reference of the typed name (tokenized and read back by the
// program's language), and the Edit menu's undo takes it back.
#include <gtest/gtest.h>

#include <string>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_text_editing.h"
#include "chart/module/editor/ct_command_dispatch.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_key_handler.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/module/entry/chart_start.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/testing/chart_test_support.h"
#include "commands/builtin/method_text_test_support.h"
#include "platform/tbx_input.h"
#include "platform/tbx_script.h"
#include "platform/tbx_text_edit.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

class TextEditingThroughTheProgram : public method_text_test::MethodTextTest {
 protected:
  void SetUp() override {
    MethodTextTest::SetUp();
    OpenProgramResources();
    InstallChartModule();
    tbx::SetClock(&clock_);
    clock_.AdvanceTicks(1000);
    window_ =
        TbxWindowNew(TbxRect{100, 100, 400, 500}, nullptr, true, 0, kTbxWindowInFront, true, 0);
  }
  void TearDown() override {
    tbx::ResetScript();
    tbx::ResetInput();
    TbxWindowDispose(window_);
    tbx::SetClock(nullptr);
    RemoveChartModule();
    MethodTextTest::TearDown();
  }
  tbx::FakeClock clock_;
  TbxWindow window_ = 0;
};

TEST_F(TextEditingThroughTheProgram, TypedTextBecomesAReferenceAndUndoTakesItBack) {
  Run("Declare long(area;cmd)\rarea:=Chart routine(10)\rcmd:=2\rChart routine(19;area;cmd)");
  ASSERT_EQ(FirstError(), 0);
  CtArea* area = CtAreaOf(TbxHandle{uint32_t(Number("area"))});
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->editor.tool, 1) << "command 2 is the text tool";
  TbxPortSet(TbxWindowGetPort(window_));
  area->hostWindow = TbxWindowGetPort(window_);
  area->contentRect = area->areaRect = TbxRect{0, 0, 300, 400};
  CtSetDocOrigin(area, area->editor.docBounds.left, area->editor.docBounds.top);
  const TbxRect c = TbxWindowContentRect(window_);
  const std::string at = std::to_string(c.left + 40) + " " + std::to_string(c.top + 30);
  std::string error;
  ASSERT_TRUE(tbx::ScriptLoad("click " + at + "\n", &error)) << error;
  TbxEvent down{};
  ASSERT_TRUE(TbxEventNext(1 << kTbxMouseDown, &down, 0));
  ASSERT_NE(CtEditor().content_click, nullptr) << "installed at the program's start";
  CtEditor().content_click(area, TbxPoint{30, 40}, 0);
  ASSERT_EQ(CtListCount(area->objectList), 1);
  const TbxHandle text = area->editedText;
  ASSERT_TRUE(text) << "the click made a text being edited";
  for (char ch : std::string("vTotal")) CtAreaKeyDown(area, uint8_t(ch), 0);
  const TbxTextEdit edit = CtTextRecordOf(text);
  ASSERT_EQ(TbxTextEditText(edit), "vTotal");
  // Select All, then "make a reference", as the menus give them.
  ASSERT_EQ(CtDispatchMenu(area, 3, 9), 0);
  ASSERT_EQ(CtDispatchMenu(area, 7, 3), 0);
  ASSERT_TRUE(CtTextAttachmentsOf(text)) << "the selection became an attachment";
  const std::string shown = TbxTextEditText(edit);
  EXPECT_NE(shown.find("vTotal"), std::string::npos) << shown;
  EXPECT_EQ(shown.front(), char(gCtGlobals->charListC)) << "its reference is shown";
  ASSERT_EQ(CtDispatchMenu(area, 3, 1), 0);
  EXPECT_EQ(TbxTextEditText(edit), "vTotal");
  EXPECT_FALSE(CtTextAttachmentsOf(text));
  EXPECT_EQ(area->editor.undo.kind, kCtUndoTyping);
}

}  // namespace
