// Random operations on the cache zone against a model of what every handle
// holds; the zone's invariants (the free-block index and the block-start
// marks included) are checked after every step, and every eighth step
// searches from random rovers are compared with a plain walk of the blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <vector>

#include "engine/zone/cache_zone.h"
#include "engine/zone/cache_zone_int.h"
#include "engine/zone/cache_zone_test_util.h"
#include "engine/context/engine_errors.h"
#include "platform/tbx_memory.h"

namespace {

using cache_zone_test::BlockOf;
using cache_zone_test::ZoneIsConsistent;

// The block a next-fit search over the blocks in memory order picks for
// rounded bytes: the first free one large enough, from the rover (the last
// block when there is none) round to the block before it, giving up at the
// 1200th free block too small; 0 for none.
uint32_t NextFitChoice(int32_t rounded) {
  const std::vector<CacheBlockInfo> blocks = CacheZoneBlocks();
  const size_t count = blocks.size() - 1;  // without the end marker
  size_t start = count - 1;
  for (size_t i = 0; i < count; ++i) {
    if (blocks[i].offset == CacheZoneRover()) start = i;
  }
  int freeSeen = 0;
  for (size_t k = 0; k < count; ++k) {
    const CacheBlockInfo& b = blocks[(start + k) % count];
    if (b.flags != 0) continue;
    if (b.size >= rounded) return b.offset;
    if (++freeSeen >= 1200) return 0;
  }
  return 0;
}

// The block a plain walk of the blocks picks for rounded bytes from the given
// rover (0: from the last block), leaving out the free blocks in [skipFrom,
// skipTo) without counting them: the first free one large enough, giving up
// at the 1200th free block too small or after 1200000 blocks; 0 for none.
uint32_t LinearChoice(const std::vector<CacheBlockInfo>& blocks, uint32_t rover, int32_t rounded,
                      uint32_t skipFrom, uint32_t skipTo) {
  const size_t count = blocks.size() - 1;
  if (count == 0 || rounded > cache_zone_test::Usable() - 16) return 0;
  size_t start = count - 1;
  for (size_t i = 0; i < count; ++i) {
    if (blocks[i].offset == rover) start = i;
  }
  int freeSeen = 0;
  for (size_t k = 0; k < count && k < 1200000; ++k) {
    const CacheBlockInfo& b = blocks[(start + k) % count];
    if (b.flags != 0 || (b.offset >= skipFrom && b.offset < skipTo)) continue;
    if (b.size >= rounded) return b.offset;
    if (++freeSeen >= 1200) return 0;
  }
  return 0;
}

int MasterPointerBlocks() {
  int n = 0;
  for (const CacheBlockInfo& b : CacheZoneBlocks()) n += b.flags != 0 && b.tag == 1;
  return n;
}

struct Entry {
  std::vector<uint8_t> bytes;
  bool locked = false;
  void* lockedAt = nullptr;  // where a locked handle's data must stay
  int16_t tag = 0;
  bool inZone = false;
};

using Model = std::map<uint32_t, Entry>;

Model* gModel = nullptr;
std::mt19937* gRandom = nullptr;
int gFlushCalls = 0;

// Releases up to three unlocked handles, as the cache flush would.
int32_t ModelFlush(int32_t wanted) {
  ++gFlushCalls;
  int32_t freed = 0;
  for (int n = 0; n < 3 && freed < wanted; ++n) {
    std::vector<uint32_t> candidates;
    for (const auto& [id, e] : *gModel) {
      if (!e.locked) candidates.push_back(id);
    }
    if (candidates.empty()) break;
    const uint32_t id = candidates[(*gRandom)() % candidates.size()];
    const TbxHandle h{id};
    if (CacheHandleInZone(h)) freed += CacheHandleBlockBytes(h);
    CacheHandleDispose(h);
    gModel->erase(id);
  }
  return freed;
}

class CacheZoneModelTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(CacheZoneCreate(256 * 1024, 256 * 1024), 0);
    gModel = &model_;
    gRandom = &random_;
    gFlushCalls = 0;
    SetCacheZoneFlushProc(ModelFlush);
  }
  void TearDown() override {
    for (const auto& [id, e] : model_) CacheHandleDispose(TbxHandle{id});
    ResetCacheZoneForTests();
    gModel = nullptr;
    gRandom = nullptr;
  }

  uint32_t Pick() {
    auto it = model_.begin();
    std::advance(it, random_() % model_.size());
    return it->first;
  }
  int32_t RandomSize() {
    const uint32_t kind = random_() % 20;
    if (kind < 14) return int32_t(random_() % 65);
    if (kind < 19) return int32_t(random_() % 2000);
    return int32_t(random_() % 30000);
  }
  void Scribble(TbxHandle h, Entry& e) {
    if (e.bytes.empty()) return;
    auto* p = static_cast<uint8_t*>(CacheHandleDeref(h));
    const size_t from = random_() % e.bytes.size();
    const size_t to = std::min(e.bytes.size(), from + 1 + random_() % 64);
    for (size_t i = from; i < to; ++i) p[i] = e.bytes[i] = uint8_t(random_());
  }
  ::testing::AssertionResult Matches(uint32_t id, const Entry& e) {
    const TbxHandle h{id};
    if (CacheHandleInZone(h) != e.inZone) return testing::AssertionFailure() << id << " kind";
    if (CacheHandleSize(h) != int32_t(e.bytes.size()))
      return testing::AssertionFailure() << id << " size " << CacheHandleSize(h);
    if (e.inZone && CacheHandleTag(h) != e.tag) return testing::AssertionFailure() << id << " tag";
    if (CacheHandleIsLocked(h) != e.locked) return testing::AssertionFailure() << id << " lock";
    if (e.locked && CacheHandleDeref(h) != e.lockedAt)
      return testing::AssertionFailure() << id << " locked block moved";
    if (!e.bytes.empty() && std::memcmp(CacheHandleDeref(h), e.bytes.data(), e.bytes.size()) != 0)
      return testing::AssertionFailure() << id << " contents";
    return testing::AssertionSuccess();
  }

  void New() {
    const int32_t size = RandomSize();
    const int16_t tag = int16_t(1 + random_() % 23);
    const bool fallback = random_() % 2 == 0;
    const uint32_t expected = NextFitChoice((size + 3) & ~3);
    const int mastersBefore = MasterPointerBlocks();
    const TbxHandle h = CacheHandleNewWithFlags(size, fallback, tag);
    // Where a search of the blocks finds room, the zone takes that block
    // (unless it had to make master pointers first).
    if (expected != 0 && MasterPointerBlocks() == mastersBefore) {
      ASSERT_TRUE(CacheHandleInZone(h));
      ASSERT_EQ(BlockOf(h).offset, expected);
    }
    if (!h) {
      ASSERT_FALSE(fallback);
      ASSERT_EQ(LastEngineError, -108);
      return;
    }
    ASSERT_EQ(LastEngineError, 0);
    ASSERT_EQ(model_.count(h.id), 0u);
    Entry& e = model_[h.id];
    e.bytes.assign(size_t(size), 0);
    e.tag = tag;
    e.inZone = CacheHandleInZone(h);
    ASSERT_TRUE(Matches(h.id, e));  // new bytes are zero
    Scribble(h, e);
  }
  void Resize() {
    const uint32_t id = Pick();
    const TbxHandle h{id};
    const int32_t size = RandomSize();
    const int16_t code = CacheHandleSetSize(h, size);
    if (model_.count(id) == 0) return;  // the flush released it
    Entry& e = model_[id];
    if (e.inZone && e.locked) {
      ASSERT_EQ(code, -117);
      return;
    }
    if (code != 0) {
      ASSERT_EQ(code, -108);
      return;
    }
    e.bytes.resize(size_t(size), 0);
    ASSERT_TRUE(Matches(id, e));
    Scribble(h, e);
  }
  void Dispose() {
    const uint32_t id = Pick();
    CacheHandleDispose(TbxHandle{id});
    ASSERT_EQ(LastEngineError, 0);
    model_.erase(id);
    ASSERT_FALSE(CacheHandleInZone(TbxHandle{id}));
  }
  void ToggleLock() {
    const uint32_t id = Pick();
    Entry& e = model_[id];
    if (e.locked) {
      CacheHandleUnlock(TbxHandle{id});
      e.locked = false;
    } else {
      e.lockedAt = CacheHandleLock(TbxHandle{id});
      e.locked = true;
    }
    ASSERT_EQ(LastEngineError, 0);
  }
  void MoveInto() {
    const uint32_t old = Pick();
    const uint32_t kept = Pick();
    if (old == kept) return;
    CacheHandleMoveInto(TbxHandle{old}, TbxHandle{kept});
    model_.erase(old);
    ASSERT_TRUE(Matches(kept, model_[kept]));
  }

  // Searches from random rovers, some with a block-aligned range left out,
  // each against a plain walk of the blocks; the rover is put back.
  ::testing::AssertionResult SearchesMatchAWalk() {
    const std::vector<CacheBlockInfo> blocks = CacheZoneBlocks();
    const size_t count = blocks.size() - 1;
    uint32_t& rover = cache_zone::Record().rover;
    const uint32_t kept = rover;
    for (int n = 0; n < 4; ++n) {
      rover = random_() % 5 == 0 ? 0 : blocks[random_() % count].offset;
      uint32_t skipFrom = 0, skipTo = 0;
      if (random_() % 2 == 0) {
        const size_t a = random_() % count, b = a + 1 + random_() % 6;
        skipFrom = blocks[a].offset;
        skipTo = blocks[std::min(b, count)].offset;
      }
      const int32_t rounded = (RandomSize() + 3) & ~3;
      const uint32_t want = LinearChoice(blocks, rover, rounded, skipFrom, skipTo);
      const uint32_t got = cache_zone::SearchFreeBlock(rounded, skipFrom, skipTo);
      if (got != want) {
        const uint32_t from = rover;
        rover = kept;
        return testing::AssertionFailure()
               << "search for " << rounded << " from " << from << " leaving out [" << skipFrom
               << ", " << skipTo << ") gave " << got << ", a walk " << want;
      }
    }
    rover = kept;
    return testing::AssertionSuccess();
  }

  // The largest free block's data size (-1 when none).
  static int32_t LargestFree() {
    int32_t largest = -1;
    for (const CacheBlockInfo& b : CacheZoneBlocks()) {
      if (b.flags == 0 && b.size >= 0) largest = std::max(largest, b.size);
    }
    return largest;
  }
  // What the zone foresees of a compaction, for sizes at random and around
  // the largest block it then leaves, against what a compaction leaves.
  ::testing::AssertionResult CompactionIsForeseen() {
    std::vector<int32_t> sizes;
    for (int n = 0; n < 6; ++n)
      sizes.push_back((RandomSize() * int32_t(1 + random_() % 8) + 3) & ~3);
    std::vector<bool> foreseen;
    for (int32_t size : sizes) foreseen.push_back(cache_zone::CompactionWouldFit(size));
    CacheZoneCompact();
    int32_t largest = LargestFree();
    for (size_t i = 0; i < sizes.size(); ++i) {
      if (foreseen[i] != (largest >= sizes[i]))
        return testing::AssertionFailure() << "for " << sizes[i] << " foreseen " << foreseen[i]
                                           << ", the largest free block holds " << largest;
    }
    // On the compacted zone, the sizes on either side of what a second
    // compaction leaves.
    const int32_t rounded = largest & ~3;
    const bool fits = cache_zone::CompactionWouldFit(rounded);
    const bool fitsMore = cache_zone::CompactionWouldFit(rounded + 4);
    CacheZoneCompact();
    largest = LargestFree();
    if (fits != (largest >= rounded) || fitsMore != (largest >= rounded + 4))
      return testing::AssertionFailure()
             << "around " << rounded << " foreseen " << fits << "/" << fitsMore
             << ", the largest free block holds " << largest;
    return testing::AssertionSuccess();
  }

  Model model_;
  std::mt19937 random_{20261228};
};

TEST_F(CacheZoneModelTest, RandomOperationsKeepTheZoneSound) {
  constexpr int kSteps = 12000;
  for (int step = 0; step < kSteps; ++step) {
    SCOPED_TRACE(step);
    const uint32_t op = random_() % 100;
    if (model_.size() < 4 || op < 35) {
      ASSERT_NO_FATAL_FAILURE(New());
    } else if (op < 60) {
      ASSERT_NO_FATAL_FAILURE(Resize());
    } else if (op < 80) {
      ASSERT_NO_FATAL_FAILURE(Dispose());
    } else if (op < 92) {
      ASSERT_NO_FATAL_FAILURE(ToggleLock());
    } else if (op < 97) {
      ASSERT_NO_FATAL_FAILURE(MoveInto());
    } else {
      ASSERT_TRUE(CompactionIsForeseen());
    }
    ASSERT_TRUE(ZoneIsConsistent());
    if (step % 8 == 0) {
      ASSERT_TRUE(SearchesMatchAWalk());
    }
    if (step % 25 == 0) {
      for (const auto& [id, e] : model_) ASSERT_TRUE(Matches(id, e));
    }
  }
  // The run went through the shortage path and kept both kinds of handle.
  EXPECT_GT(gFlushCalls, 0);
  int zone = 0;
  for (const auto& [id, e] : model_) zone += e.inZone;
  EXPECT_GT(zone, 0);
}

}  // namespace
