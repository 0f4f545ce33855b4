// The arrangement commands: grouping, ungrouping, the stacking order and
// alignment, each with its undo kind.
#include "chart/module/editor/ct_arrange_commands.h"

#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/editor/ct_attribute_sets.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/testing/chart_model_fixture.h"

namespace {

class ArrangeTest : public ChartModelTest {
 protected:
  // 10 pixels square at a pixel offset from the document's top-left corner.
  TbxHandle Square(int left, int top = 10) {
    const int32_t l = area_->editor.docBounds.left + CtPixelsToUnits(int16_t(left));
    const int32_t t = area_->editor.docBounds.top - CtPixelsToUnits(int16_t(top));
    return Add(Rect({t, l, t - CtPixelsToUnits(10), l + CtPixelsToUnits(10)}));
  }
  void Select(std::initializer_list<TbxHandle> objects) {
    CtDeselectAll(area_);
    for (TbxHandle o : objects) CtSetObjectSelected(area_, true, o);
    CtRebuildSelection(area_);
  }
  std::vector<TbxHandle> Objects() {
    std::vector<TbxHandle> v;
    for (int32_t i = 0; i < CtListCount(area_->objectList); ++i)
      v.push_back(CtListAt(area_->objectList, i));
    return v;
  }
};

TEST_F(ArrangeTest, GroupingOneObjectDoesNothing) {
  const TbxHandle a = Square(10);
  Square(40);
  Select({a});
  CtCmdGroup(area_);
  EXPECT_EQ(CtListCount(area_->objectList), 2);
  EXPECT_EQ(area_->editor.undo.kind, kCtUndoNone);
  EXPECT_FALSE(area_->docDirty);
}

TEST_F(ArrangeTest, TheStackingOrderCommands) {
  struct Case {
    const char* what;
    bool front, oneStep;
    std::vector<int> selected;
    std::vector<int> want;  // indices of the objects before the command
    bool recorded;
  };
  const Case cases[] = {
      {"to front", true, false, {0, 2}, {1, 3, 0, 2}, true},
      {"to front of the last objects", true, false, {2, 3}, {0, 1, 2, 3}, false},
      {"to back", false, false, {1, 3}, {1, 3, 0, 2}, true},
      {"to back of the first object", false, false, {0}, {0, 1, 2, 3}, false},
      {"one step forward", true, true, {0, 1}, {2, 0, 1, 3}, true},
      {"one step forward of the last", true, true, {3}, {0, 1, 2, 3}, false},
      {"one step backward", false, true, {2, 3}, {0, 2, 3, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CtDeselectAll(area_);
    CtDisposeList(area_, &area_->objectList);
    CtNewObjectList(0, &area_->objectList);
    std::vector<TbxHandle> o;
    for (int i = 0; i < 4; ++i) o.push_back(Square(10 + 30 * i));
    for (int i : c.selected) CtSetObjectSelected(area_, true, o[i]);
    CtRebuildSelection(area_);
    if (c.oneStep) CtCmdOneStep(area_, c.front);
    else CtCmdToFrontOrBack(area_, c.front);
    std::vector<TbxHandle> want;
    for (int i : c.want) want.push_back(o[i]);
    EXPECT_EQ(Objects(), want);
    EXPECT_EQ(area_->editor.undo.kind != kCtUndoNone, c.recorded);
    if (!c.recorded) continue;
    CtUndo(area_);
    EXPECT_EQ(Objects(), o) << "undo gives the former order back";
    CtUndo(area_);
    EXPECT_EQ(Objects(), want) << "redo runs the command again";
    CtCommitUndo(area_);
  }
}

// Bit 14 is a mark every read of a document clears: a group read back from
// a file is ungrouped all the same.
TEST_F(ArrangeTest, UngroupTakesEverySelectedGroup) {
  const TbxHandle a = Square(10);
  const TbxHandle m1 = Rect({-1024, 40 * 1024, -11 * 1024, 50 * 1024});
  const TbxHandle m2 = Rect({-1024, 60 * 1024, -11 * 1024, 70 * 1024});
  const TbxHandle m3 = Rect({-1024, 80 * 1024, -11 * 1024, 90 * 1024});
  // (Outside the document: ungrouping does not care.)
  const TbxHandle g1 = Add(Group({m1, m2}));
  const TbxHandle g2 = Add(Group({m3}));
  CtObjectOf(g1)->flags &= uint16_t(~kCtMarked);
  CtObjectOf(g2)->flags &= uint16_t(~kCtMarked);
  Select({a, g1, g2});
  CtCmdUngroup(area_);
  EXPECT_EQ(Objects(), (std::vector<TbxHandle>{a, m1, m2, m3}));
  EXPECT_TRUE(CtObjectOf(m2)->flags & kCtSelected);
  EXPECT_EQ(area_->editor.undo.kind, kCtUndoUngroup);
  CtUndo(area_);
  EXPECT_EQ(Objects(), (std::vector<TbxHandle>{a, g1, g2}));
  EXPECT_FALSE(CtObjectOf(g1)->flags & kCtRemoved);
  CtUndo(area_);
  EXPECT_EQ(CtListCount(area_->objectList), 4);
  CtCommitUndo(area_);
  EXPECT_EQ(Objects(), (std::vector<TbxHandle>{a, m1, m2, m3})) << "the shells are gone";
}

TEST_F(ArrangeTest, AlignRecordsAPositionSetAndStaysInsideTheDocument) {
  const TbxHandle a = Square(10, 10), b = Square(40, 30), c = Square(70, 50);
  Select({a, b, c});
  CtCmdAlign(area_, 1, 0);
  const CtLongRectState& doc = area_->editor.docBounds;
  auto at = [&](int px) { return doc.left + CtPixelsToUnits(int16_t(px)); };
  for (TbxHandle o : {a, b, c}) EXPECT_EQ(CtObjectOf(o)->bounds.left, at(10));
  EXPECT_EQ(CtObjectOf(c)->bounds.top, doc.top - CtPixelsToUnits(50)) << "vertical mode 0";
  EXPECT_EQ(area_->editor.undo.kind, kCtUndoAttributes) << "not kind 9 (the edited text's style)";
  EXPECT_EQ(CtAttributeSetType(area_->editor.undo.data), kCtAttrPosition);
  CtUndo(area_);
  EXPECT_EQ(CtObjectOf(c)->bounds.left, at(70));
  CtUndo(area_);
  EXPECT_EQ(CtObjectOf(c)->bounds.left, at(10));
  // The document's left edge: the others move to it.
  const int32_t edge = area_->editor.docBounds.left;
  CtObjectOf(a)->bounds.left = edge;
  CtUpdateSelectionBounds(area_);
  CtCmdAlign(area_, 1, 0);
  EXPECT_EQ(CtObjectOf(c)->bounds.left, edge);
  // An object that would leave the document stops the whole command.
  CtObjectOf(a)->bounds.right = area_->editor.docBounds.right + 1;
  CtObjectOf(a)->bounds.left = area_->editor.docBounds.right - CtPixelsToUnits(10);
  CtUpdateSelectionBounds(area_);
  CtCmdAlign(area_, 3, 0);
  EXPECT_EQ(CtObjectOf(c)->bounds.left, edge) << "nothing moved";
}

}  // namespace
