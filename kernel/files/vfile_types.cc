#include "kernel/files/vfile_types.h"

#include <cstring>

#include "kernel/intl/intl_mgr.h"
#include "kernel/values/vstring.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_resources.h"

namespace {

constexpr TbxResType kFileMapType = TbxFourCC("FMAP");
constexpr int32_t kFileMapEntrySize = 14;

void CodeToBytes(uint32_t code, uint8_t bytes[4]) {
  for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(code >> (24 - 8 * i));
}

uint32_t BytesToCode(const uint8_t bytes[4]) {
  return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
         uint32_t(bytes[3]);
}

bool IsDigitOrCapital(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

uint16_t ReadBig16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
uint32_t ReadBig32(const uint8_t* p) { return BytesToCode(p); }
uint16_t ReadHost16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
uint32_t ReadHost32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

bool CountFits(uint16_t count, int32_t size) {
  return 2 + int64_t(count) * kFileMapEntrySize <= int64_t(size);
}

}  // namespace

VFileTypeMap::VFileTypeMap() {
  AddBuiltInRows();
  AddSentinel();
}

void VFileTypeMap::NormalizeExtension(uint32_t* code) {
  uint8_t bytes[4];
  CodeToBytes(*code, bytes);
  if (bytes[0] == '.') {
    std::memmove(bytes, bytes + 1, 3);
    bytes[3] = 0;
  }
  for (int i = 3; i >= 0 && (bytes[i] == ' ' || bytes[i] == 0); --i) bytes[i] = 0;
  int used = 0;
  while (used < 4 && bytes[used] != 0) ++used;
  bool plain = true;
  for (int i = 0; i < used; ++i) plain = plain && IsDigitOrCapital(bytes[i]);
  if (!plain) {
    // The characters are Mac Roman, as every four-character code of the system.
    const VIntlMgr* intl = GetGlobalIntlMgr();
    UniChar units[4];
    for (int i = 0; i < used; ++i) units[i] = intl->TranslateChar(bytes[i]);
    intl->ToUpper(units, used, 0);
    for (int i = 0; i < used; ++i) bytes[i] = intl->UniCharToMacRoman(units[i]);
  }
  *code = BytesToCode(bytes);
}

uint32_t VFileTypeMap::GetExtensionCode(const VString& text) {
  const int32_t length = text.GetLength();
  // Positions (1-based) of the sixth- to the second-last character.
  int32_t first = length - 5;
  if (first < 1) first = 1;
  for (int32_t dot = first; dot <= length - 1; ++dot) {
    if (text.GetUniChar(dot) != '.') continue;
    const VIntlMgr* intl = GetGlobalIntlMgr();
    uint8_t bytes[4] = {0, 0, 0, 0};
    for (int32_t i = 0; i < 4 && dot + 1 + i <= length; ++i) {
      bytes[i] = intl->UniCharToMacRoman(text.GetUniChar(dot + 1 + i));
    }
    uint32_t code = BytesToCode(bytes);
    NormalizeExtension(&code);
    return code;
  }
  return 0;
}

int32_t VFileTypeMap::LoadFileTypeMap() {
  rows_.clear();
  int32_t taken = 0;
  const int16_t count = TbxResourceCount(kFileMapType);
  for (int16_t i = 1; i <= count; ++i) {
    TbxHandle h = TbxResourceGetIndexed(kFileMapType, i);
    if (!h) continue;
    const int32_t size = TbxHandleGetSize(h);
    HandleStateSaver saver(h);
    if (size > 0 && saver.data() != nullptr) {
      taken += AddResourceRows(saver.as<const uint8_t>(), size);
    }
  }
  if (taken == 0) AddBuiltInRows();
  AddSentinel();
  return taken;
}

int32_t VFileTypeMap::AddResourceRows(const uint8_t* data, int32_t size) {
  if (size < 2) return 0;
  bool host = true;
  uint16_t count = ReadHost16(data);
  if (!CountFits(count, size)) {
    count = ReadBig16(data);
    if (!CountFits(count, size)) return 0;
    host = false;
  }
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* entry = data + 2 + int32_t(i) * kFileMapEntrySize;
    VFileTypeRow row;
    row.type = host ? ReadHost32(entry) : ReadBig32(entry);
    row.filterCode = host ? ReadHost32(entry + 4) : ReadBig32(entry + 4);
    row.extension = host ? ReadHost32(entry + 8) : ReadBig32(entry + 8);
    NormalizeExtension(&row.extension);
    row.flag = (entry[12] & 0x80) != 0;
    rows_.push_back(row);
  }
  return count;
}

void VFileTypeMap::AddBuiltInRows() {
  static const struct {
    char type[5];
    char extension[5];
  } kBuiltIn[] = {
      {"BAS5", "QZB\0"}, {"BASY", "QZC\0"}, {"dat5", "QZD\0"}, {"dax5", "QZS\0"}, {"TEXT", "TXT\0"},
  };
  for (const auto& entry : kBuiltIn) {
    VFileTypeRow row;
    row.type = BytesToCode(reinterpret_cast<const uint8_t*>(entry.type));
    row.filterCode = row.type;
    row.extension = BytesToCode(reinterpret_cast<const uint8_t*>(entry.extension));
    rows_.push_back(row);
  }
}

void VFileTypeMap::AddSentinel() {
  VFileTypeRow sentinel;
  sentinel.type = kAnyFileType;
  sentinel.filterCode = kAnyFileType;
  rows_.push_back(sentinel);
}

const VFileTypeRow* VFileTypeMap::FindType(OSType type) const {
  for (const VFileTypeRow& row : rows_) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

void VFileTypeMap::AddFileType(OSType type, uint32_t extension, OSType filterCode) {
  if (FindType(type) != nullptr) return;
  VFileTypeRow row;
  row.type = type;
  row.filterCode = filterCode;
  row.extension = extension;
  NormalizeExtension(&row.extension);
  rows_.push_back(row);
}

void VFileTypeMap::RemoveFileType(OSType type) {
  for (auto it = rows_.begin(); it != rows_.end(); ++it) {
    if (it->type == type) {
      rows_.erase(it);
      return;
    }
  }
}

bool VFileTypeMap::IsRegisteredType(OSType type) const { return FindType(type) != nullptr; }

uint32_t VFileTypeMap::GetExtensionForType(OSType type) const {
  if (type == kAnyFileType) return kAnyFileType;
  const VFileTypeRow* row = FindType(type);
  return row ? row->extension : 0;
}

OSType VFileTypeMap::GetTypeForExtension(uint32_t extension) const {
  if (extension == kAnyFileType) return kAnyFileType;
  NormalizeExtension(&extension);
  if (extension == 0) return 0;
  for (const VFileTypeRow& row : rows_) {
    if (row.extension == extension) return row.type;
  }
  return 0;
}

OSType VFileTypeMap::GetTypeFlags(OSType type) const {
  if (type == kAnyFileType) return kAnyFileType;
  const VFileTypeRow* row = FindType(type);
  return row ? row->filterCode : 0;
}

VFileTypeMap& GetFileTypeMap() {
  static VFileTypeMap* map = new VFileTypeMap;
  return *map;
}
