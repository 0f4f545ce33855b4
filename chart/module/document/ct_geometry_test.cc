// Document coordinates: the conversions at zooms 1.0, 2.0 and 0.5, pens,
// the object matrix and its inverse, point lists, arcs and width ratios.
#include "chart/module/document/ct_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"

namespace {

class GeometryTest : public testing::Test {
 protected:
  void SetUp() override {
    area_ = CtArea{};
    CtResetView(&area_);
    ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 100, 100}, 32, &port_), kNoErr);
    TbxPortSet(port_);
  }
  void TearDown() override {
    TbxPortSet(0);
    TbxPortDispose(port_);
  }
  CtArea area_{};
  TbxPort port_ = 0;
};

TEST_F(GeometryTest, DocumentToPortAtThreeZooms) {
  struct Case {
    TbxFixed zoom;
    int32_t h, v;
    int16_t portH, portV;
  } cases[] = {
      {0x10000, 1024, 1024, 1, -1},  // v grows upward
      {0x10000, 767, 0, 0, 0},       // a quarter pixel is added, not a half
      {0x10000, 768, 0, 1, 0},
      {0x10000, -768, -1024, -1, 1},  // negative lengths: the negated magnitude
      {0x20000, 512, 0, 1, 0},        // at 2.0, 512 units are one pixel
      {0x20000, 256, 0, 1, 0},        // half a pixel rounds away from zero
      {0x8000, 1024, 0, 1, 0},        // at 0.5, 1024 units round to one pixel
      {0x8000, -1024, 0, -1, 0},
      {0x8000, 1023, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zoom << " " << c.h);
    CtSetZoom(&area_, c.zoom);
    EXPECT_EQ(area_.view.scaleH, c.zoom * 64);
    EXPECT_EQ(CtDocToPortH(&area_, c.h), c.portH);
    EXPECT_EQ(CtDocToPortV(&area_, c.v), c.portV);
  }
  // The origins: the document origin is drawn at the port origin.
  CtSetZoom(&area_, 0x10000);
  CtSetDocOrigin(&area_, 10240, 20480);
  CtSetPortOrigin(&area_, 5, 7);
  EXPECT_EQ(CtDocToPortH(&area_, 10240), 5);
  EXPECT_EQ(CtDocToPortV(&area_, 20480), 7);
  EXPECT_EQ(CtPortToDocH(&area_, 6), 11264);
  EXPECT_EQ(CtPortToDocV(&area_, 6), 21504);
  // Port to document inverts exactly at zoom 1.0 and 2.0.
  CtSetZoom(&area_, 0x20000);
  EXPECT_EQ(CtPortToDocH(&area_, 7), 10240 + 1024);
  EXPECT_EQ(CtUnitsToPixelsZoomed(&area_, 2048), 4);
  EXPECT_EQ(CtPixelsToUnitsLong(&area_, 100000), 51200000);
}

TEST_F(GeometryTest, PenWidths) {
  struct Case {
    TbxFixed zoom;
    int16_t width;
    int16_t pen, offset;
  } cases[] = {{0x10000, 0, 1, 0},
               {0x10000, 3072, 3, 1},
               {0x10000, 1024, 1, 0},
               {0x20000, 3072, 6, 2},
               {0x8000, 3072, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    CtSetZoom(&area_, c.zoom);
    CtSetPenWidth(&area_, c.width);
    TbxPenState pen;
    TbxPenStateGet(&pen);
    EXPECT_EQ(pen.size.h, c.pen);
    EXPECT_EQ(pen.size.v, c.pen);
    EXPECT_EQ(area_.view.penOffset, c.offset);
    EXPECT_EQ(area_.view.penWidth, c.width);
  }
  // Hairlines nest; the width comes back when the last one ends.
  CtSetZoom(&area_, 0x10000);
  CtSetPenWidth(&area_, 3072);
  CtBeginHairline(&area_);
  CtBeginHairline(&area_);
  CtSetPenWidth(&area_, 4096);
  TbxPenState pen;
  TbxPenStateGet(&pen);
  EXPECT_EQ(pen.size.h, 1);
  CtEndHairline(&area_);
  TbxPenStateGet(&pen);
  EXPECT_EQ(pen.size.h, 1);
  CtEndHairline(&area_);
  TbxPenStateGet(&pen);
  EXPECT_EQ(pen.size.h, 4);
}

TEST_F(GeometryTest, FixedToRatio) {
  struct Case {
    TbxFixed value;
    int16_t numerator, denominator;
  } cases[] = {{0x18000, 3, 2},  {0x20000, 2, 1}, {0xC000, 3, 4},
               {0x10000, 1, 1},  {0x10200, 1, 1},  // below 1/64: the low 10 bits are cleared
               {0x10400, 65, 64}};
  for (const Case& c : cases) {
    int16_t n = 0, d = 0;
    CtFixedToRatio(c.value, &n, &d);
    EXPECT_EQ(n, c.numerator) << std::hex << c.value;
    EXPECT_EQ(d, c.denominator) << std::hex << c.value;
  }
}

TEST_F(GeometryTest, RotationsAndTheirInverse) {
  for (int16_t degrees : {30, 90, -45, 180}) {
    SCOPED_TRACE(degrees);
    CtMatrixIdentity(&area_.view.matrix);
    CtMatrixTranslate(&area_, -5120, -2048);
    CtMatrixRotate(&area_, degrees << 16);
    CtMatrixTranslate(&area_, 5120, 2048);
    EXPECT_FALSE(area_.view.matrix.identity);
    CtMatrix inverse;
    CtMatrixInvert(area_.view.matrix, &inverse);
    // The inverse is the rotation by the opposite angle.
    CtArea back{};
    CtResetView(&back);
    CtMatrixTranslate(&back, -5120, -2048);
    CtMatrixRotate(&back, -degrees << 16);
    CtMatrixTranslate(&back, 5120, 2048);
    for (auto [mine, theirs] : {std::pair{inverse.xx, back.view.matrix.xx},
                                {inverse.xy, back.view.matrix.xy},
                                {inverse.yx, back.view.matrix.yx},
                                {inverse.yy, back.view.matrix.yy}})
      EXPECT_NEAR(mine, theirs, 64);
    EXPECT_NEAR(inverse.tx, back.view.matrix.tx, 16);
    EXPECT_NEAR(inverse.ty, back.view.matrix.ty, 16);
    // A point there and back lands where it was.
    CtLongPoint p{3000, 7000}, q, r;
    CtMatrixApply(&area_, p, &q);
    back.view.matrix = inverse;
    CtMatrixApply(&back, q, &r);
    EXPECT_NEAR(r.h, p.h, 8);
    EXPECT_NEAR(r.v, p.v, 8);
  }
  // A matrix with a zero column: the column is skipped, nothing fails.
  const CtMatrix singular{0, 0x10000, 0, 0x20000, 0, 0, 0};
  CtMatrix out;
  CtMatrixInvert(singular, &out);
  EXPECT_EQ(out.xx, 0x10000);
  EXPECT_EQ(out.yy, 0x10000);  // the column without a pivot keeps the identity's
  EXPECT_EQ(out.yx, -0x20000);
  // The identity inverts to itself, flag and all.
  CtMatrix identity;
  CtMatrixIdentity(&identity);
  CtMatrixInvert(identity, &out);
  EXPECT_TRUE(out.identity);
  EXPECT_TRUE(CtMatrixIsIdentity(out));
}

TEST_F(GeometryTest, RotatingAPointIsCounterClockwise) {
  CtLongPoint p{0, 1024};
  CtRotateLongPoint(&p, 0, 0, 90);
  EXPECT_NEAR(p.h, 0, 4);
  EXPECT_NEAR(p.v, 1024, 4);
}

// The closing lines of an arc (to the centre and back, pen hidden) bring
// the pen back to the arc's first point.  A whole turn draws none: with the
// module's 57.275 degrees a radian, 360 degrees end a little past the first
// point, some pixels away on a radius of 2000 pixels.
TEST_F(GeometryTest, ArcsCloseThroughTheCentreOnlyWhenNotWhole) {
  struct Case {
    int16_t arc;
    bool closes;
  } cases[] = {{360, false}, {-360, false}, {359, true}, {90, true}, {-10, true}};
  constexpr int32_t kRadius = 2000 * 1024;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arc);
    CtDrawArc(&area_, 0, 0, kRadius, kRadius, 0, c.arc, 12, false);
    const TbxPoint at = TbxPenPosition();
    int16_t firstH = 0, firstV = 0;
    CtDocToPort(&area_, kRadius, 0, &firstH, &firstV);
    EXPECT_EQ(at.h == firstH && at.v == firstV, c.closes) << at.h << " " << at.v;
  }
  // Continuing a line draws no closing lines either.
  CtDrawArc(&area_, 0, 0, kRadius, kRadius, 0, 90, 12, true);
  EXPECT_NE(TbxPenPosition().v, 0);
}

TEST_F(GeometryTest, PointLists) {
  TbxHandle list;
  ASSERT_EQ(CtNewPointList(0, &list), 0);
  EXPECT_EQ(CtFindPoint({1, 2}, list), 0);
  CtLongRect bounds;
  EXPECT_FALSE(CtPointListBounds(list, &bounds));
  for (CtLongPoint p : {CtLongPoint{10, 20}, CtLongPoint{-5, 40}, CtLongPoint{30, -7}})
    ASSERT_EQ(CtAppendPoint(p, list), 0);
  EXPECT_EQ(CtPointCount(list), 3);
  EXPECT_EQ(TbxHandleGetSize(list), 3 * 8 + 2);
  EXPECT_EQ(CtFindPoint({-5, 40}, list), 2);
  ASSERT_TRUE(CtPointListBounds(list, &bounds));
  EXPECT_EQ(bounds.top, 30);
  EXPECT_EQ(bounds.bottom, -5);
  EXPECT_EQ(bounds.left, -7);
  EXPECT_EQ(bounds.right, 40);
  CtOffsetPoints(1, 2, list);
  EXPECT_EQ(CtFindPoint({12, 21}, list), 1);
  CtScalePoints(0, 0, 0x20000, 0x8000, list);
  EXPECT_EQ(CtFindPoint({6, 42}, list), 1);
  // A count the block does not hold is read as far as the points go.
  int16_t wrong = 1000;
  std::memcpy(TbxHandleDeref(list), &wrong, 2);
  EXPECT_EQ(CtPointCount(list), 3);
  TbxHandleDispose(list);
  const CtLongRect a{10, 0, 0, 10}, b{20, 10, 10, 20}, c{20, 11, 10, 20};
  EXPECT_TRUE(CtLongRectsOverlap(a, b));  // edges touching count
  EXPECT_FALSE(CtLongRectsOverlap(a, c));
}

}  // namespace
