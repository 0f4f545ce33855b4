// The process switch: order of the processes, the globals each keeps, creation
// on the scheduler's stack, unwinding, calls on the scheduler's stack and
// delivered calls.
#include "processes/process_globals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/record_helpers.h"
#include "processes/event_queues.h"
#include "processes/fiber.h"
#include "processes/process_test_support.h"

namespace fs = std::filesystem;

namespace {

using process_test::ProcessTest;
using process_test::YieldForever;

// Stand-ins for globals of layers above: the engine's last error and data file,
// the language's runtime error.  Their owners register hooks like these.
int16_t engine_last_error = 0;
int16_t runtime_error = 0;
int16_t data_file_ref = 0;

void SaveStandIns(ProcessGlobals* g) {
  g->engineLastError = engine_last_error;
  g->runtimeError = runtime_error;
  g->dataFileRef = data_file_ref;
}
void LoadStandIns(const ProcessGlobals* g) {
  engine_last_error = g->engineLastError;
  runtime_error = g->runtimeError;
  data_file_ref = g->dataFileRef;
}
const ProcessGlobalsHook kStandInHook{&SaveStandIns, &LoadStandIns};

class ProcessSwitchTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    engine_last_error = runtime_error = data_file_ref = 0;
    ASSERT_TRUE(ProcessRegisterGlobalsHook(kStandInHook));
    std::string templ = (fs::temp_directory_path() / "qz_switch_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    ProcessTest::TearDown();
    ProcessUnregisterGlobalsHook(kStandInHook);
    tbx::CloseAllResourceFiles();
    tbx::CloseAllFiles();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  TbxFileSpec FileSpecOf(const std::string& name) const {
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/" + name, &fileSpec);
    return fileSpec;
  }
  int16_t OpenResourceFile(const std::string& name) {
    TbxResourceFileCreateSpec(FileSpecOf(name), 0, 0, -1);
    return TbxResourceFileOpenSpec(FileSpecOf(name), kTbxReadPerm);
  }

  std::string dir_;
};

TEST_F(ProcessSwitchTest, TwoProcessesAlternateInNumberOrder) {
  for (const char* name : {"A", "B"}) {
    Spawn([this, name] {
      for (int i = 0;; ++i) {
        log_.push_back(name + std::to_string(i));
        ProcessYield();
      }
    });
  }
  log_.clear();
  Rounds(3);
  EXPECT_EQ(log_, (std::vector<std::string>{"A1", "B1", "A2", "B2", "A3", "B3"}));
}

TEST_F(ProcessSwitchTest, EachProcessKeepsItsOwnGlobals) {
  const int16_t file_a = OpenResourceFile("a.rsrc");
  const int16_t file_b = OpenResourceFile("b.rsrc");
  ASSERT_GT(file_a, 0);
  ASSERT_GT(file_b, 0);
  // One data file shared by both, each process at its own place in it.
  const std::string data(4096, 'x');
  {
    TbxFileCreateSpec(FileSpecOf("data"), 0, 0, 0);
    int16_t ref = 0;
    ASSERT_EQ(TbxFileOpenSpec(FileSpecOf("data"), kTbxReadWritePerm, &ref), kNoErr);
    int32_t count = static_cast<int32_t>(data.size());
    ASSERT_EQ(TbxFileWrite(ref, &count, data.data()), kNoErr);
    data_file_ref = ref;
  }
  int failures = 0;
  auto body = [&](int16_t me, int16_t resFile) {
    return [&, me, resFile] {
      for (int round = 0; round < 5; ++round) {
        // Make every global this process's own...
        const int16_t code = static_cast<int16_t>(me * 100 + round);
        engine_last_error = code;
        runtime_error = static_cast<int16_t>(-code);
        LastOSError = code;
        QuietSectionDepth = me;
        TbxResourceFileUse(resFile);
        TbxFileSetPos(data_file_ref, kTbxFromStart, code);
        ProcessYield();
        // ...and find it unchanged whatever the other one did meanwhile.
        int64_t mark = -1;
        TbxFileGetPos(data_file_ref, &mark);
        if (engine_last_error != code || runtime_error != -code || LastOSError != code ||
            QuietSectionDepth != me || TbxResourceFileCurrent() != resFile || mark != code) {
          ++failures;
        }
        log_.push_back(std::to_string(me));
      }
      YieldForever();
    };
  };
  Spawn(body(1, file_a));
  Spawn(body(2, file_b));
  Rounds(6);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(log_.size(), 10u);
}

TEST_F(ProcessSwitchTest, TheNewTaskStartsWithCleanErrors) {
  engine_last_error = 0;
  int16_t seen = -1;
  Spawn([&] {
    runtime_error = 33;
    ProcessYield();
    Spawn([&] {
      seen = runtime_error;
      YieldForever();
    });
    YieldForever();
  });
  Rounds(1);
  EXPECT_EQ(seen, 0);
}

TEST_F(ProcessSwitchTest, ACreationInsideAProcessRunsOnTheSchedulersStack) {
  int16_t child_task = -1;
  bool creator_suspended = false;
  const int16_t creator_task = Spawn([&] {
    ProcessYield();
    log_.push_back("before");
    child_task = Spawn([&] {
      // The creator has switched back to the scheduler: it is not running.
      creator_suspended = ProcessEntryAt(1)->running == 0 && ProcessEntryAt(2)->running == 1;
      log_.push_back("child");
      YieldForever();
    });
    log_.push_back("after");
    YieldForever();
  });
  ASSERT_EQ(creator_task, 1);
  ProcessScheduleRound(true);
  // The scheduler examined the creator again in the same round.
  EXPECT_EQ(log_, (std::vector<std::string>{"before", "child", "after"}));
  EXPECT_TRUE(creator_suspended);
  EXPECT_EQ(child_task, 2);
  EXPECT_EQ(ProcessOf(child_task), 2);
}

// Destroyed with the stack that holds it.
struct Witness {
  std::vector<std::string>* log;
  std::string name;
  ~Witness() {
    log->push_back(name + " destroyed in " + std::to_string(GetCurrentProcessNum()) + " error " +
                   std::to_string(engine_last_error));
  }
};

TEST_F(ProcessSwitchTest, AProcessEndedByForceIsUnwoundBeforeItsFiberIsFreed) {
  Spawn([this] {
    Witness w{&log_, "victim"};
    engine_last_error = 7;
    YieldForever();
  });
  Spawn(YieldForever);
  engine_last_error = 3;  // the scheduler's own value
  ProcessPause(1);
  ProcessDeleteOther(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"victim destroyed in 1 error 7"}));
  EXPECT_EQ(engine_last_error, 3);
  EXPECT_EQ(GetCurrentProcessNum(), 0);
  EXPECT_EQ(ProcessState(1), kProcessFree);
  EXPECT_EQ(ProcessEntryAt(1)->fiber, nullptr);
  Rounds(1);
  EXPECT_EQ(ProcessState(2), kProcessRunnable);
}

TEST_F(ProcessSwitchTest, AProcessCanEndAnotherByForce) {
  Spawn([this] {
    Witness w{&log_, "victim"};
    YieldForever();
  });
  Spawn([this] {
    engine_last_error = 5;
    ProcessDeleteOther(1);
    ProcessDeleteOther(2);  // itself: refused
    log_.push_back("ender in " + std::to_string(GetCurrentProcessNum()) + " error " +
                   std::to_string(engine_last_error));
    YieldForever();
  });
  EXPECT_EQ(log_,
            (std::vector<std::string>{"victim destroyed in 1 error 0", "ender in 2 error 5"}));
  EXPECT_EQ(ProcessState(1), kProcessFree);
  EXPECT_EQ(ProcessState(2), kProcessRunnable);
}

TEST_F(ProcessSwitchTest, YieldMarkedUnwindsAndTheEntryIsFreedAtTheSwitchBack) {
  bool end_now = false;
  Spawn([&] {
    Witness w{&log_, "ending"};
    while (!end_now) ProcessYield();
    ProcessYieldMarked();
    log_.push_back("never");
  });
  end_now = true;
  Rounds(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"ending destroyed in 1 error 0"}));
  EXPECT_EQ(ProcessState(1), kProcessFree);
  EXPECT_EQ(ProcessEntryAt(1)->fiber, nullptr);
  ProcessYieldMarked();  // in the scheduler: nothing
}

TEST_F(ProcessSwitchTest, AReturningRoutineEndsItsProcess) {
  Spawn([] {});
  EXPECT_EQ(ProcessState(1), kProcessFree);
  Spawn([] { ProcessYield(); });
  Rounds(1);
  EXPECT_EQ(ProcessState(1), kProcessFree);
}

intptr_t SumOnScheduler(const intptr_t* arguments, int count) {
  // Runs with no process current and the nesting count raised; what it does to
  // the globals is not the process's.
  engine_last_error = 99;
  intptr_t sum = count * 1000;
  for (int i = 0; i < count; ++i) sum += arguments[i];
  if (GetCurrentProcessNum() != 0 || SchedulerHoldCount == 0 || Fiber::Current() != nullptr)
    sum = -1;
  return sum;
}

TEST_F(ProcessSwitchTest, CallOnMainFiberRunsOnTheSchedulersStack) {
  intptr_t result = 0;
  intptr_t returned = 0;
  int16_t error_after = 0;
  Spawn([&] {
    engine_last_error = 4;
    returned = CallOnMainFiber(&SumOnScheduler, &result, {1, 2, 0, 8});
    error_after = engine_last_error;
    YieldForever();
  });
  // Arguments up to the first zero: 1 and 2.
  EXPECT_EQ(returned, 2003);
  EXPECT_EQ(result, 2003);
  EXPECT_EQ(error_after, 4);
  // The first argument always goes.
  EXPECT_EQ(RunOnScheduler(&SumOnScheduler, nullptr, {0, 0, 5}), 1000);
}

void PaintHandler(uint32_t window, void* argument) {
  auto* log = static_cast<std::vector<std::string>*>(argument);
  engine_last_error = 55;  // left by the painting, not the process's
  log->push_back("paint " + std::to_string(window) + " in " +
                 std::to_string(GetCurrentProcessNum()) + (NoYieldFlag ? " no-yield" : "") +
                 (Fiber::Current() != nullptr ? " on its fiber" : ""));
}

TEST_F(ProcessSwitchTest, ADeliveredUpdateRunsOnTheOwnersFiber) {
  Spawn(YieldForever);
  Spawn([] {
    engine_last_error = 8;
    for (;;) {
      ProcessEventRecord record;
      ProcessGetEvent(kEventMaskAll, &record, 0);
      if (engine_last_error != 8) engine_last_error = -1;
    }
  });
  ASSERT_TRUE(DeliverUpdateCallToProcess(2, 77, &PaintHandler, &log_));
  EXPECT_EQ(log_, (std::vector<std::string>{"paint 77 in 2 no-yield on its fiber"}));
  EXPECT_EQ(ProcessEntryAt(2)->saved.engineLastError, 8);
  EXPECT_EQ(ProcessEntryAt(2)->inDeliveredCall, 0);
  EXPECT_EQ(NoYieldFlag, 0);
  Rounds(2);
  EXPECT_EQ(ProcessEntryAt(2)->saved.engineLastError, 8);
  // A process that is not in use gets nothing.
  EXPECT_FALSE(DeliverUpdateCallToProcess(3, 77, &PaintHandler, &log_));
}

TEST_F(ProcessSwitchTest, ADeliveredCallToAnotherExclusiveProcessIsDropped) {
  Spawn(YieldForever);
  Spawn(YieldForever);
  ExclusiveProcess = 1;
  ASSERT_TRUE(DeliverUpdateCallToProcess(2, 77, &PaintHandler, &log_));
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(ProcessEntryAt(2)->inDeliveredCall, 0);
}

TEST_F(ProcessSwitchTest, ExitFromAProcessEndsTheProgramFromTheScheduler) {
  EXPECT_EXIT(
      {
        ProcessShellHooks hooks;
        hooks.final_cleanup = [] {
          // The final clean-up runs on the thread's own stack.
          if (Fiber::Current() != nullptr) std::_Exit(3);
        };
        SetProcessShellHooks(hooks);
        Spawn([] { ExitFromAnyFiber(); });
        std::_Exit(4);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(ProcessSwitchTest, HooksRegisterOnce) {
  EXPECT_FALSE(ProcessRegisterGlobalsHook(kStandInHook));
  ProcessUnregisterGlobalsHook(kStandInHook);
  EXPECT_TRUE(ProcessRegisterGlobalsHook(kStandInHook));
}

}  // namespace
