// Window updates and activations kept as pending state rather than as queued
// events, produced when a process asks for its next event.
//
// Pending updates: at most one record per window (window, region in the
// window's local coordinates, owner process), newest first.  Pending
// activation: the window whose activation is still to be reported and the
// one whose deactivation is, plus the last activated language window.
#pragma once

#include <cstdint>

#include "platform/tbx_regions.h"
#include "platform/tbx_windows.h"
#include "processes/process_events.h"

// The window's pending region, null when it has none.
const TbxRegion* PendingUpdateRegion(TbxNativeWindow window);
// Adds local (the window's port coordinates) to the window's pending update,
// creating the record (owner: the window's owner process).
void PendingUpdateAdd(TbxNativeWindow window, const TbxRegion& local);
void PendingUpdateRemoveWindow(TbxNativeWindow window);
// Moves the pending region into the window's own update region and drops the
// record.
void WindowApplyPendingUpdate(TbxNativeWindow window);
// The part of region or rect inside the window's port rectangle becomes
// pending.
void WindowInvalRegion(TbxNativeWindow window, const TbxRegion& region);
void WindowInvalRect(TbxNativeWindow window, const TbxRect& rect);
// The owner of the first pending update (0 when none).
int16_t FirstPendingUpdateOwner();
void PendingUpdatesFree();

// A posted update: the window's platform update region becomes pending (and
// the platform's is emptied).  True: not to be queued.
bool AbsorbUpdateEvent(VQzEvent* event);
// A posted activate event taken into the pending activation.
void AbsorbActivateEvent(VQzEvent* event);
// A new update event (kind 6, the caller's) for the first pending update of
// process n whose window is registered, not held and not being drawn; null
// when none.  take: the pending region moves into the window.
VQzEvent* NextUpdateEvent(int16_t n, bool take);
// The pending deactivation (modifiers 128), else activation (129), of a
// window process n owns; cleared when take is set.
VQzEvent* NextActivateEvent(int16_t n, bool take);
// Drops the window from the pending activation pair.
void PendingActivationForget(TbxNativeWindow window);
// Removes queued update, activate and kind-38 events of the window from
// every process's queue.
void RemoveQueuedWindowEvents(TbxNativeWindow window);
