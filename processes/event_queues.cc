#include "processes/event_queues.h"

#include "kernel/system/win32_utils_windows.h"
#include "platform/tbx_time.h"
#include "processes/process_hooks.h"
#include "processes/processes_int.h"
#include "processes/secondary_click.h"

namespace {

constexpr int16_t kEventAvailable = 0x101;

// An entry that has a process: in use, or running its first stretch.
ProcessEntry* LiveEntry(int16_t n) {
  ProcessEntry* e = ProcessEntryAt(n);
  if (e == nullptr || e->queue == nullptr || (!e->inUse && e->fiber == nullptr)) return nullptr;
  return e;
}

bool IsTrimmable(uint16_t kind) {
  return kind == kEventMouseDown || kind == kEventMouseUp || kind == kEventKeyDown ||
         kind == kEventAutoKey || kind == kEventActivationChange;
}

bool IsWindowEvent(uint16_t kind) {
  return kind == kEventUpdate || kind == kEventActivate || kind == kEventActivationChange;
}

void TrimQueue(VQzEventQueue* queue) {
  if (queue->Count() <= kEventQueueLimit) return;
  for (VQzEventIterator it(queue, kEventMaskAll); it.Current() != nullptr; it.Next()) {
    if (!IsTrimmable(it.Current()->Kind())) continue;
    it.RemoveCurrent()->Release();
    return;
  }
}

bool QueueHoldsKind(VQzEventQueue* queue, uint16_t kind) {
  for (VQzEventIterator it(queue, kEventMaskAll); it.Current() != nullptr; it.Next()) {
    if (it.Current()->Kind() == kind) return true;
  }
  return false;
}

// Counts a fetch that must not wait for as long as it runs (the scheduler then
// does not sleep), also when the process is unwound meanwhile.
class NoWaitFetch {
 public:
  NoWaitFetch() { ++Sched.noWaitFetches; }
  ~NoWaitFetch() { --Sched.noWaitFetches; }
  NoWaitFetch(const NoWaitFetch&) = delete;
  NoWaitFetch& operator=(const NoWaitFetch&) = delete;
};

}  // namespace

void ProcessQueuePost(VQzEvent* event, VQzEventQueue* queue) {
  if (event == nullptr || queue == nullptr) return;
  const ProcessWindowHooks& hooks = GetProcessWindowHooks();
  switch (event->Kind()) {
    case kEventAutoKey:
      if (QueueHoldsKind(queue, kEventAutoKey)) return;
      break;
    case kEventUpdate:
      if (hooks.absorb_update != nullptr && hooks.absorb_update(event)) return;
      break;
    case kEventActivate:
      if (hooks.absorb_activate != nullptr) hooks.absorb_activate(event);
      return;
    case kEventActivationChange:
      if (CancelActivationPair(queue, event)) return;
      break;
    default: break;
  }
  queue->Append(event);
  TrimQueue(queue);
}

void ProcessEnqueueEvent(VQzEvent* event, int16_t n) {
  if (ProcessEntry* e = LiveEntry(n)) ProcessQueuePost(event, e->queue);
}

void ProcessPostEventRecord(const ProcessEventRecord& record, int16_t n) {
  ProcessEntry* e = LiveEntry(n);
  if (e == nullptr) return;
  VQzEvent* event = NewQzEvent(record);
  if (event == nullptr) return;
  ProcessQueuePost(event, e->queue);
  event->Release();
}

void ProcessPostEvent(int16_t n, uint32_t code, uint16_t modifiers) {
  // 0: the front process, made first when none is set.
  if (n == 0) n = FrontProcessNum(false);
  ProcessEventRecord record;
  record.kind = kEventMessage;
  record.message = code;
  record.when = TbxTickCount();
  record.modifiers = modifiers;
  ProcessPostEventRecord(record, n);
}

bool CancelActivationPair(VQzEventQueue* queue, const VQzEvent* event) {
  const uint16_t kind = event->Kind();
  if (kind != kEventActivate && kind != kEventActivationChange) return false;
  const uint16_t active = event->Record().modifiers & kEventActiveBit;
  for (VQzEventIterator it(queue, kEventMaskAll); it.Current() != nullptr; it.Next()) {
    const VQzEvent* queued = it.Current();
    if (queued->Kind() != kind || queued->Message() != event->Message()) continue;
    if ((queued->Record().modifiers & kEventActiveBit) == active) continue;
    it.RemoveCurrent()->Release();
    return true;
  }
  return false;
}

VQzEvent* ProcessTakeEvent(int16_t n, uint16_t mask, bool remove) {
  ProcessEntry* e = LiveEntry(n);
  if (e == nullptr) return nullptr;
  const ProcessWindowHooks& hooks = GetProcessWindowHooks();
  auto pending_activate = [&]() -> VQzEvent* {
    if (!EventMaskAdmits(mask, kEventActivate) || hooks.next_activate_event == nullptr)
      return nullptr;
    return hooks.next_activate_event(n, remove);
  };
  auto pending_update = [&]() -> VQzEvent* {
    if (!EventMaskAdmits(mask, kEventUpdate) || hooks.next_update_event == nullptr) return nullptr;
    return hooks.next_update_event(n, remove);
  };
  auto finish = [&](VQzEvent* event) {
    if (remove)
      ProcessEntryAt(n)->lastWasUpdate = event != nullptr && event->Kind() == kEventUpdate;
    return event;
  };
  for (;;) {
    e = ProcessEntryAt(n);
    VQzEventIterator it(e->queue, mask);
    VQzEvent* event = it.Current();
    if (event == nullptr) break;
    if (event->Kind() >= kEventMouseDown && event->Kind() <= kEventAutoKey) {
      if (VQzEvent* activate = pending_activate()) return finish(activate);
      if (!e->lastWasUpdate) {
        if (VQzEvent* update = pending_update()) return finish(update);
      }
    }
    if (!remove) {
      event->Retain();
      return event;
    }
    it.RemoveCurrent();
    if (IsWindowEvent(event->Kind()) && hooks.window_exists != nullptr &&
        !hooks.window_exists(event->Message())) {
      event->Release();
      continue;
    }
    return finish(event);
  }
  if (VQzEvent* activate = pending_activate()) return finish(activate);
  if (VQzEvent* update = pending_update()) return finish(update);
  return finish(nullptr);
}

bool ProcessWaitEvent(uint16_t mask, ProcessEventRecord* record) {
  if (mask == 0xFFFE) mask = kEventMaskAll;
  *record = ProcessEventRecord();
  if (!InsideProcess) {
    const auto next = GetProcessWindowHooks().next_platform_event;
    if (next == nullptr || !next(record, mask, 0)) {
      *record = ProcessEventRecord();
      return false;
    }
    return record->kind != kEventNull;
  }
  const int16_t self = Sched.current;
  ProcessEntry* e = ProcessEntryAt(self);
  ReleaseEvent(&e->lastEvent);
  e->waitingEvent = 1;
  e->waitMask = mask;
  ProcessSwitchToScheduler();
  // The switch-in handed over the first admitted event, or none when the
  // process was resumed for its time-out or for quitting.
  e = ProcessEntryAt(self);
  e->waitingEvent = 0;
  if (e->lastEvent == nullptr) return false;
  *record = e->lastEvent->Record();
  return record->kind != kEventNull;
}

bool ProcessWaitAnyEvent(uint16_t mask, ProcessEventRecord* record) {
  return ProcessWaitEvent(mask, record);
}

bool ProcessPollEvent(uint16_t mask, ProcessEventRecord* record) {
  NoWaitFetch counted;
  return ProcessWaitAnyEvent(mask, record);
}

int16_t ProcessGetEvent(uint16_t mask, ProcessEventRecord* record, int32_t timeOut) {
  const int16_t self = Sched.current;
  bool got;
  if (timeOut <= 0) {
    NoWaitFetch counted;
    got = ProcessWaitAnyEvent(mask, record);
  } else {
    ProcessYieldIfDue();
    VQzEvent* event = self != 0 ? ProcessTakeEvent(self, mask, true) : nullptr;
    if (event != nullptr) {
      ProcessEntry* e = ProcessEntryAt(self);
      ReleaseEvent(&e->lastEvent);
      e->lastEvent = event;
      e->waitMask = mask;
      *record = event->Record();
      got = record->kind != kEventNull;
    } else {
      ProcessSetWaitTime(self, static_cast<uint32_t>(timeOut));
      got = ProcessWaitEvent(mask, record);
    }
  }
  // The secondary-click flags follow every mouse-down the process gets.
  if (got && record->kind == kEventMouseDown) NoteMouseDownButtons(GetMouseButtons());
  if (got && self != FrontProcessNumber) {
    VQzEvent* event = CurrentProcessLastEvent();
    if (event != nullptr && event->PerformAndMark()) {
      *record = ProcessEventRecord();
      got = false;
    }
  }
  if (const auto filter = GetProcessWindowHooks().filter_event) {
    if (!got) *record = ProcessEventRecord();
    filter(record);
    got = got && record->kind != kEventNull;
  }
  if (!got) {
    if (ProcessEntry* e = ProcessEntryAt(self)) e->inDeliveredCall = 0;
  }
  return got ? kEventAvailable : 0;
}

bool ProcessEventAvail(uint16_t mask, ProcessEventRecord* record) {
  if (VQzEvent* event = ProcessTakeEvent(Sched.current, mask, false)) {
    if (record != nullptr) *record = event->Record();
    event->Release();
    return true;
  }
  ProcessYieldIfDue();
  const auto avail = GetProcessWindowHooks().platform_event_avail;
  return avail != nullptr && avail(mask, record);
}

void ProcessFlushEvents() {
  if (ProcessEntry* e = LiveEntry(Sched.current)) {
    for (VQzEventIterator it(e->queue, kEventMaskAll); it.Current() != nullptr; it.Next()) {
      const uint16_t kind = it.Current()->Kind();
      if ((kind >= kEventMouseDown && kind <= kEventAutoKey) || kind == kEventActivationChange) {
        it.RemoveCurrent()->Release();
      }
    }
  }
  if (const auto flush = GetProcessWindowHooks().flush_platform_events)
    flush(kEventMaskMouseAndKeys);
}
