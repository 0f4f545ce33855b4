// The icon bar's buttons, the tooltips' timing, size and placement, and the
// toolbar without a window.
#include "shell/toolbar/toolbar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "shell/toolbar/tooltips.h"
#include "shell/windows/window_table.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/typed_windows.h"
#include "shell/windows/scope_savers.h"
#include "processes/process_test_support.h"
#include "processes/process_table.h"
#include "processes/task_user.h"
#include "processes/event_queues.h"
#include "platform/tbx_draw.h"

namespace {

int16_t gMeasuredWidth = 0;
bool Measure(const std::string&, int16_t* width, int16_t* height) {
  *width = gMeasuredWidth;
  *height = 15;
  return gMeasuredWidth > 0;
}

void AddMenu(int16_t id, const std::vector<std::string>& items) {
  unsigned char title[] = "\001M";
  const TbxMenu menu = TbxMenuNew(id, title);
  for (const std::string& item : items) {
    unsigned char text[256];
    text[0] = uint8_t(item.size());
    std::memcpy(text + 1, item.data(), item.size());
    TbxMenuAppend(menu, text);
  }
  TbxMenuInsert(menu, 0);
}

class ToolBarTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    tbx::SetClock(&clock_);
    tbx::ResetToolboxWindows();
    ResetToolTips();
    TbxFileSpec fileSpec = FileSpecOf("menus.rsrc");
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ASSERT_GT(TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm), 0);
    gMeasuredWidth = 0;
    SetToolTipHooks({&Measure});
  }
  void TearDown() override {
    ResetToolTips();
    SetToolTipHooks({});
    tbx::ResetMenus();
    tbx::ResetInput();
    tbx::ResetToolboxWindows();
    tbx::CloseAllResourceFiles();
    tbx::SetClock(nullptr);
    PseudoTest::TearDown();
  }
  // 'Micn' id: a big-endian count, then (item, icon) pairs.
  static void AddMenuIcons(int16_t id, const std::vector<std::pair<int16_t, int16_t>>& icons) {
    std::vector<uint8_t> b = {0, uint8_t(icons.size())};
    for (auto [item, icon] : icons) {
      b.insert(b.end(), {uint8_t(item >> 8), uint8_t(item), uint8_t(icon >> 8), uint8_t(icon)});
    }
    TbxHandle h = TbxHandleNew(int32_t(b.size()));
    std::memcpy(TbxHandleDeref(h), b.data(), b.size());
    TbxResourceAdd(h, kMenuIconsType, id, nullptr);
  }
  static void MoveMouse(int x, int y) {
    TbxInputRecord move;
    move.message = kTbxMsgMouseMove;
    move.x = x;
    move.y = y;
    TbxInputPost(move);
  }
  void Ticks(uint32_t n) { clock_.AdvanceTicks(n); }
  static TbxEvent Event(uint16_t what) { return TbxEvent{what, 0, TbxTickCount(), {0, 0}, 0}; }

  tbx::FakeClock clock_;
};

TEST_F(ToolBarTest, TwoMenusOfTwoIconsLayOutTheirButtons) {
  AddMenu(200, {"Open", "Close", "Quit"});
  AddMenu(201, {"Cut", "Copy"});
  AddMenuIcons(200, {{1, 500}, {2, 501}});
  AddMenuIcons(201, {{1, 600}, {2, 601}});
  OldQzToolBar bar;
  bar.BuildItems();
  ASSERT_EQ(bar.items().size(), 4u);
  const int16_t want[4][2] = {{7, 33}, {32, 58}, {64, 90}, {89, 115}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(bar.items()[i].left, want[i][0]) << i;
    EXPECT_EQ(bar.items()[i].right, want[i][1]) << i;
    EXPECT_TRUE(bar.items()[i].visible);
  }
  EXPECT_EQ(bar.items()[2].icon, 600);
  EXPECT_EQ(bar.HitItem(TbxPoint{10, 40}), 1) << "the first button holding the point";
  EXPECT_EQ(bar.HitItem(TbxPoint{30, 40}), -1) << "below the buttons";
  EXPECT_EQ(bar.ItemText(3), "Copy");
  // Item 0 is never shown and moves the next button on by 4.
  AddMenuIcons(201, {{0, 600}, {2, 601}});
  OldQzToolBar other;
  other.RegisterMenuIcons(201, {{0, 600}, {2, 601}});
  other.BuildItems();
  ASSERT_EQ(other.items().size(), 4u);
  EXPECT_FALSE(other.items()[2].visible);
  EXPECT_EQ(other.items()[3].left, 57 + 4 + 7);
}

TEST_F(ToolBarTest, ATipIsDueAfter45TicksThenTheNextTickAndAgain45AfterAClick) {
  MoveMouse(100, 100);
  EXPECT_FALSE(ToolTipIsDue()) << "the mouse moved";
  Ticks(45);
  EXPECT_FALSE(ToolTipIsDue());
  Ticks(1);
  EXPECT_TRUE(ToolTipIsDue());

  ShowToolTip("Open", TbxRect{90, 90, 110, 110}, 0, 0);
  ASSERT_NE(CurrentToolTip().window, 0u);
  TbxEvent null = Event(kTbxNullEvent);
  ToolTipEventFilter(&null);
  EXPECT_EQ(CurrentToolTip().delay, 0u);
  MoveMouse(200, 200);  // leaves the tool: hidden, the position forgotten
  ToolTipEventFilter(&null);
  EXPECT_EQ(CurrentToolTip().window, 0u);
  EXPECT_FALSE(ToolTipIsDue());
  Ticks(1);
  EXPECT_TRUE(ToolTipIsDue()) << "the next tick once a tip was shown";

  TbxEvent click = Event(kTbxMouseDown);
  ToolTipEventFilter(&click);
  EXPECT_EQ(CurrentToolTip().delay, 45u);
  Ticks(45);
  EXPECT_FALSE(ToolTipIsDue());
  Ticks(1);
  EXPECT_TRUE(ToolTipIsDue());
}

TEST_F(ToolBarTest, ATipShownPast300TicksBlocksTipsUntilTheMouseMoves) {
  MoveMouse(100, 100);
  ToolTipIsDue();  // the mouse's place noted, as before any tip is shown
  ShowToolTip("Open", TbxRect{90, 90, 110, 110}, 0, 0);
  TbxEvent null = Event(kTbxNullEvent);
  Ticks(300);
  ToolTipEventFilter(&null);
  EXPECT_NE(CurrentToolTip().window, 0u) << "300 ticks are not past 300";
  Ticks(1);
  ToolTipEventFilter(&null);
  EXPECT_EQ(CurrentToolTip().window, 0u);
  Ticks(5000);
  EXPECT_FALSE(ToolTipIsDue()) << "the mouse has not moved";
  MoveMouse(101, 100);
  EXPECT_FALSE(ToolTipIsDue());
  Ticks(1);
  EXPECT_TRUE(ToolTipIsDue());
}

TEST_F(ToolBarTest, HidingWithoutATipOnlySuppressesWhenAsked) {
  MoveMouse(10, 10);
  ToolTipIsDue();
  const uint32_t before = CurrentToolTip().lastChange;
  Ticks(3);
  HideToolTip(false);
  EXPECT_EQ(CurrentToolTip().lastChange, before);
  HideToolTip(true);
  EXPECT_EQ(CurrentToolTip().lastChange, TbxTickCount() + 100000);
}

TEST_F(ToolBarTest, AWideTextGivesA404PixelTipKeptOnTheScreen) {
  MoveMouse(100, 100);
  gMeasuredWidth = 520;
  int16_t w = 10, h = 12;
  ToolTipTextSize("long", &w, &h);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 15);
  gMeasuredWidth = 0;  // no text editor: the sizes given stay, cut to 400
  w = 450, h = 12;
  ToolTipTextSize("long", &w, &h);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 12);

  gMeasuredWidth = 520;
  ShowToolTip("a long text", TbxRect{90, 90, 110, 110}, 0, 0);
  ASSERT_NE(CurrentToolTip().window, 0u);
  const TbxRect r = TbxWindowContentRect(CurrentToolTip().window);
  EXPECT_EQ(r.right - r.left, 404);
  EXPECT_EQ(r.top, 116);
  EXPECT_EQ(r.left, 116);
}

TEST_F(ToolBarTest, RectanglesAreMovedOntoTheirMonitor) {
  const MonitorRect monitor{0, 0, 1024, 768};
  struct Case {
    TbxRect in, want;
  };
  const Case cases[] = {
      {{10, 1000, 30, 1100}, {10, 924, 30, 1024}},  // past the right edge
      {{760, 10, 790, 50}, {738, 10, 768, 50}},     // past the bottom
      {{-5, -20, 10, 30}, {0, 0, 15, 50}},          // above and left
      {{100, 100, 900, 1300}, {0, 0, 800, 1200}},   // larger than the monitor
  };
  for (const Case& c : cases) {
    TbxRect r = c.in;
    KeepRectInMonitor(monitor, &r);
    EXPECT_EQ(r.top, c.want.top);
    EXPECT_EQ(r.left, c.want.left);
    EXPECT_EQ(r.bottom, c.want.bottom);
    EXPECT_EQ(r.right, c.want.right);
  }
}

TEST_F(ToolBarTest, WithoutAWindowTheToolBarShowsNothing) {
  EXPECT_EQ(ToolBarHeightForMode(3), 0);
  EXPECT_EQ(ToolBarHeightForMode(0), 55);
  EXPECT_EQ(ToolBarHeightForMode(2), 30);
  ToolBarQz bar;
  bar.Update();
  EXPECT_EQ(bar.mode(), -1);
  const TbxRect r = bar.GetPortRect();
  EXPECT_EQ(r.top | r.left | r.bottom | r.right, 0);
  // A 'Tool' command event answers its command without tracking the menus.
  const TbxEvent tool{kTbxMouseDown, kToolCommandMessage, 0x00C80002u, {-1, -1}, 0};
  EXPECT_EQ(MenuCommandForClick(tool), 0x00C80002);
}

TEST_F(ToolBarTest, GivenAWindowTheIconBarShowsTheTipOfTheButtonUnderTheMouse) {
  AddMenu(200, {"Open", "Close"});
  AddMenuIcons(200, {{1, 500}, {2, 501}});
  CreateToolBar();
  ToolBarQz* bar = GetToolBar();
  const TbxNativeWindow window =
      TbxWindowNew(TbxRect{40, 0, 70, 400}, nullptr, true, 3, kTbxWindowInFront, false, 0);
  bar->SetWindow(window);
  bar->Update();
  EXPECT_EQ(bar->mode(), -1) << "a window without a form stays as it is";
  bar->SetMode(2);
  EXPECT_EQ(bar->mode(), 2);
  ASSERT_EQ(bar->iconBar()->items().size(), 2u);
  MoveMouse(40, 52);  // over "Close" (32-58), 12 below the window's top
  TbxEvent null = Event(kTbxNullEvent);
  ToolTipEventFilter(&null);
  Ticks(46);
  ToolTipEventFilter(&null);
  ASSERT_NE(CurrentToolTip().window, 0u);
  EXPECT_EQ(CurrentToolTip().text, "Close");
  // A tip asked for a button by its index, with the text given.
  HideToolTip(false);
  EXPECT_FALSE(ToolBarShowItemTip(2, "None", 0, 0)) << "past the buttons";
  EXPECT_EQ(CurrentToolTip().window, 0u);
  EXPECT_TRUE(ToolBarShowItemTip(0, "Opening", 12, 4));
  ASSERT_NE(CurrentToolTip().window, 0u);
  EXPECT_EQ(CurrentToolTip().text, "Opening");
  DisposeToolBar();
  EXPECT_EQ(GetToolBar(), nullptr);
  EXPECT_FALSE(ToolBarShowItemTip(0, "Opening", 0, 0));
}

// The toolbar's window among the program's windows: its events come
// through the window-type table.
class ToolBarWindowTest : public process_test::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    tbx::ResetToolboxWindows();
    InstallWindowLayer();
    app_ = ProcessOf(Spawn(process_test::YieldForever));
    AddMenu(200, {"Open", "Close"});
    CreateToolBar();
    bar_ = TbxWindowNew(TbxRect{40, 0, 70, 400}, nullptr, true, 3, kTbxWindowInFront, false, 0);
    GetToolBar()->iconBar()->RegisterMenuIcons(200, {{1, 500}, {2, 501}});
    GetToolBar()->SetWindow(bar_);
    GetToolBar()->SetMode(2);
    // The frontmost language window, whose owner gets the commands.
    const TbxNativeWindow language = OpenLanguageWindow(TbxRect{200, 100, 300, 300}, false, nullptr,
                                                        true, 0, 1, kTbxWindowInFront, true, 0);
    WindowSetProcess(language, app_);
  }
  void TearDown() override {
    DisposeToolBar();
    tbx::ResetMenus();
    tbx::ResetInput();
    RemoveWindowLayer();
    tbx::ResetToolboxWindows();
    ProcessTest::TearDown();
  }
  // A press at (x, y) of the bar's window, released at (x2, y2), handed to
  // the window as the routing does.
  void Click(int x, int y, int x2, int y2) {
    const auto post = [](uint32_t message, uintptr_t wParam, int h, int v) {
      TbxInputPost(TbxInputRecord{0, message, wParam, intptr_t((v + 40) << 16 | h), 0, h, v + 40});
    };
    post(kTbxMsgLButtonDown, kTbxMkLButton, x, y);
    post(kTbxMsgMouseMove, kTbxMkLButton, x2, y2);
    post(kTbxMsgLButtonUp, 0, x2, y2);
    TbxEvent event{};
    ASSERT_TRUE(TbxEventNext(1 << kTbxMouseDown, &event, 0));
    ProcessEventRecord press;
    press.kind = kEventMouseDown;
    press.where = event.where;
    EXPECT_TRUE(WindowHandleEvent(bar_, &press));
    TbxEventsFlush(0xFFFF, 0);
  }
  // The command events queued for the application: their time fields.
  std::vector<uint32_t> Commands() {
    std::vector<uint32_t> out;
    for (VQzEventIterator it(ProcessEntryAt(app_)->queue, kEventMaskAll); it.Current() != nullptr;
         it.Next())
      if (it.Current()->Message() == kToolCommandMessage) {
        const uint32_t when = it.Current()->Record().when;  // the record is packed
        out.push_back(when);
      }
    return out;
  }
  int16_t app_ = 0;
  TbxNativeWindow bar_ = 0;
};

// Attached to a window the language made, the bar makes it a toolbar window
// that is no longer the language's, and is its owner object until detached.
TEST_F(ToolBarWindowTest, AttachingTakesTheWindowForTheBar) {
  const TbxNativeWindow window =
      TbxWindowNew(TbxRect{80, 0, 110, 400}, nullptr, true, 3, kTbxWindowInFront, false, 0);
  ASSERT_NE(WindowRegister(kWindowKindFloating, window, app_, true), nullptr);
  OldQzToolBar bar;
  bar.Attach(window);
  const WindowEntry* e = WindowEntryFind(window, false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->typeCode, kToolBarWindowType);
  EXPECT_EQ(e->languageWindow, 0);
  EXPECT_EQ(TbxWindowGetOwnerObject(window), &bar);
  bar.Detach();
  EXPECT_EQ(TbxWindowGetOwnerObject(window), nullptr);
}

TEST_F(ToolBarWindowTest, AButtonReleasedOnItselfSendsItsCommand) {
  ASSERT_EQ(WindowEntryFind(bar_, false)->typeCode, kToolBarWindowType);
  Click(40, 15, 42, 16);  // "Close" (32-58)
  EXPECT_EQ(Commands(), std::vector<uint32_t>{200u << 16 | 2});
  Click(40, 15, 150, 15);  // released off the button
  EXPECT_EQ(Commands().size(), 1u);
  Click(150, 15, 150, 15);  // no button there
  EXPECT_EQ(Commands().size(), 1u);
}

// An update draws the bar's edges; idle calls follow the mouse over the
// buttons.
TEST_F(ToolBarWindowTest, TheBarIsDrawnAndFollowsTheMouse) {
  tbx::SetSysColor(kSysColorButtonShadow, 0x000000FF);
  const StPortSetter port(TbxWindowGetPort(bar_));
  const uint32_t blank = TbxPixelGet(200, 10);
  ProcessEventRecord update;
  update.kind = kEventUpdate;
  update.message = bar_;
  EXPECT_TRUE(GetToolBar()->iconBar()->HandleEvent(kTypeEventUpdate, &update));
  EXPECT_NE(TbxPixelGet(200, 0), blank) << "the top edge";
  EXPECT_EQ(TbxPixelGet(200, 10), blank);
  EXPECT_EQ(TbxPixelGet(200, 0), TbxPixelGet(200, 29)) << "the bottom edge, in the same colour";

  OldQzToolBar* icons = GetToolBar()->iconBar();
  const auto hover = [&](int x, int y) {
    TbxInputRecord move;
    move.message = kTbxMsgMouseMove;
    move.x = x;
    move.y = y + 40;
    TbxInputPost(move);
    TbxEvent null{};
    TbxEventNext(0, &null, 0);
    EXPECT_TRUE(icons->HandleEvent(kTypeEventIdle, nullptr));
    return icons->hot();
  };
  TbxWindowValidRect(bar_, TbxPortRect());
  EXPECT_EQ(hover(10, 15), 0);
  EXPECT_EQ(hover(40, 15), 1);
  // Only the faces of the buttons the mouse left and reached are drawn again.
  const TbxRegion dirty = TbxWindowUpdateRegion(bar_);
  EXPECT_TRUE(dirty.Contains(10, 15) && dirty.Contains(40, 15));
  EXPECT_FALSE(dirty.Contains(200, 15)) << "no button there";
  EXPECT_FALSE(dirty.Contains(40, 0)) << "the bar's edge";
  TbxWindowValidRect(bar_, TbxPortRect());
  EXPECT_EQ(hover(200, 15), -1);
  EXPECT_FALSE(TbxWindowUpdateRegion(bar_).Contains(10, 15)) << "the button left before";
  EXPECT_TRUE(TbxWindowUpdateRegion(bar_).Contains(40, 15));
}

// The design process's front window asks for the tall form (with the
// alternate form, the main process's too): the window takes 55 pixels, which
// the frame's client area gives up, and a dialog toolbar over it.  The same
// form asked for again closes the toolbar, any other process brings the
// icon bar back, and the client area takes the height back each time.
TEST_F(ToolBarWindowTest, TheDesignProcessHasTheTallForm) {
  ASSERT_EQ(app_, 1) << "the language window's owner is the main process";
  TbxMainFrameOpen(TbxRect{0, 0, 700, 1000}, "QzTools");
  const auto clientTop = [] {
    TbxRect r{};
    TbxNativeWindowGetFrame(TbxNativeMdiClient(), &r);
    return r.top;
  };
  const int16_t top = clientTop();
  ToolBarQz* bar = GetToolBar();
  ASSERT_EQ(bar->mode(), 2);
  bar->SetDesignProcess(app_);
  bar->Update();
  EXPECT_EQ(bar->mode(), 0);
  ASSERT_NE(bar->dialogToolBar(), nullptr);
  EXPECT_EQ(bar->dialogToolBar()->window(), bar_);
  EXPECT_EQ(bar->GetPortRect().bottom, 55);
  EXPECT_EQ(ToolBarHeightForMode(-1), 55);
  EXPECT_EQ(clientTop(), top + 55);
  const taskuser* task = ProcessFindTaskUser(app_);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->toolBarWindow, bar_) << "the main process record's toolbar window";
  EXPECT_EQ(TbxWindowGetOwnerObject(bar_), nullptr) << "the icon bar was detached";

  bar->Update();
  EXPECT_EQ(bar->mode(), -1) << "the same form again closes the toolbar";
  EXPECT_EQ(bar->dialogToolBar(), nullptr);
  EXPECT_EQ(clientTop(), top);

  bar->SetDesignProcess(0);
  bar->SetAlternateForm(true);
  bar->SetMode(2);
  bar->Update();
  EXPECT_EQ(bar->mode(), 1) << "the alternate form: the main process's";
  EXPECT_NE(bar->dialogToolBar(), nullptr);
  bar->SetAlternateForm(false);
  bar->Update();
  EXPECT_EQ(bar->mode(), 2);
  EXPECT_EQ(bar->dialogToolBar(), nullptr);
  EXPECT_EQ(bar->GetPortRect().bottom, 30);
  EXPECT_EQ(clientTop(), top + 30);
  EXPECT_EQ(TbxWindowGetOwnerObject(bar_), bar->iconBar());
}

}  // namespace
