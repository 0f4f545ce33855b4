#include "engine/zone/cache_zone.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/zone/cache_zone_int.h"
#include "engine/zone/cache_zone_test_util.h"
#include "engine/context/engine_errors.h"
#include "platform/tbx_memory.h"

namespace {

using cache_zone_test::BlockOf;
using cache_zone_test::FreeBlocks;
using cache_zone_test::Total;
using cache_zone_test::Usable;
using cache_zone_test::ZoneIsConsistent;

int32_t Page() { return int32_t(sysconf(_SC_PAGESIZE)); }

void Fill(TbxHandle h, uint8_t byte) {
  void* p = CacheHandleDeref(h);
  std::memset(p, byte, size_t(CacheHandleSize(h)));
}

bool AllBytes(TbxHandle h, int32_t from, int32_t to, uint8_t byte) {
  const auto* p = static_cast<const uint8_t*>(CacheHandleDeref(h));
  for (int32_t i = from; i < to; ++i) {
    if (p[i] != byte) return false;
  }
  return true;
}

// Flush procs record what they were asked for.
std::vector<int32_t> gFlushAsks;
std::vector<TbxHandle> gVictims;  // disposed of by DisposingFlush, last first

int32_t RecordingFlush(int32_t wanted) {
  gFlushAsks.push_back(wanted);
  return 0;
}

int32_t DisposingFlush(int32_t wanted) {
  gFlushAsks.push_back(wanted);
  int32_t freed = 0;
  while (freed < wanted && !gVictims.empty()) {
    freed += CacheHandleBlockBytes(gVictims.back());
    CacheHandleDispose(gVictims.back());
    gVictims.pop_back();
  }
  return freed;
}

class CacheZoneTest : public testing::Test {
 protected:
  void SetUp() override {
    gFlushAsks.clear();
    gVictims.clear();
    ASSERT_EQ(CacheZoneCreate(256 * 1024, 64 * 1024), 256 * 1024);
  }
  void TearDown() override { ResetCacheZoneForTests(); }

  // Takes the eight inline master pointers with small locked blocks, so that
  // the first master-pointer block follows them and later blocks come after
  // it, with no free space before: layouts then start at a known place.
  void PrimeMasterPointers() {
    for (int i = 0; i < 8; ++i) CacheHandleLock(CacheHandleNew(4, kCacheTagDefault));
    CacheHandleDispose(CacheHandleNew(4, kCacheTagDefault));
    ASSERT_EQ(FreeBlocks().size(), 1u);
  }

  // [hole of holeData bytes][B][C filling the rest] with the rover on the
  // hole.  Uses three handles.
  void MakeHole(int32_t holeData) {
    const TbxHandle a = CacheHandleNew(holeData, kCacheTagDefault);
    CacheHandleNew(4, kCacheTagDefault);
    CacheHandleNew(CacheZoneFreeBytes() - 16, kCacheTagDefault);
    ASSERT_EQ(CacheZoneFreeBytes(), 0);
    CacheHandleDispose(a);
    ASSERT_EQ(CacheZoneRover(), FreeBlocks().at(0).offset);
  }
};

TEST_F(CacheZoneTest, NewZoneIsOneFreeBlockOfSizeLess108) {
  EXPECT_EQ(Usable(), 256 * 1024 - 108);
  EXPECT_EQ(CacheZoneFreeBytes(), Usable());
  const std::vector<CacheBlockInfo> blocks = CacheZoneBlocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].flags, 0);
  EXPECT_EQ(Total(blocks[0]), Usable());
  EXPECT_EQ(blocks[1].size, -1);
  EXPECT_TRUE(ZoneIsConsistent());
}

// Carving a free block of known size: the split rule and the slack byte.
TEST_F(CacheZoneTest, CarvingSplitsOnlyWhenSixteenBytesRemain) {
  struct Case {
    int32_t hole, request, slack;
    bool split;
  };
  const Case kCases[] = {
      {16, 1, 15, false},                       // leaves 15 bytes: all slack
      {16, 12, 4, false}, {16, 0, 0, true},     // leaves exactly a header: a free block of size 0
      {32, 16, 0, true},  {32, 17, 15, false},  // rounded to 20, the remaining 12 go to slack
      {40, 21, 3, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "hole " << c.hole << " request " << c.request);
    ResetCacheZoneForTests();
    ASSERT_EQ(CacheZoneCreate(64 * 1024, 64 * 1024), 64 * 1024);
    MakeHole(c.hole);
    const int32_t before = CacheZoneFreeBytes();
    const TbxHandle h = CacheHandleNew(c.request, kCacheTagText);
    const CacheBlockInfo b = BlockOf(h);
    EXPECT_EQ(b.size, c.request);
    EXPECT_EQ(b.slack, c.slack);
    EXPECT_EQ(CacheZoneFreeBytes(), before - Total(b));
    EXPECT_EQ(FreeBlocks().size(), c.split ? 1u : 0u);
    EXPECT_TRUE(ZoneIsConsistent());
  }
}

TEST_F(CacheZoneTest, OneByteTakesFourBytesAndIsZero) {
  const TbxHandle h = CacheHandleNew(1, kCacheTagText);
  EXPECT_EQ(LastEngineError, 0);
  EXPECT_TRUE(CacheHandleInZone(h));
  EXPECT_EQ(CacheHandleSize(h), 1);
  EXPECT_EQ(CacheHandleBlockBytes(h), 20);
  EXPECT_EQ(BlockOf(h).slack, 3);
  EXPECT_EQ(CacheHandleTag(h), kCacheTagText);
  EXPECT_EQ(CacheZoneFreeBytes(), Usable() - 20);
  const TbxHandle big = CacheHandleNew(1000, kCacheTagText);
  EXPECT_TRUE(AllBytes(big, 0, 1000, 0));
}

// Three adjacent blocks freed in each of the six orders end as one free block.
TEST_F(CacheZoneTest, FreeingThreeNeighboursInAnyOrderLeavesOneFreeBlock) {
  const std::array<std::array<int, 3>, 6> kOrders = {
      {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
  for (const auto& order : kOrders) {
    SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
    ResetCacheZoneForTests();
    ASSERT_GT(CacheZoneCreate(64 * 1024, 64 * 1024), 0);
    const TbxHandle before = CacheHandleNew(8, kCacheTagDefault);
    TbxHandle h[3] = {CacheHandleNew(20, kCacheTagDefault), CacheHandleNew(36, kCacheTagDefault),
                      CacheHandleNew(5, kCacheTagDefault)};
    const TbxHandle after = CacheHandleNew(8, kCacheTagDefault);
    const uint32_t first = BlockOf(h[0]).offset;
    const int32_t freed =
        CacheHandleBlockBytes(h[0]) + CacheHandleBlockBytes(h[1]) + CacheHandleBlockBytes(h[2]);
    const int32_t freeBefore = CacheZoneFreeBytes();
    for (int i : order) {
      CacheHandleDispose(h[i]);
      EXPECT_EQ(LastEngineError, 0);
      EXPECT_TRUE(ZoneIsConsistent());
    }
    const std::vector<CacheBlockInfo> free = FreeBlocks();
    ASSERT_EQ(free.size(), 2u);  // the three, and the rest of the zone
    EXPECT_EQ(free[0].offset, first);
    EXPECT_EQ(Total(free[0]), freed);
    EXPECT_EQ(CacheZoneFreeBytes(), freeBefore + freed);
    EXPECT_TRUE(CacheHandleInZone(before));
    EXPECT_TRUE(CacheHandleInZone(after));
  }
}

TEST_F(CacheZoneTest, LockedBlockRefusesResizeAndKeepsItsData) {
  const TbxHandle h = CacheHandleNew(40, kCacheTagRecordBuffer);
  void* p = CacheHandleLock(h);
  Fill(h, 0x5A);
  for (int32_t size : {0, 39, 41, 400}) {
    EXPECT_EQ(CacheHandleSetSize(h, size), -117);
    EXPECT_EQ(LastEngineError, -117);
    EXPECT_EQ(CacheHandleSize(h), 40);
    EXPECT_EQ(CacheHandleDeref(h), p);
    EXPECT_TRUE(AllBytes(h, 0, 40, 0x5A));
  }
  CacheHandleUnlock(h);
  EXPECT_EQ(CacheHandleSetSize(h, 400), 0);
  EXPECT_TRUE(AllBytes(h, 0, 40, 0x5A));
  EXPECT_TRUE(ZoneIsConsistent());
}

// Each resize path keeps the data and zeroes every byte past the old size,
// also bytes that held data before a shrink.
TEST_F(CacheZoneTest, ResizePathsKeepDataAndZeroNewBytes) {
  PrimeMasterPointers();
  const TbxHandle h = CacheHandleNew(100, kCacheTagDefault);
  const TbxHandle neighbour = CacheHandleNew(60, kCacheTagDefault);
  const TbxHandle wall = CacheHandleNew(8, kCacheTagDefault);
  Fill(h, 0xAB);
  const uint32_t at = BlockOf(h).offset;

  // Shrink in place: the 88 bytes set free become a free block.
  ASSERT_EQ(CacheHandleSetSize(h, 10), 0);
  EXPECT_EQ(BlockOf(h).offset, at);
  EXPECT_EQ(BlockOf(h).slack, 2);
  EXPECT_EQ(FreeBlocks().front().offset, at + 16 + 12);
  EXPECT_TRUE(ZoneIsConsistent());
  // Grow within the slack.
  ASSERT_EQ(CacheHandleSetSize(h, 12), 0);
  EXPECT_TRUE(AllBytes(h, 0, 10, 0xAB));
  EXPECT_TRUE(AllBytes(h, 10, 12, 0));
  // Grow into the free successor, in place.
  ASSERT_EQ(CacheHandleSetSize(h, 100), 0);
  EXPECT_EQ(BlockOf(h).offset, at);
  EXPECT_TRUE(AllBytes(h, 0, 10, 0xAB));
  EXPECT_TRUE(AllBytes(h, 10, 100, 0));
  EXPECT_TRUE(ZoneIsConsistent());
  // Shrinking next to a free block merges the remainder with it.
  CacheHandleDispose(neighbour);
  ASSERT_EQ(CacheHandleSetSize(h, 20), 0);
  EXPECT_EQ(FreeBlocks().front().offset, at + 16 + 20);
  EXPECT_EQ(Total(FreeBlocks().front()), 80 + 76);
  EXPECT_TRUE(ZoneIsConsistent());
  // Grow beyond the successor: the block moves, the handle stays.
  Fill(h, 0xCD);
  ASSERT_EQ(CacheHandleSetSize(h, 1000), 0);
  EXPECT_NE(BlockOf(h).offset, at);
  EXPECT_EQ(CacheHandleSize(h), 1000);
  EXPECT_TRUE(AllBytes(h, 0, 20, 0xCD));
  EXPECT_TRUE(AllBytes(h, 20, 1000, 0));
  EXPECT_TRUE(CacheHandleInZone(wall));
  EXPECT_TRUE(ZoneIsConsistent());

  EXPECT_EQ(CacheHandleSetSize(h, -1), kParamErr);
  EXPECT_EQ(CacheHandleSetSize(h, Usable()), -108);
  EXPECT_EQ(CacheHandleSize(h), 1000);
}

TEST_F(CacheZoneTest, StateByteMapsToFlagBits) {
  struct Case {
    uint8_t state, flags;
  };
  const Case kCases[] = {{0x00, 0x20}, {0x80, 0x21}, {0x40, 0x24},
                         {0x20, 0x22}, {0xE0, 0x27}, {0x1F, 0x20}};
  const TbxHandle h = CacheHandleNew(8, kCacheTagDefault);
  for (const Case& c : kCases) {
    CacheHandleSetState(h, c.state);
    EXPECT_EQ(BlockOf(h).flags, c.flags) << int(c.state);
    EXPECT_EQ(CacheHandleGetState(h), c.state & 0xE0);
    EXPECT_EQ(CacheHandleIsLocked(h), (c.state & 0x80) != 0);
  }
  CacheHandleSetState(h, 0);
  CacheHandleLock(h);
  EXPECT_EQ(CacheHandleGetState(h), 0x80);
  CacheHandleUnlock(h);
  EXPECT_EQ(CacheHandleGetState(h), 0);
}

TEST_F(CacheZoneTest, PlatformHandlesGoToThePlatform) {
  const int64_t liveBefore = tbx::LiveHandleCount();
  const TbxHandle p = TbxHandleNew(10);
  EXPECT_FALSE(CacheHandleInZone(p));
  EXPECT_EQ(CacheHandleTag(p), 0);
  EXPECT_NE(CacheHandleLock(p), nullptr);
  EXPECT_EQ(CacheHandleGetState(p), kTbxHandleLocked);
  EXPECT_TRUE(CacheHandleIsLocked(p));
  CacheHandleUnlock(p);
  EXPECT_EQ(CacheHandleSetSize(p, 30), 0);
  EXPECT_EQ(CacheHandleSize(p), 30);
  EXPECT_EQ(TbxHandleGetSize(p), 30);
  CacheHandleSetState(p, kTbxHandlePurgeable);
  EXPECT_EQ(TbxHandleGetState(p), kTbxHandlePurgeable);
  EXPECT_EQ(CacheHandleSetSize(p, -1), kParamErr);
  CacheHandleDispose(p);
  EXPECT_EQ(LastEngineError, 0);
  EXPECT_FALSE(TbxHandleIsValid(p));
  // The platform's errors come back.
  CacheHandleDispose(p);
  EXPECT_EQ(LastEngineError, kMemWZErr);
  CacheHandleLock(TbxHandle{});
  EXPECT_EQ(LastEngineError, kNilHandleErr);
  EngineClearError();
  CacheHandleDispose(TbxHandle{});
  EXPECT_EQ(EngineFailed, 0) << "disposing nothing is no failure";
  TbxHandle cleared = TbxHandleNew(4);
  DisposeHandleAndClear(&cleared);
  EXPECT_EQ(cleared.id, 0u);
  EXPECT_EQ(tbx::LiveHandleCount(), liveBefore);
}

TEST_F(CacheZoneTest, DeadAndForgedIdsAreRejected) {
  const TbxHandle h = CacheHandleNew(16, kCacheTagDefault);
  EXPECT_GT(h.id & 0x00FFFFFF, kTbxForeignHandleFirst);
  CacheHandleDispose(h);
  // The master pointer is reused by the next handle under another id.
  const TbxHandle again = CacheHandleNew(16, kCacheTagDefault);
  EXPECT_EQ(again.id & 0x00FFFFFF, h.id & 0x00FFFFFF);
  EXPECT_NE(again, h);
  const TbxHandle forged[] = {h, TbxHandle{kTbxForeignHandleFirst + 1000}, TbxHandle{0xFFFFFFFF},
                              TbxHandle{kTbxForeignHandleFirst + 1}};
  for (TbxHandle f : forged) {
    if (f == again) continue;
    EXPECT_FALSE(CacheHandleInZone(f)) << f.id;
    EXPECT_LT(CacheHandleSize(f), 0);
    EXPECT_EQ(LastEngineError, kMemWZErr);
    EXPECT_EQ(CacheHandleLock(f), nullptr);
    EXPECT_EQ(CacheHandleSetSize(f, 4), kMemWZErr);
    CacheHandleDispose(f);
    EXPECT_EQ(LastEngineError, kMemWZErr);
  }
  EXPECT_TRUE(CacheHandleInZone(again));
  EXPECT_TRUE(ZoneIsConsistent());
  // After the zone goes, none of its ids is live.
  CacheZoneDispose();
  EXPECT_FALSE(CacheHandleInZone(again));
  EXPECT_EQ(CacheHandleLock(again), nullptr);
}

TEST_F(CacheZoneTest, MasterPointersAreMadeAThousandAtATime) {
  std::vector<TbxHandle> handles;
  for (int i = 0; i < 8; ++i) handles.push_back(CacheHandleNew(4, kCacheTagDefault));
  auto masterBlocks = [] {
    int n = 0;
    for (const CacheBlockInfo& b : CacheZoneBlocks()) {
      if (b.flags != 0 && b.tag == kCacheTagMasterPointers) {
        EXPECT_EQ(b.size, 4096);
        EXPECT_EQ(b.masterPointer, 0u);
        ++n;
      }
    }
    return n;
  };
  EXPECT_EQ(masterBlocks(), 0);
  handles.push_back(CacheHandleNew(4, kCacheTagDefault));
  EXPECT_EQ(masterBlocks(), 1);
  while (handles.size() < 8 + 1024) handles.push_back(CacheHandleNew(4, kCacheTagDefault));
  EXPECT_EQ(masterBlocks(), 1);
  handles.push_back(CacheHandleNew(4, kCacheTagDefault));
  EXPECT_EQ(masterBlocks(), 2);
  for (TbxHandle h : handles) ASSERT_TRUE(CacheHandleInZone(h));
  for (TbxHandle h : handles) CacheHandleDispose(h);
  EXPECT_TRUE(ZoneIsConsistent());
  // Master-pointer blocks stay; all else is free again.
  EXPECT_EQ(CacheZoneFreeBytes(), Usable() - 2 * (16 + 4096));
}

// Ids -1 to -4 are what callers keep for "no handle" (a record's saved copy
// placeholders -2 and -4, the slot-type descriptor -1): no zone handle may
// read as one, at any generation of any master pointer.
TEST_F(CacheZoneTest, EveryMasterPointerInUseGivesNoIdThatReadsAsAPlaceholder) {
  // Empty handles of 16 bytes each: 2,097,147 of them and their master blocks
  // take 42 MB.
  ASSERT_GT(CacheZoneCreate(48 << 20, 48 << 20), 0);
  auto readsAsPlaceholder = [](TbxHandle h) {
    const int32_t value = int32_t(h.id);
    return value >= -4 && value <= 0;
  };
  std::vector<TbxHandle> handles;
  handles.reserve(2097147);
  for (;;) {
    const TbxHandle h = CacheHandleNewWithFlags(0, false, kCacheTagDefault);
    if (!h.id) break;
    ASSERT_FALSE(readsAsPlaceholder(h)) << h.id;
    handles.push_back(h);
  }
  // The zone refuses for want of master pointers, not of room.
  EXPECT_EQ(LastEngineError, kMemFullErr);
  EXPECT_GE(CacheZoneFreeBytes(), 1 << 20);
  ASSERT_EQ(handles.size(), 2097147u);
  EXPECT_EQ(handles.back().id & 0x00FFFFFF, 0x00FFFFFBu);
  // With the fallback the handle comes from the platform.
  const TbxHandle platform = CacheHandleNew(8, kCacheTagDefault);
  ASSERT_NE(platform.id, 0u);
  EXPECT_FALSE(CacheHandleInZone(platform));
  CacheHandleDispose(platform);
  EXPECT_EQ(LastEngineError, 0);
  // The highest master pointers through every generation: a freed master
  // pointer is the next one taken, under the next generation.
  for (int round = 0; round < 256; ++round) {
    for (size_t i = handles.size() - 4; i < handles.size(); ++i) {
      CacheHandleDispose(handles[i]);
      const TbxHandle again = CacheHandleNewWithFlags(0, false, kCacheTagDefault);
      ASSERT_EQ(again.id & 0x00FFFFFF, handles[i].id & 0x00FFFFFF);
      ASSERT_FALSE(readsAsPlaceholder(again)) << again.id << " in round " << round;
      handles[i] = again;
    }
  }
  EXPECT_FALSE(CacheHandleNewWithFlags(0, false, kCacheTagDefault).id);
  EXPECT_TRUE(ZoneIsConsistent());
}

TEST_F(CacheZoneTest, CompactionMovesUnlockedBlocksOnly) {
  PrimeMasterPointers();
  std::vector<TbxHandle> h;
  for (int i = 0; i < 12; ++i) {
    h.push_back(CacheHandleNew(24 + 8 * i, kCacheTagDefault));
    Fill(h.back(), uint8_t(i + 1));
  }
  for (int i : {0, 3, 4, 8}) CacheHandleDispose(h[i]);
  void* locked = CacheHandleLock(h[6]);
  const uint32_t lockedAt = BlockOf(h[6]).offset;
  std::vector<uint32_t> before(12);
  for (int i = 0; i < 12; ++i) before[i] = BlockOf(h[i]).offset;
  const int32_t freeBefore = CacheZoneFreeBytes();

  CacheZoneCompact();

  EXPECT_TRUE(ZoneIsConsistent());
  EXPECT_EQ(CacheZoneFreeBytes(), freeBefore);
  EXPECT_EQ(CacheZoneRover(), 0u);
  EXPECT_EQ(BlockOf(h[6]).offset, lockedAt);
  EXPECT_EQ(CacheHandleDeref(h[6]), locked);
  for (int i : {1, 2, 5, 7, 9, 10, 11}) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(CacheHandleInZone(h[i]));
    EXPECT_TRUE(AllBytes(h[i], 0, CacheHandleSize(h[i]), uint8_t(i + 1)));
    EXPECT_EQ(CacheHandleTag(h[i]), kCacheTagDefault);
    EXPECT_LT(BlockOf(h[i]).offset, before[i]);
  }
  // Blocks 1, 2, 5 slid together before the locked block; the hole left in
  // front of it took block 7; 9-11 follow the locked one with no gap.
  EXPECT_EQ(BlockOf(h[2]).offset, BlockOf(h[1]).offset + uint32_t(CacheHandleBlockBytes(h[1])));
  EXPECT_LT(BlockOf(h[7]).offset, lockedAt);
  EXPECT_EQ(BlockOf(h[9]).offset, lockedAt + uint32_t(CacheHandleBlockBytes(h[6])));
  EXPECT_EQ(FreeBlocks().size(), 2u);  // what is left of the hole, and the rest
}

// At most 32 holes in front of fixed blocks are remembered: later blocks drop
// into those, never into the ones after.
TEST_F(CacheZoneTest, CompactionRemembersThirtyTwoHoles) {
  PrimeMasterPointers();
  std::vector<TbxHandle> gaps, movers;
  for (int i = 0; i < 40; ++i) {
    gaps.push_back(CacheHandleNew(24, kCacheTagDefault));  // 40 bytes a block
    CacheHandleLock(CacheHandleNew(4, kCacheTagDefault));
  }
  for (int i = 0; i < 40; ++i) movers.push_back(CacheHandleNew(24, kCacheTagDefault));
  CacheHandleLock(CacheHandleNew(4, kCacheTagDefault));  // so the movers cannot just slide
  std::vector<uint32_t> holes;
  for (TbxHandle g : gaps) {
    holes.push_back(BlockOf(g).offset);
    CacheHandleDispose(g);
  }
  CacheZoneCompact();
  EXPECT_TRUE(ZoneIsConsistent());
  std::vector<uint32_t> placed;
  for (TbxHandle m : movers) placed.push_back(BlockOf(m).offset);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(placed[i], holes[i]) << i;
  const std::vector<CacheBlockInfo> free = FreeBlocks();
  for (int i = 32; i < 40; ++i) {
    EXPECT_TRUE(std::any_of(free.begin(), free.end(), [&](const CacheBlockInfo& b) {
      return b.offset == holes[i];
    })) << i;
    EXPECT_GT(placed[i], holes[39]) << i;
  }
}

TEST_F(CacheZoneTest, MoveIntoPutsKeptDataInTheFreedBlock) {
  PrimeMasterPointers();
  const TbxHandle old = CacheHandleNew(200, kCacheTagRecordCacheLevel);
  CacheHandleLock(CacheHandleNew(4, kCacheTagDefault));
  const TbxHandle kept = CacheHandleNew(150, kCacheTagRecordBlock);
  CacheHandleNew(4, kCacheTagDefault);
  Fill(kept, 0x77);
  CacheHandleSetState(kept, kTbxHandlePurgeable);
  const uint32_t oldAt = BlockOf(old).offset;
  CacheHandleMoveInto(old, kept);
  EXPECT_EQ(LastEngineError, 0);
  EXPECT_FALSE(CacheHandleInZone(old));
  EXPECT_EQ(BlockOf(kept).offset, oldAt);
  EXPECT_EQ(CacheHandleTag(kept), kCacheTagRecordBlock);
  EXPECT_EQ(CacheHandleGetState(kept), kTbxHandlePurgeable);
  EXPECT_EQ(CacheHandleSize(kept), 150);
  EXPECT_TRUE(AllBytes(kept, 0, 150, 0x77));
  EXPECT_TRUE(ZoneIsConsistent());

  // Too small a block, or a locked kept handle: kept stays.
  const TbxHandle small = CacheHandleNew(20, kCacheTagDefault);
  CacheHandleNew(4, kCacheTagDefault);
  CacheHandleMoveInto(small, kept);
  EXPECT_EQ(BlockOf(kept).offset, oldAt);
  const TbxHandle large = CacheHandleNew(400, kCacheTagDefault);
  CacheHandleNew(4, kCacheTagDefault);
  void* p = CacheHandleLock(kept);
  CacheHandleMoveInto(large, kept);
  EXPECT_EQ(CacheHandleDeref(kept), p);
  EXPECT_FALSE(CacheHandleInZone(large));
  EXPECT_TRUE(ZoneIsConsistent());
}

// A zone full of blocks: the shortage path asks the flush for the amounts of
// the text, and without a flush that frees anything the request fails.
TEST_F(CacheZoneTest, ShortageAsksTheFlushThenFails) {
  SetCacheZoneFlushProc(RecordingFlush);
  CacheHandleLock(CacheHandleNew(CacheZoneFreeBytes() - 16 - 1000, kCacheTagDefault));
  const int32_t freeBytes = CacheZoneFreeBytes();
  ASSERT_EQ(CacheFlushAmount(), 64 * 1024);
  EXPECT_FALSE(CacheHandleNewWithFlags(2000, false, kCacheTagIndexPage));
  EXPECT_EQ(LastEngineError, -108);
  // First the shortfall against max(flush amount, size + 16), then the whole.
  ASSERT_EQ(gFlushAsks.size(), 2u);
  EXPECT_EQ(gFlushAsks[0], 64 * 1024 - freeBytes);
  EXPECT_EQ(gFlushAsks[1], 64 * 1024);
  EXPECT_TRUE(ZoneIsConsistent());

  // With the fallback the handle comes from the platform.
  gFlushAsks.clear();
  const TbxHandle p = CacheHandleNew(2000, kCacheTagIndexPage);
  ASSERT_TRUE(p);
  EXPECT_FALSE(CacheHandleInZone(p));
  EXPECT_TRUE(TbxHandleIsValid(p));
  EXPECT_EQ(LastEngineError, 0);
  EXPECT_EQ(gFlushAsks.size(), 2u);
  CacheHandleDispose(p);
}

// Four segments between locked blocks, each [2000 free][4000 movable][locked]:
// a compaction can only slide each movable block down over its own gap, so
// it can make no block of 3000 though 8064 bytes are free.  The shortage then
// moves nothing (a compaction would move every block of the zone and gain
// nothing) and still asks the flush; once two locks go, compacting can join
// three gaps and the request is met.
TEST_F(CacheZoneTest, AShortageNoCompactionCanMeetMovesNoBlock) {
  SetCacheZoneFlushProc(RecordingFlush);
  PrimeMasterPointers();
  std::vector<TbxHandle> gaps, movers, locks;
  for (int i = 0; i < 4; ++i) {
    gaps.push_back(CacheHandleNew(2000, kCacheTagDefault));
    movers.push_back(CacheHandleNew(4000, kCacheTagRecordBlock));
    locks.push_back(CacheHandleNew(4, kCacheTagDefault));
    CacheHandleLock(locks.back());
    Fill(movers.back(), uint8_t(0x40 + i));
  }
  CacheHandleLock(CacheHandleNew(CacheZoneFreeBytes() - 16, kCacheTagDefault));
  for (TbxHandle g : gaps) CacheHandleDispose(g);
  ASSERT_EQ(CacheZoneFreeBytes(), 4 * 2016);
  const std::vector<CacheBlockInfo> before = CacheZoneBlocks();
  const uint32_t rover = CacheZoneRover();
  const uint32_t firstMover = BlockOf(movers[0]).offset;

  EXPECT_FALSE(CacheHandleNewWithFlags(3000, false, kCacheTagIndexPage));
  EXPECT_EQ(LastEngineError, -108);
  ASSERT_EQ(gFlushAsks.size(), 2u);
  EXPECT_EQ(gFlushAsks[0], 64 * 1024 - 4 * 2016);
  EXPECT_EQ(gFlushAsks[1], 64 * 1024);
  const std::vector<CacheBlockInfo> after = CacheZoneBlocks();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].offset, before[i].offset) << i;
    EXPECT_EQ(after[i].flags, before[i].flags) << i;
  }
  EXPECT_EQ(CacheZoneRover(), rover);
  EXPECT_TRUE(ZoneIsConsistent());

  CacheHandleUnlock(locks[0]);
  CacheHandleUnlock(locks[1]);
  const TbxHandle h = CacheHandleNewWithFlags(3000, false, kCacheTagIndexPage);
  ASSERT_TRUE(CacheHandleInZone(h));
  EXPECT_LT(BlockOf(movers[0]).offset, firstMover);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(AllBytes(movers[i], 0, 4000, uint8_t(0x40 + i))) << i;
  EXPECT_TRUE(ZoneIsConsistent());
}

TEST_F(CacheZoneTest, ShortageWithoutFlushProcFreesNothing) {
  const TbxHandle big = CacheHandleNew(CacheZoneFreeBytes() - 16, kCacheTagDefault);
  ASSERT_TRUE(CacheHandleInZone(big));
  EXPECT_FALSE(CacheHandleNewWithFlags(4, false, kCacheTagDefault));
  EXPECT_TRUE(CacheHandleInZone(big));
  EXPECT_EQ(CacheZoneFreeBytes(), 0);
}

TEST_F(CacheZoneTest, FlushThatFreesBlocksLetsTheAllocationSucceed) {
  SetCacheZoneFlushProc(DisposingFlush);
  for (int i = 0; i < 7; ++i) gVictims.push_back(CacheHandleNew(30000, kCacheTagRecordBlock));
  CacheHandleLock(CacheHandleNew(CacheZoneFreeBytes() - 16, kCacheTagDefault));
  const TbxHandle h = CacheHandleNewWithFlags(50000, false, kCacheTagIndexPage);
  ASSERT_TRUE(CacheHandleInZone(h));
  ASSERT_EQ(gFlushAsks.size(), 1u);
  EXPECT_EQ(gFlushAsks[0], 64 * 1024);  // nothing was free
  EXPECT_TRUE(AllBytes(h, 0, 50000, 0));
  EXPECT_TRUE(ZoneIsConsistent());
}

// The flush may dispose of the very handle being resized: the resize reports
// a dead handle and the zone stays sound.
TEST_F(CacheZoneTest, ResizeSurvivesTheFlushDisposingTheHandle) {
  SetCacheZoneFlushProc(DisposingFlush);
  const TbxHandle h = CacheHandleNew(30000, kCacheTagRecordBlock);
  CacheHandleLock(CacheHandleNew(8, kCacheTagDefault));
  CacheHandleLock(CacheHandleNew(CacheZoneFreeBytes() - 16, kCacheTagDefault));
  gVictims.push_back(h);
  EXPECT_EQ(CacheHandleSetSize(h, 40000), kMemWZErr);
  EXPECT_FALSE(CacheHandleInZone(h));
  EXPECT_TRUE(ZoneIsConsistent());
}

TEST_F(CacheZoneTest, TooLargeRequestFailsAtOnce) {
  SetCacheZoneFlushProc(RecordingFlush);
  EXPECT_FALSE(CacheHandleNewWithFlags(Usable(), false, kCacheTagDefault));
  EXPECT_EQ(LastEngineError, -108);
  const TbxHandle p = CacheHandleNew(Usable(), kCacheTagDefault);
  EXPECT_TRUE(TbxHandleIsValid(p));
  EXPECT_FALSE(CacheHandleInZone(p));
  EXPECT_TRUE(gFlushAsks.empty());
  CacheHandleDispose(p);
  // The whole zone proper less one header does fit.
  EXPECT_TRUE(CacheHandleInZone(CacheHandleNewWithFlags(Usable() - 16, false, kCacheTagDefault)));
}

TEST_F(CacheZoneTest, DefaultFallbackFollowsTheSetting) {
  CacheHandleLock(CacheHandleNew(CacheZoneFreeBytes() - 16, kCacheTagDefault));
  const TbxHandle p = CacheHandleNewDefault(10, kCacheTagDefault);
  EXPECT_TRUE(TbxHandleIsValid(p));
  CacheHandleDispose(p);
  SetCacheZoneDefaultFallback(false);
  EXPECT_FALSE(CacheHandleNewDefault(10, kCacheTagDefault));
  EXPECT_EQ(LastEngineError, -108);
}

// The search gives up after 1200 free blocks: a fitting block behind 1300
// small ones is found only after the shortage path.
TEST_F(CacheZoneTest, SearchLooksAtMostAtTwelveHundredFreeBlocks) {
  ResetCacheZoneForTests();
  ASSERT_GT(CacheZoneCreate(256 * 1024, 64 * 1024), 0);
  SetCacheZoneFlushProc(RecordingFlush);
  std::vector<TbxHandle> small;
  for (int i = 0; i < 2600; ++i) small.push_back(CacheHandleNew(4, kCacheTagDefault));
  TbxHandle b = CacheHandleNew(8192, kCacheTagDefault);
  CacheHandleNew(CacheZoneFreeBytes() - 16, kCacheTagDefault);  // the rover goes to the start
  CacheHandleDispose(b);
  b = CacheHandleNew(8192, kCacheTagDefault);  // the rover moves past it
  for (int i = 0; i < 2600; ++i) {
    if (i % 2 == 0) CacheHandleDispose(small[i]);
    else CacheHandleLock(small[i]);
  }
  const uint32_t bAt = BlockOf(b).offset;
  CacheHandleDispose(b);
  ASSERT_TRUE(ZoneIsConsistent());
  ASSERT_EQ(FreeBlocks().size(), 1301u);
  const TbxHandle h = CacheHandleNewWithFlags(8000, false, kCacheTagDefault);
  EXPECT_TRUE(CacheHandleInZone(h));
  EXPECT_EQ(gFlushAsks.size(), 1u);
  EXPECT_GT(BlockOf(h).offset, bAt);  // the filler slid down over b's space
  EXPECT_TRUE(ZoneIsConsistent());
}

// The search also gives up after 1200000 blocks, counted from the rover and
// round the end of the zone, when the zone holds more blocks than that.
// Layout: [B: hole T of 64 KB][1200100 small blocks][D: hole U of 32 KB][filler].
TEST_F(CacheZoneTest, SearchLooksAtMostAtTwelveHundredThousandBlocks) {
  ResetCacheZoneForTests();
  ASSERT_GT(CacheZoneCreate(40 << 20, 40 << 20), 0);
  constexpr int32_t kBig = 65536, kSmall = 32768, kBound = 1200000;
  const TbxHandle b = CacheHandleNew(kBig + 20, kCacheTagDefault);
  for (int i = 0; i < kBound + 100; ++i)
    ASSERT_TRUE(CacheHandleInZone(CacheHandleNew(4, kCacheTagDefault)));
  const TbxHandle d = CacheHandleNew(kSmall + 20, kCacheTagDefault);
  CacheHandleNew(CacheZoneFreeBytes() - 16, kCacheTagDefault);
  ASSERT_EQ(CacheZoneFreeBytes(), 0);
  ASSERT_EQ(CacheHandleSetSize(b, 4), 0);
  ASSERT_EQ(CacheHandleSetSize(d, 4), 0);
  const std::vector<CacheBlockInfo> blocks = CacheZoneBlocks();
  const std::vector<CacheBlockInfo> holes = FreeBlocks();
  ASSERT_EQ(holes.size(), 2u);
  ASSERT_EQ(holes[0].size, kBig);
  ASSERT_EQ(holes[1].size, kSmall);
  const int64_t count = int64_t(blocks.size()) - 1;  // without the end marker
  int64_t t = -1, u = -1;
  for (int64_t i = 0; i < count; ++i) {
    if (blocks[size_t(i)].offset == holes[0].offset) t = i;
    if (blocks[size_t(i)].offset == holes[1].offset) u = i;
  }
  ASSERT_GT(u - kBound, t);
  const struct {
    const char* what;
    int64_t rover;  // index of the block the search starts at
    int32_t request;
    uint32_t found;
  } kCases[] = {
      {"U is the 1200000th block on", u - kBound, kSmall, 0},
      {"U is the 1199999th block on", u - kBound + 1, kSmall, holes[1].offset},
      {"T is the 1200000th block, round the end", count + t - kBound, kBig, 0},
      {"T is the 1199999th block, round the end", count + t - kBound + 1, kBig, holes[0].offset},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    cache_zone::Record().rover = blocks[size_t(c.rover)].offset;
    EXPECT_EQ(cache_zone::SearchFreeBlock(c.request), c.found);
  }
  EXPECT_TRUE(ZoneIsConsistent());
}

// When no free block is large enough for a master-pointer block, a run of
// movable blocks is emptied for it without calling the flush.
TEST_F(CacheZoneTest, MasterBlockFindsRoomByMoving) {
  ResetCacheZoneForTests();
  ASSERT_EQ(CacheZoneCreate(36864, 36864), 36864);
  SetCacheZoneFlushProc(RecordingFlush);
  std::vector<TbxHandle> h;
  for (int i = 0; i < 7; ++i) h.push_back(CacheHandleNew(4016, kCacheTagDefault));
  h.push_back(CacheHandleNew(CacheZoneFreeBytes() - 16, kCacheTagDefault));
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(CacheHandleSetSize(h[i], 1000), 0);
    Fill(h[i], uint8_t(0x10 + i));
  }
  for (const CacheBlockInfo& f : FreeBlocks()) ASSERT_LT(f.size, 4096);
  const uint32_t firstAt = BlockOf(h[0]).offset;
  const TbxHandle ninth = CacheHandleNew(100, kCacheTagDefault);
  ASSERT_TRUE(CacheHandleInZone(ninth));
  EXPECT_TRUE(gFlushAsks.empty());
  const std::vector<CacheBlockInfo> blocks = CacheZoneBlocks();
  EXPECT_EQ(blocks.front().offset, firstAt);
  EXPECT_EQ(blocks.front().tag, kCacheTagMasterPointers);
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(AllBytes(h[i], 0, 1000, uint8_t(0x10 + i))) << i;
  EXPECT_TRUE(ZoneIsConsistent());
}

// ---- Making the zone ----

class CacheZoneCreateTest : public testing::Test {
 protected:
  void TearDown() override { ResetCacheZoneForTests(); }
};

TEST_F(CacheZoneCreateTest, RoundsUpToPagesAndRetriesOnePageSmaller) {
  const int32_t page = Page();
  EXPECT_EQ(CacheZoneCreate(10 * page + 1, page), 11 * page);
  EXPECT_EQ(CacheZoneSize(), 11 * page);
  CacheZoneDispose();

  tbx::SetMemoryLimit(tbx::MemoryInUse() + 7 * page + 100);
  EXPECT_EQ(CacheZoneCreate(20 * page, 4 * page), 7 * page);
  EXPECT_TRUE(CacheZoneExists());
  EXPECT_EQ(CacheZoneFreeBytes(), 7 * page - 108);
  CacheZoneDispose();

  tbx::FailAllocation(1);
  EXPECT_EQ(CacheZoneCreate(8 * page, 4 * page), 7 * page);
  CacheZoneDispose();
  tbx::ResetMemoryControls();
}

TEST_F(CacheZoneCreateTest, NothingBelowTheMinimumLeavesNoZone) {
  const int32_t page = Page();
  tbx::SetMemoryLimit(tbx::MemoryInUse() + 3 * page);
  EXPECT_EQ(CacheZoneCreate(20 * page, 4 * page), 0);
  EXPECT_FALSE(CacheZoneExists());
  EXPECT_EQ(CacheZoneFreeBytes(), 0);
  tbx::SetMemoryLimit(0);
  // Every handle then comes from the platform, with or without the fallback.
  const TbxHandle h = CacheHandleNewWithFlags(100, false, kCacheTagDefault);
  EXPECT_TRUE(TbxHandleIsValid(h));
  EXPECT_FALSE(CacheHandleInZone(h));
  CacheHandleDispose(h);
  EXPECT_EQ(CacheFlushAmount(), 512 * 1024);
}

TEST_F(CacheZoneCreateTest, DisposeGivesTheMemoryBack) {
  const int64_t before = tbx::MemoryInUse();
  ASSERT_GT(CacheZoneCreate(64 * 1024, 64 * 1024), 0);
  for (int i = 0; i < 20; ++i) CacheHandleNew(100, kCacheTagDefault);
  EXPECT_EQ(tbx::MemoryInUse(), before + 64 * 1024);
  CacheZoneDispose();
  EXPECT_EQ(tbx::MemoryInUse(), before);
  EXPECT_FALSE(CacheZoneExists());
}

TEST_F(CacheZoneCreateTest, FlushAmountFollowsTheZoneSize) {
  constexpr int32_t kMB = 1024 * 1024;
  struct Case {
    int32_t size, amount;
  };
  const Case kCases[] = {
      {kMB, kMB / 4},
      {2 * kMB, kMB / 2},
      {4 * kMB, int32_t(std::log(4.0) * kMB)},
      {16 * kMB, int32_t(std::log(16.0) * kMB)},
  };
  for (const Case& c : kCases) {
    ASSERT_EQ(CacheZoneCreate(c.size, c.size), c.size);
    EXPECT_EQ(CacheFlushAmount(), c.amount) << c.size;
    CacheZoneDispose();
  }
}

}  // namespace
