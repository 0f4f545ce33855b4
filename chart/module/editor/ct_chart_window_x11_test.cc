// A person uses the chart window on an X server: the window opens in front
// of the form, a click on its vertical scroll bar's down arrow scrolls the
// document, and the window goes when the session ends.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "chart/module/editor/ct_editing_window.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/testing/chart_area_fixture.h"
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

}  // namespace
