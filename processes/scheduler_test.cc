#include "processes/scheduler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "processes/event_queues.h"
#include "processes/process_test_support.h"

namespace fs = std::filesystem;

namespace {

using process_test::ProcessTest;
using process_test::YieldForever;

class SchedulerTest : public ProcessTest {
 protected:
  // A process that counts the stretches it gets.
  int16_t Counter(int* runs, int32_t kind = kTaskKindNew) {
    const int16_t task = Spawn(
        [runs] {
          for (;;) {
            ++*runs;
            ProcessYield();
          }
        },
        -1, kind);
    *runs = 0;
    return ProcessOf(task);
  }
};

TEST_F(SchedulerTest, PriorityOneRunsEverySecondRoundUnlessQuitting) {
  int normal = 0;
  int low = 0;
  Counter(&normal);
  const int16_t n = Counter(&low);
  ProcessSetPriority(n, 1);
  Rounds(6);
  EXPECT_EQ(normal, 6);
  EXPECT_EQ(low, 3);
  SchedulerQuitFlag = 1;
  Rounds(4);
  EXPECT_EQ(low, 7);
}

TEST_F(SchedulerTest, APausedProcessRunsOnlyWhileQuitting) {
  int runs = 0;
  const int16_t n = Counter(&runs);
  ProcessPause(n);
  Rounds(3);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(ProcessState(n), kProcessPaused);
  SchedulerQuitFlag = 1;
  Rounds(2);
  EXPECT_EQ(runs, 2);
}

TEST_F(SchedulerTest, ADelayedProcessWaitsUntilItsTicksHavePassed) {
  int runs = 0;
  const int16_t n = Counter(&runs);
  ProcessSetWaitTime(n, 10);
  clock_.AdvanceTicks(10);
  Rounds(1);
  EXPECT_EQ(runs, 0);  // not yet: more than 10 ticks must pass
  clock_.AdvanceTicks(1);
  Rounds(1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ProcessEntryAt(n)->delay, 0u);
}

TEST_F(SchedulerTest, QuittingEndsEveryDelay) {
  int runs = 0;
  const int16_t n = Counter(&runs);
  ProcessSetWaitTime(n, 1000);
  SchedulerQuitFlag = 1;
  Rounds(1);
  EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, TheExclusiveProcessRunsAloneWithTheCacheFlushUntil900Ticks) {
  int exclusive = 0;
  int other = 0;
  int flush = 0;
  ExclusiveProcess = Counter(&exclusive);
  Counter(&other);
  Counter(&flush, kTaskKindCacheFlush);
  Rounds(2);
  EXPECT_EQ(exclusive, 2);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(flush, 2);
  clock_.AdvanceTicks(900);
  Rounds(1);
  EXPECT_EQ(other, 0);  // exactly 900: not yet
  clock_.AdvanceTicks(1);
  Rounds(1);
  EXPECT_EQ(other, 1);
  // The override suspends the expiry.
  ExclusiveOverride = 1;
  Rounds(1);
  EXPECT_EQ(other, 1);
  ExclusiveOverride = 0;
  ExclusiveProcess = 0;
  Rounds(1);
  EXPECT_EQ(other, 2);
}

TEST_F(SchedulerTest, YieldIfDueWaitsForTheSliceInSixteenMillisecondUnits) {
  struct Case {
    int32_t slice;
    int want;  // calls of one stretch, the clock moving 1 ms per call
  };
  for (const Case c : {Case{1, 16}, Case{2, 32}, Case{3, 48}}) {
    ProcessManagerInit();
    int calls = 0;
    Spawn(
        [&] {
          for (;;) {
            ++calls;
            clock_.AdvanceMilliseconds(1);
            ProcessYieldIfDue();
          }
        },
        -c.slice);
    calls = 0;
    Rounds(1);
    EXPECT_EQ(calls, c.want) << "slice " << c.slice;
  }
}

TEST_F(SchedulerTest, NoYieldFlagKeepsYieldIfDueFromYielding) {
  bool returned = false;
  Spawn([&] {
    NoYieldFlag = 1;
    clock_.AdvanceMilliseconds(1000);
    ProcessYieldIfDue();
    returned = true;
    NoYieldFlag = 0;
    YieldForever();
  });
  EXPECT_TRUE(returned);
}

// Records every sleep the pump asks the platform for; no events.
std::vector<uint32_t>* sleeps = nullptr;
bool RecordSleep(ProcessEventRecord*, uint16_t, uint32_t sleepTicks) {
  sleeps->push_back(sleepTicks);
  return false;
}

TEST_F(SchedulerTest, TheIdleSleepGrowsToOneTickAndDropsWhenWorkIsPending) {
  std::vector<uint32_t> seen;
  sleeps = &seen;
  ProcessWindowHooks hooks;
  hooks.next_platform_event = &RecordSleep;
  SetProcessWindowHooks(hooks);
  Rounds(3);
  EXPECT_EQ(seen, (std::vector<uint32_t>{0, 1, 1}));
  EXPECT_EQ(SchedulerIdleSleep(), 256);
  // A ready process: no sleep, and polls at least one tick apart.
  Spawn(YieldForever);
  seen.clear();
  clock_.AdvanceTicks(1);
  Rounds(2);
  EXPECT_EQ(seen, (std::vector<uint32_t>{0}));
  EXPECT_EQ(SchedulerIdleSleep(), 0);
  sleeps = nullptr;
}

TEST_F(SchedulerTest, WithoutAnEventSourceTheIdlePollWaitsOnTheClock) {
  Rounds(1);
  EXPECT_EQ(TbxTickCount(), 0u);
  Rounds(1);
  EXPECT_EQ(TbxTickCount(), 1u);
}

TEST_F(SchedulerTest, SettingsComeFromQzIni) {
  const fs::path dir = fs::temp_directory_path() / ("qz_ini_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "qz.ini")
      << "[All]\nMAXTIME=1\n[qz]\r\nmaxtime = 512\r\nMINTIME=-3\nSTEPTIME=x\n";
  SetIniFolder(dir.string());
  ProcessManagerInit();
  const SchedulerSettings& s = GetSchedulerSettings();
  EXPECT_EQ(s.maxTime, 512);
  EXPECT_EQ(s.minTime, -3);
  EXPECT_EQ(s.ticksBetween, 0);  // absent: the default
  EXPECT_EQ(s.stepTime, 0);      // not a number
  fs::remove_all(dir);
}

TEST_F(SchedulerTest, AnyProcessReadyFollowsTheWaits) {
  EXPECT_EQ(AnyProcessReady(), 0);
  Spawn(YieldForever);
  EXPECT_EQ(AnyProcessReady(), 2);
  ProcessEntry* e = ProcessEntryAt(1);
  int16_t flag = 1;
  e->flagWait = &flag;
  EXPECT_EQ(AnyProcessReady(), 0);
  flag = 0;
  EXPECT_EQ(AnyProcessReady(), 2);
  e->flagWait = nullptr;
  int32_t counter = 2;
  e->counterWait = &counter;
  EXPECT_EQ(AnyProcessReady(), 0);
  counter = 0;
  EXPECT_EQ(AnyProcessReady(), 2);
  e->counterWait = nullptr;
  e->paused = 1;
  EXPECT_EQ(AnyProcessReady(), 0);
}

TEST_F(SchedulerTest, FlagAndCounterWaits) {
  int runs = 0;
  const int16_t n = Counter(&runs);
  ProcessEntry* e = ProcessEntryAt(n);
  int16_t flag = 1;
  e->flagWait = &flag;
  Rounds(1);
  EXPECT_EQ(runs, 0);
  TaskUserAt(1)->abortRequested = 1;  // an abort request wakes any wait
  Rounds(1);
  EXPECT_EQ(runs, 1);
  TaskUserAt(1)->abortRequested = 0;
  ProcessSetWaitTime(n, 5);  // a flag wait with a time-out
  clock_.AdvanceTicks(6);
  Rounds(1);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(ProcessEntryAt(n)->delay, 0u);
  ProcessEntryAt(n)->flagWait = nullptr;
  int32_t counter = 1;
  ProcessEntryAt(n)->counterWait = &counter;
  Rounds(1);
  EXPECT_EQ(runs, 2);
  counter = -1;
  Rounds(1);
  EXPECT_EQ(runs, 3);
  ProcessEntryAt(n)->counterWait = nullptr;
}

TEST_F(SchedulerTest, NetworkActivityKeepsTheSchedulerBusy) {
  EXPECT_EQ(NetworkRecentlyBusy(), 1);
  NetworkSetPresent(true);
  EXPECT_EQ(NetworkRecentlyBusy(), 1);
  NetworkNoteActivity();
  EXPECT_EQ(NetworkRecentlyBusy(), 2);
  clock_.AdvanceTicks(19);
  EXPECT_EQ(NetworkRecentlyBusy(), 2);
  clock_.AdvanceTicks(1);
  EXPECT_EQ(NetworkRecentlyBusy(), 1);
}

// The platform source of the pump test: one queued key for the process.
int pump_events = 0;
bool OneKey(ProcessEventRecord* out, uint16_t, uint32_t) {
  if (pump_events == 0) return false;
  --pump_events;
  out->kind = kEventKeyDown;
  out->message = 'k';
  return true;
}
int16_t ToProcessOne(const ProcessEventRecord&) { return 1; }

TEST_F(SchedulerTest, ThePumpPostsToTheOwnerAndRunsAWaitingOwnerAtOnce) {
  ProcessWindowHooks hooks;
  hooks.next_platform_event = &OneKey;
  hooks.route_event = &ToProcessOne;
  SetProcessWindowHooks(hooks);
  std::vector<uint32_t> got;
  Spawn([&] {
    for (;;) {
      ProcessEventRecord record;
      if (ProcessGetEvent(kEventMaskAll, &record, 100)) got.push_back(uint32_t{record.message});
    }
  });
  pump_events = 1;
  EXPECT_TRUE(PumpPlatformEvent(0));
  EXPECT_EQ(got, (std::vector<uint32_t>{'k'}));
  EXPECT_FALSE(PumpPlatformEvent(0));
}

bool Deactivations(ProcessEventRecord* out, uint16_t, uint32_t) {
  out->kind = kEventActivate;
  out->message = 9;
  out->modifiers = 0;
  return true;
}

TEST_F(SchedulerTest, ARepeatedDeactivationIsDropped) {
  ProcessWindowHooks hooks;
  hooks.next_platform_event = &Deactivations;
  SetProcessWindowHooks(hooks);
  ProcessEventRecord record;
  VQzEvent* first = FetchPlatformEvent(&record, kEventMaskAll, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(record.kind, kEventActivate);
  first->Release();
  EXPECT_EQ(FetchPlatformEvent(&record, kEventMaskAll, 0), nullptr);
  EXPECT_EQ(record.kind, kEventNull);
}

TEST_F(SchedulerTest, SchedulerRunningMark) {
  EXPECT_TRUE(SchedulerIsRunning());
  bool inside = true;
  Spawn([&] {
    inside = SchedulerIsRunning();
    YieldForever();
  });
  EXPECT_FALSE(inside);
  EXPECT_TRUE(SchedulerIsRunning());
}

}  // namespace
