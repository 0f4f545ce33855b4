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

// A queued event: the record, the link to the next event of its queue (which
// owns one reference to it), a reference count (1 for its creator), a
// performed flag and a serial number from a process-wide counter (the first
// event made gets 1).  Subclasses give kinds an action of their own (an
// update event paints its window).
class VQzEvent : public VObject, public IRefCountable {
 public:
  // An event of an all-zero record.
  VQzEvent();
  explicit VQzEvent(const ProcessEventRecord& record);
  // Releases the next event.
  ~VQzEvent() override;

  const ProcessEventRecord& Record() const { return record_; }
  uint16_t Kind() const { return record_.kind; }
  uint32_t Message() const { return record_.message; }
  uint32_t Serial() const { return serial_; }

  // The following event of its queue, or null.
  VQzEvent* Next() const { return next_; }
  // Retains the new next event, releases the old one.
  void SetNext(VQzEvent* event);

  // Runs the kind's own action and marks the event performed whatever it
  // answers; true when the action consumed the event.
  bool PerformAndMark();
  bool WasPerformed() const { return performed_ != 0; }

 protected:
  // The action itself: the base does nothing and answers false.
  virtual bool Perform() { return false; }

 private:
  ProcessEventRecord record_;
  VQzEvent* next_ = nullptr;
  uint8_t performed_ = 0;
  uint32_t serial_;
};

// A new event of the record (count 1, the caller's), or null when memory is short.
VQzEvent* NewQzEvent(const ProcessEventRecord& record);

// Drops one reference of *slot (when not null) and clears the slot.
void ReleaseEvent(VQzEvent** slot);

// The queue of one process: events in posting order, linked through their
// next links.  The head (and each event's link to the next) owns one
// reference per queued event; the tail pointer owns none.
class VQzEventQueue : public VObject {
 public:
  VQzEventQueue() = default;
  // Releases every queued event.
  ~VQzEventQueue() override;
  VQzEventQueue(const VQzEventQueue&) = delete;
  VQzEventQueue& operator=(const VQzEventQueue&) = delete;

  // Appends the event and retains it; nothing for null.
  void Append(VQzEvent* event);
  // Takes the head out of the queue; the queue's reference passes to the
  // caller.  Null when empty.
  VQzEvent* PopFront();
  // Takes event, which follows previous, out of the queue and releases the
  // queue's reference on it.
  void Unlink(VQzEvent* event, VQzEvent* previous);
  // The number of events, by walking the links.
  int32_t Count() const;
  VQzEvent* Head() const { return head_; }
  VQzEvent* Tail() const { return tail_; }
  // Pops and releases every event.
  void RemoveAll();

 private:
  VQzEvent* head_ = nullptr;
  VQzEvent* tail_ = nullptr;
};

// Walks the events of a queue that a mask admits, oldest first.  Neither the
// queue nor the events it visits are retained: a short-lived scope object.
class VQzEventIterator : public VObject {
 public:
  // Positioned on the first admitted event (Current() is null when none).
  VQzEventIterator(VQzEventQueue* queue, uint16_t mask);
  VQzEvent* Current() const { return current_; }
  // Moves to the next admitted event; null at the end, after which further
  // calls do nothing.
  VQzEvent* Next();
  // Takes the current event out of the queue; the caller gets one reference
  // and releases it.  The next Next() goes on with the event that followed
  // the removed one.  Null when there is no current event.
  VQzEvent* RemoveCurrent();

 private:
  void Seek(VQzEvent* start);

  VQzEventQueue* queue_;
  VQzEvent* current_ = nullptr;
  VQzEvent* previous_ = nullptr;
  uint16_t mask_;
};
