#include "kernel/containers/varray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/containers/varray_types.h"
#include "platform/tbx_memory.h"

namespace {

std::vector<int32_t> Longs(VArray& array) {
  std::vector<int32_t> values(static_cast<size_t>(array.GetCount()));
  for (int32_t i = 0; i < array.GetCount(); ++i) array.GetAt(i, &values[i]);
  return values;
}

VLongArray* Fill(VLongArray* array, std::initializer_list<int32_t> values) {
  for (int32_t v : values) array->AddLong(v);
  return array;
}

// An element of a key and a tag; the order looks at the key only, so the tags
// show which equal elements moved.
struct Keyed {
  int32_t key;
  int32_t tag;
};

class KeyedArray : public VArray {
 public:
  explicit KeyedArray(uint16_t flags = 0) : VArray(sizeof(Keyed), 4, flags) {}
  int32_t Compare(const void* a, const void* b) override {
    ++compares;
    Keyed x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x.key > y.key ? 1 : (x.key < y.key ? -1 : 0);
  }
  void SortRangeAscending(int32_t first, int32_t end) override {
    ++ranges;
    VArray::SortRangeAscending(first, end);
  }
  std::vector<int32_t> Tags() {
    std::vector<int32_t> tags;
    for (int32_t i = 0; i < GetCount(); ++i) {
      Keyed k;
      GetAt(i, &k);
      tags.push_back(k.tag);
    }
    return tags;
  }
  int compares = 0;
  int ranges = 0;
};

TEST(VArrayTest, AppendGrowsByTheStepAndReserveAddsTheStepToTheNeed) {
  VArray array(4, 5);
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 0);
  EXPECT_EQ(array.GetByteSize(), 0);
  std::vector<int32_t> capacities;
  for (int32_t v = 0; v < 10; ++v) {
    EXPECT_EQ(array.AddLong(v), v);
    capacities.push_back(array.GetCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{5, 5, 5, 5, 5, 10, 10, 10, 10, 10}));
  EXPECT_EQ(array.GetByteSize(), 40);
  // Count 10, capacity 10, step 5: room for 3 more with the step is 18.
  EXPECT_EQ(array.Reserve(3, true), 18);
  EXPECT_EQ(array.GetByteSize(), 72);
  EXPECT_EQ(array.Reserve(8, true), 18);  // already there: nothing changes
  EXPECT_EQ(array.Reserve(9, false), 19);
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(VArrayTest, InsertAtClampsAndDeletesIgnoreWhatIsOutside) {
  VLongArray array;
  Fill(&array, {1, 2, 3});
  const int32_t four = 4, zero = 0, nine = 9;
  EXPECT_TRUE(array.InsertAt(&four, 3));   // at the count: appends
  EXPECT_TRUE(array.InsertAt(&zero, -3));  // negative: at 0
  EXPECT_TRUE(array.InsertAt(&nine, 2));
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{0, 1, 9, 2, 3, 4}));
  array.DeleteAt(-1);
  array.DeleteAt(6);
  array.DeleteAt(2);
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  array.DeleteLast();
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{0, 1, 2, 3}));

  int32_t out = 77;
  array.GetAt(4, &out);
  EXPECT_EQ(out, 0);  // outside: the default element
  array.GetAt(-1, &out);
  EXPECT_EQ(out, 0);

  VLongArray empty;
  empty.DeleteLast();
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST(VArrayTest, DeleteRangeIsCutAtTheLastElement) {
  struct Case {
    int32_t first, n;
    std::vector<int32_t> left;
  };
  const Case kCases[] = {
      {8, 10, {0, 1, 2, 3, 4, 5, 6, 7}},       {12, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {10, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {-1, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {3, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  {3, -2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {2, 3, {0, 1, 5, 6, 7, 8, 9}},           {0, 10, {}},
  };
  for (const Case& c : kCases) {
    VLongArray array;
    Fill(&array, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    array.DeleteRange(c.first, c.n);
    EXPECT_EQ(Longs(array), c.left) << c.first << "," << c.n;
  }
}

TEST(VArrayTest, GrowAddsClearedElementsAndRefusesANegativeCount) {
  VLongArray array;
  Fill(&array, {7});
  EXPECT_EQ(array.Grow(3, true), 1);
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{7, 0, 0, 0}));
  EXPECT_EQ(array.GetCapacity(), 4);
  EXPECT_EQ(array.Grow(-1, true), -1);
  EXPECT_EQ(array.Grow(0, false), 4);
  EXPECT_EQ(array.GetCount(), 4);
}

TEST(VArrayTest, SortedLongArrayInsertsInFrontOfAnEqualElement) {
  VLongArray array(kVArraySorted);
  Fill(&array, {9, 5, 7});
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{5, 7, 9}));
  EXPECT_EQ(array.AddLong(7), 1);
  int32_t eight = 8, nine = 9, minus = -4;
  EXPECT_EQ(array.Find(&eight), -1);
  EXPECT_EQ(array.Find(&nine), 3);
  EXPECT_EQ(array.AddLong(-4), 0);  // signed order
  EXPECT_EQ(array.Find(&minus), 0);

  // Without the flag, Find scans from 0 for the first equal element.
  VWordArray words;
  const int16_t kWords[] = {3, -1, 3};
  for (int16_t w : kWords) words.Add(&w);
  int16_t three = 3, minusOne = -1, absent = 4;
  EXPECT_EQ(words.Find(&three), 0);
  EXPECT_EQ(words.Find(&minusOne), 1);
  EXPECT_EQ(words.Find(&absent), -1);
}

TEST(VArrayTest, PlainArrayComparesAddressesOnly) {
  VArray array(4, 1);
  int32_t v = 5;
  array.Add(&v);
  EXPECT_EQ(array.Find(&v), -1);  // same content, other address
  array.Lock();
  EXPECT_EQ(array.Find(array.GetData()), 0);
  array.Unlock();
}

TEST(VArrayTest, SortOrdersBothWaysAndRecursesThroughTheSlot) {
  VLongArray array;
  Fill(&array, {5, -3, 9, 0, 5, 12, -7, 1, 1, 8, 2});
  array.Sort(true);
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{-7, -3, 0, 1, 1, 2, 5, 5, 8, 9, 12}));
  array.Sort(false);
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{12, 9, 8, 5, 5, 2, 1, 1, 0, -3, -7}));
  EXPECT_EQ(array.GetLockCount(), 0);

  KeyedArray keyed;
  const Keyed kItems[] = {{4, 0}, {1, 1}, {3, 2}, {9, 3}, {2, 4}, {7, 5}, {5, 6}, {8, 7}};
  for (const Keyed& k : kItems) keyed.Add(&k);
  keyed.Sort(true);
  EXPECT_EQ(keyed.Tags(), (std::vector<int32_t>{1, 4, 2, 0, 6, 5, 7, 3}));
  EXPECT_GT(keyed.ranges, 1);  // the sub-ranges came through the override
}

TEST(VArrayTest, SortingSortedElementsSwapsNothing) {
  // Equal keys with distinct tags: any swap would show in the tags.
  KeyedArray keyed;
  const Keyed kItems[] = {{1, 0}, {2, 1}, {2, 2}, {3, 3}, {4, 4}, {4, 5}};
  for (const Keyed& k : kItems) keyed.Add(&k);
  keyed.Sort(true);
  EXPECT_EQ(keyed.Tags(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));

  VLongArray array;
  Fill(&array, {1, 2, 3, 4});
  array.Sort(true);
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(VArrayTest, LockNestsAndRemoveAllForcesItToZero) {
  VLongArray array;
  Fill(&array, {1, 2});
  array.Lock();
  array.Lock();
  EXPECT_TRUE(TbxHandleGetState(array.GetHandle()) & kTbxHandleLocked);
  array.Unlock();
  EXPECT_TRUE(TbxHandleGetState(array.GetHandle()) & kTbxHandleLocked);
  array.Unlock();
  EXPECT_FALSE(TbxHandleGetState(array.GetHandle()) & kTbxHandleLocked);
  array.Unlock();  // not below 0
  EXPECT_EQ(array.GetLockCount(), 0);

  array.Lock();
  array.RemoveAll();
  EXPECT_EQ(array.GetLockCount(), 0);
  EXPECT_FALSE(TbxHandleGetState(array.GetHandle()) & kTbxHandleLocked);
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 0);
  EXPECT_EQ(array.GetByteSize(), 0);
  EXPECT_EQ(array.AddLong(3), 0);
}

TEST(VArrayTest, DetachAndSetHandleHandOverTheElements) {
  VArray array(4, 5);
  for (int32_t v : {1, 2, 3}) array.AddLong(v);
  TbxHandle h = array.DetachHandle();
  EXPECT_EQ(TbxHandleGetSize(h), 12);  // trimmed to the count
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 0);
  ASSERT_TRUE(array.GetHandle());
  EXPECT_NE(array.GetHandle(), h);

  VLongArray other;
  other.AddLong(99);
  int64_t handles = tbx::LiveHandleCount();
  other.SetHandle(h);  // the former handle is disposed
  EXPECT_EQ(tbx::LiveHandleCount(), handles - 1);
  EXPECT_EQ(Longs(other), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(other.GetCapacity(), 3);
  other.SetHandle(TbxHandle{});
  EXPECT_EQ(other.GetCount(), 0);
  EXPECT_EQ(other.AddLong(1), -1);  // no handle: nothing can grow
  EXPECT_EQ(other.GetData(), nullptr);
}

TEST(VArrayTest, CopyFromCopiesElementsAndNeverReadsPastTheSource) {
  VLongArray source;
  Fill(&source, {4, 5, 6});
  VLongArray copy;
  Fill(&copy, {1});
  EXPECT_TRUE(copy.CopyFrom(&source));
  EXPECT_EQ(Longs(copy), (std::vector<int32_t>{4, 5, 6}));
  EXPECT_TRUE(copy.CopyFrom(&copy));
  EXPECT_EQ(Longs(copy), (std::vector<int32_t>{4, 5, 6}));

  // 8-byte elements from a source of 4-byte ones: only the source's 12 bytes
  // are copied, the rest stays zero.
  VArray wide(8, 1);
  EXPECT_TRUE(wide.CopyFrom(&source));
  ASSERT_EQ(wide.GetCount(), 3);
  int64_t last = -1;
  wide.GetAt(2, &last);
  EXPECT_EQ(last, 0);
}

TEST(VArrayTest, FailedGrowthIsReportedAndKeepsTheContents) {
  VLongArray array;
  Fill(&array, {1, 2});
  int32_t three = 3;

  tbx::FailAllocation(1, true);
  EXPECT_EQ(array.AddLong(3), -1);
  EXPECT_EQ(array.Append(&three), -1);
  EXPECT_FALSE(array.InsertAt(&three, 0));
  EXPECT_EQ(array.Grow(2, true), -1);
  EXPECT_EQ(array.Reserve(5, false), kMemFullErr);
  tbx::FailAllocation(0);

  EXPECT_EQ(array.GetCapacity(), 2);
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{1, 2}));
  VLongArray copy;
  tbx::FailAllocation(1);
  EXPECT_FALSE(copy.CopyFrom(&array));
  EXPECT_EQ(copy.GetCount(), 0);

  // Sorted Add fails the same way.
  VLongArray sorted(kVArraySorted);
  tbx::FailAllocation(1);
  EXPECT_EQ(sorted.AddLong(1), -1);
  EXPECT_EQ(sorted.GetCount(), 0);
  EXPECT_EQ(sorted.AddLong(1), 0);
}

}  // namespace
