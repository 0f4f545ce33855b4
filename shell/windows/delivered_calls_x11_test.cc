// Delivered calls on a real X server (CI's Xvfb): a click xdotool makes in
// a process window runs the window's click handler in its owner process,
// and the window drawn again there is what the X window shows.  Skipped
// when DISPLAY is not set.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/tbx_back_end.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_screen.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/x11/x11_display.h"
#include "processes/event_queues.h"
#include "processes/process_test_support.h"
#include "shell/entry/frame_procedures.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_table.h"

namespace {

using Clock = std::chrono::steady_clock;
using process_test::ProcessTest;

std::vector<std::string> gLog;
TbxPoint gClickedAt{0, 0};

// The owner's handlers: a click is noted, the paint after it draws a black
// square at the content's top left.
void Paint(uint32_t window, void*) {
  const ProcessEntry* self = ProcessEntryAt(GetCurrentProcessNum());
  gLog.push_back(self != nullptr && self->inDeliveredCall ? "delivered paint" : "paint");
  WindowBeginDrawing(window);
  TbxRectPaint(TbxRect{0, 0, 20, 20});
  WindowEndDrawing(window);
}

void Click(const ProcessEventRecord* click, void*) {
  gLog.push_back("click in " + std::to_string(GetCurrentProcessNum()));
  gClickedAt = click->where;
}

void TakeEvents() {
  for (;;) {
    ProcessEventRecord record;
    // A short wait: the scheduler's sleep on the display ends with it.
    if (!ProcessGetEvent(kEventMaskAll, &record, 2) || record.kind == kEventNull) continue;
    gLog.push_back("event " + std::to_string(record.kind));
    if (record.kind == kEventUpdate) {
      WindowBeginDrawing(record.message);
      WindowEndDrawing(record.message);
    }
  }
}

class DeliveredCallsX11 : public ProcessTest {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
    ProcessTest::SetUp();
    tbx::SetClock(nullptr);  // the display's waits take real time
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    tbx::ResetInput();
    WindowTableReset();
    gLog.clear();
    setenv("QZ_PLATFORM", "x11", 1);
    setenv("QZ_SCREEN", "800x600", 1);
    unsetenv("QZ_DUMP_SCREEN");
    std::string error;
    ASSERT_TRUE(TbxBackEndStart(false, &error)) << error;
    TbxMainFrameOpen(TbxNativeWorkArea(), "delivered calls");
    InstallWindowLayer();
    InstallFrameProcedures();
    owner_ = ProcessOf(Spawn(TakeEvents));
    window_ =
        TbxWindowNew(TbxRect{120, 100, 300, 400}, nullptr, true, 0, kTbxWindowInFront, true, 0);
    ASSERT_NE(window_, 0u);
    WindowRegister(1, window_, owner_, false);
    WindowSetHandlers(window_, &Paint, nullptr, nullptr, nullptr);
    WindowSetUserData(window_, &Click, nullptr, nullptr, nullptr);
    RunUntil([] { return !gLog.empty(); });  // the first paint
    gLog.clear();
  }
  void TearDown() override {
    if (testing::Test::IsSkipped()) return;
    TbxNativeSetNewWindowProc(nullptr);
    RemoveWindowLayer();
    std::string error;
    EXPECT_TRUE(TbxBackEndStop(&error)) << error;
    tbx::ResetDispatch();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    tbx::ResetInput();
    ProcessTest::TearDown();
  }
  // Scheduler rounds that fetch from the display until done or two seconds.
  static bool RunUntil(bool (*done)()) {
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < until) {
      ProcessScheduleRound(true);
      if (done()) return true;
    }
    return false;
  }
  static void Xdotool(const std::string& arguments) {
    const std::string command = "xdotool " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  int16_t owner_ = 0;
  TbxNativeWindow window_ = 0;
};

TEST_F(DeliveredCallsX11, AClickOnTheDisplayRunsInTheOwnerAndItsWindowIsDrawnThere) {
  const TbxRect content = TbxWindowContentRect(window_);
  // The black square is gone until the owner draws it again.
  TbxPortSet(TbxWindowGetPort(window_));
  TbxRectErase(TbxRect{0, 0, 20, 20});
  const std::string x11 = std::to_string(tbx::X11WindowId());
  Xdotool("mousemove --window " + x11 + " " + std::to_string(content.left + 50) + " " +
          std::to_string(content.top + 40));
  // The button stays down until the paint is seen: the release would wake the
  // owner, which could then take the pending update itself before the
  // scheduler delivers it.
  Xdotool("mousedown --window " + x11 + " 1");
  ASSERT_TRUE(RunUntil([] {
    for (const std::string& line : gLog)
      if (line == "delivered paint") return true;
    return false;
  })) << testing::PrintToString(gLog);
  Xdotool("mouseup --window " + x11 + " 1");
  EXPECT_EQ(gLog.front(), "click in " + std::to_string(owner_));
  EXPECT_EQ(gClickedAt.h, content.left + 50);
  EXPECT_EQ(gClickedAt.v, content.top + 40);
  for (const std::string& line : gLog) EXPECT_NE(line, "event 1") << "the click reached the queue";
  // What the X server shows: the square the owner drew.
  tbx::X11PresentNow();
  TbxRaster shown;
  ASSERT_TRUE(tbx::X11ReadWindow(&shown));
  EXPECT_EQ(shown.At(content.left + 5, content.top + 5) & 0xFFFFFF, 0u);
  EXPECT_EQ(shown.At(content.left + 40, content.top + 40) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
