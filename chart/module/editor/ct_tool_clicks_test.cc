// Clicks of the chart editor's tools on the platform's scripted input:
// selection by clicks and marquees, double clicks, the tool strip and the
// creation tools.
#include "chart/module/editor/ct_tool_clicks.h"

#include "chart/module/editor/ct_tools.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/testing/chart_editor_fixture.h"

namespace {

using ToolClickTest = ChartEditorTest;

TEST_F(ToolClickTest, QuickClicksAreSingleDoubleTripleNoneDoubleTripleNone) {
  const bool doubles[] = {false, true, false, false, true, false, false};
  const bool triples[] = {false, false, true, false, false, true, false};
  for (int i = 0; i < 7; ++i) {
    CtNoteClick(area_, uint32_t(2000 + i), TbxPoint{50, int16_t(50 + (i % 2) * 4)});
    EXPECT_EQ(CtIsDoubleClick(), doubles[i]) << "click " << i + 1;
    EXPECT_EQ(CtIsTripleClick(), triples[i]) << "click " << i + 1;
  }
  // Too far apart in space or in time: a single click again.
  CtNoteClick(area_, 3000, TbxPoint{50, 50});
  CtNoteClick(area_, 3001, TbxPoint{50, 55});
  EXPECT_FALSE(CtIsDoubleClick()) << "5 pixels away";
  CtNoteClick(area_, 3002 + TbxDoubleClickTicks() + 1, TbxPoint{50, 55});
  EXPECT_FALSE(CtIsDoubleClick()) << "too late";
}

TEST_F(ToolClickTest, OfQuickClicksOnAnObjectTheSecondAndFifthRunTheDoubleClickAction) {
  Box(10, 10);
  std::string script;
  for (int i = 0; i < 5; ++i) script += "click " + At(20, 20) + "\n";
  Script(script);
  std::vector<int> doubleClicked;
  for (int i = 1; i <= 5; ++i) {
    area_->editor.pendingEvent = 0;
    Click();
    if (area_->editor.pendingEvent == kCtEventDoubleClick) doubleClicked.push_back(i);
  }
  EXPECT_EQ(doubleClicked, (std::vector<int>{2, 5}));
}

TEST_F(ToolClickTest, AShiftClickDeselectsASelectedObjectWithoutMovingIt) {
  const TbxHandle a = Box(10, 10), b = Box(100, 10);
  Select({a, b});
  const CtLongRect before = CtObjectOf(a)->bounds;
  Script("down " + At(20, 20) + " shift\nwait 2\nmove " + At(60, 60) + "\nwait 2\nup " +
         At(60, 60) + " shift\n");
  Click();
  EXPECT_FALSE(Selected(a));
  EXPECT_TRUE(Selected(b)) << "only that object";
  EXPECT_TRUE(CtLongRectEqual(CtObjectOf(a)->bounds, before)) << "never moved";
  // And a shift-click on an unselected object adds it.
  clock_.AdvanceTicks(100);
  Script("down " + At(20, 20) + " shift\nwait 2\nup " + At(20, 20) + " shift\n");
  Click();
  EXPECT_TRUE(Selected(a));
  EXPECT_TRUE(Selected(b));
}

TEST_F(ToolClickTest, AReleaseBeforeTheDragThresholdInEmptySpaceDeselects) {
  const TbxHandle a = Box(10, 10);
  Select({a});
  area_->editor.handleMode = 3;
  Script("click " + At(300, 300) + "\n");
  Click();
  EXPECT_FALSE(Selected(a));
  EXPECT_FALSE(area_->selectionGroup);
  EXPECT_EQ(area_->editor.tool, kCtToolArrow);
  EXPECT_EQ(area_->editor.handleMode, 2);
  // A marquee around the object selects it.
  Script("drag " + At(5, 5) + " " + At(70, 60) + "\n");
  Click();
  EXPECT_TRUE(Selected(a));
}

TEST_F(ToolClickTest, ADragOnAnObjectMovesItAndUndoTakesTheMoveBack) {
  const TbxHandle a = Box(10, 10);
  const CtLongRect before = CtObjectOf(a)->bounds;
  Script("drag " + At(20, 20) + " " + At(50, 40) + "\n");
  Click();
  EXPECT_EQ(CtObjectOf(a)->bounds.left, before.left + CtPixelsToUnits(30));
  EXPECT_EQ(CtObjectOf(a)->bounds.top, before.top - CtPixelsToUnits(20));
  EXPECT_EQ(area_->editor.undo.kind, kCtUndoMove);
  EXPECT_EQ(area_->editor.pendingEvent, 8);
  CtUndo(area_);
  EXPECT_TRUE(CtLongRectEqual(CtObjectOf(a)->bounds, before));
  EXPECT_EQ(area_->editor.pendingEvent, 8);
  CtUndo(area_);
  EXPECT_EQ(CtObjectOf(a)->bounds.left, before.left + CtPixelsToUnits(30)) << "move, undo, undo";
}

TEST_F(ToolClickTest, ADoubleClickedCreationToolStaysSelected) {
  CtEditorState& e = area_->editor;
  for (int16_t t = 0; t < 7; ++t)
    area_->layout.toolButtons[t] =
        TbxRect{int16_t(405), int16_t(10 + 30 * t), int16_t(425), int16_t(35 + 30 * t)};
  area_->layout.toolStripShown = 1;
  area_->contentRect = TbxRect{0, 0, 400, 600};
  // The rectangle tool's button, twice in time: locked.
  Script("click " + At(100, 410) + "\nclick " + At(100, 410) + "\n");
  Click();
  Click();
  EXPECT_EQ(e.tool, kCtToolRectangle);
  EXPECT_TRUE(e.toolLocked);
  for (int i = 0; i < 2; ++i) {
    Script("drag " + At(20 + 100 * i, 20) + " " + At(60 + 100 * i, 50) + "\n");
    Click();
    EXPECT_EQ(e.tool, kCtToolRectangle) << "still chosen after object " << i + 1;
  }
  EXPECT_EQ(Count(), 2);
  // A single click on the oval tool: one object, then the arrow again.
  clock_.AdvanceTicks(100);
  Script("click " + At(160, 410) + "\n");
  Click();
  EXPECT_EQ(e.tool, kCtToolOval);
  EXPECT_FALSE(e.toolLocked);
  Script("drag " + At(20, 100) + " " + At(60, 150) + "\n");
  Click();
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(CtObjectKindOf(Last()), kCtOval);
  EXPECT_EQ(e.tool, kCtToolArrow);
  EXPECT_EQ(e.undo.kind, kCtUndoCreate);
}

TEST_F(ToolClickTest, TheTextToolAtAnotherZoomDoesNothing) {
  area_->editor.tool = kCtToolText;
  CtSetZoom(area_, 0x20000);
  Script("click " + At(50, 50) + "\n");
  Click();
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(area_->editedText);
  EXPECT_FALSE(area_->docDirty);
  // At 1.0 the click makes a text object being edited.
  CtSetZoom(area_, kCtZoomOne);
  CtSetDocOrigin(area_, area_->editor.docBounds.left, area_->editor.docBounds.top);
  Script("click " + At(50, 50) + "\n");
  Click();
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(CtObjectKindOf(Last()), kCtText);
  EXPECT_EQ(area_->editedText, Last());
  EXPECT_EQ(CtObjectOf(Last())->bounds.right - CtObjectOf(Last())->bounds.left,
            CtPixelsToUnits(200))
      << "a click: the default frame";
  // A drag spans the frame of the next text.
  CtChooseTool(area_, kCtToolArrow);
  area_->editor.tool = kCtToolText;
  Script("drag " + At(300, 100) + " " + At(400, 140) + "\n");
  Click();
  ASSERT_EQ(Count(), 1) << "the first, left empty, went when its editing ended";
  EXPECT_EQ(CtObjectOf(Last())->bounds.right - CtObjectOf(Last())->bounds.left,
            CtPixelsToUnits(100));
}

TEST_F(ToolClickTest, AGrowClickWithoutScrollBarsIsAContentClick) {
  TbxWindowSetKind(window_, 8);
  const TbxRect c = TbxWindowContentRect(window_);
  area_->contentRect = TbxRect{0, 0, 400, 600};
  const TbxHandle a = Box(560, 370, 40, 30);  // under the size box
  struct Case {
    bool bars;
    bool selected;
  };
  for (const Case& k : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(k.bars ? "with scroll bars" : "without");
    CtDeselectAll(area_);
    area_->layout.barsShown = k.bars;
    Script("click " + std::to_string(c.right - 3) + " " + std::to_string(c.bottom - 3) + "\n");
    TbxEvent down{};
    ASSERT_TRUE(TbxEventNext(1 << kTbxMouseDown, &down, 0));
    TbxWindow hit = 0;
    ASSERT_EQ(TbxWindowFind(down.where, &hit), kTbxInGrow);
    CtMouseDown(area_, down);
    EXPECT_EQ(Selected(a), k.selected);
    tbx::ResetScript();
    TbxEventsFlush(0xFFFF, 0);
  }
}

}  // namespace
