#include "chart/module/editor/ct_strip.h"

#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/editor/ct_command_dispatch.h"
#include "chart/module/editor/ct_menu_state.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_input.h"
#include "platform/tbx_time.h"
#include "platform/tbx_ports.h"
#include "platform/win_system_look.h"
#include "tests/golden.h"

namespace {

// An in-place area of 320 x 140 pixels showing its menu strip, the chart
// button and the tool strip, drawn into a port of its own.
class StripTest : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    saved_ = TbxPortGet();
    ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 140, 320}, 32, &port_), 0);
    TbxPortSet(port_);
    area_->kind = kCtAreaForm;
    area_->active = 1;
    area_->areaRect = TbxRect{0, 0, 140, 320};
    area_->layout.stripShown = 1;
    area_->layout.chartButtonShown = 1;
    area_->layout.toolStripShown = 1;
    area_->windowButtonShown = 1;
    CtAreaDrawRect(*area_, true, &area_->frame);
    CtResetMenus(area_);
  }
  void TearDown() override {
    TbxPortSet(saved_);
    TbxPortDispose(port_);
    ChartModelTest::TearDown();
  }
  TbxPort saved_{}, port_{};
};

TEST_F(StripTest, Geometry) {
  const int16_t top = area_->frame.top;
  EXPECT_EQ(top, 1 + G().menuStripMetrics.height) << "the frame starts below the strip";
  struct Case {
    const char* name;
    TbxRect actual, expected;
  } cases[] = {
      {"edit button", CtEditButtonRect(*area_), {2, 307, 11, 316}},
      {"chart button", CtChartButtonRect(*area_), {int16_t(top + 3), 2, int16_t(top + 24), 34}},
      // 8 pixels before buttons 0 and 1, after the chart button's cell
      {"tool 0", CtToolButtonRect(*area_, 0), {int16_t(top + 3), 42, int16_t(top + 24), 63}},
      {"tool 1", CtToolButtonRect(*area_, 1), {int16_t(top + 3), 71, int16_t(top + 24), 92}},
      {"tool 2", CtToolButtonRect(*area_, 2), {int16_t(top + 3), 92, int16_t(top + 24), 113}},
      {"tool 6", CtToolButtonRect(*area_, 6), {int16_t(top + 3), 176, int16_t(top + 24), 197}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual.top, c.expected.top) << c.name;
    EXPECT_EQ(c.actual.left, c.expected.left) << c.name;
    EXPECT_EQ(c.actual.bottom, c.expected.bottom) << c.name;
    EXPECT_EQ(c.actual.right, c.expected.right) << c.name;
  }
  area_->layout.chartButtonShown = 0;
  EXPECT_EQ(CtToolButtonRect(*area_, 0).left, 8) << "the strip starts at the frame";
}

TEST_F(StripTest, TitlesUnderThePoint) {
  CtDrawMenuStrip(area_);
  const TbxRect strip = CtMenuStripRect(*area_);
  const CtMenuAreaState& m = area_->menus;
  ASSERT_GT(m.titleRight[5], m.titleLeft[5]);
  for (int16_t menu = 2; menu <= 7; ++menu) {
    const TbxPoint inside{int16_t(strip.top + 3), int16_t(m.titleLeft[menu - 2] + 2)};
    EXPECT_EQ(CtMenuTitleAt(strip, *area_, inside), menu);
  }
  EXPECT_EQ(CtMenuTitleAt(strip, *area_, TbxPoint{3, int16_t(m.titleRight[5] + 1)}), 0)
      << "beyond the last title";
}

TEST_F(StripTest, TheStripsDrawn) {
  // Edit and Chart disabled (grey, embossed), arrow tool down, text tool
  // disabled.
  CtEnableMenuItem(area_, 3, 0, false);
  CtEnableMenuItem(area_, 5, 0, false);
  area_->editor.tool = 0;
  area_->editor.toolEnabled[1] = 0;
  area_->layout.toolHover[4] = 1;
  CtDrawStrips(area_);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port_), "charts/chart_strips"));
}

TEST_F(StripTest, TheSystemLookIsFixed) {
  TbxColor48 face{};
  CtSysColor(kSysButtonFace, &face);
  EXPECT_EQ(face.red, 0xD8 * 257);
  EXPECT_TRUE(CtNewShell()) << "version 4 or later";
  EXPECT_EQ(CtMenuFontHeight(), 12);
  TbxStr255 name{};
  CtMenuFontName(name);
  EXPECT_GT(name[0], 0) << "the application font";
}

// A person presses on the Edit title, drags down to Select All and lets
// go: the strip pops the menu up, and the choice runs through the dispatch.
TEST_F(StripTest, APersonChoosesSelectAllFromTheStrip) {
  tbx::FakeClock clock;
  tbx::SetClock(&clock);
  for (int i = 0; i < 3; ++i) {
    const int32_t left = CtPixelsToUnits(int16_t(20 + 40 * i));
    Add(Rect({-CtPixelsToUnits(60), left, -CtPixelsToUnits(80), left + CtPixelsToUnits(20)}));
  }
  CtUpdateMenuState(area_);  // select all: the document has objects now
  CtDrawMenuStrip(area_);
  const TbxRect strip = CtMenuStripRect(*area_);
  const int16_t edit = int16_t(strip.left + area_->menus.titleLeft[1] + 6);
  const int16_t menuTop = int16_t(strip.bottom + 5);
  const int16_t selectAll = int16_t(menuTop + 1 + 8 * 16 + 8);  // item 9 of 16-pixel rows
  struct Step {
    uint32_t tick;
    uint32_t message;
    int16_t h, v;
  };
  const std::vector<Step> steps = {{0, kTbxMsgLButtonDown, edit, int16_t(strip.top + 4)},
                                   {4, kTbxMsgMouseMove, int16_t(edit + 4), int16_t(menuTop + 20)},
                                   {8, kTbxMsgMouseMove, int16_t(edit + 4), selectAll},
                                   {12, kTbxMsgLButtonUp, int16_t(edit + 4), selectAll}};
  size_t next = 0;
  tbx::SetInputSource([&](uint32_t now) {
    while (next < steps.size() && steps[next].tick <= now) {
      TbxInputRecord r;
      r.message = steps[next].message;
      r.x = steps[next].h;
      r.y = steps[next].v;
      r.wParam = steps[next].message == kTbxMsgLButtonUp ? 0 : 1;
      TbxInputPost(r);
      ++next;
    }
    return next < steps.size() ? steps[next].tick : UINT32_MAX;
  });
  tbx::PollInput();
  int16_t menu = 0, item = 0;
  CtTrackMenuStrip(area_, &menu, &item);
  EXPECT_EQ(menu, 3) << "the Edit menu";
  EXPECT_EQ(item, 9) << "Select All";
  G().commandOrigin = kCtOriginMenu;
  EXPECT_EQ(CtDispatchMenu(area_, menu, item), 0);
  EXPECT_EQ(CtCountSelected(area_, area_->objectList), 3);
  EXPECT_EQ(area_->menus.tempMenuIds[3], 0) << "the submenus are out again";
  tbx::ResetInput();
  tbx::SetClock(nullptr);
}

}  // namespace
