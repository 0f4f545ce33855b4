// Attribute changes over object lists: which kinds take a line or fill,
// the flags a change answers, groups marked changed at every level,
// rotations kept within a turn and sizes kept within their limits.
#include "chart/module/editor/ct_list_attributes.h"

#include <gtest/gtest.h>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_shape_drawing.h"
#include "chart/module/support/ct_memory.h"
#include "chart/testing/chart_test_support.h"

namespace {

constexpr int32_t kPixel = 1024;

class ListAttributes : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_EQ(Start(), 0);
    area_ = CtAreaOf(TbxHandle{uint32_t(NewArea())});
    CtInitEditor(area_, TbxRect{0, 0, 300, 400}, TbxHandle{});
  }
  void TearDown() override {
    CtDisposeHandle(list_);
    ChartTest::TearDown();
  }
  TbxHandle Rect(int32_t left, int32_t top, int32_t width, int32_t height) {
    TbxHandle r{};
    EXPECT_EQ(CtNewRectangle(area_, {top, left, top - height, left + width}, 0, &r), 0);
    EXPECT_EQ(CtAddObject(area_, r), 0);
    return r;
  }
  TbxHandle Picture() {
    const TbxHandle p = CtNewObject(area_, kCtPicture);
    CtObjectOf(p)->bounds = {0, 0, -10 * kPixel, 10 * kPixel};
    EXPECT_EQ(CtAddObject(area_, p), 0);
    return p;
  }
  // A list of the objects (not owning them).
  TbxHandle List(std::initializer_list<TbxHandle> objects) {
    CtDisposeHandle(list_);
    EXPECT_EQ(CtNewObjectList(0, &list_), 0);
    for (TbxHandle o : objects) CtAppendObject(o, list_);
    return list_;
  }
  static CtFillStyle FillOf(TbxHandle o) {
    return CtLoad<CtFillStyle>(CtHandleData(o), kCtShapeFill);
  }
  static CtLineStyle LineOf(TbxHandle o) {
    return CtLoad<CtLineStyle>(CtHandleData(o), kCtShapeLine);
  }
  static bool Changed(TbxHandle o) { return (CtObjectOf(o)->flags & kCtChanged) != 0; }

  CtArea* area_ = nullptr;
  TbxHandle list_{};
};

TEST_F(ListAttributes, ALineColourChangesOnlyTheKindsWithALine) {
  const TbxHandle picture = Picture(), rect = Rect(0, 0, 20 * kPixel, 20 * kPixel);
  EXPECT_EQ(CtSetListPenColor(area_, 0xFF000000u, List({picture, rect})), 0x4000u);
  const uint32_t color = LineOf(rect).fill.color;
  EXPECT_EQ(color, 0xFF000000u);
  EXPECT_TRUE(Changed(rect));
  EXPECT_FALSE(Changed(picture)) << "a picture has no line";
  EXPECT_NE(area_->editor.changeFlags & 0x4000u, 0u);
}

TEST_F(ListAttributes, FillAndLineFieldsAnswerTheirFlags) {
  const TbxHandle rect = Rect(0, 0, 20 * kPixel, 20 * kPixel);
  CtFillStyle patterned{};
  patterned.kind = kCtStylePattern;
  patterned.pattern[0] = 0x55;
  CtStore(CtHandleData(rect), kCtShapeFill, patterned);
  EXPECT_EQ(CtSetListFillIntensity(area_, 5000, List({rect})), 0x4000800u);
  EXPECT_EQ(FillOf(rect).kind, kCtStyleSolid) << "an intensity makes the fill solid";
  EXPECT_EQ(CtStyleIntensity(FillOf(rect)), 5000);
  // A bitmap takes the intensity into its transparency word, and no line.
  const TbxHandle bitmap = CtNewObject(area_, kCtBitmap);
  ASSERT_EQ(CtAddObject(area_, bitmap), 0);
  EXPECT_EQ(CtSetListFillIntensity(area_, 1, List({bitmap})), 0x4000800u);
  EXPECT_EQ(CtLoad<int16_t>(CtHandleData(bitmap), kCtBitmapTransparency), 1);
  EXPECT_EQ(CtSetListPenColor(area_, 0xFF000000u, List({bitmap})), 0u);

  struct Case {
    const char* what;
    uint32_t mask, want;
  } cases[] = {
      {"width", 0x8000, 0x8000},
      {"pattern", 0x2000, 0x8002000},
      {"intensity", 0x8000000, 0x8002000},
      {"colour", 0x4000, 0x4000},
      {"width and colour", 0xC000, 0xC000},
  };
  for (const Case& c : cases) {
    CtLineStyle to{}, from = CtSolidLine(0x11223300u, 77, 512);
    EXPECT_EQ(CtApplyLineFields(&to, from, c.mask), c.want) << c.what;
  }
  CtLineStyle to{};
  CtApplyLineFields(&to, CtSolidLine(0, 0, 2048), 0x8000);
  EXPECT_EQ(to.width, 2048);
  EXPECT_EQ(to.fill.kind, kCtStyleNone) << "a width change keeps the line's pattern";
}

TEST_F(ListAttributes, AGroupIsChangedAtEveryLevelOfAChangedMember) {
  const TbxHandle rect = Rect(0, 0, 20 * kPixel, 20 * kPixel);
  const TbxHandle picture = Picture();
  // Take both out of the document: the groups own them.
  CtSetObjectListCount(area_->objectList, 0);
  TbxHandle inner{}, innerMembers{}, outer{}, outerMembers{};
  CtNewObjectList(0, &innerMembers);
  CtAppendObject(rect, innerMembers);
  ASSERT_EQ(CtNewGroup(area_, innerMembers, &inner), 0);
  CtNewObjectList(0, &outerMembers);
  CtAppendObject(inner, outerMembers);
  CtAppendObject(picture, outerMembers);
  ASSERT_EQ(CtNewGroup(area_, outerMembers, &outer), 0);
  ASSERT_EQ(CtAddObject(area_, outer), 0);
  EXPECT_EQ(CtSetListPenWidth(area_, 2048, List({outer})), 0x8000u);
  EXPECT_TRUE(Changed(rect));
  EXPECT_TRUE(Changed(inner));
  EXPECT_TRUE(Changed(outer));
  EXPECT_FALSE(Changed(picture));
}

TEST_F(ListAttributes, RotationsStayWithinOneTurn) {
  struct Case {
    const char* what;
    int16_t start, angle;
    bool absolute;
    int16_t want;
  } cases[] = {
      {"-90 from 0", 0, -90, false, 270},
      {"absolute 360", 45, 360, true, 0},
      {"90 from 300", 300, 90, false, 30},
  };
  for (const Case& c : cases) {
    const TbxHandle rect = Rect(0, 0, 20 * kPixel, 10 * kPixel);
    CtObjectOf(rect)->rotation = c.start;
    EXPECT_EQ(CtRotateList(area_, c.absolute, c.angle, List({rect})), 0x400u) << c.what;
    EXPECT_EQ(CtObjectOf(rect)->rotation, c.want) << c.what;
  }
}

TEST_F(ListAttributes, ResizingKeepsTheAnchorAndTheLimits) {
  struct Case {
    const char* what;
    bool absolute;
    int16_t hAnchor;
    int32_t width;
    int32_t left, right;
  } cases[] = {
      {"anchor 2 keeps the centre", true, 2, 10 * kPixel, 15 * kPixel, 25 * kPixel},
      {"anchor 1 keeps the left", true, 1, 10 * kPixel, 10 * kPixel, 20 * kPixel},
      {"anchor 3 keeps the right", true, 3, 10 * kPixel, 20 * kPixel, 30 * kPixel},
      {"a width of 0 gives 1024 units", true, 1, 0, 10 * kPixel, 10 * kPixel + 1024},
      {"shrinking past the width gives the least", false, 1, -50 * kPixel, 10 * kPixel,
       10 * kPixel + 1024},
      {"anchor 0 leaves the width", true, 0, 3 * kPixel, 10 * kPixel, 30 * kPixel},
  };
  for (const Case& c : cases) {
    const TbxHandle rect = Rect(10 * kPixel, 0, 20 * kPixel, 10 * kPixel);
    EXPECT_EQ(CtResizeList(area_, c.absolute, c.hAnchor, 0, c.width, 0, List({rect})), 0x30003F0u)
        << c.what;
    const CtLongRect b = CtObjectBoundsOf(area_, rect);
    EXPECT_EQ(b.left, c.left) << c.what;
    EXPECT_EQ(b.right, c.right) << c.what;
    EXPECT_EQ(b.top - b.bottom, 10 * kPixel) << c.what << ": no vertical anchor";
  }
}

}  // namespace
