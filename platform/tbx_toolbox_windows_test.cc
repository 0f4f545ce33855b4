// Toolbox windows in the main frame: the composed screen, part codes, the
// list order, activation and update events, moving, sizing and zooming.
#include "platform/tbx_toolbox_windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_screen.h"
#include "tests/golden.h"

namespace {

const unsigned char kFirst[] = "\005First";
const unsigned char kSecond[] = "\006Second";

class ToolboxWindows : public testing::Test {
 protected:
  void SetUp() override {
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
  }
  void TearDown() override {
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
  }
  // The frame over the screen less a 40-pixel task bar, two documents
  // overlapping inside its client area, the second in front.
  void OpenTwo() {
    TbxMainFrameOpen(TbxRect{0, 0, 728, 1024}, "QzTools");
    first = TbxWindowNew(TbxRect{120, 60, 320, 360}, kFirst, true, 8, kTbxWindowInFront, true, 1);
    second =
        TbxWindowNew(TbxRect{200, 200, 420, 520}, kSecond, true, 0, kTbxWindowInFront, true, 2);
  }
  static std::vector<TbxEvent> Drain(uint16_t mask) {
    std::vector<TbxEvent> events;
    TbxEvent e{};
    while (tbx::NextWindowEvent(mask, true, &e)) {
      events.push_back(e);
      if (e.what == 6) {
        TbxWindowBeginUpdate(e.message);
        TbxWindowEndUpdate(e.message);
      }
    }
    return events;
  }
  TbxWindow first = 0, second = 0;
};

TEST_F(ToolboxWindows, GoldenFrameMenuBarAndTwoOverlappingWindows) {
  OpenTwo();
  // Something of each window's own in its buffer.
  TbxPortSet(TbxWindowGetPort(first));
  TbxRectPaint(TbxRect{10, 10, 40, 120});
  TbxPenMoveTo(10, 70);
  TbxStringDraw("behind", 6);
  TbxPortSet(TbxWindowGetPort(second));
  TbxOvalFrame(TbxRect{20, 20, 120, 200});
  TbxPenMoveTo(30, 160);
  TbxStringDraw("in front", 8);
  TbxRaster screen;
  ASSERT_EQ(TbxScreenCompose(&screen), kNoErr);
  EXPECT_TRUE(MatchesGolden(screen, "frame_two_windows"));
}

TEST_F(ToolboxWindows, PartCodesAtChosenPoints) {
  OpenTwo();
  struct Case {
    const char* where;
    TbxPoint point;
    int16_t part;
    TbxWindow* window;
  };
  const TbxRect bar = TbxMenuBarRect();
  const Case cases[] = {
      {"menu bar", TbxPoint{int16_t(bar.top + 5), 300}, kTbxInMenuBar, nullptr},
      {"client area", TbxPoint{600, 900}, kTbxInDesk, nullptr},
      {"front content", TbxPoint{250, 300}, kTbxInContent, &second},
      {"overlap goes to the front", TbxPoint{210, 210}, kTbxInContent, &second},
      {"back content", TbxPoint{150, 100}, kTbxInContent, &first},
      {"front title bar", TbxPoint{190, 400}, kTbxInDrag, &second},
      {"front close box", TbxPoint{185, 213}, kTbxInGoAway, &second},
      {"front grow box", TbxPoint{410, 510}, kTbxInGrow, &second},
      {"back title bar", TbxPoint{110, 200}, kTbxInDrag, &first},
      // An inactive window's boxes are not drawn: they are its title bar.
      {"back close box", TbxPoint{105, 73}, kTbxInDrag, &first},
      {"back zoom box", TbxPoint{105, 345}, kTbxInDrag, &first},
  };
  for (const Case& c : cases) {
    TbxWindow w = 99;
    EXPECT_EQ(TbxWindowFind(c.point, &w), c.part) << c.where;
    EXPECT_EQ(w, c.window ? *c.window : 0u) << c.where;
  }
  TbxWindowSelect(first);
  TbxWindow w = 0;
  EXPECT_EQ(TbxWindowFind(TbxPoint{105, 73}, &w), kTbxInGoAway);
  EXPECT_EQ(TbxWindowFind(TbxPoint{105, 345}, &w), kTbxInZoomOut);
  TbxWindowZoom(first, kTbxInZoomOut, false);
  const TbxRect zoomed = TbxWindowContentRect(first);
  EXPECT_EQ(TbxWindowFind(TbxPoint{int16_t(zoomed.top - 15), int16_t(zoomed.right - 14)}, &w),
            kTbxInZoomIn);
  EXPECT_EQ(w, first);
}

TEST_F(ToolboxWindows, ActivatesAndUpdatesComeInOrder) {
  OpenTwo();
  // Activates first, then one update per new window, front first.
  std::vector<TbxEvent> events = Drain(0xFFFF);
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(+events[0].what, 8);
  EXPECT_EQ(+events[0].message, first);
  EXPECT_EQ(+events[0].modifiers & 1, 1);
  EXPECT_EQ(+events[1].what, 8);
  EXPECT_EQ(+events[1].message, first);
  EXPECT_EQ(+events[1].modifiers & 1, 0);
  EXPECT_EQ(+events[2].message, second);
  EXPECT_EQ(+events[2].modifiers & 1, 1);
  EXPECT_EQ(+events[3].what, 6);
  EXPECT_EQ(+events[3].message, second);
  EXPECT_EQ(+events[4].what, 6);
  EXPECT_EQ(+events[4].message, first);
  EXPECT_TRUE(Drain(0xFFFF).empty());

  // Selecting the back window swaps the activation; a mask without bit 8
  // leaves the activates queued.
  TbxWindowSelect(first);
  EXPECT_FALSE(tbx::NextWindowEvent(1u << 6, true, nullptr));
  events = Drain(1u << 8);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(+events[0].message, second);
  EXPECT_EQ(+events[0].modifiers & 1, 0);
  EXPECT_EQ(+events[1].message, first);
  EXPECT_EQ(TbxWindowListFirst(), first);
  EXPECT_EQ(TbxWindowListNext(first), second);

  // An update stays until BeginUpdate takes it, and drawing then lands only
  // in the invalidated area.
  TbxWindowInvalRect(second, TbxRect{0, 0, 10, 10});
  TbxEvent e{};
  ASSERT_TRUE(tbx::NextWindowEvent(0xFFFF, true, &e));
  ASSERT_TRUE(tbx::NextWindowEvent(0xFFFF, true, &e));
  EXPECT_EQ(+e.what, 6);
  EXPECT_EQ(+e.message, second);
  TbxPortSet(TbxWindowGetPort(second));
  TbxWindowBeginUpdate(second);
  TbxRectPaint(TbxRect{0, 0, 50, 50});
  TbxWindowEndUpdate(second);
  EXPECT_EQ(TbxPixelGet(5, 5), kTbxArgbBlack);
  EXPECT_EQ(TbxPixelGet(20, 20), kTbxArgbWhite);
  EXPECT_FALSE(tbx::NextWindowEvent(0xFFFF, true, &e));

  // Hiding the active window activates the one behind; showing one again
  // updates it whole.
  TbxWindowHide(first);
  events = Drain(0xFFFF);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(+events[1].message, second);
  TbxWindowShow(first);
  events = Drain(0xFFFF);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(+events[2].what, 6);
  EXPECT_EQ(+events[2].message, first);
}

TEST_F(ToolboxWindows, SizingUpdatesOnlyTheGainAndMovesTheNativeFrame) {
  OpenTwo();
  Drain(0xFFFF);
  TbxWindowSize(second, 340, 200, true);  // wider by 20, shorter by 20
  EXPECT_EQ(TbxWindowUpdateRegion(second), TbxRegion::FromRect(TbxRect{0, 320, 200, 340}));
  EXPECT_EQ(TbxPortRaster(TbxWindowGetPort(second))->width, 340);
  TbxWindowMove(second, 100, 150, false);
  const TbxRect content = TbxWindowContentRect(second);
  EXPECT_EQ(content.left, 100);
  EXPECT_EQ(content.bottom, 350);
  // The native window is the structure inside the MDI client.
  TbxPoint origin{};
  ASSERT_TRUE(TbxNativeWindowClientOrigin(second, &origin));
  EXPECT_EQ(origin.v, 150);
  EXPECT_EQ(origin.h, 100);
  EXPECT_EQ(TbxNativeWindowParent(second), TbxNativeMdiClient());
  // Local and global points through the window's port.
  TbxPortSet(TbxWindowGetPort(second));
  TbxPoint p{5, 7};
  TbxPointLocalToGlobal(&p);
  EXPECT_EQ(p.v, 155);
  EXPECT_EQ(p.h, 107);
  TbxPointGlobalToLocal(&p);
  EXPECT_EQ(p.v, 5);
  // Zooming and back restores the user state.
  TbxWindowZoom(second, kTbxInZoomOut, false);
  EXPECT_TRUE(TbxWindowIsZoomed(second));
  EXPECT_GT(TbxWindowContentRect(second).right, 900);
  TbxWindowZoom(second, kTbxInZoomIn, false);
  EXPECT_EQ(TbxWindowContentRect(second).left, 100);
  EXPECT_EQ(TbxWindowContentRect(second).right, 440);
}

TEST_F(ToolboxWindows, FloatingWindowsStayInFrontAndDisposeActivatesTheNext) {
  OpenTwo();
  const TbxWindow palette =
      TbxWindowNew(TbxRect{300, 700, 400, 800}, nullptr, true, 720, 0, false, 0);
  EXPECT_EQ(TbxWindowListFirst(), palette);  // behind all still puts it in front of documents
  TbxWindowSelect(first);
  EXPECT_EQ(TbxWindowListFirst(), palette);
  EXPECT_EQ(TbxWindowListNext(palette), first);
  EXPECT_EQ(TbxWindowActive(), first);
  EXPECT_TRUE(TbxWindowIsHilited(palette));
  EXPECT_EQ(TbxNativeWindowParent(palette), 0u);  // a pop-up
  TbxWindowDispose(first);
  EXPECT_EQ(TbxWindowActive(), second);
  EXPECT_FALSE(TbxNativeWindowExists(first));
  EXPECT_FALSE(TbxWindowIsToolbox(first));
}

// A window that never takes the activation stays in front, and the windows
// behind it are activated and deactivated as if it were not there: a new
// window in front of the others deactivates the one that was active, and
// its going activates that one again.
TEST_F(ToolboxWindows, AWindowThatNeverTakesTheActivationIsPassedOver) {
  OpenTwo();
  const TbxWindow main = TbxWindowNew(TbxRect{-10200, -10200, -10000, -10000}, nullptr, true, 0,
                                      kTbxWindowInFront, false, 0);
  EXPECT_EQ(TbxWindowActive(), main);
  Drain(0xFFFF);
  TbxWindowSetTakesActivation(main, false);
  EXPECT_FALSE(TbxWindowTakesActivation(main));
  EXPECT_EQ(TbxWindowListFirst(), main);
  EXPECT_EQ(TbxWindowActive(), second);
  EXPECT_FALSE(TbxWindowIsHilited(main));
  std::vector<TbxEvent> events = Drain(1u << 8);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(+events[0].message, main);
  EXPECT_EQ(+events[0].modifiers & 1, 0);
  EXPECT_EQ(+events[1].message, second);
  EXPECT_EQ(+events[1].modifiers & 1, 1);

  // A progress window opened behind the main window, in front of the rest.
  const unsigned char kProgress[] = "\010Progress";
  const TbxWindow progress =
      TbxWindowNew(TbxRect{100, 300, 200, 600}, kProgress, true, 4, main, false, 0);
  EXPECT_EQ(TbxWindowListNext(main), progress);
  EXPECT_EQ(TbxWindowActive(), progress);
  EXPECT_FALSE(TbxWindowIsHilited(second));
  events = Drain(1u << 8);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(+events[0].message, second);
  EXPECT_EQ(+events[0].modifiers & 1, 0);
  EXPECT_EQ(+events[1].message, progress);
  TbxWindowDispose(progress);
  EXPECT_EQ(TbxWindowActive(), second);
  EXPECT_TRUE(TbxWindowIsHilited(second));
  // Selecting it brings it forward but leaves the activation where it is.
  TbxWindowSelect(main);
  EXPECT_EQ(TbxWindowActive(), second);
  EXPECT_EQ(TbxWindowListFirst(), main);
}

}  // namespace
