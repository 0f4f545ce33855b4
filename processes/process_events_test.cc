// The event objects: reference counts through the queue's links, the
// iterator's masks and its removal of the current event.
#include "processes/process_events.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ProcessEventRecord MakeRecord(uint16_t kind, uint32_t message = 0) {
  ProcessEventRecord r;
  r.kind = kind;
  r.message = message;
  return r;
}

// Counts its deletions, so that a test sees an event deleted exactly once.
class CountedEvent : public VQzEvent {
 public:
  CountedEvent(uint16_t kind, uint32_t message, int* deleted)
      : VQzEvent(MakeRecord(kind, message)), deleted_(deleted) {}
  ~CountedEvent() override { ++*deleted_; }

 protected:
  bool Perform() override { return Message() == 1; }

 private:
  int* deleted_;
};

void Post(VQzEventQueue* queue, uint16_t kind, uint32_t message) {
  VQzEvent* event = NewQzEvent(MakeRecord(kind, message));
  queue->Append(event);
  event->Release();
}

std::vector<uint32_t> Visited(VQzEventQueue* queue, uint16_t mask) {
  std::vector<uint32_t> out;
  for (VQzEventIterator it(queue, mask); it.Current() != nullptr; it.Next()) {
    out.push_back(it.Current()->Message());
  }
  return out;
}

TEST(QzEventTest, MasksSelectKindsAsTheRuleSays) {
  VQzEventQueue queue;
  // clang-format off
  const uint16_t kinds[] = {kEventMouseDown, kEventUpdate, kEventActivate, kEventHighLevel,
                            kEventActivationChange, kEventMessage, 44};
  // clang-format on
  for (uint16_t kind : kinds) Post(&queue, kind, kind);
  struct Case {
    uint16_t mask;
    std::vector<uint32_t> want;
  };
  const Case cases[] = {
      {0xFFFF, {1, 6, 8, 23, 38, 40, 44}},
      {0x0140, {6, 8}},
      {0x0400, {23}},  // bit 10: kind 23, never kind 38
      {0x0000, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Visited(&queue, c.mask), c.want) << c.mask;
}

TEST(QzEventTest, RemovingTheHeadGoesOnWithTheNewHeadAndTheLastClearsTheTail) {
  VQzEventQueue queue;
  for (uint32_t i = 1; i <= 3; ++i) Post(&queue, kEventKeyDown, i);
  VQzEventIterator it(&queue, kEventMaskAll);
  VQzEvent* head = it.RemoveCurrent();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->Message(), 1u);
  EXPECT_EQ(head->Next(), nullptr);
  EXPECT_EQ(head->GetRefCount(), 1);  // the queue's reference, now the caller's
  head->Release();
  ASSERT_NE(it.Next(), nullptr);
  EXPECT_EQ(it.Current()->Message(), 2u);
  EXPECT_EQ(it.Current()->GetRefCount(), 1);
  ASSERT_NE(it.Next(), nullptr);  // 3, the tail, removed with a previous event
  VQzEvent* last = it.RemoveCurrent();
  EXPECT_EQ(last->Message(), 3u);
  last->Release();
  EXPECT_EQ(queue.Tail(), queue.Head());
  EXPECT_EQ(it.Next(), nullptr);
  EXPECT_EQ(it.Next(), nullptr);  // past the end nothing moves
  VQzEventIterator again(&queue, kEventMaskAll);
  again.RemoveCurrent()->Release();
  EXPECT_EQ(queue.Head(), nullptr);
  EXPECT_EQ(queue.Tail(), nullptr);
  Post(&queue, kEventKeyUp, 9);
  EXPECT_EQ(queue.Head(), queue.Tail());
  EXPECT_EQ(queue.Count(), 1);
}

TEST(QzEventTest, RemovingInTheMiddleKeepsTheWalkInOrder) {
  VQzEventQueue queue;
  for (uint32_t i = 1; i <= 5; ++i) Post(&queue, i % 2 ? kEventKeyDown : kEventUpdate, i);
  for (VQzEventIterator it(&queue, 0x0040); it.Current() != nullptr; it.Next()) {
    it.RemoveCurrent()->Release();
  }
  EXPECT_EQ(Visited(&queue, kEventMaskAll), (std::vector<uint32_t>{1, 3, 5}));
  EXPECT_EQ(queue.Tail()->Message(), 5u);
}

TEST(QzEventTest, CountsLinksSerialsAndPerformedFlag) {
  int deleted = 0;
  auto* a = new CountedEvent(kEventKeyDown, 1, &deleted);
  auto* b = new CountedEvent(kEventKeyDown, 2, &deleted);
  EXPECT_EQ(b->Serial(), a->Serial() + 1);
  {
    VQzEventQueue queue;
    queue.Append(a);
    queue.Append(b);
    queue.Append(nullptr);  // ignored
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(b->GetRefCount(), 2);  // the link from a owns one
    a->Release();
    b->Release();
    EXPECT_EQ(deleted, 0);
    EXPECT_FALSE(a->WasPerformed());
    EXPECT_TRUE(a->PerformAndMark());
    EXPECT_FALSE(b->PerformAndMark());  // not consumed, still marked
    EXPECT_TRUE(a->WasPerformed() && b->WasPerformed());
  }
  EXPECT_EQ(deleted, 2);  // the queue's end deleted each once
  VQzEvent plain;
  EXPECT_EQ(plain.Kind(), 0);
  EXPECT_EQ(plain.GetRefCount(), 1);
}

}  // namespace
