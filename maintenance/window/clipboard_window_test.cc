// The clipboard window drawn by the windows layer: a long text shows its
// first 32700 characters, a picture whose frame starts at 100, 100 is drawn
// at the window's top left corner, and an empty clipboard leaves the window
// erased.
#include "maintenance/window/clipboard_window.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_scrap.h"
#include "maintenance/window/window_test_support.h"

namespace {

class ClipboardWindowTest : public window_test::WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    tbx::ResetScrap();
  }
  void TearDown() override {
    CloseClipboardWindow();
    tbx::ResetScrap();
    WindowLayerTest::TearDown();
  }
  // The window drawn: its raster.
  static const TbxRaster& Drawn() {
    ShowClipboardWindow();
    EXPECT_NE(ClipboardWindow(), 0u);
    DrawClipboardWindow();
    static TbxRaster none;
    const TbxRaster* raster = TbxPortRaster(TbxWindowPort(ClipboardWindow()));
    return raster != nullptr ? *raster : none;
  }
  static int32_t DarkPixels(const TbxRaster& r, const TbxRect& area) {
    int32_t dark = 0;
    for (int32_t y = area.top; y < std::min<int32_t>(area.bottom, r.height); ++y)
      for (int32_t x = area.left; x < std::min<int32_t>(area.right, r.width); ++x)
        if ((r.At(x, y) & 0xFFFFFF) != 0xFFFFFF) ++dark;
    return dark;
  }
};

TEST_F(ClipboardWindowTest, ALongTextShowsItsFirst32700Characters) {
  RunInProcess([] {
    // 40000 characters: 32700 of "a" and then 7300 of "b", no line breaks.
    std::string text(kClipboardShownChars, 'a');
    text.append(40000 - kClipboardShownChars, 'b');
    ASSERT_EQ(TbxScrapPutData(int32_t(text.size()), TbxFourCC("TEXT"), text.data()), kNoErr);
    const TbxRaster& shown = Drawn();
    EXPECT_GT(DarkPixels(shown, TbxRect{0, 0, 40, 300}), 0) << "no text drawn";
    EXPECT_EQ(ClipboardShownLength(), kClipboardShownChars);
  });
}

TEST_F(ClipboardWindowTest, APictureIsDrawnAtTheWindowsTopLeftCorner) {
  RunInProcess([] {
    // A picture whose frame starts at 100, 100: a black square filling it.
    TbxPort offscreen{};
    ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 200, 200}, 32, &offscreen), kNoErr);
    TbxPortSet(offscreen);
    const TbxRect frame{100, 100, 140, 140};
    const TbxHandle picture = TbxPictureOpen(frame);
    ASSERT_TRUE(picture);
    TbxRectPaint(frame);
    TbxPictureClose();
    const int32_t size = TbxHandleGetSize(picture);
    ASSERT_GT(size, 0);
    ASSERT_EQ(TbxScrapPutData(size, TbxFourCC("PICT"), TbxHandleDeref(picture)), kNoErr);
    TbxPictureDispose(picture);
    TbxPortDispose(offscreen);
    const TbxRaster& shown = Drawn();
    EXPECT_EQ(DarkPixels(shown, TbxRect{0, 0, 40, 40}), 40 * 40);
    EXPECT_EQ(DarkPixels(shown, TbxRect{100, 100, 140, 140}), 0);
  });
}

TEST_F(ClipboardWindowTest, AnEmptyClipboardLeavesTheWindowErased) {
  RunInProcess([] {
    const TbxRaster& shown = Drawn();
    EXPECT_EQ(DarkPixels(shown, TbxRect{0, 0, 150, 300}), 0);
  });
}

}  // namespace
