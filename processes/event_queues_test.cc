#include "processes/event_queues.h"

#include <gtest/gtest.h>

#include <vector>

#include "processes/process_test_support.h"

namespace {

using process_test::ProcessTest;
using process_test::YieldForever;

ProcessEventRecord Record(uint16_t kind, uint32_t message = 0, uint16_t modifiers = 0) {
  ProcessEventRecord r;
  r.kind = kind;
  r.message = message;
  r.modifiers = modifiers;
  return r;
}

// Kinds and messages of a queue, oldest first.
std::vector<std::pair<uint16_t, uint32_t>> Contents(VQzEventQueue* queue) {
  std::vector<std::pair<uint16_t, uint32_t>> out;
  for (VQzEventIterator it(queue, kEventMaskAll); it.Current() != nullptr; it.Next()) {
    out.emplace_back(it.Current()->Kind(), it.Current()->Message());
  }
  return out;
}

void Post(VQzEventQueue* queue, const ProcessEventRecord& record) {
  VQzEvent* event = NewQzEvent(record);
  ProcessQueuePost(event, queue);
  event->Release();
}

TEST(EventMaskTest, MaskRule) {
  struct Case {
    uint16_t mask;
    uint16_t kind;
    bool admitted;
  };
  // clang-format off
  const Case cases[] = {
      {0xFFFF, kEventMessage, true},        {0xFFFF, kEventActivationChange, true},
      {0xFFFE, kEventMessage, false},       {0xFFFE, kEventActivationChange, false},
      {0x0008, kEventKeyDown, true},        {0x0008, kEventKeyUp, false},
      {0x0400, kEventHighLevel, true},      {0x0400, 10, true},
      {kEventMaskUpdate, kEventUpdate, true}, {kEventMaskMouseAndKeys, kEventNull, false},
      {kEventMaskMouseAndKeys, kEventAutoKey, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(EventMaskAdmits(c.mask, c.kind), c.admitted) << c.mask << " " << c.kind;
  }
}

class EventQueueTest : public ProcessTest {
 protected:
  VQzEventQueue queue_;
};

TEST_F(EventQueueTest, Posting201KeyDownsLeaves200WithoutTheFirst) {
  for (uint32_t i = 1; i <= 201; ++i) Post(&queue_, Record(kEventKeyDown, i));
  const auto contents = Contents(&queue_);
  ASSERT_EQ(contents.size(), 200u);
  EXPECT_EQ(contents.front().second, 2u);
  EXPECT_EQ(contents.back().second, 201u);
}

TEST_F(EventQueueTest, OverflowSparesMessagesUpdatesAndOtherKinds) {
  Post(&queue_, Record(kEventKeyUp, 1));  // not trimmable
  Post(&queue_, Record(kEventMouseDown, 2));
  for (uint32_t i = 0; i < 199; ++i) Post(&queue_, Record(kEventMessage, 100 + i));
  ASSERT_EQ(queue_.Count(), 200);  // 201 posted, the mouse-down went
  EXPECT_EQ(Contents(&queue_).front(), std::make_pair(uint16_t{kEventKeyUp}, 1u));
  Post(&queue_, Record(kEventMessage, 999));
  EXPECT_EQ(queue_.Count(), 201);  // nothing left that may go
}

TEST_F(EventQueueTest, ActivationChangesForOneWindowCancelEachOther) {
  Post(&queue_, Record(kEventActivationChange, 7, kEventActiveBit));
  Post(&queue_, Record(kEventActivationChange, 8, 0));  // another window
  Post(&queue_, Record(kEventActivationChange, 7, 0));
  EXPECT_EQ(Contents(&queue_),
            (std::vector<std::pair<uint16_t, uint32_t>>{{kEventActivationChange, 8}}));
  Post(&queue_, Record(kEventActivationChange, 8, 0));  // the same bit: both stay
  EXPECT_EQ(queue_.Count(), 2);
}

TEST_F(EventQueueTest, AutoKeysAreNotQueuedTwice) {
  Post(&queue_, Record(kEventAutoKey, 1));
  Post(&queue_, Record(kEventKeyDown, 2));
  Post(&queue_, Record(kEventAutoKey, 3));
  EXPECT_EQ(Contents(&queue_),
            (std::vector<std::pair<uint16_t, uint32_t>>{{kEventAutoKey, 1}, {kEventKeyDown, 2}}));
}

TEST_F(EventQueueTest, ActivateEventsAreNeverQueued) {
  Post(&queue_, Record(kEventActivate, 5, kEventActiveBit));
  EXPECT_EQ(queue_.Count(), 0);
  Post(&queue_, Record(kEventUpdate, 5));  // no window layer: updates are queued
  EXPECT_EQ(queue_.Count(), 1);
}

TEST_F(EventQueueTest, QueuedEventsAreReleasedWithTheQueue) {
  VQzEvent* event = NewQzEvent(Record(kEventKeyDown, 1));
  ProcessQueuePost(event, &queue_);
  EXPECT_EQ(event->GetRefCount(), 2);
  queue_.RemoveAll();
  EXPECT_EQ(event->GetRefCount(), 1);
  event->Release();
}

TEST_F(EventQueueTest, AMessageReachesOnlyAFullMask) {
  Spawn(YieldForever);
  ProcessPostEvent(1, TbxFourCC("QUIT"), 0);
  for (uint16_t mask : {uint16_t{0xFFFE}, uint16_t{0x7FFF}, uint16_t{kEventMaskMouseAndKeys}}) {
    EXPECT_EQ(ProcessTakeEvent(1, mask, true), nullptr) << mask;
  }
  VQzEvent* event = ProcessTakeEvent(1, kEventMaskAll, true);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->Kind(), kEventMessage);
  EXPECT_EQ(event->Message(), TbxFourCC("QUIT"));
  event->Release();
}

TEST_F(EventQueueTest, PostingToAFreeEntryOrNoProcessDoesNothing) {
  ProcessPostEventRecord(Record(kEventKeyDown), 1);
  ProcessPostEvent(0, 1, 0);  // no front process
  Spawn(YieldForever);
  FrontProcessNumber = 1;
  ProcessPostEvent(0, 1, 0);
  EXPECT_EQ(ProcessEntryAt(1)->queue->Count(), 1);
}

TEST_F(EventQueueTest, TakingWithoutRemovingLeavesTheQueue) {
  Spawn(YieldForever);
  ProcessPostEventRecord(Record(kEventKeyDown, 1), 1);
  VQzEvent* peeked = ProcessTakeEvent(1, kEventMaskAll, false);
  ASSERT_NE(peeked, nullptr);
  peeked->Release();
  EXPECT_EQ(ProcessEntryAt(1)->queue->Count(), 1);
}

TEST_F(EventQueueTest, AWaiterWithATimeOutGetsANullEventWhenItPasses) {
  std::vector<std::string> got;
  Spawn([&] {
    for (;;) {
      ProcessEventRecord record;
      const int16_t came = ProcessGetEvent(kEventMaskAll, &record, 30);
      got.push_back(came ? "event " + std::to_string(record.message)
                         : "kind " + std::to_string(record.kind));
      YieldForever();
    }
  });
  EXPECT_EQ(ProcessState(1), kProcessWaitingEvent);
  clock_.AdvanceTicks(30);
  ProcessScheduleRound(false);
  EXPECT_TRUE(got.empty());
  clock_.AdvanceTicks(1);
  ProcessScheduleRound(false);
  EXPECT_EQ(got, (std::vector<std::string>{"kind 0"}));
}

TEST_F(EventQueueTest, AnAdmittedEventEndsTheWaitBeforeTheTimeOut) {
  std::vector<std::string> got;
  Spawn([&] {
    for (;;) {
      ProcessEventRecord record;
      if (ProcessGetEvent(kEventMaskMouseAndKeys, &record, 600))
        got.push_back(std::to_string(record.message));
    }
  });
  ProcessPostEvent(1, 5, 0);  // a message: not admitted, no wake-up
  ProcessScheduleRound(false);
  EXPECT_TRUE(got.empty());
  ProcessPostEventRecord(Record(kEventKeyDown, 6), 1);
  ProcessScheduleRound(false);
  EXPECT_EQ(got, (std::vector<std::string>{"6"}));
  EXPECT_EQ(ProcessEntryAt(1)->queue->Count(), 1);  // the message stays
}

// A window layer with one pending update per call of MakeUpdate.
int pending_updates = 0;
VQzEvent* NextUpdate(int16_t, bool take) {
  if (pending_updates == 0) return nullptr;
  if (take) --pending_updates;
  return NewQzEvent(Record(kEventUpdate, 42));
}

TEST_F(EventQueueTest, APendingUpdateGoesBeforeAClickButNotTwiceInARow) {
  ProcessWindowHooks hooks;
  hooks.next_update_event = &NextUpdate;
  SetProcessWindowHooks(hooks);
  Spawn(YieldForever);
  pending_updates = 2;
  ProcessPostEventRecord(Record(kEventMouseDown, 1), 1);
  std::vector<uint16_t> kinds;
  for (int i = 0; i < 3; ++i) {
    VQzEvent* event = ProcessTakeEvent(1, kEventMaskAll, true);
    ASSERT_NE(event, nullptr);
    kinds.push_back(event->Kind());
    event->Release();
  }
  EXPECT_EQ(kinds, (std::vector<uint16_t>{kEventUpdate, kEventMouseDown, kEventUpdate}));
  EXPECT_EQ(ProcessTakeEvent(1, kEventMaskAll, true), nullptr);
  pending_updates = 0;
}

bool NoWindow(uint32_t) { return false; }

TEST_F(EventQueueTest, WindowEventsOfAVanishedWindowAreDropped) {
  ProcessWindowHooks hooks;
  hooks.window_exists = &NoWindow;
  SetProcessWindowHooks(hooks);
  Spawn(YieldForever);
  ProcessPostEventRecord(Record(kEventActivationChange, 3), 1);
  ProcessPostEventRecord(Record(kEventKeyDown, 4), 1);
  VQzEvent* event = ProcessTakeEvent(1, kEventMaskAll, true);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->Kind(), kEventKeyDown);
  event->Release();
}

TEST_F(EventQueueTest, FlushingKeepsMessagesAndUpdates) {
  std::vector<std::pair<uint16_t, uint32_t>> left;
  Spawn([&] {
    ProcessYield();
    ProcessFlushEvents();
    left = Contents(ProcessEntryAt(1)->queue);
    YieldForever();
  });
  for (uint16_t kind :
       {kEventMouseDown, kEventKeyUp, kEventMessage, kEventUpdate, kEventActivationChange}) {
    ProcessPostEventRecord(Record(kind, kind), 1);
  }
  Rounds(1);
  EXPECT_EQ(left, (std::vector<std::pair<uint16_t, uint32_t>>{{kEventMessage, kEventMessage},
                                                              {kEventUpdate, kEventUpdate}}));
}

TEST_F(EventQueueTest, EventAvailDoesNotRemove) {
  bool avail = false;
  ProcessEventRecord seen;
  Spawn([&] {
    ProcessYield();
    avail = ProcessEventAvail(kEventMaskAll, &seen);
    YieldForever();
  });
  ProcessPostEventRecord(Record(kEventKeyDown, 9), 1);
  Rounds(1);
  EXPECT_TRUE(avail);
  const uint32_t message = seen.message;
  EXPECT_EQ(message, 9u);
  EXPECT_EQ(ProcessEntryAt(1)->queue->Count(), 1);
}

}  // namespace
