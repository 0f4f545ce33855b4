#include "commands/host/window_services.h"

#include <cstring>

#include "commands/host/host_service_table.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_windows.h"
#include "shell/app/shell_globals.h"
#include "processes/event_queues.h"
#include "shell/windows/event_routing.h"
#include "shell/windows/window_table.h"

namespace {

// The shell's window kind of each selector the framework sends.
constexpr int32_t kKindOfSelector[] = {0, 1, 2, 4, 4, 4, 5, 3, 7, 8, 6, 9};
constexpr int16_t kSelectorCount = int16_t(sizeof kKindOfSelector / sizeof kKindOfSelector[0]);

constexpr HostServiceRow kRows[] = {
    {357, &ServeNextWindowKind},      {418, &ServeWindowActiveFlag}, {419, &ServeWindowKind},
    {420, &ServeModalOrActiveWindow}, {421, &ServeActivateWindow},   {560, &ServePostEvent},
};

// The event record held by the handle id, false when the id names no handle
// of at least a record's size.
bool ReadEventRecord(uint32_t id, ProcessEventRecord* out) {
  const TbxHandle handle{id};
  if (!handle || !TbxHandleIsValid(handle) ||
      TbxHandleGetSize(handle) < int32_t(sizeof(ProcessEventRecord)))
    return false;
  const void* data = TbxHandleDeref(handle);
  if (data == nullptr) return false;
  std::memcpy(out, data, sizeof *out);
  return true;
}

}  // namespace

std::span<const HostServiceRow> WindowServiceRows() { return kRows; }

void ServeNextWindowKind(PluginParamBlock* block) {
  const int16_t selector = int16_t(block->paramA & 0xFFFF);
  if (selector < 0 || selector >= kSelectorCount) {
    block->result = -1;
    return;
  }
  SetNextWindowKind(kKindOfSelector[selector]);
  // The palette flags go with the kind: selector 2 raises the first, 8 both.
  uint8_t* flags = GetShellGlobals()->paletteFlags;
  flags[0] = selector == 2 || selector == 8 ? 1 : 0;
  flags[1] = selector == 8 ? 1 : 0;
}

void ServeWindowActiveFlag(PluginParamBlock* block) {
  const TbxNativeWindow window = block->pointer;
  // Registering an id that names no window would leave an entry behind.
  if (window == 0 || !TbxNativeWindowExists(window)) {
    block->result = -1;
    return;
  }
  WindowSetActiveFlag(window, block->flagA != 0);
}

void ServeWindowKind(PluginParamBlock* block) {
  const WindowEntry* entry = block->pointer != 0 ? WindowEntryFind(block->pointer, false) : nullptr;
  if (entry == nullptr) {
    block->result = -1;
    return;
  }
  block->flagA = uint8_t(entry->kind & 0xFF);
}

void ServeModalOrActiveWindow(PluginParamBlock* block) {
  block->pointer = FindModalOrActiveWindow();
}

void ServeActivateWindow(PluginParamBlock* block) {
  const TbxNativeWindow window = block->pointer;
  if (window == 0 || !TbxNativeWindowExists(window)) {
    block->result = -1;
    return;
  }
  WindowActivate(window, false, false);
}

void ServePostEvent(PluginParamBlock* block) {
  ProcessEventRecord record;
  if (!ReadEventRecord(block->pointer, &record)) {
    block->result = -1;
    return;
  }
  int16_t process = int16_t(block->paramA & 0xFFFF);
  // Keys belong to the process whose window receives them, not to whoever
  // posts them.
  if (record.kind == kEventKeyDown && (process == 0 || process != GetFrontProcess())) {
    const int16_t owner = ProcessOfWindow(WindowForKeyEvent(record));
    if (owner != 0) process = owner;
  }
  ProcessPostEventRecord(record, process);
}
