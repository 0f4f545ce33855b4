// What ending a process and quitting do in this program: the progress state
// ends with its process, the quit's abort request stops a running operation
// at its next progress update, and the quit message reaches a process that
// waits for events.
#include "shell/app/quit_services.h"

#include <gtest/gtest.h>

#include "maintenance/progress/thermo.h"
#include "shell/app/engine_glue.h"
#include "shell/app/process_end.h"
#include "shell/app/tools_app_main.h"
#include "processes/event_queues.h"
#include "processes/process_test_support.h"

namespace {

using process_test::ProcessTest;

int gProgressObjects = 0;  // alive

class CountedCadran : public ACadran {
 public:
  CountedCadran(TbxConstPString title, uint8_t kind, uint32_t style) : ACadran(title, kind, style) {
    ++gProgressObjects;
  }
  ~CountedCadran() override { --gProgressObjects; }
};

const unsigned char kTitle[] = "\004Copy";

class QuitServicesTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    ResetQuitState();
    InstallEngineProcessServices();
    InstallQuitServices();
    gProgressObjects = 0;
    SetProgressFactory([](TbxConstPString title, uint8_t kind, uint32_t style, uint8_t) {
      return new CountedCadran(title, kind, style);
    });
    OperationInterrupted = 0;
  }
  void TearDown() override {
    ReleaseAllTaskEngineStates();
    RemoveQuitServices();
    RemoveEngineProcessServices();
    ThermoResetForTests();
    ResetQuitState();
    ProcessTest::TearDown();
  }
};

TEST_F(QuitServicesTest, AProcessEndingWithAProgressLevelOpenLeavesNothingToTheNext) {
  int16_t firstNumber = 0;
  const int16_t first = Spawn([&] {
    firstNumber = GetCurrentProcessNum();
    ThermoStart(kTitle, 0, 0, 255);
    ThermoStart(kTitle, 0, 0, 255);
    EndProcess(CurrentTaskUser->taskIndex);  // two levels still open
    ProcessYieldMarked();
  });
  ASSERT_GT(first, 0);
  Rounds(3);
  EXPECT_EQ(gProgressObjects, 0) << "the ended process's progress object is gone";

  int16_t level = -1, secondNumber = 0;
  bool hadObject = true;
  Spawn([&] {
    secondNumber = GetCurrentProcessNum();
    level = ThermoLevel();
    hadObject = ThermoObject() != nullptr;
    EndProcess(CurrentTaskUser->taskIndex);
    ProcessYieldMarked();
  });
  Rounds(3);
  EXPECT_EQ(secondNumber, firstNumber) << "the number is used again";
  EXPECT_EQ(level, 0);
  EXPECT_FALSE(hadObject);
  // The scheduler's own state was never touched.
  EXPECT_EQ(ThermoLevel(), 0);
}

TEST_F(QuitServicesTest, EachProcessHasItsOwnLevels) {
  int16_t seen = -1;
  Spawn([&] {
    ThermoStart(kTitle, 0, 0, 255);
    ProcessYield();
    seen = ThermoLevel();
    ThermoEnd();
    EndProcess(CurrentTaskUser->taskIndex);
    ProcessYieldMarked();
  });
  Spawn([&] {
    EXPECT_EQ(ThermoLevel(), 0) << "the other process's level is not this one's";
    ThermoStart(kTitle, 0, 0, 255);
    ThermoStart(kTitle, 0, 0, 255);
    ProcessYield();
    ThermoEnd();
    ThermoEnd();
    EndProcess(CurrentTaskUser->taskIndex);
    ProcessYieldMarked();
  });
  Rounds(6);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(gProgressObjects, 0);
}

TEST_F(QuitServicesTest, TheQuitsAbortRequestStopsARunningOperationAtItsNextUpdate) {
  int32_t updates = 0;
  bool stopped = false;
  Spawn([&] {
    OperationInterrupted = 0;
    ThermoStart(kTitle, 0, 0, 255);
    while (!OperationInterrupted && updates < 100000) {
      ++updates;
      clock_.AdvanceTicks(1);
      ThermoUpdate(updates, 100000, false);
      ProcessYield();
    }
    stopped = OperationInterrupted != 0;
    ThermoEnd();
    EndProcess(CurrentTaskUser->taskIndex);
    ProcessYieldMarked();
  });
  Rounds(5);
  const int32_t before = updates;
  ASSERT_GT(before, 0);
  QuitFinal = 1;
  QuitApplication(true);
  EXPECT_TRUE(stopped);
  EXPECT_LE(updates, before + 2) << "stopped at the first updates after the request";
  EXPECT_EQ(TaskLiveCount(), 0);
  EXPECT_EQ(gProgressObjects, 0);
}

TEST_F(QuitServicesTest, AProcessWaitingForEventsGetsTheQuitMessage) {
  uint32_t got = 0;
  Spawn([&] {
    for (;;) {
      ProcessEventRecord event{};
      if (ProcessGetEvent(0xFFFF, &event, 3) != 0 && event.kind == 40) {
        got = event.message;
        break;
      }
    }
    EndProcess(CurrentTaskUser->taskIndex);
    ProcessYieldMarked();
  });
  Rounds(3);
  ASSERT_EQ(FrontProcessNumber, 0) << "no front process is set yet";
  EXPECT_EQ(PostQuit(0, 0, 0), 0);
  for (int i = 0; i < 20 && got == 0; ++i) {
    clock_.AdvanceTicks(4);
    Rounds(1);
  }
  EXPECT_EQ(got, TbxFourCC("QUIT"));
}

}  // namespace
