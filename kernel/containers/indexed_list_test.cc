#include "kernel/containers/indexed_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "platform/tbx_memory.h"

namespace {

// An object that counts the live instances, so that deletions can be seen.
struct Item : VObject {
  explicit Item(int id) : id(id) { ++live; }
  ~Item() override { --live; }
  int id;
  static int live;
};
int Item::live = 0;

class IndexedListTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    Item::live = 0;
    baseline_ = tbx::MemoryInUse();
  }
  void TearDown() override {
    for (VObject* item : owned_) delete item;
    EXPECT_EQ(Item::live, 0);
    DeleteGlobalMemoryMgr();
  }
  // An item deleted at the end of the test unless the list deleted it first
  // (then call Forget).
  Item* Make(int id) {
    Item* item = new Item(id);
    owned_.insert(item);
    return item;
  }
  void Forget(VObject* item) { owned_.erase(item); }
  // Bytes the list's nodes take now.
  int64_t NodeBytes() const { return tbx::MemoryInUse() - baseline_; }
  // The indexes the iterator visits, in order.
  static std::vector<int32_t> Visit(VIndexedList* list) {
    std::vector<int32_t> seen;
    VIndexedIterator it(list);
    while (it.Next()) seen.push_back(it.GetPosition());
    return seen;
  }

  std::set<VObject*> owned_;
  int64_t baseline_ = 0;
};

TEST_F(IndexedListTest, TopShiftAndCapacityFollowTheHighestIndexExpected) {
  struct Case {
    int32_t maxIndex;
    int16_t shift;
    int32_t capacity;
  };
  const Case kCases[] = {
      {0, 0, 256},
      {255, 0, 256},
      {300, 8, 65536},
      {0xFFFF, 8, 65536},
      {0x10000, 16, 0x1000000},
      {0xFFFFFF, 16, 0x1000000},
      {0x1000000, 24, 0x7FFFFFFF},
      {0x7FFFFFFF, 24, 0x7FFFFFFF},
      {-1, 24, 0x7FFFFFFF},
  };
  for (const Case& c : kCases) {
    VIndexedList list(c.maxIndex);
    EXPECT_EQ(list.GetTopShift(), c.shift) << c.maxIndex;
    EXPECT_EQ(list.GetCapacity(), c.capacity) << c.maxIndex;
  }
}

TEST_F(IndexedListTest, OutOfRangeIndexesReadNullAndAreNotWritten) {
  VIndexedList list(300);
  Item* a = Make(1);
  for (int32_t index : {0, -1, 65537, 0x7FFFFFFF}) {
    EXPECT_FALSE(list.Set(a, index)) << index;
    EXPECT_EQ(list.Get(index), nullptr) << index;
    list.Remove(index, false);  // nothing there to delete
  }
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(NodeBytes(), 0);
  EXPECT_TRUE(list.Set(a, 65536));
  EXPECT_EQ(list.Get(65536), a);
  EXPECT_EQ(list.GetCount(), 1);
  // Raising the top shift brings the higher indexes within reach.
  ASSERT_TRUE(list.SetMaxIndex(65537));
  EXPECT_EQ(list.GetTopShift(), 16);
  EXPECT_TRUE(list.Set(a, 65537));
  EXPECT_EQ(list.Get(65536), a);
  EXPECT_EQ(list.Get(65537), a);
}

TEST_F(IndexedListTest, NodesAreFreedAsSoonAsTheyEmpty) {
  VIndexedList list(300);
  Item* one = Make(1);
  Item* two = Make(2);
  Item* far = Make(300);
  ASSERT_TRUE(list.Set(one, 1));
  int64_t twoNodes = NodeBytes();  // the root and the bottom node of 1..256
  ASSERT_TRUE(list.Set(two, 2));
  EXPECT_EQ(NodeBytes(), twoNodes);
  ASSERT_TRUE(list.Set(far, 300));
  int64_t threeNodes = NodeBytes();
  EXPECT_EQ(threeNodes * 2, twoNodes * 3);

  list.Remove(300, true);  // keep: the object lives on
  EXPECT_EQ(NodeBytes(), twoNodes);
  EXPECT_EQ(Item::live, 3);
  list.Remove(1, false);
  Forget(one);
  EXPECT_EQ(Item::live, 2);
  list.Set(nullptr, 2);  // clearing by Set frees the same way
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(NodeBytes(), 0);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(Visit(&list), std::vector<int32_t>{});
}

TEST_F(IndexedListTest, ReplacingAnObjectKeepsTheCountAndTheFormerObject) {
  VIndexedList list(0);
  Item* a = Make(1);
  Item* b = Make(2);
  ASSERT_TRUE(list.Set(a, 7));
  ASSERT_TRUE(list.Set(b, 7));
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.Get(7), b);
  EXPECT_EQ(Item::live, 2);
}

TEST_F(IndexedListTest, InsertGapMovesTheObjectsAtAndAboveThePosition) {
  VIndexedList list(300);
  Item* a = Make(1);
  Item* b = Make(2);
  Item* c = Make(5);
  list.Set(a, 1);
  list.Set(b, 2);
  list.Set(c, 5);
  ASSERT_TRUE(list.InsertGap(2, 3));
  EXPECT_EQ(Visit(&list), (std::vector<int32_t>{1, 5, 8}));
  EXPECT_EQ(list.Get(1), a);
  EXPECT_EQ(list.Get(5), b);
  EXPECT_EQ(list.Get(8), c);
  EXPECT_EQ(list.GetCount(), 3);

  // Nothing at or above the position: nothing moves.
  ASSERT_TRUE(list.InsertGap(9, 100));
  EXPECT_EQ(Visit(&list), (std::vector<int32_t>{1, 5, 8}));
  EXPECT_FALSE(list.InsertGap(0, 3));
  EXPECT_FALSE(list.InsertGap(1, 0));
  EXPECT_EQ(Visit(&list), (std::vector<int32_t>{1, 5, 8}));
}

TEST_F(IndexedListTest, InsertGapPastTheCapacityRaisesTheShiftAndLosesNothing) {
  VIndexedList list(0);  // capacity 256
  Item* a = Make(1);
  list.Set(a, 200);
  ASSERT_TRUE(list.InsertGap(100, 1000));
  EXPECT_EQ(list.GetTopShift(), 8);
  EXPECT_EQ(list.Get(1200), a);

  // A move past the largest index is refused as a whole.
  VIndexedList big;
  Item* b = Make(2);
  big.Set(b, 0x7FFFFFF0);
  EXPECT_FALSE(big.InsertGap(1, 0x10));
  EXPECT_EQ(big.Get(0x7FFFFFF0), b);
  ASSERT_TRUE(big.InsertGap(1, 0xF));
  EXPECT_EQ(big.Get(0x7FFFFFFF), b);
}

TEST_F(IndexedListTest, DeleteRangeTakesOutTheRangeAndMovesTheRestDown) {
  struct Case {
    const char* name;
    bool keep;
    int liveAfter;
  };
  for (const Case& c : {Case{"deleting", false, 2}, Case{"keeping", true, 4}}) {
    VIndexedList list(300);
    Item* items[4] = {Make(1), Make(2), Make(3), Make(4)};
    list.Set(items[0], 1);
    list.Set(items[1], 3);
    list.Set(items[2], 4);
    list.Set(items[3], 260);
    int before = Item::live;
    ASSERT_TRUE(list.DeleteRange(3, 2, c.keep)) << c.name;
    if (!c.keep) {
      Forget(items[1]);
      Forget(items[2]);
    }
    EXPECT_EQ(before - Item::live, 4 - c.liveAfter) << c.name;
    EXPECT_EQ(Visit(&list), (std::vector<int32_t>{1, 258})) << c.name;
    EXPECT_EQ(list.Get(258), items[3]) << c.name;
    EXPECT_EQ(list.GetCount(), 2) << c.name;
    list.RemoveAll(true);
  }
}

TEST_F(IndexedListTest, RemoveAllDeletesUnlessKeptAndDestructionNeverDeletes) {
  Item* kept = Make(1);
  {
    VIndexedList list;
    list.Set(kept, 70000);
    Item* other = Make(2);
    list.Set(other, 3);
    list.FreeAll();  // deletes both
    Forget(kept);
    Forget(other);
    EXPECT_EQ(Item::live, 0);
    EXPECT_EQ(NodeBytes(), 0);
    Item* survivor = Make(3);
    list.Set(survivor, 9);
  }  // destroyed with an object in it
  EXPECT_EQ(Item::live, 1);
  EXPECT_EQ(NodeBytes(), 0);
}

TEST_F(IndexedListTest, SetMaxIndexReStoresEveryObjectButKeepsTheirReach) {
  VIndexedList list(0);
  Item* a = Make(1);
  Item* b = Make(2);
  list.Set(a, 3);
  list.Set(b, 250);
  ASSERT_TRUE(list.SetMaxIndex(0x20000));
  EXPECT_EQ(list.GetTopShift(), 16);
  EXPECT_EQ(list.Get(3), a);
  EXPECT_EQ(list.Get(250), b);
  ASSERT_TRUE(list.Set(a, 0x20000));
  // Lowering the shift below what 0x20000 needs would put it out of reach.
  ASSERT_TRUE(list.SetMaxIndex(10));
  EXPECT_EQ(list.GetTopShift(), 16);
  list.Set(nullptr, 0x20000);
  ASSERT_TRUE(list.SetMaxIndex(10));
  EXPECT_EQ(list.GetTopShift(), 0);
  EXPECT_EQ(Visit(&list), (std::vector<int32_t>{3, 250}));
}

TEST_F(IndexedListTest, CopySharesTheObjectsInAnIndependentTree) {
  VIndexedList list;
  Item* a = Make(1);
  Item* b = Make(2);
  list.Set(a, 1);
  list.Set(b, 0x123456);
  int64_t oneTree = NodeBytes();
  VIndexedList copy(list);
  EXPECT_EQ(NodeBytes(), 2 * oneTree);
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.Get(0x123456), b);
  copy.Remove(1, true);
  EXPECT_EQ(list.Get(1), a);
  EXPECT_EQ(Visit(&copy), std::vector<int32_t>{0x123456});

  // A copy whose nodes cannot all be had is empty, and nothing leaks.
  for (int64_t n = 1; n <= 8; ++n) {
    int64_t before = NodeBytes();
    tbx::FailAllocation(n);
    VIndexedList partial(list);
    tbx::FailAllocation(0);
    if (partial.GetCount() != 0) {
      EXPECT_EQ(Visit(&partial), Visit(&list));
    }
    partial.RemoveAll(true);
    EXPECT_EQ(NodeBytes(), before) << n;
  }
}

TEST_F(IndexedListTest, IteratorVisitsIndexOrderAndStaysFinished) {
  VIndexedList list;
  const int32_t kIndexes[] = {1, 255, 256, 257, 65536, 65537, 0x1000000, 0x7FFFFFFF};
  for (int32_t i : kIndexes) list.Set(Make(i), i);
  VIndexedIterator it(&list);
  EXPECT_EQ(it.GetPosition(), 0);
  EXPECT_EQ(it.GetCurrent(), nullptr);
  for (int32_t i : kIndexes) {
    VObject* object = it.Next();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<Item*>(object)->id, i);
    EXPECT_EQ(it.GetIndex(), i);
    EXPECT_EQ(it.GetCurrent(), object);
  }
  EXPECT_EQ(it.Next(), nullptr);
  EXPECT_EQ(it.GetPosition(), 0);
  list.Set(Make(5), 5);
  EXPECT_EQ(it.Next(), nullptr);  // finished for good
  list.RemoveAll(false);
  owned_.clear();

  VIndexedIterator empty(&list);
  EXPECT_EQ(empty.Next(), nullptr);
}

TEST_F(IndexedListTest, FailedNodeAllocationsStoreNothingAndLeakNothing) {
  VIndexedList list;  // four levels: a first object needs four nodes
  Item* a = Make(1);
  for (int64_t n = 1; n <= 4; ++n) {
    tbx::FailAllocation(n);
    EXPECT_FALSE(list.Set(a, 0x01020304)) << n;
    tbx::FailAllocation(0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(NodeBytes(), 0) << n;
  }
  ASSERT_TRUE(list.Set(a, 0x01020304));

  // Re-indexing under every failure point: either done, or nothing changed.
  Item* b = Make(2);
  Item* c = Make(3);
  list.Set(b, 20);
  list.Set(c, 70000);
  for (int64_t n = 1;; ++n) {
    int64_t before = NodeBytes();
    tbx::FailAllocation(n);
    bool done = list.InsertGap(21, 5);
    tbx::FailAllocation(0);
    if (done) {
      EXPECT_EQ(Visit(&list), (std::vector<int32_t>{20, 70005, 0x01020309}));
      break;
    }
    EXPECT_EQ(Visit(&list), (std::vector<int32_t>{20, 70000, 0x01020304})) << n;
    EXPECT_EQ(NodeBytes(), before) << n;
    ASSERT_LT(n, 50);
  }
  for (int64_t n = 1;; ++n) {
    tbx::FailAllocation(n);
    bool done = list.DeleteRange(1, 20, false);
    tbx::FailAllocation(0);
    if (done) {
      Forget(b);
      EXPECT_EQ(Visit(&list), (std::vector<int32_t>{69985, 0x01020309 - 20}));
      break;
    }
    EXPECT_EQ(list.Get(20), b) << n;  // not deleted by the failed call
    ASSERT_LT(n, 50);
  }
  list.RemoveAll(true);
}

// The list against a plain vector (slot i is index i), under random sets,
// removes, gaps and range deletions.  The objects sit in a few clusters far
// apart, so that nodes empty and fill again often.  After every step the
// contents, the count, the iteration order and the nodes held must agree with
// the model.
class IndexedListModel : public IndexedListTest {
 protected:
  // The nodes a tree of the given top shift needs for the stored indexes: one
  // per distinct key prefix at each level.
  static int64_t NodesFor(const std::vector<int32_t>& indexes, int16_t shift) {
    int64_t nodes = 0;
    for (int level = 0; level <= shift / 8; ++level) {
      int bits = shift + 8 - 8 * level;  // the key bits above this level's node
      std::set<uint64_t> prefixes;
      for (int32_t i : indexes) prefixes.insert(bits >= 32 ? 0 : (uint64_t(i) - 1) >> bits);
      nodes += static_cast<int64_t>(prefixes.size());
    }
    return nodes;
  }

  void Check(VIndexedList& list, const std::vector<VObject*>& model, int64_t nodeSize, int step) {
    std::vector<int32_t> expected;
    for (size_t i = 1; i < model.size(); ++i) {
      if (model[i]) expected.push_back(static_cast<int32_t>(i));
    }
    for (int32_t i : expected)
      ASSERT_EQ(list.Get(i), model[i]) << "step " << step << " index " << i;
    ASSERT_EQ(list.GetCount(), static_cast<int32_t>(expected.size())) << "step " << step;
    // The iteration finds every stored object, so nothing else is stored.
    ASSERT_EQ(Visit(&list), expected) << "step " << step;
    ASSERT_EQ(NodeBytes(), NodesFor(expected, list.GetTopShift()) * nodeSize) << "step " << step;
  }

  // spacing x clusters is the span of the indexes set and removed.
  void Run(int32_t maxIndex, uint32_t seed, int spacing, int clusters) {
    int64_t nodeSize;
    {
      VIndexedList probe(0);
      Item* item = Make(0);
      probe.Set(item, 1);
      nodeSize = NodeBytes();
      probe.RemoveAll(true);
    }
    VIndexedList list(maxIndex);
    std::vector<VObject*> model(1, nullptr);  // slot 0 unused
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int span = spacing * clusters;
    auto clustered = [&] { return pick(0, clusters - 1) * spacing + pick(1, 6); };
    // Mostly short moves; now and then one across a whole cluster.
    auto amount = [&] { return pick(0, 9) == 0 ? pick(1, 2 * spacing) : pick(1, 8); };
    int nextId = 1;
    for (int step = 0; step < 1500; ++step) {
      int op = pick(0, 99);
      if (op < 45) {  // set an object or clear a slot
        int32_t index = clustered();
        VObject* object = pick(0, 4) == 0 ? nullptr : Make(nextId++);
        ASSERT_TRUE(list.Set(object, index));
        if (model.size() <= static_cast<size_t>(index)) model.resize(index + 1, nullptr);
        model[index] = object;  // a replaced object stays in owned_
      } else if (op < 75) {     // remove, keeping or deleting
        int32_t index = clustered();
        bool keep = pick(0, 1) == 0;
        list.Remove(index, keep);
        if (static_cast<size_t>(index) < model.size()) {
          if (!keep && model[index]) Forget(model[index]);
          model[index] = nullptr;
        }
      } else if (op < 87) {  // open a gap
        int32_t position = pick(1, span);
        int32_t count = model.size() < static_cast<size_t>(2 * span) ? amount() : pick(1, 8);
        ASSERT_TRUE(list.InsertGap(position, count));
        if (static_cast<size_t>(position) < model.size()) {
          model.insert(model.begin() + position, count, nullptr);
        }
      } else {  // close a range
        int32_t position = pick(1, span);
        int32_t count = amount();
        bool keep = pick(0, 1) == 0;
        ASSERT_TRUE(list.DeleteRange(position, count, keep));
        if (static_cast<size_t>(position) < model.size()) {
          size_t end = std::min(model.size(), static_cast<size_t>(position) + count);
          for (size_t i = position; i < end; ++i) {
            if (!keep && model[i]) Forget(model[i]);
          }
          model.erase(model.begin() + position, model.begin() + end);
        }
      }
      while (model.size() > 1 && model.back() == nullptr) model.pop_back();
      Check(list, model, nodeSize, step);
      if (HasFatalFailure()) return;
    }
    list.RemoveAll(true);
  }
};

// Clusters 300 apart: bottom nodes empty and fill again.
TEST_F(IndexedListModel, AgreesWithAVectorInATwoLevelTree) { Run(300, 77, 300, 16); }

// Clusters across the 65536 boundary: middle nodes empty too.
TEST_F(IndexedListModel, AgreesWithAVectorInAThreeLevelTree) { Run(0x10000, 20240611, 4500, 16); }

TEST_F(IndexedListModel, AgreesWithAVectorInAFourLevelTree) { Run(0x7FFFFFFF, 5, 300, 16); }

}  // namespace
