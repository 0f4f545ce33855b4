#include "engine/sort/sort_table.h"

#include "engine/sort/live_records.h"
#include "engine/sort/reorder_records.h"
#include "engine/sort/selection_access.h"
#include "engine/sort/sort_services.h"
#include "engine/sort/sort_table_source.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_services.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_load.h"
#include "engine/records/sort_criteria.h"
#include "engine/datafile/table_list.h"
#include "engine/walk/index_sort.h"

namespace {

bool gSortAccepted = false;

}  // namespace

bool SortAccepted() { return gSortAccepted; }
void SetSortAccepted(bool accepted) { gSortAccepted = accepted; }

bool TableHasReadAccess(int16_t table) {
  const TableListEntry* entry = EngineTable(table);
  return entry && UserHasAccess(entry->accessGroups[0]);
}

std::vector<SortCriterionSpec> TableSortCriteria(int16_t table) {
  std::vector<SortCriterionSpec> out;
  SortCriterion c;
  for (int16_t n = 0; GetSortCriterion(table, n, &c); ++n) {
    SortCriterionSpec wanted;
    wanted.ascending = c.direction != 0;
    wanted.isField = c.isField;
    wanted.field = c.field;
    // The second word names the table the field belongs to; 0 and the
    // sorted table itself mean its own fields.  A word naming a subtable
    // field of the table (as the language's criteria may) gives no key per
    // record: such a criterion is left out.
    wanted.table = c.isField && c.subtable != 0 && c.subtable != table ? c.subtable : int16_t(0);
    if (wanted.table != 0 &&
        DescriptorView(EngineTableDescriptor(table)).FieldType(wanted.table) == kFieldSubtable) {
      continue;
    }
    wanted.formula = c.formula;
    if (ResolveSortCriterion(table, &wanted)) out.push_back(wanted);
  }
  return out;
}

bool SortTableRecords(int16_t table, const std::vector<SortCriterionSpec>& criteria,
                      std::vector<int32_t>* records, SortRun* run) {
  // The sort reads its table and every table its criteria reach.
  bool readable = TableHasReadAccess(table);
  for (const auto& c : criteria) {
    if (c.isField && c.table != 0 && !TableHasReadAccess(c.table)) readable = false;
  }
  if (!readable) {
    EngineSetError(kEngineErrNoReadAccess);
    return false;
  }
  SortRun local;
  if (!run) run = &local;
  run->criteria = criteria;
  TableSortKeySource source(table, run->criteria);
  run->source = &source;
  TableReleaseCurrent(table);
  const bool done = RunSortEngine(run, records);
  run->source = nullptr;
  return done;
}

namespace {

int32_t PagedGet(int32_t position, void* table) {
  return GetSelectionAccessHooks().get_at(*static_cast<int16_t*>(table), position);
}
void PagedSet(int32_t position, int32_t record, void* table) {
  GetSelectionAccessHooks().set_at(*static_cast<int16_t*>(table), position, record);
}
void PagedRelease(void* table) {
  if (const auto release = GetSelectionAccessHooks().release_pages)
    release(*static_cast<int16_t*>(table));
}

// Sorts the table's paged selection where it is by criteria (in the order of
// the multi-criteria quicksort, through sorted runs so that memory stays a
// small share of the selection's size); the read access as for
// SortTableRecords.
bool SortPagedSelection(int16_t table, const std::vector<SortCriterionSpec>& criteria,
                        SortRun* run) {
  bool readable = TableHasReadAccess(table);
  for (const auto& c : criteria) {
    if (c.isField && c.table != 0 && !TableHasReadAccess(c.table)) readable = false;
  }
  if (!readable) {
    EngineSetError(kEngineErrNoReadAccess);
    return false;
  }
  run->criteria = criteria;
  TableSortKeySource source(table, run->criteria);
  run->source = &source;
  TableReleaseCurrent(table);
  int16_t self = table;
  SortPositions positions;
  positions.count = PagedSelectionCount(table);
  positions.get = PagedGet;
  positions.set = PagedSet;
  positions.release = PagedRelease;
  positions.context = &self;
  const bool done = RunSortEngineInRuns(run, positions);
  run->source = nullptr;
  if (const auto restarted = GetSelectionAccessHooks().restarted) restarted(table);
  return done;
}

}  // namespace

int32_t SelectAllRecordsBitmap(int16_t table) {
  std::vector<uint8_t> bits;
  const int32_t live = TableLiveBitmap(table, &bits);
  return WriteTableSelectionBitmap(table, bits) ? live : -1;
}

bool SortTableSelection(int16_t table, bool collect, bool allRecords, bool dialog) {
  gSortAccepted = true;
  TableState* state = CurrentTableState(table);
  EngineProcessState* process = CurrentEngineProcess();
  if (!state) return gSortAccepted = false;
  if (state->sortApplied) TableClearSortOrder(table);
  if (state->sortCount == 0 || dialog) {
    const auto& services = GetEngineWorkServices();
    if (!services.order_by_dialog || !services.order_by_dialog(table)) {
      process->stopRequested = 1;
      gSortAccepted = false;
    }
  }
  bool sorted = false;
  if (gSortAccepted && !allRecords && PagedSelectionCount(table) > 1) {
    // Kept in pages: ordered where it is, never read whole into memory.
    const std::vector<SortCriterionSpec> criteria = TableSortCriteria(table);
    if (!criteria.empty()) {
      SortRun run;
      run.collect = collect;
      sorted = SortPagedSelection(table, criteria, &run);
    }
    if (!sorted) gSortAccepted = false;
  } else if (gSortAccepted) {
    std::vector<int32_t> records;
    bool have = false;
    if (allRecords) {
      std::vector<uint8_t> bits;
      TableLiveBitmap(table, &bits);
      DataTableEntry entry;
      records = BitmapRecords(bits, GetTableEntry(table, &entry) ? entry.recordCount : 0);
      have = true;
    } else {
      have = ReadTableSelection(table, &records);
    }
    const std::vector<SortCriterionSpec> criteria = TableSortCriteria(table);
    if (!have) {
      gSortAccepted = false;
    } else if (IndexOrderOutcome walked;
               criteria.size() == 1 &&
               SortRecordsByIndexIfSuited(table, criteria.front(), &records, &walked)) {
      sorted = !walked.stopped && walked.error == 0;
      if (!sorted) gSortAccepted = false;
      if (walked.stopped) WriteTableSelection(table, records);  // emptied
    } else if (records.size() > 1 && !criteria.empty()) {
      SortRun run;
      run.collect = collect;
      sorted = SortTableRecords(table, criteria, &records, &run);
      if (!sorted) gSortAccepted = false;
    } else if (!TableHasReadAccess(table)) {
      EngineSetError(kEngineErrNoReadAccess);
      gSortAccepted = false;
    }
    if (gSortAccepted && allRecords && !process->stopRequested) {
      if (ReorderTableRecords(table, records) != 0) {
        gSortAccepted = false;
      } else {
        // Record i is now the i-th of the order.
        for (size_t i = 0; i < records.size(); ++i) records[i] = int32_t(i);
      }
    }
    if (gSortAccepted) WriteTableSelection(table, records);
  }
  state = CurrentTableState(table);
  if (state) state->sortApplied = 1;
  process->stopRequested = 0;
  return gSortAccepted;
}

bool CollectSortKeys(int16_t table, int16_t field, TbxHandle* keys, bool* inZone, int32_t* keySize,
                     std::vector<int32_t>* records) {
  *keys = TbxHandle{};
  SortCriterionSpec wanted;
  wanted.field = field;
  if (!ResolveSortCriterion(table, &wanted)) return false;
  std::vector<uint8_t> bits;
  TableLiveBitmap(table, &bits);
  DataTableEntry entry;
  *records = BitmapRecords(bits, GetTableEntry(table, &entry) ? entry.recordCount : 0);
  SortRun run;
  run.collect = true;
  if (!SortTableRecords(table, {wanted}, records, &run) || !run.collected.Valid()) return false;
  *keySize = run.collected.SlotSize();
  *keys = run.collected.TakeHandle(inZone);
  return true;
}

void ResetSortTableForTests() { gSortAccepted = false; }
