// The system object's file-type table: rows of (type, filter code, extension
// code, flag), the 'FMAP' reader, extension codes and made-up types.
#include <cstdio>
#include <cstring>

#include "kernel/intl/intl_mgr.h"
#include "kernel/system/vsystem.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"

namespace {

constexpr TbxResType kFileTypeMapResource = 0x464D4150;  // 'FMAP'
constexpr int32_t kFmapHeaderBytes = 2;
constexpr int32_t kFmapEntryBytes = 14;
// A made-up type is the byte 8 and decimal digits: at most three fit.
constexpr uint8_t kMadeUpTypeMark = 8;
constexpr int32_t kMadeUpTypeLimit = 999;

enum RowField : int32_t { kFieldType = 0, kFieldFilterCode = 1, kFieldExtension = 2 };

// The four bytes of a code, first character first, and back.
void CodeToBytes(OSType code, uint8_t bytes[4]) {
  bytes[0] = uint8_t(code >> 24);
  bytes[1] = uint8_t(code >> 16);
  bytes[2] = uint8_t(code >> 8);
  bytes[3] = uint8_t(code);
}

OSType BytesToCode(const uint8_t bytes[4]) {
  return (OSType(bytes[0]) << 24) | (OSType(bytes[1]) << 16) | (OSType(bytes[2]) << 8) |
         OSType(bytes[3]);
}

bool IsDigitOrCapital(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// The entries of one 'FMAP' resource of size bytes whose count fits in the
// given order; -1 when it does not.
int32_t FittingCount(const uint8_t* data, int32_t size, bool bigEndian) {
  uint16_t raw;
  std::memcpy(&raw, data, 2);
  if (bigEndian != !TbxHostIsLittleEndian()) raw = TbxByteSwap16(raw);
  const int32_t count = int16_t(raw);
  if (count < 0 || int64_t(count) * kFmapEntryBytes > size - kFmapHeaderBytes) return -1;
  return count;
}

uint32_t LoadIn(const uint8_t* p, bool bigEndian) {
  return bigEndian ? TbxLoadBE32(p) : TbxLoadLE32(p);
}

}  // namespace

// ----- Rows -------------------------------------------------------------------

VSystem::FileTypeRow VSystem::RowAt(int32_t position) const {
  FileTypeRow row{};
  rows_.GetAt(position, &row);
  return row;
}

int32_t VSystem::FindRow(int32_t field, OSType value, int32_t start) const {
  const int32_t count = rows_.GetCount();
  if (start < 0 || start >= count) return -1;
  rows_.Lock();
  const auto* rows = static_cast<const FileTypeRow*>(rows_.GetData());
  int32_t found = -1;
  for (int32_t i = start; rows && i < count && found < 0; ++i) {
    const OSType key = field == kFieldType         ? rows[i].type
                       : field == kFieldFilterCode ? rows[i].filterCode
                                                   : rows[i].extension;
    if (key == value) found = i;
  }
  rows_.Unlock();
  return found;
}

void VSystem::InsertRow(const FileTypeRow& row) {
  const int32_t count = rows_.GetCount();
  if (count > 0 && RowAt(count - 1).type == kAllFilesType) {
    rows_.InsertAt(&row, count - 1);  // in front of the sentinel
  } else {
    rows_.Append(&row);
  }
}

int32_t VSystem::GetFileTypeCount() const { return rows_.GetCount(); }

// ----- 'FMAP' -----------------------------------------------------------------

void VSystem::LoadFileTypeMap() {
  const int16_t resources = TbxResourceCount(kFileTypeMapResource);
  for (int16_t index = 1; index <= resources; ++index) {
    const TbxHandle h = TbxResourceGetIndexed(kFileTypeMapResource, index);
    const int32_t size = h ? TbxHandleGetSize(h) : 0;
    if (size < kFmapHeaderBytes) continue;
    const uint8_t state = TbxHandleGetState(h);
    TbxHandleLock(h);
    if (const auto* data = static_cast<const uint8_t*>(TbxHandleDeref(h))) {
      // The delivered order is the host's once the swap routine ran; before
      // that the data is as the file stores it, big-endian.
      bool bigEndian = !TbxHostIsLittleEndian();
      int32_t count = FittingCount(data, size, bigEndian);
      if (count < 0) {
        bigEndian = !bigEndian;
        count = FittingCount(data, size, bigEndian);
      }
      for (int32_t i = 0; i < count; ++i) {
        const uint8_t* entry = data + kFmapHeaderBytes + i * kFmapEntryBytes;
        FileTypeRow row{LoadIn(entry, bigEndian), LoadIn(entry + 4, bigEndian),
                        LoadIn(entry + 8, bigEndian), uint32_t(entry[12] >> 7)};
        NormalizeExtension(&row.extension);
        rows_.Append(&row);
      }
    }
    TbxHandleSetState(h, state);
  }
  const FileTypeRow sentinel{kAllFilesType, kAllFilesType, 0, 0};
  rows_.Append(&sentinel);
}

// ----- Queries and changes ----------------------------------------------------

void VSystem::AddFileType(OSType type, OSType extension, OSType filterCode) {
  if (IsRegisteredType(type)) return;
  NormalizeExtension(&extension);
  InsertRow(FileTypeRow{type, filterCode, extension, 0});
}

void VSystem::RemoveFileType(OSType type) {
  const int32_t at = FindRow(kFieldType, type, 0);
  if (at >= 0) rows_.DeleteAt(at);
}

bool VSystem::IsRegisteredType(OSType type) const { return FindRow(kFieldType, type, 0) >= 0; }

OSType VSystem::GetExtensionForType(OSType type) const {
  if (type == kAllFilesType) return type;
  const int32_t at = FindRow(kFieldType, type, 0);
  return at >= 0 ? RowAt(at).extension : 0;
}

OSType VSystem::GetTypeForExtension(OSType extension) const {
  if (extension == kAllFilesType) return extension;
  NormalizeExtension(&extension);
  const int32_t at = FindRow(kFieldExtension, extension, 0);
  return at >= 0 ? RowAt(at).type : 0;
}

OSType VSystem::GetTypeFlags(OSType type) const {
  if (type == kAllFilesType) return type;
  const int32_t at = FindRow(kFieldType, type, 0);
  return at >= 0 ? RowAt(at).filterCode : 0;
}

OSType VSystem::GetTypeForCode(OSType filterCode, bool flag, const VString* path) const {
  if (filterCode == kAllFilesType) return filterCode;
  if (path && filterCode == kPlainTextType) {
    const OSType extension = GetExtensionCode(*path);
    if (extension == 0) return kPlainTextType;
    const int32_t at = FindRow(kFieldExtension, extension, 0);
    if (at < 0) return kPlainTextType;
    const FileTypeRow row = RowAt(at);
    return (row.flag != 0) == flag ? row.type : kPlainTextType;
  }
  int32_t at = FindRow(kFieldFilterCode, filterCode, 0);
  if (at < 0) return 0;
  if ((RowAt(at).flag != 0) != flag) {
    const int32_t next = FindRow(kFieldFilterCode, filterCode, at + 1);
    if (next >= 0) at = next;
  }
  return RowAt(at).type;
}

// ----- Made-up types ----------------------------------------------------------

OSType VSystem::MakeUpType() const {
  for (int32_t number = rows_.GetCount() + 1; number <= kMadeUpTypeLimit; ++number) {
    uint8_t bytes[4] = {kMadeUpTypeMark, 0, 0, 0};
    char digits[12];
    const int32_t n = int32_t(std::snprintf(digits, sizeof digits, "%d", int(number)));
    for (int32_t i = 0; i < n && i < 3; ++i) bytes[1 + i] = uint8_t(digits[i]);
    const OSType type = BytesToCode(bytes);
    if (!IsRegisteredType(type)) return type;
  }
  return 0;
}

OSType VSystem::NewTypeForCode(OSType filterCode) {
  const OSType type = MakeUpType();
  if (type != 0) InsertRow(FileTypeRow{type, filterCode, type, 0});
  return type;
}

OSType VSystem::NewTypeForExtension(OSType extension) {
  const OSType type = MakeUpType();
  if (type == 0) return 0;
  NormalizeExtension(&extension);
  InsertRow(FileTypeRow{type, type, extension, 0});
  return type;
}

// ----- Extension codes --------------------------------------------------------

void VSystem::NormalizeExtension(OSType* code) {
  uint8_t bytes[4];
  CodeToBytes(*code, bytes);
  if (bytes[0] == '.') {
    std::memmove(bytes, bytes + 1, 3);
    bytes[3] = 0;
  }
  for (int32_t i = 3; i >= 0 && (bytes[i] == ' ' || bytes[i] == 0); --i) bytes[i] = 0;

  int32_t length = 0;
  bool plain = true;
  for (; length < 4 && bytes[length] != 0; ++length) {
    if (!IsDigitOrCapital(bytes[length])) plain = false;
  }
  if (!plain) {
    const VIntlMgr* intl = GetGlobalIntlMgr();
    UniChar units[4];
    for (int32_t i = 0; i < length; ++i) units[i] = intl->TranslateChar(bytes[i]);
    intl->ToUpper(units, length, 1);
    for (int32_t i = 0; i < length; ++i) bytes[i] = intl->UniCharToMacRoman(units[i]);
  }
  *code = BytesToCode(bytes);
}

OSType VSystem::GetExtensionCode(const VString& pathText) {
  const int32_t length = pathText.GetLength();
  // The '.' may stand from the sixth-last to the second-last character.
  const int32_t first = length - 5 > 1 ? length - 5 : 1;
  int32_t dot = 0;
  for (int32_t i = first; i <= length - 1 && dot == 0; ++i) {
    if (pathText.GetUniChar(i) == '.') dot = i;
  }
  if (dot == 0) return 0;
  const VIntlMgr* intl = GetGlobalIntlMgr();
  uint8_t bytes[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < 4 && dot + 1 + i <= length; ++i) {
    bytes[i] = intl->UniCharToMacRoman(pathText.GetUniChar(dot + 1 + i));
  }
  OSType code = BytesToCode(bytes);
  NormalizeExtension(&code);
  return code;
}
