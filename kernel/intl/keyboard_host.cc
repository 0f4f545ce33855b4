#include "kernel/intl/keyboard_host.h"

#include <map>

#include "kernel/intl/keyboard_mapping_file.h"
#include "kernel/system/host_services.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int16_t kLoadRecord = 598;
constexpr int16_t kFreeRecord = 599;
constexpr int16_t kOldSettings = 591;
constexpr int16_t kSaveSettings = 592;

// Settings objects in flight through a parameter block, by 32-bit id.
std::map<uint32_t, VObject*>& Registry() {
  static std::map<uint32_t, VObject*> objects;
  return objects;
}

uint32_t Register(VObject* object) {
  static uint32_t next = 0;
  do {
    ++next;
  } while (next == 0 || Registry().count(next));
  Registry()[next] = object;
  return next;
}

VObject* Take(uint32_t id) {
  auto it = Registry().find(id);
  if (it == Registry().end()) return nullptr;
  VObject* object = it->second;
  Registry().erase(it);
  return object;
}

VObject* Find(uint32_t id) {
  auto it = Registry().find(id);
  return it == Registry().end() ? nullptr : it->second;
}

// The older form of the file's settings (the caller owns it).
VKeyboardSettings* OldSettingsFromFile() {
  TbxHandle record = LoadKeyboardMappingFile();
  if (!record) return nullptr;
  VKeyboardSettingsV2 current;
  current.FromRecord(record);
  DisposeKeyboardMappingRecord(record);
  auto* old = new VKeyboardSettings();
  old->version = current.version;
  old->switchingEnabled = current.switchingEnabled;
  for (int32_t i = 1; i <= current.infos.GetCount(); ++i) {
    const VKeyboardInfo* info = current.infos.GetAt(i);
    old->infos.AddLast(new VKeyboardInfo_old(info->keyboardName, info->keyboardId,
                                             info->dialectCode, info->dialectName,
                                             info->mappingMode));
  }
  return old;
}

}  // namespace

int16_t HostLoadKeyboardRecord(TbxHandle* record) {
  *record = TbxHandle{};
  PluginParamBlock block{};
  if (!CallHostService(-kLoadRecord, &block)) return -1;
  if (block.result == 0) *record = TbxHandle{block.pointer};
  return block.result;
}

void HostFreeKeyboardRecord(TbxHandle record) {
  PluginParamBlock block{};
  block.pointer = record.id;
  CallHostService(-kFreeRecord, &block);
}

VKeyboardSettings* HostGetOldKeyboardSettings() {
  PluginParamBlock block{};
  if (!CallHostService(-kOldSettings, &block) || block.result != 0) return nullptr;
  VObject* object = Take(block.pointer);
  auto* old = dynamic_cast<VKeyboardSettings*>(object);
  if (!old) delete object;
  return old;
}

int16_t HostSaveKeyboardSettings(const VKeyboardSettingsV2& settings) {
  PluginParamBlock block{};
  block.pointer = Register(const_cast<VKeyboardSettingsV2*>(&settings));
  const bool called = CallHostService(-kSaveSettings, &block);
  Take(block.pointer);
  return called ? block.result : int16_t(-1);
}

bool ServeKeyboardHostService(int16_t service, PluginParamBlock* block) {
  block->result = 0;
  switch (service < 0 ? -service : service) {
    case kLoadRecord: {
      const TbxHandle record = LoadKeyboardMappingFile();
      block->pointer = record.id;
      if (!record) block->result = -1;
      return bool(record);
    }
    case kFreeRecord:
      DisposeKeyboardMappingRecord(TbxHandle{block->pointer});
      block->pointer = 0;
      return true;
    case kOldSettings: {
      VKeyboardSettings* old = OldSettingsFromFile();
      block->pointer = old ? Register(old) : 0;
      if (!old) block->result = -1;
      return old != nullptr;
    }
    case kSaveSettings:
      if (auto* settings = dynamic_cast<VKeyboardSettingsV2*>(Find(block->pointer)))
        SaveKeyboardMappingFile(*settings);
      return true;
    default: block->result = -1; return false;
  }
}
