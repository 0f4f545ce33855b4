#include "commands/host/semaphore_services.h"

#include <cstring>
#include <thread>

#include "commands/host/host_processes.h"
#include "commands/host/host_service_table.h"
#include "processes/process_table.h"
#include "processes/process_table_copy.h"
#include "processes/semaphores.h"

namespace {

// Static initialisation runs on the program's own thread.
const std::thread::id kProgramThread = std::this_thread::get_id();

// The name at text, as a length-prefixed string: the characters before the
// first zero byte, within the field.
void NameOf(const PluginParamBlock& block, unsigned char out[256]) {
  const void* end = std::memchr(block.text, 0, sizeof block.text);
  const size_t n = end != nullptr ? size_t(static_cast<const uint8_t*>(end) - block.text)
                                  : sizeof block.text - 1;
  out[0] = uint8_t(n);
  std::memcpy(out + 1, block.text, n);
}

// The process a semaphore request names (0: the running one), as the
// program's thread sees it: 0 when it is a bad one.
int16_t RequestedProcess(int32_t paramB) {
  int16_t n = int16_t(paramB & 0xFFFF);
  if (n == 0) n = GetCurrentProcessNum();
  const taskuser* task = TaskOfProcess(n);
  return task != nullptr && task->ending == 0 ? n : 0;
}

// Runs work with the process a request names, 0 for a bad one.  Another
// thread reads the copy of the process table, never the table, and holds the
// copy until the work is done: a process whose end is published meanwhile
// has its semaphores given back after the work, never before it.  Process 0
// is bad there, as no process runs on that thread.
template <class Work>
void WithRequestedProcess(int32_t paramB, Work work) {
  if (std::this_thread::get_id() == kProgramThread) {
    work(RequestedProcess(paramB));
    return;
  }
  const ProcessTableCopy copy;
  const int16_t n = int16_t(paramB & 0xFFFF);
  work(copy.TakesRequests(n) ? n : int16_t{0});
}

void Take(PluginParamBlock* block, int16_t process) {
  unsigned char name[256];
  NameOf(*block, name);
  const int16_t taken = SemaphoreTakeIfFree(name, process);
  block->result = taken < 0 ? -1 : 0;
  block->paramA = taken == 0 ? 0 : 1;
}

void TakeForAProcess(PluginParamBlock* block) {
  WithRequestedProcess(block->paramB, [block](int16_t process) {
    if (process == 0) {
      block->result = -2;
      block->paramA = 1;
      return;
    }
    Take(block, process);
  });
}

void Release(PluginParamBlock* block) {
  WithRequestedProcess(block->paramB, [block](int16_t process) {
    if (process == 0) {
      block->result = -2;
      return;
    }
    if (GetSemaphoreList() == nullptr) {
      block->result = -1;
      return;
    }
    unsigned char name[256];
    NameOf(*block, name);
    SemaphoreClear(name, process);
    block->result = 0;
  });
}

void Holder(PluginParamBlock* block) {
  if (GetSemaphoreList() == nullptr) {
    block->result = -1;
    return;
  }
  unsigned char name[256];
  NameOf(*block, name);
  block->paramB = SemaphoreOwner(name);
  block->result = 0;
}

void TakeForTheRunningProcess(PluginParamBlock* block) { Take(block, GetCurrentProcessNum()); }

constexpr HostServiceRow kRows[] = {{605, &TakeForTheRunningProcess}};

}  // namespace

std::span<const HostServiceRow> SemaphoreServiceRows() { return kRows; }

void ServeNamedSemaphore(int16_t service, PluginParamBlock* block) {
  switch (service) {
    case 602: TakeForAProcess(block); return;
    case 603: Release(block); return;
    default: Holder(block); return;
  }
}
