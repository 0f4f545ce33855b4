// The chart window's frame parts on the platform's scripted input, through
// the window's mouse-down handler: the size box stops at the layout's
// minimum, the zoom box goes between the user's and the standard state,
// and the close box acts only when released inside.
#include "chart/module/editor/ct_window_parts.h"

#include <string>

#include "chart/module/editor/ct_tool_clicks.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/testing/chart_editor_fixture.h"
#include "chart/testing/window_part_points.h"
#include "platform/tbx_controls.h"

namespace {

class WindowPartsTest : public ChartEditorTest {
 protected:
  void SetUp() override {
    ChartEditorTest::SetUp();
    // A document window with a zoom box, the area in the whole of it.
    TbxWindowDispose(window_);
    window_ = TbxWindowNew(TbxRect{100, 100, 500, 700}, nullptr, true, kZoomDocument,
                           kTbxWindowInFront, true, 0);
    TbxPortSet(TbxWindowGetPort(window_));
    area_->hostWindow = TbxWindowGetPort(window_);
    area_->frame = area_->areaRect = area_->clipLimit = TbxPortRect();
    area_->scrollBarWidth = 16;
    CtViewLayout& l = area_->layout;
    l.hBarShown = l.vBarShown = l.barsShown = 1;
    l.zoomBoxShown = 1;
    CtCreateScrollBars(area_, window_, area_->frame, true, true, &area_->hScroll, &area_->vScroll);
    CtRelayout(area_);
  }
  void TearDown() override {
    CtDisposeScrollBars(area_);
    ChartEditorTest::TearDown();
  }
  TbxPoint PointOf(int16_t part) const {
    const TbxPoint p = WindowPartPoint(window_, part);
    EXPECT_GE(p.h, 0) << "no part " << part;
    return p;
  }
  static std::string Global(TbxPoint p) { return std::to_string(p.h) + " " + std::to_string(p.v); }
  // The script's first press, handled as the chart window handles it.
  void Press() {
    TbxEvent down{};
    ASSERT_TRUE(TbxEventNext(1 << kTbxMouseDown, &down, 0));
    CtMouseDown(area_, down);
  }
  TbxPoint Size() const {
    const TbxRect c = TbxWindowContentRect(window_);
    return TbxPoint{int16_t(c.bottom - c.top), int16_t(c.right - c.left)};
  }
  // The area and its vertical bar follow the window's content.
  void ExpectAreaFollows() {
    const TbxPoint s = Size();
    EXPECT_EQ(area_->areaRect.bottom, s.v);
    EXPECT_EQ(area_->areaRect.right, s.h);
    EXPECT_EQ(area_->frame.right, s.h);
    EXPECT_EQ(TbxControlRect(area_->vScroll).right, s.h + 1) << "the bar was placed again";
  }

  static constexpr int16_t kZoomDocument = 8;
};

TEST_F(WindowPartsTest, AGrowStopsAtTheLayoutsMinimumAndTheViewFollows) {
  const TbxPoint least = CtMinimumWindowSize(area_);
  ASSERT_GT(least.h, 3 * 16) << "the zoom box, the bar's arrows and thumb, the size box";
  ASSERT_GT(least.v, 3 * 16);
  struct Case {
    int dh, dv;  // how far the size box is dragged
    bool toMinimum;
  };
  for (const Case& c : {Case{-900, -900, true}, Case{-100, -50, false}}) {
    SCOPED_TRACE(c.dh);
    const TbxPoint before = Size();
    const TbxPoint box = PointOf(kTbxInGrow);
    Script("drag " + Global(box) + " " + std::to_string(box.h + c.dh) + " " +
           std::to_string(box.v + c.dv) + "\n");
    Press();
    const TbxPoint after = Size();
    if (c.toMinimum) {
      EXPECT_EQ(after.h, least.h);
      EXPECT_EQ(after.v, least.v);
    } else {
      EXPECT_EQ(after.h, before.h + c.dh);
      EXPECT_EQ(after.v, before.v + c.dv);
    }
    ExpectAreaFollows();
    // Back to a large window for the next case.
    TbxWindowSize(window_, 600, 400, false);
    area_->frame = area_->areaRect = area_->clipLimit = TbxPortRect();
  }
}

TEST_F(WindowPartsTest, TheLayoutsMinimumGrowsWithTheDecorationsShown) {
  const TbxPoint plain = CtMinimumWindowSize(area_);
  area_->layout.hRulerShown = area_->layout.vRulerShown = 1;
  area_->layout.chartButtonShown = 1;
  area_->layout.chartButton = TbxRect{2, 2, 25, 400};
  const TbxPoint decorated = CtMinimumWindowSize(area_);
  EXPECT_GT(decorated.v, plain.v) << "the band above the bar";
  EXPECT_EQ(decorated.h, 400 + 1) << "the band's button across";
}

TEST_F(WindowPartsTest, TheZoomBoxGoesBetweenTheUsersAndTheStandardState) {
  const TbxRect user = TbxWindowContentRect(window_);
  Script("click " + Global(PointOf(kTbxInZoomOut)) + "\n");
  Press();
  ASSERT_TRUE(TbxWindowIsZoomed(window_));
  const TbxRect standard = TbxWindowContentRect(window_);
  EXPECT_NE(standard.right - standard.left, user.right - user.left);
  ExpectAreaFollows();
  Script("click " + Global(PointOf(kTbxInZoomIn)) + "\n");
  Press();
  EXPECT_FALSE(TbxWindowIsZoomed(window_));
  const TbxRect back = TbxWindowContentRect(window_);
  EXPECT_EQ(back.right - back.left, user.right - user.left);
  EXPECT_EQ(back.bottom - back.top, user.bottom - user.top);
  ExpectAreaFollows();
}

TEST_F(WindowPartsTest, TheCloseBoxEndsTheChartWindowOnlyWhenReleasedInside) {
  const uint8_t kind = area_->kind;
  area_->kind = kCtAreaWindow;
  area_->editRequested = 1;
  const TbxPoint box = PointOf(kTbxInGoAway);
  Script("down " + Global(box) + "\nwait 2\nmove " + std::to_string(box.h + 200) + " " +
         std::to_string(box.v + 200) + "\nwait 2\nup " + std::to_string(box.h + 200) + " " +
         std::to_string(box.v + 200) + "\n");
  Press();
  EXPECT_EQ(area_->editRequested, 1) << "released outside: nothing";
  Script("click " + Global(box) + "\n");
  Press();
  EXPECT_EQ(area_->editRequested, 0) << "the session ends, which closes the window";
  // A window a routine opened lives until the routine closes it.
  area_->kind = kCtAreaRoutine;
  area_->editRequested = 1;
  Script("click " + Global(box) + "\n");
  Press();
  EXPECT_EQ(area_->editRequested, 1);
  area_->kind = kind;
}

}  // namespace
