// The host services on the per-process record: the running task's flags and
// numbers, and the request and abort flags of other processes.
#include "commands/host/task_services.h"

#include <gtest/gtest.h>

#include "commands/host/host_processes.h"
#include "commands/host/plugin_callback.h"
#include "kernel/system/host_objects.h"

#include <memory>
#include "processes/process_test_support.h"

namespace {

using process_test::ProcessTest;
using process_test::YieldForever;

PluginParamBlock Ask(int16_t service, int32_t a = 0, int16_t number = 0) {
  PluginParamBlock block{};
  block.paramA = a;
  block.number = number;
  block.flagA = 9;
  PluginCallback(service, &block);
  return block;
}

class TaskServicesTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    saved_ = CurrentTaskUser;
    task_.processNumber = 7;
    CurrentTaskUser = &task_;
  }
  void TearDown() override {
    CurrentTaskUser = saved_;
    SetHostRequestWord(0);
    ProcessTest::TearDown();
  }
  taskuser task_;
  taskuser* saved_ = nullptr;
};

TEST_F(TaskServicesTest, TheRunningTasksFlagsAndNumbers) {
  Ask(57, 0);
  EXPECT_EQ(task_.host.optionFlag, 1);
  Ask(57, 3);
  EXPECT_EQ(task_.host.optionFlag, 0);

  struct Case {
    uint8_t condition, pending;
    int32_t value;
    uint8_t after;
  };
  const Case cases[] = {{1, 0, 5, 1}, {0, 0, 5, 0}, {1, 0, 0, 0}, {1, 1, 5, 1}};
  for (const Case& c : cases) {
    task_.host.conditionFlag = c.condition;
    task_.host.pendingFlag = c.pending;
    task_.host.pendingValue = c.value;
    Ask(65);
    EXPECT_EQ(task_.host.pendingFlag, c.after) << int(c.condition) << int(c.pending) << c.value;
  }

  task_.host.reportedNumber = 321;
  EXPECT_EQ(Ask(523).number, 321);

  task_.host.bitSet[0] = 0x80;   // bit 0
  task_.host.bitSet[31] = 0x01;  // bit 255
  EXPECT_EQ(Ask(537, 0, 0).flagA, 0);
  EXPECT_EQ(Ask(537, 0, 1).flagA, 1);
  EXPECT_EQ(Ask(537, 0, 255).flagA, 0);
  EXPECT_EQ(Ask(537, 0, 254).flagA, 1);
  for (const int16_t bad : {int16_t(256), int16_t(-1)}) {
    const PluginParamBlock block = Ask(537, 0, bad);
    EXPECT_EQ(block.result, -1) << bad;
    EXPECT_EQ(block.flagA, 9) << bad;
  }

  PluginParamBlock rect{};
  rect.paramA = 10;
  rect.paramB = 20;
  rect.paramC = 300;
  rect.paramD = 400;
  PluginCallback(121, &rect);
  EXPECT_EQ(task_.host.defaultWindowRect.left, 10);
  EXPECT_EQ(task_.host.defaultWindowRect.bottom, 400);
}

TEST_F(TaskServicesTest, WithoutARunningTaskNothingIsTouched) {
  CurrentTaskUser = nullptr;
  for (const int16_t service : {57, 65, 121, 523, 537})
    EXPECT_EQ(Ask(service).result, -1) << service;
}

TEST_F(TaskServicesTest, RequestAndAbortFlagsOfOtherProcesses) {
  CurrentTaskUser = saved_;
  const int16_t other = ProcessOf(Spawn(YieldForever));
  Rounds(1);
  taskuser* task = TaskOfProcess(other);
  ASSERT_NE(task, nullptr);
  Ask(135, other);
  EXPECT_EQ(task->host.requestFlag, 1);
  EXPECT_EQ(HostRequestWord(), 0);
  Ask(135, -1);
  EXPECT_EQ(HostRequestWord(), -1);
  Ask(135, 999);  // names no process: nothing

  EXPECT_EQ(Ask(414, other).flagA, 0);
  task->abortRequested = 1;
  EXPECT_EQ(Ask(414, other).flagA, 1);
  EXPECT_EQ(Ask(414, 999).flagA, 0);
  EXPECT_EQ(Ask(414, 0).flagA, 0) << "no process runs";
  task->abortRequested = 0;
}

TEST_F(TaskServicesTest, ThePlugInBlocksAreTheTasksOwnAndEndWithIt) {
  const uint32_t a = Ask(24).pointer;
  const uint32_t b = Ask(-25).pointer;
  EXPECT_EQ(HostObjectResolve(a, HostObjectKind::kBuffer), task_.host.pluginBlockA);
  EXPECT_EQ(HostObjectResolve(b, HostObjectKind::kBuffer, kPluginBlockSize),
            task_.host.pluginBlockB);
  EXPECT_EQ(uint32_t(Ask(24).pointer), a);  // the same id again

  auto other = std::make_unique<taskuser>();
  other->processNumber = 8;
  CurrentTaskUser = other.get();
  const uint32_t theirs = Ask(24).pointer;
  EXPECT_NE(theirs, a);
  CurrentTaskUser = &task_;
  other.reset();
  EXPECT_EQ(HostObjectResolve(theirs, HostObjectKind::kBuffer), nullptr);

  // No running task: nothing, -1.
  taskuser idle;
  CurrentTaskUser = &idle;
  const PluginParamBlock none = Ask(25);
  EXPECT_EQ(none.result, -1);
  CurrentTaskUser = &task_;
}

}  // namespace
