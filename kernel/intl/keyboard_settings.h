// The keyboard-mapping settings: per dialect (a Windows language id) the
// keyboard that belongs to it and how it is found, and the record in which the
// content of the mapping file travels between the file routines and the
// keyboard manager.
//
// Keyboard-mapping record: a 64-byte handle, 32-bit fields in host order:
//   offset size  content
//        0    4  version (-1 when the file is missing)
//        4    4  switching enabled (1 by default)
//        8    4  keyboard sync (-1 by default)
//       12    4  item count
//       16    4  item size (1030)
//       20    4  handle of the items (a TbxHandle id, 0 when there are none)
//       24   40  zero
// An item (1030 bytes, packed):
//        0  510  keyboard name, UTF-16, zero-terminated (at most 254 characters)
//      510    4  keyboard id
//      514    4  dialect code
//      518  510  dialect name, UTF-16, zero-terminated (at most 254 characters)
//     1028    2  mapping mode
#pragma once

#include <cstdint>

#include "kernel/containers/array_list.h"
#include "kernel/values/object.h"
#include "kernel/values/vstring.h"
#include "platform/tbx_types.h"

// Mapping modes of a keyboard entry.
enum : int16_t {
  kKeyboardMappingNone = 0,
  kKeyboardMappingByName = 1,
  kKeyboardMappingById = 2,
};

constexpr int32_t kKeyboardRecordSize = 64;
constexpr int32_t kKeyboardItemSize = 1030;
constexpr int32_t kKeyboardItemTextUnits = 255;  // 254 characters and the zero unit

#pragma pack(push, 1)
struct KeyboardMappingRecord {
  int32_t version;
  int32_t switchingEnabled;
  int32_t keyboardSync;
  int32_t itemCount;
  int32_t itemSize;
  uint32_t items;  // TbxHandle id
  uint8_t unused[40];
};
struct KeyboardMappingItem {
  UniChar keyboardName[kKeyboardItemTextUnits];
  int32_t keyboardId;
  int32_t dialectCode;
  UniChar dialectName[kKeyboardItemTextUnits];
  int16_t mappingMode;
};
#pragma pack(pop)
static_assert(sizeof(KeyboardMappingRecord) == kKeyboardRecordSize);
static_assert(sizeof(KeyboardMappingItem) == kKeyboardItemSize);

// One keyboard entry.  VKeyboardInfo_old has the same layout (the older
// settings form).
class VKeyboardInfo : public VObject {
 public:
  VKeyboardInfo() = default;
  VKeyboardInfo(const VString& keyboardName, int32_t keyboardId, int32_t dialectCode,
                const VString& dialectName, int16_t mappingMode);

  VText keyboardName;
  int32_t keyboardId = 0;
  int32_t dialectCode = 0;
  VText dialectName;
  int16_t mappingMode = kKeyboardMappingNone;
  int32_t reserved = 0;
};

class VKeyboardInfo_old : public VKeyboardInfo {
 public:
  using VKeyboardInfo::VKeyboardInfo;
};

// The older settings form (no keyboard sync).
class VKeyboardSettings : public VObject {
 public:
  ~VKeyboardSettings() override { infos.RemoveAll(false); }

  int32_t version = 2;
  int32_t switchingEnabled = 1;
  VArrayListPtrOf<VKeyboardInfo_old*> infos;  // owns its entries
};

class VKeyboardSettingsV2 : public VObject {
 public:
  ~VKeyboardSettingsV2() override { infos.RemoveAll(false); }

  // Copies version and switching flag of old and replaces the list by
  // VKeyboardInfo copies of its entries.
  void FromOldSettings(const VKeyboardSettings& old);
  // When the record's version is at least 1: copies version, switching flag
  // and sync and appends one VKeyboardInfo per item (the item count is cut to
  // what the item handle holds).  A version below 1, or a null or short
  // record, changes nothing.  The record stays the caller's.
  void FromRecord(TbxHandle record);

  int32_t version = 2;
  int32_t switchingEnabled = 1;
  int32_t keyboardSync = -1;
  VArrayListPtrOf<VKeyboardInfo*> infos;  // owns its entries
};

// A new keyboard-mapping record with version -1, switching 1, sync -1 and no
// items (the caller owns it; free it with DisposeKeyboardMappingRecord); a
// null handle when memory fails.
TbxHandle NewKeyboardMappingRecord();
// Fills the record's items from infos (a new item handle of count x 1030
// bytes, texts cut to 254 characters).  False, with the record unchanged,
// when memory fails.
bool SetKeyboardMappingItems(TbxHandle record, const VListOf<VKeyboardInfo*>& infos);
// Frees the record's item handle and the record.  A null handle is ignored.
void DisposeKeyboardMappingRecord(TbxHandle record);
// A copy of the record's head (zeros for a null or short record).
KeyboardMappingRecord ReadKeyboardMappingRecord(TbxHandle record);
