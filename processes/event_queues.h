// Posting, taking and waiting for the events of processes.
//
// The platform pump (scheduler.h) routes each platform event to the process
// that owns its window; other code posts messages between processes.  A process
// reads its queue when it waits for an event; while it waits with a time-out it
// is not scheduled unless an event of its wait mask arrives or the time-out
// passes.  Window updates and activations are kept by the window layer as
// pending state and produced on demand (process_hooks.h).
//
// Posting rules (ProcessQueuePost), by kind:
//   5 auto-key   not queued while the queue already holds one
//   6 update     handed to the window layer's pending updates (queued when it
//                has none)
//   8 activate   never queued: handed to the window layer's pending activation
//   38           cancels a queued event of the same window with the opposite
//                active bit (and is not queued itself); else queued
//   others       queued
// After each append a queue of more than 200 events loses its oldest event of
// kind 1, 2, 3, 5 or 38: never updates, messages or other kinds.
#pragma once

#include <cstdint>

#include "processes/process_events.h"

constexpr int32_t kEventQueueLimit = 200;

// The posting rules above; the queue retains what it keeps.
void ProcessQueuePost(VQzEvent* event, VQzEventQueue* queue);
// Posts an existing event object to process n's queue (retained there);
// nothing when n is out of range or its entry is free.
void ProcessEnqueueEvent(VQzEvent* event, int16_t n);
// Makes an event of the record and posts it to process n; nothing when n is out
// of range or its entry is free.
void ProcessPostEventRecord(const ProcessEventRecord& record, int16_t n);
// Posts a message (kind 40: message = code, when = now, where 0) to process n,
// or to the front process for n = 0.
void ProcessPostEvent(int16_t n, uint32_t code, uint16_t modifiers);

// True when a queued event of the same kind (8 or 38) for the same window with
// the opposite active bit was found and removed (released).
bool CancelActivationPair(VQzEventQueue* queue, const VQzEvent* event);

// The next event of process n admitted by mask, retained for the caller (who
// releases it); null when none.  A mouse or key event gives way to the pending
// activation (mask admits activates) and to a pending update (mask admits
// updates and the last event was no update).  With remove set the event leaves
// the queue; a taken update, activate or kind-38 event whose window is gone is
// dropped and the search goes on.  Without it nothing changes.
VQzEvent* ProcessTakeEvent(int16_t n, uint16_t mask, bool remove);

// The running process's next event: timeOut 0 polls (one yield, the scheduler
// not sleeping meanwhile); timeOut > 0 waits up to that many ticks for an
// admitted event.  *record gets the event (kind 0 when none).  0x101 when an
// event other than a null event came, else 0.  When the process is not the
// front process, an event whose own action handles it (an update event paints
// its window) is handled here and the caller gets a null event.
// May yield: yes.
int16_t ProcessGetEvent(uint16_t mask, ProcessEventRecord* record, int32_t timeOut);
// Waits (yields once; with a delay set, until it passes or an admitted event
// comes) and hands over the first admitted event.  Mask 0xFFFE means 0xFFFF.
// In the scheduler the platform is asked directly, without waiting.  True when
// an event came.  May yield: yes.
bool ProcessWaitEvent(uint16_t mask, ProcessEventRecord* record);
bool ProcessWaitAnyEvent(uint16_t mask, ProcessEventRecord* record);
// ProcessWaitAnyEvent counted as a fetch that must not wait.
bool ProcessPollEvent(uint16_t mask, ProcessEventRecord* record);
// True when an admitted event is queued for the running process (not removed;
// *record, when not null, gets it); otherwise yields when due and answers the
// platform's event-available test.
bool ProcessEventAvail(uint16_t mask, ProcessEventRecord* record);
// Removes the running process's queued mouse, key and kind-38 events and the
// platform's pending mouse and key events.
void ProcessFlushEvents();
