// Drags that leave the drawing area scroll the view, and what is dragged
// follows the document: a moved object, a new frame, the marquee's start.
#include "chart/module/editor/ct_track_scroll.h"

#include "chart/module/editor/ct_scrolling.h"
#include "chart/module/editor/ct_tools.h"
#include "chart/testing/chart_editor_fixture.h"
#include "platform/tbx_controls.h"

namespace {

class AutoScrollTest : public ChartEditorTest {
 protected:
  void SetUp() override {
    ChartEditorTest::SetUp();
    // A document of 2000 x 2000 pixels seen from its top-left corner,
    // with the scroll bars that let the view move.
    area_->editor.docBounds = {0, 0, -2000 * 1024, 2000 * 1024};
    CtSetDocOrigin(area_, 0, 0);
    area_->vScroll = TbxControlNew(window_, TbxRect{0, 600, 400, 616}, nullptr, false, 0, 0, 0,
                                   kTbxScrollBarProc, 0);
    area_->hScroll = TbxControlNew(window_, TbxRect{400, 0, 416, 600}, nullptr, false, 0, 0, 0,
                                   kTbxScrollBarProc, 1);
    CtSetupScrollBars(area_);
  }
  void TearDown() override {
    TbxControlDispose(area_->vScroll);
    TbxControlDispose(area_->hScroll);
    area_->vScroll = area_->hScroll = 0;
    ChartEditorTest::TearDown();
  }
  // A press at (x, y), the mouse taken to (x2, y2) below the content and
  // held there for ticks, then released.
  void DragBelow(int x, int y, int x2, int y2, int ticks) {
    Script("press " + At(x, y) + " " + At(x2, y2) + "\nwait " + std::to_string(ticks) + "\nup " +
           At(x2, y2) + "\n");
    Click();
  }
  // Pixels the view went down since the start.
  int32_t Scrolled() { return -area_->view.docOriginV / 1024; }
};

TEST_F(AutoScrollTest, AMoveBeyondTheBottomScrollsAndTheObjectFollows) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "auto-scroll on" : "auto-scroll off");
    clock_.AdvanceTicks(100);  // no double click
    CtSetDocOrigin(area_, 0, 0);
    CtSetupScrollBars(area_);
    area_->editor.autoScroll = on;
    CtDisposeList(area_, &area_->objectList);
    CtNewObjectList(0, &area_->objectList);
    const TbxHandle a = Box(100, 100);
    Select({a});
    DragBelow(120, 110, 120, 420, 10);
    const int32_t scrolled = Scrolled();
    if (on) {
      EXPECT_GE(scrolled, 5 * 32);
      EXPECT_EQ(scrolled % 32, 0) << "32 pixels a pass";
    } else {
      EXPECT_EQ(scrolled, 0);
    }
    // The object went where the mouse was in the document: 310 pixels
    // down in the window, plus what the view scrolled.
    EXPECT_EQ(CtObjectOf(a)->bounds.top, V(100 + 310 + scrolled));
    EXPECT_EQ(CtObjectOf(a)->bounds.left, H(100));
  }
}

TEST_F(AutoScrollTest, ANewFrameReachesBeyondTheView) {
  area_->editor.tool = kCtToolRectangle;
  DragBelow(100, 300, 160, 410, 6);
  const int32_t scrolled = Scrolled();
  EXPECT_GE(scrolled, 3 * 32);
  ASSERT_EQ(Count(), 1);
  const CtLongRect b = CtObjectOf(Last())->bounds;
  EXPECT_EQ(b.top, V(300)) << "the anchor stays where it was in the document";
  EXPECT_EQ(b.bottom, V(410 + scrolled));
}

TEST_F(AutoScrollTest, TheMarqueesStartGoesWithTheDocument) {
  // One box near the start, one far below the first view.
  const TbxHandle near = Box(60, 60), far = Box(60, 560);
  DragBelow(50, 50, 200, 420, 12);
  ASSERT_GE(Scrolled(), 32 * 8) << "far enough to take in the box below";
  EXPECT_TRUE(Selected(near)) << "the marquee still starts at its point in the document";
  EXPECT_TRUE(Selected(far));
}

}  // namespace
