#include "engine/cache/record_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_services.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_time.h"
#include "processes/process_seam.h"

namespace {

// Yields of the fake process layer: each advances the fake clock, and a
// scripted yield may end the put another process had in progress.
tbx::FakeClock* gClock = nullptr;
int gYields = 0;
int gEndPutAfter = -1;
std::vector<uint32_t> gBusyWaits;

void FakeYield() {
  ++gYields;
  if (gClock) gClock->AdvanceTicks(100);
  if (gYields == gEndPutAfter) gRecordCachePutMarker = 0;
}
// Another process removes record gRemoveDuringWait while this one waits.
int32_t gRemoveDuringWait = -1;
void FakeBusyWait(uint32_t object) {
  gBusyWaits.push_back(object);
  const int32_t record = gRemoveDuringWait;
  gRemoveDuringWait = -1;
  if (record >= 0) RecordCacheRemove(record, 1);
}

class RecordCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    EngineSetTableCount(2);
    EngineSizeLockAreas(2, 0, 0);
    gDataFile.dataModified = 0;
    gYields = 0;
    gEndPutAfter = -1;
    gBusyWaits.clear();
    gRemoveDuringWait = -1;
    ProcessTestSeam s;
    s.yield = FakeYield;
    s.wait_for_object_release = FakeBusyWait;
    SetProcessTestSeam(s);
    tbx::SetClock(&clock_);
    gClock = &clock_;
    handlesBefore_ = tbx::LiveHandleCount();
  }
  void TearDown() override {
    RecordCacheReleaseTable(1);
    RecordCacheReleaseTable(2);
    EXPECT_EQ(tbx::LiveHandleCount(), handlesBefore_) << "the cache leaked handles";
    EngineClearTables();
    EngineFreeLockAreas();
    SetProcessTestSeam({});
    gRecordCachePutMarker = 0;
    gRecordCacheEntryInUse = TbxHandle{};
    gClock = nullptr;
  }

  // A cached record: prefix flags, use count 0, address 0, then payload.
  static TbxHandle Cached(uint8_t flags, int32_t size = 16) {
    TbxHandle h = CacheHandleNew(size, kCacheTagRecordBlock);
    static_cast<uint8_t*>(TbxHandleDeref(h))[0] = flags;
    return h;
  }
  static uint8_t Byte(TbxHandle h, int at) { return static_cast<uint8_t*>(TbxHandleDeref(h))[at]; }
  static void SetByte(TbxHandle h, int at, uint8_t v) {
    static_cast<uint8_t*>(TbxHandleDeref(h))[at] = v;
  }
  static TbxHandle Slot(TbxHandle level, int i) {
    uint32_t id;
    std::memcpy(&id, static_cast<uint8_t*>(TbxHandleDeref(level)) + 4 * i, 4);
    return TbxHandle{id};
  }
  static TbxHandle Level1(int16_t table) { return EngineTable(table)->recordCacheLevel1; }

  tbx::FakeClock clock_;
  int64_t handlesBefore_ = 0;
};

TEST_F(RecordCacheTest, RecordNumberBitsPickTheSlotsOfTheThreeLevels) {
  const TbxHandle h = Cached(0);
  ASSERT_TRUE(RecordCachePut(0x012345, 1, h));
  const TbxHandle l1 = Level1(1);
  ASSERT_TRUE(l1);
  EXPECT_EQ(TbxHandleGetSize(l1), 1024);
  const TbxHandle l2 = Slot(l1, 0x01);
  ASSERT_TRUE(l2);
  const TbxHandle l3 = Slot(l2, 0x23);
  ASSERT_TRUE(l3);
  EXPECT_EQ(Slot(l3, 0x45), h);
  for (int i = 0; i < 256; ++i) {
    if (i != 0x01) {
      EXPECT_FALSE(Slot(l1, i)) << i;
    }
    if (i != 0x45) {
      EXPECT_FALSE(Slot(l3, i)) << i;
    }
  }
  EXPECT_EQ(RecordCacheFind(0x012345, 1), h);
  EXPECT_FALSE(RecordCacheFind(0x012345, 2));
  EXPECT_FALSE(RecordCacheFind(0x012346, 1));
}

TEST_F(RecordCacheTest, UseCountStartsAtOneAndAReplacementTakesTheOldCountPlusOne) {
  struct Case {
    uint8_t oldCount, want;
  };
  const Case cases[] = {{1, 2}, {4, 5}, {9, 10}, {10, 10}};
  for (const Case& c : cases) {
    const TbxHandle first = Cached(0);
    ASSERT_TRUE(RecordCachePut(7, 1, first));
    EXPECT_EQ(Byte(first, 1), 1);
    SetByte(first, 1, c.oldCount);
    const TbxHandle second = Cached(0);
    ASSERT_TRUE(RecordCachePut(7, 1, second));
    EXPECT_EQ(Byte(second, 1), c.want) << int(c.oldCount);
    EXPECT_FALSE(TbxHandleIsValid(first)) << "the replaced entry is freed";
    EXPECT_EQ(RecordCacheFind(7, 1), second);
    EXPECT_EQ(gBusyWaits.size(), 1u) << "the old entry's busy slot is awaited";
    RecordCacheRemove(7, 1);
    gBusyWaits.clear();
  }
}

TEST_F(RecordCacheTest, APutWhoseOldEntryIsRemovedDuringTheWaitStillStoresTheRecord) {
  ASSERT_TRUE(RecordCachePut(7, 1, Cached(0)));
  gRemoveDuringWait = 7;  // frees the entry and, it being alone, every level
  const TbxHandle h = Cached(0);
  ASSERT_TRUE(RecordCachePut(7, 1, h));
  EXPECT_EQ(RecordCacheFind(7, 1), h);
  EXPECT_EQ(Byte(h, 1), 2) << "a first put (1), then the find";
}

TEST_F(RecordCacheTest, FindRaisesTheUseCountUpToTen) {
  const TbxHandle h = Cached(0);
  ASSERT_TRUE(RecordCachePut(3, 1, h));
  for (int i = 0; i < 20; ++i) RecordCacheFind(3, 1);
  EXPECT_EQ(Byte(h, 1), 10);
}

TEST_F(RecordCacheTest, OnlyAnEntryToBeWrittenRaisesDataModified) {
  ASSERT_TRUE(RecordCachePut(1, 1, Cached(0)));
  EXPECT_EQ(gDataFile.dataModified, 0);
  ASSERT_TRUE(RecordCachePut(2, 1, Cached(kCachedToWrite)));
  EXPECT_EQ(gDataFile.dataModified, 1);
}

TEST_F(RecordCacheTest, RefusedPutsLeaveTheHandleWithTheCaller) {
  const TbxHandle h = Cached(0);
  const TbxHandle tiny = CacheHandleNew(5, kCacheTagRecordBlock);
  EXPECT_FALSE(RecordCachePut(-1, 1, h));
  EXPECT_FALSE(RecordCachePut(0x1000000, 1, h));
  EXPECT_FALSE(RecordCachePut(1, 3, h));
  EXPECT_FALSE(RecordCachePut(1, 1, tiny));
  EXPECT_FALSE(Level1(1));
  EXPECT_TRUE(TbxHandleIsValid(h));
  tbx::FailAllocation(1);
  EXPECT_FALSE(RecordCachePut(1, 1, h)) << "a level that cannot be made";
  EXPECT_EQ(gRecordCachePutMarker, 0) << "a failed put clears the marker";
  TbxHandleDispose(h);
  TbxHandleDispose(tiny);
}

TEST_F(RecordCacheTest, APutWaitsForAnotherPutAtMost1199Ticks) {
  gRecordCachePutMarker = 2;  // another process is in the middle of a put
  const uint32_t start = TbxTickCount();
  ASSERT_TRUE(RecordCachePut(1, 1, Cached(0)));
  const uint32_t waited = TbxTickCount() - start;
  EXPECT_GE(waited, 1199u);
  EXPECT_LT(waited, 1199u + 100u);
  EXPECT_EQ(gYields, 12);
  EXPECT_EQ(gRecordCachePutMarker, 0);
}

TEST_F(RecordCacheTest, APutGoesOnAsSoonAsTheOtherPutEnds) {
  gRecordCachePutMarker = 2;
  gEndPutAfter = 3;
  ASSERT_TRUE(RecordCachePut(1, 1, Cached(0)));
  EXPECT_EQ(gYields, 3);
}

TEST_F(RecordCacheTest, RemoveFreesEmptyLevelsInnermostFirstUnlessLocked) {
  // Records 0x010203 and 0x010204 share all three levels.
  struct Case {
    const char* name;
    EngineLockArea* area;
    int32_t bit;
    bool l3Stays, l2Stays, l1Stays;
  };
  const Case cases[] = {
      {"no lock", nullptr, 0, false, false, false},
      {"third level locked", &gLockRecordCache[2], 0x02, true, true, true},
      {"second level locked", &gLockRecordCache[1], 0x01, false, true, true},
      {"table locked", &gLockRecordCache[0], 1, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(RecordCachePut(0x010203, 1, Cached(0)));
    ASSERT_TRUE(RecordCachePut(0x010204, 1, Cached(0)));
    if (c.area) BitLockAcquire(c.area, c.bit);
    RecordCacheRemove(0x010203, 1);
    ASSERT_TRUE(Level1(1)) << "a level still in use stays";
    EXPECT_TRUE(RecordCacheFind(0x010204, 1));
    gDataFile.dataModified = 0;
    RecordCacheRemove(0x010204, 1);
    EXPECT_EQ(gDataFile.dataModified, 1);
    const TbxHandle l1 = Level1(1);
    EXPECT_EQ(bool(l1), c.l1Stays);
    const TbxHandle l2 = l1 ? Slot(l1, 0x01) : TbxHandle{};
    EXPECT_EQ(bool(l2), c.l2Stays);
    EXPECT_EQ(bool(l2 ? Slot(l2, 0x02) : TbxHandle{}), c.l3Stays);
    if (c.area) BitLockRelease(c.area, c.bit);
    RecordCacheReleaseTable(1);
  }
}

TEST_F(RecordCacheTest, RemovingAnAbsentRecordChangesNothing) {
  RecordCacheRemove(5, 1);
  EXPECT_EQ(gDataFile.dataModified, 0);
  EXPECT_TRUE(gBusyWaits.empty());
}

TEST_F(RecordCacheTest, MemoryReleaseFreesCleanEntriesUpToTheUseLimit) {
  const TbxHandle once = Cached(0), twice = Cached(0), dirty = Cached(kCachedToWrite),
                  saving = Cached(kCachedBeingSaved), loading = Cached(0), other = Cached(0);
  ASSERT_TRUE(RecordCachePut(1, 1, once));
  ASSERT_TRUE(RecordCachePut(2, 1, twice));
  ASSERT_TRUE(RecordCachePut(3, 1, dirty));
  ASSERT_TRUE(RecordCachePut(4, 1, saving));
  ASSERT_TRUE(RecordCachePut(5, 1, loading));
  ASSERT_TRUE(RecordCachePut(1, 2, other));
  RecordCacheFind(2, 1);  // use count 2
  gRecordCacheEntryInUse = loading;
  gRecordCachePutMarker = 2;  // table 2 is being changed by a put

  EXPECT_GE(ReleaseRecordCacheMemory(1 << 20, 1), 16);
  EXPECT_FALSE(RecordCacheFind(1, 1));
  EXPECT_TRUE(RecordCacheFind(2, 1));
  EXPECT_GT(ReleaseRecordCacheMemory(1 << 20, -1), 0);
  EXPECT_FALSE(RecordCacheFind(2, 1));
  EXPECT_EQ(RecordCacheFind(3, 1), dirty);
  EXPECT_EQ(RecordCacheFind(4, 1), saving);
  EXPECT_EQ(RecordCacheFind(5, 1), loading);
  EXPECT_EQ(RecordCacheFind(1, 2), other);
  EXPECT_EQ(ReleaseRecordCacheMemory(0, -1), 0) << "nothing wanted, nothing freed";
}

TEST_F(RecordCacheTest, MemoryReleaseStopsOnceEnoughIsFreedAndDropsEmptyLevels) {
  for (int32_t r = 0; r < 4; ++r) ASSERT_TRUE(RecordCachePut(r << 16, 1, Cached(0)));
  EXPECT_GE(ReleaseRecordCacheMemory(1, -1), 16);
  int left = 0;
  for (int32_t r = 0; r < 4; ++r) left += bool(RecordCacheFind(r << 16, 1));
  EXPECT_EQ(left, 3) << "one entry is enough for one byte";
  ReleaseRecordCacheMemory(1 << 20, -1);
  EXPECT_FALSE(Level1(1));
}

TEST_F(RecordCacheTest, AgingLowersUseCountsAboveOneExceptInTheTableBeingPut) {
  const TbxHandle a = Cached(0), b = Cached(0), c = Cached(0), d = Cached(0);
  RecordCachePut(1, 1, a);
  RecordCachePut(2, 1, b);
  RecordCachePut(3, 1, c);
  RecordCachePut(1, 2, d);
  SetByte(b, 1, 3);
  SetByte(c, 1, 10);
  SetByte(d, 1, 5);
  gRecordCachePutMarker = 2;
  AgeRecordCache();
  EXPECT_EQ(Byte(a, 1), 1);
  EXPECT_EQ(Byte(b, 1), 2);
  EXPECT_EQ(Byte(c, 1), 9);
  EXPECT_EQ(Byte(d, 1), 5);
}

TEST_F(RecordCacheTest, DirtyRecordsAreThoseToBeWrittenAndNotBeingSaved) {
  RecordCachePut(0x20001, 2, Cached(kCachedToWrite));
  RecordCachePut(9, 1, Cached(kCachedToWrite | kCachedBeingSaved));
  RecordCachePut(8, 1, Cached(0));
  RecordCachePut(7, 1, Cached(kCachedToWrite));
  std::vector<std::pair<int16_t, int32_t>> seen;
  ForEachDirtyRecord([&](int16_t t, int32_t r, TbxHandle h) {
    seen.emplace_back(t, r);
    SetByte(h, 0, 0);  // the flush writes it
  });
  const std::vector<std::pair<int16_t, int32_t>> want = {{1, 7}, {2, 0x20001}};
  EXPECT_EQ(seen, want);
  seen.clear();
  ForEachDirtyRecord([&](int16_t t, int32_t r, TbxHandle) { seen.emplace_back(t, r); });
  EXPECT_TRUE(seen.empty());
}

}  // namespace
