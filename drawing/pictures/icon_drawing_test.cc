// The shell's icons drawn through the drawing layer's hooks, as the program
// installs them.
#include "drawing/pictures/icon_drawing.h"

#include <gtest/gtest.h>

#include <cstring>

#include "drawing/start/drawing_start.h"
#include "platform/tbx_icons_test_support.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "shell/icons/icons.h"

namespace {

class IconDrawingTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    TbxFileSpec fileSpec = FileSpecOf("icons.rsrc");
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ASSERT_GT(TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm), 0);
    const std::vector<uint8_t> bytes = tbx_test::ColourIconBytes();
    TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceAdd(h, TbxFourCC("cicn"), 200, nullptr);
    InstallDrawingServices();
    port_ = TbxPortNew(TbxRect{0, 0, 8, 8}, 0);
    TbxPortSet(port_);
  }
  void TearDown() override {
    DisposeAppIconList();
    TbxPortDispose(port_);
    RemoveDrawingServices();
    tbx::CloseAllResourceFiles();
    PseudoTest::TearDown();
  }
  uint32_t Pixel(int x, int y) const { return TbxPortRaster(port_)->At(x, y) & 0xFFFFFF; }
  TbxPort port_{};
};

TEST_F(IconDrawingTest, ACachedIconDrawsItsPixelsThroughItsMask) {
  GetAppIconList();
  const AIcon icon(200, false);
  ASSERT_NE(icon.bitmap(), nullptr) << "the drawing layer built its bitmap";
  icon.Draw(TbxRect{0, 0, 2, 4}, false, false, 0);
  EXPECT_EQ(Pixel(0, 0), 0xFF0000u) << "value 1 is red";
  EXPECT_EQ(Pixel(1, 0), 0xFFFFFFu);
  EXPECT_EQ(Pixel(3, 0), 0xFF0000u);
  // Dimmed: red goes half way to white.
  icon.DrawDimmed(TbxRect{4, 0, 6, 4}, false, 0);
  EXPECT_NE(Pixel(0, 4), 0xFF0000u);
  EXPECT_EQ(Pixel(0, 4) >> 16, 0xFFu);
  EXPECT_NE(Pixel(0, 4), 0xFFFFFFu);
}

}  // namespace
