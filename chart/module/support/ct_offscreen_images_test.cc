// Bitmaps, ports pointed at images, drawing into and copying between the
// module's offscreen images, small icons and text attachments.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/module/document/ct_text_attachment.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/support/ct_bitmaps.h"
#include "chart/module/support/ct_icons.h"
#include "chart/module/support/ct_image_rotation.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_offscreen_images.h"
#include "chart/testing/chart_test_support.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"

namespace {

int32_t Ink(const TbxPixMap& map) {
  int32_t n = 0;
  for (int32_t y = 0; y < map.Height(); ++y)
    for (int32_t x = 0; x < map.Width(); ++x) n += TbxPixMapGet(map, x, y) ? 1 : 0;
  return n;
}

void PaintSquare(void* /*a*/, void* /*b*/) { TbxRectPaint(TbxRect{2, 3, 6, 7}); }
void PaintWide(void* /*data*/) { TbxRectPaint(TbxRect{-50, -50, 50, 50}); }

class OffscreenImages : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_EQ(Start(), 0);
    caller_ = TbxPortNew(TbxRect{0, 0, 40, 40}, 0);
    TbxPortSet(caller_);
  }
  void TearDown() override {
    TbxPortDispose(caller_);
    ChartTest::TearDown();
  }
  TbxPort caller_ = 0;
};

TEST_F(OffscreenImages, BitMapsAndDrawingClippedIntoThem) {
  TbxPixMap bits;
  ASSERT_TRUE(CtNewBitMap(&bits, TbxRect{0, 0, 8, 17}));
  EXPECT_EQ(bits.rowBytes, 4);  // 17 pixels take two words
  EXPECT_EQ(Ink(bits), 0);
  TbxPenSizeSet(3, 3);
  CtDrawClipped(nullptr, &bits, nullptr, &PaintSquare);
  EXPECT_EQ(Ink(bits), 16);
  TbxRect ink;
  CtInkBounds(&ink, bits);
  EXPECT_EQ(ink.left, 3);
  EXPECT_EQ(ink.bottom, 6);
  // The caller's port is current again, its pen and pixels untouched.
  EXPECT_EQ(TbxPortGet(), caller_);
  EXPECT_EQ(TbxPixelGet(4, 4), kTbxArgbWhite);
  TbxPenState pen;
  TbxPenStateGet(&pen);
  EXPECT_EQ(pen.size.h, 3);
  CtDisposeBitMapStorage(&bits);
  EXPECT_TRUE(bits.data.empty());
  EXPECT_EQ(bits.rowBytes, 0);
  // Rows past 8190 bytes are refused.
  EXPECT_FALSE(CtNewBitMap(&bits, TbxRect{0, 0, 1, 32767}));
}

TEST_F(OffscreenImages, PortBitsRoundTrip) {
  TbxPortBits own;
  CtGetPortBits(caller_, &own);
  EXPECT_EQ(own.image, nullptr);
  EXPECT_EQ(own.rowBytes, 160);
  TbxPixMap image;
  ASSERT_TRUE(CtNewBitMap(&image, TbxRect{0, 0, 4, 4}));
  CtSetPortBits(caller_, TbxPortBits{&image, image.rowBytes, image.bounds});
  TbxPortBits now;
  CtGetPortBits(caller_, &now);
  EXPECT_EQ(now.image, &image);
  TbxPortClipRect(image.bounds);
  TbxRectPaint(TbxRect{0, 0, 1, 1});
  CtSetPortBits(caller_, own);
  EXPECT_EQ(TbxPixMapGet(image, 0, 0), 1u);
  EXPECT_EQ(TbxPortRect().right, 40);
}

TEST_F(OffscreenImages, DrawingIntoImagesByDepth) {
  // 1 bit and the colour port's depth are drawn into, clipped to the
  // rectangle; another depth is not.
  struct Case {
    int16_t depth;
    bool drawn;
  };
  const int16_t scratch = G().scratchDepth;
  ASSERT_GT(scratch, 8);
  for (const Case c : {Case{1, true}, Case{scratch, true}, Case{8, false}}) {
    SCOPED_TRACE(c.depth);
    TbxPixMap image;
    ASSERT_EQ(TbxPixMapNew(&image, TbxRect{0, 0, 10, 10}, c.depth), kNoErr);
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x) TbxPixMapSet(&image, x, y, c.depth == 1 ? 0 : ~0u);
    EXPECT_EQ(CtDrawIntoImage(nullptr, &image, TbxRect{0, 0, 5, 10}, &PaintWide, nullptr), c.drawn);
    const uint32_t top = TbxPixMapGet(image, 2, 2), bottom = TbxPixMapGet(image, 2, 7);
    if (c.drawn) {
      EXPECT_EQ(c.depth == 1 ? top : top & 0xFFFFFF, 0u + (c.depth == 1));
      EXPECT_NE(bottom, top);
    }
    EXPECT_EQ(TbxPortGet(), caller_);
  }
}

TEST_F(OffscreenImages, CopiesBetweenImages) {
  // Same size: bits in mode 0 to 3 at the images' own coordinates.
  TbxPixMap src, dst;
  ASSERT_TRUE(CtNewBitMap(&src, TbxRect{10, 10, 12, 14}));
  TbxPixMapSet(&src, 0, 0, 1);
  TbxPixMapSet(&src, 1, 0, 1);
  struct Case {
    int16_t mode;
    uint32_t at0, at1, at2;  // dest pixels 0, 1, 2 of row 0 (before: 0 1 1)
  } cases[] = {{0, 1, 1, 0}, {1, 1, 1, 1}, {2, 1, 0, 1}, {3, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(CtNewBitMap(&dst, TbxRect{0, 0, 2, 4}));
    TbxPixMapSet(&dst, 1, 0, 1);
    TbxPixMapSet(&dst, 2, 0, 1);
    ASSERT_TRUE(CtCopyImage(nullptr, src, &dst, src.bounds, dst.bounds, c.mode, nullptr));
    EXPECT_EQ(TbxPixMapGet(dst, 0, 0), c.at0);
    EXPECT_EQ(TbxPixMapGet(dst, 1, 0), c.at1);
    EXPECT_EQ(TbxPixMapGet(dst, 2, 0), c.at2);
  }
  // A deep image scaled to twice its size.
  TbxPixMap deep, big;
  ASSERT_EQ(TbxPixMapNew(&deep, TbxRect{0, 0, 2, 2}, 32), kNoErr);
  ASSERT_EQ(TbxPixMapNew(&big, TbxRect{0, 0, 4, 4}, 32), kNoErr);
  TbxPixMapSet(&deep, 0, 0, 0xFFFF0000u);
  ASSERT_TRUE(CtCopyImage(nullptr, deep, &big, deep.bounds, big.bounds, 0, nullptr));
  EXPECT_EQ(TbxPixMapGet(big, 1, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(TbxPixMapGet(big, 2, 2) & 0xFFFFFF, 0u);
  // Rectangles outside their images and mixed depths copy nothing.
  EXPECT_FALSE(CtCopyImage(nullptr, src, &dst, TbxRect{0, 0, 2, 4}, dst.bounds, 0, nullptr));
  EXPECT_FALSE(
      CtCopyImage(nullptr, deep, &dst, TbxRect{0, 0, 2, 2}, TbxRect{0, 0, 2, 2}, 0, nullptr));
  // To the port: 1 bit in the fore colour; 8 bits (not the colour port's
  // depth) not at all.
  ASSERT_TRUE(CtCopyImageToPort(nullptr, src, src.bounds, TbxRect{0, 0, 2, 4}, 1, nullptr));
  EXPECT_EQ(TbxPixelGet(0, 0), kTbxArgbBlack);
  EXPECT_EQ(TbxPixelGet(2, 0), kTbxArgbWhite);
  TbxPixMap eight;
  ASSERT_EQ(TbxPixMapNew(&eight, TbxRect{0, 0, 2, 2}, 8), kNoErr);
  EXPECT_FALSE(CtCopyImageToPort(nullptr, eight, eight.bounds, eight.bounds, 0, nullptr));
}

TEST_F(OffscreenImages, ScreenColorTableAndSmallIcon) {
  CtColorTable table;
  const TbxPixMap map = CtScreenColorTable(&table);
  EXPECT_EQ(map.depth, G().scratchDepth);
  EXPECT_EQ(table.size(), map.depth <= 8 ? size_t(1) << map.depth : 0u);
  // The size box of the program's resource file, cut to a 10 x 12 rectangle.
  CtPlotSmallIcon(TbxRect{20, 20, 30, 32}, 14541, 0);
  EXPECT_EQ(TbxPixelGet(22, 22), kTbxArgbBlack);
  EXPECT_EQ(TbxPixelGet(33, 26), kTbxArgbWhite);  // past the rectangle
  CtPlotSmallIcon(TbxRect{0, 0, 16, 16}, 1, 0);   // no such icon: nothing
  EXPECT_EQ(TbxPixelGet(2, 2), kTbxArgbWhite);
}

TEST_F(OffscreenImages, NewAttachmentLayout) {
  TbxHandle a{};
  ASSERT_EQ(CtNewAttachment(3, 7, 5, 2, &a), 0);
  ASSERT_EQ(CtHandleSize(a), 21);
  const auto* b = static_cast<const uint8_t*>(CtHandleData(a));
  int16_t v[4];
  std::memcpy(v, b + kCtAttachTable, 8);
  EXPECT_EQ(v[0], 3);
  EXPECT_EQ(v[1], 7);
  EXPECT_EQ(v[2], 5);
  EXPECT_EQ(v[3], 2);
  CtDisposeHandle(a);
  EXPECT_EQ(CtNewAttachment(3, 7, -1, 0, &a), kParamErr);
  EXPECT_FALSE(a);
}

}  // namespace
