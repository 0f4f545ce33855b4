#include "platform/tbx_file_types.h"

#include <cctype>
#include <cstring>

namespace {

constexpr size_t kExtensionOffset = 4, kExtensionLength = 3, kDescriptionOffset = 7;

struct Table {
  std::vector<TbxFileTypeEntry> entries;
  uint32_t options = 0;
};

Table& T() {
  static Table table;
  return table;
}

uint32_t LittleEndian32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One record; false for a damaged one (an extension with a zero byte, a
// description without its terminator).
bool ReadRecord(const uint8_t* record, TbxFileTypeEntry* out) {
  out->type = LittleEndian32(record);
  const char* extension = reinterpret_cast<const char*>(record + kExtensionOffset);
  if (std::memchr(extension, 0, kExtensionLength) != nullptr) return false;
  out->extension.assign(extension, kExtensionLength);
  const char* description = reinterpret_cast<const char*>(record + kDescriptionOffset);
  const size_t room = kTbxFileTypeRecordSize - kDescriptionOffset;
  const void* end = std::memchr(description, 0, room);
  if (end == nullptr) return false;
  out->description.assign(description, size_t(static_cast<const char*>(end) - description));
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

OSErr TbxFileTypesSet(const uint8_t* bytes, size_t size, const uint8_t* options) {
  Table& t = T();
  t.entries.clear();
  t.options = options != nullptr ? LittleEndian32(options) : 0;
  if (bytes == nullptr || size < kTbxFileTypeRecordSize) return kParamErr;
  for (size_t at = 0; at + kTbxFileTypeRecordSize <= size; at += kTbxFileTypeRecordSize) {
    TbxFileTypeEntry entry;
    if (LittleEndian32(bytes + at) == 0 || !ReadRecord(bytes + at, &entry)) break;
    t.entries.push_back(std::move(entry));
  }
  return kNoErr;
}

const std::vector<TbxFileTypeEntry>& TbxFileTypes() { return T().entries; }

bool TbxFileTypeListed(OSType type) {
  for (const TbxFileTypeEntry& e : T().entries)
    if (e.type == type) return true;
  return false;
}

bool TbxFileTypeOfExtension(const std::string& extension, OSType* type) {
  const std::string wanted = Lower(extension);
  for (const TbxFileTypeEntry& e : T().entries) {
    if (Lower(e.extension) != wanted) continue;
    if (type != nullptr) *type = e.type;
    return true;
  }
  return false;
}

uint32_t TbxFileTypesOptions() { return T().options; }
