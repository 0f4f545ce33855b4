// The event record as processes see it, the reference-counted event object and
// the per-process queue.
//
// Event record, 16 bytes, packed to 2 (the toolbox layout):
//   0  uint16  kind       0 null, 1 mouse down, 2 mouse up, 3 key down, 4 key up,
//                         5 auto-key, 6 update, 8 activate, 15 operating-system
//                         event, 23 high-level event; the system's own 38
//                         (window activation change) and 40 (message)
//   2  uint32  message    the window for 6, 8 and 38; character and key code for
//                         keys; the four-character message code for 40
//   6  uint32  when       tick count
//  10  point   where      global mouse point, vertical then horizontal (16-bit)
//  14  uint16  modifiers  bit 0 active (8 and 38), 0x80 button up, 0x100 command,
//                         0x200 shift, 0x400 caps lock, 0x800 option, 0x1000 control
//
// Masks: 0xFFFF admits every kind; any other mask admits kind k (0..15) when bit
// k is set, and kind 23 when bit 10 is set, so kinds 38 and 40 are seen only
// with the full mask.
#pragma once

#include <cstdint>
#include <cstddef>
#include <deque>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

#pragma pack(push, 2)
struct ProcessEventRecord {
  uint16_t kind = 0;
  uint32_t message = 0;
  uint32_t when = 0;
  TbxPoint where = {0, 0};
  uint16_t modifiers = 0;
};
#pragma pack(pop)
static_assert(sizeof(ProcessEventRecord) == 16);

enum : uint16_t {
  kEventNull = 0,
  kEventMouseDown = 1,
  kEventMouseUp = 2,
  kEventKeyDown = 3,
  kEventKeyUp = 4,
  kEventAutoKey = 5,
  kEventUpdate = 6,
  kEventActivate = 8,
  kEventOperatingSystem = 15,
  kEventHighLevel = 23,
  kEventActivationChange = 38,
  kEventMessage = 40,
};

enum : uint16_t {
  kEventMaskAll = 0xFFFF,
  kEventMaskUpdate = 0x40,
  kEventMaskActivate = 0x100,
  kEventMaskMouseAndKeys = 0x3E,
  kEventMaskUpdateActivate = 0x140,
};

// Bit 0 of the modifiers of kinds 8 and 38: the window becomes active.
constexpr uint16_t kEventActiveBit = 0x0001;

// True when the mask admits the kind (the rule above).
bool EventMaskAdmits(uint16_t mask, uint16_t kind);

// A queued event: the record plus a reference count (1 for its creator).
// Subclasses give kinds an action of their own (an update event paints its
// window).
class VQzEvent : public VObject, public IRefCountable {
 public:
  explicit VQzEvent(const ProcessEventRecord& record) : record_(record) {}

  const ProcessEventRecord& Record() const { return record_; }
  uint16_t Kind() const { return record_.kind; }
  uint32_t Message() const { return record_.message; }

  // Runs the kind's own action; true when that handled the event, which is then
  // marked handled.
  bool Handle();
  bool WasHandled() const { return handled_ != 0; }

 protected:
  // The action itself: the base does nothing and answers false.
  virtual bool DoHandle() { return false; }

 private:
  ProcessEventRecord record_;
  uint8_t handled_ = 0;
};

// A new event of the record (count 1, the caller's), or null when memory is short.
VQzEvent* NewQzEvent(const ProcessEventRecord& record);

// Drops one reference of *slot (when not null) and clears the slot.
void ReleaseEvent(VQzEvent** slot);

// The queue of one process: events in posting order, each retained by the
// queue.  The queue holds references only: it never deletes an event itself.
class VQzEventQueue {
 public:
  VQzEventQueue() = default;
  // Releases every queued event.
  ~VQzEventQueue();
  VQzEventQueue(const VQzEventQueue&) = delete;
  VQzEventQueue& operator=(const VQzEventQueue&) = delete;

  // Appends the event and retains it.
  void Append(VQzEvent* event);
  int32_t Count() const { return static_cast<int32_t>(events_.size()); }
  // Releases every event.
  void RemoveAll();

 private:
  friend class VQzEventIterator;
  std::deque<VQzEvent*> events_;
};

// Walks the events of a queue that a mask admits, oldest first.
class VQzEventIterator {
 public:
  // Positioned on the first admitted event (Current() is null when none).
  VQzEventIterator(VQzEventQueue* queue, uint16_t mask);
  VQzEvent* Current() const;
  // Moves to the next admitted event; null at the end.
  VQzEvent* Next();
  // Takes the current event out of the queue and moves to the next admitted
  // one.  The caller gets the queue's reference and releases it.
  VQzEvent* RemoveCurrent();

 private:
  void SkipUnadmitted();

  VQzEventQueue* queue_;
  uint16_t mask_;
  size_t position_ = 0;
};
