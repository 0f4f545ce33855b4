#include "engine/walk/index_sort.h"

#include <algorithm>
#include <map>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_read_ahead.h"
#include "engine/index/index_transaction.h"
#include "engine/select/selection.h"
#include "engine/sort/selection_access.h"
#include "engine/sort/sort_services.h"
#include "engine/sort/sort_table.h"
#include "engine/datafile/address_table.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "engine/walk/index_cursor.h"
#include "engine/walk/walk_bitmaps.h"

namespace {

std::map<int16_t, int32_t> gThresholds;

// The field's usable index number (indexed, no creation pending), else 0.
int16_t UsableIndex(TbxHandle descriptor, int16_t field) {
  const DescriptorView view(descriptor);
  if (!FieldTypeIsIndexable(view.FieldType(field))) return 0;
  const uint16_t flags = view.FieldFlags(field);
  if (!(flags & kFieldFlagIndexed) || (flags & kFieldFlagIndexPending)) return 0;
  const int16_t index = view.IndexNumber(field);
  return index >= 1 ? index : 0;
}

// A selection of nearly every live record is walked as one sequential pass
// whose pages are cheap to purge afterwards.
void MarkSequentialWhenNearlyAll(int16_t table, int16_t index, int32_t selected) {
  const int32_t live = RecordsInTable(table);
  if (live <= 0 || (int64_t(live) - selected) * 1000 / live > 1) return;
  IndexPageCacheAge(index, 1);
  CurrentEngineProcess()->indexSequential = 1;
}

bool WalksDescending(int16_t table, bool ascending) {
  if (ascending) return false;
  if (IndexInTransaction() || !IndexReadAheadOn(table)) return true;
  return SelectionIsPaged(table);
}

struct Placement {
  std::vector<int32_t> records;  // cap slots
  int32_t placed = 0;
  bool fromBack = false;
};

// Walks the current index, placing every selected record once.
void Walk(bool descending, WalkBitmaps* bits, Placement* p, IndexOrderOutcome* out) {
  const int32_t cap = int32_t(p->records.size());
  IndexMergeWalk walk(descending);
  IndexWorkEntry e;
  int32_t pagesSeen = 0;
  const int32_t pageMax = std::max(CurrentEngineProcess()->indexPageCount, 1);
  while (p->placed < cap && walk.Next(&e)) {
    if (walk.pagesVisited() != pagesSeen) {
      pagesSeen = walk.pagesVisited();
      WorkProgressUpdate(std::min(pagesSeen, pageMax), pageMax);
      if (WorkStopRequested()) {
        out->stopped = true;
        return;
      }
    }
    if (!bits->Take(e.record)) continue;
    const int32_t at = p->fromBack ? cap - p->placed - 1 : p->placed;
    p->records[size_t(at)] = e.record;
    ++p->placed;
  }
  out->error = walk.error();
}

// The placed block at the front, then what the index did not cover.
std::vector<int32_t> Finish(const WalkBitmaps& bits, Placement* p) {
  std::vector<int32_t>& r = p->records;
  if (p->fromBack) {
    r.erase(r.begin(), r.begin() + (long(r.size()) - p->placed));
  } else {
    r.resize(size_t(p->placed));
  }
  const std::vector<int32_t> rest = bits.Remaining();
  r.insert(r.end(), rest.begin(), rest.end());
  return std::move(r);
}

}  // namespace

void SetTableSortThreshold(int16_t table, int32_t threshold) { gThresholds[table] = threshold; }

int32_t TableSortThreshold(int16_t table) {
  const auto it = gThresholds.find(table);
  return it == gThresholds.end() ? 0 : it->second;
}

void ResetTableSortThresholdsForTests() { gThresholds.clear(); }

bool IndexWalkSuits(int16_t table, const SortCriterionSpec& c, int32_t count) {
  if (!c.isField || (c.table != 0 && c.table != table) || count <= 1) return false;
  if (UsableIndex(EngineTableDescriptor(table), c.field) == 0) return false;
  const int32_t live = RecordsInTable(table);
  if (live <= 0) return false;
  return int64_t(TableSortThreshold(table)) < int64_t(count) * 100000 / live;
}

bool IndexOrderRecords(int16_t table, int16_t field, bool ascending, std::vector<int32_t>* records,
                       IndexOrderOutcome* out) {
  *out = IndexOrderOutcome{};
  if (!TableHasReadAccess(table)) {
    out->error = EngineSetError(kEngineErrNoReadAccess);
    return false;
  }
  const int16_t index = UsableIndex(EngineTableDescriptor(table), field);
  WalkBitmaps bits;
  if (index == 0 || !WalkBitmapsFromRecords(table, *records, &bits) || !BeginIndexUpdate(index)) {
    return false;
  }
  out->walked = true;
  MarkSequentialWhenNearlyAll(table, index, bits.count);
  const bool descending = WalksDescending(table, ascending);
  CurrentEngineProcess()->indexBackward = descending ? 1 : 0;
  WorkProgressStart(0);
  Placement p;
  p.records.assign(size_t(bits.count), -1);
  p.fromBack = !ascending && !descending;
  Walk(descending, &bits, &p, out);
  out->placed = p.placed;
  CurrentEngineProcess()->indexSequential = 0;
  CurrentEngineProcess()->indexBackward = 0;
  EndIndexUpdate();
  WorkProgressEnd();
  if (out->stopped) {
    records->clear();
    return false;
  }
  *records = Finish(bits, &p);
  if (out->error != 0) EngineSetError(out->error);
  return out->error == 0;
}

bool SortRecordsByIndexIfSuited(int16_t table, const SortCriterionSpec& criterion,
                                std::vector<int32_t>* records, IndexOrderOutcome* out) {
  *out = IndexOrderOutcome{};
  if (!IndexWalkSuits(table, criterion, int32_t(records->size()))) return false;
  IndexOrderRecords(table, criterion.field, criterion.ascending, records, out);
  // An index the process cannot take now leaves the sort to the engine.
  return out->walked || out->error == kEngineErrNoReadAccess;
}

int32_t SortSelectionByIndex(TbxHandle descriptor, int16_t field, int16_t table, bool ascending) {
  (void)descriptor;  // the table's own descriptor names the field's index
  std::vector<int32_t> records;
  const TableState* state = CurrentTableState(table);
  if (!state) return 0;
  if (!TableHasReadAccess(table)) {
    EngineSetError(kEngineErrNoReadAccess);
    return state->selectionStamp;
  }
  if (!ReadTableSelection(table, &records)) return state->selectionStamp;
  IndexOrderOutcome out;
  IndexOrderRecords(table, field, ascending, &records, &out);
  if (out.stopped) SetSortAccepted(false);
  if (out.walked) {
    WriteTableSelection(table, records);
  } else {
    EngineSetError(kEngineErrBadIndexPage);  // no usable index: the selection as it was
  }
  state = CurrentTableState(table);
  return state ? state->selectionStamp : 0;
}
