#include "engine/cache/cache_write_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/cache/cache_manager.h"

namespace {

struct SinkCall {
  DataAddress address;
  int32_t offset;
  std::vector<uint8_t> bytes;
};
std::vector<SinkCall> gCalls;
int gFailAt = 0;  // the n-th sink call fails (1-based), 0 never

int16_t RecordingSink(DataAddress address, int32_t offset, const void* data, int32_t length) {
  if (gFailAt != 0 && int(gCalls.size()) + 1 == gFailAt) {
    gCalls.push_back({address, offset, {}});
    return -34;
  }
  const auto* p = static_cast<const uint8_t*>(data);
  gCalls.push_back({address, offset, std::vector<uint8_t>(p, p + length)});
  return 0;
}

// With no data file open, blocks are 128 bytes.
class WriteBufferTest : public testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    gFailAt = 0;
    SetCacheWriteSinkForTests(RecordingSink);
  }
  void TearDown() override { ResetCacheFlushForTests(); }
};

TEST_F(WriteBufferTest, AdjacentItemsJoinOneRunRoundedToBlocks) {
  std::vector<uint8_t> a(100, 0xAA), b(14, 0xBB), c(30, 0xCC);
  {
    VCacheWriteBuffer buffer(nullptr);
    EXPECT_EQ(buffer.capacity(), VCacheWriteBuffer::kFullCapacity);
    // 100 bytes take one 128-byte block; the next item starts at 0x1000 + 128.
    ASSERT_EQ(buffer.Write(0x1000, true, a.data(), 100), 0);
    ASSERT_EQ(buffer.Write(0x1000 + 128, true, b.data(), 14, c.data(), 30), 0);
    EXPECT_EQ(buffer.pendingBytes(), 256);
    EXPECT_TRUE(gCalls.empty());
  }
  // Destroying the buffer wrote the run in one call.
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].address, 0x1000);
  ASSERT_EQ(gCalls[0].bytes.size(), 256u);
  EXPECT_EQ(gCalls[0].bytes[99], 0xAA);
  EXPECT_EQ(gCalls[0].bytes[100], 0);  // rounding bytes are zeros
  EXPECT_EQ(gCalls[0].bytes[128], 0xBB);
  EXPECT_EQ(gCalls[0].bytes[128 + 14], 0xCC);
  EXPECT_EQ(gCalls[0].bytes[128 + 44], 0);
}

TEST_F(WriteBufferTest, AGapOrAnotherSegmentStartsANewRun) {
  uint8_t x[4] = {1, 2, 3, 4};
  VCacheWriteBuffer buffer(nullptr);
  ASSERT_EQ(buffer.Write(0x1000, true, x, 4), 0);
  ASSERT_EQ(buffer.Write(0x1000 + 256, true, x, 4), 0);  // one block left out
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].address, 0x1000);
  ASSERT_EQ(buffer.Write(0x1000 + 256 + 128 + 1, true, x, 4), 0);  // same offset, segment 2
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[1].address, 0x1000 + 256);
  ASSERT_EQ(buffer.FlushPending(), 0);
  EXPECT_EQ(gCalls[2].address, 0x1000 + 384 + 1);
}

TEST_F(WriteBufferTest, DirectWritesPutEachPartAtItsOffset) {
  std::vector<uint8_t> head(14, 1), body(200, 2);
  uint8_t pendingItem[4] = {9, 9, 9, 9};
  VCacheWriteBuffer buffer(nullptr);
  ASSERT_EQ(buffer.Write(0x100, true, pendingItem, 4), 0);
  ASSERT_EQ(buffer.Write(0x4000, false, head.data(), 14, body.data(), 200), 0);
  // The pending run first, then the parts unrounded.
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[0].address, 0x100);
  EXPECT_EQ(gCalls[1].address, 0x4000);
  EXPECT_EQ(gCalls[1].offset, 0);
  EXPECT_EQ(gCalls[1].bytes.size(), 14u);
  EXPECT_EQ(gCalls[2].offset, 14);
  EXPECT_EQ(gCalls[2].bytes.size(), 200u);
}

TEST_F(WriteBufferTest, ItemsLargerThanTheCapacityGoOutDirectly) {
  SetCacheWriteBufferCapacityForTests(256);
  std::vector<uint8_t> big(300, 7);
  uint8_t small[4] = {};
  VCacheWriteBuffer buffer(nullptr);
  EXPECT_EQ(buffer.capacity(), 256);
  ASSERT_EQ(buffer.Write(0x100, true, small, 4), 0);
  ASSERT_EQ(buffer.Write(0x180, true, big.data(), 300), 0);
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[1].bytes.size(), 300u);
  // A run that would overflow the buffer is written before the next starts.
  ASSERT_EQ(buffer.Write(0x1000, true, small, 4), 0);
  ASSERT_EQ(buffer.Write(0x1080, true, small, 4), 0);
  ASSERT_EQ(buffer.Write(0x1100, true, small, 4), 0);
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[2].bytes.size(), 256u);
  EXPECT_EQ(buffer.pendingStart(), 0x1100);
}

TEST_F(WriteBufferTest, ItemsAbove0x7fffBytesBypassTheBufferAfterThePendingRun) {
  struct Case {
    int32_t length1, length2;
    bool buffered;
  };
  // The parts' total counts, not each part's length or the rounded length.
  const Case cases[] = {
      {0x7fff, 0, true}, {0x7f00, 0xff, true}, {0x8000, 0, false}, {0x4000, 0x4000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length1 + c.length2);
    gCalls.clear();
    std::vector<uint8_t> p1(size_t(c.length1), 0x11), p2(size_t(c.length2), 0x22);
    uint8_t small[4] = {5, 6, 7, 8};
    int written = 0;
    VCacheWriteBuffer buffer(nullptr);
    ASSERT_EQ(buffer.Write(0x1000, true, small, 4), 0);
    // The item continues the pending run, so it would join it if buffered.
    ASSERT_EQ(buffer.Write(0x1080, true, p1.data(), c.length1, c.length2 ? p2.data() : nullptr,
                           c.length2, nullptr, 0, [&] { ++written; }),
              0);
    const int32_t total = c.length1 + c.length2;
    if (c.buffered) {
      EXPECT_TRUE(gCalls.empty());
      EXPECT_EQ(buffer.pendingStart(), 0x1000);
      EXPECT_EQ(buffer.pendingBytes(), 128 + RoundToBlockSize(total));
      EXPECT_EQ(written, 0);
      continue;
    }
    // The pending run went out first, whole, then the parts at their offsets;
    // nothing of the item is left in the buffer.
    ASSERT_EQ(gCalls.size(), c.length2 ? 3u : 2u);
    EXPECT_EQ(gCalls[0].address, 0x1000);
    EXPECT_EQ(gCalls[0].bytes.size(), 128u);
    EXPECT_EQ(gCalls[0].bytes[3], 8);
    EXPECT_EQ(gCalls[1].address, 0x1080);
    EXPECT_EQ(gCalls[1].bytes, p1);
    if (c.length2) {
      EXPECT_EQ(gCalls[2].offset, c.length1);
      EXPECT_EQ(gCalls[2].bytes, p2);
    }
    EXPECT_EQ(buffer.pendingBytes(), 0);
    EXPECT_EQ(written, 1);
    // The next adjacent item starts a new run where the large one ended.
    const DataAddress next = 0x1080 + RoundToBlockSize(total);
    ASSERT_EQ(buffer.Write(next, true, small, 4), 0);
    EXPECT_EQ(buffer.pendingStart(), next);
    EXPECT_EQ(buffer.pendingBytes(), 128);
  }
}

TEST_F(WriteBufferTest, OnWrittenRunsOnlyOnceTheBytesAreInTheFile) {
  uint8_t x[4] = {};
  int written = 0;
  VCacheWriteBuffer buffer(nullptr);
  ASSERT_EQ(buffer.Write(0x100, true, x, 4, nullptr, 0, nullptr, 0, [&] { ++written; }), 0);
  ASSERT_EQ(buffer.Write(0x180, true, x, 4, nullptr, 0, nullptr, 0, [&] { ++written; }), 0);
  EXPECT_EQ(written, 0);
  ASSERT_EQ(buffer.FlushPending(), 0);
  EXPECT_EQ(written, 2);

  // A failed run drops its actions: those items stay marked.
  gFailAt = int(gCalls.size()) + 1;
  ASSERT_EQ(buffer.Write(0x800, true, x, 4, nullptr, 0, nullptr, 0, [&] { ++written; }), 0);
  EXPECT_EQ(buffer.FlushPending(), -34);
  EXPECT_EQ(written, 2);
  EXPECT_EQ(buffer.pendingBytes(), 0);
  // A failed direct write too.
  gFailAt = int(gCalls.size()) + 1;
  EXPECT_EQ(buffer.Write(0x900, false, x, 4, nullptr, 0, nullptr, 0, [&] { ++written; }), -34);
  EXPECT_EQ(written, 2);
}

TEST_F(WriteBufferTest, AnErrorOfThePendingRunEndsTheNextWrite) {
  uint8_t x[4] = {};
  VCacheWriteBuffer buffer(nullptr);
  ASSERT_EQ(buffer.Write(0x100, true, x, 4), 0);
  gFailAt = 1;
  EXPECT_EQ(buffer.Write(0x1000, true, x, 4), -34);  // the run could not be written
  EXPECT_EQ(buffer.pendingBytes(), 0);
  EXPECT_EQ(gCalls.size(), 1u);
}

}  // namespace
