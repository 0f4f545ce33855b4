#include "maintenance/reindex/structure_fields.h"

#include <cstring>
#include <vector>

#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "maintenance/open/database_files.h"
#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

constexpr TbxResType kFieldListType = TbxFourCC("FIQz");
constexpr int kMaxSubtableDepth = 16;

void WriteWithSubtables(TbxHandle descriptor, int16_t id, int depth) {
  if (!descriptor || depth > kMaxSubtableDepth) return;
  WriteFieldListToStructure(descriptor, id);
  std::vector<int16_t> subtables;
  {
    const DescriptorView d(descriptor);
    if (!d.Valid()) return;
    for (int16_t f = 1; f <= d.FieldCount(); ++f)
      if (d.FieldType(f) == kFieldSubtable) subtables.push_back(d.SubtableId(f));
  }
  for (int16_t sub : subtables) WriteWithSubtables(EngineSubtableDescriptor(sub), sub, depth + 1);
}

}  // namespace

int16_t WriteFieldListToStructure(TbxHandle descriptor, int16_t descriptorId) {
  if (!descriptor || gDatabaseFiles.structureRef == 0) return kParamErr;
  const int16_t previous = PseudoCurResFile();
  PseudoSetCurResFile(gDatabaseFiles.structureRef);
  const TbxHandle stored = PseudoGet1Resource(kFieldListType, descriptorId);
  int16_t err = stored ? int16_t(0) : (ResErrorCode ? ResErrorCode : int16_t(kResNotFound));
  if (err == 0) {
    const int32_t size = TbxHandleGetSize(descriptor);
    TbxHandleSetSize(stored, size);
    err = TbxMemoryError();
    if (err == 0) {
      std::memcpy(TbxHandleDeref(stored), TbxHandleDeref(descriptor), size_t(size));
      err = PseudoChangedResource(stored);
      if (err == 0) err = PseudoWriteResource(stored);
    }
  }
  if (previous > 0) PseudoSetCurResFile(previous);
  return err;
}

void WriteTableFieldsToStructure(int16_t table) {
  const TableListEntry* entry = EngineTable(table);
  if (entry == nullptr) return;
  WriteWithSubtables(entry->descriptor, entry->descriptorId, 0);
}

void KeptFieldLists::Keep() {
  kept_.clear();
  std::vector<TbxHandle> lists;
  for (int16_t t = 1; t <= EngineTableCount(); ++t) lists.push_back(EngineTableDescriptor(t));
  // Breadth first through the subtables; a list met twice is kept once.
  for (size_t k = 0; k < lists.size() && k < 4096; ++k) {
    const TbxHandle list = lists[k];
    if (!list) continue;
    bool seen = false;
    for (const auto& kept : kept_) seen = seen || kept.first.id == list.id;
    if (seen) continue;
    const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(list));
    kept_.emplace_back(list, std::vector<uint8_t>(bytes, bytes + TbxHandleGetSize(list)));
    const DescriptorView d(list);
    if (!d.Valid()) continue;
    for (int16_t f = 1; f <= d.FieldCount(); ++f)
      if (d.FieldType(f) == kFieldSubtable)
        lists.push_back(EngineSubtableDescriptor(d.SubtableId(f)));
  }
}

void KeptFieldLists::PutBack() const {
  for (const auto& [list, bytes] : kept_)
    if (size_t(TbxHandleGetSize(list)) == bytes.size())
      std::memcpy(TbxHandleDeref(list), bytes.data(), bytes.size());
  for (int16_t t = 1; t <= EngineTableCount(); ++t) WriteTableFieldsToStructure(t);
}
