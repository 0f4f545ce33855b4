// The engine's process services on the process layer.
#include "shell/app/engine_glue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/zone/cache_zone.h"
#include "engine/context/engine_process.h"
#include "engine/context/engine_services.h"
#include "engine/context/lock_areas.h"
#include "engine/cache/record_cache.h"
#include "engine/datafile/table_list.h"
#include "processes/bit_locks.h"
#include "processes/process_test_support.h"

namespace {

class EngineGlueTest : public process_test::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    InstallEngineProcessServices();
  }
  void TearDown() override {
    ReleaseAllTaskEngineStates();
    RemoveEngineProcessServices();
    ProcessTest::TearDown();
  }
};

TEST_F(EngineGlueTest, EngineBitLocksReachEveryBitOfTheirArea) {
  static uint8_t bits[8192];
  std::memset(bits, 0, sizeof bits);
  EngineLockArea area{bits, 8192 * 8};
  // Beyond the process layer's signed 16-bit numbering.
  const int32_t bit = 40001;
  bool held = false;
  Spawn([&] {
    BitLockAcquire(&area, bit);
    held = ProcessHoldsBitLock();
    BitLockRelease(&area, bit);
    for (;;) ProcessYield();
  });
  EXPECT_TRUE(held) << "taken through the process layer";
  EXPECT_FALSE(BitLockIsSet(&area, bit));
  BitLockAcquire(&area, bit);
  EXPECT_EQ(bits[bit >> 3], 1 << (bit & 7)) << "the engine's own bit, no other";
  for (size_t i = 0; i < sizeof bits; ++i) {
    if (i != size_t(bit >> 3)) {
      ASSERT_EQ(bits[i], 0) << i;
    }
  }
  BitLockRelease(&area, bit);
  EXPECT_FALSE(ProcessHoldsBitLock());
}

TEST_F(EngineGlueTest, EachTaskHasItsOwnEngineState) {
  struct EngineProcessState* seen[2] = {};
  for (int i = 0; i < 2; ++i) {
    Spawn([&, i] {
      seen[i] = CurrentEngineProcess();
      seen[i]->allAutoOne = uint8_t(i + 1);
      for (;;) ProcessYield();
    });
  }
  ASSERT_NE(seen[0], nullptr);
  ASSERT_NE(seen[1], nullptr);
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_EQ(seen[0]->allAutoOne, 1);
  EXPECT_EQ(seen[1]->allAutoOne, 2);
  EXPECT_EQ(EngineCurrentProcess(), 0) << "the scheduler";
  EXPECT_EQ(EngineRunningProcessCount(), 2);

  // The walk over every process's state (the cache flush spills each) finds
  // both, each with its own process number, and stops when told.
  struct Visit {
    struct EngineProcessState* state;
    int16_t process;
  };
  std::vector<Visit> visits;
  ForEachEngineProcessState(
      [](EngineProcessState* state, int16_t process, void* context) {
        static_cast<std::vector<Visit>*>(context)->push_back({state, process});
        return true;
      },
      &visits);
  ASSERT_EQ(visits.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(visits[size_t(i)].state, TaskUserAt(int16_t(i + 1))->engineProcess);
    EXPECT_EQ(visits[size_t(i)].process, TaskUserAt(int16_t(i + 1))->processNumber);
  }
  EXPECT_NE(visits[0].process, visits[1].process);
  EXPECT_EQ(visits[0].state, seen[0]);
  int calls = 0;
  ForEachEngineProcessState(
      [](EngineProcessState*, int16_t, void* context) {
        ++*static_cast<int*>(context);
        return false;
      },
      &calls);
  EXPECT_EQ(calls, 1);
}

TEST_F(EngineGlueTest, TheEngineStartsAProcessWithoutWaitingForItsHandshake) {
  static bool ran = false;
  ran = false;
  const unsigned char name[] = "\x05index";
  const int16_t task = EngineStartProcess(
      [] {
        ran = true;
        for (;;) ProcessYield();
      },
      0x40000, name, kTaskKindNew);
  ASSERT_GT(task, 0);
  EXPECT_TRUE(ran);
  ASSERT_NE(TaskUserAt(task), nullptr);
  EXPECT_EQ(EngineProcessStateCode(TaskUserAt(task)->processNumber), kProcessRunnable);
}

// A cached record that another process holds in the shared busy slot: the
// cache waits for it through the process layer (the slot names the entry by
// its handle id), then removes or replaces it.  Both ways of waiting.
TEST_F(EngineGlueTest, TheRecordCacheWaitsForABusyEntryThroughTheBusySlot) {
  EngineSetTableCount(1);
  EngineSizeLockAreas(1, 0, 0);
  struct Case {
    const char* name;
    bool replace;
  };
  for (const Case c : {Case{"remove", false}, Case{"replace", true}}) {
    SCOPED_TRACE(c.name);
    const TbxHandle entry = CacheHandleNew(16, kCacheTagRecordBlock);
    ASSERT_TRUE(RecordCachePut(7, 1, entry));
    const TbxHandle newer = CacheHandleNew(16, kCacheTagRecordBlock);
    auto* slot = reinterpret_cast<uint32_t*>(EngineSharedRecord());
    *slot = entry.id;  // another process is writing the entry
    bool done = false;
    Spawn([&] {
      if (c.replace) RecordCachePut(7, 1, newer);
      else RecordCacheRemove(7, 1);
      done = true;
      for (;;) ProcessYield();
    });
    Rounds(3);
    EXPECT_FALSE(done) << "the entry is still busy";
    EXPECT_EQ(RecordCacheFind(7, 1), entry);
    *slot = 0;
    Rounds(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(RecordCacheFind(7, 1), c.replace ? newer : TbxHandle{});
    if (!c.replace) CacheHandleDispose(newer);
    RecordCacheReleaseTable(1);
  }
  EngineClearTables();
  EngineFreeLockAreas();
}

TEST_F(EngineGlueTest, ShutDownFreesTheTaskStates) {
  for (int i = 0; i < 2; ++i) {
    Spawn([] {
      CurrentEngineProcess()->loadUsed = 1;
      for (;;) ProcessYield();
    });
  }
  EXPECT_NE(TaskUserAt(1)->engineProcess, nullptr);
  DisposeProcessTable();  // the sanitizer's leak check tells the rest
  EXPECT_EQ(TaskSlotCount(), 0);
  EXPECT_EQ(ProcessEntryCount(), 0);
}

}  // namespace
