// Ending tasks and the quit sequence, on the fake clock.
#include "shell/app/process_end.h"

#include <gtest/gtest.h>

#include <csignal>
#include <utility>
#include <vector>

#include "engine/cache/cache_flush.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "shell/app/engine_glue.h"
#include "shell/app/process_shell_services.h"
#include "shell/app/quit_signals.h"
#include "processes/process_test_support.h"
#include "processes/semaphores.h"

namespace {

using process_test::ProcessTest;

// What the quit sequence did, in order.
struct Record {
  int flushes = 0;
  int structure_closes = 0;
  int flushes_before_close = 0;
  int released_database = 0;
} record;

void CountFlush() { ++record.flushes; }
OSErr CountClose() {
  ++record.structure_closes;
  record.flushes_before_close = record.flushes;
  return kNoErr;
}
void CountDatabaseRelease(bool) { ++record.released_database; }

class QuitTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    ResetQuitState();
    record = Record();
    QuitHooks hooks;
    hooks.flush_cache = &CountFlush;
    hooks.close_structure_file = &CountClose;
    hooks.release_database_state = &CountDatabaseRelease;
    SetQuitHooks(hooks);
    InstallEngineProcessServices();
  }
  void TearDown() override {
    ReleaseAllTaskEngineStates();
    RemoveEngineProcessServices();
    SetQuitHooks(QuitHooks());
    SetQuitLanguageHooks(QuitLanguageHooks());
    ResetQuitState();
    ProcessTest::TearDown();
  }

  // A process that yields for ever, ignoring its abort request; each stretch
  // lets 10 ticks pass.  It notes the tick at which it first saw the
  // forced-abort mark.
  int16_t SpawnStubborn(uint32_t* markedAt) {
    return Spawn([this, markedAt] {
      for (;;) {
        clock_.AdvanceTicks(10);
        if (*markedAt == 0 && TaskForcedAbortMarked(CurrentTaskUser)) *markedAt = TbxTickCount();
        ProcessYield();
      }
    });
  }
  // A process that ends as soon as it is asked to.
  int16_t SpawnObedient() {
    return Spawn([this] {
      for (;;) {
        clock_.AdvanceTicks(1);
        if (CurrentTaskUser->abortRequested) {
          EndProcess(CurrentTaskUser->taskIndex);
          ProcessYieldMarked();
        }
        ProcessYield();
      }
    });
  }
};

TEST_F(QuitTest, AStubbornProcessIsMarkedAfter600TicksAndEndedByForceAfter780) {
  uint32_t marked_at = 0;
  const int16_t task = SpawnStubborn(&marked_at);
  const int16_t process = ProcessOf(task);
  ASSERT_GT(process, 0);
  const uint32_t start = TbxTickCount();

  QuitApplication(true);

  const uint32_t took = TbxTickCount() - start;
  EXPECT_GT(marked_at - start, kQuitForcedAbortTicks);
  EXPECT_LE(marked_at - start, kQuitForcedAbortTicks + 20) << "seen in its next stretch";
  EXPECT_GT(took, kQuitForcedEndTicks);
  EXPECT_LE(took, kQuitForcedEndTicks + 10);
  EXPECT_EQ(ProcessState(process), kProcessFree) << "its entry is deleted";
  EXPECT_EQ(TaskUserAt(task), nullptr) << "only the ended copy is left";
  EXPECT_EQ(TaskLiveCount(), 0);
  // A forced quit ends the application, and still writes the cache and closes
  // the structure file with update, after the forced ends.
  EXPECT_EQ(QuitFinal, 1);
  EXPECT_EQ(ReopenRequested, 0);
  EXPECT_EQ(record.released_database, 0);
  EXPECT_EQ(record.structure_closes, 1);
  EXPECT_EQ(record.flushes, 2);
  EXPECT_EQ(record.flushes_before_close, 2);
  EXPECT_EQ(AppQuitting, 0);
}

TEST_F(QuitTest, AQuitRunInAProcessForcesTheOthersAndEndsItsOwnTask) {
  uint32_t marked_at = 0;
  const int16_t stubborn = SpawnStubborn(&marked_at);
  bool returned = false;
  const int16_t app = Spawn([&] {
    QuitApplication(true);
    returned = CurrentTaskUser == nullptr;
    ProcessYieldMarked();
  });
  const int16_t app_process = ProcessOf(app);
  Rounds(200);
  EXPECT_TRUE(returned) << "its own task was ended by the sequence";
  EXPECT_NE(marked_at, 0u);
  EXPECT_EQ(TaskUserAt(stubborn), nullptr);
  EXPECT_EQ(TaskUserAt(app), nullptr);
  EXPECT_EQ(ProcessState(app_process), kProcessFree);
  EXPECT_EQ(TaskLiveCount(), 0);
  EXPECT_EQ(QuitFinal, 1);
  EXPECT_EQ(record.structure_closes, 1);
}

TEST_F(QuitTest, ProcessesThatEndWhenAskedGiveAnOrderlyQuit) {
  const int16_t a = SpawnObedient();
  const int16_t b = SpawnObedient();
  ReopenRequested = 1;
  const uint32_t start = TbxTickCount();

  QuitApplication(true);

  EXPECT_LT(TbxTickCount() - start, 100u);
  EXPECT_EQ(TaskUserAt(a), nullptr);
  EXPECT_EQ(TaskUserAt(b), nullptr);
  EXPECT_EQ(TaskLiveCount(), 0);
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_EQ(QuitFinal, 0) << "not forced: the main routine may open another database";
  EXPECT_EQ(ReopenRequested, 1);
  EXPECT_EQ(record.released_database, 1);
  EXPECT_EQ(record.structure_closes, 1);
  EXPECT_EQ(record.flushes, 1);
}

// A compaction writing its new data file holds the flush paused: the quit
// writes none of that file's cache (the operation deletes the file once
// asked to end) and closes the database after the operation has let go.
TEST_F(QuitTest, WhileAnOperationWritesItsOwnDataFileTheQuitWritesNoCache) {
  bool paused_at_end = true;
  const int16_t operation = Spawn([&] {
    CacheFlushPauseProcess(true);
    for (;;) {
      clock_.AdvanceTicks(1);
      if (CurrentTaskUser->abortRequested) {
        CacheFlushPauseProcess(false);
        paused_at_end = CacheFlushPaused();
        EndProcess(CurrentTaskUser->taskIndex);
        ProcessYieldMarked();
      }
      ProcessYield();
    }
  });
  ProcessScheduleRound(true);
  ASSERT_TRUE(CacheFlushPaused());

  QuitApplication(true);

  EXPECT_EQ(TaskUserAt(operation), nullptr);
  EXPECT_FALSE(paused_at_end);
  EXPECT_EQ(record.flushes, 0);
  EXPECT_EQ(record.structure_closes, 1);
  EXPECT_EQ(record.released_database, 1);
}

TEST_F(QuitTest, APartialQuitMarksTheEndAndWritesTheCache) {
  ReopenRequested = 1;
  QuitApplication(false);
  EXPECT_EQ(QuitFinal, 1);
  EXPECT_EQ(ReopenRequested, 0);
  EXPECT_EQ(record.flushes, 1);
  EXPECT_EQ(AppQuitting, 0);
}

TEST_F(QuitTest, TheCacheFlushProcessIsLetFinishLast) {
  int flushes_seen = -1;
  CacheFlushTaskIndex = Spawn(
      [&] {
        for (;;) {
          clock_.AdvanceTicks(1);
          if (CacheFlushStopFlag) {
            flushes_seen = record.flushes;
            EndProcess(CurrentTaskUser->taskIndex);
            ProcessYieldMarked();
          }
          ProcessYield();
        }
      },
      -1, kTaskKindCacheFlush);
  const int16_t other = SpawnObedient();
  QuitApplication(true);
  EXPECT_EQ(flushes_seen, 1) << "stopped after the quit's own flush";
  EXPECT_EQ(TaskUserAt(other), nullptr);
  EXPECT_EQ(TaskLiveCount(), 0);
  EXPECT_EQ(CacheFlushTaskIndex, 0);
  EXPECT_EQ(CacheFlushStopFlag, 0) << "cleared by the final release";
}

TEST_F(QuitTest, AQuitAskedForDuringAQuitEndsTheAskingProcess) {
  bool after_quit = false;
  const int16_t second = Spawn([&] {
    for (;;) {
      clock_.AdvanceTicks(1);
      if (AppQuitting) {
        QuitApplication(true);  // never returns
        after_quit = true;
      }
      ProcessYield();
    }
  });
  QuitApplication(true);
  EXPECT_FALSE(after_quit);
  EXPECT_EQ(TaskUserAt(second), nullptr);
  EXPECT_EQ(QuitFinal, 0) << "it ended itself: nothing was forced";
  EXPECT_EQ(record.structure_closes, 1);
}

// A process whose routine returns ends its task as EndProcess does: 1,000 of
// them, one after another, leave no live task and reuse one slot.
TEST_F(QuitTest, ProcessesWhoseRoutineReturnsLeaveNoTaskRecord) {
  InstallProcessShellServices(-1);
  int ran = 0;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_NE(Spawn([&ran] { ++ran; }), 0) << "process " << i;
    Rounds(2);
  }
  EXPECT_EQ(ran, 1000);
  EXPECT_EQ(TaskLiveCount(), 0);
  EXPECT_LE(TaskSlotCount(), 2) << "the ended copies' slots are taken again";
  for (int16_t t = 1; t <= TaskSlotCount(); ++t) EXPECT_EQ(TaskUserAt(t), nullptr);
  RemoveProcessShellServices();
}

// The plug-ins hear of each process: -3 with its task index when it is set
// up, -4 when it ends (once, however often EndProcess is called).
TEST_F(QuitTest, AProcessStartAndEndAreToldToThePlugIns) {
  static std::vector<std::pair<int16_t, int16_t>> heard;
  heard.clear();
  InstallProcessShellServices(-1);
  SetQuitCommandHooks(QuitCommandHooks{
      nullptr, [](int16_t selector, int16_t task) { heard.emplace_back(selector, task); }});
  const int16_t task = Spawn(process_test::YieldForever);
  ASSERT_NE(task, 0);
  EndProcess(task);
  EndProcess(task);
  EXPECT_EQ(heard, (std::vector<std::pair<int16_t, int16_t>>{{-3, task}, {-4, task}}));
  SetQuitCommandHooks(QuitCommandHooks{});
  RemoveProcessShellServices();
}

TEST_F(QuitTest, EndProcessReleasesOnceAndLeavesAnEndedCopy) {
  const int16_t task = Spawn(process_test::YieldForever);
  taskuser* t = TaskUserAt(task);
  ASSERT_NE(t, nullptr);
  const int16_t process = t->processNumber;
  // The task's own engine state and a semaphore it holds.
  CurrentTaskUser = t;
  struct EngineProcessState* state = CurrentEngineProcess();
  EXPECT_EQ(state, t->engineProcess);
  CurrentTaskUser = nullptr;
  const unsigned char name[] = "\x04lock";
  ASSERT_FALSE(SemaphoreTest(name, process));
  EXPECT_EQ(SemaphoreOwner(name), process);

  TaskUserBasic* ended = EndProcess(task);
  ASSERT_NE(ended, nullptr);
  EXPECT_TRUE(ended->ending);
  EXPECT_FALSE(ended->alive);
  EXPECT_EQ(TaskAt(task), ended);
  EXPECT_EQ(TaskLiveCount(), 0);
  EXPECT_EQ(SemaphoreOwner(name), 0) << "given back with the task";
  EXPECT_EQ(CurrentTaskUser, nullptr);
  EXPECT_EQ(EndProcess(task), ended) << "the second time: the copy, nothing released";
  EXPECT_EQ(EndProcess(0), nullptr);
  // Its process has no task any more and can be deleted safely.
  ProcessDeleteOther(process);
  EXPECT_EQ(ProcessState(process), kProcessFree);
}

TEST_F(QuitTest, EngineErrorsSwitchWithTheRunningProcess) {
  int16_t seen_a = 0;
  int16_t seen_b = 0;
  uint8_t failed_b = 1;
  Spawn([&] {
    EngineSetError(-108);
    ProcessYield();
    seen_a = LastEngineError;
    for (;;) ProcessYield();
  });
  Spawn([&] {
    EngineClearError();
    ProcessYield();
    seen_b = LastEngineError;
    failed_b = EngineFailed;
    for (;;) ProcessYield();
  });
  EngineSetError(-36);  // the scheduler's own code fails meanwhile
  Rounds(1);
  EXPECT_EQ(seen_a, -108);
  EXPECT_EQ(seen_b, 0);
  EXPECT_EQ(failed_b, 0);
}

TEST_F(QuitTest, SigtermRunsAnOrderlyQuitFromTheSchedulerLoop) {
  const int16_t a = SpawnObedient();
  ASSERT_TRUE(InstallQuitSignalHandlers());
  std::raise(SIGTERM);
  EXPECT_TRUE(QuitSignalPending());
  EXPECT_EQ(TaskLiveCount(), 1) << "the handler itself does nothing else";
  EXPECT_TRUE(ServiceQuitSignal());
  RemoveQuitSignalHandlers();
  EXPECT_FALSE(QuitSignalPending());
  EXPECT_EQ(TaskUserAt(a), nullptr);
  EXPECT_EQ(QuitFinal, 1);
  EXPECT_EQ(record.structure_closes, 1);
  EXPECT_FALSE(ServiceQuitSignal());
}

// Language windows: another process's window keeps closing slowly.
struct Windows {
  int16_t count = 0;
  int16_t state = 0;
  int requests = 0;
} windows;

TEST_F(QuitTest, TheLanguageWindowWaitLastsWhileAWindowKeepsClosing) {
  windows = Windows();
  windows.count = 1;
  QuitLanguageHooks hooks;
  hooks.language_window_count = [] { return windows.count; };
  hooks.language_window_owner = [](int16_t) { return int16_t{99}; };
  hooks.language_window_state = [](int16_t) { return windows.state; };
  hooks.language_window_request_close = [](int16_t) {
    windows.state = 1;
    ++windows.requests;
  };
  SetQuitLanguageHooks(hooks);
  // The window's owner shows it closing (2) until tick 1000, then gives up
  // closing (state back to 1) and never goes.
  Spawn([this] {
    for (;;) {
      clock_.AdvanceTicks(10);
      windows.state = TbxTickCount() < 1000 ? 2 : 1;
      ProcessYield();
    }
  });
  windows.state = 0;
  const uint32_t start = TbxTickCount();
  CloseLanguageWindowsForQuit();
  const uint32_t end = TbxTickCount() - start;
  EXPECT_EQ(windows.requests, 1);
  EXPECT_GT(end, 1000u + kLanguageWindowQuietTicks - 20);
  EXPECT_LE(end, 1000u + kLanguageWindowQuietTicks + 20);
}

}  // namespace
