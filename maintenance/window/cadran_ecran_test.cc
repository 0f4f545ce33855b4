// The progress window of a long operation, drawn by the windows layer as the
// program draws it: its title, bar and Stop button (golden), a click on Stop
// that stops the operation, and the late window of short operations.
#include "maintenance/window/cadran_ecran.h"

#include <gtest/gtest.h>

#include "maintenance/progress/thermo.h"
#include "maintenance/window/window_test_support.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/event_queues.h"
#include "processes/process_table.h"
#include "tests/golden.h"

namespace {

const unsigned char kTitle[] =
    "\x0a"
    "Compacting";

class ProgressWindow : public window_test::WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    OperationInterrupted = 0;
  }
  void TearDown() override {
    OperationInterrupted = 0;
    WindowLayerTest::TearDown();
  }
};

TEST_F(ProgressWindow, ShowsItsTitleBarAndStopButton) {
  RunInProcess([] {
    ACadran_Ecran progress(kTitle, 0, kCadranNoThrottle, 1);
    ASSERT_NE(progress.Window(), 0u);
    progress.Update(40, 100, false);
    const TbxRaster* raster = TbxPortRaster(TbxWindowPort(progress.Window()));
    ASSERT_NE(raster, nullptr);
    EXPECT_TRUE(MatchesGolden(*raster, "maintenance/progress_window"));
  });
}

TEST_F(ProgressWindow, AClickOnStopStopsTheOperationAndOneBesideItDoesNot) {
  struct Case {
    int16_t dx, dy;
    uint8_t stops;
  };
  for (const Case& c : {Case{0, 0, 1}, Case{0, -30, 0}}) {
    OperationInterrupted = 0;
    RunInProcess([&c] {
      ACadran_Ecran progress(kTitle, 0, kCadranNoThrottle, 1);
      const TbxRect content = TbxWindowContentRect(progress.Window());
      const VRect& stop = progress.StopButton().rect;
      ProcessEventRecord click;
      click.kind = kEventMouseDown;
      click.where = TbxPoint{int16_t(content.top + stop.GetTop() + stop.GetHeight() / 2 + c.dy),
                             int16_t(content.left + stop.GetLeft() + stop.GetWidth() / 2 + c.dx)};
      ProcessPostEventRecord(click, GetCurrentProcessNum());
      progress.Update(10, 100, false);
    });
    EXPECT_EQ(OperationInterrupted, c.stops) << "dy " << c.dy;
  }
}

// The operation draws only now and then: a click on Stop queued behind other
// events (a mouse-up, key presses) is still taken at the next draw.
TEST_F(ProgressWindow, AClickOnStopBehindOtherEventsIsTakenAtTheNextDraw) {
  RunInProcess([] {
    ACadran_Ecran progress(kTitle, 0, kCadranNoThrottle, 1);
    const TbxRect content = TbxWindowContentRect(progress.Window());
    const VRect& stop = progress.StopButton().rect;
    ProcessEventRecord before;
    before.kind = kEventMouseUp;
    before.where = TbxPoint{5, 5};
    ProcessPostEventRecord(before, GetCurrentProcessNum());
    for (int i = 0; i < 3; ++i) {
      ProcessEventRecord key;
      key.kind = kEventKeyDown;
      key.message = 'a';
      ProcessPostEventRecord(key, GetCurrentProcessNum());
    }
    ProcessEventRecord click;
    click.kind = kEventMouseDown;
    click.where = TbxPoint{int16_t(content.top + stop.GetTop() + stop.GetHeight() / 2),
                           int16_t(content.left + stop.GetLeft() + stop.GetWidth() / 2)};
    ProcessPostEventRecord(click, GetCurrentProcessNum());
    progress.Update(10, 100, false);
  });
  EXPECT_EQ(OperationInterrupted, 1);
}

TEST_F(ProgressWindow, AShortOperationWithTheLateStyleShowsNoWindow) {
  RunInProcess([] {
    ACadran_Ecran progress(kTitle, 0, kCadranLateWindow | kCadranNoThrottle, 1);
    progress.Update(50, 100, false);
    EXPECT_EQ(progress.Window(), 0u);
  });
}

TEST_F(ProgressWindow, ThermoLevelsKeepOneWindowAndCloseItAtTheEnd) {
  RunInProcess([] {
    SetProgressFactory(&NewWindowProgressObject);
    ThermoStart(kTitle, 0, 0, 1);
    const auto* first = dynamic_cast<ACadran_Ecran*>(CurrentTaskUser->progress.object);
    ASSERT_NE(first, nullptr);
    const TbxNativeWindow window = first->Window();
    EXPECT_NE(window, 0u);
    ThermoStart(nullptr, 7, 0, 1);
    EXPECT_EQ(CurrentTaskUser->progress.object, first);
    EXPECT_EQ(first->Window(), window);
    ThermoEnd();
    ThermoEnd();
    EXPECT_EQ(CurrentTaskUser->progress.object, nullptr);
    EXPECT_FALSE(TbxNativeWindowExists(window));
    SetProgressFactory(nullptr);
  });
}

}  // namespace
