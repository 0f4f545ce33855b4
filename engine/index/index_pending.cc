#include "engine/index/index_pending.h"

#include <cstring>

#include "engine/index/index_build.h"
#include "engine/index/index_descriptor.h"
#include "engine/index/index_drop.h"
#include "engine/store/address_table.h"
#include "engine/store/cache_flush.h"
#include "engine/store/engine_errors.h"
#include "engine/store/engine_services.h"
#include "engine/store/field_descriptors.h"
#include "engine/store/table_list.h"
#include "platform/tbx_memory.h"

namespace {

std::vector<PendingIndexEntry> gPending;
bool gRunning = false;
bool gPaused = false;
int gInsertionOnly = -1;  // the structure's 'insy' setting, -1 not looked up yet

bool Quitting() {
  const CacheFlushHooks& h = GetCacheFlushHooks();
  return h.quitting && h.quitting();
}

// The field's marks in a loaded descriptor: index number at 38, flags at 48.
struct FieldMarks {
  int16_t index = -1;
  uint16_t flags = 0;
};

int32_t FieldOffset(TbxHandle descriptor, int16_t field) {
  const DescriptorView view(descriptor);
  if (!view.Valid() || field < 1 || field > view.FieldCount()) return -1;
  return kDescriptorHeadBytes + kFieldDescriptorBytes * (field - 1);
}

bool ReadMarks(TbxHandle descriptor, int16_t field, FieldMarks* out) {
  const int32_t at = FieldOffset(descriptor, field);
  if (at < 0) return false;
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(descriptor)) + at;
  std::memcpy(&out->index, p + kFieldIndexNumber, 2);
  std::memcpy(&out->flags, p + kFieldFlags, 2);
  return true;
}

void WriteMarks(TbxHandle descriptor, int16_t field, const FieldMarks& marks) {
  const int32_t at = FieldOffset(descriptor, field);
  if (at < 0) return;
  auto* p = static_cast<uint8_t*>(TbxHandleDeref(descriptor)) + at;
  std::memcpy(p + kFieldIndexNumber, &marks.index, 2);
  std::memcpy(p + kFieldFlags, &marks.flags, 2);
}

void MarksChanged(int16_t table) {
  const IndexProgressHooks& h = GetIndexProgressHooks();
  if (h.field_marks_changed) h.field_marks_changed(table);
}

// Changes the field's marks and writes them back.
void SetFieldMarks(int16_t table, int16_t field, int16_t index, uint16_t set, uint16_t clear) {
  const TbxHandle descriptor = EngineTableDescriptor(table);
  FieldMarks m;
  if (!ReadMarks(descriptor, field, &m)) return;
  m.index = index;
  m.flags = uint16_t((m.flags | set) & ~clear);
  WriteMarks(descriptor, field, m);
  MarksChanged(table);
}

// Every field of the index's table that names it loses its marks.
void ClearMarksOf(int16_t index) {
  IndexDescriptor d;
  if (!GetIndexDescriptor(index, &d)) return;
  const TbxHandle descriptor = EngineTableDescriptor(d.table);
  const DescriptorView view(descriptor);
  if (!view.Valid()) return;
  bool changed = false;
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    FieldMarks m;
    if (!ReadMarks(descriptor, f, &m) || m.index != index) continue;
    m.index = -1;
    m.flags = uint16_t(m.flags & ~kFieldFlagIndexed);
    WriteMarks(descriptor, f, m);
    changed = true;
  }
  if (changed) MarksChanged(d.table);
}

void DropWithMarks(int16_t index) {
  ClearMarksOf(index);
  DropIndex(index);
}

bool InsertionOnly() {
  // The structure's setting is looked up once while the program runs.
  const IndexProgressHooks& h = GetIndexProgressHooks();
  if (!h.insertion_only) return false;
  if (gInsertionOnly < 0) gInsertionOnly = h.insertion_only() ? 1 : 0;
  return gInsertionOnly == 1;
}

void RunDeletion(PendingIndexEntry* e) {
  e->state = kPendingDeleting;
  IndexDescriptor d;
  if (!GetIndexDescriptor(e->index, &d) || d.keyKind == kIndexFreeSlotKind) return;
  // Another process updating the index finishes first.
  while (d.state >= kIndexStateUpdating && EngineRunningProcessCount() > 1) {
    EngineYield();
    if (!GetIndexDescriptor(e->index, &d)) return;
  }
  DropWithMarks(e->index);
}

void RunCreation(PendingIndexEntry* e) {
  e->state = kPendingCreating;
  for (int16_t i = 1; i <= gDataFile.indexCount; ++i) {
    IndexDefinition def;
    IndexDescriptor d;
    if (!GetIndexDescriptor(i, &d) || d.keyKind == kIndexFreeSlotKind) continue;
    if (IndexDefinitionOf(i, &def) && CompareIndexEntries(e->definition, def)) DropWithMarks(i);
  }
  gIndexBuild.cancel = false;
  CreateAndBuildIndex(*e);
}

// After "stop all": the requests left are discarded, and the fields of the
// indexes not built lose their marks.
void DiscardRest() {
  for (const auto& e : gPending) {
    if (e.state != kPendingCreate || e.definition.depth != 0) continue;
    SetFieldMarks(e.definition.table, e.definition.field, -1, 0,
                  kFieldFlagIndexed | kFieldFlagIndexPending);
  }
  gPending.clear();
}

}  // namespace

const std::vector<PendingIndexEntry>& PendingIndexList() { return gPending; }

void PendingIndexListUpdate(int16_t index) {
  IndexDefinition def;
  IndexDescriptor d;
  if (index < 1 || !GetIndexDescriptor(index, &d) || !IndexDefinitionOf(index, &def)) return;
  if (gIndexBuild.running && CompareIndexEntries(gIndexBuild.definition, def)) {
    gIndexBuild.cancel = true;
  }
  for (size_t i = gPending.size(); i-- > 0;) {
    const PendingIndexEntry& e = gPending[i];
    if (!CompareIndexEntries(e.definition, def)) continue;
    if (e.state == kPendingCreate) {
      gPending.erase(gPending.begin() + std::ptrdiff_t(i));
      return;
    }
    if (e.state == kPendingDelete || e.state == kPendingDeleting) return;
  }
  PendingIndexEntry e;
  e.index = index;
  e.definition = def;
  e.state = kPendingDelete;
  gPending.push_back(e);
}

bool QueueIndexCreation(TbxHandle fieldDescriptors, int16_t field, int16_t fill, bool bulk) {
  const DescriptorView view(fieldDescriptors);
  if (!view.Valid() || view.TableNumber() < 1 || field < 1 || field > view.FieldCount()) {
    return false;
  }
  IndexDefinition def;
  def.kind = kIndexDefinitionBuilding;
  def.table = view.TableNumber();
  def.field = field;
  def.depth = 0;
  for (size_t i = gPending.size(); i-- > 0;) {
    const PendingIndexEntry& e = gPending[i];
    if (!CompareIndexEntries(e.definition, def)) continue;
    if (e.state == kPendingCreate || e.state == kPendingCreating) return false;
  }
  PendingIndexEntry e;
  e.fill = fill;
  e.bulk = bulk ? 1 : 0;
  e.definition = def;
  e.state = kPendingCreate;
  gPending.push_back(e);
  return true;
}

int16_t CreateAndBuildIndex(const PendingIndexEntry& entry) {
  const IndexDefinition& def = entry.definition;
  const TbxHandle descriptor = EngineTableDescriptor(def.table);
  const DescriptorView view(descriptor);
  // Unresolved fields (and fields of subtables) end the request silently.
  if (def.depth != 0 || !view.Valid() || def.field < 1 || def.field > view.FieldCount()) return 0;
  const uint8_t type = view.FieldType(def.field);
  if (gIndexBuild.stopAll || !FieldTypeIsIndexable(type)) {
    SetFieldMarks(def.table, def.field, -1, 0, kFieldFlagIndexed);
    return 0;
  }
  const int16_t index = CreateIndexDescriptor(type, def, view.AlphaLength(def.field));
  if (index < 0) return LastEngineError != 0 ? LastEngineError : int16_t(kEngineErrDataFull);
  SetFieldMarks(def.table, def.field, index, kFieldFlagIndexed, 0);
  int16_t err = -1;
  if (entry.bulk && !InsertionOnly() && RecordsInTable(def.table) > 0) {
    err = BuildIndexSorted(def, index, entry.fill);
    if (err != 0 && err != kEngineErrDataFull && err != kIndexBuildStopped) {
      // Only a full data file or a stop keeps the bulk load's failure; the
      // pages it made go with the index, which is made anew.
      EngineClearError();
      DropIndex(index);
      const int16_t again = CreateIndexDescriptor(type, def, view.AlphaLength(def.field));
      if (again < 0) {
        SetFieldMarks(def.table, def.field, -1, 0, kFieldFlagIndexed | kFieldFlagIndexPending);
        return LastEngineError;
      }
      SetFieldMarks(def.table, def.field, again, kFieldFlagIndexed, 0);
      err = BuildIndexByInsertion(def, again);
      if (err != 0) {
        SetFieldMarks(def.table, def.field, -1, Quitting() ? kFieldFlagIndexed : 0,
                      Quitting() ? 0 : uint16_t(kFieldFlagIndexed | kFieldFlagIndexPending));
        DropIndex(again);
        return err;
      }
      SetFieldMarks(def.table, def.field, again, 0, kFieldFlagIndexPending);
      CacheFlushNow(true);
      return 0;
    }
  } else {
    err = BuildIndexByInsertion(def, index);
  }
  if (err != 0) {
    const uint16_t clear = Quitting() ? 0 : uint16_t(kFieldFlagIndexed | kFieldFlagIndexPending);
    SetFieldMarks(def.table, def.field, -1, 0, clear);
    DropIndex(index);
    return err;
  }
  SetFieldMarks(def.table, def.field, index, 0, kFieldFlagIndexPending);
  CacheFlushNow(true);
  return 0;
}

bool IndexingStep() {
  if (gPending.empty()) return false;
  PendingIndexEntry& first = gPending.front();
  if (first.state == kPendingCreate || first.state == kPendingCreating) {
    RunCreation(&first);
  } else {
    RunDeletion(&first);
  }
  // The entry in progress is never withdrawn (only requests in state 1 are),
  // so it is still the first.
  if (!gPending.empty()) gPending.erase(gPending.begin());
  if (gIndexBuild.stopAll) DiscardRest();
  return true;
}

int32_t RunPendingIndexWork() {
  int32_t done = 0;
  while (IndexingStep()) ++done;
  gIndexBuild.stopAll = false;
  const IndexProgressHooks& h = GetIndexProgressHooks();
  if (done > 0 && h.update_structure) h.update_structure();
  return done;
}

void IndexingProcess() {
  gRunning = true;
  for (int i = 0; i < 4; ++i) EngineYield();
  while (!gPending.empty() && !Quitting()) {
    while (gPaused && !Quitting()) {
      EngineSetWaitTime(EngineCurrentProcess(), 60);
      EngineYield();
    }
    if (Quitting()) break;
    IndexingStep();
    EngineYield();
  }
  gIndexBuild.stopAll = false;
  const IndexProgressHooks& h = GetIndexProgressHooks();
  if (h.update_structure) h.update_structure();
  gRunning = false;
}

bool IndexingProcessRunning() { return gRunning; }
void SetIndexingPaused(bool paused) { gPaused = paused; }

int32_t QueueAllIndexesForRebuild() {
  int32_t queued = 0;
  for (int16_t i = 1; i <= gDataFile.indexCount; ++i) {
    IndexDescriptor d;
    if (!GetIndexDescriptor(i, &d) || d.keyKind == kIndexFreeSlotKind) continue;
    PendingIndexListUpdate(i);
    if (QueueIndexCreation(EngineTableDescriptor(d.table), d.field, kReindexFill, true)) ++queued;
  }
  // The indexing process would take the requests; waiting for it to empty
  // the list is doing them here.
  while (IndexingProcessRunning() && EngineRunningProcessCount() > 1) EngineYield();
  RunPendingIndexWork();
  CacheFlushNow(true);
  return queued;
}

void ResetPendingIndexesForTests() {
  gPending.clear();
  gRunning = false;
  gPaused = false;
  gInsertionOnly = -1;
}
