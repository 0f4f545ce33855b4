#include "processes/process_events.h"

#include <new>

namespace {

// Counts every event made, in every process.
uint32_t gEventSerial = 0;

}  // namespace

bool EventMaskAdmits(uint16_t mask, uint16_t kind) {
  if (mask == kEventMaskAll) return true;
  if (kind < 16) return (mask & (1u << kind)) != 0;
  if (kind == kEventHighLevel) return (mask & (1u << 10)) != 0;
  return false;
}

VQzEvent::VQzEvent() : serial_(++gEventSerial) {}

VQzEvent::VQzEvent(const ProcessEventRecord& record) : record_(record), serial_(++gEventSerial) {}

VQzEvent::~VQzEvent() { SetNext(nullptr); }

void VQzEvent::SetNext(VQzEvent* event) {
  if (event != nullptr) event->Retain();
  VQzEvent* old = next_;
  next_ = event;
  if (old != nullptr) old->Release();
}

bool VQzEvent::PerformAndMark() {
  const bool consumed = Perform();
  performed_ = 1;
  return consumed;
}

VQzEvent* NewQzEvent(const ProcessEventRecord& record) {
  return new (std::nothrow) VQzEvent(record);
}

void ReleaseEvent(VQzEvent** slot) {
  if (*slot == nullptr) return;
  VQzEvent* event = *slot;
  *slot = nullptr;
  event->Release();
}

VQzEventQueue::~VQzEventQueue() { RemoveAll(); }

void VQzEventQueue::Append(VQzEvent* event) {
  if (event == nullptr) return;
  if (head_ == nullptr) {
    event->Retain();
    head_ = tail_ = event;
    return;
  }
  tail_->SetNext(event);
  tail_ = event;
}

VQzEvent* VQzEventQueue::PopFront() {
  VQzEvent* old = head_;
  if (old == nullptr) return nullptr;
  head_ = old->Next();
  // The head's reference on the new head, then the old link's dropped: the
  // new head's count is unchanged.
  if (head_ != nullptr) head_->Retain();
  old->SetNext(nullptr);
  if (old == tail_) tail_ = nullptr;
  return old;
}

void VQzEventQueue::Unlink(VQzEvent* event, VQzEvent* previous) {
  const bool wasTail = event == tail_;
  previous->SetNext(event->Next());  // drops the queue's reference on event
  event->SetNext(nullptr);
  if (wasTail) tail_ = previous;
}

int32_t VQzEventQueue::Count() const {
  int32_t n = 0;
  for (const VQzEvent* e = head_; e != nullptr; e = e->Next()) ++n;
  return n;
}

void VQzEventQueue::RemoveAll() {
  while (VQzEvent* event = PopFront()) event->Release();
}

VQzEventIterator::VQzEventIterator(VQzEventQueue* queue, uint16_t mask)
    : queue_(queue), mask_(mask) {
  Seek(queue != nullptr ? queue->Head() : nullptr);
}

void VQzEventIterator::Seek(VQzEvent* start) {
  current_ = start;
  if (mask_ == kEventMaskAll) return;
  while (current_ != nullptr && !EventMaskAdmits(mask_, current_->Kind())) {
    previous_ = current_;
    current_ = current_->Next();
  }
}

VQzEvent* VQzEventIterator::Next() {
  if (current_ != nullptr) {
    previous_ = current_;
    Seek(current_->Next());
  } else if (queue_ != nullptr) {
    previous_ = nullptr;
    Seek(queue_->Head());
  }
  if (current_ == nullptr) queue_ = nullptr;
  return current_;
}

VQzEvent* VQzEventIterator::RemoveCurrent() {
  VQzEvent* removed = current_;
  if (removed == nullptr || queue_ == nullptr) return nullptr;
  if (previous_ != nullptr) {
    removed->Retain();
    queue_->Unlink(removed, previous_);
    current_ = previous_;
    previous_ = nullptr;
  } else {
    queue_->PopFront();
    current_ = nullptr;
  }
  return removed;
}
