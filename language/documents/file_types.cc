#include "language/documents/file_types.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/tbx_file_types.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

TbxHandle gTable;

uint8_t* Records() { return static_cast<uint8_t*>(TbxHandleDeref(gTable)); }
int32_t RecordCount() { return gTable ? TbxHandleGetSize(gTable) / kFileTypeRecordSize : 0; }

OSType TypeAt(const uint8_t* record) {
  OSType type = 0;
  std::memcpy(&type, record, 4);
  return type;
}

void PutEndRecord(uint8_t* record) {
  std::memset(record, 0, kFileTypeRecordSize);
  std::memcpy(record + kFileTypeExtension, "???", 3);
}

// A stored record the layer can read whole: a type, three extension
// characters, an ended description.
bool UsableRecord(const uint8_t* record) {
  return TypeAt(record) != 0 && std::memchr(record + kFileTypeExtension, 0, 3) == nullptr;
}

// Grows the table by count records at its end; false (the table as it was)
// without memory.  The handle is unlocked while it may move.
bool Grow(int32_t count) {
  const int32_t size = TbxHandleGetSize(gTable);
  TbxHandleUnlock(gTable);
  TbxHandleSetSize(gTable, size + count * kFileTypeRecordSize);
  const bool grown =
      TbxMemoryError() == 0 && TbxHandleGetSize(gTable) == size + count * kFileTypeRecordSize;
  TbxHandleLock(gTable);
  return grown;
}

// Appends the usable records of one 'ExtW' resource.
void AppendResource(TbxHandle resource) {
  const int32_t whole = TbxHandleGetSize(resource) / kFileTypeRecordSize;
  if (whole <= 0) return;
  const int32_t at = RecordCount();
  if (!Grow(whole)) return;
  const auto* from = static_cast<const uint8_t*>(TbxHandleDeref(resource));
  int32_t kept = 0;
  for (int32_t i = 0; i < whole; ++i) {
    const uint8_t* record = from + i * kFileTypeRecordSize;
    if (!UsableRecord(record)) continue;
    uint8_t* to = Records() + (at + kept++) * kFileTypeRecordSize;
    std::memcpy(to, record, kFileTypeRecordSize);
    to[kFileTypeRecordSize - 1] = 0;
  }
  TbxHandleUnlock(gTable);
  TbxHandleSetSize(gTable, (at + kept) * kFileTypeRecordSize);
  TbxHandleLock(gTable);
}

// The options record of the start-up: its first word as the layer keeps it.
void HandToLayer() {
  std::array<uint8_t, kTbxFileTypeOptionsSize> options{};
  const uint32_t word = TbxFileTypesOptions();
  for (int i = 0; i < 4; ++i) options[size_t(i)] = uint8_t(word >> (8 * i));
  TbxFileTypesSet(Records(), size_t(TbxHandleGetSize(gTable)), options.data());
}

}  // namespace

void BuildFileTypeTable() {
  if (!gTable) gTable = TbxHandleNew(0);
  if (!gTable) return;
  TbxHandleUnlock(gTable);
  TbxHandleSetSize(gTable, 0);
  TbxHandleLock(gTable);
  for (int16_t i = TbxResourceCount(kFileTypeResourceType); i >= 1; --i) {
    const TbxHandle resource = TbxResourceGetIndexed(kFileTypeResourceType, i);
    if (!resource) continue;
    const uint8_t state = TbxHandleGetState(resource);
    TbxHandleLock(resource);
    AppendResource(resource);
    TbxHandleSetState(resource, state);
  }
  // The end record only where its room could be had.
  if (Grow(1)) PutEndRecord(Records() + (RecordCount() - 1) * kFileTypeRecordSize);
  HandToLayer();
}

const uint8_t* GetFileTypeTable() {
  if (!gTable) BuildFileTypeTable();
  return gTable && RecordCount() > 0 ? Records() : nullptr;
}

int32_t FileTypeRecordCount() { return RecordCount(); }

bool FindFileType(OSType type, char extension[4], char description[33]) {
  const uint8_t* table = type != 0 ? GetFileTypeTable() : nullptr;
  const int32_t count = RecordCount();
  for (int32_t i = 0; table && i < count; ++i) {
    const uint8_t* record = table + i * kFileTypeRecordSize;
    if (TypeAt(record) != type) continue;
    if (extension) {
      std::memcpy(extension, record + kFileTypeExtension, 3);
      extension[3] = 0;
    }
    if (description) {
      std::memcpy(description, record + kFileTypeDescription, kFileTypeDescriptionMax);
      description[kFileTypeDescriptionMax] = 0;
    }
    return true;
  }
  return false;
}

void AddFileType(OSType type, const char extension[3], const char* description) {
  if (type == 0 || FindFileType(type, nullptr, nullptr) || !gTable) return;
  // The new record takes the end record's place and a new end record
  // follows (a table built without its end record gets one now).
  const int32_t count = RecordCount();
  const bool ended = count > 0 && TypeAt(Records() + (count - 1) * kFileTypeRecordSize) == 0;
  const int32_t at = ended ? count - 1 : count;
  if (!Grow(ended ? 1 : 2)) return;
  uint8_t* record = Records() + at * kFileTypeRecordSize;
  std::memset(record, 0, kFileTypeRecordSize);
  std::memcpy(record, &type, 4);
  std::memcpy(record + kFileTypeExtension, extension, 3);
  const size_t length =
      description ? std::min(std::strlen(description), size_t(kFileTypeDescriptionMax)) : 0;
  if (length) std::memcpy(record + kFileTypeDescription, description, length);
  PutEndRecord(record + kFileTypeRecordSize);
  HandToLayer();
}

void DisposeFileTypeTable() {
  if (gTable) TbxHandleDispose(gTable);
  gTable = TbxHandle{};
}
