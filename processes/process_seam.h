// A test seam for the callers of the process layer.
//
// The engine and maintenance call the process layer directly.  While no
// process table exists (tools and tests that run the engine alone) they act as
// a program of one process: locks are plain bits, yielding does nothing, the
// running process is 1, no process can be started.  A test of such a caller
// may stand in here for single answers of that one-process program: to play a
// second process, the cache-flush process, or a yield that lets another
// process run.  The seam is read only while no process table exists, and the
// program never sets it.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

struct ProcessTestSeam {
  // The running process's number.  Unset: 1.
  int16_t (*current_process)() = nullptr;
  // What a yield does.  Unset: nothing.
  void (*yield)() = nullptr;
  // What a yield at the end of a time slice does.  Unset: nothing.
  void (*yield_if_due)() = nullptr;
  // True while "the cache-flush process" runs.  Unset: false.
  bool (*in_flush_process)() = nullptr;
  // The process is not scheduled again before ticks have passed.  Unset: nothing.
  void (*set_wait_time)(int16_t process, int32_t ticks) = nullptr;
  // A wait while another process holds the object (its 32-bit id) in the
  // shared busy slot.  Unset: no wait.
  void (*wait_for_object_release)(uint32_t objectId) = nullptr;
  // Bytes of stack left to the running process.  Unset: 1 MB.
  int32_t (*stack_space_left)() = nullptr;
  // Starts a process running entry; its number, or 0 or less on failure.
  // Unset: no process can be started.
  int16_t (*new_process)(void (*entry)(), int32_t stackSize, TbxConstPString name,
                         int32_t kind) = nullptr;
};

// Replaces the whole seam; ProcessTestSeam{} takes every stand-in out.
void SetProcessTestSeam(const ProcessTestSeam& seam);
const ProcessTestSeam& GetProcessTestSeam();
