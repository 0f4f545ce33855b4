#include "kernel/values/vmultiple.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A list of `count` elements that can carry sub-lists, and its cursor.
class TestList : public VValueMultiple {
 public:
  explicit TestList(int32_t count, int16_t argument = -1)
      : VValueMultiple(argument), count_(count) {}
  int32_t GetCount() const override { return count_; }
  VItemRef* NewItemRef() override;
  void Hang(int32_t position, VValueMultiple* list) { SetSubList(position, list); }
  void Own(VObject* object) { SetOwnedObject(object); }

 private:
  int32_t count_;
};

class TestRef : public VItemRef {
 public:
  explicit TestRef(TestList* list) : list_(list) {}
  VValueMultiple* GetList() const override { return list_; }

 private:
  TestList* list_;
};

VItemRef* TestList::NewItemRef() { return new TestRef(this); }

// Where a cursor stands: "2" on element 2 of the top list, "2.1" on element 1
// of the sub-list at 2, and so on; "!" when out of range.
std::string Where(const VItemRef& ref) {
  std::string s;
  for (const VItemRef* c = &ref; c; c = c->GetSubCursor()) {
    if (!s.empty()) s += ".";
    s += std::to_string(c->GetPosition());
  }
  if (ref.IsOutOfRange()) s += "!";
  return s;
}

// Three elements; element 2 carries a sub-list of two.
class OutlineTest : public testing::Test {
 protected:
  OutlineTest() : top_(3), sub_(2, 7) { top_.Hang(2, &sub_); }

  std::unique_ptr<VItemRef> At(int32_t n, int16_t move = kItemMoveOutline) {
    return std::unique_ptr<VItemRef>(top_.NewItemRefAt(n, move));
  }

  TestList top_;
  TestList sub_;
};

TEST_F(OutlineTest, TotalCountAndOutlinePositions) {
  EXPECT_EQ(top_.GetTotalCount(), 5);
  const struct {
    int32_t n;
    const char* where;
    int16_t depth;
  } kCases[] = {
      {1, "1", 1},   {2, "2", 1}, {3, "2.1", 2},
      {4, "2.2", 2}, {5, "3", 1}, {6, "3!", 1},  // beyond the outline: clamped to the last element
      {0, "1!", 1},
  };
  for (const auto& c : kCases) {
    auto ref = At(c.n);
    EXPECT_EQ(Where(*ref), c.where) << c.n;
    EXPECT_EQ(ref->GetDepth(), c.depth) << c.n;
  }
}

TEST_F(OutlineTest, WalkingForwardAndBackInOutlineOrder) {
  auto ref = At(1);
  const char* forward[] = {"2", "2.1", "2.2", "3", "3!"};
  for (const char* want : forward) {
    ref->Move(0, kItemMoveNext);
    EXPECT_EQ(Where(*ref), want);
  }
  const char* backward[] = {"2.2", "2.1", "2", "1", "1!"};
  ref->Move(3, kItemMoveTo);
  for (const char* want : backward) {
    ref->Move(0, kItemMovePrevious);
    EXPECT_EQ(Where(*ref), want);
  }
}

TEST_F(OutlineTest, ElementAndLevelMoves) {
  struct Case {
    const char* name;
    int32_t start;  // outline position
    int16_t move;
    int32_t n;
    const char* want;
  };
  const Case kCases[] = {
      {"to 0 clamps to 1", 3, kItemMoveTo, 0, "1!"},
      {"to 9 clamps to the count", 1, kItemMoveTo, 9, "3!"},
      {"deepest to 1", 4, kItemMoveDeepTo, 1, "2.1"},
      {"deepest to outline 5 of the sub-list", 3, kItemMoveDeepOutline, 5, "2.2!"},
      {"next element at the deepest level", 3, kItemMoveNextElement, 0, "2.2"},
      {"next element past the end", 4, kItemMoveNextElement, 0, "2.2!"},
      {"previous element past the start", 3, kItemMovePreviousElement, 0, "2.1!"},
      {"next deep runs up a level", 4, kItemMoveNextDeep, 0, "3"},
      {"previous deep runs up a level", 3, kItemMovePreviousDeep, 0, "1"},
      {"next deep at the top end", 5, kItemMoveNextDeep, 0, "3!"},
      {"open the sub-list", 2, kItemMoveOpen, 0, "2.1"},
      {"open where there is none", 1, kItemMoveOpen, 0, "1!"},
      {"open the last", 2, kItemMoveOpenLast, 0, "2.2"},
      {"close", 4, kItemMoveClose, 0, "2"},
      {"close without a sub-cursor", 1, kItemMoveClose, 0, "1!"},
      {"top", 4, kItemMoveTop, 0, "1"},
      {"first of the deepest", 4, kItemMoveFirst, 0, "2.1"},
      {"last of the deepest", 3, kItemMoveLast, 0, "2.2"},
      {"last of the top", 1, kItemMoveLast, 0, "3"},
  };
  for (const Case& c : kCases) {
    auto ref = At(c.start);
    ref->Move(c.n, c.move);
    EXPECT_EQ(Where(*ref), c.want) << c.name;
  }
}

TEST_F(OutlineTest, EdgeCasesOfTheWalk) {
  // From sub-element 2, next closes the sub-cursor and stands on element 3.
  auto ref = At(4);
  ref->Move(0, kItemMoveNext);
  EXPECT_EQ(Where(*ref), "3");
  EXPECT_EQ(ref->GetDepth(), 1);
  ref->Move(0, kItemMoveNext);
  EXPECT_EQ(Where(*ref), "3!");
  // From element 3, previous descends to sub-element 2.
  ref = At(5);
  ref->Move(0, kItemMovePrevious);
  EXPECT_EQ(Where(*ref), "2.2");
  EXPECT_EQ(ref->GetDepth(), 2);
  // Every move clears the flag first.
  ref->Move(9, kItemMoveTo);
  ASSERT_TRUE(ref->IsOutOfRange());
  ref->Move(1, kItemMoveTo);
  EXPECT_FALSE(ref->IsOutOfRange());
}

TEST(ItemRef, MoveToOnAnEmptyList) {
  TestList empty(0);
  std::unique_ptr<VItemRef> ref(empty.NewItemRefAt(0, kItemMoveTo));
  EXPECT_EQ(Where(*ref), "0!");
  TestList three(3);
  ref.reset(three.NewItemRefAt(0, kItemMoveTo));
  EXPECT_EQ(Where(*ref), "1!");
}

TEST(ItemRef, DeepTreesCountAndWalkRecursively) {
  // 1, 2 [2.1, 2.2 [2.2.1, 2.2.2, 2.2.3]], 3 [3.1]
  TestList top(3), a(2), b(3), c(1);
  top.Hang(2, &a);
  a.Hang(2, &b);
  top.Hang(3, &c);
  EXPECT_EQ(top.GetTotalCount(), 3 + 2 + 3 + 1);
  const char* outline[] = {"1", "2", "2.1", "2.2", "2.2.1", "2.2.2", "2.2.3", "3", "3.1"};
  for (int32_t n = 1; n <= 9; ++n) {
    std::unique_ptr<VItemRef> ref(top.NewItemRefAt(n, kItemMoveOutline));
    EXPECT_EQ(Where(*ref), outline[n - 1]) << n;
  }
  std::unique_ptr<VItemRef> ref(top.NewItemRefAt(1, kItemMoveOutline));
  for (int32_t n = 2; n <= 9; ++n) {
    ref->Move(0, kItemMoveNext);
    ASSERT_EQ(Where(*ref), outline[n - 1]) << n;
  }
  EXPECT_EQ(ref->GetDepth(), 2);
  for (int32_t n = 8; n >= 1; --n) {
    ref->Move(0, kItemMovePrevious);
    ASSERT_EQ(Where(*ref), outline[n - 1]) << n;
  }
  // Open-last from element 2 ends on the last element of the deepest last list.
  ref->Move(2, kItemMoveTo);
  ref->Move(0, kItemMoveOpenLast);
  EXPECT_EQ(Where(*ref), "2.2.3");
  EXPECT_EQ(ref->GetDepth(), 3);
  EXPECT_FALSE(ref->HasSubList());
  ref->Move(0, kItemMoveClose);
  EXPECT_EQ(Where(*ref), "2.2");
  EXPECT_TRUE(ref->HasSubList());
}

TEST(ItemRef, CloneCopiesTheWholeChain) {
  TestList top(3), sub(4, 9);
  top.Hang(1, &sub);
  std::unique_ptr<VItemRef> ref(top.NewItemRefAt(4, kItemMoveOutline));
  ASSERT_EQ(Where(*ref), "1.3");
  ref->GetDeepest()->Move(9, kItemMoveTo);  // out of range on the deepest
  std::unique_ptr<VItemRef> copy(ref->Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Where(*copy), "1.4!");
  EXPECT_EQ(copy->GetDepth(), 2);
  EXPECT_EQ(copy->GetListArgument(), 9);
  EXPECT_NE(copy->GetSubCursor(), ref->GetSubCursor());
  EXPECT_TRUE(copy->GetSubCursor()->IsAtLast());
  copy->Move(0, kItemMoveClose);
  EXPECT_EQ(copy->GetListArgument(), -1);
  EXPECT_TRUE(copy->IsAtFirst());
}

TEST(ValueMultiple, PairsKeepAscendingPositionsAndBaseDefaults) {
  TestList top(5), a(1), b(1);
  EXPECT_EQ(top.GetSubListPairs(), nullptr);
  top.Hang(4, &a);
  top.Hang(2, &b);
  ASSERT_NE(top.GetSubListPairs(), nullptr);
  EXPECT_EQ(top.GetSubListPairs()->front().position, 2);
  EXPECT_EQ(top.FindSubList(4), &a);
  EXPECT_EQ(top.FindSubList(3), nullptr);
  top.Hang(2, nullptr);
  top.Hang(4, nullptr);
  EXPECT_EQ(top.GetSubListPairs(), nullptr);

  EXPECT_EQ(top.Clone(), nullptr);
  EXPECT_EQ(top.GetValueKind(), kValueKindEmpty);
  EXPECT_FALSE(top.IsArray());
  EXPECT_EQ(top.GetArgument(), -1);
  EXPECT_EQ(top.WriteToStream(nullptr, 0), kObjNoStreamForm);

  // The owned object dies with the multiple (the sanitizer checks the leak).
  top.Own(new VLong(1));
  top.Own(new VLong(2));
}

}  // namespace
