#include "shell/windows/typed_windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/tbx_controls.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_window_defs.h"
#include "processes/event_queues.h"
#include "processes/process_test_support.h"
#include "shell/windows/control_routines.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

using process_test::ProcessTest;
using process_test::YieldForever;

struct Call {
  TbxNativeWindow window;
  int16_t code;
  uint16_t kind;  // of the event, 0 without one
};
std::vector<Call> gCalls;
bool gTakes = true;

bool Recorder(TbxNativeWindow window, int32_t, int16_t code, TbxConstPString,
              ProcessEventRecord* event) {
  gCalls.push_back({window, code, event != nullptr ? event->kind : uint16_t(0)});
  return gTakes;
}

TbxNativeWindow NewWindow(int16_t top, bool visible = true) {
  const TbxRect bounds{top, 40, int16_t(top + 100), 240};
  return TbxWindowNew(bounds, reinterpret_cast<const uint8_t*>("\x01W"), visible, 0,
                      kTbxWindowInFront, true, 0);
}

class TypedWindowTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    tbx::ResetToolboxWindows();
    InstallWindowLayer();
    gCalls.clear();
    gTakes = true;
  }
  void TearDown() override {
    RemoveWindowLayer();
    tbx::ResetToolboxWindows();
    ProcessTest::TearDown();
  }
};

TEST_F(TypedWindowTest, TypesTakeTheirIndexAndDesignFlag) {
  const TbxNativeWindow w = NewWindow(60);
  struct Case {
    uint32_t type;
    int16_t index;
    uint8_t design;
  };
  for (const Case c :
       {Case{TbxFourCC("TBQz"), 1, 0}, Case{TbxFourCC("TABL"), 4, 0}, Case{TbxFourCC("FORM"), 0, 1},
        Case{TbxFourCC("TASK"), 0, 1}, Case{TbxFourCC("ZZZZ"), 0, 0}}) {
    const uint32_t type = c.type;
    WindowSetTypeValue(w, type, TbxFourCC("PROC"));
    const WindowEntry* e = WindowEntryFind(w, false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->typeIndex, c.index) << type;
    EXPECT_EQ(e->designWindow, c.design) << type;
    EXPECT_EQ(e->typeCode, type);
    EXPECT_EQ(e->ownerType, TbxFourCC("PROC"));
  }
  WindowSendEvent(w, TbxFourCC("USER"));
  EXPECT_EQ(WindowEntryFind(w, false)->ownerType, 0u);
  EXPECT_FALSE(SetWindowTypeHandler(TbxFourCC("FORM"), &Recorder)) << "not in the table";
}

// The handler runs only for a window of the current process; an activation
// in place goes to the window at once, and is posted when it declines.
TEST_F(TypedWindowTest, HandlersOfTheCurrentProcessTakeEventsInPlace) {
  ASSERT_TRUE(SetWindowTypeHandler(TbxFourCC("DLQz"), &Recorder));
  TbxNativeWindow first = 0, second = 0;
  std::vector<std::pair<uint32_t, int>> queued;  // window, kind-38 events queued for it
  const int16_t task = Spawn([&] {
    ProcessYield();  // the process is in use once its creation has ended
    first = NewWindow(60);
    second = NewWindow(90);
    WindowRegister(1, first, -1, false);
    WindowRegister(1, second, -1, false);
    WindowSendEvent(first, TbxFourCC("DLQz"));
    ProcessEventRecord click;
    click.kind = kEventMouseDown;
    EXPECT_TRUE(WindowCallTypeHandler(kTypeEventClick, first, &click));
    EXPECT_FALSE(WindowCallTypeHandler(kTypeEventClick, second, &click)) << "untyped";
    EXPECT_TRUE(WindowActivate(first, true, true));
    gTakes = false;
    EXPECT_TRUE(WindowActivate(second, true, true));
    for (;;) ProcessYield();
  });
  Rounds(3);
  const int16_t n = ProcessOf(task);
  ASSERT_NE(first, 0u);
  const std::vector<Call> want = {{first, kTypeEventClick, kEventMouseDown},
                                  {first, kTypeEventClick, kEventActivationChange},
                                  {first, kTypeEventClick, kEventActivationChange}};
  ASSERT_EQ(gCalls.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(gCalls[i].window, want[i].window);
    EXPECT_EQ(gCalls[i].kind, want[i].kind);
  }
  // The declined deactivation of first and second's activation (untyped)
  // were posted; first's activation was taken in place.
  int firstPosted = 0, secondPosted = 0;
  for (VQzEventIterator it(ProcessEntryAt(n)->queue, kEventMaskAll); it.Current() != nullptr;
       it.Next()) {
    if (it.Current()->Kind() != kEventActivationChange) continue;
    if (it.Current()->Message() == first) ++firstPosted;
    if (it.Current()->Message() == second) ++secondPosted;
  }
  EXPECT_EQ(firstPosted, 1);
  EXPECT_EQ(secondPosted, 1);
  gCalls.clear();
  ProcessEventRecord click;
  EXPECT_FALSE(WindowCallTypeHandler(kTypeEventClick, first, &click)) << "not the current process";
  EXPECT_TRUE(gCalls.empty());
}

// Floating windows follow the front window's type 7 ticks after it changed.
TEST_F(TypedWindowTest, FloatingWindowsFollowTheFrontWindowsType) {
  const TbxNativeWindow formTools = NewWindow(200), procTools = NewWindow(230);
  WindowRegister(kWindowKindFloating, formTools, 0, false);
  WindowRegister(kWindowKindFloating, procTools, 0, false);
  WindowSetTypeValue(formTools, TbxFourCC("USER"), TbxFourCC("FORM"));
  WindowSetTypeValue(procTools, TbxFourCC("USER"), TbxFourCC("PROC"));
  const TbxNativeWindow form = NewWindow(60);
  WindowRegister(kWindowKindDocument, form, 0, false);
  WindowSendEvent(form, TbxFourCC("FORM"));
  FloatingWindowsFollowFront(false);
  clock_.AdvanceTicks(6);
  FloatingWindowsFollowFront(false);
  EXPECT_TRUE(TbxWindowIsVisible(procTools)) << "not due yet";
  clock_.AdvanceTicks(1);
  FloatingWindowsFollowFront(false);
  EXPECT_TRUE(TbxWindowIsVisible(formTools));
  EXPECT_FALSE(TbxWindowIsVisible(procTools));
  EXPECT_TRUE(WindowIsHiddenByProcess(procTools));
  // RetargetFloatingWindows: the PROC tools follow FORM windows for a while.
  RetargetFloatingWindows(TbxFourCC("PROC"), TbxFourCC("FORM"), false);
  FloatingWindowsFollowFront(false);
  clock_.AdvanceTicks(7);
  FloatingWindowsFollowFront(false);
  EXPECT_TRUE(TbxWindowIsVisible(procTools));
  RetargetFloatingWindows(0, 0, true);
  EXPECT_EQ(WindowEntryFind(procTools, false)->ownerType, TbxFourCC("PROC"));
  // An untyped document in front hides them all.
  const TbxNativeWindow plain = NewWindow(100);
  WindowRegister(kWindowKindDocument, plain, 0, false);
  FloatingWindowsFollowFront(false);
  clock_.AdvanceTicks(7);
  FloatingWindowsFollowFront(false);
  EXPECT_FALSE(TbxWindowIsVisible(formTools));
  EXPECT_FALSE(TbxWindowIsVisible(procTools));
}

// A special window of another process is passed over, unless its reference
// value keeps it.
TEST_F(TypedWindowTest, FrontNonSpecialWindowPassesOverOtherProcessesSpecialWindows) {
  const int16_t other = ProcessOf(Spawn(YieldForever));
  Rounds(1);
  const TbxNativeWindow plain = NewWindow(60);
  const TbxNativeWindow special = NewWindow(90);
  WindowRegister(kWindowKindDocument, special, other, false);
  TbxWindowSetKind(special, kWindowKindHelpTag);
  EXPECT_EQ(FrontNonSpecialWindow(), plain);
  EXPECT_EQ(FrontNonSpecialWindowByRef(), plain);
  TbxWindowSetRefCon(special, kKeptSpecialRefCon);
  EXPECT_EQ(FrontNonSpecialWindow(), plain);
  EXPECT_EQ(FrontNonSpecialWindowByRef(), special);
}

// A control moved and sized is drawn once; the dimmed highlight and the
// marker title.
TEST_F(TypedWindowTest, ControlRoutines) {
  const TbxNativeWindow w = NewWindow(60);
  const TbxControl c =
      TbxControlNew(w, TbxRect{10, 10, 30, 80},
                    reinterpret_cast<const uint8_t*>("\x03\xC5\xB9\xBE"), true, 0, 0, 1, 0, 0);
  ASSERT_NE(c, 0u);
  ControlSetBounds(c, TbxRect{40, 20, 60, 120});
  const TbxRect r = TbxControlRect(c);
  EXPECT_EQ((std::vector<int16_t>{r.top, r.left, r.bottom, r.right}),
            (std::vector<int16_t>{40, 20, 60, 120}));
  EXPECT_TRUE(TbxControlIsVisible(c));
  EXPECT_TRUE(ControlTitleIsMarker(c));
  TbxControlSetTitle(c, reinterpret_cast<const uint8_t*>("\x02OK"));
  EXPECT_FALSE(ControlTitleIsMarker(c));
  SetControlDimmed(c, true);
  EXPECT_EQ(TbxControlGetHilite(c), 255);
  SetControlDimmed(c, false);
  EXPECT_EQ(TbxControlGetHilite(c), 0);
  SetControlDimmed(0, true);  // nothing for no control
  EXPECT_FALSE(ControlTitleIsMarker(0));
}

// The current port's window gets its grow box drawn into its port; a port
// of no window is left alone.
TEST_F(TypedWindowTest, TheCurrentPortsWindowGetsItsGrowBox) {
  const TbxNativeWindow w = NewWindow(60);
  const TbxPort port = TbxWindowGetPort(w);
  const TbxRect box = TbxWindowGrowBoxOf(TbxWindowGetLook(w), TbxRect{0, 0, 100, 200});
  ASSERT_LT(box.top, box.bottom);
  const TbxPort saved = TbxPortGet();
  TbxPortSet(port);
  const uint32_t before = TbxPixelGet(box.left, box.top);
  CurrentPortPlatformCall();
  EXPECT_EQ(TbxPortGet(), port);
  EXPECT_NE(TbxPixelGet(box.left, box.top), before) << "the box's edge line";
  EXPECT_EQ(TbxPixelGet(int16_t(box.left - 2), int16_t(box.top - 2)), before) << "the content";
  const TbxPort offscreen = TbxPortNew(TbxRect{0, 0, 100, 200}, 0);
  TbxPortSet(offscreen);
  CurrentPortPlatformCall();
  EXPECT_EQ(TbxPixelGet(box.left, box.top), before);
  TbxPortSet(saved);
  TbxPortDispose(offscreen);
}

}  // namespace
