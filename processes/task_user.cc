#include "processes/task_user.h"

#include <new>

#include "kernel/system/host_objects.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"
#include "processes/process_table_copy.h"

namespace {

// The task table: a locked handle of record pointers, slot n at n - 1.
TbxHandle task_table;
int16_t slot_count = 0;
int16_t live_count = 0;

TaskUserBasic** Slots() { return static_cast<TaskUserBasic**>(TbxHandleDeref(task_table)); }

// Resizes the table to n slots (unlocked for the resize, locked again).
bool ResizeSlots(int16_t n) {
  if (!task_table) {
    task_table = TbxHandleNew(0);
    if (!task_table) return false;
    TbxHandleLock(task_table);
  }
  TbxHandleUnlock(task_table);
  TbxHandleSetSize(task_table, n * static_cast<int32_t>(sizeof(TaskUserBasic*)));
  const bool ok = TbxMemoryError() == kNoErr;
  TbxHandleLock(task_table);
  return ok;
}

TaskRecordHooks record_hooks;

}  // namespace

void SetTaskRecordHooks(const TaskRecordHooks& hooks) { record_hooks = hooks; }
const TaskRecordHooks& GetTaskRecordHooks() { return record_hooks; }

taskuser::~taskuser() {
  if (language != nullptr && record_hooks.freed != nullptr) record_hooks.freed(this);
  if (sharedObject != nullptr) sharedObject->Release();
  sharedObject = nullptr;
  if (processBlock) TbxHandleDispose(processBlock);
  // The plug-in blocks' addresses end with the record.
  for (const uint32_t id : host.pluginBlockIds)
    if (id != 0) HostObjectRelease(id);
  if (host.taskRecordId != 0) HostObjectRelease(host.taskRecordId);
}

int16_t TaskSlotCount() { return slot_count; }
int16_t TaskLiveCount() { return live_count; }

TaskUserBasic* TaskAt(int16_t taskIndex) {
  if (taskIndex < 1 || taskIndex > slot_count) return nullptr;
  return Slots()[taskIndex - 1];
}

taskuser* AsTaskUser(TaskUserBasic* record) { return dynamic_cast<taskuser*>(record); }

taskuser* TaskUserAt(int16_t taskIndex) { return AsTaskUser(TaskAt(taskIndex)); }

TaskUserBasic* NewEndedTaskUser(const TaskUserBasic* record) {
  TaskUserBasic* copy;
  if (record != nullptr) {
    copy = new (std::nothrow) TaskUserBasic(*record);
  } else {
    copy = new (std::nothrow) taskuser;
  }
  if (copy != nullptr) copy->ending = 1;
  MarkProcessTableChanged();
  return copy;
}

void RetireTaskUser(TaskUserBasic** record) {
  TaskUserBasic* old = *record;
  for (int16_t i = 1; i <= slot_count; ++i) {
    if (Slots()[i - 1] != old) continue;
    TaskUserBasic* copy = NewEndedTaskUser(old);
    if (copy == nullptr) {
      old->ending = 1;
      return;
    }
    Slots()[i - 1] = copy;
    *record = copy;
    delete old;
    return;
  }
}

int16_t TaskTableTakeSlot(bool* added) {
  *added = false;
  for (int16_t i = 1; i <= slot_count; ++i) {
    TaskUserBasic* old = Slots()[i - 1];
    if (old != nullptr && !(old->ending && !old->alive)) continue;
    taskuser* fresh = new (std::nothrow) taskuser;
    if (fresh == nullptr) return 0;
    delete old;
    Slots()[i - 1] = fresh;
    fresh->taskIndex = i;
    return i;
  }
  if (slot_count == INT16_MAX) return 0;
  taskuser* fresh = new (std::nothrow) taskuser;
  if (fresh == nullptr) return 0;
  if (!ResizeSlots(static_cast<int16_t>(slot_count + 1))) {
    delete fresh;
    return 0;
  }
  ++slot_count;
  Slots()[slot_count - 1] = fresh;
  fresh->taskIndex = slot_count;
  *added = true;
  return slot_count;
}

void TaskTableDropLastSlot() {
  if (slot_count == 0) return;
  delete Slots()[slot_count - 1];
  --slot_count;
  ResizeSlots(slot_count);
}

void TaskCountLive(int delta) { live_count = static_cast<int16_t>(live_count + delta); }

void TaskTableDispose() {
  for (int16_t i = 1; i <= slot_count; ++i) delete Slots()[i - 1];
  slot_count = 0;
  live_count = 0;
  if (task_table) TbxHandleDispose(task_table);
  task_table = TbxHandle{};
}
