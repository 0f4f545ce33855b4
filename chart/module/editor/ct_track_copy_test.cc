// The option key's feedback of moves and resizes: a copy of the dragged
// objects drawn where they would go, which a second drawing erases and
// which never enters the document.
#include "chart/module/editor/ct_track_copy.h"

#include "chart/module/document/ct_shape_objects.h"
#include "chart/module/editor/ct_rulers.h"
#include "chart/testing/chart_editor_fixture.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_raster.h"
#include "tests/golden.h"

namespace {

class DragCopyTest : public ChartEditorTest {
 protected:
  std::vector<uint32_t> Pixels() { return TbxPortRaster(TbxWindowGetPort(window_))->pixels; }
  // The drag's drawing state around a feedback drawn by hand.
  void DragPen() {
    TbxPenReset();
    TbxPenMode(10);
    CtBeginOutlineDrawing(area_);
  }
  void EndDragPen() {
    CtEndOutlineDrawing(area_);
    TbxPenReset();
  }
};

// A rectangle, an oval, a turned rectangle and a line drawn with a
// two-pixel pen, and their copy's outlines 60 pixels right and 40 down
// (inverting the objects where they cross).
TEST_F(DragCopyTest, TheCopyShowsTheObjectsAtTheOffsetAndASecondDrawingErasesIt) {
  TbxRectErase(TbxRect{0, 0, 400, 600});
  const TbxHandle box = Box(20, 20, 60, 40);
  const TbxHandle turned = Box(120, 30, 60, 30);
  CtObjectOf(turned)->rotation = 30;
  const TbxHandle oval = Add(CtNewOval(area_, {V(80), H(20), V(120), H(90)}, 0, 360));
  const TbxHandle line = Add(CtNewLine(area_, {V(140), H(20)}, {V(100), H(160)}));
  for (TbxHandle o : {box, turned, oval, line}) {
    CtStore(CtHandleData(o), kCtShapeLine, CtSolidLine(0, 10000, 2048));
    CtDrawObject(area_, o);
  }
  const std::vector<uint32_t> objects = Pixels();
  DragPen();
  CtDragCopy copy(area_, List({box, turned, oval, line}));
  ASSERT_TRUE(copy.DrawMoved(CtPixelsToUnits(60), -CtPixelsToUnits(40)));
  TbxRaster shown = *TbxPortRaster(TbxWindowGetPort(window_));
  EXPECT_NE(shown.pixels, objects) << "the copy is drawn";
  ASSERT_TRUE(copy.DrawMoved(CtPixelsToUnits(60), -CtPixelsToUnits(40)));
  EXPECT_EQ(Pixels(), objects) << "and erased by drawing it again";
  EndDragPen();
  EXPECT_EQ(Count(), 4) << "the copy is no object of the document";
  // The objects themselves stay where they were.
  EXPECT_EQ(CtObjectOf(box)->bounds.left, H(20));
  TbxRaster crop;
  TbxRasterAllocate(&crop, 260, 200, 0);
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 260; ++x) crop.Row(y)[x] = shown.At(x, y);
  EXPECT_TRUE(MatchesGolden(crop, "charts/editor_move_copy"));
}

TEST_F(DragCopyTest, MovesAndResizesWithOptionHeldLeaveNoFeedbackBehind) {
  struct Case {
    const char* what;
    int x, y;    // the press
    bool moves;  // else a resize by the bottom-right handle
  };
  const Case cases[] = {
      {"move", 120, 115, true},
      {"resize", 160, 130, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CtDisposeList(area_, &area_->objectList);
    CtNewObjectList(0, &area_->objectList);
    TbxRectErase(TbxRect{0, 0, 400, 600});
    const TbxHandle a = Box(100, 100, 60, 30);
    Select({a});
    CtDrawObject(area_, a);
    const std::vector<uint32_t> before = Pixels();
    Script("down " + At(c.x, c.y) + " alt\nwait 2\nmove " + At(c.x + 20, c.y + 10) +
           "\nwait 2\nmove " + At(c.x + 50, c.y + 30) + "\nwait 2\nup " + At(c.x + 50, c.y + 30) +
           " alt\n");
    Click();
    const CtLongRect b = CtObjectOf(a)->bounds;
    if (c.moves) {
      EXPECT_EQ(b.left, H(150));
      EXPECT_EQ(b.top, V(130));
    } else {
      EXPECT_EQ(b.left, H(100));
      EXPECT_EQ(b.right, H(210));
      EXPECT_EQ(b.bottom, V(160));
    }
    EXPECT_EQ(Count(), 1) << "the copy never enters the document";
    EXPECT_EQ(Pixels(), before) << "the exclusive-or feedback is erased";
  }
}

}  // namespace
