// Drawing into port rasters: shapes, clipping, pattern phase, copies, limits,
// PNG files and the test card golden.
#include "platform/tbx_draw.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/tbx_png.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_test_card.h"
#include "tests/golden.h"

namespace {

constexpr uint32_t kBlack = kTbxArgbBlack, kWhite = kTbxArgbWhite;
constexpr TbxPattern kGray{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
constexpr TbxPattern kStripes{{0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}};

class Drawing : public testing::Test {
 protected:
  void SetUp() override { tbx::ResetPorts(); }
  void TearDown() override { tbx::ResetPorts(); }
  TbxPort Open(const TbxRect& bounds) {
    const TbxPort port = TbxPortNew(bounds, 0);
    TbxPortSet(port);
    return port;
  }
  // Every pixel gets a different colour, so any change shows.
  static void Scramble(TbxPort port) {
    TbxRaster& raster = const_cast<TbxRaster&>(*TbxPortRaster(port));
    for (size_t i = 0; i < raster.pixels.size(); ++i)
      raster.pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  }
};

TEST_F(Drawing, RectVerbsAndPenFrame) {
  const TbxPort port = Open(TbxRect{0, 0, 10, 10});
  TbxPenSizeSet(2, 1);
  TbxRectFrame(TbxRect{1, 1, 7, 9});
  const TbxRaster& r = *TbxPortRaster(port);
  EXPECT_EQ(r.At(1, 1), kBlack);
  EXPECT_EQ(r.At(2, 3), kBlack);  // two wide on the left
  EXPECT_EQ(r.At(3, 3), kWhite);
  EXPECT_EQ(r.At(8, 3), kBlack);  // right edge column 8 is inside
  EXPECT_EQ(r.At(9, 3), kWhite);
  EXPECT_EQ(r.At(4, 6), kBlack);  // one high at the bottom
  EXPECT_EQ(r.At(4, 5), kWhite);
  TbxRectInvert(TbxRect{0, 0, 10, 10});
  EXPECT_EQ(r.At(1, 1), kWhite);
  EXPECT_EQ(r.At(3, 3), kBlack);
  TbxBackPat(kGray);
  TbxRectErase(TbxRect{0, 0, 2, 2});
  EXPECT_EQ(r.At(0, 0), kBlack);  // 0xAA: leftmost bit set
  EXPECT_EQ(r.At(1, 0), kWhite);
  EXPECT_EQ(r.At(0, 1), kWhite);
}

// Whatever is drawn, no pixel outside visible ∩ clip changes.
TEST_F(Drawing, NothingChangesOutsideVisibleAndClip) {
  const TbxPort port = Open(TbxRect{0, 0, 40, 40});
  Scramble(port);
  const TbxRaster before = *TbxPortRaster(port);
  const TbxRegion vis = TbxRegionUnion(TbxRegion::FromRect(TbxRect{0, 0, 25, 25}),
                                       TbxRegion::FromRect(TbxRect{30, 30, 40, 40}));
  const TbxRegion clip = TbxRegionDiff(TbxRegion::FromRect(TbxRect{5, 5, 38, 38}),
                                       TbxRegion::FromRect(TbxRect{10, 10, 15, 15}));
  tbx::SetPortVisRgnBounds(port, TbxRect{0, 0, 40, 40});
  TbxPortSetClip(clip);
  // The visible region through the origin move and back (it is local).
  TbxPortSetOrigin(0, 0);
  const TbxRegion allowed = TbxRegionIntersect(vis, clip);
  // Put the two-part visible region in place.
  TbxPortSetClip(TbxRegionIntersect(clip, vis));
  TbxPenSizeSet(3, 2);
  TbxPenMode(kTbxPatXor);
  TbxRectPaint(TbxRect{-5, -5, 50, 50});
  TbxOvalFrame(TbxRect{0, 0, 40, 40});
  TbxPenMoveTo(0, 39);
  TbxPenLineTo(39, 0);
  TbxArcPaint(TbxRect{2, 2, 38, 38}, 45, 200);
  TbxRectScroll(TbxRect{0, 0, 40, 40}, 3, 4, nullptr);
  const TbxRaster& after = *TbxPortRaster(port);
  for (int16_t v = 0; v < 40; ++v) {
    for (int16_t h = 0; h < 40; ++h) {
      if (!allowed.Contains(h, v)) {
        ASSERT_EQ(after.At(h, v), before.At(h, v)) << h << "," << v;
      }
    }
  }
  EXPECT_NE(after.pixels, before.pixels);
}

// Patterns keep to the raster: after moving the origin by 3, local h shows
// the pattern bit of raster column h - 3.
TEST_F(Drawing, OriginMovesThePatternPhase) {
  const TbxPort port = Open(TbxRect{0, 0, 8, 16});
  TbxRectFill(TbxRect{0, 0, 8, 16}, kStripes);
  const TbxRaster unmoved = *TbxPortRaster(port);
  TbxPortSetOrigin(3, 0);
  EXPECT_EQ(TbxPortRect().left, 3);
  TbxRectFill(TbxRect{0, 3, 8, 19}, kStripes);  // the same raster pixels
  EXPECT_EQ(TbxPortRaster(port)->pixels, unmoved.pixels);
  EXPECT_EQ(TbxPixelGet(3, 0), kBlack);  // raster column 0: bit set
  EXPECT_EQ(TbxPixelGet(7, 0), kWhite);  // raster column 4: bit clear
  // The clip region stays where it was: local 0..2 now lie off the raster.
  TbxRect clip{};
  ASSERT_TRUE(TbxPortClipRgnBounds(port, &clip));
  EXPECT_EQ(clip.left, 0);
  TbxRect vis{};
  ASSERT_TRUE(TbxPortVisRgnBounds(port, &vis));
  EXPECT_EQ(vis.left, 3);
}

TEST_F(Drawing, LinesWithARectangularPen) {
  const TbxPort port = Open(TbxRect{0, 0, 10, 10});
  TbxPenSizeSet(2, 3);
  TbxPenMoveTo(1, 1);
  TbxPenLineTo(5, 1);
  const TbxRaster& r = *TbxPortRaster(port);
  for (int16_t v = 0; v < 10; ++v) {
    for (int16_t h = 0; h < 10; ++h) {
      const bool in = h >= 1 && h < 7 && v >= 1 && v < 4;  // both ends, pen hanging right-down
      ASSERT_EQ(r.At(h, v), in ? kBlack : kWhite) << h << "," << v;
    }
  }
  EXPECT_EQ(TbxPenPosition().h, 5);
  TbxPenReset();
  TbxPenMoveTo(0, 9);
  TbxLine(9, -9);
  EXPECT_EQ(r.At(0, 9), kBlack);
  EXPECT_EQ(r.At(9, 0), kBlack);
  EXPECT_EQ(r.At(4, 5), kBlack);
}

TEST_F(Drawing, PolygonRecordedAndFilled) {
  Open(TbxRect{0, 0, 10, 10});
  TbxPenMoveTo(2, 2);
  TbxPolygonOpen();
  TbxPenLineTo(8, 2);
  TbxPenLineTo(8, 8);
  TbxPenLineTo(2, 8);
  TbxPenLineTo(2, 2);
  const TbxPolygon poly = TbxPolygonClose();
  EXPECT_EQ(poly.points.size(), 5u);
  EXPECT_EQ(TbxPixelGet(5, 2), kWhite);  // recording drew nothing
  // A rectangle's outline as a polygon covers the rectangle's pixels.
  EXPECT_EQ(TbxPolygonRegion(poly), TbxRegion::FromRect(TbxRect{2, 2, 8, 8}));
  TbxPolygonPaint(poly);
  EXPECT_EQ(TbxPixelGet(7, 7), kBlack);
  EXPECT_EQ(TbxPixelGet(8, 8), kWhite);
}

TEST_F(Drawing, ScrollReturnsTheUncoveredRegion) {
  const TbxPort port = Open(TbxRect{0, 0, 10, 10});
  TbxRectPaint(TbxRect{0, 0, 1, 1});
  TbxRegion updated;
  TbxRectScroll(TbxRect{0, 0, 10, 10}, 2, 3, &updated);
  EXPECT_EQ(TbxPixelGet(2, 3), kBlack);
  EXPECT_EQ(TbxPixelGet(0, 0), kWhite);
  const TbxRegion expect = TbxRegionDiff(TbxRegion::FromRect(TbxRect{0, 0, 10, 10}),
                                         TbxRegion::FromRect(TbxRect{3, 2, 10, 10}));
  EXPECT_EQ(updated, expect);
  (void)port;
}

TEST_F(Drawing, OneBitIconCopies) {
  const TbxPort port = Open(TbxRect{0, 0, 40, 160});
  const TbxPixMap icon = TestIcon();
  const TbxRect src{0, 0, 32, 32};
  TbxRGBForeColor(TbxColor48{0xFFFF, 0, 0});
  TbxRGBBackColor(TbxColor48{0xFFFF, 0xFFFF, 0});
  // Red on yellow.
  ASSERT_EQ(
      TbxPixelsCopy(TbxPixelSourceOfMap(icon), src, TbxRect{0, 0, 32, 32}, kTbxSrcCopy, nullptr),
      kNoErr);
  EXPECT_EQ(TbxPixelGet(10, 4), 0xFFFF0000u);
  EXPECT_EQ(TbxPixelGet(10, 10), 0xFFFFFF00u);  // the hole
  EXPECT_EQ(TbxPixelGet(1, 1), 0xFFFFFF00u);
  // srcBic over black: the ink becomes the back colour, the rest stays.
  TbxRGBForeColor(TbxColor48{0, 0, 0});
  TbxRectPaint(TbxRect{0, 40, 32, 72});
  TbxRGBForeColor(TbxColor48{0xFFFF, 0, 0});
  ASSERT_EQ(
      TbxPixelsCopy(TbxPixelSourceOfMap(icon), src, TbxRect{0, 40, 32, 72}, kTbxSrcBic, nullptr),
      kNoErr);
  EXPECT_EQ(TbxPixelGet(50, 4), 0xFFFFFF00u);
  EXPECT_EQ(TbxPixelGet(50, 10), kBlack);
  // Twice the size: each source pixel is 2 by 2.
  ASSERT_EQ(TbxPixelsCopy(TbxPixelSourceOfMap(icon), TbxRect{0, 0, 20, 20}, TbxRect{0, 80, 40, 120},
                          kTbxSrcCopy, nullptr),
            kNoErr);
  EXPECT_EQ(TbxPixelGet(80 + 8, 8), 0xFFFFFF00u);  // source (4, 4): the hole
  EXPECT_EQ(TbxPixelGet(80 + 8, 8), TbxPixelGet(80 + 9, 9));
  EXPECT_EQ(TbxPixelGet(80 + 20, 8), 0xFFFF0000u);  // source (10, 4)
  EXPECT_EQ(TbxPixelGet(80 + 21, 9), 0xFFFF0000u);
  EXPECT_EQ(TbxPixelGet(80 + 7, 7), 0xFFFFFF00u);  // source (3, 3)
  // Masked: only where the mask is set (here the icon masks itself).
  ASSERT_EQ(TbxPixelsCopy(TbxPixelSourceOfMap(icon), src, TbxRect{0, 120, 32, 152}, kTbxSrcCopy,
                          nullptr, &icon),
            kNoErr);
  EXPECT_EQ(TbxPixelGet(130, 4), 0xFFFF0000u);
  EXPECT_EQ(TbxPixelGet(130, 10), kWhite);  // hole: the port's white stays
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port), "icon_copies"));
}

TEST_F(Drawing, CopyBetweenPortsAndDamagedSources) {
  const TbxPort src = Open(TbxRect{0, 0, 4, 4});
  TbxRectPaint(TbxRect{0, 0, 2, 2});
  const TbxPort dst = Open(TbxRect{0, 0, 8, 8});
  ASSERT_EQ(TbxPixelsCopy(TbxPixelSourceOfPort(src), TbxRect{0, 0, 4, 4}, TbxRect{0, 0, 8, 8},
                          kTbxSrcCopy, nullptr),
            kNoErr);
  EXPECT_EQ(TbxPixelGet(3, 3), kBlack);
  EXPECT_EQ(TbxPixelGet(4, 3), kWhite);
  // Unscaled, from a source whose coordinates start at (10, 20), partly past
  // its pixels, and onto itself: pixel for pixel, the rest untouched.
  const TbxPort scrambled = TbxPortNew(TbxRect{20, 10, 30, 18}, 0);
  Scramble(scrambled);
  const TbxRaster& s = *TbxPortRaster(scrambled);
  const TbxPort target = Open(TbxRect{0, 0, 12, 12});
  Scramble(target);
  const TbxRaster before = *TbxPortRaster(target);
  ASSERT_EQ(TbxPixelsCopy(TbxPixelSourceOfPort(scrambled), TbxRect{24, 14, 34, 20},
                          TbxRect{1, 2, 11, 8}, kTbxSrcCopy, nullptr),
            kNoErr);
  for (int16_t v = 0; v < 12; ++v) {
    for (int16_t h = 0; h < 12; ++h) {
      // Source rows 24..29 and columns 14..17 exist.
      const bool copied = v >= 1 && v < 7 && h >= 2 && h < 6;
      ASSERT_EQ(TbxPixelGet(h, v), copied ? s.At(h - 2 + 4, v - 1 + 4) : before.At(h, v))
          << h << "," << v;
    }
  }
  const TbxRaster mid = *TbxPortRaster(target);
  ASSERT_EQ(TbxPixelsCopy(TbxPixelSourceOfPort(target), TbxRect{0, 0, 6, 6}, TbxRect{2, 2, 8, 8},
                          kTbxSrcCopy, nullptr),
            kNoErr);
  EXPECT_EQ(TbxPixelGet(7, 7), mid.At(5, 5));
  EXPECT_EQ(TbxPixelGet(2, 2), mid.At(0, 0));
  // A pixel map whose rows or data do not hold its bounds is refused.
  TbxPixMap bad;
  ASSERT_EQ(TbxPixMapNew(&bad, TbxRect{0, 0, 16, 16}, 8), kNoErr);
  bad.data.resize(bad.data.size() - 1);
  EXPECT_EQ(TbxPixelsCopy(TbxPixelSourceOfMap(bad), TbxRect{0, 0, 16, 16}, TbxRect{0, 0, 8, 8},
                          kTbxSrcCopy, nullptr),
            kParamErr);
  TbxPixMap narrow;
  ASSERT_EQ(TbxPixMapNew(&narrow, TbxRect{0, 0, 16, 16}, 8), kNoErr);
  narrow.rowBytes = 8;
  EXPECT_FALSE(TbxPixMapValid(narrow));
  (void)dst;
}

TEST_F(Drawing, SizeLimitsRefusedWithMemFull) {
  TbxPort port = 1;
  EXPECT_EQ(TbxOffscreenNew(TbxRect{0, 0, 10, 15001}, 32, &port), kMemFullErr);
  EXPECT_EQ(port, 0u);
  EXPECT_EQ(TbxOffscreenNew(TbxRect{0, 0, 4200, 4200}, 32, &port), kMemFullErr);  // > 64 MB
  EXPECT_EQ(TbxOffscreenNew(TbxRect{0, 0, 10, 10}, 3, &port), kParamErr);
  EXPECT_EQ(TbxOffscreenNew(TbxRect{0, 0, 10, 10}, 8, &port), kNoErr);
  EXPECT_EQ(TbxPortDepth(port), 8);
  TbxPixMap map;
  EXPECT_EQ(TbxPixMapNew(&map, TbxRect{0, 0, 15001, 1}, 1), kMemFullErr);
  EXPECT_EQ(TbxPortNew(TbxRect{0, 0, 20000, 10}, 0), 0u);
  TbxRect bounds{};
  int16_t depth = 0;
  ASSERT_TRUE(TbxDeviceGetInfo(TbxDeviceGetMain(), &bounds, &depth));
  EXPECT_EQ(depth, 32);
  EXPECT_EQ(TbxDeviceListNext(TbxDeviceGetMain()), 0u);
}

TEST_F(Drawing, PngRoundTripAndBadFiles) {
  const TbxPort port = Open(TbxRect{0, 0, 5, 7});
  Scramble(port);
  const std::string path = testing::TempDir() + "round_trip_" + std::to_string(getpid()) + ".png";
  ASSERT_EQ(TbxPngWrite(*TbxPortRaster(port), path), kNoErr);
  TbxRaster back;
  ASSERT_EQ(TbxPngRead(path, &back), kNoErr);
  EXPECT_EQ(back.width, 7);
  EXPECT_EQ(back.height, 5);
  EXPECT_EQ(back.pixels, TbxPortRaster(port)->pixels);
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_TRUE(f);
  std::fseek(f, 40, SEEK_SET);
  std::fputs("garbage garbage", f);
  std::fclose(f);
  EXPECT_EQ(TbxPngRead(path, &back), kIOErr);
  std::remove(path.c_str());
  EXPECT_EQ(TbxPngRead(path, &back), kFnfErr);
}

// Every shape in every verb, patterns, pen sizes and the transfer modes.
TEST_F(Drawing, GoldenTestCard) {
  const TbxPort port = Open(TbxRect{0, 0, 200, 320});
  DrawTestCard();
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port), "test_card"));
}

}  // namespace

// A clip that is one rectangle is told from any other region.
TEST(PortClip, ClipIsRect) {
  TbxPort port = 0;
  ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 50, 80}, 32, &port), kNoErr);
  TbxPortSet(port);
  EXPECT_TRUE(TbxPortClipIsRect(port, TbxRect{0, 0, 50, 80}));
  EXPECT_FALSE(TbxPortClipIsRect(port, TbxRect{0, 0, 50, 81}));
  TbxRegionBuilder builder;
  builder.AddRect(0, 0, 10, 10);
  builder.AddRect(20, 20, 30, 30);
  TbxPortSetClip(builder.Build());
  EXPECT_FALSE(TbxPortClipIsRect(port, TbxRect{0, 0, 30, 30}));
  TbxPortSetClip(TbxRegion{});
  EXPECT_TRUE(TbxPortClipIsRect(port, TbxRect{5, 5, 5, 5}));  // empty is empty
  EXPECT_FALSE(TbxPortClipIsRect(0, TbxRect{0, 0, 1, 1}));
  TbxPortSet(0);
  TbxPortDispose(port);
}
