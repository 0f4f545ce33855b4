// The process, window and tool bar services of the host entry: each works
// on the process or window it names, and an id that names no window
// answers -1 and changes nothing.
#include "commands/host/process_window_services.h"

#include <gtest/gtest.h>

#include "commands/host/plugin_callback.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_test_support.h"
#include "processes/task_user.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_table.h"

namespace {

using process_test::ProcessTest;
using process_test::YieldForever;

const unsigned char kTitle[] = "\x01W";

class ProcessWindowServicesTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    tbx::ResetToolboxWindows();
    WindowTableReset();
    first_ = ProcessOf(Spawn(YieldForever));
    second_ = ProcessOf(Spawn(YieldForever));
    Rounds(1);
  }
  void TearDown() override {
    RemoveWindowLayer();
    tbx::ResetDispatch();
    tbx::ResetToolboxWindows();
    ProcessTest::TearDown();
  }
  static PluginParamBlock Call(int16_t service, PluginParamBlock block) {
    PluginCallback(service, &block);
    return block;
  }
  static PluginParamBlock Numbered(int32_t a, int32_t b = 0, uint32_t pointer = 0) {
    PluginParamBlock block{};
    block.paramA = a;
    block.paramB = b;
    block.pointer = pointer;
    return block;
  }
  int16_t first_ = 0, second_ = 0;
};

TEST_F(ProcessWindowServicesTest, PauseResumeAndDelayTheProcessNamed) {
  Call(87, Numbered(0x10000 | second_));  // the low half names it
  EXPECT_EQ(ProcessState(second_), kProcessPaused);
  EXPECT_NE(ProcessState(first_), kProcessPaused);
  Call(-88, Numbered(second_));
  EXPECT_NE(ProcessState(second_), kProcessPaused);
  Call(89, Numbered(first_, 600));
  EXPECT_EQ(ProcessState(first_), kProcessDelayed);
  Call(88, Numbered(first_));  // a positive number ends the delay too
  EXPECT_EQ(ProcessState(first_), kProcessRunnable);
  // Numbers outside the table do nothing.
  for (const int32_t n : {0, -5, 999}) {
    EXPECT_EQ(Call(87, Numbered(n)).result, 0);
    EXPECT_EQ(Call(89, Numbered(n, 10)).result, 0);
  }
}

TEST_F(ProcessWindowServicesTest, ProcessInformationAndCounts) {
  const PluginParamBlock counts = Call(95, Numbered(0));
  EXPECT_EQ(counts.paramA, ProcessEntryCount());
  EXPECT_GE(counts.paramB, 2);
  PluginParamBlock block = Numbered(second_);
  block.paramC = 77;
  block = Call(94, block);
  EXPECT_EQ(block.paramB, ProcessState(second_));
  const taskuser* task = ProcessFindTaskUser(second_);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(block.name[0], task->name[0]);
  EXPECT_NE(block.paramC, 77);
  // Outside the table nothing is answered.
  block = Numbered(ProcessEntryCount() + 1);
  block.paramB = 55;
  EXPECT_EQ(Call(94, block).paramB, 55);
}

TEST_F(ProcessWindowServicesTest, TheProcessOfAWindowAndWindowsThatDoNotExist) {
  InstallWindowLayer();
  const TbxNativeWindow window =
      TbxWindowNew(TbxRect{40, 40, 140, 240}, kTitle, true, 0, kTbxWindowInFront, true, 0);
  ASSERT_NE(WindowEntryFind(window, true), nullptr);
  Call(92, Numbered(second_, 0, window));
  EXPECT_EQ(Call(90, Numbered(0, 0, window)).paramA, second_);
  // pointer 0 with paramB 1: the first language window, stored in pointer.
  const PluginParamBlock first = Call(90, Numbered(0, 1, 0));
  EXPECT_EQ(uint32_t(first.pointer), window);
  EXPECT_EQ(first.paramA, second_);

  const uint32_t gone = window + 1000;
  PluginParamBlock block = Numbered(7, 0, gone);
  EXPECT_EQ(Call(90, block).result, -1);
  EXPECT_EQ(Call(90, block).paramA, 7);
  EXPECT_EQ(Call(92, Numbered(first_, 0, gone)).result, -1);
  EXPECT_EQ(Call(380, Numbered(0, 0, gone)).result, -1);
  EXPECT_EQ(ProcessOfWindow(window), second_);
  EXPECT_EQ(Call(380, Numbered(0, 0, window)).result, 0);
  EXPECT_FALSE(TbxNativeWindowExists(window));
}

TEST_F(ProcessWindowServicesTest, StackSpaceAndTheToolBarHeight) {
  PluginParamBlock block = Call(255, Numbered(16));
  EXPECT_EQ(block.result, 0);
  EXPECT_GT(block.paramB, 16);
  block = Call(255, Numbered(INT32_MAX));
  EXPECT_EQ(block.result, int16_t(55540));
  for (const auto& [mode, height] :
       {std::pair{0, 55}, std::pair{1, 55}, std::pair{2, 30}, std::pair{7, 0}})
    EXPECT_EQ(Call(178, Numbered(mode)).paramA, height) << mode;
}

}  // namespace
