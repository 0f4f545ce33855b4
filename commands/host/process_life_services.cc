#include "commands/host/process_life_services.h"

#include <algorithm>
#include <cstring>

#include "commands/host/host_service_table.h"
#include "kernel/system/host_objects.h"
#include "shell/app/process_end.h"
#include "processes/process_create.h"
#include "processes/process_globals.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"
#include "processes/task_user.h"

namespace {

constexpr int32_t kPluginProcessKind = -9;
// A slice of 1 without waiting for the start handshake: a plug-in's
// routine knows nothing of the handshake, and waiting for it would keep the
// caller yielding until the new process ends.
constexpr int32_t kSlice = -1;

// clang-format off
constexpr HostServiceRow kRows[] = {
    {85, &ServeNewProcess},       {158, &ServeNewProcess},      {86, &ServeEndRunningProcess},
    {556, &ServeOrdinalWhenRunning}, {557, &ServeOrdinalOfSpecialProcess}, {558, &ServeOrdinal},
};
// clang-format on

// The running task, null in the scheduler or for a task that is ending.
taskuser* RunningTask() {
  if (GetCurrentProcessNum() == 0 || CurrentTaskUser == nullptr) return nullptr;
  return CurrentTaskUser->ending != 0 ? nullptr : CurrentTaskUser;
}

}  // namespace

std::span<const HostServiceRow> ProcessLifeServiceRows() { return kRows; }

void ServeNewProcess(PluginParamBlock* block) {
  void* routine = HostObjectResolve(block->pointer, HostObjectKind::kProcessEntry);
  block->paramA = 0;
  if (routine == nullptr) {
    block->result = -1;
    return;
  }
  unsigned char name[256];
  name[0] = uint8_t(std::min<size_t>(block->name[0], sizeof block->name - 1));
  std::memcpy(name + 1, block->name + 1, name[0]);
  const int16_t task = NewProcess(reinterpret_cast<ProcessEntryRoutine>(routine), kSlice,
                                  block->paramC, name, false, kTaskKindNew);
  if (task == 0) return;
  ProcessSetKind(task, kPluginProcessKind);
  const taskuser* made = TaskUserAt(task);
  block->paramA = made != nullptr ? made->processNumber : 0;
}

void ServeEndRunningProcess(PluginParamBlock*) {
  taskuser* task = RunningTask();
  if (task == nullptr) return;
  EndProcess(task->taskIndex);
  ProcessYieldMarked();
}

// The porting layer's ordinals 441 and 436 have no work on this system.
void ServeOrdinalWhenRunning(PluginParamBlock* block) {
  block->paramA = 0;
  block->paramB = GetCurrentProcessNum() != 0 ? 1 : 0;
}

void ServeOrdinalOfSpecialProcess(PluginParamBlock*) {}

void ServeOrdinal(PluginParamBlock* block) {
  block->paramA = 0;
  block->paramB = 1;
}
