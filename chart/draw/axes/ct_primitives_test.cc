// The chart drawing primitives on a small raster port: pen offsets of wide
// pens, pens and fills from styles, hit-test widening and stacked text.
#include "chart/draw/axes/ct_primitives.h"

#include <gtest/gtest.h>

#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"

namespace {

class Primitives : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    saved_ = TbxPortGet();
    port_ = TbxPortNew(TbxRect{0, 0, 40, 40}, 0);
    ASSERT_NE(port_, TbxPort{});
    TbxPortSet(port_);
  }
  void TearDown() override {
    TbxPortSet(saved_);
    TbxPortDispose(port_);
    ChartModelTest::TearDown();
  }
  static bool Black(int16_t h, int16_t v) { return (TbxPixelGet(h, v) & 0xFFFFFF) == 0; }

  TbxPort port_{}, saved_{};
};

TEST_F(Primitives, WidePensAreCentredOnTheirCoordinates) {
  struct Case {
    int16_t size, offset;
  } cases[] = {{1, 0}, {2, -1}, {3, -1}, {4, -2}, {5, -2}};
  for (const Case& c : cases) {
    CtSetPenSize(area_, c.size, c.size);
    EXPECT_EQ(Val(area_->chartDraw.penOffsetH), c.offset) << c.size;
    EXPECT_EQ(Val(area_->chartDraw.penOffsetV), c.offset) << c.size;
  }
  CtSetPenSize(area_, 2, 2);
  CtMoveTo(area_, 0, 0);
  CtLineTo(area_, 10, 10);
  const TbxPoint at = TbxPenPosition();
  EXPECT_EQ(at.h, 9);
  EXPECT_EQ(at.v, 9);
}

TEST_F(Primitives, LineStylesSetThePenAndHitTestsWidenThinLines) {
  const CtLineStyle thin = CtSolidLine(0xFF000000, 1, 256);
  EXPECT_EQ(CtSetLineStyle(area_, nullptr, thin), 1);
  TbxPenState pen;
  TbxPenStateGet(&pen);
  EXPECT_EQ(pen.size.h, 1);
  EXPECT_EQ(TbxPortForeColor().rgb.red, 0xFFFF);

  area_->chartDraw.widenThinLines = 1;
  area_->chartDraw.noColour = 1;
  int16_t width = 0;
  EXPECT_EQ(CtSetLineStyle(area_, &width, thin), 3);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(Val(area_->chartDraw.penOffsetH), -1);
  EXPECT_EQ(TbxPortForeColor().rgb.red, 0);
  // A wide line keeps its own width.
  EXPECT_EQ(CtSetLineStyle(area_, nullptr, CtSolidLine(0, 1, 5 * 1024)), 5);
}

TEST_F(Primitives, FillsAndFramesDrawOnlyForAStyle) {
  TbxPattern pattern;
  EXPECT_FALSE(CtSetFillStyle(area_, CtFillStyle{}, &pattern));
  CtFillRect(area_, TbxRect{2, 2, 10, 10}, CtFillStyle{});
  EXPECT_FALSE(Black(5, 5));

  CtFillRect(area_, TbxRect{2, 2, 10, 10}, CtSolidFill(0, 1));
  EXPECT_TRUE(Black(5, 5));
  EXPECT_TRUE(Black(9, 9));
  EXPECT_FALSE(Black(10, 10));
  // Intensity 0 is the empty pattern: nothing shows.
  CtFillRect(area_, TbxRect{20, 20, 30, 30}, CtSolidFill(0, 0));
  EXPECT_FALSE(Black(25, 25));

  // A 2-pixel frame centred on the rectangle's edges; the capped frame
  // draws a 9-pixel style 4 pixels wide.
  CtFrameRect(area_, TbxRect{20, 20, 30, 30}, CtSolidLine(0, 1, 2048));
  EXPECT_TRUE(Black(19, 25));
  EXPECT_TRUE(Black(20, 25));
  EXPECT_FALSE(Black(21, 25));
  EXPECT_FALSE(Black(25, 25));
  CtFrameRectCapped(area_, TbxRect{5, 25, 15, 35}, CtSolidLine(0, 1, 9 * 1024));
  TbxPenState pen;
  TbxPenStateGet(&pen);
  EXPECT_EQ(pen.size.h, 4);
}

TEST_F(Primitives, SavedPenAndColourComeBackWithTheirOffsets) {
  CtSetLineStyle(area_, nullptr, CtSolidLine(0x00FF0000, 1, 4096));
  CtPenAndColour saved;
  CtSavePenAndColour(area_, &saved);
  CtSetLineStyle(area_, nullptr, CtSolidLine(0, 1, 1024));
  CtRestorePenAndColour(area_, saved);
  TbxPenState pen;
  TbxPenStateGet(&pen);
  EXPECT_EQ(pen.size.h, 4);
  EXPECT_EQ(Val(area_->chartDraw.penOffsetV), -2);
  EXPECT_EQ(TbxPortForeColor().rgb.green, 0xFFFF);
}

TEST_F(Primitives, StackedTextIsOneLineACharacter) {
  CtSetTextStyle(area_, CtDefaultTextStyle());
  const unsigned char text[] = "ABC";
  EXPECT_EQ(CtDrawStackedText(area_, 0, 20, 8, 11, 3, text), 33);
  EXPECT_EQ(CtDrawStackedText(area_, 0, 20, 8, 11, 0, text), 0);
}

}  // namespace
