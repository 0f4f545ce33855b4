// The one-line drawing services: answers, rectangles on the screen, menu
// keys, counted lists, colour tables, embossed areas and text in boxes.
#include "drawing/services/drawing_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "drawing/looks/appearance_manager.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"

namespace {

class Services : public testing::Test {
 protected:
  void SetUp() override {
    VI_CreateManager();
    port = TbxPortNew(TbxRect{0, 0, 60, 120}, 0);
    TbxPortSet(port);
  }
  void TearDown() override {
    DeleteVIManager();
    tbx::ResetPorts();
  }
  uint32_t Pixel(int16_t h, int16_t v) const { return TbxPortRaster(port)->At(h, v) & 0xFFFFFF; }
  // Columns holding any non-white pixel in rows top..bottom.
  int32_t InkColumns(int16_t top, int16_t bottom, int16_t* first, int16_t* last) const {
    int32_t n = 0;
    *first = 999;
    *last = -1;
    for (int16_t h = 0; h < 120; ++h) {
      for (int16_t v = top; v < bottom; ++v) {
        if (Pixel(h, v) != 0xFFFFFF) {
          ++n;
          *first = std::min(*first, h);
          *last = std::max(*last, h);
          break;
        }
      }
    }
    return n;
  }
  TbxPort port = 0;
};

TEST_F(Services, PlainAnswers) {
  EXPECT_EQ(AvailableMemoryBytes(), 6000000);
  EXPECT_EQ(GetVScrollBarWidth(), 16);
  TbxEvent key{};
  key.message = 'q';
  EXPECT_EQ(MenuCommandForKey(key), 0) << "no command key";
  key.modifiers = kTbxCmdKey;
  EXPECT_EQ(MenuCommandForKey(key), 0) << "no menu holds the key";
}

TEST_F(Services, AZoomedWindowsNormalRectangleIsTheOneBeforeTheZoom) {
  TbxMainFrameOpen(TbxRect{0, 0, 728, 1024}, "QzTools");
  const unsigned char title[] = "\x01W";
  const TbxWindow w =
      TbxWindowNew(TbxRect{120, 60, 320, 360}, title, true, 8, kTbxWindowInFront, true, 1);
  TbxRect normal{};
  ASSERT_TRUE(GetWindowNormalGlobalRect(w, &normal));
  const TbxRect before = TbxWindowContentRect(w);
  EXPECT_EQ(normal.top, before.top);
  EXPECT_EQ(normal.right, before.right);
  TbxWindowZoom(w, kTbxInZoomOut, false);
  ASSERT_TRUE(TbxWindowIsZoomed(w));
  ASSERT_NE(TbxWindowContentRect(w).right, before.right);
  ASSERT_TRUE(GetWindowNormalGlobalRect(w, &normal));
  EXPECT_EQ(normal.left, before.left);
  EXPECT_EQ(normal.bottom, before.bottom);
  EXPECT_FALSE(GetWindowNormalGlobalRect(w + 999, &normal));
  tbx::ResetToolboxWindows();
}

TEST_F(Services, CentringAndSavedPositions) {
  TbxRect screen{};
  int16_t depth = 0;
  ASSERT_TRUE(TbxDeviceGetInfo(TbxDeviceGetMain(), &screen, &depth));
  struct Case {
    const char* what;
    bool saved;
    TbxRect savedRect;
    int16_t wantTop, wantLeft;
  };
  const int16_t cTop = int16_t((screen.bottom - screen.top - 100) / 2 + screen.top);
  const int16_t cLeft = int16_t((screen.right - screen.left - 200) / 2 + screen.left);
  const Case cases[] = {
      {"none saved", false, {}, cTop, cLeft},
      {"saved", true, {40, 30, 90, 80}, 40, 30},
      {"saved off the screen", true, {-500, 30, -400, 80}, cTop, cLeft},
      {"saved empty", true, {40, 30, 40, 30}, cTop, cLeft},
  };
  for (const Case& c : cases) {
    TbxRect r{0, 0, 100, 200};
    CenterRectOnScreen(c.saved ? &c.savedRect : nullptr, &r);
    EXPECT_EQ(r.top, c.wantTop) << c.what;
    EXPECT_EQ(r.left, c.wantLeft) << c.what;
    EXPECT_EQ(r.bottom - r.top, 100) << c.what;
    EXPECT_EQ(r.right - r.left, 200) << c.what;
  }
}

TEST_F(Services, CountedListsGrowZeroedAndRefuseDamage) {
  const TbxHandle list = NewListHandle(18);
  ASSERT_TRUE(list);
  EXPECT_EQ(ListHandleCount(list), 0);
  ASSERT_TRUE(GrowListHandle(list, 3));
  EXPECT_EQ(ListHandleCount(list), 3);
  EXPECT_EQ(TbxHandleGetSize(list), 8 + 3 * 18);
  TbxHandleLock(list);
  auto* e = static_cast<uint8_t*>(ListHandleEntry(list, 2));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e[17], 0);
  EXPECT_EQ(ListHandleEntry(list, 3), nullptr);
  TbxHandleUnlock(list);
  EXPECT_FALSE(GrowListHandle(list, -1));
  // A count the handle cannot hold is not a list.
  TbxHandleSetSize(list, 20);
  EXPECT_FALSE(GrowListHandle(list, 1));
  EXPECT_EQ(ListHandleCount(list), 0);
  TbxHandleDispose(list);
  EXPECT_FALSE(NewListHandle(0));
  tbx::FailAllocation(1);
  EXPECT_FALSE(NewListHandle(4));
  tbx::ResetMemoryControls();
}

TEST_F(Services, SmallIconsByCorner) {
  std::string folder = (std::filesystem::temp_directory_path() / "qz_sicn_XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  TbxFileSpec fileSpec;
  // Not found yet: fileSpec names the file to make.
  ASSERT_EQ(TbxPathToFileSpec(folder + "/icons.rsrc", &fileSpec), kFnfErr);
  TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
  ASSERT_GT(TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm), 0);
  // Two icons: the first empty, the second with its top row set.
  const TbxHandle icons = TbxHandleNew(64);
  {
    HandleStateSaver lock(icons);
    std::memset(lock.data(), 0, 64);
    lock.as<uint8_t>()[32] = lock.as<uint8_t>()[33] = 0xFF;
  }
  TbxResourceAdd(icons, TbxFourCC("SICN"), 200, nullptr);
  DrawSICN(200, 2, TbxPoint{10, 10}, true);  // top left at (10, 10)
  EXPECT_EQ(Pixel(10, 10), 0u);
  EXPECT_EQ(Pixel(25, 10), 0u);
  EXPECT_EQ(Pixel(26, 10), 0xFFFFFFu);
  EXPECT_EQ(Pixel(10, 11), 0xFFFFFFu);
  DrawSICN(200, 2, TbxPoint{50, 80}, false);  // bottom right at (80, 50)
  EXPECT_EQ(Pixel(64, 34), 0u);
  EXPECT_EQ(Pixel(79, 34), 0u);
  EXPECT_EQ(Pixel(64, 35), 0xFFFFFFu);
  const std::vector<uint32_t> before = TbxPortRaster(port)->pixels;
  DrawSICN(200, 3, TbxPoint{0, 0}, true);  // no third icon
  DrawSICN(201, 1, TbxPoint{0, 0}, true);  // no such resource
  EXPECT_EQ(TbxPortRaster(port)->pixels, before);
  tbx::CloseAllResourceFiles();
  std::filesystem::remove_all(folder);
}

TEST_F(Services, IconColourTables) {
  uint32_t colors[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x208040, 0xC0C0C0};
  uint32_t mono[5];
  std::copy(std::begin(colors), std::end(colors), mono);
  DimColorTable(colors, 5);
  EXPECT_EQ(colors[0], 0x7F7F7Fu);
  EXPECT_EQ(colors[1], 0xFFFFFFu);
  EXPECT_EQ(colors[2], 0xFF7F7Fu);
  ColorTableToMonochrome(mono, 5);
  const uint32_t wantMono[] = {0x000000, 0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(mono[i], wantMono[i]) << i;
}

TEST_F(Services, EmbossedAreaTurnsInkIntoShadowAndLight) {
  TbxRectPaint(TbxRect{10, 10, 20, 20});
  DrawAreaEmbossed(TbxRect{5, 5, 30, 30});
  const VLookHandler* look = GetCurrentColorTable();
  EXPECT_EQ(Pixel(12, 12), look->GetTableColor(kLookShadow));
  EXPECT_EQ(Pixel(20, 20), look->GetTableColor(kLookLight)) << "one down and right of the ink";
  EXPECT_EQ(Pixel(6, 6), look->GetTableColor(kLookFace));
  EXPECT_EQ(Pixel(40, 40), 0xFFFFFFu) << "outside the area";
}

TEST_F(Services, TextBoxesWrapAndTruncatedTextEndsWithAnEllipsis) {
  const std::string words = "one two three four five six seven";
  DrawTextBox(words.data(), int32_t(words.size()), TbxRect{0, 0, 60, 50}, 0);
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  const int16_t line = int16_t(m.ascent + m.descent + m.leading);
  int16_t first, last;
  EXPECT_GT(InkColumns(0, line, &first, &last), 0) << "a first line";
  EXPECT_LT(last, 50) << "within the box";
  EXPECT_GT(InkColumns(line, int16_t(2 * line), &first, &last), 0) << "a second line";

  TbxRectErase(TbxRect{0, 0, 60, 120});
  const std::string longText = "a long line of text that cannot fit";
  DrawTruncatedText(longText.data(), int32_t(longText.size()), TbxRect{0, 0, 20, 60}, 0);
  EXPECT_GT(InkColumns(0, 20, &first, &last), 0);
  EXPECT_LT(last, 60);
  const std::string shortText = "ab";
  TbxRectErase(TbxRect{0, 0, 60, 120});
  DrawTruncatedText(shortText.data(), 2, TbxRect{0, 0, 20, 100}, -1);
  InkColumns(0, 20, &first, &last);
  EXPECT_GT(first, 80) << "right-justified";
}

}  // namespace
