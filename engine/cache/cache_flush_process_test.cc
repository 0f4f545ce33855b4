// The flush process's timing on the fake clock, and asking it for a flush.
#include <gtest/gtest.h>

#include "engine/cache/cache_flush.h"
#include "engine/cache/cache_manager.h"
#include "engine/cache/flush_index_hooks.h"
#include "engine/context/engine_fixture_test_support.h"
#include "engine/context/engine_services.h"
#include "processes/process_seam.h"

namespace {

int gYields = 0;
bool gInFlush = false;

// The other processes' side: every yield of a process other than the flush
// process lets the flush process run one round.
void YieldToFlushProcess() {
  ++gYields;
  if (gInFlush) return;
  gInFlush = true;
  CacheFlushProcessStep();
  gInFlush = false;
}

class FlushProcessTest : public engine_test::EngineFileTest {
 protected:
  void SetUp() override {
    EngineFileTest::SetUp();
    ASSERT_EQ(CreateDataFile({{{"name", kFieldAlpha}}}), 0);
    gYields = 0;
    gInFlush = false;
    CacheFlushSetProcessNumber(2);
  }
  void TearDown() override {
    SetProcessTestSeam({});
    ResetCacheFlushForTests();
    EngineFileTest::TearDown();
  }
  // One round of the process at the clock's time; true when it flushed.
  bool Round() {
    gDataFile.dataModified = 1;
    const int32_t before = CacheFlushCount();
    EXPECT_TRUE(CacheFlushProcessStep());
    return CacheFlushCount() != before;
  }
};

TEST_F(FlushProcessTest, FlushesAtMostOnceIn3600TicksForAShortInterval) {
  CacheFlushSetInterval(15);
  clock_.AdvanceTicks(3000);
  EXPECT_FALSE(Round());
  clock_.AdvanceTicks(601);
  EXPECT_TRUE(Round());
  EXPECT_EQ(gCacheFlush.lastFlushTick, 3601u);
  EXPECT_FALSE(gDataFile.dataModified);
  clock_.AdvanceTicks(3600);
  EXPECT_FALSE(Round());  // not more than 3600 yet
  clock_.AdvanceTicks(1);
  EXPECT_TRUE(Round());
}

TEST_F(FlushProcessTest, ALongerIntervalIsTakenAsTicks) {
  CacheFlushSetInterval(5000);
  clock_.AdvanceTicks(4000);
  EXPECT_FALSE(Round());
  clock_.AdvanceTicks(1001);
  EXPECT_TRUE(Round());
}

TEST_F(FlushProcessTest, MakeDueBackDatesByIntervalTimes3600Plus5000) {
  CacheFlushSetInterval(15);
  clock_.AdvanceTicks(100000);
  gCacheFlush.lastFlushTick = 99000;
  CacheFlushMakeDue();
  EXPECT_EQ(gCacheFlush.lastFlushTick, 99000u - (15u * 3600u + 5000u));
  EXPECT_TRUE(Round());
}

TEST_F(FlushProcessTest, WithoutADatabaseTheProcessNeverFlushes) {
  ResetDataFileForTests();
  clock_.AdvanceTicks(1000000);
  gDataFile.dataModified = 1;
  EXPECT_TRUE(CacheFlushProcessStep());
  EXPECT_EQ(CacheFlushCount(), 0);
}

TEST_F(FlushProcessTest, FlushNowAsksTheProcessAndWaitsForIt) {
  ProcessTestSeam seam;
  seam.yield = YieldToFlushProcess;
  seam.in_flush_process = [] { return gInFlush; };
  SetProcessTestSeam(seam);
  CacheFlushSetInterval(15);
  clock_.AdvanceTicks(10);  // far from due by the clock alone

  // Nothing modified: back at once, nothing asked.
  gDataFile.dataModified = 0;
  const uint32_t last = gCacheFlush.lastFlushTick;
  CacheFlushNow(false);
  EXPECT_EQ(gYields, 0);
  EXPECT_EQ(gCacheFlush.lastFlushTick, last);

  gDataFile.dataModified = 1;
  const int32_t before = CacheFlushCount();
  CacheFlushNow(false);
  EXPECT_GE(gYields, 1);
  EXPECT_EQ(CacheFlushCount(), before + 1);
  EXPECT_FALSE(gDataFile.dataModified);
  EXPECT_EQ(gCacheFlush.lastFlushTick, 10u);  // noted by the process
}

TEST_F(FlushProcessTest, FlushNowStopsWaitingForAProcessThatWillNotFlush) {
  ProcessTestSeam seam;
  seam.yield = YieldToFlushProcess;
  seam.in_flush_process = [] { return gInFlush; };
  SetProcessTestSeam(seam);
  gDataFile.segments[0].readOnly = 1;
  gDataFile.dataModified = 1;
  CacheFlushNow(false);
  EXPECT_EQ(CacheFlushCount(), 0);
  EXPECT_TRUE(gDataFile.dataModified);
  EXPECT_LE(gYields, 4);
  gDataFile.segments[0].readOnly = 0;
}

TEST_F(FlushProcessTest, TheProcessFlushesOnceMoreAtTheFinalQuit) {
  static bool quitting = false;
  quitting = false;
  CacheFlushQuitHooks hooks;
  hooks.quitting = [] { return quitting; };
  hooks.quit_final = [] { return quitting; };
  SetCacheFlushQuitHooks(hooks);
  static int indexingStarts = 0;
  indexingStarts = 0;
  FlushIndexHooks index;
  index.start_indexing_if_due = [] { ++indexingStarts; };
  SetFlushIndexHooks(index);
  EXPECT_FALSE(Round());
  EXPECT_EQ(indexingStarts, 1);
  quitting = true;
  gDataFile.dataModified = 1;
  EXPECT_FALSE(CacheFlushProcessStep());
  EXPECT_FALSE(gDataFile.dataModified);
  EXPECT_EQ(indexingStarts, 1);  // not while quitting
  EXPECT_EQ(CacheFlushProcessNumber(), 0);
}

TEST_F(FlushProcessTest, ProcessesWaitTheManagersDelayWhileAFlushRuns) {
  static int32_t waited = 0;
  waited = 0;
  ProcessTestSeam seam;
  seam.set_wait_time = [](int16_t, int32_t ticks) { waited = ticks; };
  seam.current_process = [] { return int16_t(3); };
  SetProcessTestSeam(seam);
  CacheFlushYield();
  EXPECT_EQ(waited, 0);  // no flush
  VCacheManager manager;
  manager.process = 2;
  ASSERT_TRUE(CacheManagerRegister(&manager));
  EXPECT_TRUE(CacheFlushRunning());
  manager.delay = 8;
  CacheFlushYield();
  EXPECT_EQ(waited, 8);
  CacheManagerUnregister(&manager);
  EXPECT_FALSE(CacheFlushRunning());
}

}  // namespace
