// The event-call and channel processes the commands start, rename and stop.
#include "commands/builtin/error_method_commands.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "commands/builtin/dispatcher.h"
#include "language/runtime/command_call.h"
#include "language/start/language_start.h"
#include "language/values/value_test_support.h"
#include "language/variables/language_task.h"
#include "shell/calls/call_processes.h"
#include "processes/process_test_support.h"
#include "processes/task_user.h"

namespace {

using value_test::P;

class CallMethodCommandsTest : public process_test::ProcessTest {
 protected:
  void TearDown() override {
    ValueClear(&result_);
    for (ValueCell& c : texts_) ValueClear(&c);
    EventCallStop = SerialCallStop = 1;
    Pass(4);
    EventCallMethod[0] = SerialCallMethod[0] = 0;
    ProcessTest::TearDown();
    EventCallProcessNumber = SerialCallProcessNumber = 0;
    SerialCallPort = SerialCallSetting = 0;
  }
  void* Text(const std::string& s) {
    texts_.push_back(MakeStringCell(P(s).data()));
    return &texts_.back();
  }
  // Scheduler rounds with a second between them (the call processes wait
  // for events a second at a time).
  void Pass(int n) {
    for (int i = 0; i < n; ++i) {
      clock_.AdvanceTicks(61);
      Rounds(1);
    }
  }
  std::string Run(int16_t n, std::vector<void*> slots) {
    ValueClear(&result_);
    CurrentCommandNumber = n;
    CommandResultCell = &result_;
    ExecuteCommand(slots.data(), int16_t(slots.size()));
    return value_test::Describe(result_);
  }
  static std::string NameOf(int16_t process) {
    const TaskUserBasic* t = ProcessTaskContext(process);
    return t ? std::string(reinterpret_cast<const char*>(t->name + 1), t->name[0]) : "<none>";
  }
  ValueCell result_;
  std::deque<ValueCell> texts_;
};

TEST_F(CallMethodCommandsTest, EventMethodStartsRenamesAndStopsItsProcess) {
  Run(190, {Text("WatchClicks"), Text("Watcher")});
  const int16_t process = EventCallProcessNumber;
  ASSERT_NE(process, 0);
  Rounds(2);
  EXPECT_EQ(NameOf(process), "Watcher");
  EXPECT_EQ(Run(705, {}), "2:WatchClicks");
  // A second call while it runs: no second process, the running one renamed.
  Run(190, {Text("WatchKeys"), Text("Key watcher")});
  EXPECT_EQ(EventCallProcessNumber, process);
  EXPECT_EQ(NameOf(process), "Key watcher");
  EXPECT_EQ(Run(705, {}), "2:WatchKeys");
  // Two calls in a row, before the process has run again: still one.
  Run(190, {Text("")});
  Pass(4);
  ASSERT_EQ(EventCallProcessNumber, 0);
  Run(190, {Text("First"), Text("One")});
  const int16_t again = EventCallProcessNumber;
  Run(190, {Text("Second"), Text("Two")});
  EXPECT_EQ(EventCallProcessNumber, again);
  EXPECT_EQ(NameOf(again), "Two");
  // An empty name: no method, and the process ends its loop.
  Run(190, {Text("")});
  EXPECT_EQ(Run(705, {}), "2:");
  Pass(4);
  EXPECT_EQ(EventCallProcessNumber, 0);
}

TEST_F(CallMethodCommandsTest, ChannelMethodTakesTheCallersChannel) {
  Run(171, {Text("ReadPort"), Text("Port reader")});
  const int16_t process = SerialCallProcessNumber;
  ASSERT_NE(process, 0);
  // The calling process has no channel: the process listens on none.
  EXPECT_EQ(SerialCallPort, -6);
  EXPECT_EQ(SerialCallSetting, -7);
  Run(171, {Text("ReadPortAgain")});
  EXPECT_EQ(SerialCallProcessNumber, process);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(SerialCallMethod + 1), SerialCallMethod[0]),
            "ReadPortAgain");
  Run(171, {Text("")});
  Pass(4);
  EXPECT_EQ(SerialCallProcessNumber, 0);
}

TEST_F(CallMethodCommandsTest, TheChannelProcessHoldsTheChannelItListensOn) {
  // With the language's records and services installed, as at start-up:
  // the channel the caller holds goes to the channel process, which keeps it
  // as its own channel while it runs.
  InstallLanguageTaskHooks();
  InstallLanguageServices();
  LanguageTaskState* caller = CurrentLanguageTask();
  caller->channel = 3;
  caller->channelSetting = 9;
  Run(171, {Text("ReadPort")});
  const int16_t process = SerialCallProcessNumber;
  ASSERT_NE(process, 0);
  EXPECT_EQ(SerialCallPort, 3);
  EXPECT_EQ(SerialCallSetting, 9);
  Rounds(2);
  const taskuser* listener = ProcessTaskContext(process);
  ASSERT_NE(listener, nullptr);
  ASSERT_NE(listener->language, nullptr);
  EXPECT_EQ(listener->language->channel, 3);
  EXPECT_EQ(listener->language->channelSetting, 9);
  EXPECT_EQ(caller->channel, 3);  // the caller's own stays
  Run(171, {Text("")});
  Pass(4);
  EXPECT_EQ(SerialCallProcessNumber, 0);
  EXPECT_EQ(SerialCallPort, 0);
  caller->channel = caller->channelSetting = 0;
  RemoveLanguageServices();
  RemoveLanguageTaskHooks();
}

}  // namespace
