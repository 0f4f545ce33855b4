// Window placement, buttons, the DDE wait, native styles and system colours
// over the recorded windows.
#include "kernel/system/win32_utils_windows.h"

#include "kernel/system/win32_utils_aliases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tbx_options.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"

namespace {

bool SameRect(const TbxRect& a, const TbxRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

#define EXPECT_RECT(r, t, l, b, rt)              \
  EXPECT_TRUE(SameRect(r, TbxRect{t, l, b, rt})) \
      << r.top << "," << r.left << "," << r.bottom << "," << r.right

int16_t gToolBar = 0;
int16_t ToolBar(int16_t) { return gToolBar; }
TbxNativeWindow gFront = 0;
TbxNativeWindow Front() { return gFront; }
int16_t gFrontData = 1;
int16_t FrontData() { return gFrontData; }
bool gLook3d = true;
bool Look3d() { return gLook3d; }

// A main frame at (100, 50) on the screen with a caption of 30 and borders
// of 4, holding an MDI client.
class WindowUtilsTest : public testing::Test {
 protected:
  void SetUp() override {
    tbx::ResetNativeWindows();
    tbx::ResetLayerOptions();
    tbx::ResetPorts();
    tbx::SetClock(&clock_);
    gToolBar = 0;
    gFront = 0;
    gFrontData = 1;
    gLook3d = true;
    SetWindowUtilityHooks(WindowUtilityHooks{ToolBar, Front, nullptr, FrontData, Look3d});
    SetDdeConversationStarted(false);
    SetDdeExecuteHandled(false);
    TbxNativeWindowDesc frame;
    frame.frame = TbxRect{100, 50, 700, 850};
    frame.insets = TbxRect{30, 4, 4, 4};
    frame.maximizeBox = true;
    frame_ = TbxNativeWindowCreate(frame);
    TbxNativeSetMainFrame(frame_);
    TbxNativeWindowDesc client;
    client.parent = frame_;
    client.frame = TbxRect{0, 0, 566, 792};
    client_ = TbxNativeWindowCreate(client);
    TbxNativeSetMdiClient(client_);
  }
  void TearDown() override {
    SetWindowUtilityHooks(WindowUtilityHooks{});
    tbx::SetEventPump(nullptr);
    tbx::SetClock(nullptr);
  }
  TbxNativeWindow Child(TbxRect frame, int16_t kind, TbxNativeWindow parent = 0) {
    TbxNativeWindowDesc d;
    d.parent = parent ? parent : client_;
    d.frame = frame;
    d.insets = TbxRect{20, 2, 2, 2};
    d.toolboxKind = kind;
    d.maximizeBox = true;
    return TbxNativeWindowCreate(d);
  }
  TbxNativeWindow Button(TbxNativeWindow parent, const std::string& title, int32_t id,
                         bool visible = true) {
    TbxNativeWindowDesc d;
    d.parent = parent;
    d.frame = TbxRect{10, 10, 30, 90};
    d.button = true;
    d.controlId = id;
    d.title = title;
    d.visible = visible;
    return TbxNativeWindow(TbxNativeWindowCreate(d));
  }
  std::vector<tbx::NativeMessageRecord> Messages(uint32_t message) const {
    std::vector<tbx::NativeMessageRecord> out;
    for (const auto& m : tbx::NativeMessages()) {
      if (m.message.message == message) out.push_back(m);
    }
    return out;
  }

  tbx::FakeClock clock_;
  TbxNativeWindow frame_ = 0;
  TbxNativeWindow client_ = 0;
};

TEST_F(WindowUtilsTest, ScreenRectsMapToTheTopLevelFrame) {
  // The frame's client area starts at (130, 54) on the screen.
  const TbxNativeWindow child = Child(TbxRect{10, 10, 110, 210}, 0);
  const TbxNativeWindow grandChild = Child(TbxRect{5, 5, 25, 25}, -1, child);
  TbxNativeWindowDesc popup;
  popup.popup = true;
  popup.frame = TbxRect{300, 300, 400, 400};
  const TbxNativeWindow popupWindow = TbxNativeWindowCreate(popup);
  for (TbxNativeWindow w : {frame_, child, grandChild, popupWindow}) {
    TbxRect r{200, 100, 260, 180};
    ScreenRectToFrameRect(w, &r);
    EXPECT_RECT(r, 90, 46, 150, 126);
  }
  TbxRect untouched{1, 2, 3, 4};
  GlobalRectToFrameRect(0, &untouched);  // no native window: nothing
  EXPECT_RECT(untouched, 1, 2, 3, 4);
}

TEST_F(WindowUtilsTest, BoundsOfAMaximisedWindowAreItsNormalRectangle) {
  const TbxNativeWindow child = Child(TbxRect{40, 60, 240, 360}, 0);
  gToolBar = 30;
  TbxRect normal{40, 60, 240, 360};
  GetNativeWindowBounds(child, &normal);
  EXPECT_RECT(normal, 10, 60, 210, 360);  // only the tool bar comes off

  ZoomNativeWindow(child, kZoomOutPart);
  ASSERT_EQ(TbxNativeWindowShowState(child), TbxShowState::kMaximized);
  TbxRect now{};
  TbxNativeWindowGetFrame(child, &now);
  EXPECT_RECT(now, 0, 0, 566, 792);
  GetNativeWindowBounds(child, &now);
  EXPECT_RECT(now, 10, 60, 210, 360);

  ZoomNativeWindow(child, 7);
  EXPECT_EQ(TbxNativeWindowShowState(child), TbxShowState::kNormal);
  TbxNativeWindowGetFrame(child, &now);
  EXPECT_RECT(now, 40, 60, 240, 360);
}

TEST_F(WindowUtilsTest, ZoomNeedsAMaximiseBox) {
  TbxNativeWindowDesc d;
  d.parent = client_;
  d.frame = TbxRect{0, 0, 50, 50};
  const TbxNativeWindow plain = TbxNativeWindowCreate(d);
  ZoomNativeWindow(plain, kZoomOutPart);
  EXPECT_EQ(TbxNativeWindowShowState(plain), TbxShowState::kNormal);
  // Another part leaves a window that is not maximised alone.
  const TbxNativeWindow child = Child(TbxRect{0, 0, 50, 50}, 0);
  TbxNativeWindowSetShowState(child, TbxShowState::kMinimized);
  ZoomNativeWindow(child, 7);
  EXPECT_EQ(TbxNativeWindowShowState(child), TbxShowState::kMinimized);
}

TEST_F(WindowUtilsTest, ScreenBounds) {
  tbx::SetScreen(TbxRect{0, 0, 768, 1024}, TbxRect{0, 0, 740, 1024});
  TbxRect r{};
  GetScreenBounds(&r, true);
  EXPECT_RECT(r, 0, 0, 740, 1024);

  gToolBar = 55;
  GetScreenBounds(&r, false);  // client area 566 by 792
  EXPECT_RECT(r, 55, 0, 586, 792);

  TbxNativeWindowSetShowState(frame_, TbxShowState::kMinimized);
  GetScreenBounds(&r, false);  // normal placement 600 by 800
  EXPECT_RECT(r, 55, 0, 574, 792);

  TbxNativeSetMainFrame(0);
  GetScreenBounds(&r, false);
  EXPECT_RECT(r, 0, 0, 0, 0);
}

TEST_F(WindowUtilsTest, ShiftBelowToolBarMovesTheAreaAndItsMinimisedAndFloatingWindows) {
  const TbxNativeWindow doc = Child(TbxRect{10, 10, 100, 100}, 0);
  const TbxNativeWindow iconic = Child(TbxRect{10, 10, 100, 100}, 0);
  TbxNativeWindowSetMinimizedPosition(iconic, TbxPoint{500, 0});
  TbxNativeWindowSetShowState(iconic, TbxShowState::kMinimized);
  TbxNativeWindowDesc floating;
  floating.frame = TbxRect{150, 900, 300, 1000};
  floating.toolboxKind = 2;
  const TbxNativeWindow palette = TbxNativeWindowCreate(floating);

  ShiftWindowsBelowToolBar(30);
  TbxRect r{};
  TbxNativeWindowGetFrame(client_, &r);
  EXPECT_RECT(r, 30, 0, 566, 792);
  TbxNativeWindowGetFrame(doc, &r);
  EXPECT_RECT(r, 10, 10, 100, 100);  // moves with the area
  TbxNativeWindowGetFrame(iconic, &r);
  EXPECT_EQ(r.top, 470);
  TbxNativeWindowGetFrame(palette, &r);
  EXPECT_RECT(r, 180, 900, 330, 1000);
}

TEST_F(WindowUtilsTest, SmallIconUsesTheCurrentIdThen205) {
  SetWindowSmallIcon(frame_);
  SetWindowSmallIcon(frame_);
  const auto icons = Messages(kNativeMsgSetIcon);
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0].message.wParam, 0u);  // the small icon
  EXPECT_EQ(icons[0].message.lParam, kFirstSmallIconId);
  EXPECT_EQ(icons[1].message.lParam, kLaterSmallIconId);
}

TEST_F(WindowUtilsTest, FlashedButtonIsPressedFor15TicksThenCommands) {
  const TbxNativeWindow dialog = Child(TbxRect{0, 0, 200, 300}, 5);
  const TbxNativeWindow ok = Button(dialog, "&OK", 1);
  uint32_t pressedAt = 0;
  TbxNativeSetWindowProc(dialog, [&](TbxNativeWindow, uint32_t m, uintptr_t w, intptr_t l) {
    if (m == kNativeMsgCommand) {
      EXPECT_EQ(w, 1u);
      EXPECT_EQ(l, intptr_t(ok));
      EXPECT_FALSE(TbxNativeButtonIsPressed(ok));
      pressedAt = TbxTickCount();
    }
    return intptr_t(0);
  });
  FlashButton(ok);
  EXPECT_EQ(pressedAt, 15u);
  ASSERT_EQ(tbx::ButtonStates().size(), 2u);
  EXPECT_TRUE(tbx::ButtonStates()[0].pressed);
  EXPECT_FALSE(tbx::ButtonStates()[1].pressed);

  const TbxNativeWindow hidden = Button(dialog, "&Hidden", 2, false);
  FlashButton(hidden);
  FlashButton(dialog);  // not a button
  EXPECT_EQ(Messages(kNativeMsgCommand).size(), 1u);
}

TEST_F(WindowUtilsTest, MnemonicsPressEveryMatchingButtonOfTheFrontWindow) {
  const TbxNativeWindow dialog = Child(TbxRect{0, 0, 200, 300}, 5);
  Button(dialog, "&Save", 1);
  Button(dialog, "Save &all", 2);
  Button(dialog, "&save copy", 3);
  Button(dialog, "S&kip", 4);
  Button(dialog, "\xC3\xA9&\xC3\xA9t\xC3\xA9", 5);  // éét: accented mnemonic
  EXPECT_EQ(PressButtonByMnemonic('s'), 0);         // no front window yet
  gFront = dialog;
  EXPECT_EQ(PressButtonByMnemonic('s'), 2);
  EXPECT_EQ(PressButtonByMnemonic('A'), 1);
  EXPECT_EQ(PressButtonByMnemonic('x'), 0);
  EXPECT_EQ(PressButtonByMnemonic(0x8E), 1);  // Mac Roman e-acute
  std::vector<uintptr_t> ids;
  for (const auto& m : Messages(kNativeMsgCommand)) ids.push_back(m.message.wParam);
  EXPECT_EQ(ids, (std::vector<uintptr_t>{1, 3, 2, 5}));
}

TEST_F(WindowUtilsTest, ClicksAndCaptionDragsCarryTheirPoints) {
  const TbxNativeWindow doc = Child(TbxRect{0, 0, 100, 100}, 0);
  ClickNativeControl(doc, TbxPoint{7, 300});
  tbx::SetCursorPos(TbxPoint{-5, 640});
  DragNativeWindow(doc);
  const auto clicks = Messages(kNativeMsgLButtonDown);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(uint32_t(clicks[0].message.lParam), (7u << 16) | 300u);
  const auto drags = Messages(kNativeMsgNcLButtonDown);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].message.wParam, kNativeHitCaption);
  EXPECT_EQ(uint32_t(drags[0].message.lParam), (0xFFFBu << 16) | 640u);
}

TEST_F(WindowUtilsTest, DdeWaitGivesUpAfterTenWaitsOfFiveTicks) {
  TbxNativePostMessage(frame_, kNativeMsgDdeExecute, 0, 42);
  EXPECT_FALSE(WaitForDdeOpen());
  EXPECT_EQ(tbx::EventNextCount(), 10);
  EXPECT_EQ(TbxTickCount(), 50u);
}

TEST_F(WindowUtilsTest, DdeWaitHandsTheExecuteMessageToTheFrame) {
  int fetches = 0;
  tbx::SetEventPump([&] {
    if (++fetches == 3) SetDdeConversationStarted(true);
  });
  TbxNativePostMessage(frame_, kNativeMsgDdeExecute, 9, 42);
  intptr_t handed = 0;
  TbxNativeSetWindowProc(frame_, [&](TbxNativeWindow, uint32_t m, uintptr_t, intptr_t l) {
    if (m == kNativeMsgDdeExecute) {
      handed = l;
      SetDdeExecuteHandled(true);
    }
    return intptr_t(0);
  });
  EXPECT_TRUE(WaitForDDEExecute());
  EXPECT_EQ(fetches, 3);
  EXPECT_EQ(handed, 42);
  // Handled: a second wait takes nothing, and the queue is empty anyway.
  TbxNativePostMessage(frame_, kNativeMsgDdeExecute, 0, 43);
  EXPECT_FALSE(WaitForDDEExecute());
  EXPECT_TRUE(TbxNativePeekMessage(frame_, kNativeMsgDdeExecute, nullptr));
}

TEST_F(WindowUtilsTest, NativeStylesByKind) {
  struct Case {
    int16_t kind, definition, frontData;
    bool handed;
    uint32_t style;
    uint16_t id1, id2, icon;
    int32_t option159;
  };
  const Case kCases[] = {
      {0, -42, 1, true, 0x84CD0000u, 64403, 64404, 0, 0},
      {0, 5, 1, false, 0, 0, 0, 0, 0},
      {1, 5, 5, true, 0x84C800C0u, 64428, 64429, 0, 0},
      {1, 5, 4, false, 0, 0, 0, 0, 0},
      {3, 2, 1, true, 0x44000000u, 0, 0, 64432, 0},
      {3, 1, 1, false, 0, 0, 0, 0, 0},
      {6, 77, 1, true, 0x84CD0000u, 64403, 64404, 0, 0},
      {8, 0, 1, true, 0x80800000u, 64430, 64431, 0, 1},
      {4, 0, 1, false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " definition " << c.definition);
    tbx::ResetLayerOptions();
    TbxLayerOptionSet(kLayerOptionKind8Style, 1);
    gFrontData = c.frontData;
    PrepareNativeWindowStyle(c.kind, c.definition);
    EXPECT_EQ(TbxLayerOptionGet(kLayerOptionKind8Style), c.option159);
    const auto style = tbx::LastNativeStyle();
    ASSERT_EQ(style.has_value(), c.handed);
    if (!c.handed) continue;
    EXPECT_EQ(style->owner, frame_);
    EXPECT_EQ(style->style, c.style);
    EXPECT_EQ(uint16_t(style->resourceId1), c.id1);
    EXPECT_EQ(uint16_t(style->resourceId2), c.id2);
    EXPECT_EQ(uint16_t(style->iconId), c.icon);
  }
}

TEST_F(WindowUtilsTest, MouseButtonsRespectSwapping) {
  struct Case {
    uint32_t physical;
    bool swapped;
    int32_t want;
  };
  const Case kCases[] = {{0, false, 0}, {1, false, 1}, {2, false, 2}, {3, false, 3},
                         {1, true, 2},  {2, true, 1},  {3, true, 3},  {0, true, 0}};
  for (const Case& c : kCases) {
    tbx::SetPhysicalButtons(c.physical);
    tbx::SetButtonsSwapped(c.swapped);
    EXPECT_EQ(GetMouseButtons(), c.want) << c.physical << " swapped " << c.swapped;
  }
}

TEST_F(WindowUtilsTest, MenusMetricsAndKeys) {
  EXPECT_EQ(GetLastMenuItemCount(), 0);
  TbxNativeSetMenuBar({12, 7, 4});
  EXPECT_EQ(GetLastMenuItemCount(), 4);
  tbx::SetScreen(TbxRect{0, 0, 600, 800}, TbxRect{0, 0, 570, 800});
  EXPECT_EQ(GetFullScreenHeight(), 600);
  EXPECT_EQ(GetFullScreenWidth(), 800);
  tbx::SetMenuBarHeight(19);
  EXPECT_EQ(GetMenuBarHeight(), 19);
  tbx::SetCapsLock(true);
  EXPECT_TRUE(GetCapsLockState());
  FlushGdi();
  EXPECT_EQ(tbx::GdiFlushCount(), 1);
}

TEST_F(WindowUtilsTest, ButtonColoursFollowTheSystemAndTheLook) {
  tbx::SetSysColor(kSysColorButtonFace, 0x00C0C0C0);
  tbx::SetSysColor(kSysColorButtonText, 0x00000080);
  tbx::SetSysColor(kSysColorInfoBackground, 0x00E1FFFF);
  LoadSystemColors();
  EXPECT_EQ(CurrentSystemColors().buttonFaceRGB.red, 0xC0C0);
  EXPECT_EQ(CurrentSystemColors().infoBackground, 0x00E1FFFFu);
  TbxPortSet(TbxPortNew(TbxRect{0, 0, 10, 10}, 0));
  gLook3d = false;
  ApplyButtonColors();
  EXPECT_EQ(TbxPortBackColor().rgb.red, 0xFFFF);  // left white
  gLook3d = true;
  ApplyButtonColors();
  EXPECT_EQ(TbxPortBackColor().rgb.green, 0xC0C0);
  EXPECT_EQ(TbxPortForeColor().rgb.red, 0x8080);
  EXPECT_EQ(TbxPortForeColor().rgb.blue, 0);
}

TEST(AliasTest, CallersNamesReachTheUtilities) {
  EXPECT_EQ(DetectWindowsFamily(), IsWindows9x());
  uint32_t pixels[2] = {0xFF00FF, 0x123456};
  TransparentPixelMap map{pixels, 2, 1, 32, nullptr, 0};
  PictureColourCallback(&map, 0x00C0C0C0, true);
  EXPECT_EQ(pixels[0], 0xC0C0C0u);
  EXPECT_EQ(pixels[1], 0x123456u);
  EXPECT_FALSE(HelpUrlEscape(TbxHandle{}, false));
}

TEST(FileCreatorTest, DefaultCreatorGoesToTheLayer) {
  tbx::ResetLayerOptions();
  SetDefaultFileCreator(TbxFourCC("Qz5T"));
  EXPECT_EQ(TbxFileDefaultCreator(), TbxFourCC("Qz5T"));
}

TEST(LibraryTest, MissingLibrariesAndEntriesAreNull) {
  const unsigned char missing[] = "\x12/no/such/lib.so.0";
  EXPECT_EQ(LoadLibraryQuiet(missing), nullptr);
  const unsigned char empty[] = "\x00";
  EXPECT_EQ(LoadLibraryQuiet(empty), nullptr);
  EXPECT_EQ(DelayGetProcAddress(nullptr, "x"), nullptr);
}

}  // namespace
