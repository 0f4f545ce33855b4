// The behaviour both list forms share, as typed tests, then what differs.
#include "kernel/containers/list_templates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/containers/array_list.h"
#include "kernel/containers/chain_list.h"
#include "kernel/containers/memory_mgr.h"
#include "platform/tbx_memory.h"

namespace {

// An object that counts the live instances.
struct Thing : VObject {
  explicit Thing(int id) : id(id) { ++live; }
  ~Thing() override { --live; }
  int id;
  static int live;
};
int Thing::live = 0;

class ListFixture : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    Thing::live = 0;
    memory_ = tbx::MemoryInUse();
  }
  void TearDown() override {
    EXPECT_EQ(Thing::live, 0);
    EXPECT_EQ(tbx::MemoryInUse(), memory_);  // every handle and node returned
    DeleteGlobalMemoryMgr();
  }
  int64_t memory_ = 0;
};

template <class List>
std::vector<int32_t> Items(const List& list) {
  std::vector<int32_t> items;
  for (int32_t p = 1; p <= list.GetCount(); ++p) items.push_back(list.GetAt(p));
  return items;
}

template <class List>
class BothForms : public ListFixture {};
using Forms = testing::Types<VArrayListOf<int32_t>, VChainListOf<int32_t>>;
TYPED_TEST_SUITE(BothForms, Forms);

TYPED_TEST(BothForms, PositionsAreOneBasedAndOutsideGiveTheNullItem) {
  TypeParam list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetFirst(), 0);
  EXPECT_EQ(list.GetLast(), 0);
  for (int32_t v : {10, 20, 30}) list.AddLast(v);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{10, 20, 30}));
  EXPECT_EQ(list.GetFirst(), 10);
  EXPECT_EQ(list.GetLast(), 30);
  EXPECT_EQ(list.GetAt(0), 0);
  EXPECT_EQ(list.GetAt(4), 0);
  EXPECT_EQ(list.GetAt(-1), 0);
  list.SetAt(99, 0);
  list.SetAt(99, 4);
  list.SetAt(25, 2);
  list.RemoveAt(0, false);
  list.RemoveAt(4, false);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{10, 25, 30}));
  list.RemoveAt(3, false);
  list.RemoveAt(1, false);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{25}));
  list.RemoveAll(false);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetAt(1), 0);
}

TYPED_TEST(BothForms, InsertClampsThePositionAndAddFirstPrepends) {
  TypeParam list;
  for (int32_t v : {1, 2, 3}) list.Add(v);
  EXPECT_EQ(list.Insert(9, 100), 4);  // far past the end: appended as the fourth
  EXPECT_EQ(list.GetAt(4), 9);
  EXPECT_EQ(list.Insert(0, 0), 5);  // position 0: the front
  EXPECT_EQ(list.Insert(-5, -7), 6);
  EXPECT_EQ(list.AddFirst(-9), 7);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{-9, -5, 0, 1, 2, 3, 9}));
  EXPECT_EQ(list.Insert(7, 3), 8);
  EXPECT_EQ(list.GetAt(3), 7);
}

TYPED_TEST(BothForms, UniqueListAnswersThePositionOfAnItemItHolds) {
  TypeParam list;
  list.SetUnique(true);
  EXPECT_TRUE(list.IsUnique());
  list.Add(5);
  list.Add(7);
  EXPECT_EQ(list.Insert(7, 1), 2);
  EXPECT_EQ(list.AddFirst(5), 1);
  EXPECT_EQ(list.AddLast(7), 2);
  EXPECT_EQ(list.InsertAfter(5, 7), 1);
  EXPECT_EQ(list.GetCount(), 2);
  list.SetUnique(false);
  EXPECT_EQ(list.Insert(7, 1), 3);
}

TYPED_TEST(BothForms, SearchesFindTheFirstOccurrence) {
  TypeParam list;
  for (int32_t v : {4, 8, 4, 6}) list.Add(v);
  EXPECT_EQ(list.IndexOf(4), 1);
  EXPECT_EQ(list.IndexOf(6), 4);
  EXPECT_EQ(list.IndexOf(5), 0);
  EXPECT_EQ(list.Find(8), 8);
  EXPECT_EQ(list.Find(5), 0);
  EXPECT_EQ(list.GetNext(8), 4);
  EXPECT_EQ(list.GetPrevious(8), 4);
  EXPECT_EQ(list.GetNext(6), 0);
  EXPECT_EQ(list.GetPrevious(4), 0);
  list.RemoveItem(4, false);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{8, 4, 6}));
  list.RemoveItem(5, false);
  EXPECT_EQ(list.GetCount(), 3);
  list.InsertAfter(1, 8);
  list.InsertBefore(2, 6);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{8, 1, 4, 2, 6}));
}

TYPED_TEST(BothForms, IteratorWalksBothWaysAndEndsAtZero) {
  TypeParam list;
  for (int32_t v : {1, 2, 3}) list.Add(v);
  std::unique_ptr<VIteratorOf<int32_t>> it(list.NewIterator(-1));
  EXPECT_EQ(it->GetPosition(), -1);
  EXPECT_EQ(it->Next(), 1);  // from before the start: First
  EXPECT_EQ(it->Next(), 2);
  EXPECT_EQ(it->Next(), 3);
  EXPECT_EQ(it->GetCurrent(), 3);
  EXPECT_EQ(it->Next(), 0);
  EXPECT_EQ(it->GetPosition(), 0);
  EXPECT_EQ(it->GetCurrent(), 0);
  EXPECT_EQ(it->Next(), 0);

  it->SetList(&list);
  EXPECT_EQ(it->Previous(), 3);  // from before the start: Last
  EXPECT_EQ(it->Previous(), 2);
  EXPECT_EQ(it->Previous(), 1);
  EXPECT_EQ(it->Previous(), 0);
  EXPECT_EQ(it->GetPosition(), 0);

  it->SetList(&list);
  EXPECT_EQ(it->GetCurrent(), 1);  // before the start: First
  EXPECT_EQ(it->Last(), 3);
  EXPECT_EQ(it->FindItem(2), 2);
  EXPECT_EQ(it->GetPosition(), 2);
  EXPECT_EQ(it->Next(), 3);
  EXPECT_EQ(it->FindItem(42), 0);
  EXPECT_EQ(it->GetPosition(), 0);

  it->SetPosition(2);
  EXPECT_EQ(it->GetCurrent(), 2);
  it->SetPosition(7);
  EXPECT_EQ(it->GetPosition(), 0);
  it->SetPosition(-1);
  EXPECT_EQ(it->GetPosition(), -1);

  TypeParam empty;
  std::unique_ptr<VIteratorOf<int32_t>> none(empty.NewIterator(-1));
  EXPECT_EQ(none->First(), 0);
  EXPECT_EQ(none->GetPosition(), 0);
  EXPECT_EQ(none->Last(), 0);
}

TYPED_TEST(BothForms, ListsAreValuesWithCursorsButNoOrder) {
  TypeParam list;
  for (int32_t v : {1, 2, 3}) list.Add(v);
  EXPECT_EQ(list.CompareTo(&list), kValueNotComparable);
  EXPECT_EQ(list.GetTotalCount(), 3);
  std::unique_ptr<VItemRef> ref(list.NewItemRefAt(3, kItemMoveTo));
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->GetList(), &list);
  EXPECT_EQ(ref->GetListArgument(), -1);
  EXPECT_TRUE(ref->IsAtLast());
  EXPECT_FALSE(ref->IsAtFirst());
  std::unique_ptr<VItemRef> copy(ref->Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetPosition(), 3);
  EXPECT_EQ(copy->GetList(), &list);
}

TYPED_TEST(BothForms, FailedAllocationReportsTheMemoryCodeAndChangesNothing) {
  TypeParam list;
  tbx::FailAllocation(1, true);
  EXPECT_EQ(list.Add(1), kMemFullErr);
  EXPECT_EQ(list.Insert(1, 1), kMemFullErr);
  EXPECT_EQ(list.AddFirst(1), kMemFullErr);
  tbx::FailAllocation(0);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.Add(1), 1);
}

// ---------------------------------------------------------------------------
// The array form.

using ArrayListTest = ListFixture;

TEST_F(ArrayListTest, GrowsTenBeyondTheNeedAndRemoveAllCutsTheHandle) {
  VArrayListOf<int32_t> list;
  list.Add(1);
  EXPECT_EQ(list.GetCapacity(), 11);
  for (int32_t v = 2; v <= 11; ++v) list.Add(v);
  EXPECT_EQ(list.GetCapacity(), 11);
  list.Add(12);
  EXPECT_EQ(list.GetCapacity(), 22);
  list.RemoveAll(true);
  EXPECT_EQ(list.GetCapacity(), 0);
  EXPECT_EQ(list.GetCount(), 0);

  // A failed growth keeps the items.
  for (int32_t v = 1; v <= 11; ++v) list.Add(v);
  tbx::FailAllocation(1);
  EXPECT_EQ(list.Insert(0, 1), kMemFullErr);
  EXPECT_EQ(list.GetCount(), 11);
  EXPECT_EQ(list.GetFirst(), 1);
  EXPECT_EQ(list.GetCapacity(), 11);
}

TEST_F(ArrayListTest, InsertBeforeAnAbsentItemGoesToTheFront) {
  VArrayListOf<int16_t> list;
  list.Add(1);
  list.Add(2);
  list.InsertBefore(3, 42);
  list.InsertAfter(4, 42);  // absent: position 1
  EXPECT_EQ(Items(list), (std::vector<int32_t>{4, 3, 1, 2}));
}

TEST_F(ArrayListTest, IteratorTakesPositionsUpToTheCount) {
  VArrayListOf<int32_t> list;
  for (int32_t v : {1, 2, 3}) list.Add(v);
  VArrayIteratorOf<int32_t> it(&list);
  it.SetPosition(0);
  EXPECT_EQ(it.GetPosition(), 0);
  it.SetPosition(3);
  EXPECT_EQ(it.GetCurrent(), 3);
  it.SetPosition(4);
  EXPECT_EQ(it.GetPosition(), 0);
  it.SetPosition(-2);
  EXPECT_EQ(it.GetPosition(), 0);
}

struct Pair {
  int32_t key;
  int32_t payload;
};

TEST_F(ArrayListTest, RecordsCompareByTheirFirstFourBytes) {
  VArrayListOf<Pair> list;
  list.Add(Pair{1, 10});
  list.Add(Pair{2, 20});
  EXPECT_EQ(list.IndexOf(Pair{2, 99}), 2);
  EXPECT_EQ(list.Find(Pair{2, 0}).payload, 20);
  Pair none = list.GetAt(3);
  EXPECT_EQ(none.key, 0);
  EXPECT_EQ(none.payload, 0);
}

TEST_F(ArrayListTest, OwningFormDeletesUnlessToldToKeep) {
  Thing* kept = new Thing(0);
  {
    VArrayListPtrOf<VObject*> list;
    for (int i = 1; i <= 4; ++i) list.Add(new Thing(i));
    list.Add(kept);
    list.RemoveAt(1, false);
    EXPECT_EQ(Thing::live, 4);
    list.RemoveItem(kept, true);
    EXPECT_EQ(Thing::live, 4);
    VObject* last = list.GetLast();
    list.RemoveItem(last, false);
    EXPECT_EQ(Thing::live, 3);
    list.RemoveAll(false);
    EXPECT_EQ(Thing::live, 1);
    list.Add(kept);
  }  // destruction does not delete the items
  EXPECT_EQ(Thing::live, 1);
  delete kept;

  // The plain form never deletes.
  Thing a(1);
  VArrayListOf<VObject*> plain;
  plain.Add(&a);
  plain.RemoveAll(false);
  EXPECT_EQ(Thing::live, 1);
}

// An object that takes itself out of the list that holds it when deleted.
template <class List>
struct SelfRemoving : Thing {
  SelfRemoving(int id, List* list) : Thing(id), list(list) {}
  ~SelfRemoving() override { list->RemoveItem(this, true); }
  List* list;
};

TEST_F(ArrayListTest, ObjectsThatRemoveThemselvesOnDeletionAreDeletedOnce) {
  VArrayListPtrOf<VObject*> list;
  for (int i = 0; i < 5; ++i) list.Add(new SelfRemoving<VArrayListPtrOf<VObject*>>(i, &list));
  list.RemoveAt(2, false);
  EXPECT_EQ(list.GetCount(), 4);
  list.RemoveAll(false);
  EXPECT_EQ(Thing::live, 0);
}

// ---------------------------------------------------------------------------
// The chain form.

using ChainListTest = ListFixture;

TEST_F(ChainListTest, InsertAtTheCountGoesAfterTheLastNode) {
  VChainListOf<int32_t> list;
  for (int32_t v : {1, 2, 3}) list.Add(v);
  list.Insert(9, 3);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{1, 2, 3, 9}));
  list.Insert(8, 3);  // in front of the node at 3, found from the last
  list.Insert(7, 2);  // found from the first
  EXPECT_EQ(Items(list), (std::vector<int32_t>{1, 7, 2, 8, 3, 9}));
}

TEST_F(ChainListTest, InsertBeforeOrAfterAnAbsentItemAppends) {
  VChainListOf<int32_t> list;
  list.Add(1);
  list.Add(2);
  list.InsertBefore(3, 42);
  list.InsertAfter(4, 42);
  list.InsertBefore(5, 1);
  list.InsertAfter(6, 2);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{5, 1, 2, 6, 3, 4}));
}

TEST_F(ChainListTest, TakeFromMovesEveryNodeAndLeavesTheOtherEmpty) {
  VChainListPtrOf<VObject*> list;
  VChainListPtrOf<VObject*> other;
  list.Add(new Thing(1));
  for (int i = 2; i <= 4; ++i) other.Add(new Thing(i));
  int64_t allocations = tbx::AllocationCount();
  list.TakeFrom(&other);
  EXPECT_EQ(tbx::AllocationCount(), allocations);  // nodes moved, none made
  EXPECT_TRUE(other.IsEmpty());
  EXPECT_EQ(other.GetFirst(), nullptr);
  ASSERT_EQ(list.GetCount(), 4);
  std::vector<int> ids;
  VChainIteratorOf<VObject*> it(&list);
  for (VObject* o = it.Next(); o; o = it.Next()) ids.push_back(static_cast<Thing*>(o)->id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(static_cast<Thing*>(list.GetAt(3))->id, 3);
  EXPECT_EQ(static_cast<Thing*>(list.GetLast())->id, 4);
  std::vector<int> back;
  it.SetList(&list);
  for (VObject* o = it.Previous(); o; o = it.Previous()) back.push_back(static_cast<Thing*>(o)->id);
  EXPECT_EQ(back, (std::vector<int>{4, 3, 2, 1}));

  VChainListPtrOf<VObject*> empty;
  empty.TakeFrom(&list);
  EXPECT_EQ(empty.GetCount(), 4);
  EXPECT_TRUE(list.IsEmpty());
  empty.RemoveAll(false);
  EXPECT_EQ(Thing::live, 0);
}

TEST_F(ChainListTest, FreeNodeReuseAvoidsNewAllocations) {
  VChainListOf<int32_t> list;
  list.SetFreeNodeReuse(true);
  for (int32_t v = 0; v < 8; ++v) list.Add(v);
  list.RemoveAll(true);
  int64_t allocations = tbx::AllocationCount();
  for (int32_t v = 0; v < 8; ++v) list.Add(v);
  EXPECT_EQ(tbx::AllocationCount(), allocations);
  list.Add(8);  // the ninth needs a new node
  EXPECT_EQ(tbx::AllocationCount(), allocations + 1);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

  // Off: nodes go back to the memory manager at once.
  list.RemoveAt(1, true);
  list.SetFreeNodeReuse(false);
  allocations = tbx::AllocationCount();
  list.Add(9);
  EXPECT_EQ(tbx::AllocationCount(), allocations + 1);
}  // the fixture checks that every node and free node came back

TEST_F(ChainListTest, OwningFormDeletesOnRemovalAndObjectsMayRemoveThemselves) {
  using List = VChainListPtrOf<VObject*>;
  List list;
  list.SetUnique(true);
  Thing* first = new Thing(1);
  list.Add(first);
  EXPECT_EQ(list.Add(first), 1);  // already there
  for (int i = 2; i <= 5; ++i) list.Add(new SelfRemoving<List>(i, &list));
  EXPECT_EQ(list.GetCount(), 5);
  list.RemoveAt(3, false);
  list.RemoveItem(first, false);
  EXPECT_EQ(Thing::live, 3);
  list.RemoveAll(false);
  EXPECT_EQ(Thing::live, 0);
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(ChainListTest, IteratorSetPositionTakesOnlyExistingNodes) {
  VChainListOf<int32_t> list;
  for (int32_t v : {1, 2, 3, 4, 5}) list.Add(v);
  VChainIteratorOf<int32_t> it(&list);
  it.SetPosition(4);  // reached from the last node
  EXPECT_EQ(it.GetCurrent(), 4);
  EXPECT_EQ(it.Previous(), 3);
  EXPECT_EQ(it.GetPosition(), 3);
  it.SetPosition(0);
  EXPECT_EQ(it.GetPosition(), 0);
  EXPECT_EQ(it.GetCurrent(), 0);
  it.SetPosition(6);
  EXPECT_EQ(it.GetPosition(), 0);
  // Set to continue after a given item.
  EXPECT_EQ(it.FindItem(2), 2);
  EXPECT_EQ(it.Next(), 3);
  EXPECT_EQ(it.GetPosition(), 3);
}

}  // namespace
