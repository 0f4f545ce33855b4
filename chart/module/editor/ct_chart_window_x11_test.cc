// A person uses the chart window on an X server: the window opens in front
// of the form, a click on its vertical scroll bar's down arrow scrolls the
// document, the size box stops at what the layout needs, the zoom box goes
// to the standard state and back, the close box ends the session, and the
// window goes when the session ends.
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

TEST_F(ChartWindowOnX11, APersonShrinksZoomsAndClosesTheChartWindow) {
  ASSERT_NE(MakeArea(), nullptr);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  int stage = 0;
  bool timedOut = false, shrunk = false, zoomed = false, back = false;
  TbxPoint least{};
  const auto sizeOf = [](uint32_t window) {
    const TbxRect c = TbxWindowContentRect(window);
    return TbxPoint{int16_t(c.bottom - c.top), int16_t(c.right - c.left)};
  };
  // The xdotool arguments that move the pointer to a global point.
  const auto to = [](uint32_t window, TbxPoint p) {
    const TbxRect c = TbxWindowContentRect(window);
    return testsupport::PointerTo(window, int16_t(p.h - c.left), int16_t(p.v - c.top))
        .substr(std::string("xdotool ").size());
  };
  host_.Serve(361, [&](PluginParamBlock* b) {
    const uint32_t window = Area()->layout.editWindow;
    if (std::chrono::steady_clock::now() > until) {
      timedOut = true;
      Area()->editRequested = 0;
      b->paramD = 0;
      return;
    }
    const TbxPoint size = sizeOf(window);
    switch (stage) {
      case 0: {
        // The window is up: the person drags its size box far up and left.
        least = CtMinimumWindowSize(Area());
        const TbxRect c = TbxWindowContentRect(window);
        Person("xdotool " + to(window, WindowPartPoint(window, kTbxInGrow)) +
               " mousedown 1 sleep 0.3 " + to(window, TbxPoint{c.top, c.left}) + " sleep 0.3 " +
               to(window, TbxPoint{int16_t(c.top + 5), int16_t(c.left + 5)}) +
               " sleep 0.3 mouseup 1");
        stage = 1;
        break;
      }
      case 1:
        // It stops at what the layout needs; then the zoom box.
        if (size.h != least.h || size.v != least.v) break;
        shrunk = true;
        Person("xdotool " + to(window, WindowPartPoint(window, kTbxInZoomOut)) + " click 1");
        stage = 2;
        break;
      case 2:
        // The standard state; the zoom box again gives the user's back.
        if (!TbxWindowIsZoomed(window)) break;
        zoomed = size.h > least.h && Area()->areaRect.right == size.h;
        Person("xdotool " + to(window, WindowPartPoint(window, kTbxInZoomIn)) + " click 1");
        stage = 3;
        break;
      case 3:
        if (TbxWindowIsZoomed(window)) break;
        back = size.h == least.h && size.v == least.v && Area()->areaRect.right == size.h;
        Person("xdotool " + to(window, WindowPartPoint(window, kTbxInGoAway)) + " click 1");
        stage = 4;
        break;
      default: break;
    }
    TbxEvent event{};
    const bool came = TbxEventNext(uint16_t(b->paramA), &event, 6);
    b->paramD = came ? 1 : 0;
    if (came) std::memcpy(TbxHandleDeref(TbxHandle{b->pointer}), &event, 16);
  });
  Area()->editRequested = 1;
  Send(0);
  EXPECT_TRUE(shrunk) << "the size box stops at the layout's minimum";
  EXPECT_TRUE(zoomed) << "the zoom box gives the standard state, and the area follows";
  EXPECT_TRUE(back) << "and then the user's state again";
  EXPECT_EQ(stage, 4);
  EXPECT_FALSE(timedOut) << "the close box ended the session";
  EXPECT_EQ(Area()->layout.editWindow, 0u);
}

}  // namespace
