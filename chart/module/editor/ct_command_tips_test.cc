#include "chart/module/editor/ct_command_tips.h"

#include <cstring>
#include <string>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/editor/ct_strip.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"

namespace {

// An in-place area with its tool strip, a column chart below it and the
// host's tips caught.
class TooltipTest : public ChartModelTest {
 protected:
  void SetUp() override {
    tbx::SetClock(&clock_);
    ChartModelTest::SetUp();
    saved_ = TbxPortGet();
    ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 300, 400}, 32, &port_), 0);
    TbxPortSet(port_);
    area_->kind = kCtAreaForm;
    area_->active = 1;
    area_->areaRect = TbxRect{0, 0, 300, 400};
    area_->layout.toolStripShown = 1;
    CtAreaDrawRect(*area_, false, &area_->frame);
    host_.Serve(305, [this](PluginParamBlock* b) {
      shown_.emplace_back(reinterpret_cast<const char*>(b->name + 1), b->name[0]);
      // The zone comes as a handle of one rectangle.
      const TbxHandle zone{uint32_t(b->paramA)};
      TbxRect r{};
      if (TbxHandleIsValid(zone) && TbxHandleGetSize(zone) == int32_t(sizeof r))
        std::memcpy(&r, TbxHandleDeref(zone), sizeof r);
      zones_.push_back(r);
      b->result = 0;
    });
  }
  void TearDown() override {
    TbxPortSet(saved_);
    TbxPortDispose(port_);
    ChartModelTest::TearDown();
    tbx::ResetInput();
    tbx::SetClock(nullptr);
  }
  static void MoveMouse(TbxPoint p) {
    TbxInputRecord move;
    move.message = kTbxMsgMouseMove;
    move.x = p.h;
    move.y = p.v;
    TbxInputPost(move);
  }
  static void HoldCommand(bool down) {
    TbxInputRecord key;
    key.message = down ? kTbxMsgKeyDown : kTbxMsgKeyUp;
    key.wParam = 0x11;  // the Control key is the command key
    TbxInputPost(key);
  }
  // Idle turns, one a tick, for n ticks.
  void Rest(int n) {
    for (int i = 0; i < n; ++i) {
      CtUpdateTooltip(area_, nullptr);
      clock_.AdvanceTicks(1);
    }
  }
  TbxHandle AddColumnChart(uint8_t tipMode) {
    TbxHandle object{};
    EXPECT_EQ(CtNewChartObject(area_,
                               CtLongRect{-CtPixelsToUnits(60), CtPixelsToUnits(20),
                                          -CtPixelsToUnits(260), CtPixelsToUnits(320)},
                               Chart(kCtColumnChart), &object),
              0);
    Add(object);
    CtChartOf(CtChartOfObject(object))->tips.mode = tipMode;
    return object;
  }
  // A point on a bar of the chart: the first point whose data point the
  // chart answers.
  TbxPoint PointOnABar(TbxHandle object) {
    const TbxRect frame = CtObjectFrame(area_, object);
    for (int16_t v = frame.top; v < frame.bottom; v += 3)
      for (int16_t h = frame.left; h < frame.right; h += 3) {
        TbxRect zone{};
        TbxStr255 text{};
        if (CtChartTipAt(area_, object, TbxPoint{v, h}, &zone, text)) return TbxPoint{v, h};
      }
    ADD_FAILURE() << "no bar found";
    return TbxPoint{};
  }

  tbx::FakeClock clock_;
  TbxPort saved_{}, port_{};
  std::vector<std::string> shown_;
  std::vector<TbxRect> zones_;
};

TEST_F(TooltipTest, AChartTipShowsAfterTwentyTicksAtRest) {
  const TbxHandle chart = AddColumnChart(1);
  const TbxPoint bar = PointOnABar(chart);
  MoveMouse(bar);
  Rest(19);
  EXPECT_TRUE(shown_.empty()) << "19 ticks are not enough";
  Rest(2);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_FALSE(shown_[0].empty()) << "the data point's text";
  EXPECT_TRUE(area_->menus.skipBusyCursorOnce);
  Rest(30);
  EXPECT_EQ(shown_.size(), 1u) << "shown once while the mouse stays";
}

TEST_F(TooltipTest, TipModeTwoNeedsTheCommandKey) {
  const TbxHandle chart = AddColumnChart(2);
  const TbxPoint bar = PointOnABar(chart);
  MoveMouse(bar);
  Rest(40);
  EXPECT_TRUE(shown_.empty()) << "no command key";
  MoveMouse(TbxPoint{5, 5});
  Rest(1);
  HoldCommand(true);
  MoveMouse(bar);
  Rest(40);
  EXPECT_EQ(shown_.size(), 1u) << "with the command key held";
  HoldCommand(false);
}

TEST_F(TooltipTest, TipModeZeroShowsNothing) {
  const TbxHandle chart = AddColumnChart(0);
  MoveMouse(PointOnABar(chart));
  Rest(40);
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(area_->menus.tip.chart, chart) << "the zone is still the chart's";
}

TEST_F(TooltipTest, ToolButtonsAreZones) {
  const TbxRect line = CtToolButtonRect(*area_, 2);
  MoveMouse(TbxPoint{int16_t(line.top + 4), int16_t(line.left + 4)});
  Rest(1);
  EXPECT_EQ(area_->menus.tip.zone.left, line.left);
  EXPECT_EQ(area_->menus.tip.zone.right, line.right);
  const uint32_t entered = uint32_t(area_->menus.tip.since);
  Rest(5);
  const TbxRect rect = CtToolButtonRect(*area_, 3);
  MoveMouse(TbxPoint{int16_t(rect.top + 4), int16_t(rect.left + 4)});
  Rest(1);
  EXPECT_EQ(area_->menus.tip.zone.left, rect.left) << "another button";
  EXPECT_GT(uint32_t(area_->menus.tip.since), entered) << "restarts the wait";
  EXPECT_TRUE(shown_.empty()) << "6 ticks on the line tool were not enough";
  Rest(19);
  EXPECT_TRUE(shown_.empty());
  Rest(2);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], "Rectangle");
  EXPECT_EQ(zones_[0].left, rect.left) << "the host is given the button's rectangle";
  EXPECT_EQ(zones_[0].bottom, rect.bottom);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(area_->menus.tip.second + 1),
                        area_->menus.tip.second[0]),
            "Draws a rectangle");
}

}  // namespace
