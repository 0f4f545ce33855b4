#include "kernel/intl/keyboard_settings.h"

#include <cstring>

#include "platform/tbx_memory.h"

VKeyboardInfo::VKeyboardInfo(const VString& keyboardName, int32_t keyboardId, int32_t dialectCode,
                             const VString& dialectName, int16_t mappingMode)
    : keyboardId(keyboardId), dialectCode(dialectCode), mappingMode(mappingMode) {
  this->keyboardName.AssignString(keyboardName);
  this->dialectName.AssignString(dialectName);
}

void VKeyboardSettingsV2::FromOldSettings(const VKeyboardSettings& old) {
  version = old.version;
  switchingEnabled = old.switchingEnabled;
  infos.RemoveAll(false);
  for (int32_t i = 1; i <= old.infos.GetCount(); ++i) {
    const VKeyboardInfo_old* o = old.infos.GetAt(i);
    if (!o) continue;
    infos.AddLast(new VKeyboardInfo(o->keyboardName, o->keyboardId, o->dialectCode, o->dialectName,
                                    o->mappingMode));
  }
}

KeyboardMappingRecord ReadKeyboardMappingRecord(TbxHandle record) {
  KeyboardMappingRecord head{};
  if (!record || TbxHandleGetSize(record) < kKeyboardRecordSize) return head;
  TbxHandleLock(record);
  std::memcpy(&head, TbxHandleDeref(record), sizeof head);
  TbxHandleUnlock(record);
  return head;
}

namespace {

// The text of a zero-terminated field of at most kKeyboardItemTextUnits units
// (a field without a terminator ends at its last unit).
void TextFromField(const UniChar* field, VText* out) {
  UniChar units[kKeyboardItemTextUnits];
  std::memcpy(units, field, sizeof units);
  int32_t n = 0;
  while (n < kKeyboardItemTextUnits - 1 && units[n]) ++n;
  out->FromUniBlock(units, 0, n);
}

void TextToField(const VString& text, UniChar* field) {
  UniChar units[kKeyboardItemTextUnits] = {};
  text.ToUniCString(units, kKeyboardItemTextUnits);
  std::memcpy(field, units, sizeof units);
}

}  // namespace

void VKeyboardSettingsV2::FromRecord(TbxHandle record) {
  const KeyboardMappingRecord head = ReadKeyboardMappingRecord(record);
  if (head.version < 1) return;
  version = head.version;
  switchingEnabled = head.switchingEnabled;
  keyboardSync = head.keyboardSync;
  const TbxHandle items{head.items};
  if (!items || head.itemCount <= 0 || head.itemSize != kKeyboardItemSize) return;
  // The count comes with the record: never read past the item handle.
  const int32_t available = TbxHandleGetSize(items) / kKeyboardItemSize;
  const int32_t count = head.itemCount < available ? head.itemCount : available;
  TbxHandleLock(items);
  const uint8_t* base = static_cast<const uint8_t*>(TbxHandleDeref(items));
  for (int32_t i = 0; i < count; ++i) {
    KeyboardMappingItem item;
    std::memcpy(&item, base + size_t(i) * kKeyboardItemSize, sizeof item);
    VKeyboardInfo* info = new VKeyboardInfo();
    TextFromField(item.keyboardName, &info->keyboardName);
    info->keyboardId = item.keyboardId;
    info->dialectCode = item.dialectCode;
    TextFromField(item.dialectName, &info->dialectName);
    info->mappingMode = item.mappingMode;
    infos.AddLast(info);
  }
  TbxHandleUnlock(items);
}

TbxHandle NewKeyboardMappingRecord() {
  TbxHandle record = TbxHandleNew(kKeyboardRecordSize);
  if (!record) return record;
  KeyboardMappingRecord head{};
  head.version = -1;
  head.switchingEnabled = 1;
  head.keyboardSync = -1;
  TbxHandleLock(record);
  std::memcpy(TbxHandleDeref(record), &head, sizeof head);
  TbxHandleUnlock(record);
  return record;
}

bool SetKeyboardMappingItems(TbxHandle record, const VListOf<VKeyboardInfo*>& infos) {
  if (!record || TbxHandleGetSize(record) < kKeyboardRecordSize) return false;
  int32_t count = 0;
  for (int32_t i = 1; i <= infos.GetCount(); ++i) count += infos.GetAt(i) ? 1 : 0;
  TbxHandle items;
  if (count > 0) {
    items = TbxHandleNew(count * kKeyboardItemSize);
    if (!items) return false;
    TbxHandleLock(items);
    uint8_t* base = static_cast<uint8_t*>(TbxHandleDeref(items));
    int32_t at = 0;
    for (int32_t i = 1; i <= infos.GetCount(); ++i) {
      const VKeyboardInfo* info = infos.GetAt(i);
      if (!info) continue;
      KeyboardMappingItem item{};
      TextToField(info->keyboardName, item.keyboardName);
      item.keyboardId = info->keyboardId;
      item.dialectCode = info->dialectCode;
      TextToField(info->dialectName, item.dialectName);
      item.mappingMode = info->mappingMode;
      std::memcpy(base + size_t(at++) * kKeyboardItemSize, &item, sizeof item);
    }
    TbxHandleUnlock(items);
  }
  KeyboardMappingRecord head = ReadKeyboardMappingRecord(record);
  if (head.items) TbxHandleDispose(TbxHandle{head.items});
  head.itemCount = count;
  head.itemSize = kKeyboardItemSize;
  head.items = items.id;
  TbxHandleLock(record);
  std::memcpy(TbxHandleDeref(record), &head, sizeof head);
  TbxHandleUnlock(record);
  return true;
}

void DisposeKeyboardMappingRecord(TbxHandle record) {
  if (!record) return;
  const KeyboardMappingRecord head = ReadKeyboardMappingRecord(record);
  if (head.items) TbxHandleDispose(TbxHandle{head.items});
  TbxHandleDispose(record);
}
