#include "engine/index/index_pending.h"

#include <cstring>

#include "engine/index/index_build.h"
#include "engine/index/index_descriptor.h"
#include "engine/index/index_drop.h"
#include "engine/index/index_subtable.h"
#include "engine/datafile/address_table.h"
#include "engine/cache/cache_flush.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_services.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

std::vector<PendingIndexEntry> gPending;
bool gRunning = false;
bool gStarting = false;    // a process was started and has not run yet
bool gPaused = false;      // SetIndexingPaused's
int gPauseHolds = 0;       // rebuilds of ReindexField holding the indexing process
bool gRebuilding = false;  // a ReindexField runs (one at a time)
int gInsertionOnly = -1;   // the structure's 'insy' setting, -1 not looked up yet

bool Paused() { return gPaused || gPauseHolds > 0; }

bool Quitting() {
  const CacheFlushQuitHooks& h = GetCacheFlushQuitHooks();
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

// Changes the marks of the definition's field (in the table or in its
// subtable) and writes them back.
void SetFieldMarks(const IndexDefinition& def, int16_t index, uint16_t set, uint16_t clear) {
  TbxHandle descriptor;
  int16_t field = 0;
  FieldMarks m;
  if (!ResolveIndexField(def, &descriptor, &field) || !ReadMarks(descriptor, field, &m)) return;
  m.index = index;
  m.flags = uint16_t((m.flags | set) & ~clear);
  WriteMarks(descriptor, field, m);
  MarksChanged(def.table);
}

// Clears the marks of the fields of descriptor that name index.
bool ClearMarksIn(TbxHandle descriptor, int16_t index) {
  const DescriptorView view(descriptor);
  if (!view.Valid()) return false;
  bool changed = false;
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    FieldMarks m;
    if (view.FieldType(f) == kFieldSubtable || !ReadMarks(descriptor, f, &m) || m.index != index) {
      continue;
    }
    m.index = -1;
    m.flags = uint16_t(m.flags & ~kFieldFlagIndexed);
    WriteMarks(descriptor, f, m);
    changed = true;
  }
  return changed;
}

// Every field that names the index loses its marks: those of its table and
// the field its definition leads to inside subtables.
void ClearMarksOf(int16_t index) {
  IndexDefinition def;
  if (!IndexDefinitionOf(index, &def)) return;
  bool changed = ClearMarksIn(EngineTableDescriptor(def.table), index);
  TbxHandle descriptor;
  int16_t field = 0;
  if (def.depth > 0 && ResolveIndexField(def, &descriptor, &field)) {
    changed = ClearMarksIn(descriptor, index) || changed;
  }
  if (changed) MarksChanged(def.table);
}

void DropWithMarks(int16_t index) {
  ClearMarksOf(index);
  DropIndex(index);
}

bool InsertionOnly() {
  // The structure's setting is looked up once while the program runs.
  if (gInsertionOnly < 0) {
    const IndexProgressHooks& h = GetIndexProgressHooks();
    const bool only = h.insertion_only ? h.insertion_only() : IndexStructureAsksInsertion();
    gInsertionOnly = only ? 1 : 0;
  }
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
    if (e.state != kPendingCreate) continue;
    SetFieldMarks(e.definition, -1, 0, kFieldFlagIndexed | kFieldFlagIndexPending);
  }
  gPending.clear();
}

// True when a process other than the running one and the cache-flush
// process (which changes no record) runs: it could change records between
// a pass over them and the builds that use what it read.
bool OtherProcessesRun() {
  const int16_t flush = CacheFlushProcessNumber();
  const int16_t flushRuns = flush > 0 && flush != EngineCurrentProcess() ? 1 : 0;
  return EngineRunningProcessCount() - 1 - flushRuns > 0;
}

// The keys of the bulk builds of the list, taken one table at a time where a
// table has more than one: each build would otherwise read all of the
// table's records again.  Only while no other process can change the
// records before the builds; else each build reads them itself.
void PrepareKeysOfBulkBuilds() {
  if (gIndexBuild.stopAll || OtherProcessesRun()) return;
  std::vector<std::vector<IndexDefinition>> byTable;
  for (const PendingIndexEntry& e : gPending) {
    const IndexDefinition& def = e.definition;
    TbxHandle descriptor;
    int16_t field = 0;
    if (e.state != kPendingCreate || !e.bulk || def.depth != 0 || def.table < 1 ||
        !ResolveIndexField(def, &descriptor, &field) ||
        !FieldTypeIsIndexable(DescriptorView(descriptor).FieldType(field))) {
      continue;
    }
    if (byTable.size() < size_t(def.table)) byTable.resize(size_t(def.table));
    byTable[size_t(def.table - 1)].push_back(def);
  }
  for (size_t t = 0; t < byTable.size(); ++t) {
    const int16_t table = int16_t(t + 1);
    if (byTable[t].size() < 2 || InsertionOnly() || RecordsInTable(table) <= 0) continue;
    if (PrepareIndexKeys(table, byTable[t]) != 0) {
      // Each build then reads the records itself, as it would have.
      EngineClearError();
      return;
    }
  }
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
  if (!view.Valid() || field < 1 || field > view.FieldCount()) return false;
  IndexDefinition def;
  if (view.TableNumber() >= 1) {
    def.table = view.TableNumber();
    def.field = field;
    def.depth = 0;
  } else if (!FindSubtableFieldDefinition(fieldDescriptors, field, &def)) {
    return false;  // a subtable no table reaches
  }
  def.kind = kIndexDefinitionBuilding;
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
  TbxHandle descriptor;
  int16_t field = 0;
  // An unresolved field ends the request silently.
  if (!ResolveIndexField(def, &descriptor, &field)) return 0;
  const DescriptorView view(descriptor);
  const uint8_t type = view.FieldType(field);
  const int32_t alphaLength = view.AlphaLength(field);
  if (gIndexBuild.stopAll || !FieldTypeIsIndexable(type)) {
    SetFieldMarks(def, -1, 0, kFieldFlagIndexed);
    return 0;
  }
  int16_t index = CreateIndexDescriptor(type, def, alphaLength);
  if (index < 0) return LastEngineError != 0 ? LastEngineError : int16_t(kEngineErrDataFull);
  SetFieldMarks(def, index, kFieldFlagIndexed, 0);
  int16_t err = 0;
  const bool bulk =
      entry.bulk && def.depth == 0 && !InsertionOnly() && RecordsInTable(def.table) > 0;
  bool byInsertion = !bulk;
  if (bulk) {
    err = BuildIndexSorted(def, index, entry.fill);
    if (err != 0 && err != kEngineErrDataFull && err != kIndexBuildStopped) {
      // Only a full data file or a stop keeps the bulk load's failure; the
      // pages it made go with the index, which is made anew and built by
      // insertion.
      EngineClearError();
      DropIndex(index);
      index = CreateIndexDescriptor(type, def, alphaLength);
      if (index < 0) {
        SetFieldMarks(def, -1, 0, kFieldFlagIndexed | kFieldFlagIndexPending);
        return LastEngineError;
      }
      SetFieldMarks(def, index, kFieldFlagIndexed, 0);
      byInsertion = true;
    }
  }
  if (byInsertion) err = BuildIndexByInsertion(def, index);
  if (err != 0) {
    // Quitting keeps the indexed flag so that the index is made at a later run.
    const uint16_t clear = Quitting() ? 0 : uint16_t(kFieldFlagIndexed | kFieldFlagIndexPending);
    SetFieldMarks(def, -1, 0, clear);
    DropIndex(index);
    return err;
  }
  SetFieldMarks(def, index, 0, kFieldFlagIndexPending);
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
  PrepareKeysOfBulkBuilds();
  int32_t done = 0;
  while (IndexingStep()) ++done;
  DiscardPreparedIndexKeys();
  gIndexBuild.stopAll = false;
  const IndexProgressHooks& h = GetIndexProgressHooks();
  if (done > 0 && h.update_structure) h.update_structure();
  return done;
}

void IndexingProcess() {
  gRunning = true;
  gStarting = false;
  for (int i = 0; i < 4; ++i) EngineYield();
  while (!gPending.empty() && !Quitting()) {
    while (Paused() && !Quitting()) {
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

bool IndexingProcessRunning() { return gRunning || gStarting; }

void StartIndexingProcessIfDue() {
  if (gRunning || gStarting || gPending.empty()) return;
  if (!EngineCanStartProcess()) return;  // no processes: RunPendingIndexWork serves
  unsigned char name[256] = {8, 'I', 'n', 'd', 'e', 'x', 'i', 'n', 'g'};
  const IndexProgressHooks& h = GetIndexProgressHooks();
  if (h.indexing_process_name) h.indexing_process_name(name);
  gStarting = true;
  if (EngineStartProcess(&IndexingProcess, kIndexingProcessStack, name, 0) <= 0) gStarting = false;
}

bool IndexStructureAsksInsertion() {
  constexpr TbxResType kInsertionSetting = 0x696e7379;  // 'insy'
  const bool load = PseudoSetResLoad(false);
  const bool present = PseudoGetResource(kInsertionSetting, 1, false).id != 0;
  PseudoSetResLoad(load);
  return present;
}
void SetIndexingPaused(bool paused) { gPaused = paused; }

int32_t QueueAllIndexesForRebuild() {
  int32_t queued = 0;
  for (int16_t i = 1; i <= gDataFile.indexCount; ++i) {
    IndexDescriptor d;
    if (!GetIndexDescriptor(i, &d) || d.keyKind == kIndexFreeSlotKind) continue;
    IndexDefinition def;
    TbxHandle descriptor;
    int16_t field = 0;
    PendingIndexListUpdate(i);
    if (IndexDefinitionOf(i, &def) && ResolveIndexField(def, &descriptor, &field) &&
        QueueIndexCreation(descriptor, field, kReindexFill, true)) {
      ++queued;
    }
  }
  // The indexing process would take the requests; waiting for it to empty
  // the list is doing them here.
  while (IndexingProcessRunning() && EngineRunningProcessCount() > 1) EngineYield();
  RunPendingIndexWork();
  CacheFlushNow(true);
  return queued;
}

namespace {

// ReindexField's turn: taken once a rebuild of another process has ended,
// given back on the way out (also when the process is unwound).
class RebuildTurn {
 public:
  RebuildTurn() {
    // A holder that no longer runs cannot give the turn back.
    while (gRebuilding && EngineRunningProcessCount() > 1) EngineYield();
    gRebuilding = true;
  }
  ~RebuildTurn() {
    if (holding_) --gPauseHolds;
    gRebuilding = false;
  }
  RebuildTurn(const RebuildTurn&) = delete;
  RebuildTurn& operator=(const RebuildTurn&) = delete;
  // Keeps the indexing process from taking the list until the turn ends.
  void HoldIndexing() {
    if (!holding_) ++gPauseHolds;
    holding_ = true;
  }

 private:
  bool holding_ = false;
};

// ReindexField's work, in its turn.
int16_t RebuildField(int16_t table, int16_t field, RebuildTurn& turn) {
  if (table < 1 || table > EngineTableCount()) return 0;
  const TbxHandle descriptor = EngineTableDescriptor(table);
  FieldMarks marks;
  if (!ReadMarks(descriptor, field, &marks)) return 0;
  if ((marks.flags & kFieldFlagIndexed) == 0 || (marks.flags & kFieldFlagIndexPending) != 0)
    return 0;
  IndexDescriptor d;
  IndexDefinition def;
  if (!GetIndexDescriptor(marks.index, &d) || d.keyKind == kIndexFreeSlotKind ||
      !IndexDefinitionOf(marks.index, &def) || def.table != table || def.field != field ||
      def.depth != 0) {
    return 0;
  }
  // One build at a time: a running indexing process finishes its requests
  // (while it is paused it is between requests, not building).
  while (gRunning && !Paused() && EngineRunningProcessCount() > 1) EngineYield();
  turn.HoldIndexing();
  // Another process updating the index finishes first.
  while (d.state >= kIndexStateUpdating && EngineRunningProcessCount() > 1) {
    EngineYield();
    if (!GetIndexDescriptor(marks.index, &d)) break;
  }
  int16_t err = 0;
  if (GetIndexDescriptor(marks.index, &d) && d.keyKind != kIndexFreeSlotKind) {
    PendingIndexEntry e;
    e.fill = kReindexFill;
    e.bulk = 1;
    e.definition = def;
    e.definition.kind = kIndexDefinitionBuilding;
    e.state = kPendingCreating;
    DropWithMarks(marks.index);
    gIndexBuild.cancel = false;
    err = CreateAndBuildIndex(e);
    gIndexBuild.stopAll = false;
    // A stopped or failed build must not cost the field the index it had:
    // its creation is queued (marked pending, as a new index is) and the
    // indexing process builds it again.
    FieldMarks now;
    IndexDescriptor built;
    if (!ReadMarks(descriptor, field, &now) || (now.flags & kFieldFlagIndexed) == 0 ||
        now.index < 1 || !GetIndexDescriptor(now.index, &built) ||
        built.keyKind == kIndexFreeSlotKind) {
      SetFieldMarks(def, -1, kFieldFlagIndexed | kFieldFlagIndexPending, 0);
      QueueIndexCreation(descriptor, field, kReindexFill, true);
    }
  }
  const IndexProgressHooks& h = GetIndexProgressHooks();
  if (h.update_structure) h.update_structure();
  return err;
}

}  // namespace

int16_t ReindexField(int16_t table, int16_t field) {
  int16_t err = 0;
  {
    RebuildTurn turn;
    err = RebuildField(table, field, turn);
  }
  // A creation queued meanwhile, or by a failed build, goes on now.
  StartIndexingProcessIfDue();
  return err;
}

void ResetPendingIndexesForTests() {
  gPending.clear();
  gRunning = false;
  gStarting = false;
  gPaused = false;
  gPauseHolds = 0;
  gRebuilding = false;
  gInsertionOnly = -1;
}
