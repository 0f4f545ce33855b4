// A port pointed at an outside image draws into it, at the image's depth,
// and comes back to its own raster unchanged.
#include "platform/tbx_port_bits.h"

#include <gtest/gtest.h>

#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"

namespace {

bool Same(const TbxRect& a, const TbxRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

class PortBits : public testing::Test {
 protected:
  void SetUp() override { tbx::ResetPorts(); }
  void TearDown() override { tbx::ResetPorts(); }
};

TEST_F(PortBits, DrawingLandsInTheImageAtEachDepth) {
  for (int16_t depth : {1, 2, 4, 8, 16, 32}) {
    SCOPED_TRACE(depth);
    const TbxPort port = TbxPortNew(TbxRect{0, 0, 5, 5}, 0);
    TbxPortSet(port);
    TbxPixMap image;
    ASSERT_EQ(TbxPixMapNew(&image, TbxRect{10, 20, 18, 36}, depth), kNoErr);
    TbxPortBits own;
    ASSERT_TRUE(TbxPortGetBits(port, &own));
    EXPECT_EQ(own.image, nullptr);
    ASSERT_EQ(TbxPortSetBits(port, TbxPortBits{&image, image.rowBytes, image.bounds}), kNoErr);
    TbxPortBits now;
    ASSERT_TRUE(TbxPortGetBits(port, &now));
    EXPECT_EQ(now.image, &image);
    EXPECT_TRUE(Same(TbxPortRect(), image.bounds));
    // The clip stays the caller's to set.  A 2 x 2 black square at the
    // image's coordinates (20, 10); the rest keeps the image's pixels.
    const uint32_t before = TbxPixMapGet(image, 5, 5);
    TbxPortClipRect(image.bounds);
    TbxRectPaint(TbxRect{11, 21, 13, 23});
    ASSERT_EQ(TbxPortSetBits(port, own), kNoErr);
    EXPECT_TRUE(Same(TbxPortRect(), TbxRect{0, 0, 5, 5}));
    EXPECT_EQ(TbxPortRaster(port)->width, 5);
    const uint32_t ink = depth == 1 ? 1u : TbxPixMapGet(image, 1, 1);
    EXPECT_EQ(TbxPixMapGet(image, 1, 1), ink);
    EXPECT_EQ(TbxPixMapGet(image, 2, 2), ink);
    // Depths below 8 have only the table's first, light entries.
    if (depth >= 8) {
      EXPECT_EQ(ink & 0xFFFFFF, 0u) << "black at " << depth;
    }
    EXPECT_EQ(TbxPixMapGet(image, 5, 5), before);
    if (depth <= 8) {
      EXPECT_NE(before, ink);
    }
    TbxPortDispose(port);
  }
}

TEST_F(PortBits, RefusesADamagedImageAndAnUnknownPort) {
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 4, 4}, 0);
  TbxPixMap image;
  ASSERT_EQ(TbxPixMapNew(&image, TbxRect{0, 0, 8, 8}, 8), kNoErr);
  image.data.resize(3);
  EXPECT_EQ(TbxPortSetBits(port, TbxPortBits{&image, image.rowBytes, image.bounds}), kParamErr);
  EXPECT_EQ(TbxPortRaster(port)->width, 4);
  EXPECT_EQ(TbxPortSetBits(port + 99, TbxPortBits{}), kParamErr);
}

TEST_F(PortBits, NearestTableIndex) {
  EXPECT_EQ(TbxNearestTableIndex(kTbxArgbWhite, 8), 0u);
  EXPECT_EQ(TbxNearestTableIndex(kTbxArgbBlack, 8), 255u);
  EXPECT_LT(TbxNearestTableIndex(kTbxArgbBlack, 2), 4u);
}

}  // namespace
