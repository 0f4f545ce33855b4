// Undo and redo: the one-level record of an area, the list-changing kinds
// that restore a saved list and redo by running their command again, and
// the swapping kinds that serve both ways.
#include "chart/module/editor/ct_undo.h"

#include "chart/module/document/ct_clipboard.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/editor/ct_arrange_commands.h"
#include "chart/module/editor/ct_attribute_sets.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_memory.h"

namespace {

class UndoTest : public ChartModelTest {
 protected:
  // A rectangle of the given pixel corner, 10 pixels square.
  TbxHandle Square(int left, int top) {
    const int32_t l = CtPixelsToUnits(int16_t(left)), t = -CtPixelsToUnits(int16_t(top));
    return Rect({t, l, t - CtPixelsToUnits(10), l + CtPixelsToUnits(10)});
  }
  TbxHandle AddSquare(int left, int top) { return Add(Square(left, top)); }
  // Inserts one object as a paste does (undo kind 1).
  TbxHandle Insert(int left) {
    TbxHandle o = Square(left, 10);
    const TbxHandle kept = o;
    EXPECT_EQ(CtInsertObject(area_, false, true, CtPixelsToUnits(int16_t(left)), 0, &o), 0);
    return kept;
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
  const CtUndoRecord& U() { return area_->editor.undo; }
};

TEST_F(UndoTest, UndoingACreationAndCreatingAgainDisposesTheFirstObject) {
  const TbxHandle first = Insert(10);
  EXPECT_EQ(U().kind, kCtUndoCreate);
  CtUndo(area_);
  EXPECT_TRUE(Objects().empty()) << "the created object left the list";
  EXPECT_EQ(U().done, 0);
  EXPECT_TRUE(TbxHandleIsValid(first)) << "the record keeps it for a redo";
  const TbxHandle second = Insert(40);
  EXPECT_FALSE(TbxHandleIsValid(first)) << "the commit disposed what only the record held";
  EXPECT_EQ(Objects(), std::vector<TbxHandle>{second});
  CtUndo(area_);
  CtUndo(area_);
  EXPECT_EQ(Objects(), std::vector<TbxHandle>{second}) << "redo appends it again";
}

TEST_F(UndoTest, ClearUndoUndoClearsAgainWithAFreshRecord) {
  const TbxHandle a = AddSquare(10, 10), b = AddSquare(40, 10), c = AddSquare(70, 10);
  Select({a, c});
  CtDeleteSelection(area_);
  EXPECT_EQ(Objects(), std::vector<TbxHandle>{b});
  EXPECT_EQ(U().kind, kCtUndoClear);
  CtUndo(area_);
  EXPECT_EQ(Objects(), (std::vector<TbxHandle>{a, b, c})) << "in their places";
  EXPECT_FALSE(CtObjectOf(a)->flags & kCtRemoved);
  EXPECT_TRUE(CtObjectOf(a)->flags & kCtSelected) << "the selection comes back";
  EXPECT_EQ(U().done, 0);
  CtUndo(area_);
  EXPECT_EQ(Objects(), std::vector<TbxHandle>{b});
  EXPECT_EQ(U().kind, kCtUndoClear);
  EXPECT_EQ(U().done, 1) << "a fresh clear record";
  CtCommitUndo(area_);
  EXPECT_FALSE(TbxHandleIsValid(a)) << "the commit disposes the cleared objects";
}

TEST_F(UndoTest, UndoingAGroupRestoresItsMembersInPlaceAndDisposesOnlyTheShell) {
  const TbxHandle a = AddSquare(10, 10), b = AddSquare(40, 10), c = AddSquare(70, 10),
                  d = AddSquare(100, 10);
  Select({b, d});
  CtCmdGroup(area_);
  ASSERT_EQ(CtListCount(area_->objectList), 3);
  const TbxHandle group = Objects()[1];
  EXPECT_EQ(CtObjectKindOf(group), kCtGroup) << "at the first member's place";
  EXPECT_EQ(U().kind, kCtUndoGroup);
  CtUndo(area_);
  EXPECT_EQ(Objects(), (std::vector<TbxHandle>{a, b, c, d}));
  EXPECT_FALSE(TbxHandleIsValid(group));
  EXPECT_TRUE(TbxHandleIsValid(b));
  CtUndo(area_);
  EXPECT_EQ(CtListCount(area_->objectList), 3) << "redo groups again";
  EXPECT_EQ(U().kind, kCtUndoGroup);
  EXPECT_EQ(U().done, 1);
}

TEST_F(UndoTest, AnAttributeSetAppliedTwiceRestoresEveryValue) {
  const TbxHandle a = AddSquare(10, 10), b = AddSquare(40, 10);
  const TbxHandle g = Add(Group({Square(70, 10), Square(100, 10)}));
  const TbxHandle list = List({a, b, g});
  auto width = [](TbxHandle o) { return CtLoad<int16_t>(CtHandleData(o), kCtShapeLine + 14); };
  auto setWidth = [](TbxHandle o, int16_t w) {
    CtStore<int16_t>(static_cast<uint8_t*>(CtHandleData(o)), kCtShapeLine + 14, w);
  };
  setWidth(a, 256);
  setWidth(b, 512);
  const TbxHandle member = CtListAt(CtObjectHandleField(g, kCtGroupMembers), 1);
  setWidth(member, 768);
  CtSaveAttributes(area_, kCtAttrLineWidth, true, CtKindBit(kCtRectangle), list);
  ASSERT_EQ(U().kind, kCtUndoAttributes);
  EXPECT_EQ(CtAttributeSetCount(U().data), 4) << "two rectangles and both members";
  for (TbxHandle o : {a, b, member}) setWidth(o, 3072);
  CtUndo(area_);
  EXPECT_EQ(width(a), 256);
  EXPECT_EQ(width(b), 512);
  EXPECT_EQ(width(member), 768) << "found inside its group by id";
  CtUndo(area_);
  EXPECT_EQ(width(a), 3072) << "redo swaps the new values back";
  EXPECT_EQ(width(member), 3072);
  CtUndo(area_);
  EXPECT_EQ(width(b), 512);
  CtDisposeHandle(list);
}

TEST_F(UndoTest, ABeginningCommitsThePendingRecordAndTheEditorStartsWithNone) {
  EXPECT_EQ(U().kind, kCtUndoNone);
  CtUndo(area_);  // nothing to undo: nothing happens
  EXPECT_FALSE(area_->docDirty);
  AddSquare(10, 10);
  CtSelectAll(area_);
  CtCmdToFrontOrBack(area_, false);  // already at the back: no record
  EXPECT_EQ(U().kind, kCtUndoNone);
  uint8_t kind = 0;
  EXPECT_FALSE(CtUndoIsDone(area_, &kind));
  EXPECT_EQ(kind, 0);
}

}  // namespace
