// A person uses the chart window on an X server: the window opens in front
// of the form, a click on its vertical scroll bar's down arrow scrolls the
// document, the size box stops at what the layout needs, the close box ends
// the session, and the window goes when the session ends.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "chart/module/editor/ct_editing_window.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/module/editor/ct_window_parts.h"
#include "chart/testing/chart_area_fixture.h"
#include "chart/testing/window_part_points.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_windows.h"
#include "tests/x11_session.h"

namespace {

class ChartWindowOnX11 : public testsupport::OnX11<ChartAreaTest> {
 protected:
  void Person(const std::string& actions) { ASSERT_TRUE(testsupport::PersonActsSoon(actions)); }
};

TEST_F(ChartWindowOnX11, APersonScrollsTheChartWindow) {
  CtArea* area = MakeArea();
  ASSERT_NE(area, nullptr);
  // The host's next-event service as the program's: the platform's events,
  // for at most ten seconds; the session ends once the document scrolled.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int32_t startV = 0;
  bool scrolled = false, clicked = false;
  host_.Serve(361, [&](PluginParamBlock* b) {
    if (std::chrono::steady_clock::now() > until || scrolled) {
      Area()->editRequested = 0;
      b->paramD = 0;
      return;
    }
    if (!clicked) {
      // The window is up: the person clicks the bar's down arrow.
      clicked = true;
      startV = Area()->view.docOriginV;
      const TbxRect bar = TbxControlRect(Area()->vScroll);
      Person(testsupport::PointerTo(Area()->layout.editWindow, int16_t(bar.left + 7),
                                    int16_t(bar.bottom - 7)) +
             " click 1");
    }
    TbxEvent event{};
    const bool came = TbxEventNext(uint16_t(b->paramA), &event, 6);
    b->paramD = came ? 1 : 0;
    if (came) std::memcpy(TbxHandleDeref(TbxHandle{b->pointer}), &event, 16);
    scrolled = Area()->view.docOriginV != startV;
  });
  area->editRequested = 1;
  Send(0);
  EXPECT_TRUE(scrolled) << "the down arrow scrolled the document";
  EXPECT_EQ(Area()->layout.editWindow, 0u);
  EXPECT_EQ(Area()->kind, kCtAreaForm);
}

TEST_F(ChartWindowOnX11, APersonShrinksTheChartWindowToItsMinimumAndClosesIt) {
  ASSERT_NE(MakeArea(), nullptr);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool acted = false, timedOut = false;
  TbxPoint least{}, size{};
  host_.Serve(361, [&](PluginParamBlock* b) {
    const uint32_t window = Area()->layout.editWindow;
    if (std::chrono::steady_clock::now() > until) {
      timedOut = true;
      Area()->editRequested = 0;
      b->paramD = 0;
      return;
    }
    if (!acted) {
      // The window is up: the person drags its size box far up and left,
      // then clicks its close box.
      acted = true;
      least = CtMinimumWindowSize(Area());
      const TbxRect c = TbxWindowContentRect(window);
      const TbxPoint grow = WindowPartPoint(window, kTbxInGrow),
                     close = WindowPartPoint(window, kTbxInGoAway);
      ASSERT_GE(grow.h, 0);
      ASSERT_GE(close.h, 0);
      const auto to = [&](TbxPoint p) {
        return testsupport::PointerTo(window, int16_t(p.h - c.left), int16_t(p.v - c.top))
            .substr(std::string("xdotool ").size());
      };
      Person("xdotool " + to(grow) + " mousedown 1 sleep 0.3 " + to(TbxPoint{c.top, c.left}) +
             " sleep 0.3 " + to(TbxPoint{int16_t(c.top + 5), int16_t(c.left + 5)}) +
             " sleep 0.3 mouseup 1 sleep 0.5 " + to(close) + " click 1");
    }
    const TbxRect c = TbxWindowContentRect(window);
    size = TbxPoint{int16_t(c.bottom - c.top), int16_t(c.right - c.left)};
    TbxEvent event{};
    const bool came = TbxEventNext(uint16_t(b->paramA), &event, 6);
    b->paramD = came ? 1 : 0;
    if (came) std::memcpy(TbxHandleDeref(TbxHandle{b->pointer}), &event, 16);
  });
  Area()->editRequested = 1;
  Send(0);
  EXPECT_FALSE(timedOut) << "the close box ended the session";
  EXPECT_EQ(size.h, least.h) << "the size box stops at the layout's minimum";
  EXPECT_EQ(size.v, least.v);
  EXPECT_EQ(Area()->layout.editWindow, 0u);
}

}  // namespace
