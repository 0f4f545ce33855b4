// The drags of the chart editor on the platform's scripted input: new
// frames, polygons, moves and resizes.
#include "chart/module/editor/ct_tracking.h"

#include "chart/module/editor/ct_tools.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/testing/chart_editor_fixture.h"

namespace {

class TrackingTest : public ChartEditorTest {
 protected:
  int32_t Px(int32_t units) { return units / 1024; }
  CtLongRect LastBounds() { return CtObjectOf(Last())->bounds; }
  int16_t PointsOfLast() { return CtPointCount(CtObjectHandleField(Last(), kCtPolygonPoints)); }
};

TEST_F(TrackingTest, APressAndReleaseWithoutMovingCreatesNothing) {
  for (int16_t tool : {kCtToolLine, kCtToolRectangle, kCtToolRoundRect, kCtToolOval}) {
    SCOPED_TRACE(tool);
    area_->editor.tool = tool;
    Script("click " + At(50, 50) + "\n");
    Click();
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(area_->editor.tool, kCtToolArrow) << "the tool reverts all the same";
    EXPECT_EQ(area_->editor.undo.kind, kCtUndoNone);
  }
}

TEST_F(TrackingTest, HKeepsTheWidthAndHAgainReleasesIt) {
  struct Case {
    const char* what;
    const char* keys;
    int width, height;
  };
  const Case cases[] = {
      {"no key", "", 60, 80},
      {"H once", "key h\nwait 2\n", 20, 80},
      {"H twice", "key h\nwait 2\nkey H\nwait 2\n", 60, 80},
      {"V once", "key v\nwait 2\n", 60, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    area_->editor.tool = kCtToolRectangle;
    Script("down " + At(100, 100) + "\nwait 2\nmove " + At(120, 120) + "\nwait 2\n" + c.keys +
           "move " + At(160, 180) + "\nwait 2\nup " + At(160, 180) + "\n");
    Click();
    ASSERT_GT(Count(), 0);
    const CtLongRect b = LastBounds();
    EXPECT_EQ(Px(b.right - b.left), c.width);
    EXPECT_EQ(Px(b.top - b.bottom), c.height);
    EXPECT_EQ(b.left, H(100));
    EXPECT_EQ(b.top, V(100));
  }
}

TEST_F(TrackingTest, PolygonsByClicks) {
  struct Case {
    const char* what;
    std::string clicks;  // after the first click at (100, 100)
    int32_t points;      // 0: no polygon
    bool closed;
  };
  const Case cases[] = {
      {"a click within 3 pixels of the first point closes it",
       "click " + At(140, 100) + "\nclick " + At(140, 140) + "\nclick " + At(102, 101) + "\n", 3,
       true},
      {"a second click on the last point keeps it once and ends it open",
       "click " + At(140, 100) + "\nclick " + At(140, 140) + "\nclick " + At(140, 140) + "\n", 3,
       false},
      {"Backspace on a one-point polygon creates nothing", "key backspace\n", 0, false},
      {"Backspace takes the last point back",
       "click " + At(140, 100) + "\nclick " + At(140, 140) + "\nclick " + At(100, 160) +
           "\nkey backspace\nkey enter\n",
       3, false},
      {"two points make no polygon", "click " + At(140, 100) + "\nkey enter\n", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CtDisposeList(area_, &area_->objectList);
    CtNewObjectList(0, &area_->objectList);
    area_->editor.tool = kCtToolPolygon;
    Script("click " + At(100, 100) + "\nwait 2\n" + c.clicks);
    Click();
    if (c.points == 0) {
      EXPECT_EQ(Count(), 0);
      continue;
    }
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(CtObjectKindOf(Last()), kCtPolygon);
    EXPECT_EQ(PointsOfLast(), c.points);
    EXPECT_EQ((CtObjectOf(Last())->flags & kCtClosed) != 0, c.closed);
  }
}

TEST_F(TrackingTest, MovesStopAtTheDocumentsEdge) {
  const TbxHandle a = Box(10, 10);
  Select({a});
  Script("drag " + At(20, 20) + " " + At(-200, -100) + "\n");
  Click();
  EXPECT_EQ(CtObjectOf(a)->bounds.left, area_->editor.docBounds.left);
  EXPECT_EQ(CtObjectOf(a)->bounds.top, area_->editor.docBounds.top);
  EXPECT_EQ(area_->editor.undo.kind, kCtUndoMove);
}

TEST_F(TrackingTest, ASideHandleOfARotatedObjectDoesNotResizeIt) {
  struct Case {
    const char* what;
    int16_t rotation;
    int8_t hRole, vRole;
    bool resized;
  };
  const Case cases[] = {
      {"side handle, turned", 30, 8, 0, false},
      {"corner handle, turned", 30, 8, 4, true},
      {"side handle, upright", 0, 8, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CtDeselectAll(area_);
    const TbxHandle a = Box(100, 100, 60, 40);
    CtObjectOf(a)->rotation = c.rotation;
    Select({a});
    const CtLongRect before = CtObjectOf(a)->bounds;
    Script("drag " + At(160, 140) + " " + At(200, 170) + "\n");
    TbxEvent down{};
    ASSERT_TRUE(TbxEventNext(1 << kTbxMouseDown, &down, 0));
    CtTrackResize(area_, a, TbxPoint{140, 160}, TbxPoint{140, 160}, TbxRect{}, c.hRole, c.vRole);
    EXPECT_EQ(!CtLongRectEqual(CtObjectOf(a)->bounds, before), c.resized);
    if (c.resized) {
      EXPECT_EQ(area_->editor.undo.kind, kCtUndoFrame);
    }
  }
}

TEST_F(TrackingTest, ArrowKeysMoveByAPixelAndStopAtTheEdge) {
  const TbxHandle a = Box(0, 10);
  Select({a});
  CtNudgeSelection(area_, false, 29);
  EXPECT_EQ(CtObjectOf(a)->bounds.left, H(1));
  EXPECT_EQ(area_->editor.undo.kind, kCtUndoMove);
  CtNudgeSelection(area_, false, 28);
  gCtGlobals->lastError = 0;
  CtNudgeSelection(area_, false, 28);
  EXPECT_EQ(CtObjectOf(a)->bounds.left, H(0)) << "not beyond the left edge";
  EXPECT_EQ(gCtGlobals->lastError, kCtErrOutsideDocument);
  CtResizeByKey(area_, false, 29);
  EXPECT_EQ(CtObjectOf(a)->bounds.right, H(41));
  EXPECT_EQ(area_->editor.undo.kind, kCtUndoFrame);
}

}  // namespace
