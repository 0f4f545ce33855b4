#include "shell/processes/process_events.h"

#include <new>

bool EventMaskAdmits(uint16_t mask, uint16_t kind) {
  if (mask == kEventMaskAll) return true;
  if (kind < 16) return (mask & (1u << kind)) != 0;
  if (kind == kEventHighLevel) return (mask & (1u << 10)) != 0;
  return false;
}

bool VQzEvent::Handle() {
  if (!DoHandle()) return false;
  handled_ = 1;
  return true;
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
  event->Retain();
  events_.push_back(event);
}

void VQzEventQueue::RemoveAll() {
  while (!events_.empty()) {
    VQzEvent* event = events_.front();
    events_.pop_front();
    event->Release();
  }
}

VQzEventIterator::VQzEventIterator(VQzEventQueue* queue, uint16_t mask)
    : queue_(queue), mask_(mask) {
  SkipUnadmitted();
}

void VQzEventIterator::SkipUnadmitted() {
  while (position_ < queue_->events_.size() &&
         !EventMaskAdmits(mask_, queue_->events_[position_]->Kind())) {
    ++position_;
  }
}

VQzEvent* VQzEventIterator::Current() const {
  return position_ < queue_->events_.size() ? queue_->events_[position_] : nullptr;
}

VQzEvent* VQzEventIterator::Next() {
  if (position_ < queue_->events_.size()) ++position_;
  SkipUnadmitted();
  return Current();
}

VQzEvent* VQzEventIterator::RemoveCurrent() {
  VQzEvent* event = Current();
  if (event == nullptr) return nullptr;
  queue_->events_.erase(queue_->events_.begin() + static_cast<std::ptrdiff_t>(position_));
  SkipUnadmitted();
  return event;
}
