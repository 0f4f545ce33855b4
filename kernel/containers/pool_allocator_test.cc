#include "kernel/containers/pool_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

using BlockInfo = VPoolAllocator::BlockInfo;

// The block whose data starts at address, or a block of size 0 when none does.
BlockInfo BlockAt(const VPoolAllocator& pool, const void* address) {
  for (const BlockInfo& b : pool.Blocks()) {
    if (b.data == address) return b;
  }
  return BlockInfo{0, nullptr, 0};
}

// The block right after the one at address, in the same chunk.
BlockInfo BlockAfter(const VPoolAllocator& pool, const void* address) {
  std::vector<BlockInfo> blocks = pool.Blocks();
  for (size_t i = 0; i + 1 < blocks.size(); ++i) {
    if (blocks[i].data == address && blocks[i + 1].chunk == blocks[i].chunk) return blocks[i + 1];
  }
  return BlockInfo{0, nullptr, 0};
}

// Uses up the first chunk exactly: 65,535 = (65,480 + 12) + 43, and the
// 43-byte tail is too small to split for a 16-byte request.
void FillFirstChunk(VPoolAllocator& pool) {
  ASSERT_NE(pool.Allocate(65480), nullptr);
  void* tail = pool.Allocate(16);
  ASSERT_NE(tail, nullptr);
  ASSERT_EQ(VPoolAllocator::BlockSize(tail), 43u);
  ASSERT_EQ(pool.GetChunkCount(), 1u);
}

TEST(PoolAllocator, StartsWithOneChunkOfOneFreeBlock) {
  VPoolAllocator pool;
  EXPECT_EQ(pool.GetChunkCount(), 1u);
  EXPECT_EQ(pool.GetTotalCapacity(), 65535u);
  std::vector<BlockInfo> blocks = pool.Blocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].size, 65535);
  EXPECT_EQ(pool.CheckConsistency(), "");
}

TEST(PoolAllocator, RoundsRequestsUpToFourAndAtLeastSixteen) {
  struct Case {
    uint32_t request;
    uint32_t block;
  };
  const Case kCases[] = {{0, 16},  {1, 16},  {12, 16},   {13, 16},    {16, 16},
                         {17, 20}, {21, 24}, {100, 100}, {1001, 1004}};
  for (const Case& c : kCases) {
    VPoolAllocator pool;
    void* p = pool.Allocate(c.request);
    ASSERT_NE(p, nullptr) << c.request;
    EXPECT_EQ(VPoolAllocator::BlockSize(p), c.block) << c.request;
    EXPECT_EQ(VPoolAllocator::RequestedSize(p), c.request);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 4, 0u);
    EXPECT_EQ(pool.CheckConsistency(), "");
  }
}

TEST(PoolAllocator, SplitsABlockOnlyWhenTheRestHoldsHeaderAndSixteenBytes) {
  // A free 44-byte block between used ones serves 16 bytes: 44 = 16 + 28, so
  // the rest becomes a free block of 44 - 16 - 12 = 16 bytes.
  VPoolAllocator pool;
  void* a = pool.Allocate(44);
  void* guard = pool.Allocate(16);
  ASSERT_NE(guard, nullptr);
  pool.Free(a);
  void* p = pool.Allocate(16);
  EXPECT_EQ(p, a);  // best fit: the 44-byte block, not the big tail
  EXPECT_EQ(VPoolAllocator::BlockSize(p), 16u);
  BlockInfo rest = BlockAfter(pool, p);
  EXPECT_EQ(rest.size, 16);
  EXPECT_EQ(BlockAfter(pool, rest.data).data, guard);
  EXPECT_EQ(pool.CheckConsistency(), "");

  // A 40-byte block (below 44) is handed out whole.
  VPoolAllocator pool2;
  void* b = pool2.Allocate(40);
  ASSERT_NE(pool2.Allocate(16), nullptr);
  pool2.Free(b);
  void* q = pool2.Allocate(16);
  EXPECT_EQ(q, b);
  EXPECT_EQ(VPoolAllocator::BlockSize(q), 40u);
  EXPECT_EQ(VPoolAllocator::RequestedSize(q), 16u);
}

TEST(PoolAllocator, HandsOutAFortyThreeByteTailWhole) {
  VPoolAllocator pool;
  ASSERT_NE(pool.Allocate(65480), nullptr);
  EXPECT_EQ(pool.Blocks().back().size, 43);
  void* p = pool.Allocate(16);
  EXPECT_EQ(VPoolAllocator::BlockSize(p), 43u);
  EXPECT_EQ(VPoolAllocator::RequestedSize(p), 16u);
  EXPECT_EQ(pool.GetChunkCount(), 1u);
  EXPECT_EQ(pool.CheckConsistency(), "");
}

TEST(PoolAllocator, GrowsByTheRequestOrByTheMinimumChunk) {
  {
    // A request larger than any free block gets a chunk of exactly its size.
    VPoolAllocator pool;
    void* p = pool.Allocate(100000);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 2u);
    EXPECT_EQ(pool.GetTotalCapacity(), 65535u + 100000u);
    EXPECT_EQ(VPoolAllocator::BlockSize(p), 100000u);
    EXPECT_EQ(BlockAt(pool, p).chunk, 1u);
    EXPECT_EQ(pool.CheckConsistency(), "");
  }
  {
    // A small request on a full pool gets a chunk of 65,535.
    VPoolAllocator pool;
    FillFirstChunk(pool);
    void* p = pool.Allocate(100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 2u);
    EXPECT_EQ(pool.GetTotalCapacity(), 2u * 65535u);
    EXPECT_EQ(VPoolAllocator::BlockSize(p), 100u);
    EXPECT_EQ(pool.CheckConsistency(), "");
  }
  {
    // The first chunk's block is 65,535 bytes: 65,532 fits it (whole, as the
    // 3 bytes left cannot make a block), 65,533 rounds to 65,536 and does not.
    VPoolAllocator pool;
    void* p = pool.Allocate(65532);
    EXPECT_EQ(VPoolAllocator::BlockSize(p), 65535u);
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    void* q = pool.Allocate(65533);
    EXPECT_EQ(VPoolAllocator::BlockSize(q), 65536u);
    EXPECT_EQ(pool.GetTotalCapacity(), 65535u + 65536u);
  }
}

TEST(PoolAllocator, FreeingThreeNeighboursInAnyOrderLeavesOneBlockOfTheirSizesPlus24) {
  std::array<int, 3> order = {0, 1, 2};
  do {
    VPoolAllocator pool;
    void* blocks[3] = {pool.Allocate(16), pool.Allocate(20), pool.Allocate(24)};
    void* guard = pool.Allocate(16);
    for (int i : order) {
      pool.Free(blocks[i]);
      ASSERT_EQ(pool.CheckConsistency(), "") << order[0] << order[1] << order[2];
    }
    BlockInfo merged = BlockAt(pool, blocks[0]);
    EXPECT_EQ(merged.size, 16 + 20 + 24 + 24) << order[0] << order[1] << order[2];
    EXPECT_EQ(BlockAfter(pool, blocks[0]).data, guard);
    EXPECT_EQ(BlockAt(pool, guard).size, -16);
    // The merged block serves a request of its whole size.
    EXPECT_EQ(pool.Allocate(84), blocks[0]);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(PoolAllocator, FreeingEverythingGivesEachChunkOneFreeBlock) {
  VPoolAllocator pool;
  std::vector<void*> held;
  for (uint32_t size : {10u, 200u, 100000u, 30u, 70000u, 5u}) held.push_back(pool.Allocate(size));
  for (void* p : held) pool.Free(p);
  ASSERT_EQ(pool.CheckConsistency(), "");
  std::vector<BlockInfo> blocks = pool.Blocks();
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].size, 65535);
  EXPECT_EQ(blocks[1].size, 100000);
  EXPECT_EQ(blocks[2].size, 70000);
}

TEST(PoolAllocator, IgnoresNullAndAddressesOutsideItsChunks) {
  VPoolAllocator pool;
  void* p = pool.Allocate(40);
  std::vector<uint8_t> elsewhere(64);
  pool.Free(nullptr);
  pool.Free(elsewhere.data() + 16);
  EXPECT_EQ(BlockAt(pool, p).size, -40);
  EXPECT_EQ(pool.CheckConsistency(), "");
}

TEST(PoolAllocator, WithoutGrowthAFullPoolReturnsNull) {
  VPoolAllocator pool;
  FillFirstChunk(pool);
  pool.SetGrowthEnabled(false);
  EXPECT_EQ(pool.Allocate(1), nullptr);
  EXPECT_EQ(pool.GetChunkCount(), 1u);
  EXPECT_EQ(pool.Allocate(VPoolAllocator::kMaxRequest + 1), nullptr);
  EXPECT_EQ(pool.Allocate(UINT32_MAX), nullptr);  // no wrap to a small block
}

TEST(PoolAllocator, LimitRefusesGrowthOnlyWhenPassedWithLessThan4096Left) {
  struct Case {
    const char* name;
    uint32_t limitAboveTotal;
    uint32_t request;
    bool grows;
  };
  const Case kCases[] = {
      {"request within the limit", 4095, 100, true},
      {"passes it, 4095 left", 4095, 5000, false},
      {"passes it, 4096 left", 4096, 5000, true},
      {"nothing left", 0, 16, false},
  };
  for (const Case& c : kCases) {
    VPoolAllocator pool;
    FillFirstChunk(pool);
    pool.SetLimit(65535 + c.limitAboveTotal);
    void* p = pool.Allocate(c.request);
    EXPECT_EQ(p != nullptr, c.grows) << c.name;
    EXPECT_EQ(pool.GetChunkCount(), c.grows ? 2u : 1u) << c.name;
  }
}

struct CallbackState {
  VPoolAllocator* pool = nullptr;
  void* held = nullptr;
  int calls = 0;
  uint32_t lastSize = 0;
};
CallbackState gCallback;

int32_t FreeHeldBlockOnce(uint32_t size) {
  ++gCallback.calls;
  gCallback.lastSize = size;
  if (!gCallback.held) return 0;
  gCallback.pool->Free(gCallback.held);
  gCallback.held = nullptr;
  return 1;
}

TEST(PoolAllocator, LowMemoryCallbackIsAskedWithTheCallersSizeUntilItGivesUp) {
  VPoolAllocator pool;
  ASSERT_NE(pool.Allocate(65480), nullptr);
  void* tail = pool.Allocate(16);
  pool.SetGrowthEnabled(false);
  pool.SetLowMemoryProc(FreeHeldBlockOnce);
  gCallback = CallbackState{&pool, tail, 0, 0};

  void* p = pool.Allocate(13);
  EXPECT_EQ(p, tail);  // the freed block, found on the retry
  EXPECT_EQ(gCallback.calls, 1);
  EXPECT_EQ(gCallback.lastSize, 13u);

  EXPECT_EQ(pool.Allocate(13), nullptr);  // nothing more to free: one call, then null
  EXPECT_EQ(gCallback.calls, 2);
}

TEST(PoolAllocator, FreeAllEmptiesThePoolAndItGrowsAgain) {
  VPoolAllocator pool;
  pool.Allocate(100000);
  pool.FreeAll();
  EXPECT_EQ(pool.GetChunkCount(), 0u);
  EXPECT_EQ(pool.GetTotalCapacity(), 0u);
  EXPECT_TRUE(pool.Blocks().empty());
  void* p = pool.Allocate(8);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(pool.GetChunkCount(), 1u);
  EXPECT_EQ(pool.GetTotalCapacity(), 65535u);
  EXPECT_EQ(pool.CheckConsistency(), "");
}

TEST(PoolAllocator, GlobalPoolIsCreatedOnceAndDeleted) {
  ASSERT_TRUE(CreateGlobalPoolAllocator());
  VPoolAllocator* first = GetPoolAllocator();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(CreateGlobalPoolAllocator());
  EXPECT_EQ(GetPoolAllocator(), first);
  EXPECT_NE(first->Allocate(10), nullptr);
  DeleteGlobalPoolAllocator();
  EXPECT_EQ(GetPoolAllocator(), nullptr);
}

// Random allocations and frees against a shadow map of the live blocks.
TEST(PoolAllocator, ModelRandomAllocateAndFree) {
  VPoolAllocator pool;
  std::mt19937 rng(20240607);
  struct Live {
    uint32_t requested;
    uint8_t pattern;
  };
  std::map<void*, Live> live;

  auto pickSize = [&]() -> uint32_t {
    int kind = std::uniform_int_distribution<int>(0, 99)(rng);
    if (kind < 70) return std::uniform_int_distribution<uint32_t>(0, 64)(rng);
    if (kind < 96) return std::uniform_int_distribution<uint32_t>(65, 4000)(rng);
    return std::uniform_int_distribution<uint32_t>(60000, 140000)(rng);
  };
  auto checkPatterns = [&]() {
    for (const auto& [p, l] : live) {
      const auto* b = static_cast<const uint8_t*>(p);
      const uint8_t pattern = l.pattern;
      ASSERT_TRUE(std::all_of(b, b + VPoolAllocator::BlockSize(p), [pattern](uint8_t x) {
        return x == pattern;
      })) << "block overwritten";
    }
  };

  for (int step = 0; step < 4000; ++step) {
    bool allocate = live.empty() || std::uniform_int_distribution<int>(0, 99)(rng) < 55;
    if (allocate) {
      uint32_t size = pickSize();
      uint32_t rounded = std::max<uint32_t>(16, (size + 3) & ~3u);
      // The best fit the pool must choose: the smallest free block that fits.
      int32_t best = 0;
      for (const BlockInfo& b : pool.Blocks()) {
        if (b.size > 0 && uint32_t(b.size) >= rounded && (best == 0 || b.size < best))
          best = b.size;
      }
      uint32_t chunksBefore = pool.GetChunkCount();

      void* p = pool.Allocate(size);
      ASSERT_NE(p, nullptr) << "step " << step;
      ASSERT_EQ(live.count(p), 0u);
      uint32_t got = VPoolAllocator::BlockSize(p);
      ASSERT_EQ(VPoolAllocator::RequestedSize(p), size);
      ASSERT_GE(got, rounded);
      ASSERT_LT(got, rounded + 28);  // a larger block would have been split
      if (best != 0) {
        ASSERT_EQ(pool.GetChunkCount(), chunksBefore);
        if (uint32_t(best) >= rounded + 28) {
          ASSERT_EQ(got, rounded);
          ASSERT_EQ(BlockAfter(pool, p).size, int32_t(best - rounded - 12));
        } else {
          ASSERT_EQ(got, uint32_t(best));
        }
      } else {
        ASSERT_EQ(pool.GetChunkCount(), chunksBefore + 1);
        ASSERT_EQ(BlockAt(pool, p).chunk, chunksBefore);
      }
      auto pattern = static_cast<uint8_t>(step);
      std::memset(p, pattern, got);  // every byte of the block is writable
      live[p] = Live{size, pattern};
    } else {
      auto it = live.begin();
      std::advance(it, std::uniform_int_distribution<size_t>(0, live.size() - 1)(rng));
      pool.Free(it->first);
      live.erase(it);
    }

    ASSERT_EQ(pool.CheckConsistency(), "") << "step " << step;
    // The pool's blocks in use are exactly the live ones, none overlapping
    // another's header or data.
    std::vector<BlockInfo> blocks = pool.Blocks();
    size_t used = 0;
    for (const BlockInfo& b : blocks) {
      if (b.size > 0) continue;
      ++used;
      ASSERT_EQ(live.count(const_cast<void*>(b.data)), 1u);
    }
    ASSERT_EQ(used, live.size());
    uintptr_t previousEnd = 0;
    for (const auto& [p, l] : live) {
      auto start = reinterpret_cast<uintptr_t>(p) - 12;
      ASSERT_GE(start, previousEnd) << "blocks overlap";
      previousEnd = reinterpret_cast<uintptr_t>(p) + VPoolAllocator::BlockSize(p);
    }
    if (step % 100 == 0) checkPatterns();
  }
  checkPatterns();

  for (const auto& [p, l] : live) pool.Free(p);
  ASSERT_EQ(pool.CheckConsistency(), "");
  std::vector<BlockInfo> blocks = pool.Blocks();
  ASSERT_EQ(blocks.size(), pool.GetChunkCount());
  uint64_t sum = 0;
  for (const BlockInfo& b : blocks) sum += uint32_t(b.size);
  EXPECT_EQ(sum, pool.GetTotalCapacity());
  EXPECT_GT(pool.GetChunkCount(), 2u);  // the run exercised growth
}

}  // namespace
