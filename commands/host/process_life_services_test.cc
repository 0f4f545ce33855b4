// Processes started and ended through the host entry.
#include "commands/host/process_life_services.h"

#include <gtest/gtest.h>

#include "commands/host/plugin_callback.h"
#include "kernel/system/host_objects.h"
#include "processes/process_table.h"
#include "processes/process_test_support.h"
#include "processes/scheduler.h"
#include "processes/task_user.h"

namespace {

using process_test::ProcessTest;

int gRuns = 0;
void PlugInRoutine() {
  ++gRuns;
  for (int i = 0; i < 3; ++i) ProcessYield();
}

class ProcessLifeServicesTest : public ProcessTest {};

TEST_F(ProcessLifeServicesTest, ANewProcessRunsTheRoutineWithItsNameAndKind) {
  gRuns = 0;
  const ScopedHostObject routine(HostObjectKind::kProcessEntry,
                                 reinterpret_cast<void*>(&PlugInRoutine), 0);
  PluginParamBlock block{};
  block.pointer = routine.id();
  block.paramC = 0x40000;
  block.name[0] = 200;  // read within the field: 81 characters, cut to 30
  for (int i = 1; i < 82; ++i) block.name[i] = 'p';
  PluginCallback(85, &block);
  ASSERT_GT(block.paramA, 0);
  const int16_t process = int16_t(block.paramA);
  Rounds(2);
  EXPECT_EQ(gRuns, 1);
  const taskuser* task = ProcessFindTaskUser(process);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->kindCode, -9);
  EXPECT_EQ(task->name[0], 30);
  Rounds(6);

  // An id that names no routine.
  int other = 0;
  const ScopedHostObject notRoutine(HostObjectKind::kBuffer, &other, sizeof other);
  block.pointer = notRoutine.id();
  block.paramA = 5;
  PluginCallback(158, &block);
  EXPECT_EQ(block.result, -1);
  EXPECT_EQ(block.paramA, 0);
}

// Only a process entry starts a process: the routines the host hands out of
// other signatures (the host entry, 401's conversions) are refused.
TEST_F(ProcessLifeServicesTest, ANewProcessNeedsAProcessEntryRoutine) {
  uint32_t conversions[6] = {};
  const ScopedHostObject table(HostObjectKind::kBuffer, conversions, sizeof conversions);
  PluginParamBlock ask{};
  ask.paramA = int32_t(table.id());
  PluginCallback(401, &ask);
  ASSERT_EQ(ask.result, 0);
  const ScopedHostObject entry(HostObjectKind::kHostEntry, reinterpret_cast<void*>(&PluginCallback),
                               0);
  for (const uint32_t id : {conversions[0], conversions[3], entry.id()}) {
    ASSERT_NE(id, 0u);
    for (const int16_t service : {int16_t(85), int16_t(158)}) {
      PluginParamBlock block{};
      block.pointer = id;
      block.paramA = 5;
      block.paramC = 0x40000;
      PluginCallback(service, &block);
      EXPECT_EQ(block.result, -1) << service << " " << id;
      EXPECT_EQ(block.paramA, 0) << service << " " << id;
    }
  }
  Rounds(2);
}

TEST_F(ProcessLifeServicesTest, EightySixEndsTheRunningProcess) {
  bool after = false;
  const int16_t task = Spawn([&] {
    PluginParamBlock block{};
    PluginCallback(86, &block);
    after = true;
  });
  const int16_t process = ProcessOf(task);
  Rounds(3);
  EXPECT_FALSE(after);
  EXPECT_TRUE(ProcessState(process) == kProcessFree || ProcessState(process) == kProcessNone);
  // Outside a process: nothing.
  PluginParamBlock block{};
  PluginCallback(86, &block);
  EXPECT_EQ(block.result, 0);
}

TEST_F(ProcessLifeServicesTest, ThePortingOrdinals) {
  PluginParamBlock block{};
  block.paramA = block.paramB = 7;
  PluginCallback(558, &block);
  EXPECT_EQ(block.paramA, 0);
  EXPECT_EQ(block.paramB, 1);
  block.paramB = 7;
  PluginCallback(556, &block);  // no process runs here
  EXPECT_EQ(block.paramB, 0);
  block.paramB = 7;
  PluginCallback(557, &block);
  EXPECT_EQ(block.paramB, 7);
}

}  // namespace
