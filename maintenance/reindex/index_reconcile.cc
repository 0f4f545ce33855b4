#include "maintenance/reindex/index_reconcile.h"

#include <cstring>
#include <set>
#include <vector>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_pending.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "maintenance/reindex/structure_fields.h"

namespace {

constexpr int16_t kReconcileFill = 50;
constexpr int kMaxSubtableDepth = 16;

int16_t Get16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void Put16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }

// A field's bytes inside a locked descriptor, or null when out of range.
uint8_t* FieldBytes(TbxHandle list, int16_t field) {
  const int32_t size = TbxHandleGetSize(list);
  const int32_t at = kDescriptorHeadBytes + kFieldDescriptorBytes * (field - 1);
  if (field < 1 || at + kFieldDescriptorBytes > size) return nullptr;
  return static_cast<uint8_t*>(TbxHandleDeref(list)) + at;
}

int16_t FieldCount(TbxHandle list) {
  if (!list || TbxHandleGetSize(list) < kDescriptorHeadBytes) return 0;
  return Get16(static_cast<const uint8_t*>(TbxHandleDeref(list)));
}

bool Indexed(const uint8_t* f) {
  return (uint16_t(Get16(f + kFieldFlags)) & kFieldFlagIndexed) != 0;
}
bool Missing(const uint8_t* f) {
  return (uint16_t(Get16(f + kFieldFlags)) & kFieldFlagIndexPending) != 0;
}

// Calls visit(list, field bytes) for every non-subtable field, and recurses
// into the subtables.
template <typename Visit>
void EachField(TbxHandle list, Visit&& visit, int depth = 0) {
  if (!list || depth > kMaxSubtableDepth) return;
  const int16_t count = FieldCount(list);
  std::vector<int16_t> subtables;
  for (int16_t k = 1; k <= count; ++k) {
    uint8_t* f = FieldBytes(list, k);
    if (f == nullptr) break;
    if (f[kFieldTypeByte] == kFieldSubtable) subtables.push_back(Get16(f + kFieldSubtableIdAt));
    else visit(list, f);
  }
  for (int16_t id : subtables) EachField(EngineSubtableDescriptor(id), visit, depth + 1);
}

// The index descriptors as the engine holds them (host order).
std::vector<uint8_t> IndexDescriptors() {
  const TbxHandle h = gDataFile.indexDescriptors;
  if (!h || gDataFile.indexCount <= 0) return {};
  const int32_t count =
      std::min<int32_t>(gDataFile.indexCount, TbxHandleGetSize(h) / kIndexDescriptorBytes);
  std::vector<uint8_t> bytes(size_t(count) * kIndexDescriptorBytes);
  if (!bytes.empty()) std::memcpy(bytes.data(), TbxHandleDeref(h), bytes.size());
  return bytes;
}

// The handles of the field lists (tables' and subtables') that changed.
struct ChangedLists {
  std::set<uint32_t> handles;
};

void NoteChanged(TbxHandle list, void* user) {
  static_cast<ChangedLists*>(user)->handles.insert(list.id);
}

void ConfirmIndexes(bool recreateAll, ChangedLists* changed) {
  const std::vector<uint8_t> bytes = IndexDescriptors();
  const int32_t count = int32_t(bytes.size() / kIndexDescriptorBytes);
  for (int32_t i = 1; i <= count; ++i) {
    const IndexDescriptor index =
        DecodeIndexDescriptor(bytes.data() + size_t(i - 1) * kIndexDescriptorBytes);
    if (index.keyKind == kIndexFreeSlotKind || recreateAll) continue;
    const TbxHandle list = IndexFieldList(index);
    uint8_t* f = list ? FieldBytes(list, index.field) : nullptr;
    if (f == nullptr || f[kFieldTypeByte] != index.keyKind || !Indexed(f)) continue;
    if (Get16(f + kFieldIndexNumber) != int16_t(~i) || Missing(f)) changed->handles.insert(list.id);
    Put16(f + kFieldIndexNumber, int16_t(i));
    Put16(f + kFieldFlags, int16_t(uint16_t(Get16(f + kFieldFlags)) & ~kFieldFlagIndexPending));
  }
}

// The id under which a changed list is stored: a table's or a subtable's.
int16_t StoredIdOf(TbxHandle list) {
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    const TableListEntry* e = EngineTable(t);
    if (e && e->descriptor.id == list.id) return e->descriptorId;
  }
  int16_t found = 0;
  for (int16_t t = 1; t <= EngineTableCount() && found == 0; ++t) {
    const TableListEntry* e = EngineTable(t);
    if (e == nullptr) continue;
    std::vector<TbxHandle> pending{e->descriptor};
    for (size_t k = 0; k < pending.size() && k < 4096 && found == 0; ++k) {
      const int16_t n = FieldCount(pending[k]);
      for (int16_t f = 1; f <= n; ++f) {
        const uint8_t* bytes = FieldBytes(pending[k], f);
        if (bytes == nullptr || bytes[kFieldTypeByte] != kFieldSubtable) continue;
        const int16_t id = Get16(bytes + kFieldSubtableIdAt);
        const TbxHandle sub = EngineSubtableDescriptor(id);
        if (sub.id == list.id) found = id;
        else if (sub) pending.push_back(sub);
      }
    }
  }
  return found;
}

// Queues the creation of every field of the list (and of its subtables)
// marked as missing its index, of the indexable types; the number queued.
int32_t QueueMissing(TbxHandle list, int depth) {
  if (!list || depth > kMaxSubtableDepth) return 0;
  int32_t queued = 0;
  std::vector<int16_t> subtables;
  const int16_t count = FieldCount(list);
  for (int16_t k = 1; k <= count; ++k) {
    const uint8_t* f = FieldBytes(list, k);
    if (f == nullptr) break;
    if (f[kFieldTypeByte] == kFieldSubtable) {
      subtables.push_back(Get16(f + kFieldSubtableIdAt));
      continue;
    }
    if (!Indexed(f) || !Missing(f) || !FieldTypeIsIndexable(f[kFieldTypeByte])) continue;
    if (QueueIndexCreation(list, k, kReconcileFill, true)) ++queued;
  }
  for (int16_t id : subtables) queued += QueueMissing(EngineSubtableDescriptor(id), depth + 1);
  return queued;
}

}  // namespace

void InvertFieldIndexNumbers(TbxHandle fieldList) {
  EachField(fieldList, [](TbxHandle, uint8_t* f) {
    const int16_t n = Get16(f + kFieldIndexNumber);
    if (Indexed(f) && !Missing(f) && n != -1) Put16(f + kFieldIndexNumber, int16_t(~n));
  });
}

void MarkMissingIndexes(TbxHandle fieldList, ChangedFieldList changed, void* user) {
  EachField(fieldList, [&](TbxHandle list, uint8_t* f) {
    const int16_t n = Get16(f + kFieldIndexNumber);
    if (!Indexed(f) || Missing(f) || n >= 0 || n == -1) return;
    Put16(f + kFieldFlags, int16_t(uint16_t(Get16(f + kFieldFlags)) | kFieldFlagIndexPending));
    Put16(f + kFieldIndexNumber, -1);
    if (changed) changed(list, user);
  });
}

int32_t ReconcileIndexTable(int32_t, uint8_t recreateAll) {
  ChangedLists changed;
  const int16_t tables = EngineTableCount();
  for (int16_t t = 1; t <= tables; ++t) InvertFieldIndexNumbers(EngineTableDescriptor(t));
  ConfirmIndexes(recreateAll != 0, &changed);
  for (int16_t t = 1; t <= tables; ++t)
    MarkMissingIndexes(EngineTableDescriptor(t), NoteChanged, &changed);

  for (uint32_t id : changed.handles) {
    const TbxHandle list{id};
    if (const int16_t stored = StoredIdOf(list)) WriteFieldListToStructure(list, stored);
  }

  int32_t queued = 0;
  for (int16_t t = 1; t <= tables; ++t) queued += QueueMissing(EngineTableDescriptor(t), 0);
  EngineClearError();
  return queued;
}
