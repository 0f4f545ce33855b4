#include "engine/records/table_list_load.h"

#include <cstring>
#include <vector>

#include "engine/context/engine_errors.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_lock_owner.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources.h"

namespace {

constexpr int kMaxSubtableDepth = 16;

int16_t Get16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// A checked copy of 'FIQz' id into *out (the caller's).
int16_t LoadDescriptor(int16_t id, TbxHandle* out) {
  *out = TbxHandle{};
  const TbxHandle r = PseudoGet1Resource(kTableDescriptorType, id);
  if (!r.id) return ResErrorCode ? ResErrorCode : int16_t(kEngineErrBlockDamaged);
  const int32_t size = TbxHandleGetSize(r);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(r));
  if (!bytes || size < kDescriptorHeadBytes) return kEngineErrBlockDamaged;
  const int16_t count = Get16(bytes + kDescHeadFieldCount);
  if (count < 0 || count > kMaxRecordFields ||
      size < kDescriptorHeadBytes + int32_t(count) * kFieldDescriptorBytes)
    return kEngineErrBlockDamaged;
  const TbxHandle copy = TbxHandleNew(size);
  if (!copy.id) return kEngineErrMemory;
  std::memcpy(TbxHandleDeref(copy), bytes, size_t(size));
  *out = copy;
  return 0;
}

int16_t LoadSubtables(TbxHandle descriptor, int depth) {
  if (depth > kMaxSubtableDepth) return kEngineErrBlockDamaged;
  std::vector<int16_t> ids;
  {
    const DescriptorView d(descriptor);
    for (int16_t f = 1; f <= d.FieldCount(); ++f)
      if (d.FieldType(f) == kFieldSubtable) ids.push_back(d.SubtableId(f));
  }
  for (int16_t id : ids) {
    if (EngineSubtableDescriptor(id).id) continue;  // shared or already loaded
    TbxHandle sub;
    if (const int16_t e = LoadDescriptor(id, &sub)) return e;
    EngineAddSubtableDescriptor(id, sub);
    if (const int16_t e = LoadSubtables(sub, depth + 1)) return e;
  }
  return 0;
}

int16_t LoadAll() {
  const TbxHandle dir = PseudoGet1Resource(kTableDirectoryType, 0);
  if (!dir.id) return ResErrorCode ? ResErrorCode : int16_t(kEngineErrBlockDamaged);
  const int32_t size = TbxHandleGetSize(dir);
  std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
  if (size < kTableDirectoryHeadSize) return kEngineErrBlockDamaged;
  std::memcpy(bytes.data(), TbxHandleDeref(dir), bytes.size());
  const int16_t count = Get16(bytes.data());
  if (count < 0 || count > kMaxStructureTables ||
      size < kTableDirectoryHeadSize + int32_t(count) * kTableDirectoryEntrySize)
    return kEngineErrBlockDamaged;
  EngineSetTableCount(count);
  for (int16_t t = 1; t <= count; ++t) {
    const uint8_t* entry =
        bytes.data() + kTableDirectoryHeadSize + (t - 1) * kTableDirectoryEntrySize;
    const int16_t id = Get16(entry);
    TbxHandle descriptor;
    if (const int16_t e = LoadDescriptor(id, &descriptor)) return e;
    TableListEntry* table = EngineTable(t);
    table->descriptor = descriptor;
    table->descriptorId = id;
    for (int g = 0; g < 4; ++g) table->accessGroups[g] = Get16(entry + 2 + 2 * g);
    if (const int16_t e = LoadSubtables(descriptor, 0)) return e;
    // Every table has its lock-owner table from the opening on, empty.
    if (!RecordLockOwnersCreate(t)) return kEngineErrMemory;
  }
  return 0;
}

}  // namespace

int16_t EngineLoadTables(int16_t structureRef) {
  EngineClearTables();
  const int16_t previous = PseudoCurResFile();
  if (PseudoUseResFile(structureRef) != 0)
    return EngineSetError(ResErrorCode ? ResErrorCode : int16_t(kParamErr));
  const int16_t e = LoadAll();
  if (previous) PseudoUseResFile(previous);
  if (e) EngineClearTables();
  return EngineSetError(e);
}
