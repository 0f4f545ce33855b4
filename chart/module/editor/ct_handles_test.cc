// Selection handles, hit tests and the rulers' ticks.
#include "chart/module/editor/ct_handles.h"

#include "chart/module/document/ct_text_objects.h"
#include "chart/module/editor/ct_rulers.h"
#include "chart/testing/chart_editor_fixture.h"
#include "chart/module/document/ct_shape_objects.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_text_edit.h"
#include "tests/golden.h"

namespace {

using HandlesTest = ChartEditorTest;

TEST_F(HandlesTest, ARotatedRectanglesHandlesStandAtItsTurnedCorners) {
  const TbxHandle a = Box(100, 100, 60, 20);  // centre (130, 110)
  CtObjectOf(a)->rotation = 90;
  TbxPoint p[8];
  CtFrameHandlePoints(area_, a, p);
  // A quarter turn: the corners lie 10 across and 30 up or down of the
  // centre.
  for (int i : {0, 2, 4, 6}) {
    EXPECT_EQ(std::abs(p[i].h - 130), 10) << "corner " << i;
    EXPECT_EQ(std::abs(p[i].v - 110), 30) << "corner " << i;
  }
  EXPECT_EQ(p[1].h, (p[0].h + p[2].h) >> 1) << "midpoints between neighbouring corners";
  const TbxHandle list = List({a});
  CtHitRecord hit{};
  ASSERT_TRUE(CtHandleAt(area_, TbxPoint{int16_t(p[2].v + 2), int16_t(p[2].h - 2)}, list, 2, &hit));
  EXPECT_EQ(hit.kind, kCtHitHandle);
  EXPECT_EQ(hit.hRole, 8);
  EXPECT_EQ(hit.vRole, 1);
  EXPECT_EQ(hit.handlePoint.h, p[2].h);
  EXPECT_FALSE(CtHandleAt(area_, TbxPoint{int16_t(p[2].v + 3), p[2].h}, list, 2, &hit))
      << "3 pixels away";
  CtDisposeHandle(list);
  // Handles within reach of each other: the highest number wins.
  const TbxHandle thin = Box(300, 100, 2, 2);
  const TbxHandle thinList = List({thin});
  ASSERT_TRUE(CtHandleAt(area_, TbxPoint{101, 301}, thinList, 2, &hit));
  EXPECT_EQ(hit.hRole, 2);
  EXPECT_EQ(hit.vRole, 0) << "handle 7, the left edge's middle";
  CtDisposeHandle(thinList);
}

TEST_F(HandlesTest, ObjectsUnderAPoint) {
  const TbxHandle a = Box(100, 100, 60, 40);
  struct Case {
    const char* what;
    TbxPoint at;
    bool hit;
  };
  const Case cases[] = {
      {"inside", {120, 130}, true},
      {"on the edge", {100, 160}, true},
      {"7 pixels right of the edge", {120, 167}, false},
      {"7 pixels above", {93, 130}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CtObjectAt(area_, c.at, area_->objectList) == a, c.hit) << c.what;
  // A group counts when a member is hit; a turned picture by its turned
  // shape.
  const TbxHandle member = Rect({V(200), H(300), V(220), H(320)});
  const TbxHandle group = Add(Group({member}));
  EXPECT_EQ(CtObjectAt(area_, TbxPoint{210, 310}, area_->objectList), group);
  TbxHandle picture = CtNewObject(area_, kCtPicture);
  CtObjectOf(picture)->bounds = {V(300), H(100), V(310), H(200)};
  CtObjectOf(picture)->rotation = 90;
  Add(picture);
  EXPECT_EQ(CtObjectAt(area_, TbxPoint{305, 190}, area_->objectList), TbxHandle{})
      << "outside the turned picture";
  EXPECT_EQ(CtObjectAt(area_, TbxPoint{340, 150}, area_->objectList), picture);
}

TEST_F(HandlesTest, TheTextToolNeverFindsARotatedText) {
  const TbxRect frame{50, 50, 80, 150};
  TbxHandle text{};
  ASSERT_EQ(CtMakeTextObject(area_, TbxTextEditNewStyled(frame, frame), &text), 0);
  Add(text);
  const CtLongRect b = CtObjectOf(text)->bounds;
  const CtLongPoint inside{(b.top + b.bottom) / 2, (b.left + b.right) / 2};
  const CtLongPoint near{b.top + 6144, b.left - 6144};
  const CtLongPoint far{b.top + 7168, b.left};
  EXPECT_EQ(CtTextObjectAt(area_, inside, {}, area_->objectList), text);
  EXPECT_EQ(CtTextObjectAt(area_, near, {}, area_->objectList), text) << "6 pixels out";
  EXPECT_EQ(CtTextObjectAt(area_, far, {}, area_->objectList), TbxHandle{});
  for (int16_t angle : {1, 45, 90, 180, 359}) {
    CtObjectOf(text)->rotation = angle;
    EXPECT_EQ(CtTextObjectAt(area_, inside, text, area_->objectList), TbxHandle{}) << angle;
  }
}

TEST_F(HandlesTest, RulerTicksOfTheSubdivisions) {
  const TbxRect ruler{0, 0, 16, 600};
  struct Case {
    int16_t divisions;
    TbxFixed zoom;
    std::vector<int16_t> lengths;  // the ticks of the first interval, in order
    int32_t secondLabel;
  };
  const Case cases[] = {
      {10, kCtZoomOne, {8, 2, 2, 2, 2, 2, 2, 2, 2}, 50},  // the half, then tenths
      {3, kCtZoomOne, {2, 2}, 50},
      {10, 0x4000, {8}, 100},  // a quarter: 12.5 pixels doubled once; fifths too narrow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.divisions);
    area_->editor.rulerDivisions = c.divisions;
    CtSetZoom(area_, c.zoom);
    CtSetDocOrigin(area_, area_->editor.docBounds.left, area_->editor.docBounds.top);
    std::vector<CtRulerTick> ticks;
    CtRulerTicks(area_, true, ruler, &ticks);
    // The first major at or right of the ruler's left edge.
    size_t i = 0;
    while (i < ticks.size() && !(ticks[i].major && ticks[i].at >= 0)) ++i;
    ASSERT_LT(i, ticks.size());
    EXPECT_EQ(ticks[i].at, 0);
    EXPECT_EQ(ticks[i].label, 0);
    std::vector<int16_t> lengths;
    for (++i; i < ticks.size() && !ticks[i].major; ++i) lengths.push_back(ticks[i].length);
    std::sort(lengths.rbegin(), lengths.rend());
    std::vector<int16_t> want = c.lengths;
    std::sort(want.rbegin(), want.rend());
    EXPECT_EQ(lengths, want);
    ASSERT_LT(i, ticks.size());
    EXPECT_EQ(ticks[i].label, c.secondLabel);
  }
}

}  // namespace

namespace {

// The rulers with their ticks and labels, a turned rectangle with its
// handles and a line with its two end handles, drawn as the editor draws
// them.
TEST_F(HandlesTest, GoldenRulersAndHandles) {
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 160, 260}, 0);
  TbxPortSet(port);
  TbxRectErase(TbxRect{0, 0, 160, 260});
  CtEditorState& e = area_->editor;
  // The rulers as the view lays them out: 16 high across the top, 24 wide
  // down the left.
  area_->layout.hRulerRect = TbxRect{0, 24, 16, 260};
  area_->layout.vRulerRect = TbxRect{16, 0, 160, 24};
  area_->layout.cornerBox = TbxRect{0, 0, 16, 24};
  area_->contentRect = TbxRect{16, 24, 160, 260};
  CtSetDocOrigin(area_, e.docBounds.left - CtPixelsToUnits(24),
                 e.docBounds.top + CtPixelsToUnits(16));
  CtDrawHRuler(area_, area_->layout.hRulerRect);
  CtDrawVRuler(area_, area_->layout.vRulerRect);
  const TbxHandle box = Box(60, 40, 80, 40);
  CtObjectOf(box)->rotation = 30;
  CtStore(CtHandleData(box), kCtShapeLine, CtSolidLine(0, 10000, 1024));
  const TbxHandle line =
      Add(CtNewLine(area_, CtLongPoint{V(100), H(20)}, CtLongPoint{V(120), H(200)}));
  CtStore(CtHandleData(line), kCtShapeLine, CtSolidLine(0, 10000, 1024));
  for (TbxHandle o : {box, line}) CtDrawObject(area_, o);
  CtDrawListHandles(area_, TbxRect{0, 0, 160, 260}, 2, area_->objectList);
  // The mouse's marks on both rulers.
  area_->layout.hRulerShown = area_->layout.vRulerShown = 1;
  e.hRulerMark = e.vRulerMark = -1;
  CtFollowRulerMarks(area_, TbxPoint{70, 150}, true, false);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port), "charts/editor_rulers_handles"));
  TbxPortSet(TbxWindowGetPort(window_));
  TbxPortDispose(port);
}

}  // namespace
