// Object watchers: a change of a watched object posts the watcher's message
// to each watching process that is alive, the last registered first; a
// process's watchers and messages go when it ends.
#include "processes/object_watchers.h"

#include <gtest/gtest.h>

#include "processes/process_test_support.h"

namespace {

using process_test::ProcessTest;

class ObjectWatchers : public ProcessTest {
 protected:
  void TearDown() override {
    for (int16_t n = 0; n <= ProcessEntryCount() + 1; ++n) ReleaseProcessMessages(n);
    ProcessTest::TearDown();
  }
};

TEST_F(ObjectWatchers, AChangePostsEachWatchersMessageToItsLiveProcess) {
  const int16_t a = ProcessOf(Spawn(&process_test::YieldForever));
  const int16_t b = ProcessOf(Spawn(&process_test::YieldForever));
  Rounds(2);
  constexpr int32_t kType = 0x53545223;  // a resource type as the object
  AddObjectWatcher(kType, 11, a);
  AddObjectWatcher(kType, 22, b);
  AddObjectWatcher(kType, 33, a);
  AddObjectWatcher(0x1234, 44, a);  // another object
  AddObjectWatcher(kType, 55, 99);  // no such process
  NotifyObjectWatchers(kType, 128, 2);

  const std::vector<ProcessMessage>* got = ProcessMessagesOf(a);
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ((*got)[0].code, 33) << "the last registered first";
  EXPECT_EQ((*got)[1].code, 11);
  EXPECT_EQ((*got)[0].object, kType);
  EXPECT_EQ((*got)[0].value1, 128);
  EXPECT_EQ((*got)[0].value2, 2);
  ASSERT_NE(ProcessMessagesOf(b), nullptr);
  EXPECT_EQ(ProcessMessagesOf(b)->size(), 1u);
  EXPECT_EQ(ProcessMessagesOf(99), nullptr);

  // a's end: its messages and watchers go; b still hears.
  ReleaseProcessMessages(a);
  EXPECT_EQ(ProcessMessagesOf(a), nullptr);
  NotifyObjectWatchers(kType, 129, 1);
  EXPECT_EQ(ProcessMessagesOf(a), nullptr) << "no watcher of a is left";
  EXPECT_EQ(ProcessMessagesOf(b)->size(), 2u);
  RemoveWatchersOfProcess(b);
  NotifyObjectWatchers(kType, 130, 1);
  EXPECT_EQ(ProcessMessagesOf(b)->size(), 2u);
}

}  // namespace
