#include "shell/windows/window_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/tbx_dialogs.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_time.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ordinals.h"
#include "platform/tbx_ports.h"
#include "processes/event_queues.h"
#include "processes/process_test_support.h"
#include "shell/windows/event_call_patches.h"
#include "shell/windows/event_routing.h"
#include "shell/windows/pending_updates.h"
#include "shell/windows/window_forwarders.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_searches.h"

namespace {

using process_test::ProcessTest;
using process_test::YieldForever;

const unsigned char kTitle[] = "\x01W";

TbxNativeWindow NewWindow(int16_t top, int16_t procId = 0, bool visible = true) {
  const TbxRect bounds{top, 40, static_cast<int16_t>(top + 100), 240};
  return TbxWindowNew(bounds, kTitle, visible, procId, kTbxWindowInFront, true, 0);
}

// The kinds of the queued kind-38 events of process n: (window, modifiers).
std::vector<std::pair<uint32_t, uint16_t>> ActivationChanges(int16_t n) {
  std::vector<std::pair<uint32_t, uint16_t>> out;
  ProcessEntry* e = ProcessEntryAt(n);
  if (e == nullptr || e->queue == nullptr) return out;
  for (VQzEventIterator it(e->queue, kEventMaskAll); it.Current() != nullptr; it.Next())
    if (it.Current()->Kind() == kEventActivationChange)
      out.emplace_back(it.Current()->Message(), it.Current()->Record().modifiers);
  return out;
}

class WindowTableTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    tbx::ResetToolboxWindows();
    WindowTableReset();
  }
  void TearDown() override {
    RemoveWindowLayer();
    tbx::ResetDispatch();
    tbx::ResetToolboxWindows();
    ProcessTest::TearDown();
  }
  // Two processes that wait for ever; their numbers.
  void TwoProcesses() {
    first_ = ProcessOf(Spawn(YieldForever));
    second_ = ProcessOf(Spawn(YieldForever));
    Rounds(1);
  }
  int16_t first_ = 0, second_ = 0;
};

TEST_F(WindowTableTest, TheEleventhWindowGrowsTheTableAndRemovalShiftsDown) {
  std::vector<TbxNativeWindow> windows;
  for (int i = 0; i < 11; ++i) {
    windows.push_back(NewWindow(int16_t(30 + i)));
    ASSERT_NE(WindowRegister(1, windows.back(), 0, false), nullptr);
    EXPECT_EQ(WindowTableCapacity(), i < 10 ? 10 : 20) << "after window " << i + 1;
  }
  WindowForget(windows[2]);
  ASSERT_EQ(WindowTableCount(), 10);
  for (int16_t i = 3; i <= 10; ++i) EXPECT_EQ(WindowEntryAt(i)->window, windows[size_t(i)]);
  EXPECT_EQ(WindowEntryIndex(windows[2]), 0);
}

TEST_F(WindowTableTest, AWindowThatCannotBeRegisteredIsUnknown) {
  for (int i = 0; i < 10; ++i) WindowRegister(1, NewWindow(int16_t(30 + i)), 0, false);
  const TbxNativeWindow eleventh = NewWindow(60);
  tbx::FailAllocation(1);
  EXPECT_EQ(WindowRegister(1, eleventh, 0, false), nullptr);
  tbx::ResetMemoryControls();
  EXPECT_EQ(WindowTableCapacity(), 10);
  EXPECT_EQ(WindowEntryData(eleventh), 0);
  EXPECT_EQ(ProcessOfWindow(eleventh), 0);
}

TEST_F(WindowTableTest, KindsFromDefinitions) {
  struct Case {
    int32_t kind;
    int16_t definition;
    int32_t want;
  };
  const Case cases[] = {{5, 1, 5},   {0, 1, 4},    {0, 5, 4}, {0, 255, 8},
                        {0, 720, 2}, {0, 1984, 2}, {0, 0, 1}, {0, 16, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(WindowKindOf(c.kind, c.definition), c.want) << c.kind << " " << c.definition;
  SetCreatingFloatingWindows(true);
  EXPECT_EQ(WindowKindOf(0, 0), 2);
  SetCreatingFloatingWindows(false);
}

TEST_F(WindowTableTest, AModalBehindADocumentIsActivatedOnlyWithoutTheLayerCheck) {
  TwoProcesses();
  const TbxNativeWindow modal = NewWindow(40);
  const TbxNativeWindow document = NewWindow(60);  // in front of the modal
  WindowRegister(4, modal, first_, false);
  WindowRegister(1, document, first_, false);
  EXPECT_FALSE(WindowActivate(modal, false, false));
  EXPECT_TRUE(WindowActivate(modal, false, true));
  EXPECT_TRUE(WindowIsShown(modal));
  EXPECT_FALSE(WindowActivate(modal, false, true)) << "the active window again does nothing";

  // The old active window's owner hears of its deactivation, the new one's
  // of its activation.
  EXPECT_TRUE(WindowActivate(document, false, false));
  // (The modal dialog's deactivation cancels its activation still queued.)
  const std::vector<std::pair<uint32_t, uint16_t>> want = {{document, 1}};
  EXPECT_EQ(ActivationChanges(first_), want);
  EXPECT_FALSE(WindowIsShown(modal));
}

TEST_F(WindowTableTest, ProcessOfWindow) {
  TwoProcesses();
  const TbxNativeWindow toolBar = NewWindow(20);
  SetToolBarWindow(toolBar);
  EXPECT_EQ(ProcessOfWindow(toolBar), 1) << "unregistered, still process 1's";
  const TbxNativeWindow w = NewWindow(80);
  WindowRegister(1, w, second_, false);
  EXPECT_EQ(ProcessOfWindow(w), second_);
  EXPECT_EQ(ProcessOfWindow(0), 0);
  ProcessDeleteOther(second_);
  Rounds(1);
  EXPECT_EQ(ProcessOfWindow(w), 0) << "the owner's entry is free";
}

TEST_F(WindowTableTest, FindWindowBehindKeepsTheLayers) {
  // Front to back: modal m, floating f, documents d2 and d1.
  const TbxNativeWindow d1 = NewWindow(40);
  const TbxNativeWindow d2 = NewWindow(50);
  const TbxNativeWindow f = NewWindow(60);
  const TbxNativeWindow m = NewWindow(70);
  WindowRegister(1, d1, 0, false);
  WindowRegister(1, d2, 0, false);
  WindowRegister(2, f, 0, false);
  WindowRegister(4, m, 0, false);
  ASSERT_EQ(TbxWindowListFirst(), m);
  struct Case {
    const char* name;
    TbxNativeWindow behind;
    int32_t kind;
    TbxNativeWindow want;
  };
  const Case cases[] = {
      {"a document at the front goes behind the floater", kTbxWindowInFront, 1, f},
      {"a modal dialog at the front stays in front", kTbxWindowInFront, 4, kTbxWindowInFront},
      {"a floater behind the modal dialog", kTbxWindowInFront, 2, m},
      {"a request among its own kind is kept", d1, 1, d1},
      {"a request passed already: the front of the layer", m, 1, f},
      {"a request of a lower kind: the front of the layer", d1, 2, m},
  };
  for (const Case& c : cases) EXPECT_EQ(FindWindowBehind(0, c.behind, c.kind), c.want) << c.name;
}

TEST_F(WindowTableTest, ClicksGoToTheCapturingProcess) {
  TwoProcesses();
  InstallWindowLayer();
  const TbxNativeWindow w = NewWindow(100);
  WindowRegister(1, w, first_, false);
  ProcessEventRecord click;
  click.kind = kEventMouseDown;
  click.where = TbxPoint{150, 100};
  EXPECT_EQ(RouteEventToProcess(&click), first_);
  SetCapturingProcess(second_);
  EXPECT_EQ(RouteEventToProcess(&click), second_);
  click.where = TbxPoint{700, 900};  // the desk
  EXPECT_EQ(RouteEventToProcess(&click), second_);
}

// Keys go to the capturing process, but Command-Shift-Backspace (or the
// character 0x28) stops the capture, raises the user break and goes nowhere.
TEST_F(WindowTableTest, CommandShiftBackspaceBreaksTheCapture) {
  TwoProcesses();
  InstallWindowLayer();
  TakeUserBreak();
  ProcessEventRecord key;
  key.kind = kEventKeyDown;
  key.message = 0x08;
  key.modifiers = kTbxCmdKey;
  SetCapturingProcess(second_);
  EXPECT_EQ(RouteEventToProcess(&key), second_) << "Command alone: the capture's";
  EXPECT_FALSE(UserBreakRaised());
  for (const uint32_t character : {0x08u, 0x28u}) {
    SetCapturingProcess(second_);
    key.message = character;
    key.modifiers = kTbxCmdKey | kTbxShiftKey;
    EXPECT_EQ(RouteEventToProcess(&key), 0) << character;
    EXPECT_EQ(GetFrontProcess(), 0) << "the capture ends";
    EXPECT_TRUE(TakeUserBreak()) << character;
    EXPECT_FALSE(UserBreakRaised()) << "taken once";
  }
  tbx::ResetOrdinalCalls();
  PlatformCall373(5, -7);
  EXPECT_EQ(TbxOrdinal373Calls().count, 1);
  EXPECT_EQ(TbxOrdinal373Calls().first, 5);
  EXPECT_EQ(TbxOrdinal373Calls().second, -7);
}

TEST_F(WindowTableTest, AClickBehindTheProcesssModalDialogDoesNotActivate) {
  TwoProcesses();
  InstallWindowLayer();
  SetNextWindowKind(1);
  const TbxNativeWindow document = NewWindow(100);
  SetNextWindowKind(4);
  const TbxNativeWindow dialog = NewWindow(300, 1);
  ASSERT_TRUE(WindowIsShown(dialog));
  // The document's content below the dialog.
  ProcessEventRecord click;
  click.kind = kEventMouseDown;
  click.where = TbxPoint{150, 100};
  TbxNativeWindow hit = 0;
  ASSERT_EQ(TbxWindowFind(click.where, &hit), kTbxInContent);
  ASSERT_EQ(hit, document);
  EXPECT_EQ(RouteEventToProcess(&click), 0);
  EXPECT_FALSE(WindowIsShown(document));
  EXPECT_TRUE(WindowIsShown(dialog));
}

// Events got through the toolbox calls: a click behind the modal dialog goes
// to the dialog's process, a key to the modal window's; each is posted to
// its receiver unless the receiver is the capturing process.
TEST_F(WindowTableTest, ToolboxEventsArePostedToTheirReceiver) {
  TwoProcesses();
  InstallWindowLayer();
  const TbxNativeWindow document = NewWindow(100);
  WindowRegister(1, document, first_, false);
  const TbxNativeWindow dialog = NewWindow(300, 1);
  WindowRegister(4, dialog, second_, false);
  SetModalWindow(dialog);
  const auto queued = [](int16_t n, uint16_t kind) {
    size_t count = 0;
    for (VQzEventIterator it(ProcessEntryAt(n)->queue, kEventMaskAll); it.Current() != nullptr;
         it.Next())
      count += it.Current()->Kind() == kind ? 1 : 0;
    return count;
  };
  ProcessEventRecord record;
  record.kind = kEventMouseDown;
  record.where = TbxPoint{150, 100};  // the document's content
  VQzEvent* click = NewQzEvent(record);
  EXPECT_EQ(RouteEventForToolbox(click), second_);
  EXPECT_EQ(queued(second_, kEventMouseDown), 1u);
  EXPECT_EQ(queued(first_, kEventMouseDown), 0u);
  SetCapturingProcess(second_);
  EXPECT_EQ(RouteEventForToolbox(click), second_);
  EXPECT_EQ(queued(second_, kEventMouseDown), 1u) << "the capturing process takes it itself";
  SetCapturingProcess(0);
  click->Release();

  record.kind = kEventKeyDown;
  record.message = 'a';
  VQzEvent* key = NewQzEvent(record);
  EXPECT_EQ(RouteEventForToolbox(key), second_);
  EXPECT_EQ(queued(second_, kEventKeyDown), 1u);
  key->Release();
  EXPECT_EQ(RouteEventForToolbox(nullptr), 0);
}

// The platform's own dialog is drawn at its update by nobody's process (its
// update taken), and closing it forgets it.
TEST_F(WindowTableTest, ThePlatformDialogIsUpdatedAtOnce) {
  TwoProcesses();
  InstallWindowLayer();
  const TbxNativeWindow dialog = NewWindow(100);
  WindowSetProcess(dialog, first_);
  ProcessEventRecord update;
  update.kind = kEventUpdate;
  update.message = dialog;
  ASSERT_FALSE(TbxWindowUpdateRegion(dialog).Empty());
  EXPECT_EQ(RouteEventToProcess(&update), first_) << "not the platform's yet";
  SetPlatformDialogWindow(dialog);
  EXPECT_EQ(RouteEventToProcess(&update), 0);
  EXPECT_TRUE(TbxWindowUpdateRegion(dialog).Empty());
  update.kind = kEventActivate;
  EXPECT_FALSE(PlatformDialogEvent(update));
  ClosePlatformDialog();
  EXPECT_EQ(GetPlatformDialogWindow(), 0u);
  EXPECT_FALSE(TbxWindowIsToolbox(dialog));
  EXPECT_EQ(WindowEntryIndex(dialog), 0);
  ClosePlatformDialog();  // none: nothing
}

TEST_F(WindowTableTest, PendingUpdatesWaitForTheHold) {
  TwoProcesses();
  InstallWindowLayer();
  const TbxNativeWindow w = NewWindow(100);
  WindowSetProcess(w, first_);
  WindowInvalRect(w, TbxRect{0, 0, 10, 10});
  WindowAdjustUpdateHold(w, false);
  EXPECT_EQ(NextUpdateEvent(first_, false), nullptr) << "held";
  WindowAdjustUpdateHold(w, true);
  VQzEvent* update = NextUpdateEvent(first_, true);
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->Kind(), kEventUpdate);
  EXPECT_EQ(update->Message(), w);
  update->Release();
  EXPECT_EQ(PendingUpdateRegion(w), nullptr) << "taken into the window";
  EXPECT_FALSE(TbxWindowUpdateRegion(w).Empty());
}

// The layer's straight calls reach the platform: the update bracket limits
// drawing to the update region and empties it, the origin moves the port's
// rectangle, and the hide hides.
TEST_F(WindowTableTest, TheForwardersHideOriginAndBracketTheUpdate) {
  const TbxNativeWindow window = NewWindow(40);
  TbxPortSet(TbxWindowGetPort(window));
  TbxWindowValidRect(window, TbxRect{0, 0, 100, 200});  // a new window is all update
  TbxWindowInvalRect(window, TbxRect{0, 0, 10, 10});
  ASSERT_FALSE(TbxWindowUpdateRegion(window).Empty());
  WindowBeginUpdate(window);
  EXPECT_TRUE(TbxWindowUpdateRegion(window).Empty());
  TbxRect vis{};
  ASSERT_TRUE(TbxPortVisRgnBounds(TbxPortGet(), &vis));
  EXPECT_EQ(vis.bottom, 10) << "drawing limited to the update";
  EXPECT_EQ(vis.right, 10);
  WindowEndUpdate(window);
  ASSERT_TRUE(TbxPortVisRgnBounds(TbxPortGet(), &vis));
  EXPECT_GT(vis.right, 10) << "the visible region is back";

  SetPortOrigin(5, 7);
  EXPECT_EQ(TbxPortRect().top, 7);
  EXPECT_EQ(TbxPortRect().left, 5);

  WindowHide(window);
  EXPECT_FALSE(TbxWindowIsVisible(window));
}

TEST_F(WindowTableTest, ATitleBarOffEveryScreenMovesBelowTheToolBar) {
  const TbxRect screen{0, 0, 700, 1000};
  const TbxRect off{-400, -900, -200, -600};
  const TbxRect moved = KeepTitleBarOnScreen(off, screen, 30);
  EXPECT_EQ(moved.top, 80);
  EXPECT_EQ(moved.left, 20);
  EXPECT_EQ(moved.bottom - moved.top, 200);
  EXPECT_EQ(moved.right - moved.left, 300);
  const TbxRect on{100, 100, 300, 400};
  EXPECT_EQ(KeepTitleBarOnScreen(on, screen, 30).top, 100);
  const TbxRect parked{-3000, 0, -2000, 100};
  EXPECT_EQ(KeepTitleBarOnScreen(parked, screen, 30).top, -3000);
}

// ---- Event-call patches ------------------------------------------------------

class EventCallPatchTest : public WindowTableTest {
 protected:
  void SetUp() override {
    WindowTableTest::SetUp();
    InstallWindowLayer();
  }
};

TEST_F(EventCallPatchTest, APollingProcessYieldsFromItsSixtyFirstCallOnceThirtyTicksPass) {
  int calls = 0;
  // Each call takes a tick, so 30 ticks have passed long before the 61st.
  const int16_t n = ProcessOf(Spawn([&] {
    TbxEvent event{};
    for (;;) {
      TbxEventGet(0xFFFF, &event);
      ++calls;
      clock_.AdvanceTicks(1);
    }
  }));
  ASSERT_NE(n, 0);
  EXPECT_EQ(calls, 60) << "the first stretch ends inside the 61st call";
  Rounds(1);
  EXPECT_EQ(calls, 61) << "from then on every call yields";
  // An event posted to the process starts the count again.
  // An event posted to the process (the pump's bookkeeping) starts the
  // count again: 60 more calls before the next yield.
  ProcessEntryAt(n)->eventCallsSincePost = 0;
  ProcessEntryAt(n)->lastPostTick = TbxTickCount();
  Rounds(1);
  EXPECT_EQ(calls, 62 + 60);
}

TEST_F(EventCallPatchTest, TheFiveHundredFirstActivateOnlyCallMakesUpAnActivate) {
  const TbxNativeWindow w = NewWindow(100);
  TbxEvent event{};
  while (tbx::NextWindowEvent(0x100, true, &event)) {
  }
  for (int i = 0; i < 500; ++i) {
    event = TbxEvent{};
    TbxEventGet(0x100, &event);
    const uint16_t what = event.what;
    ASSERT_NE(what, kTbxActivateEvt) << "call " << i + 1;
  }
  EXPECT_TRUE(TbxEventGet(0x100, &event));
  const uint16_t what = event.what, modifiers = event.modifiers;
  const uint32_t message = event.message;
  EXPECT_EQ(what, kTbxActivateEvt);
  EXPECT_EQ(message, w);
  EXPECT_EQ(modifiers & kTbxActiveFlag, kTbxActiveFlag);
  TbxEventGet(0x40, &event);
  EXPECT_EQ(ActivateOnlyCallCount(), 0) << "another mask resets the count";
}

TEST_F(EventCallPatchTest, ModalDialogWaitsWhileItsProcessIsHidden) {
  bool returned = false;
  const int16_t n = ProcessOf(Spawn([&] {
    int16_t item = 0;
    TbxModalDialog(nullptr, &item);
    returned = true;
    YieldForever();
  }));
  ASSERT_NE(n, 0);
  // The creation ran the first stretch: hide it before the dialog returns.
  EXPECT_TRUE(returned) << "a shown process's dialog returns";
  returned = false;
  const int16_t hidden = ProcessOf(Spawn([&] {
    ProcessEntryAt(GetCurrentProcessNum())->hidden = 1;
    int16_t item = 0;
    TbxModalDialog(nullptr, &item);
    returned = true;
    YieldForever();
  }));
  Rounds(3);
  EXPECT_FALSE(returned);
  ProcessEntryAt(hidden)->hidden = 0;
  Rounds(2);
  EXPECT_TRUE(returned);
}

TEST_F(EventCallPatchTest, NewWindowsAreRegisteredForTheirProcess) {
  TbxNativeWindow made = 0;
  const int16_t n = ProcessOf(Spawn([&] {
    made = NewWindow(100);
    YieldForever();
  }));
  ASSERT_NE(made, 0u);
  EXPECT_EQ(ProcessOfWindow(made), n);
  EXPECT_EQ(WindowEntryData(made), 1);
  EXPECT_TRUE(WindowIsShown(made)) << "a new front window is activated";
  TbxWindowDispose(made);
  EXPECT_EQ(WindowEntryIndex(made), 0) << "disposing forgets it";
}

}  // namespace
