#include "kernel/containers/object_ptr_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/tbx_memory.h"

namespace {

// A stream over a byte vector; reads past the end fail with -39 after
// copying what there was.
class MemoryBlockStream : public VBlockStream {
 public:
  int32_t GetBlock(void* destination, int32_t count) override {
    int32_t n = std::min<int32_t>(count, static_cast<int32_t>(bytes.size() - readAt));
    if (n > 0) std::memcpy(destination, bytes.data() + readAt, static_cast<size_t>(n));
    readAt += static_cast<size_t>(n);
    return n < count ? -39 : 0;
  }
  int32_t PutBlock(const void* source, int32_t count) override {
    if (failWritesAfter >= 0 && static_cast<int32_t>(bytes.size()) >= failWritesAfter) {
      return -34;
    }
    const uint8_t* p = static_cast<const uint8_t*>(source);
    bytes.insert(bytes.end(), p, p + count);
    return 0;
  }
  std::vector<uint8_t> bytes;
  size_t readAt = 0;
  int32_t failWritesAfter = -1;
};

// A streamable object holding one 32-bit value; counts the live instances.
struct Number : VStreamableObject {
  explicit Number(int32_t v = 0) : value(v) { ++live; }
  ~Number() override { --live; }
  int32_t ReadFrom(VBlockStream* stream, void*) override { return stream->GetLongSwapped(&value); }
  int32_t WriteTo(VBlockStream* stream) override { return stream->PutLongSwapped(&value); }
  int32_t value;
  static int live;
};
int Number::live = 0;

// An array of Numbers with class ids: id 7 makes a Number, anything else none.
class NumberArray : public VObjectPtrArray {
 public:
  explicit NumberArray(bool owns = true, bool ids = true) : VObjectPtrArray(1, owns, ids) {}
  VStreamableObject* CreateItem(int32_t classId) override {
    return classId == 7 ? new Number : nullptr;
  }
  int32_t GetItemClassID(VStreamableObject*) override { return 7; }
  std::vector<int32_t> Values() {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < GetCount(); ++i) v.push_back(static_cast<Number*>(GetItem(i))->value);
    return v;
  }
};

std::vector<uint8_t> BigEndianLongs(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> bytes;
  for (int32_t v : values) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(u >> shift));
  }
  return bytes;
}

class ObjectPtrArrayTest : public testing::Test {
 protected:
  void SetUp() override { Number::live = 0; }
  void TearDown() override { EXPECT_EQ(Number::live, 0); }
};

TEST_F(ObjectPtrArrayTest, OwningArrayDeletesWhatLeavesIt) {
  NumberArray array;
  for (int32_t v = 0; v < 6; ++v) array.AddItem(new Number(v));
  array.DeleteAt(1);
  EXPECT_EQ(Number::live, 5);
  array.DeleteAt(9);         // outside: nothing
  array.DeleteRange(3, 10);  // elements 3 and 4 only
  EXPECT_EQ(Number::live, 3);
  EXPECT_EQ(array.Values(), (std::vector<int32_t>{0, 2, 3}));
  array.RemoveAll();
  EXPECT_EQ(Number::live, 0);
  array.AddItem(new Number(1));
}  // the destructor deletes the last one

TEST_F(ObjectPtrArrayTest, ArrayThatDoesNotOwnLeavesTheObjects) {
  Number a(1), b(2);
  {
    NumberArray array(false);
    array.AddItem(&a);
    array.AddItem(&b);
    array.DeleteAt(0);
    array.RemoveAll();
    array.AddItem(&a);
  }
  EXPECT_EQ(Number::live, 2);
}

TEST_F(ObjectPtrArrayTest, StreamFormRoundTripsInBothByteOrders) {
  for (bool swap : {false, true}) {
    NumberArray array;
    for (int32_t v : {0x01020304, -2}) array.AddItem(new Number(v));
    MemoryBlockStream stream;
    stream.SetSwap(swap);
    ASSERT_EQ(array.WriteTo(&stream), 0);
    std::vector<uint8_t> bigEndian = BigEndianLongs({-1, 2, 7, 0x01020304, 7, -2});
    if (swap) {
      EXPECT_EQ(stream.bytes, bigEndian);  // reversed on this little-endian host
    } else {
      EXPECT_EQ(stream.bytes.size(), bigEndian.size());
      EXPECT_EQ(stream.bytes[0], 0xFF);
      EXPECT_EQ(stream.bytes[4], 2);  // host order
    }
    NumberArray back;
    back.AddItem(new Number(99));  // dropped by the read
    ASSERT_EQ(back.ReadFrom(&stream, nullptr), 0);
    EXPECT_EQ(back.Values(), (std::vector<int32_t>{0x01020304, -2}));
  }
}

TEST_F(ObjectPtrArrayTest, ReadFromRefusesBadFormsAndLeavesTheArrayEmpty) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t want;
  };
  const Case kCases[] = {
      {"unversioned form", BigEndianLongs({3, 0}), kObjArrayBadForm},
      {"zero mark", BigEndianLongs({0}), kObjArrayBadForm},
      {"no mark at all", {}, -39},
      {"negative count", BigEndianLongs({-1, -5}), kObjArrayBadForm},
      {"unknown class id", BigEndianLongs({-1, 2, 7, 1, 8, 2}), kObjArrayNoMemory},
      {"cut in the second item", BigEndianLongs({-1, 2, 7, 1, 7}), -39},
      {"count without items", BigEndianLongs({-1, 3}), -39},
  };
  for (const Case& c : kCases) {
    NumberArray array;
    array.AddItem(new Number(5));
    MemoryBlockStream stream;
    stream.SetSwap(true);
    stream.bytes = c.bytes;
    EXPECT_EQ(array.ReadFrom(&stream, nullptr), c.want) << c.name;
    EXPECT_EQ(array.GetCount(), 0) << c.name;
    EXPECT_EQ(Number::live, 0) << c.name;
  }
}

TEST_F(ObjectPtrArrayTest, ReadFromDeletesTheItemsReadWhenAnAddFails) {
  NumberArray array;
  MemoryBlockStream stream;
  stream.SetSwap(true);
  stream.bytes = BigEndianLongs({-1, 3, 7, 1, 7, 2, 7, 3});
  // A refused Reserve of the count is only a hint: the adds grow the array.
  tbx::FailAllocation(1);
  EXPECT_EQ(array.ReadFrom(&stream, nullptr), 0);
  EXPECT_EQ(array.Values(), (std::vector<int32_t>{1, 2, 3}));

  // No growth at all: the first add fails, and the item read is deleted.
  stream.readAt = 0;
  tbx::FailAllocation(1, true);
  EXPECT_EQ(array.ReadFrom(&stream, nullptr), kObjArrayNoMemory);
  tbx::FailAllocation(0);
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(Number::live, 0);
}

TEST_F(ObjectPtrArrayTest, WriteToStopsAtTheFirstError) {
  NumberArray array;
  for (int32_t v : {1, 2, 3}) array.AddItem(new Number(v));
  MemoryBlockStream stream;
  stream.failWritesAfter = 16;  // mark, count, id, value
  EXPECT_EQ(array.WriteTo(&stream), -34);
  EXPECT_EQ(stream.bytes.size(), 16u);

  NumberArray withNull(false);
  withNull.AddItem(nullptr);
  MemoryBlockStream other;
  EXPECT_EQ(withNull.WriteTo(&other), kObjArrayNullItem);
}

TEST_F(ObjectPtrArrayTest, LongSwappedReversesOnlyWithTheFlag) {
  MemoryBlockStream stream;
  const int32_t value = 0x11223344;
  stream.SetSwap(true);
  ASSERT_EQ(stream.PutLongSwapped(&value), 0);
  EXPECT_EQ(stream.bytes, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
  int32_t back = 0;
  ASSERT_EQ(stream.GetLongSwapped(&back), 0);
  EXPECT_EQ(back, value);
  // A short read is reversed too: the two bytes read land at the far end.
  stream.bytes = {0xAA, 0xBB};
  stream.readAt = 0;
  back = 0;
  EXPECT_EQ(stream.GetLongSwapped(&back), -39);
  EXPECT_EQ(static_cast<uint32_t>(back), 0xAABB0000u);
}

}  // namespace
