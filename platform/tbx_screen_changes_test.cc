// The display's composition of what changed: the area drawing marks, the
// whole screen for any other change, and pixels that always equal a full
// composition.
#include "platform/tbx_screen_changes.h"

#include <gtest/gtest.h>

#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_screen.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

const unsigned char kTitle[] = "\004Data";

class ScreenChanges : public testing::Test {
 protected:
  void SetUp() override {
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    TbxMainFrameOpen(TbxRect{0, 0, 728, 1024}, "QzTools");
    window = TbxWindowNew(TbxRect{120, 60, 320, 360}, kTitle, true, 0, kTbxWindowInFront, true, 1);
    ASSERT_NE(window, 0u);
    // The first composition is all of it.
    TbxRect changed{};
    ASSERT_EQ(TbxScreenComposeChanges(&shown, &changed), kNoErr);
    EXPECT_EQ(changed.bottom - changed.top, TbxNativeScreenRect().bottom);
  }
  void TearDown() override {
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
  }
  // What the display is given now, checked against a full composition.
  TbxRect Changes() {
    TbxRect changed{};
    EXPECT_EQ(TbxScreenComposeChanges(&shown, &changed), kNoErr);
    TbxRaster full;
    EXPECT_EQ(TbxScreenCompose(&full), kNoErr);
    EXPECT_EQ(full.pixels, shown.pixels) << "the kept screen differs from a full composition";
    return changed;
  }
  static bool Whole(const TbxRect& r) {
    const TbxRect s = TbxNativeScreenRect();
    return r.top == s.top && r.left == s.left && r.bottom == s.bottom && r.right == s.right;
  }
  TbxWindow window = 0;
  TbxRaster shown;
};

TEST_F(ScreenChanges, NothingDrawnComposesNothing) {
  const TbxRect changed = Changes();
  EXPECT_TRUE(changed.bottom <= changed.top || changed.right <= changed.left);
  // Drawing into a port of no window shows nowhere.
  const TbxPort offscreen = TbxPortNew(TbxRect{0, 0, 50, 50}, 0);
  TbxPortSet(offscreen);
  TbxRectPaint(TbxRect{0, 0, 50, 50});
  const TbxRect after = Changes();
  EXPECT_TRUE(after.bottom <= after.top || after.right <= after.left);
  TbxPortDispose(offscreen);
}

TEST_F(ScreenChanges, DrawingInAWindowComposesOnlyWhereItShows) {
  const TbxRect content = TbxWindowContentRect(window);
  TbxPortSet(TbxWindowGetPort(window));
  TbxRectPaint(TbxRect{10, 20, 30, 60});
  TbxPenMoveTo(5, 80);
  TbxStringDraw("changed", 7);
  const TbxRect changed = Changes();
  EXPECT_FALSE(Whole(changed));
  // The painted rectangle lies within it, at the content's place.
  EXPECT_LE(changed.top, content.top + 10);
  EXPECT_LE(changed.left, content.left + 20);
  EXPECT_GE(changed.bottom, content.top + 30);
  EXPECT_GE(changed.right, content.left + 60);
  EXPECT_GE(changed.top, content.top);
  EXPECT_LE(changed.bottom, content.bottom);
  // Scrolling moves pixels too.
  TbxRectScroll(TbxRect{0, 0, 100, 200}, 0, 5, nullptr);
  EXPECT_FALSE(Whole(Changes()));
}

TEST_F(ScreenChanges, AnyOtherChangeComposesAll) {
  struct Case {
    const char* what;
    void (*change)(TbxWindow);
  };
  const Case cases[] = {
      {"moved", [](TbxWindow w) { TbxWindowMove(TbxWindowGetNative(w), 200, 90, false); }},
      {"hidden", [](TbxWindow w) { TbxWindowHide(w); }},
      {"shown", [](TbxWindow w) { TbxWindowShow(w); }},
      {"retitled",
       [](TbxWindow w) { TbxWindowSetTitle(w, reinterpret_cast<TbxConstPString>("\005Other")); }},
      {"sized", [](TbxWindow w) { TbxWindowSize(w, 150, 120, true); }},
      {"menu title lit", [](TbxWindow) { TbxMenuHighlight(128); }},
  };
  const TbxMenu menu = TbxMenuNew(128, reinterpret_cast<TbxConstPString>("\004File"));
  TbxMenuInsert(menu, kTbxMenuAtEnd);
  Changes();
  for (const Case& c : cases) {
    c.change(window);
    EXPECT_TRUE(Whole(Changes())) << c.what;
  }
}

}  // namespace
