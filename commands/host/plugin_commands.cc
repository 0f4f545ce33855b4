#include "commands/host/plugin_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/host/plugin_table.h"
#include "kernel/intl/intl_tables.h"
#include "language/interpreter/error_reports.h"
#include "language/values/array_storage.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/handle_wrappers.h"
#include "shell/debug/debug_log.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"
#include "processes/time_accounting.h"
#include "shell/security/security_manager.h"

namespace {

constexpr int16_t kMsgNotLoaded = 100;
constexpr int16_t kCodeNotLoaded = -9949;
constexpr int16_t kMsgNotLoadedOtherKind = 125;
constexpr int16_t kCodeNotLoadedOtherKind = -15507;
constexpr int16_t kStringLimit = 255;

uint8_t Converted(uint8_t byte, bool toPlugin) {
  return toPlugin ? intl::MacRomanToAnsiByte(byte) : intl::AnsiToMacRomanByte(byte);
}

void ConvertBytes(uint8_t* bytes, int32_t count, bool toPlugin) {
  for (int32_t i = 0; i < count; ++i) bytes[i] = Converted(bytes[i], toPlugin);
}

// A text {length, handle}: converted into a new handle of twice the length
// whose size is then the converted length; the old handle is freed.  Out of
// memory the text is left with an empty handle.
void ConvertText(int16_t* length, uint32_t* handle, bool toPlugin) {
  const TbxHandle old{*handle};
  const int32_t count = old.id != 0 && TbxHandleIsValid(old)
                            ? std::clamp<int32_t>(*length, 0, TbxHandleGetSize(old))
                            : 0;
  const TbxHandle fresh = HandleNew(std::max<int32_t>(2 * count, 0));
  if (!fresh) {
    if (old.id != 0 && TbxHandleIsValid(old)) TbxHandleSetSize(old, 0);
    *length = 0;
    return;
  }
  if (count > 0) {
    std::memcpy(TbxHandleDeref(fresh), TbxHandleDeref(old), size_t(count));
    ConvertBytes(static_cast<uint8_t*>(TbxHandleDeref(fresh)), count, toPlugin);
  }
  TbxHandleSetSize(fresh, count);
  if (old.id != 0 && TbxHandleIsValid(old)) TbxHandleDispose(old);
  *handle = fresh.id;
  *length = int16_t(count);
}

void ConvertArray(ValueCell* cell, bool toPlugin) {
  if (cell->type != kValTextArray && cell->type != kValFixedStringArray) return;
  const int32_t last = ArrayUsableCount(*cell);
  const TbxHandle storage = CellStorage(*cell);
  if (last < 0 || !storage) return;
  const int32_t width = cell->type == kValFixedStringArray ? FixedStringWidth(storage)
                                                           : ArrayElementWidth(cell->type);
  for (int32_t i = 0; i <= last; ++i) {
    if (cell->type == kValTextArray) {
      int16_t length = 0;
      uint32_t handle = 0;
      {
        const StorageLock lock(storage);
        const uint8_t* e = ArrayElementAt(storage, cell->type, i, width);
        std::memcpy(&length, e, 2);
        std::memcpy(&handle, e + 2, 4);
      }
      if (handle == 0) continue;
      ConvertText(&length, &handle, toPlugin);
      const StorageLock lock(storage);
      uint8_t* e = ArrayElementAt(storage, cell->type, i, width);
      std::memcpy(e, &length, 2);
      std::memcpy(e + 2, &handle, 4);
    } else {
      const StorageLock lock(storage);
      ConvertPluginString(toPlugin, int16_t(width - 1),
                          ArrayElementAt(storage, cell->type, i, width));
    }
  }
}

// Makes the plug-in the running process's current one for the call.
class CurrentPluginScope {
 public:
  explicit CurrentPluginScope(int16_t plugin)
      : task_(CurrentTaskUser != nullptr && CurrentTaskUser->ending == 0 ? CurrentTaskUser
                                                                         : nullptr) {
    if (task_ == nullptr) return;
    saved_ = task_->host.currentPluginIndex;
    task_->host.currentPluginIndex = plugin;
  }
  ~CurrentPluginScope() {
    if (task_ != nullptr && task_ == CurrentTaskUser) task_->host.currentPluginIndex = saved_;
  }
  CurrentPluginScope(const CurrentPluginScope&) = delete;
  CurrentPluginScope& operator=(const CurrentPluginScope&) = delete;

 private:
  taskuser* task_;
  int16_t saved_ = 0;
};

}  // namespace

std::vector<PluginCommandEntry>& PluginCommandTable() {
  static std::vector<PluginCommandEntry> table;
  return table;
}

void ClearPluginCommandTable() { PluginCommandTable().clear(); }

void ConvertPluginString(bool toPlugin, int16_t limit, unsigned char* string) {
  if (string == nullptr) return;
  const int32_t length = std::min<int32_t>(string[0], std::clamp<int16_t>(limit, 0, kStringLimit));
  string[0] = uint8_t(length);
  ConvertBytes(string + 1, length, toPlugin);
}

void ConvertPluginParams(int16_t index, void** parameters, bool toPlugin) {
  const std::vector<PluginCommandEntry>& table = PluginCommandTable();
  if (index < 1 || size_t(index) > table.size() || parameters == nullptr) return;
  const PluginCommandEntry& entry = table[size_t(index) - 1];
  const int16_t count = std::clamp<int16_t>(entry.paramCount, 0, int16_t(sizeof entry.paramTypes));
  for (int16_t i = 0; i < count; ++i) {
    void* p = parameters[i];
    if (p == nullptr) continue;
    switch (entry.paramTypes[i]) {
      case kPluginParamString:
        ConvertPluginString(toPlugin, kStringLimit, static_cast<unsigned char*>(p));
        break;
      case kPluginParamText: {
        auto* text = static_cast<PluginTextParam*>(p);
        int16_t length = text->length;
        uint32_t handle = text->handle;
        ConvertText(&length, &handle, toPlugin);
        text->length = length;
        text->handle = handle;
        break;
      }
      case kPluginParamArray:
      case kPluginParamArrayToo: ConvertArray(static_cast<ValueCell*>(p), toPlugin); break;
      default: break;
    }
  }
}

void CallPluginRoutine(int16_t plugin, int16_t routine, void** parameters, int32_t* dataSlot,
                       int32_t* answer, bool quiet) {
  std::vector<PluginEntry>& table = PluginTable();
  if (plugin < 1 || size_t(plugin) > table.size()) return;
  const PluginEntry entry = table[size_t(plugin) - 1];
  if (entry.loaded == 0 || entry.main == nullptr ||
      !UserHasAccess(int16_t(entry.accessGroup), SecurityCurrentToken())) {
    if (!quiet) {
      const std::string name(reinterpret_cast<const char*>(entry.name + 1),
                             std::min<uint8_t>(entry.name[0], 31));
      if (entry.errorVariant != 0) {
        ReportErrorDetail(kMsgNotLoadedOtherKind, kCodeNotLoadedOtherKind, name);
      } else {
        ReportErrorDetail(kMsgNotLoaded, kCodeNotLoaded, name);
      }
    }
    return;
  }
  const int16_t savedFile = TbxResourceFileCurrent();
  const TbxPort savedPort = TbxPortGet();
  {
    const CurrentPluginScope current(plugin);
    const PluginCallMark mark(entry.commandId);
    DebugLogPluginCall(plugin, routine, TbxHandle{});
    const uint8_t savedPurge = CachePurgeAllowed;
    CachePurgeAllowed = 0;
    if (entry.resourceFile != -1) TbxResourceFileUse(entry.resourceFile);
    const int16_t charged = TimeAccountingCategory();
    TimeAccountingResume(kTimeOutsideHost);
    entry.main(routine, parameters, dataSlot, answer);
    TimeAccountingResume(charged);
    CachePurgeAllowed = savedPurge;
  }
  TbxPortSet(savedPort);
  TbxResourceFileUse(savedFile);
  DebugLogEndCall();
}

void CallPluginCommand(int16_t index, void** parameters, int32_t* answer, bool quiet) {
  const std::vector<PluginCommandEntry>& table = PluginCommandTable();
  if (index < 1 || size_t(index) > table.size()) return;
  const PluginCommandEntry entry = table[size_t(index) - 1];
  if (entry.convertChars != 0) ConvertPluginParams(index, parameters, true);
  int32_t* slot = nullptr;
  if (entry.pluginIndex >= 1 && size_t(entry.pluginIndex) <= PluginTable().size())
    slot = &PluginTable()[size_t(entry.pluginIndex) - 1].dataSlot;
  int32_t data = slot != nullptr ? *slot : 0;
  CallPluginRoutine(entry.pluginIndex, entry.routine, parameters, &data, answer, quiet);
  if (entry.pluginIndex >= 1 && size_t(entry.pluginIndex) <= PluginTable().size())
    PluginTable()[size_t(entry.pluginIndex) - 1].dataSlot = data;
  if (entry.convertChars != 0) ConvertPluginParams(index, parameters, false);
}
