// The tools through the program's own start-up: a method chooses the
// rectangle tool of an area (routine 19), a drag in the area reaches the
// tools through the editor services the program installs, an arrow key
// moves the new rectangle, and undo takes the move back.
#include "chart/module/editor/ct_tool_services.h"

#include <gtest/gtest.h>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/module/entry/chart_start.h"
#include "chart/testing/chart_test_support.h"
#include "commands/builtin/method_text_test_support.h"
#include "platform/tbx_input.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

class ToolsThroughTheProgram : public method_text_test::MethodTextTest {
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

TEST_F(ToolsThroughTheProgram, ADragWithTheRectangleToolMakesARectangleThatKeysMove) {
  Run("Declare long(area;cmd)\rarea:=Chart routine(10)\rcmd:=4\rChart routine(19;area;cmd)");
  ASSERT_EQ(FirstError(), 0);
  CtArea* area = CtAreaOf(TbxHandle{uint32_t(Number("area"))});
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->editor.tool, 3) << "command 4 is the rectangle tool";
  ASSERT_NE(CtEditor().content_click, nullptr) << "installed at the program's start";
  // The area shown in the window, its document's corner at the window's.
  TbxPortSet(TbxWindowGetPort(window_));
  area->contentRect = area->areaRect = TbxRect{0, 0, 300, 400};
  CtSetDocOrigin(area, area->editor.docBounds.left, area->editor.docBounds.top);
  const TbxRect c = TbxWindowContentRect(window_);
  auto at = [&](int x, int y) {
    return std::to_string(c.left + x) + " " + std::to_string(c.top + y);
  };
  std::string error;
  ASSERT_TRUE(tbx::ScriptLoad("drag " + at(20, 30) + " " + at(120, 90) + "\n", &error)) << error;
  TbxEvent down{};
  ASSERT_TRUE(TbxEventNext(1 << kTbxMouseDown, &down, 0));
  CtEditor().content_click(area, TbxPoint{30, 20}, 0);
  ASSERT_EQ(CtListCount(area->objectList), 1);
  const TbxHandle rect = CtListAt(area->objectList, 0);
  EXPECT_EQ(CtObjectKindOf(rect), kCtRectangle);
  const CtLongRect made = CtObjectOf(rect)->bounds;
  EXPECT_EQ(made.right - made.left, CtPixelsToUnits(100));
  EXPECT_EQ(made.top - made.bottom, CtPixelsToUnits(60));
  EXPECT_TRUE(CtObjectOf(rect)->flags & kCtSelected);
  EXPECT_EQ(area->editor.undo.kind, kCtUndoCreate);
  ASSERT_NE(CtEditor().arrow_key, nullptr);
  CtEditor().arrow_key(area, 29, false, false);
  EXPECT_EQ(CtObjectOf(rect)->bounds.left, made.left + 1024) << "one pixel right";
  EXPECT_EQ(area->editor.undo.kind, kCtUndoMove);
  CtUndo(area);
  EXPECT_EQ(CtObjectOf(rect)->bounds.left, made.left);
}

}  // namespace
