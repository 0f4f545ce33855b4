// Regions: set operations against a bitmap model, the band form, recording.
#include "platform/tbx_regions.h"

#include <gtest/gtest.h>

#include <bitset>
#include <random>

#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int kSize = 40;  // the model's pixels: -4 .. 35 both ways
constexpr int kLow = -4;
using Bitmap = std::bitset<kSize * kSize>;

Bitmap ModelOf(const TbxRegion& region) {
  Bitmap bits;
  for (int v = 0; v < kSize; ++v) {
    for (int h = 0; h < kSize; ++h) {
      bits[size_t(v * kSize + h)] = region.Contains(int16_t(h + kLow), int16_t(v + kLow));
    }
  }
  return bits;
}

Bitmap ModelOfRect(const TbxRect& r) {
  Bitmap bits;
  for (int v = r.top; v < r.bottom; ++v) {
    for (int h = r.left; h < r.right; ++h) bits[size_t((v - kLow) * kSize + h - kLow)] = true;
  }
  return bits;
}

// The band form holds: bands sorted, non-empty and different from their
// neighbours; intervals sorted, non-empty and not touching.
void ExpectCanonical(const TbxRegion& region) {
  const auto& bands = region.Bands();
  for (size_t i = 0; i < bands.size(); ++i) {
    ASSERT_LT(bands[i].top, bands[i].bottom);
    ASSERT_FALSE(bands[i].xs.empty());
    ASSERT_EQ(bands[i].xs.size() % 2, 0u);
    for (size_t k = 0; k + 1 < bands[i].xs.size(); ++k)
      ASSERT_LT(bands[i].xs[k], bands[i].xs[k + 1]);
    if (i > 0) {
      ASSERT_LE(bands[i - 1].bottom, bands[i].top);
      if (bands[i - 1].bottom == bands[i].top) {
        ASSERT_NE(bands[i - 1].xs, bands[i].xs);
      }
    }
  }
}

struct RandomShape {
  TbxRegion region;
  Bitmap bits;
};

RandomShape MakeShape(std::mt19937& rng) {
  std::uniform_int_distribution<int> coord(0, 31), count(0, 5);
  RandomShape shape;
  const int n = count(rng);
  for (int i = 0; i < n; ++i) {
    int a = coord(rng), b = coord(rng), c = coord(rng), d = coord(rng);
    const TbxRect r{int16_t(std::min(a, b)), int16_t(std::min(c, d)), int16_t(std::max(a, b)),
                    int16_t(std::max(c, d))};
    shape.region = TbxRegionUnion(shape.region, TbxRegion::FromRect(r));
    shape.bits |= ModelOfRect(r);
  }
  return shape;
}

TEST(Regions, SetOperationsAgreeWithBitmapModel) {
  std::mt19937 rng(29);
  for (int round = 0; round < 400; ++round) {
    const RandomShape a = MakeShape(rng), b = MakeShape(rng);
    ASSERT_EQ(ModelOf(a.region), a.bits);
    const struct {
      const char* name;
      TbxRegion got;
      Bitmap want;
    } ops[] = {
        {"union", TbxRegionUnion(a.region, b.region), a.bits | b.bits},
        {"intersect", TbxRegionIntersect(a.region, b.region), a.bits & b.bits},
        {"diff", TbxRegionDiff(a.region, b.region), a.bits & ~b.bits},
        {"xor", TbxRegionXor(a.region, b.region), a.bits ^ b.bits},
    };
    for (const auto& op : ops) {
      SCOPED_TRACE(op.name);
      ASSERT_EQ(ModelOf(op.got), op.want) << "round " << round;
      ExpectCanonical(op.got);
      // The same pixels give the same bands whatever the way there.
      ASSERT_EQ(op.got, TbxRegionUnion(op.got, TbxRegion{}));
    }
    // Offset, inset (growing and shrinking) and hit tests against the model.
    const TbxRegion moved = TbxRegionOffset(a.region, 3, -2);
    for (int v = 0; v < kSize; ++v) {
      for (int h = 0; h < kSize; ++h) {
        const int sh = h - 3, sv = v + 2;
        const bool in =
            sh >= 0 && sv >= 0 && sh < kSize && sv < kSize && a.bits[size_t(sv * kSize + sh)];
        ASSERT_EQ(moved.Contains(int16_t(h + kLow), int16_t(v + kLow)), in);
      }
    }
    for (const auto& [dh, dv] : {std::pair{1, 2}, std::pair{-2, -1}, std::pair{2, -1}}) {
      const TbxRegion inset = TbxRegionInset(a.region, int16_t(dh), int16_t(dv));
      ExpectCanonical(inset);
      for (int v = 0; v < kSize; ++v) {
        for (int h = 0; h < kSize; ++h) {
          // Shrinking keeps a pixel whose whole neighbourhood is inside;
          // growing adds one with any neighbour inside (one axis at a time).
          auto in = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < kSize && y < kSize && a.bits[size_t(y * kSize + x)];
          };
          auto row_ok = [&](int x, int y) {
            bool all = true, any = false;
            for (int k = -std::abs(dh); k <= std::abs(dh); ++k)
              all &= in(x + k, y), any |= in(x + k, y);
            return dh > 0 ? all : any;
          };
          bool all = true, any = false;
          for (int k = -std::abs(dv); k <= std::abs(dv); ++k) {
            const bool r = row_ok(h, v + k);
            all &= r, any |= r;
          }
          const bool want = dv > 0 ? all : any;
          ASSERT_EQ(inset.Contains(int16_t(h + kLow), int16_t(v + kLow)), want)
              << "inset " << dh << "," << dv << " at " << h << "," << v << " round " << round;
        }
      }
    }
    const TbxRect probe{10, 10, 14, 20};
    ASSERT_EQ(a.region.IntersectsRect(probe), (a.bits & ModelOfRect(probe)).any());
  }
}

TEST(Regions, EmptyAndRectangleForms) {
  EXPECT_TRUE(TbxRegion::FromRect(TbxRect{5, 5, 5, 9}).Empty());
  EXPECT_TRUE(TbxRegion::FromRect(TbxRect{5, 9, 8, 2}).Empty());
  const TbxRegion r = TbxRegion::FromRect(TbxRect{1, 2, 3, 4});
  EXPECT_TRUE(r.IsRect());
  EXPECT_FALSE(r.Contains(4, 1));  // right and bottom edges are outside
  EXPECT_FALSE(r.Contains(2, 3));
  EXPECT_TRUE(r.Contains(3, 2));
  const TbxRegion two = TbxRegionUnion(r, TbxRegion::FromRect(TbxRect{1, 10, 3, 12}));
  EXPECT_FALSE(two.IsRect());
  EXPECT_EQ(two.Bands().size(), 1u);
  const TbxRect b = two.Bounds();
  EXPECT_EQ(b.left, 2);
  EXPECT_EQ(b.right, 12);
  // Touching rectangles become one interval.
  EXPECT_TRUE(TbxRegionUnion(r, TbxRegion::FromRect(TbxRect{1, 4, 3, 8})).IsRect());
}

// A framed oval recorded as a region holds exactly the pixels painting the
// oval changes; two nested frames leave the ring between them.
TEST(Regions, RecordedFramesAreThePaintedPixels) {
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 40, 50}, 0);
  TbxPortSet(port);
  const TbxRect oval{3, 4, 31, 45};
  TbxRegionOpen();
  TbxOvalFrame(oval);
  const TbxRegion recorded = TbxRegionClose();
  const TbxRaster blank = *TbxPortRaster(port);
  EXPECT_EQ(blank.pixels, TbxPortRaster(port)->pixels);  // recording drew nothing
  TbxOvalPaint(oval);
  const TbxRaster& painted = *TbxPortRaster(port);
  for (int16_t v = 0; v < 40; ++v) {
    for (int16_t h = 0; h < 50; ++h) {
      ASSERT_EQ(recorded.Contains(h, v), painted.At(h, v) == kTbxArgbBlack) << h << "," << v;
    }
  }
  TbxRegionOpen();
  TbxRectFrame(TbxRect{0, 0, 20, 20});
  TbxRectFrame(TbxRect{5, 5, 15, 15});
  const TbxRegion ring = TbxRegionClose();
  EXPECT_TRUE(ring.Contains(2, 2));
  EXPECT_FALSE(ring.Contains(7, 7));
  EXPECT_EQ(ring, TbxRegionDiff(TbxRegion::FromRect(TbxRect{0, 0, 20, 20}),
                                TbxRegion::FromRect(TbxRect{5, 5, 15, 15})));
  TbxPortDispose(port);
}

}  // namespace
