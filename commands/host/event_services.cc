#include "commands/host/event_services.h"

#include <cstring>

#include "commands/host/host_service_table.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_windows.h"
#include "shell/app/shell_globals.h"
#include "processes/event_queues.h"
#include "processes/process_events.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"

namespace {

constexpr int16_t kDesignated = -2;

constexpr HostServiceRow kRows[] = {{165, &ServePostEventRecord}, {362, &ServeNextQueuedEvent}};

// The record's bytes in the handle id, null when it names no handle of a
// record's size.
void* RecordOf(uint32_t id) {
  const TbxHandle h{id};
  if (!h || !TbxHandleIsValid(h) || TbxHandleGetSize(h) < int32_t(sizeof(ProcessEventRecord)))
    return nullptr;
  return TbxHandleDeref(h);
}

}  // namespace

std::span<const HostServiceRow> EventServiceRows() { return kRows; }

int16_t HostDesignatedProcess() { return GetShellGlobals()->designatedProcess; }
void SetHostDesignatedProcess(int16_t process) { GetShellGlobals()->designatedProcess = process; }

void ServePostEventRecord(PluginParamBlock* block) {
  const void* data = RecordOf(block->pointer);
  if (data == nullptr) {
    block->result = -1;
    return;
  }
  ProcessEventRecord record;
  std::memcpy(&record, data, sizeof record);
  int16_t process = int16_t(block->paramA & 0xFFFF);
  if (process == kDesignated) process = HostDesignatedProcess();
  ProcessPostEventRecord(record, process);
}

void ServeNextQueuedEvent(PluginParamBlock* block) {
  if (RecordOf(block->pointer) == nullptr) {
    block->result = -1;
    return;
  }
  const uint16_t mask = uint16_t(block->paramA & 0xFFFF);
  ProcessEventRecord record;
  bool taken = false;
  if (VQzEvent* event = ProcessTakeEvent(GetCurrentProcessNum(), mask, true)) {
    record = event->Record();
    ReleaseEvent(&event);
    taken = true;
  } else {
    ProcessYieldIfDue();
    TbxEvent native{};
    if (TbxEventGet(mask, &native)) {
      record.kind = native.what;
      record.message = native.message;
      record.when = native.when;
      record.where = native.where;
      record.modifiers = native.modifiers;
      taken = true;
    }
  }
  block->flagA = taken ? 1 : 0;
  // The yield may have let another process free the handle.
  if (!taken) return;
  if (void* data = RecordOf(block->pointer)) std::memcpy(data, &record, sizeof record);
}
