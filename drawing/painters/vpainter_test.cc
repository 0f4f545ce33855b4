// Painters: line styles, clip and origin stacks, buffering through an
// offscreen world, and the savers of the port's state.
#include "drawing/painters/vpainter.h"

#include <gtest/gtest.h>

#include "drawing/looks/appearance_manager.h"
#include "drawing/painters/offscreen_painter.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_transfer.h"

namespace {

class Painters : public testing::Test {
 protected:
  void SetUp() override {
    VI_CreateManager();
    port = TbxPortNew(TbxRect{0, 0, 60, 80}, 0);
    ASSERT_NE(port, 0u);
  }
  void TearDown() override {
    DeleteVIManager();
    tbx::ResetPorts();
  }
  uint32_t Pixel(int16_t h, int16_t v) const { return TbxPortRaster(port)->At(h, v) & 0xFFFFFF; }
  std::vector<uint32_t> Pixels() const { return TbxPortRaster(port)->pixels; }
  // Some of everything under the test's drawing, so that inversions show.
  void Background() {
    VPainter p(port);
    p.SetFillColorRGB(0x336699);
    p.PaintRect(0, 0, 40, 60);
    p.SetFillColorRGB(0xCC8800);
    p.PaintRect(40, 0, 40, 60);
  }
  TbxPort port = 0;
};

TEST_F(Painters, NotXorDrawingTwiceLeavesNoTrace) {
  Background();
  const std::vector<uint32_t> before = Pixels();
  for (int16_t pattern : {kPatternSolid, kPatternGrey}) {
    VPainter p(port);
    EXPECT_EQ(p.SetLineStyle(kLineNotXor), kLineCopy);
    p.SetPenPattern(pattern);
    p.SetFillPattern(pattern);
    p.SetPenSize(2.0);
    p.SetPenColorIndex(kLookFrame);
    const VRect framed(5, 5, 50, 30), filled(30, 20, 40, 30);
    p.FrameShape(framed);
    p.FillShape(filled);
    EXPECT_NE(Pixels(), before) << "the first drawing shows (pattern " << pattern << ")";
    p.FrameShape(framed);
    p.FillShape(filled);
    EXPECT_EQ(Pixels(), before) << "pattern " << pattern;
  }
}

TEST_F(Painters, MaskStylesDrawOnlyThePatternInk) {
  Background();
  VPainter p(port);
  p.SetLineStyle(kLineMask);
  p.SetFillPattern(kPatternGrey);
  p.SetFillColorRGB(0xFF0000);
  p.FillShape(VRect(0, 0, 8, 8));
  int red = 0, kept = 0;
  for (int16_t v = 0; v < 8; ++v)
    for (int16_t h = 0; h < 8; ++h) {
      if (Pixel(h, v) == 0xFF0000) ++red;
      if (Pixel(h, v) == 0x336699) ++kept;
    }
  EXPECT_EQ(red, 32);
  EXPECT_EQ(kept, 32);
}

TEST_F(Painters, ClipAndOriginStacksNestAndUnwind) {
  VPainter p(port);
  p.SetFillColorRGB(0x000000);
  p.PushClip();
  p.ClipToShape(VRect(10, 10, 40, 40));
  p.MoveOrigin(20, 20);
  p.PushClip();
  p.ClipToShape(VRect(0, 0, 10, 10));  // (20, 20)-(30, 30) of the port
  EXPECT_EQ(p.ClipDepth(), 2);
  p.PaintRect(-20, -20, 80, 80);
  EXPECT_EQ(Pixel(20, 20), 0u);
  EXPECT_EQ(Pixel(29, 29), 0u);
  EXPECT_EQ(Pixel(30, 30), 0xFFFFFFu);
  EXPECT_EQ(Pixel(15, 15), 0xFFFFFFu);
  EXPECT_FALSE(p.IsRectVisible(VRect(20, 20, 5, 5)));
  EXPECT_TRUE(p.IsRectVisible(VRect(5, 5, 10, 10)));
  p.PopClip();  // back to the first clip, still at the moved origin
  p.SetFillColorRGB(0x00FF00);
  p.PaintRect(-20, -20, 80, 80);
  EXPECT_EQ(Pixel(10, 10), 0x00FF00u);
  EXPECT_EQ(Pixel(49, 49), 0x00FF00u);
  EXPECT_EQ(Pixel(50, 50), 0xFFFFFFu);
  p.RestoreOrigin();
  p.PopClip();
  p.PopClip();  // one too many: nothing
  p.RestoreOrigin();
  EXPECT_EQ(p.ClipDepth(), 0);
  EXPECT_EQ(p.OriginDepth(), 0);
  p.SetFillColorRGB(0x0000FF);
  p.PaintRect(0, 0, 3, 3);
  EXPECT_EQ(Pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(Pixel(2, 2), 0x0000FFu);
  // The port's own clip was never touched.
  TbxPortSet(port);
  EXPECT_EQ(TbxPortGetClip().Bounds().right, 80);
}

TEST_F(Painters, BufferedDrawingReachesTheWindowOnlyInsideTheFlushedRegion) {
  Background();
  const std::vector<uint32_t> before = Pixels();
  VPainter p(port);
  ASSERT_TRUE(p.BeginBuffering(VRect(0, 0, 80, 60)));
  EXPECT_NE(p.GetPort(), port);
  p.SetFillColorRGB(0xFFFFFF);
  p.PaintRect(0, 0, 80, 60);
  p.SetPenColorRGB(0xFF0000);
  p.FrameRectWH(2, 2, 70, 50);
  EXPECT_EQ(Pixels(), before) << "nothing reaches the window before a flush";
  VRegion region;
  region.SetRect(VRect(10, 10, 20, 20));
  p.FlushRegion(region, true);
  for (int16_t v = 0; v < 60; ++v) {
    for (int16_t h = 0; h < 80; ++h) {
      const bool inside = h >= 10 && h < 30 && v >= 10 && v < 30;
      const uint32_t was = before[size_t(v) * 80 + size_t(h)] & 0xFFFFFF;
      if (inside) {
        ASSERT_EQ(Pixel(h, v), 0xFFFFFFu) << h << "," << v;
      } else {
        ASSERT_EQ(Pixel(h, v), was) << h << "," << v;
      }
    }
  }
  EXPECT_TRUE(p.IsBuffering());
  p.EndBuffering();
  EXPECT_FALSE(p.IsBuffering());
  EXPECT_EQ(Pixel(2, 2), 0xFF0000u);
  EXPECT_EQ(Pixel(50, 40), 0xFFFFFFu);
}

TEST_F(Painters, LinesAndOutlines) {
  VPainter p(port);
  p.SetPenColorRGB(0x000000);
  p.FrameRectWH(5, 5, 10, 0);  // a width or height of 0 is a line
  EXPECT_EQ(Pixel(5, 5), 0u);
  EXPECT_EQ(Pixel(14, 5), 0u);
  EXPECT_EQ(Pixel(15, 5), 0xFFFFFFu);
  EXPECT_EQ(Pixel(5, 6), 0xFFFFFFu);
  p.FrameRect(20, 20, 20, 30);  // two points in one column
  EXPECT_EQ(Pixel(20, 30), 0u);
  EXPECT_EQ(Pixel(21, 25), 0xFFFFFFu);
  p.DrawTwoLines(40, 10, 10, 0, 0, 10);
  EXPECT_EQ(Pixel(45, 10), 0u);
  EXPECT_EQ(Pixel(50, 15), 0u);
  EXPECT_EQ(Pixel(45, 15), 0xFFFFFFu);
}

TEST_F(Painters, ComputingPainterMeasuresAndDrawsNothing) {
  VComputingPainter p;
  p.PaintRect(0, 0, 10, 10);
  p.DrawText(0, 10, "abc");
  EXPECT_GT(p.TextWidth("abc"), 0);
  EXPECT_GT(p.TextMetrics().ascent, 0);
  EXPECT_FALSE(p.BeginBuffering(VRect(0, 0, 5, 5)));
}

TEST_F(Painters, SaversPutThePortBack) {
  TbxPortSet(port);
  TbxRGBForeColor(TbxColor48{0x1111, 0x2222, 0x3333});
  TbxTextSize(9);
  {
    ColorSaver colors;
    FontSaver font;
    ClipSaver clip;
    clip.ClipToRect(TbxRect{0, 0, 5, 5});
    EXPECT_EQ(TbxPortGetClip().Bounds().right, 5);
    TbxRGBForeColor(TbxColor48{0, 0, 0});
    TbxTextSize(20);
  }
  EXPECT_EQ(TbxPortForeColor().rgb.green, 0x2222);
  int16_t font, size, face;
  TbxPortTextSettings(&font, &size, &face);
  EXPECT_EQ(size, 9);
  EXPECT_EQ(TbxPortGetClip().Bounds().right, 80);
}

}  // namespace

namespace {

TEST_F(Painters, OffscreenImagesCopyPlainlyOrBlended) {
  Background();  // (10, 10) is 0x336699
  VOffscreenPainter off(20, 20, 32);
  ASSERT_NE(off.GetPort(), 0u);
  off.SetFillColorRGB(0xFFFFFF);
  off.PaintRect(0, 0, 20, 20);
  off.SetFillColorRGB(0xCC0000);
  off.PaintRect(0, 0, 10, 20);
  VPainter target(port);
  target.MoveOrigin(5, 5);
  off.CopyToPainter(VRect(0, 0, 20, 20), target, VRect(0, 0, 20, 20), kOffscreenCopy);
  EXPECT_EQ(Pixel(5, 5), 0xCC0000u);
  EXPECT_EQ(Pixel(20, 5), 0xFFFFFFu);
  EXPECT_EQ(Pixel(25, 5), 0x336699u) << "nothing past the destination";
  EXPECT_EQ(off.SetBlendOption(255), 128);
  EXPECT_EQ(off.SetBlendOption(0), 255);
  off.CopyToPainter(VRect(0, 0, 10, 10), target, VRect(40, 0, 10, 10), kOffscreenBlend);
  EXPECT_EQ(Pixel(45, 5), 0xCC8800u) << "blend 0 keeps the target";
  off.SetBlendOption(128);
  off.CopyToPainter(VRect(0, 0, 10, 10), target, VRect(40, 0, 10, 10), kOffscreenBlend);
  EXPECT_EQ(Pixel(45, 5), BlendColors(0xCC0000, 0xCC8800, 128));
  // Scaled: a 10 by 10 source onto 20 by 20.
  off.CopyToPainter(VRect(5, 0, 10, 10), target, VRect(0, 30, 20, 20), kOffscreenCopy);
  EXPECT_EQ(Pixel(5, 35), 0xCC0000u);
  EXPECT_EQ(Pixel(24, 35), 0xFFFFFFu);
}

TEST_F(Painters, AnOffscreenWorldTheLayerRefusesDrawsNothing) {
  VOffscreenPainter tooBig(20000, 10, 32);
  EXPECT_EQ(tooBig.GetPort(), 0u);
  tooBig.PaintRect(0, 0, 5, 5);
  VPainter target(port);
  tooBig.CopyToPainter(VRect(0, 0, 5, 5), target, VRect(0, 0, 5, 5), kOffscreenCopy);
  EXPECT_EQ(Pixel(0, 0), 0xFFFFFFu);
}

}  // namespace
