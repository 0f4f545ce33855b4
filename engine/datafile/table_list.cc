#include "engine/datafile/table_list.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/datafile/address_table.h"
#include "engine/zone/cache_zone.h"
#include "platform/tbx_memory.h"

namespace {

std::vector<TableListEntry> gTables;  // index 0 unused
std::vector<std::pair<int16_t, TbxHandle>> gSubtables;

// The areas above the data file that keep handles in an entry (the record
// cache, the lock owners) add their release here the first time they make
// one, so the list frees them without naming their routines.
constexpr int kMaxReleaseProcs = 4;
TableReleaseProc gReleaseProcs[kMaxReleaseProcs] = {};

void FreeEntry(TableListEntry& e, int16_t table) {
  for (TableReleaseProc proc : gReleaseProcs)
    if (proc) proc(table);
  ReleaseTableAddressCaches(table);
  if (e.descriptor.id) TbxHandleDispose(e.descriptor);
  DisposeHandleAndClear(&e.directoryCopy);
  DisposeHandleAndClear(&e.pageHandles);
  DisposeHandleAndClear(&e.recordCacheLevel1);
  DisposeHandleAndClear(&e.freedAddresses);
  DisposeHandleAndClear(&e.lockOwnerPages);
  e = TableListEntry{};
}

}  // namespace

void AddTableReleaseProc(TableReleaseProc proc) {
  for (TableReleaseProc& slot : gReleaseProcs) {
    if (slot == proc) return;
    if (!slot) {
      slot = proc;
      return;
    }
  }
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

TableState* CurrentTableState(int16_t table) {
  if (table < 1 || table > EngineTableCount()) return nullptr;
  EngineProcessState* s = CurrentEngineProcess();
  if (s->tables.size() <= size_t(table)) s->tables.resize(size_t(EngineTableCount()) + 1);
  return &s->tables[size_t(table)];
}
