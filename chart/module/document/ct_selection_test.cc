#include "chart/module/document/ct_selection.h"

#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_style_queries.h"
#include "chart/testing/chart_model_fixture.h"

namespace {

class SelectionTest : public ChartModelTest {
 protected:
  // Three rectangles side by side, 10 pixels wide, 20 pixels apart.
  void ThreeRects() {
    for (int i = 0; i < 3; ++i) {
      const int32_t left = CtPixelsToUnits(int16_t(10 + 30 * i));
      rects_[i] =
          Add(Rect({-CtPixelsToUnits(10), left, -CtPixelsToUnits(20), left + CtPixelsToUnits(10)}));
    }
  }
  bool Selected(TbxHandle o) { return (CtObjectOf(o)->flags & kCtSelected) != 0; }
  int32_t GroupCount() {
    return area_->selectionGroup
               ? CtListCount(CtObjectHandleField(area_->selectionGroup, kCtGroupMembers))
               : -1;
  }
  TbxRect PortOf(TbxHandle o) {
    TbxRect r{};
    CtDocToPortRect(area_, CtObjectOf(o)->bounds, &r);
    return r;
  }
  TbxHandle rects_[3]{};
};

TEST_F(SelectionTest, TheEditorIsSetUpWhenTheAreaIsMade) {
  EXPECT_TRUE(area_->editor.ready) << "set up by the program's editor services";
  EXPECT_TRUE(area_->editor.valuesAllowed) << "a document made in this session";
  EXPECT_EQ(area_->editor.cornerRadius, 20480);
  EXPECT_EQ(area_->editor.lineStyle.width, 256);
  EXPECT_EQ(area_->editor.arrowKind, 1);
  EXPECT_EQ(area_->editor.handleMode, 2);
  EXPECT_EQ(area_->editor.docBounds.top, CtPixelsToUnits(756));
  EXPECT_EQ(area_->editor.docBounds.right, 8 * CtPixelsToUnits(576));
  EXPECT_EQ(area_->editor.patterns[0][7][0], 0xFF) << "'PAT#' 14500 is loaded";
  EXPECT_EQ(area_->editor.patterns[1][7][0], 0xFF) << "and 14501";
  EXPECT_EQ(CtListCount(area_->objectList), 0);
  EXPECT_TRUE(area_->objectList);
}

TEST_F(SelectionTest, SelectAllSkipsHiddenObjects) {
  ThreeRects();
  CtObjectOf(rects_[1])->flags |= kCtHidden;
  CtSelectAll(area_);
  EXPECT_TRUE(Selected(rects_[0]));
  EXPECT_FALSE(Selected(rects_[1]));
  EXPECT_TRUE(Selected(rects_[2]));
  EXPECT_EQ(GroupCount(), 2) << "rebuilt from the flags";
  EXPECT_EQ(area_->editor.pendingEvent, 11);
  CtObjectOf(rects_[1])->flags &= uint16_t(~kCtHidden);
  CtSelectAll(area_);
  EXPECT_EQ(GroupCount(), 3);
  CtDeselectAll(area_);
  EXPECT_FALSE(area_->selectionGroup);
  EXPECT_FALSE(Selected(rects_[0]));
}

TEST_F(SelectionTest, Marquees) {
  ThreeRects();
  const TbxRect first = PortOf(rects_[0]);
  const TbxRect around{int16_t(first.top - 2), int16_t(first.left - 2), int16_t(first.bottom + 2),
                       int16_t(first.right + 2)};
  const TbxRect nothing{-500, -500, -400, -400};
  const TbxRect edge{first.top, first.right, first.bottom,
                     int16_t(first.right + 5)};  // shares an edge
  struct Case {
    const char* name;
    bool startSelected[3];
    TbxRect rect;
    bool touching, deselectOutside;
    int16_t mode;
    bool want[3];
  };
  const Case cases[] = {
      {"select the enclosed", {false, false, false}, around, false, false, 1, {true, false, false}},
      {"empty space with deselect outside",
       {true, true, true},
       nothing,
       false,
       true,
       1,
       {false, false, false}},
      {"toggle leaves the outside",
       {true, false, true},
       around,
       false,
       false,
       2,
       {false, false, true}},
      {"toggle selects", {false, true, false}, around, false, false, 2, {true, true, false}},
      {"deselect mode", {true, true, false}, around, false, false, 0, {false, true, false}},
      {"touching counts an edge",
       {false, false, false},
       edge,
       true,
       false,
       1,
       {true, false, false}},
      {"enclosing needs both corners",
       {false, false, false},
       edge,
       false,
       false,
       1,
       {false, false, false}},
  };
  for (const Case& c : cases) {
    CtDeselectAll(area_);
    for (int i = 0; i < 3; ++i) CtSetObjectSelected(area_, c.startSelected[i], rects_[i]);
    CtRebuildSelection(area_);
    CtSelectInRect(area_, c.touching, c.deselectOutside, c.mode, c.rect);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Selected(rects_[i]), c.want[i]) << c.name << " object " << i;
  }
}

TEST_F(SelectionTest, DeletingTheSelectionRemovesAGroupWithItsMembers) {
  const TbxHandle member = Rect({10, 0, 0, 10});
  const TbxHandle group = Add(Group({member, Rect({10, 20, 0, 30})}));
  const TbxHandle other = Add(Rect({10, 40, 0, 50}));
  CtSetObjectSelected(area_, true, group);
  CtRebuildSelection(area_);
  CtDeleteSelection(area_);
  ASSERT_EQ(CtListCount(area_->objectList), 1);
  EXPECT_EQ(CtListAt(area_->objectList, 0), other);
  EXPECT_TRUE(CtIsHandle(member)) << "the undo record keeps the cleared group";
  CtCommitPendingUndo(area_);
  EXPECT_FALSE(CtIsHandle(member)) << "disposed with its group once the clear is committed";
  EXPECT_FALSE(area_->selectionGroup);
  EXPECT_EQ(area_->editor.pendingEvent, 6);
  EXPECT_TRUE(area_->editor.docChanged[0] && area_->editor.docChanged[1]);
}

TEST_F(SelectionTest, NewObjectsTakeTheCurrentStyle) {
  area_->editor.defaultUserValue = 5;
  area_->editor.lineStyle = CtSolidLine(0x11223300, 10000, 3072);
  area_->editor.arrowEnds = 3;
  TbxHandle line = CtNewShapeObject(area_, kCtLine);
  CtApplyCurrentStyle(area_, line);
  EXPECT_EQ(CtObjectOf(line)->userValue, 5);
  EXPECT_EQ(CtLoad<CtLineStyle>(CtHandleData(line), kCtShapeLine).width, 3072);
  EXPECT_EQ(CtLoad<uint8_t>(CtHandleData(line), kCtLineArrowEnds), 3);
  TbxHandle rect = Rect({10, 0, 0, 10});
  CtApplyCurrentStyle(area_, rect);
  EXPECT_EQ(CtLoad<int32_t>(CtHandleData(rect), kCtRectRadius), 0) << "square corners stay square";
  CtDisposeObject(area_, &line);
  CtDisposeObject(area_, &rect);
}

TEST_F(SelectionTest, StyleQueriesOverMixedSelections) {
  auto fill = [](TbxHandle o, uint32_t color, uint8_t kind, uint8_t pattern) {
    CtFillStyle s{};
    s.kind = kind;
    s.color = color;
    std::memset(s.pattern, pattern, 8);
    CtStore(CtHandleData(o), kCtShapeFill, s);
    return o;
  };
  auto radius = [](TbxHandle o, int32_t r) {
    CtStore(CtHandleData(o), kCtRectRadius, r);
    return o;
  };
  TbxHandle line = CtNewShapeObject(area_, kCtLine);
  TbxHandle rectLine = List({fill(Rect({1, 0, 0, 1}), 0xAA000000, 2, 0x55), line});
  int32_t color = 0;
  EXPECT_EQ(CtQueryFillColor(area_, rectLine, &color), kCtStyleCommon) << "lines have no fill";
  EXPECT_EQ(color, int32_t(0xAA000000));
  TbxHandle twoColours = List({fill(Rect({1, 0, 0, 1}), 0x11000000, 2, 0x55),
                               fill(Rect({1, 0, 0, 1}), 0x22000000, 2, 0x55)});
  CtFillStyle style{};
  EXPECT_EQ(CtQueryFillStyle(area_, twoColours, &style), kCtStyleCommon)
      << "the colour is not compared";
  EXPECT_EQ(style.pattern[0], 0x55);
  EXPECT_EQ(CtQueryFillColor(area_, twoColours, &color), kCtStyleMixed);
  EXPECT_EQ(color, -3);
  TbxHandle groups = List({Group({radius(Rect({1, 0, 0, 1}), 10), radius(Rect({1, 0, 0, 1}), 20)}),
                           radius(Rect({1, 0, 0, 1}), 10)});
  int32_t r = 0;
  EXPECT_EQ(CtQueryCornerRadius(area_, groups, &r), kCtStyleMixed)
      << "a mixed group makes the whole mixed";
  EXPECT_EQ(r, -1);
  TbxHandle empty = List({});
  int16_t width = 0;
  EXPECT_EQ(CtQueryLineWidth(area_, empty, &width), kCtStyleAbsent);
  EXPECT_EQ(CtQueryCornerRadius(area_, empty, &r), kCtStyleAbsent);
  EXPECT_EQ(CtQueryFillStyle(area_, empty, &style), kCtStyleAbsent);
  EXPECT_EQ(style.kind, 255);
  int16_t rotation = 0;
  CtObjectOf(CtListAt(rectLine, 0))->rotation = -90;
  CtObjectOf(line)->rotation = 270;
  EXPECT_EQ(CtQueryRotation(area_, rectLine, &rotation), kCtStyleCommon) << "-90 reads as 270";
  EXPECT_EQ(rotation, 270);
  int16_t arrows = 0;
  EXPECT_EQ(CtQueryArrows(area_, rectLine, &arrows), kCtStyleCommon);
  EXPECT_EQ(arrows, 0x100) << "arrowhead kind 1, no ends";
  CtDisposeList(area_, &rectLine);
  CtDisposeList(area_, &twoColours);
  CtDisposeList(area_, &groups);
  CtDisposeHandle(empty);
}

}  // namespace
