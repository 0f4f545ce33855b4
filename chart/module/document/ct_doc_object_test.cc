#include "chart/module/document/ct_doc_object.h"

#include "chart/module/document/ct_chart_object.h"
#include "chart/testing/chart_model_fixture.h"
#include "chart/testing/ct_test_proc.h"

namespace {

class DocObjectTest : public ChartModelTest {};

TEST_F(DocObjectTest, StoredFlagsDropTheTransientBits) {
  EXPECT_EQ(CtStoredFlags(0xFFFF), 0x1FED);
  EXPECT_EQ(
      CtStoredFlags(kCtSelected | kCtTextEditing | kCtMarked | kCtRemoved | kCtSelectedBefore), 0);
  EXPECT_EQ(CtStoredFlags(kCtHidden | kCtChanged | kCtClosed | kCtFixedHeight), 0x2D);
}

TEST_F(DocObjectTest, KindsHaveTheirFixedSizes) {
  const int32_t sizes[] = {0, 76, 62, 34, 98, 64, 64, 80, 64, 34, 0};
  for (uint8_t kind = 0; kind <= 10; ++kind) {
    EXPECT_EQ(CtKindSize(kind), sizes[kind]) << int(kind);
    int16_t e = 0;
    TbxHandle o = CtNewObject(area_, kind, &e);
    EXPECT_EQ(bool(o), sizes[kind] != 0) << int(kind);
    if (o) {
      EXPECT_EQ(CtHandleSize(o), sizes[kind]);
    }
    CtDisposeObject(area_, &o);
  }
  area_->editor.defaultUserValue = 77;
  TbxHandle line = CtNewShapeObject(area_, kCtLine);
  EXPECT_EQ(CtObjectOf(line)->userValue, 77);
  EXPECT_EQ(CtLoad<uint8_t>(CtHandleData(line), kCtLineArrowKind), 1);
  EXPECT_EQ(CtLoad<CtLineStyle>(CtHandleData(line), kCtShapeLine).width, 256);
  CtDisposeObject(area_, &line);
}

TEST_F(DocObjectTest, ResizingHandlesEmptyExtents) {
  // A rectangle resized to zero width takes 576 units.
  TbxHandle rect = Rect({1000, 0, 0, 1000});
  CtResizeObjectTo(area_, rect, {2000, 100, 1000, 100});
  EXPECT_EQ(CtObjectOf(rect)->bounds.left, 100);
  EXPECT_EQ(CtObjectOf(rect)->bounds.right, 676);
  EXPECT_EQ(CtObjectOf(rect)->bounds.bottom, 1000);
  // A vertical line (width 0) resized wider: the factor is 0, so every
  // horizontal coordinate becomes the new left edge.
  TbxHandle line = CtNewShapeObject(area_, kCtLine);
  CtStore(CtHandleData(line), kCtLineStart, CtLongPoint{1000, 50});
  CtStore(CtHandleData(line), kCtLineEnd, CtLongPoint{0, 50});
  CtUpdateBounds(area_, line);
  CtResizeObjectTo(area_, line, {2000, 300, 0, 900});
  EXPECT_EQ(CtLoad<CtLongPoint>(CtHandleData(line), kCtLineStart).h, 300);
  EXPECT_EQ(CtLoad<CtLongPoint>(CtHandleData(line), kCtLineEnd).h, 300);
  EXPECT_EQ(CtLoad<CtLongPoint>(CtHandleData(line), kCtLineStart).v, 2000) << "twice as tall";
  CtDisposeObject(area_, &rect);
  CtDisposeObject(area_, &line);
}

TEST_F(DocObjectTest, MirroringAnOvalTurnsItsStartAngle) {
  TbxHandle oval = CtNewShapeObject(area_, kCtOval);
  auto* b = static_cast<uint8_t*>(CtHandleData(oval));
  CtStore<int32_t>(b, kCtOvalRadiusV, 100);
  CtStore<int32_t>(b, kCtOvalRadiusH, 200);
  CtStore(b, kCtOvalCentre, CtLongPoint{0, 0});
  CtStore<int16_t>(b, kCtOvalStart, 0);
  CtStore<int16_t>(b, kCtOvalArc, 90);
  CtUpdateBounds(area_, oval);
  CtScaleObject(area_, 0, 0, -0x10000, 0x10000, oval);
  EXPECT_EQ(CtLoad<int16_t>(CtHandleData(oval), kCtOvalStart), 90);
  CtScaleObject(area_, 0, 0, 0x10000, -0x10000, oval);
  EXPECT_EQ(CtLoad<int16_t>(CtHandleData(oval), kCtOvalStart), 180);
  EXPECT_EQ(CtLoad<int32_t>(CtHandleData(oval), kCtOvalRadiusH), 200) << "radii stay positive";
  const CtLongRect r = CtObjectOf(oval)->bounds;
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.left, -200);
  CtDisposeObject(area_, &oval);
}

TEST_F(DocObjectTest, ACopyHasIdZeroAndItsOwnKindData) {
  TbxHandle polygon = CtNewShapeObject(area_, kCtPolygon);
  TbxHandle points{};
  ASSERT_EQ(CtNewPointList(2, &points), 0);
  CtPutPoint(points, 0, {10, 10});
  CtPutPoint(points, 1, {20, 30});
  CtStore(CtHandleData(polygon), kCtPolygonPoints, points);
  CtObjectOf(polygon)->id = 9;
  TbxHandle group = Group({polygon, Rect({5, 0, 0, 5}, 4)}, 12);
  TbxHandle copy{};
  ASSERT_EQ(CtDuplicateObject(area_, group, &copy), 0);
  EXPECT_EQ(CtObjectOf(copy)->id, 0);
  const TbxHandle members = CtObjectHandleField(copy, kCtGroupMembers);
  ASSERT_EQ(CtListCount(members), 2);
  const TbxHandle polygonCopy = CtListAt(members, 0);
  EXPECT_NE(polygonCopy, polygon);
  EXPECT_EQ(CtObjectOf(polygonCopy)->id, 0);
  const TbxHandle copiedPoints = CtObjectHandleField(polygonCopy, kCtPolygonPoints);
  EXPECT_NE(copiedPoints, points);
  CtMoveObject(area_, 5, 5, polygonCopy);
  EXPECT_EQ(CtGetPoint(points, 0).h, 10) << "moving the copy leaves the source";
  EXPECT_EQ(CtGetPoint(copiedPoints, 0).h, 15);
  CtDisposeObject(area_, &copy);
  EXPECT_TRUE(CtIsHandle(points));
  CtDisposeObject(area_, &group);
  EXPECT_FALSE(CtIsHandle(points)) << "an object owns its kind data";
}

TEST_F(DocObjectTest, ListsHoldAtMost32700Objects) {
  TbxHandle list{};
  ASSERT_EQ(CtNewObjectList(32700, &list), 0);
  TbxHandle one = Rect({1, 0, 0, 1});
  EXPECT_EQ(CtAppendObject(one, list), kCtErrListFull);
  EXPECT_EQ(CtListCount(list), 32700);
  EXPECT_EQ(CtHandleSize(list), 2 + 4 * 32700);
  TbxHandle small = List({one});
  EXPECT_EQ(CtAppendList(small, list), kCtErrListFull);
  EXPECT_EQ(CtSetObjectListCount(list, 32701), kCtErrListFull);
  CtDisposeHandle(list);
  CtDisposeList(area_, &small);
}

TEST_F(DocObjectTest, FramesOutsetByTheKindsMargins) {
  TbxHandle line = CtNewShapeObject(area_, kCtLine);
  CtStore(CtHandleData(line), kCtLineStart, CtLongPoint{0, 0});
  CtStore(CtHandleData(line), kCtLineEnd, CtLongPoint{-102400, 102400});
  CtStore<int16_t>(CtHandleData(line), kCtShapeLine + 14, 2048);  // 2 pixels
  CtUpdateBounds(area_, line);
  const TbxRect plain = CtObjectFrame(area_, line);
  CtStore<uint8_t>(CtHandleData(line), kCtLineArrowEnds, 3);
  const TbxRect arrows = CtObjectFrame(area_, line);
  EXPECT_EQ(plain.left - arrows.left, 2 * 2 + 8 - 1)
      << "twice the pen plus 8 pixels instead of half the pen";
  TbxHandle hidden = Rect({1024, 0, 0, 1024});
  CtObjectOf(hidden)->flags |= kCtHidden;
  TbxHandle group = Group({hidden, line});
  const TbxRect frame = CtObjectFrame(area_, group);
  EXPECT_EQ(frame.right, arrows.right);
  CtDisposeObject(area_, &group);
}

}  // namespace
