// What the process layer asks of the layers above it, one table per owner,
// each installed whole by its owner: the platform's event source and the
// window table (ProcessWindowHooks, the windowing layer); the engine's
// cache-flush request and exclusive section, the application's resource file
// and its exit routines (ProcessShellHooks).  Each entry is optional; an
// absent one answers as stated.
#pragma once

#include <cstdint>

#include "processes/process_events.h"

struct ProcessWindowHooks {
  // ---- Platform events ----
  // The platform's next event admitted by mask, waiting up to sleepTicks for
  // one; true with *out filled when one came.  Absent: no events, and the wait
  // passes on the platform clock (TbxDelay).
  bool (*next_platform_event)(ProcessEventRecord* out, uint16_t mask,
                              uint32_t sleepTicks) = nullptr;
  // The platform's event-available test (nothing removed).  Absent: false.
  bool (*platform_event_avail)(uint16_t mask, ProcessEventRecord* out) = nullptr;
  // Drops the platform's pending events of the mask.  Absent: nothing.
  void (*flush_platform_events)(uint16_t mask) = nullptr;
  // The process an event belongs to (its window's owner).  Absent or 0 or less:
  // the event goes nowhere.
  int16_t (*route_event)(const ProcessEventRecord& event) = nullptr;

  // ---- Window table ----
  // Takes over a posted update event (kind 6) as a pending update of its window;
  // true when taken (it is then not queued).  Absent: updates are queued.
  bool (*absorb_update)(VQzEvent* event) = nullptr;
  // Takes a posted activate event (kind 8) into the pending activation.  Activate
  // events are never queued; absent, they are dropped.
  void (*absorb_activate)(VQzEvent* event) = nullptr;
  // The pending update or activate event of a process (a new event, the
  // caller's reference), taking it out of the pending state when take is set;
  // null when none.  Absent: null.
  VQzEvent* (*next_update_event)(int16_t process, bool take) = nullptr;
  VQzEvent* (*next_activate_event)(int16_t process, bool take) = nullptr;
  // True when the window still exists.  Absent: true.
  bool (*window_exists)(uint32_t window) = nullptr;
  // Disposes every window registered to a process being deleted.
  void (*dispose_process_windows)(int16_t process) = nullptr;
  // The process that owns the first pending window update; 0 when none.
  int16_t (*first_pending_update_owner)() = nullptr;
  // Sees each event ProcessGetEvent hands out, and the null event when none
  // came; it may turn the event into a null event (nothing else then sees
  // it).  Absent: events pass as they are.
  void (*filter_event)(ProcessEventRecord* event) = nullptr;
};

// Replaces the window layer's table (copied).
void SetProcessWindowHooks(const ProcessWindowHooks& hooks);
const ProcessWindowHooks& GetProcessWindowHooks();

struct ProcessShellHooks {
  // ---- Engine ----
  // True when a cache flush has been asked for (the scheduler then counts as busy).
  bool (*cache_flush_requested)() = nullptr;
  // True when the process holds the engine's exclusive section (delivered calls
  // then wait).
  bool (*holds_exclusive_section)(int16_t process) = nullptr;

  // ---- Application ----
  // The application's resource file: the structure file's when one is open,
  // else the utility's own; made current after every switch-out.  Absent or
  // below 1: the current file is left.
  int16_t (*application_res_file)() = nullptr;
  // Run by ExitFromAnyFiber before the exit request, and as the final clean-up
  // on the scheduler's stack before the program ends.
  void (*pre_exit)() = nullptr;
  void (*final_cleanup)() = nullptr;
  // Ends the task of a process whose entry routine returned (as the end
  // routine would have), before its fiber finishes; absent: the task record
  // stays until the quit.
  void (*end_returned_task)(int16_t taskIndex) = nullptr;
  // A new task is set up (its record current): the plug-ins are told.
  void (*task_started)(int16_t taskIndex) = nullptr;
};

// Replaces the hooks (copied).
void SetProcessShellHooks(const ProcessShellHooks& hooks);
const ProcessShellHooks& GetProcessShellHooks();
