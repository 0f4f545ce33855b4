// What the host services read of the process table.
#pragma once

#include <cstdint>

#include "processes/process_table.h"
#include "processes/task_user.h"

// The task record of process n (the running task for the running process),
// null when n names no process in use.
inline taskuser* TaskOfProcess(int16_t n) {
  if (n == 0) return nullptr;
  if (n == GetCurrentProcessNum()) return CurrentTaskUser;
  ProcessEntry* entry = ProcessEntryAt(n);
  if (entry == nullptr || entry->inUse == 0) return nullptr;
  return entry->saved.currentTask;
}
