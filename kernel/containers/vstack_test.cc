#include "kernel/containers/vstack.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "kernel/containers/memory_mgr.h"
#include "platform/tbx_memory.h"

namespace {

class VStackTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    handles_ = tbx::LiveHandleCount();
  }
  void TearDown() override {
    EXPECT_EQ(tbx::LiveHandleCount(), handles_);
    DeleteGlobalMemoryMgr();
  }
  int64_t handles_ = 0;
};

TEST_F(VStackTest, PopOnAnEmptyStackAnswersZeroAndChangesNothing) {
  VLongStack longs;
  VWordStack words;
  VByteStack bytes;
  VRealStack reals;
  EXPECT_EQ(longs.Pop(), 0);
  EXPECT_EQ(words.Pop(), 0);
  EXPECT_EQ(bytes.Pop(), 0);
  EXPECT_EQ(reals.Pop(), 0.0);
  EXPECT_TRUE(longs.IsEmpty());
  EXPECT_EQ(longs.GetCapacity(), 0);
  EXPECT_EQ(tbx::LiveHandleCount(), handles_);  // no handle before the first push
}

TEST_F(VStackTest, ElevenPushesMakeACapacityOfTwentyThatPoppingKeeps) {
  VLongStack stack;
  for (int32_t v = 1; v <= 11; ++v) ASSERT_TRUE(stack.Push(v * 1000003));
  EXPECT_EQ(stack.GetCapacity(), 20);
  EXPECT_EQ(stack.GetCount(), 11);
  EXPECT_EQ(tbx::LiveHandleCount(), handles_ + 1);
  for (int32_t v = 11; v >= 1; --v) EXPECT_EQ(stack.Pop(), v * 1000003);
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_EQ(stack.GetCapacity(), 20);
  EXPECT_EQ(tbx::LiveHandleCount(), handles_ + 1);
  EXPECT_EQ(stack.Pop(), 0);

  stack.Push(5);
  stack.Push(6);
  stack.Clear();
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_EQ(stack.GetCapacity(), 20);
}

TEST_F(VStackTest, EachWidthKeepsItsValues) {
  VWordStack words;
  VByteStack bytes;
  VRealStack reals;
  for (int i = 0; i < 25; ++i) {
    words.Push(static_cast<int16_t>(-i * 1000));
    bytes.Push(static_cast<uint8_t>(200 + i));
    reals.Push(i + 0.25);
  }
  EXPECT_EQ(words.GetCapacity(), 30);
  for (int i = 24; i >= 0; --i) {
    EXPECT_EQ(words.Pop(), static_cast<int16_t>(-i * 1000));
    EXPECT_EQ(bytes.Pop(), static_cast<uint8_t>(200 + i));
    EXPECT_EQ(reals.Pop(), i + 0.25);
  }
}

TEST_F(VStackTest, AFailedGrowthLeavesTheStackAsItWas) {
  VLongStack stack;
  tbx::FailAllocation(1);
  EXPECT_FALSE(stack.Push(1));  // the first handle cannot be had
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_EQ(stack.GetCapacity(), 0);
  for (int32_t v = 1; v <= 10; ++v) ASSERT_TRUE(stack.Push(v));
  tbx::FailAllocation(1);
  EXPECT_FALSE(stack.Push(11));  // the growth to 20 is refused
  EXPECT_EQ(stack.GetCount(), 10);
  EXPECT_EQ(stack.GetCapacity(), 10);
  EXPECT_EQ(stack.Pop(), 10);  // the handle is locked again after the failure
  ASSERT_TRUE(stack.Push(10));
  ASSERT_TRUE(stack.Push(11));
  EXPECT_EQ(stack.GetCapacity(), 20);
  EXPECT_EQ(stack.Pop(), 11);
  EXPECT_EQ(stack.Pop(), 10);
}

}  // namespace
