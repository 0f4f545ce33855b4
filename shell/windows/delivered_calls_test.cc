// Paints and clicks delivered into a window's owner process, from the
// platform's paint message and marked click through the window procedure,
// and what goes the usual way when the owner cannot take them.
#include "shell/windows/delivered_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/tbx_dispatch.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/event_queues.h"
#include "processes/fiber.h"
#include "processes/process_test_support.h"
#include "shell/entry/frame_procedures.h"
#include "shell/windows/event_call_patches.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_table.h"

namespace {

using process_test::ProcessTest;

const unsigned char kTitle[] = "\x01W";

// What the owner process saw: the events it took and the calls delivered.
std::vector<std::string> gLog;

// A delivered paint runs with the owner's in-delivered-call byte up; the
// update event's own handling does not.
void Paint(uint32_t window, void*) {
  const ProcessEntry* self = ProcessEntryAt(GetCurrentProcessNum());
  gLog.push_back(std::string(self != nullptr && self->inDeliveredCall ? "delivered " : "") +
                 "paint in " + std::to_string(GetCurrentProcessNum()) +
                 (Fiber::Current() != nullptr ? " on its fiber" : ""));
  WindowBeginDrawing(window);
  TbxRectPaint(TbxRect{0, 0, 10, 10});
  WindowEndDrawing(window);
}

void Click(const ProcessEventRecord* click, void*) {
  gLog.push_back("click in " + std::to_string(GetCurrentProcessNum()) + " at " +
                 std::to_string(click->where.h) + "," + std::to_string(click->where.v));
}

// The owner: takes events for ever, noting their kinds; an update it has no
// handler for is validated, as an event loop does.
void TakeEvents() {
  for (;;) {
    ProcessEventRecord record;
    if (!ProcessGetEvent(kEventMaskAll, &record, 600) || record.kind == kEventNull) continue;
    gLog.push_back("event " + std::to_string(record.kind));
    if (record.kind == kEventUpdate) {
      WindowBeginDrawing(record.message);
      WindowEndDrawing(record.message);
    }
  }
}

class DeliveredCallsTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    tbx::ResetInput();
    WindowTableReset();
    gLog.clear();
    InstallWindowLayer();
    InstallFrameProcedures();
    owner_ = ProcessOf(Spawn(TakeEvents));
    Rounds(1);
    window_ = TbxWindowNew(TbxRect{100, 40, 200, 240}, kTitle, true, 0, kTbxWindowInFront, true, 0);
    ASSERT_NE(window_, 0u);
    WindowRegister(1, window_, owner_, false);
    WindowSetHandlers(window_, &Paint, nullptr, nullptr, nullptr);
    WindowSetUserData(window_, &Click, nullptr, nullptr, nullptr);
    // The window's first update, whichever way it goes.
    Rounds(3);
    gLog.clear();
  }
  void TearDown() override {
    TbxNativeSetNewWindowProc(nullptr);
    RemoveWindowLayer();
    tbx::ResetDispatch();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    tbx::ResetInput();
    ProcessTest::TearDown();
  }
  // Scheduler rounds that fetch from the platform.
  static void Rounds(int n) {
    for (int i = 0; i < n; ++i) ProcessScheduleRound(true);
  }
  // A left press at the window's content point (h, v).
  void Press(int16_t h, int16_t v) {
    const TbxRect content = TbxWindowContentRect(window_);
    TbxInputRecord r;
    r.message = kTbxMsgLButtonDown;
    r.wParam = kTbxMkLButton;
    r.x = content.left + h;
    r.y = content.top + v;
    TbxInputPost(r);
    r.message = kTbxMsgLButtonUp;
    r.wParam = 0;
    TbxInputPost(r);
  }
  int16_t owner_ = 0;
  TbxNativeWindow window_ = 0;
};

TEST_F(DeliveredCallsTest, AnUpdateIsPaintedByTheIdleOwnerOnItsFiber) {
  TbxWindowInvalRect(window_, TbxRect{0, 0, 50, 50});
  EXPECT_TRUE(TbxWindowPaintPending(window_));
  Rounds(2);
  EXPECT_EQ(gLog, (std::vector<std::string>{"delivered paint in " + std::to_string(owner_) +
                                            " on its fiber"}));
  EXPECT_TRUE(TbxWindowUpdateRegion(window_).Empty());
  EXPECT_FALSE(TbxWindowPaintPending(window_));
}

TEST_F(DeliveredCallsTest, AnOwnerThatCannotTakeItGetsTheUpdateEvent) {
  struct Case {
    const char* why;
    void (*set)(TbxNativeWindow, int16_t);
    void (*undo)(TbxNativeWindow, int16_t);
  };
  const Case cases[] = {
      {"held", [](TbxNativeWindow, int16_t n) { ProcessEntryAt(n)->holdCount = 1; },
       [](TbxNativeWindow, int16_t n) { ProcessEntryAt(n)->holdCount = 0; }},
      {"no update handler",
       [](TbxNativeWindow w, int16_t) { WindowSetHandlers(w, nullptr, nullptr, nullptr, nullptr); },
       [](TbxNativeWindow w, int16_t) { WindowSetHandlers(w, &Paint, nullptr, nullptr, nullptr); }},
      {"update held", [](TbxNativeWindow w, int16_t) { WindowSetUpdateHold(w, 1); },
       [](TbxNativeWindow w, int16_t) { WindowSetUpdateHold(w, 0); }},
  };
  for (const Case& c : cases) {
    gLog.clear();
    c.set(window_, owner_);
    TbxWindowInvalRect(window_, TbxRect{0, 0, 50, 50});
    Rounds(2);
    for (const std::string& line : gLog)
      EXPECT_EQ(line.rfind("delivered", 0), std::string::npos) << c.why;
    c.undo(window_, owner_);
    // Once it can, the update reaches it (as its event or painted).
    Rounds(3);
    EXPECT_FALSE(gLog.empty()) << c.why;
    WindowBeginDrawing(window_);
    WindowEndDrawing(window_);
  }
  // In the scheduler's own code (not inside the platform's fetch) the caller
  // paints.
  TbxWindowInvalRect(window_, TbxRect{0, 0, 50, 50});
  ProfileLeave();
  EXPECT_EQ(DeliverUpdateToProcess(window_), 1);
}

TEST_F(DeliveredCallsTest, AClickRunsInTheOwnerAndItsWindowIsDrawnAgain) {
  Press(30, 20);
  Rounds(2);
  ASSERT_FALSE(gLog.empty());
  const TbxRect content = TbxWindowContentRect(window_);
  EXPECT_EQ(gLog.front(), "click in " + std::to_string(owner_) + " at " +
                              std::to_string(content.left + 30) + "," +
                              std::to_string(content.top + 20));
  // No mouse-down reached the owner's queue; its window is to be drawn again
  // (and was, by the owner).
  for (const std::string& line : gLog) EXPECT_NE(line, "event 1");
  EXPECT_NE(std::find_if(
                gLog.begin(), gLog.end(),
                [](const std::string& line) { return line.find("paint in") != std::string::npos; }),
            gLog.end());
}

TEST_F(DeliveredCallsTest, AClickTheOwnerCannotTakeIsAnOrdinaryMouseDown) {
  ProcessEntryAt(owner_)->hidden = 1;
  Press(30, 20);
  Rounds(2);
  ProcessEntryAt(owner_)->hidden = 0;
  Rounds(3);
  EXPECT_NE(std::find(gLog.begin(), gLog.end(), "event 1"), gLog.end());
  for (const std::string& line : gLog) EXPECT_EQ(line.rfind("click", 0), std::string::npos);
  // A window without a click handler takes no marked clicks.
  WindowSetUserData(window_, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(TbxWindowTakesMarkedClicks(window_));
}

}  // namespace
