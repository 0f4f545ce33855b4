#include "engine/datafile/table_list.h"

#include <utility>
#include <vector>

#include "engine/datafile/address_table.h"
#include "engine/zone/cache_zone.h"
#include "engine/records/field_descriptors.h"
#include "engine/cache/record_cache.h"
#include "engine/records/record_lock_owner.h"

namespace {

std::vector<TableListEntry> gTables;  // index 0 unused
std::vector<std::pair<int16_t, TbxHandle>> gSubtables;

void FreeEntry(TableListEntry& e, int16_t table) {
  // The record cache with its levels and records, the lock-owner pages, the
  // cached address pages.
  RecordCacheReleaseTable(table);
  RecordLockOwnersFree(table);
  ReleaseTableAddressCaches(table);
  if (e.descriptor.id) TbxHandleDispose(e.descriptor);
  DisposeHandleAndClear(&e.directoryCopy);
  DisposeHandleAndClear(&e.pageHandles);
  DisposeHandleAndClear(&e.recordCacheLevel1);
  DisposeHandleAndClear(&e.freedAddresses);
  DisposeHandleAndClear(&e.lockOwnerPages);
  e = TableListEntry{};
}

bool HoldsSubtable(TbxHandle descriptor, TbxHandle wanted, int depth) {
  if (depth > 32) return false;  // a damaged structure could loop
  const DescriptorView view(descriptor);
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    const int16_t id = view.SubtableId(f);
    if (!id) continue;
    const TbxHandle sub = EngineSubtableDescriptor(id);
    if (sub == wanted || (sub.id && HoldsSubtable(sub, wanted, depth + 1))) return true;
  }
  return false;
}

// The list, list itself or one reached through its subtable fields depth
// first, that holds a subtable field whose subtable is wanted; null none.
TbxHandle ParentOf(TbxHandle list, TbxHandle wanted, int depth) {
  if (!list.id || depth > 32) return TbxHandle{};
  std::vector<TbxHandle> subs;
  {
    const DescriptorView view(list);
    for (int16_t f = 1; f <= view.FieldCount(); ++f) {
      if (view.FieldType(f) != kFieldSubtable) continue;
      const TbxHandle sub = EngineSubtableDescriptor(view.SubtableId(f));
      if (sub == wanted) return list;
      if (sub.id) subs.push_back(sub);
    }
  }
  for (TbxHandle sub : subs) {
    if (const TbxHandle found = ParentOf(sub, wanted, depth + 1); found.id) return found;
  }
  return TbxHandle{};
}

}  // namespace

TbxHandle SubtableParentList(TbxHandle list, TbxHandle subtable) {
  if (!subtable.id) return TbxHandle{};
  return ParentOf(list, subtable, 0);
}

TbxHandle SubtableParentInStructure(TbxHandle subtable) {
  for (size_t t = 1; t < gTables.size(); ++t) {
    if (const TbxHandle found = SubtableParentList(gTables[t].descriptor, subtable); found.id)
      return found;
  }
  return TbxHandle{};
}

int16_t SubtableTopTable(TbxHandle list) {
  TbxHandle current = list;
  for (int depth = 0; current.id && depth <= 32; ++depth) {
    for (size_t t = 1; t < gTables.size(); ++t)
      if (gTables[t].descriptor == current) return int16_t(t);
    current = SubtableParentInStructure(current);
  }
  return 0;
}

TableListEntry* EngineTable(int16_t table) {
  if (table < 1 || size_t(table) >= gTables.size()) return nullptr;
  return &gTables[size_t(table)];
}

int16_t EngineTableCount() { return gTables.empty() ? 0 : int16_t(gTables.size() - 1); }

void EngineSetTableCount(int16_t count) {
  if (count < 0) count = 0;
  for (size_t t = size_t(count) + 1; t < gTables.size(); ++t) FreeEntry(gTables[t], int16_t(t));
  gTables.resize(size_t(count) + 1);
}

void EngineClearTables() {
  for (size_t t = 1; t < gTables.size(); ++t) FreeEntry(gTables[t], int16_t(t));
  gTables.clear();
  for (auto& s : gSubtables) TbxHandleDispose(s.second);
  gSubtables.clear();
}

TbxHandle EngineTableDescriptor(int16_t table) {
  const TableListEntry* e = EngineTable(table);
  return e ? e->descriptor : TbxHandle{};
}

TbxHandle EngineSubtableDescriptor(int16_t descriptorId) {
  for (const auto& s : gSubtables)
    if (s.first == descriptorId) return s.second;
  for (size_t t = 1; t < gTables.size(); ++t)
    if (gTables[t].descriptorId == descriptorId) return gTables[t].descriptor;
  return TbxHandle{};
}

void EngineAddSubtableDescriptor(int16_t descriptorId, TbxHandle descriptor) {
  gSubtables.emplace_back(descriptorId, descriptor);
}

int16_t OwnerTableOfDescriptor(TbxHandle descriptor) {
  if (!descriptor.id) return 0;
  for (size_t t = 1; t < gTables.size(); ++t) {
    if (gTables[t].descriptor == descriptor) return int16_t(t);
    if (gTables[t].descriptor.id && HoldsSubtable(gTables[t].descriptor, descriptor, 0))
      return int16_t(t);
  }
  return 0;
}
