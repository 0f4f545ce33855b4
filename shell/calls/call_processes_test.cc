// What the event-call process publishes for each event and when it passes
// the event on.
#include "shell/calls/call_processes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/tbx_dispatch.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/event_queues.h"
#include "processes/process_test_support.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_table.h"

namespace {

std::map<std::string, int32_t> gVariables;
int gRuns = 0;
bool gConsume = false;
void SetLong(TbxConstPString name, int32_t value) {
  gVariables[std::string(reinterpret_cast<const char*>(name + 1), name[0])] = value;
}
void RunMethod(TbxConstPString name) {
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "OnEvent");
  ++gRuns;
  if (gConsume) EventCallPassOn = 0;
}

class EventCallProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    tbx::ResetToolboxWindows();
    gVariables.clear();
    gRuns = 0;
    gConsume = false;
    SetCallProcessLanguageHooks({&RunMethod, &SetLong, nullptr});
    const char name[] = "\007OnEvent";
    std::memcpy(EventCallMethod, name, sizeof name);
    EventCallPassOn = 1;
  }
  void TearDown() override {
    SetCallProcessLanguageHooks({});
    EventCallMethod[0] = 0;
    tbx::ResetToolboxWindows();
  }
};

TEST_F(EventCallProcessTest, KeysPublishTheirCodesFunctionKeysNegative) {
  struct Case {
    uint16_t kind;
    uint32_t message;
    int32_t keycode;
  };
  const Case cases[] = {
      {3, 0x0061, 'a'},    // a plain character
      {5, 0x2462, 'b'},    // auto-key
      {3, 0x7A10, -0x7A},  // F1: character 16, key code 0x7A
      {3, 0x6D10, -0x6D},  // F10
  };
  for (const Case& c : cases) {
    ProcessEventRecord key;
    key.kind = c.kind;
    key.message = c.message;
    key.modifiers = 0x0200;
    EventCallHandleEvent(key);
    EXPECT_EQ(gVariables["Keycode"], c.keycode) << std::hex << c.message;
    EXPECT_EQ(gVariables["Mousedown"], 0);
    EXPECT_EQ(gVariables["Modifiers"], 0x0200);
  }
  EXPECT_EQ(gRuns, 4);
}

TEST_F(EventCallProcessTest, AClickOutsideEveryWindowHasNoProcess) {
  ProcessEventRecord click;
  click.kind = 1;
  click.where = TbxPoint{300, 400};
  EventCallHandleEvent(click);
  EXPECT_EQ(gVariables["Mouseproc"], 0);
  EXPECT_EQ(gVariables["Mousedown"], 1);
  EXPECT_EQ(gVariables["Keycode"], 0);
  EXPECT_EQ(gVariables["Mousex"], 400);
  EXPECT_EQ(gVariables["Mousey"], 300);

  // Over a window: the point in its local coordinates.
  const TbxNativeWindow window =
      TbxWindowNew(TbxRect{100, 200, 400, 600}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  ASSERT_NE(window, 0u);
  EventCallHandleEvent(click);
  EXPECT_EQ(gVariables["Mousex"], 200);
  EXPECT_EQ(gVariables["Mousey"], 200);
}

TEST_F(EventCallProcessTest, AMethodThatClearsThePassOnFlagKeepsTheEvent) {
  ProcessEventRecord key;
  key.kind = 3;
  key.message = 'x';
  EXPECT_TRUE(EventCallHandleEvent(key)) << "passed on";
  gConsume = true;
  EventCallPassOn = 1;
  EXPECT_FALSE(EventCallHandleEvent(key)) << "kept from its window";
  ProcessEventRecord up;
  up.kind = 2;
  EXPECT_FALSE(EventCallHandleEvent(up));
  EXPECT_EQ(gRuns, 2) << "no method for a mouse-up";
}

// A key passed on from inside the event-call process (the capturing
// process) arrives in the queue of the process whose window is in front,
// and a click in the queue of the window's owner: the events are not sent
// back to the event-call process itself.
class EventCallPassOnTest : public process_test::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    tbx::ResetToolboxWindows();
    WindowTableReset();
    SetCallProcessLanguageHooks({&RunMethod, &SetLong, nullptr});
    const char name[] = "\007OnEvent";
    std::memcpy(EventCallMethod, name, sizeof name);
    gRuns = 0;
    gConsume = false;
  }
  void TearDown() override {
    SetCallProcessLanguageHooks({});
    EventCallMethod[0] = 0;
    RemoveWindowLayer();
    tbx::ResetDispatch();
    tbx::ResetToolboxWindows();
    ProcessTest::TearDown();
  }
};

size_t Queued(int16_t n, uint16_t kind) {
  size_t count = 0;
  ProcessEntry* e = ProcessEntryAt(n);
  if (e == nullptr || e->queue == nullptr) return 0;
  for (VQzEventIterator it(e->queue, kEventMaskAll); it.Current() != nullptr; it.Next())
    count += it.Current()->Kind() == kind ? 1 : 0;
  return count;
}

int16_t gCaller = 0;
void HandleOneKeyAndClick() {
  gCaller = GetCurrentProcessNum();
  SetCapturingProcess(gCaller);
  ProcessEventRecord key;
  key.kind = kEventKeyDown;
  key.message = 'k';
  EventCallPassOn = 1;
  EventCallHandleEvent(key);
  ProcessEventRecord click;
  click.kind = kEventMouseDown;
  click.where = TbxPoint{150, 100};
  EventCallPassOn = 1;
  EventCallHandleEvent(click);
  SetCapturingProcess(0);
  for (;;) ProcessYield();
}

TEST_F(EventCallPassOnTest, PassedOnEventsArriveAtTheirWindowsProcess) {
  const int16_t target = ProcessOf(Spawn(process_test::YieldForever));
  Rounds(1);
  InstallWindowLayer();
  const TbxRect bounds{100, 40, 200, 240};
  const unsigned char title[] = "\x01W";
  const TbxNativeWindow window = TbxWindowNew(bounds, title, true, 0, kTbxWindowInFront, true, 0);
  WindowRegister(1, window, target, false);
  WindowActivate(window, false, false);
  const int16_t caller = ProcessOf(Spawn(HandleOneKeyAndClick));
  Rounds(2);
  ASSERT_EQ(gCaller, caller);
  EXPECT_EQ(gRuns, 2) << "the method ran for both";
  EXPECT_EQ(Queued(target, kEventKeyDown), 1u) << "the key reached the window's process";
  EXPECT_EQ(Queued(target, kEventMouseDown), 1u) << "the click reached the window's process";
  EXPECT_EQ(Queued(caller, kEventKeyDown) + Queued(caller, kEventMouseDown), 0u);
}

}  // namespace
