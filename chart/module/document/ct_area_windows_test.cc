// The area's windows: update regions of the ports it draws in, and the
// editing window's update with its size box.
#include "chart/module/document/ct_area_windows.h"

#include <gtest/gtest.h>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/testing/chart_model_fixture.h"
#include "chart/testing/column_chart_fixture.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/golden.h"

namespace {

class AreaWindows : public ColumnChartTest {
 protected:
  void SetUp() override {
    ColumnChartTest::SetUp();
    window_ =
        TbxWindowNew(TbxRect{40, 40, 300, 420}, nullptr, true, 0, kTbxWindowInFront, false, 0);
    ASSERT_NE(window_, 0u);
    port_ = TbxWindowGetPort(window_);
  }
  void TearDown() override {
    TbxWindowDispose(window_);
    ColumnChartTest::TearDown();
  }
  // The column chart as an object of the document, shown in the window.
  void AddChart() {
    TbxHandle object{};
    ASSERT_EQ(CtNewChartObjectFromRecord(area_, SmallChart(), &object), 0);
    ASSERT_EQ(CtPlaceChartObject(area_, 1, object), 0);
    area_->contentRect = TbxRect{0, 0, 260, 380};
    area_->clipLimit = area_->contentRect;
    // The view scrolled to the chart: its frame's corner at (10, 10).
    const TbxRect f = CtObjectFrame(area_, object);
    area_->view.docOriginH += (f.left - 10) * 1024;
    area_->view.docOriginV -= (f.top - 10) * 1024;
  }
  int32_t Inked(const TbxRect& r) {
    const TbxRaster* raster = TbxPortRaster(port_);
    int32_t n = 0;
    for (int32_t y = r.top; y < r.bottom && y < raster->height; ++y)
      for (int32_t x = r.left; x < r.right && x < raster->width; ++x)
        n += (raster->At(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    return n;
  }
  TbxWindow window_ = 0;
  TbxPort port_ = 0;
};

TEST_F(AreaWindows, UpdateRegionsOfAPort) {
  const TbxPort current = TbxPortGet();
  // A new window's whole content is to be updated.
  CtRectValidateInPort(port_, TbxRect{0, 0, 260, 380});
  EXPECT_TRUE(TbxWindowUpdateRegion(window_).Empty());
  CtInvalidateRegionInPort(port_, TbxRegion::FromRect(TbxRect{10, 10, 20, 30}));
  EXPECT_TRUE(TbxWindowUpdateRegion(window_).Contains(25, 15));
  EXPECT_EQ(TbxPortGet(), current);
  CtRectValidateInPort(port_, TbxRect{0, 0, 100, 100});
  EXPECT_TRUE(TbxWindowUpdateRegion(window_).Empty());
  EXPECT_EQ(TbxPortGet(), current);
  // A port that is no window's has no update region to change.
  CtInvalidateRegionInPort(current, TbxRegion::FromRect(TbxRect{0, 0, 5, 5}));
  EXPECT_EQ(TbxPortGet(), current);
}

TEST_F(AreaWindows, TheEditingWindowsUpdateDrawsTheContentAndTheSizeBox) {
  AddChart();
  area_->scrollBarWidth = 16;
  area_->editor.scrollBarsShown = 0;
  // Not an application window: nothing is drawn.
  TbxWindowSetKind(window_, 2);
  CtUpdateAreaWindow(area_, port_);
  EXPECT_EQ(Inked(TbxRect{0, 0, 260, 380}), 0);
  TbxWindowSetKind(window_, kTbxUserKind);
  CtInvalidateRegionInPort(port_, TbxRegion::FromRect(TbxRect{0, 0, 260, 380}));
  CtUpdateAreaWindow(area_, port_);
  EXPECT_GT(Inked(TbxRect{0, 0, 250, 370}), 1000);
  EXPECT_TRUE(TbxWindowUpdateRegion(window_).Empty());
  // With scroll bars the size box's icon sits in the bottom right corner.
  const TbxRect corner{244, 364, 260, 380};
  const int32_t before = Inked(corner);
  area_->editor.scrollBarsShown = 1;
  CtInvalidateRegionInPort(port_, TbxRegion::FromRect(TbxRect{0, 0, 260, 380}));
  CtUpdateAreaWindow(area_, port_);
  EXPECT_GT(Inked(corner), before + 10);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port_), "charts/editing_window"));
}

TEST_F(AreaWindows, AnAreaInItsHostWindowDrawsWithinTheClipLimitAndItsBorder) {
  AddChart();
  area_->hostWindow = port_;
  area_->areaRect = TbxRect{0, 0, 260, 380};
  TbxPortSet(port_);
  TbxPenSizeSet(4, 4);
  // Only what the clip limit allows: the left half.
  area_->clipLimit = TbxRect{0, 0, 260, 190};
  area_->unbound = 0;
  CtRedrawInPlaceArea(area_);
  EXPECT_GT(Inked(TbxRect{0, 0, 250, 190}), 1000);
  EXPECT_EQ(Inked(TbxRect{0, 192, 260, 380}), 0);
  TbxPenState pen;
  TbxPenStateGet(&pen);
  EXPECT_EQ(pen.size.h, 4) << "the pen is kept";
  // An unbound area's one-pixel border.
  area_->unbound = 1;
  CtRedrawInPlaceArea(area_);
  EXPECT_EQ(Inked(TbxRect{0, 379, 260, 380}), 260);
  // A host window that is no port: nothing.
  area_->hostWindow = 0;
  CtRedrawInPlaceArea(area_);
}

TEST_F(AreaWindows, ScrollBarsAreShownOrDrawnAndTheirCornerFilled) {
  AddChart();
  area_->scrollBarWidth = 16;
  area_->editor.scrollBarsShown = 1;
  const TbxRect vRect{-1, 365, 245, 381}, hRect{244, -1, 261, 365};
  area_->vScroll = TbxControlNew(window_, vRect, nullptr, false, 0, 0, 10, kTbxScrollBarProc, 0);
  area_->hScroll = TbxControlNew(window_, hRect, nullptr, true, 0, 0, 10, kTbxScrollBarProc, 0);
  ASSERT_NE(area_->vScroll, 0u);
  TbxPortSet(port_);
  TbxRectErase(TbxRect{0, 0, 260, 380});
  // A hidden bar is shown; a visible one is drawn now.
  CtDrawEditingWindow(area_, TbxRect{0, 0, 260, 380});
  EXPECT_TRUE(TbxControlIsVisible(area_->vScroll));
  EXPECT_GT(Inked(TbxRect{245, 0, 260, 360}), 100) << "the horizontal bar";
  // In place: an unbound area's corner between the bars is grey.
  area_->hostWindow = port_;
  area_->areaRect = TbxRect{0, 0, 260, 380};
  area_->unbound = 1;
  TbxRectErase(TbxRect{0, 0, 260, 380});
  CtRedrawInPlaceArea(area_);
  EXPECT_EQ(TbxPortRaster(port_)->At(372, 252) & 0xFFFFFF, 0x888888u);
  TbxControlDispose(area_->vScroll);
  TbxControlDispose(area_->hScroll);
  area_->vScroll = area_->hScroll = 0;
}

// A redraw in place asks for no further update: a form redraws its chart
// area on each update, so a bar that invalidated itself while drawn would
// have the area redrawn without end.  The bars go into the port being drawn
// (the form's offscreen copy), not into their window's own port.
TEST_F(AreaWindows, ARedrawInPlaceSettlesAndDrawsTheBarsInTheCurrentPort) {
  AddChart();
  area_->scrollBarWidth = 16;
  area_->editor.scrollBarsShown = 1;
  const TbxRect vRect{-1, 365, 245, 381}, hRect{244, -1, 261, 365};
  area_->vScroll = TbxControlNew(window_, vRect, nullptr, false, 0, 0, 10, kTbxScrollBarProc, 0);
  area_->hScroll = TbxControlNew(window_, hRect, nullptr, true, 0, 0, 10, kTbxScrollBarProc, 0);
  const TbxWindow copy =
      TbxWindowNew(TbxRect{40, 40, 300, 420}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  ASSERT_NE(copy, 0u);
  const TbxPort copyPort = TbxWindowGetPort(copy);
  area_->hostWindow = port_;
  area_->areaRect = TbxRect{0, 0, 260, 380};
  area_->unbound = 1;
  for (int round = 0; round < 3; ++round) {
    TbxWindowValidRect(window_, TbxRect{0, 0, 260, 380});
    TbxPortSet(copyPort);
    TbxRectErase(TbxRect{0, 0, 260, 380});
    TbxPortSet(port_);
    TbxRectErase(TbxRect{0, 0, 260, 380});
    TbxPortSet(copyPort);
    CtRedrawInPlaceArea(area_);
    EXPECT_TRUE(TbxWindowUpdateRegion(window_).Empty()) << "round " << round;
    EXPECT_TRUE(TbxControlIsVisible(area_->vScroll));
  }
  const TbxRaster* drawn = TbxPortRaster(copyPort);
  int32_t barInk = 0;
  for (int32_t y = 0; y < 240; ++y) barInk += (drawn->At(372, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
  EXPECT_GT(barInk, 100) << "the vertical bar in the port drawn";
  EXPECT_EQ(Inked(TbxRect{0, 366, 240, 380}), 0) << "nothing in the window's own port";
  TbxPortSet(port_);
  TbxWindowDispose(copy);
  TbxControlDispose(area_->vScroll);
  TbxControlDispose(area_->hScroll);
  area_->vScroll = area_->hScroll = 0;
}

// An update waiting is asked of the host: update events only, no wait.
class AreaUpdates : public ChartModelTest {};

TEST_F(AreaUpdates, AnUpdateWaitingIsAskedOfTheHost) {
  struct Case {
    bool served;
    int32_t answer;  // paramD: 1 when an event came
    bool pending;
  };
  const Case cases[] = {{false, 0, false}, {true, 0, false}, {true, 1, true}};
  for (const Case& c : cases) {
    int32_t mask = -1, ticks = -1;
    if (c.served) {
      host_.Serve(361, [&](PluginParamBlock* b) {
        mask = b->paramA, ticks = b->paramB;
        b->paramD = c.answer;
      });
    } else {
      host_.Remove(361);
    }
    EXPECT_EQ(CtUpdatePending(area_), c.pending) << c.served << c.answer;
    if (c.served) {
      EXPECT_EQ(mask, 64);
      EXPECT_EQ(ticks, 0);
    }
  }
}

}  // namespace
