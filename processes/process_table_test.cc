#include "processes/process_table.h"

#include <gtest/gtest.h>

#include "platform/tbx_memory.h"
#include "processes/process_globals.h"
#include "processes/process_test_support.h"

namespace {

using process_test::ProcessTest;
using process_test::YieldForever;

class ProcessTableTest : public ProcessTest {};

TEST_F(ProcessTableTest, NewProcessRunsTheFirstStretchAndReturnsTheTaskIndex) {
  const int16_t task = Spawn([this] {
    log_.push_back("started " + std::to_string(GetCurrentProcessNum()));
    YieldForever();
  });
  ASSERT_EQ(task, 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"started 1"}));
  EXPECT_EQ(ProcessOf(task), 1);
  EXPECT_EQ(ProcessState(1), kProcessRunnable);
  EXPECT_EQ(GetCurrentProcessNum(), 0);
  EXPECT_EQ(TaskLiveCount(), 1);
  taskuser* t = TaskUserAt(task);
  EXPECT_EQ(t->kindCode, kTaskKindNew);
  EXPECT_TRUE(t->alive);
  EXPECT_FALSE(t->ending);
  EXPECT_EQ(t->serialNumber, 1u);
  EXPECT_EQ(ProcessFindTaskUser(1), t);
}

TEST_F(ProcessTableTest, TaskAndProcessNumbersDiffer) {
  // A record without a fiber takes task index 1; the first real process is
  // still process number 1 but task index 2.
  ASSERT_EQ(NewProcess(kNewProcessNoFiber, 1, 0, nullptr, false, kTaskKindNew), 1);
  EXPECT_EQ(TaskUserAt(1)->processNumber, 0);
  const int16_t task = Spawn(YieldForever);
  EXPECT_EQ(task, 2);
  EXPECT_EQ(ProcessOf(task), 1);
}

TEST_F(ProcessTableTest, CreatorWaitsForTheStartHandshake) {
  const int16_t task = Spawn(
      [this] {
        log_.push_back("first");
        ProcessYield();
        log_.push_back("second");
        CurrentTaskUser->startHandshake = 0;
        YieldForever();
      },
      1);
  EXPECT_EQ(log_, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(ProcessOf(task), 1);
}

TEST_F(ProcessTableTest, NegativeSliceReturnsAfterTheFirstStretch) {
  const int16_t task = Spawn(
      [this] {
        log_.push_back("first");
        ProcessYield();
        log_.push_back("second");
        YieldForever();
      },
      -1);
  EXPECT_EQ(log_, (std::vector<std::string>{"first"}));
  EXPECT_EQ(TaskUserAt(task)->startHandshake, 0);
  EXPECT_EQ(ProcessEntryAt(1)->sliceLength, 1u);
}

TEST_F(ProcessTableTest, ACreatorEndedWhileWaitingLeavesNoMarks) {
  Spawn([this] {
    ProcessYield();
    Spawn(YieldForever, 1);  // never clears the handshake: the creator waits on
    YieldForever();
  });
  Rounds(2);
  ASSERT_EQ(SchedulerHoldCount, 1);
  ASSERT_EQ(TaskUserAt(1)->creating, 1);
  ProcessDeleteOther(1);
  EXPECT_EQ(SchedulerHoldCount, 0);
  EXPECT_EQ(TaskUserAt(1)->creating, 0);
}

TEST_F(ProcessTableTest, ARefusedStartGivesZero) {
  const int16_t task = Spawn(
      [] {
        CurrentTaskUser->startRefused = 1;
        CurrentTaskUser->startHandshake = 0;
        YieldForever();
      },
      1);
  EXPECT_EQ(task, 0);
  EXPECT_EQ(TaskUserAt(1)->processNumber, 0);
}

TEST_F(ProcessTableTest, AFreeEntryIsReusedLowestFirst) {
  bool end_second = false;
  Spawn(YieldForever);
  Spawn([&] {
    while (!end_second) ProcessYield();
    ProcessYieldMarked();
  });
  Spawn(YieldForever);
  ASSERT_EQ(ProcessEntryCount(), 3);
  end_second = true;
  Rounds(1);
  EXPECT_EQ(ProcessState(2), kProcessFree);
  const int16_t task = Spawn(YieldForever);
  EXPECT_EQ(ProcessOf(task), 2);
  EXPECT_EQ(ProcessEntryCount(), 3);
}

TEST_F(ProcessTableTest, ProcessStateCodesInTheirOrder) {
  Spawn(YieldForever);
  ProcessEntry* e = ProcessEntryAt(1);
  int32_t counter = 1;
  int16_t flag = 1;
  struct Case {
    const char* name;
    void (*set)(ProcessEntry*, int32_t*, int16_t*);
    int16_t want;
  };
  const Case cases[] = {
      {"runnable", [](ProcessEntry*, int32_t*, int16_t*) {}, kProcessRunnable},
      {"delayed", [](ProcessEntry* p, int32_t*, int16_t*) { p->delay = 5; }, kProcessDelayed},
      {"hidden in a modal dialog",
       [](ProcessEntry* p, int32_t*, int16_t*) { p->hidden = 1, p->modalDepth = 1; },
       kProcessHidden},
      {"flag before delay",
       [](ProcessEntry* p, int32_t*, int16_t* f) { p->delay = 5, p->flagWait = f; },
       kProcessWaitingFlag},
      {"counter before flag",
       [](ProcessEntry* p, int32_t* c, int16_t* f) { p->flagWait = f, p->counterWait = c; },
       kProcessWaitingCounter},
      {"event before counter",
       [](ProcessEntry* p, int32_t* c, int16_t*) { p->counterWait = c, p->waitingEvent = 1; },
       kProcessWaitingEvent},
      {"waiting and hidden",
       [](ProcessEntry* p, int32_t*, int16_t*) { p->waitingEvent = 1, p->hidden = 1; },
       kProcessHidden},
      {"paused before all",
       [](ProcessEntry* p, int32_t* c, int16_t*) {
         p->waitingEvent = 1, p->counterWait = c, p->paused = 1;
       },
       kProcessPaused},
  };
  for (const Case& c : cases) {
    const ProcessEntry saved = *e;
    c.set(e, &counter, &flag);
    EXPECT_EQ(ProcessState(1), c.want) << c.name;
    *e = saved;
  }
  EXPECT_EQ(ProcessState(0), kProcessNone);
  EXPECT_EQ(ProcessState(2), kProcessNone);
}

TEST_F(ProcessTableTest, SmallAccessors) {
  Spawn(YieldForever);
  ProcessEntry* e = ProcessEntryAt(1);

  ProcessSetWaitTime(1, 30);
  ProcessPause(1);
  ProcessResume(-1);  // clears the pause, keeps the delay
  EXPECT_EQ(e->paused, 0);
  EXPECT_EQ(e->delay, 30u);
  ProcessPause(1);
  ProcessResume(1);
  EXPECT_EQ(e->paused, 0);
  EXPECT_EQ(e->delay, 0u);

  ProcessSetPriority(1, 5);
  EXPECT_EQ(e->priority, 1);
  ProcessSetPriority(1, -3);
  EXPECT_EQ(e->priority, 0);

  e->totalTicks = 100;
  e->ticksSinceRead = 7;
  int32_t selector = -1;
  EXPECT_EQ(ProcessGetTicks(1, &selector), 100u);
  EXPECT_EQ(selector, -1);
  selector = -2;
  ProcessGetTicks(1, &selector);
  EXPECT_EQ(selector, 7);
  EXPECT_EQ(e->ticksSinceRead, 7u);
  selector = 0;
  ProcessGetTicks(1, &selector);
  EXPECT_EQ(selector, 7);
  EXPECT_EQ(e->ticksSinceRead, 0u);

  ProcessAdjustHoldCount(1, false);
  ProcessAdjustHoldCount(1, false);
  ProcessAdjustHoldCount(1, true);
  EXPECT_EQ(e->holdCount, 1);
  ProcessAdjustHoldCount(0, false);
  EXPECT_EQ(SchedulerHoldCount, 1);
}

TEST_F(ProcessTableTest, KindAndEventDemand) {
  const int16_t task = Spawn(YieldForever);
  EXPECT_FALSE(IsCacheFlushProcess(1));
  ProcessSetKind(task, kTaskKindCacheFlush);
  EXPECT_TRUE(IsCacheFlushProcess(1));

  ProcessSetEventDemand(task, true);
  ProcessSetEventDemand(task, true);
  EXPECT_EQ(ProcessEventDemandCount(), 1);
  ProcessSetEventDemand(task, false);
  ProcessSetEventDemand(task, false);
  EXPECT_EQ(ProcessEventDemandCount(), 0);

  TaskUserAt(task)->ending = 1;
  ProcessSetKind(task, kTaskKindApplication);
  ProcessSetEventDemand(task, true);
  EXPECT_EQ(TaskUserAt(task)->kindCode, kTaskKindCacheFlush);
  EXPECT_EQ(ProcessEventDemandCount(), 0);
  EXPECT_EQ(ProcessRuntimeRecord(1), nullptr);
  TaskUserAt(task)->ending = 0;
  EXPECT_EQ(ProcessRuntimeRecord(1), &TaskUserAt(task)->runtime);
}

TEST_F(ProcessTableTest, StackSpaceShrinksWithDepth) {
  int32_t outer = 0;
  int32_t inner = 0;
  Spawn([&] {
    outer = ProcessStackSpaceLeft();
    // A frame with a large buffer in between.
    auto deeper = [&](auto&& self, int depth) -> void {
      volatile char buffer[4096];
      buffer[0] = 0;
      if (depth == 0) {
        inner = ProcessStackSpaceLeft();
      } else {
        self(self, depth - 1);
      }
      (void)buffer[0];
    };
    deeper(deeper, 4);
    YieldForever();
  });
  EXPECT_GT(outer, 0);
  EXPECT_LE(outer, 0x40000 + 40960);
  EXPECT_GE(outer - inner, 4 * 4096);
  EXPECT_GE(ProcessStackSpaceLeft(), 4000);  // the scheduler answers a large value
}

TEST_F(ProcessTableTest, NamesAreCutToThirtyCharacters) {
  unsigned char name[40] = {35};
  for (int i = 1; i <= 35; ++i) name[i] = static_cast<unsigned char>('a' + i % 26);
  const int16_t task = NewProcess(kNewProcessNoFiber, 1, 0, name, false, kTaskKindNew);
  const taskuser* t = TaskUserAt(task);
  ASSERT_EQ(t->name[0], 30);
  EXPECT_EQ(t->name[30], name[30]);
}

// The engine's last error lives in the engine; here a stand-in global reached
// through the switch record.
int16_t engine_last_error = 0;
void SaveEngineError(ProcessGlobals* g) { g->engineLastError = engine_last_error; }
void LoadEngineError(const ProcessGlobals* g) { engine_last_error = g->engineLastError; }
const ProcessGlobalsHook kEngineErrorHook{&SaveEngineError, &LoadEngineError};

class CreationFailureTest : public ProcessTableTest {
 protected:
  void SetUp() override {
    ProcessTableTest::SetUp();
    engine_last_error = 0;
    ASSERT_TRUE(ProcessRegisterGlobalsHook(kEngineErrorHook));
  }
  void TearDown() override {
    ProcessUnregisterGlobalsHook(kEngineErrorHook);
    tbx::ResetMemoryControls();
    ProcessTableTest::TearDown();
  }
};

TEST_F(CreationFailureTest, APendingEngineErrorRefusesTheCreation) {
  engine_last_error = -9;
  EXPECT_EQ(Spawn(YieldForever), 0);
  EXPECT_EQ(engine_last_error, -9);
  EXPECT_EQ(TaskLiveCount(), 0);
  EXPECT_EQ(TaskSlotCount(), 0);
}

TEST_F(CreationFailureTest, AStackTooLargeGivesMemoryFull) {
  tbx::SetMemoryLimit(tbx::MemoryInUse() + 200000);
  EXPECT_EQ(Spawn(YieldForever), 0);
  EXPECT_EQ(engine_last_error, kMemFullErr);
  EXPECT_EQ(TaskLiveCount(), 0);
}

// Fails the n-th allocation for n = 1, 2, ... until a creation gets through.
// Every failure leaves nothing alive and the error in the engine's global;
// the creation after it works.
TEST_F(CreationFailureTest, EveryAllocationFailureLeavesNothingAlive) {
  for (int64_t n = 1;; ++n) {
    ProcessManagerInit();
    engine_last_error = 0;
    tbx::FailAllocation(n);
    const int16_t task = Spawn(YieldForever);
    tbx::ResetMemoryControls();
    if (task != 0) {
      EXPECT_EQ(ProcessState(ProcessOf(task)), kProcessRunnable) << n;
      break;
    }
    EXPECT_EQ(engine_last_error, kMemFullErr) << n;
    EXPECT_EQ(TaskLiveCount(), 0) << n;
    for (int16_t p = 1; p <= ProcessEntryCount(); ++p)
      EXPECT_EQ(ProcessState(p), kProcessFree) << n;
    engine_last_error = 0;
    EXPECT_NE(Spawn(YieldForever), 0) << "after failing allocation " << n;
    ASSERT_LT(n, 50);
  }
}

}  // namespace
