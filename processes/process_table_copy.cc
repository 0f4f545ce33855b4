#include "processes/process_table_copy.h"

#include <vector>

#include "processes/process_table.h"
#include "processes/task_user.h"

namespace {

std::mutex& CopyMutex() {
  static std::mutex mutex;
  return mutex;
}

// Indexed by process number - 1; 1 when the process takes requests.
std::vector<uint8_t>& Copy() {
  static std::vector<uint8_t> copy;
  return copy;
}

// The table's answer for process n, as the program's thread reads it: the
// running process's task is the live one, another's the one in its saved
// globals.
bool TableTakesRequests(int16_t n) {
  const ProcessEntry* e = ProcessEntryAt(n);
  if (e == nullptr) return false;
  const taskuser* task = nullptr;
  if (n == GetCurrentProcessNum()) {
    task = CurrentTaskUser;
  } else if (e->inUse != 0) {
    task = e->saved.currentTask;
  }
  return task != nullptr && task->ending == 0;
}

// Set when the copy may differ from the table in more than the process that
// ran last (program's thread only, as the writing).
bool gTableChanged = true;

}  // namespace

void MarkProcessTableChanged() { gTableChanged = true; }

void PublishProcessAfterStretch(int16_t n) {
  // Only this thread writes the copy, so it reads it here without the lock.
  const int16_t count = ProcessEntryCount();
  if (gTableChanged || Copy().size() != size_t(count > 0 ? count : 0)) {
    PublishProcessTable();
    return;
  }
  if (n < 1 || n > count) return;
  const uint8_t answer = TableTakesRequests(n) ? 1 : 0;
  if (Copy()[size_t(n - 1)] == answer) return;
  const std::lock_guard<std::mutex> lock(CopyMutex());
  Copy()[size_t(n - 1)] = answer;
}

void PublishProcessTable() {
  // Read outside the lock (only this thread changes the table), so a reader
  // waits for no more than the copying.
  static std::vector<uint8_t> fresh;
  gTableChanged = false;
  const int16_t count = ProcessEntryCount();
  fresh.assign(size_t(count > 0 ? count : 0), 0);
  for (int16_t n = 1; n <= count; ++n) fresh[size_t(n - 1)] = TableTakesRequests(n) ? 1 : 0;
  const std::lock_guard<std::mutex> lock(CopyMutex());
  Copy().swap(fresh);
}

void WithdrawProcessFromCopy(int16_t n) {
  const std::lock_guard<std::mutex> lock(CopyMutex());
  if (n >= 1 && size_t(n) <= Copy().size()) Copy()[size_t(n - 1)] = 0;
}

void ClearProcessTableCopy() {
  const std::lock_guard<std::mutex> lock(CopyMutex());
  Copy().clear();
}

ProcessTableCopy::ProcessTableCopy() : lock_(CopyMutex()) {}

bool ProcessTableCopy::TakesRequests(int16_t n) const {
  return n >= 1 && size_t(n) <= Copy().size() && Copy()[size_t(n - 1)] != 0;
}
