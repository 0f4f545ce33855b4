#include "maintenance/database/indexed_fields.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "engine/datafile/data_file.h"
#include "engine/index/index_descriptor.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_memory.h"

namespace {

constexpr uint8_t kIndexFlagMarks13 = 0x10;
constexpr int kMaxSubtableDepth = 16;

// Descriptor handle id -> flags of fields 1..n at [0..n-1].
std::map<uint32_t, std::vector<FieldRunFlags>> gFlags;

void AddDescriptor(TbxHandle descriptor, int depth) {
  if (!descriptor || depth > kMaxSubtableDepth || gFlags.count(descriptor.id)) return;
  std::vector<int16_t> subtables;
  {
    const DescriptorView d(descriptor);
    if (!d.Valid()) return;
    gFlags[descriptor.id].assign(size_t(d.FieldCount()), FieldRunFlags{});
    for (int16_t f = 1; f <= d.FieldCount(); ++f)
      if (d.FieldType(f) == kFieldSubtable) subtables.push_back(d.SubtableId(f));
  }
  for (int16_t id : subtables) AddDescriptor(EngineSubtableDescriptor(id), depth + 1);
}

}  // namespace

void ClearFieldRunFlags() { gFlags.clear(); }

void MarkIndexedFields() {
  gFlags.clear();
  for (int16_t t = 1; t <= EngineTableCount(); ++t) AddDescriptor(EngineTableDescriptor(t), 0);

  const TbxHandle indexes = gDataFile.indexDescriptors;
  if (!indexes || gDataFile.indexCount <= 0) return;
  const int32_t size = TbxHandleGetSize(indexes);
  const int32_t count = std::min<int32_t>(gDataFile.indexCount, size / kIndexDescriptorBytes);
  std::vector<uint8_t> bytes(size_t(count) * kIndexDescriptorBytes);
  if (!bytes.empty()) std::memcpy(bytes.data(), TbxHandleDeref(indexes), bytes.size());
  for (int32_t i = 0; i < count; ++i) {
    const IndexDescriptor index =
        DecodeIndexDescriptor(bytes.data() + size_t(i) * kIndexDescriptorBytes);
    if (index.keyKind == kIndexFreeSlotKind) continue;
    const TbxHandle descriptor = IndexFieldList(index);
    const auto found = descriptor ? gFlags.find(descriptor.id) : gFlags.end();
    if (found == gFlags.end()) continue;
    const int16_t field = index.field;
    if (field < 1 || size_t(field) > found->second.size()) continue;
    FieldRunFlags& flags = found->second[size_t(field - 1)];
    flags.flags12 |= kFieldRunIndexed;
    if (index.flags & kIndexFlagMarks13) {
      flags.flags13 |= kFieldRunIndexFlag40;
      flags.flags13 &= uint8_t(~kFieldRunIndexFlag08);
    }
  }
}

FieldRunFlags GetFieldRunFlags(TbxHandle descriptor, int16_t field) {
  const auto found = gFlags.find(descriptor.id);
  if (found == gFlags.end() || field < 1 || size_t(field) > found->second.size()) return {};
  return found->second[size_t(field - 1)];
}
