// Events posted to a process through the host (165) and taken by the
// running process (362).
#include "commands/host/event_services.h"

#include <gtest/gtest.h>

#include <cstring>

#include "commands/host/plugin_callback.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "processes/process_events.h"
#include "processes/process_test_support.h"
#include "processes/scheduler.h"
#include "processes/process_table.h"

namespace {

using process_test::ProcessTest;

TbxHandle EventHandle(uint16_t kind, uint32_t message) {
  ProcessEventRecord record;
  record.kind = kind;
  record.message = message;
  const TbxHandle h = TbxHandleNew(16);
  std::memcpy(TbxHandleDeref(h), &record, 16);
  return h;
}

class EventServicesTest : public ProcessTest {
 protected:
  void TearDown() override {
    SetHostDesignatedProcess(0);
    ProcessTest::TearDown();
  }
};

TEST_F(EventServicesTest, APostedEventIsTakenByItsProcess) {
  const TbxHandle posted = EventHandle(kEventKeyDown, 'a');
  const TbxHandle into = TbxHandleNew(16);
  uint8_t taken = 9, second = 9;
  bool sent = false;
  uint32_t message = 0;
  int16_t shortRecord = 0;
  const int16_t task = Spawn([&] {
    while (!sent) ProcessYield();
    PluginParamBlock block{};
    block.pointer = into.id;
    block.paramA = 0xFFFF;
    PluginCallback(362, &block);
    taken = block.flagA;
    message = static_cast<ProcessEventRecord*>(TbxHandleDeref(into))->message;
    PluginCallback(362, &block);  // nothing left
    second = block.flagA;
    const TbxHandle tiny = TbxHandleNew(8);
    block.pointer = tiny.id;
    PluginCallback(362, &block);
    shortRecord = block.result;
    TbxHandleDispose(tiny);
  });
  Rounds(1);
  const int16_t process = ProcessOf(task);
  SetHostDesignatedProcess(process);
  PluginParamBlock block{};
  block.pointer = posted.id;
  block.paramA = -2;  // the designated process
  PluginCallback(165, &block);
  EXPECT_EQ(block.result, 0);
  sent = true;
  Rounds(3);
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(message, uint32_t('a'));
  EXPECT_EQ(second, 0);
  EXPECT_EQ(shortRecord, -1);

  block.pointer = 0;
  PluginCallback(165, &block);
  EXPECT_EQ(block.result, -1);
  TbxHandleDispose(posted);
  TbxHandleDispose(into);
}

// With nothing queued for the process, the toolbox's own next event is
// taken: every field of the record reaches the handle.
TEST_F(EventServicesTest, AToolboxEventIsTakenWhenNothingIsQueued) {
  const TbxHandle into = TbxHandleNew(16);
  uint8_t taken = 9;
  ProcessEventRecord got;
  ASSERT_EQ(TbxEventPostAt(kEventKeyDown, 0x00000171, TbxPoint{12, 34}), kNoErr);
  const int16_t task = Spawn([&] {
    PluginParamBlock block{};
    block.pointer = into.id;
    block.paramA = 0xFFFF;
    PluginCallback(362, &block);
    taken = block.flagA;
    got = *static_cast<const ProcessEventRecord*>(TbxHandleDeref(into));
  });
  Rounds(3);
  EXPECT_GT(task, 0);
  EXPECT_EQ(taken, 1);
  // Copies: the packed record's fields cannot be bound to references.
  const uint16_t kind = got.kind;
  const uint32_t message = got.message;
  const TbxPoint where = got.where;
  EXPECT_EQ(kind, kEventKeyDown);
  EXPECT_EQ(message, 0x00000171u);
  EXPECT_EQ(where.v, 12);
  EXPECT_EQ(where.h, 34);
  TbxHandleDispose(into);
}

}  // namespace
