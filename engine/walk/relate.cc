#include "engine/walk/relate.h"

#include <algorithm>
#include <bitset>

#include "engine/index/index_build.h"
#include "engine/index/index_descriptor.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_query.h"
#include "engine/index/index_transaction.h"
#include "engine/index/index_tree.h"
#include "engine/sort/live_records.h"
#include "engine/sort/selection_access.h"
#include "engine/sort/sort_services.h"
#include "engine/sort/sort_table.h"
#include "engine/datafile/address_table.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/datafile/table_list.h"
#include "engine/walk/walk_bitmaps.h"

namespace {

// The field's usable index (indexed, no creation pending, a key kind), else 0.
int16_t UsableIndex(TbxHandle descriptor, int16_t field) {
  const DescriptorView view(descriptor);
  if (!FieldTypeIsIndexable(view.FieldType(field))) return 0;
  const uint16_t flags = view.FieldFlags(field);
  if (!(flags & kFieldFlagIndexed) || (flags & kFieldFlagIndexPending)) return 0;
  const int16_t index = view.IndexNumber(field);
  return index >= 1 ? index : 0;
}

// Fields whose values can relate records: not text, picture, subtable or BLOB.
bool IsScalarType(uint8_t type) {
  return type != kFieldText && type != kFieldPicture && type != kFieldSubtable &&
         type != kFieldBlob;
}

// The value of field of a live record; false for a deleted record or one
// that cannot be loaded.  The table state's load flags are put back.
bool ReadField(int16_t table, int32_t record, int16_t field, FieldValueCell* out) {
  TableState* s = CurrentTableState(table);
  const TbxHandle desc = EngineTableDescriptor(table);
  if (!s || !desc) return false;
  const uint8_t deleted = s->deleted, inUse = s->inUseElsewhere;
  TbxHandle buffer;
  const int16_t e = LoadRecord(desc, &buffer, record, table);
  const bool live = e == 0 && buffer && !s->deleted;
  bool ok = live && RecordGetFieldValue(desc, buffer, field, out) == 0;
  if (buffer) RecordDispose(desc, buffer);
  s->deleted = deleted;
  s->inUseElsewhere = inUse;
  EngineClearError();
  return ok;
}

// The records set in a found bitmap, as numbers from base.
void AppendFound(TbxHandle bitmap, int32_t base, int32_t extent, std::vector<int32_t>* out) {
  const int32_t bytes = bitmap ? CacheHandleSize(bitmap) : 0;
  if (bytes <= 0) return;
  const CachePeek p(bitmap);
  for (int32_t i = 0; i < bytes; ++i) {
    for (uint8_t b = p.data()[i]; b != 0; b &= uint8_t(b - 1)) {
      const int32_t n = i * 8 + __builtin_ctz(b);
      if (n < extent) out->push_back(base + n);
    }
  }
}

// Makes the records of bits the table's selection: as a bitmap when only
// stored records are in it, else as an array (stored ones first).
void InstallSelection(int16_t table, const WalkBitmaps& bits) {
  bool created = false;
  for (uint8_t b : bits.created) created = created || b != 0;
  if (!created) {
    WriteTableSelectionBitmap(table, bits.stored);
  } else {
    WriteTableSelection(table, bits.Remaining());
  }
}

// The values of field G of B's selected records, as keys of F's kind in
// tree order; false after a stop request.
bool CollectRelatedValues(int16_t related, int16_t relatedField,
                          const std::vector<int32_t>& selected, uint8_t kind,
                          std::vector<IndexSortKey>* out) {
  for (size_t i = 0; i < selected.size(); ++i) {
    WorkProgressUpdate(int32_t(i + 1), int32_t(selected.size()));
    if (WorkStopRequested()) return false;
    FieldValueCell value;
    if (ReadField(related, selected[i], relatedField, &value)) {
      out->push_back({0, IndexKeyFromCell(kind, value)});
    }
  }
  std::sort(out->begin(), out->end(), [kind](const IndexSortKey& a, const IndexSortKey& b) {
    return IndexSortKeyLess(kind, a, b);
  });
  return true;
}

// F without a usable index: every record of A (live stored ones, and those
// created in the running transaction) is read once and taken when its F is
// among the values.  False after a stop request.
bool ScanForValues(int16_t table, int16_t field, uint8_t kind,
                   const std::vector<IndexSortKey>& values, WalkBitmaps* bits) {
  std::vector<uint8_t> live;
  TableLiveBitmap(table, &live);
  std::vector<int32_t> records = BitmapRecords(live, bits->storedExtent);
  for (int32_t n = 0; n < bits->createdExtent; ++n) records.push_back(kFirstTransactionRecord + n);
  auto less = [kind](const IndexSortKey& a, const IndexSortKey& b) {
    return IndexSortKeyLess(kind, a, b);
  };
  for (size_t i = 0; i < records.size(); ++i) {
    if ((i & 255) == 0) {
      WorkProgressUpdate(int32_t(i), int32_t(records.size()));
      if (WorkStopRequested()) return false;
    }
    FieldValueCell value;
    if (values.empty() || !ReadField(table, records[i], field, &value)) continue;
    const IndexSortKey key{0, IndexKeyFromCell(kind, value)};
    const auto at = std::lower_bound(values.begin(), values.end(), key, less);
    if (at != values.end() && !less(key, *at)) bits->Put(records[i]);
  }
  return true;
}

// Depth-first search for a path from `at` to `to`; steps in path order.
bool SearchPath(int16_t at, int16_t to, std::bitset<256>* visited,
                std::vector<RelationStep>* path) {
  visited->set(size_t(uint8_t(at)));
  const DescriptorView view(EngineTableDescriptor(at));
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    const int16_t related = view.RelatedTable(f);
    if (!IsScalarType(view.FieldType(f)) || related <= 0 || related > 255 ||
        view.RelatedField(f) <= 0 || !EngineTable(related)) {
      continue;
    }
    if (related != to && visited->test(size_t(related))) continue;
    path->push_back({at, f, related, view.RelatedField(f)});
    if (related == to || SearchPath(related, to, visited, path)) return true;
    path->pop_back();
  }
  return false;
}

// The values of a step's related field in the live records of its table, as
// keys in tree order (with their records): how a step whose related field has
// no usable index finds its records, read once per walk.
struct StepValues {
  bool built = false;
  uint8_t kind = 0;
  std::vector<IndexSortKey> keys;
};

void BuildStepValues(const RelationStep& step, StepValues* v) {
  v->built = true;
  v->kind = DescriptorView(EngineTableDescriptor(step.relatedTable)).FieldType(step.relatedField);
  std::vector<uint8_t> live;
  TableLiveBitmap(step.relatedTable, &live);
  DataTableEntry entry;
  const int32_t count = GetTableEntry(step.relatedTable, &entry) ? entry.recordCount : 0;
  for (const int32_t r : BitmapRecords(live, count)) {
    FieldValueCell value;
    if (ReadField(step.relatedTable, r, step.relatedField, &value))
      v->keys.push_back({r, IndexKeyFromCell(v->kind, value)});
  }
  IndexSortKeys(v->kind, &v->keys);
}

// The record of the step's related table whose related field equals value,
// the first in index order (equal keys by record number); through the field's
// index when it has a usable one, else through the values read once.  -1
// when none.
int32_t FollowStep(const RelationStep& step, const FieldValueCell& value, StepValues* values) {
  const TbxHandle desc = EngineTableDescriptor(step.relatedTable);
  const int16_t index = UsableIndex(desc, step.relatedField);
  if (index != 0 && CurrentIndexNumber() == 0 && BeginIndexUpdate(index)) {
    IndexKeyValue key = IndexKeyFromCell(DescriptorView(desc).FieldType(step.relatedField), value);
    const int32_t found = IndexFindRecord(&key, false);
    EndIndexUpdate();
    EngineClearError();
    return found;
  }
  if (!values->built) BuildStepValues(step, values);
  const uint8_t kind = values->kind;
  auto less = [kind](const IndexSortKey& a, const IndexSortKey& b) {
    return IndexSortKeyLess(kind, a, b);
  };
  const IndexSortKey key{INT32_MIN, IndexKeyFromCell(kind, value)};
  const auto at = std::lower_bound(values->keys.begin(), values->keys.end(), key, less);
  if (at == values->keys.end() || less(IndexSortKey{INT32_MAX, key.key}, *at)) return -1;
  return at->record;
}

// The record of the path's last table reached from record, or -1.
int32_t FollowPath(const std::vector<RelationStep>& path, int32_t record,
                   std::vector<StepValues>* values) {
  for (size_t k = 0; k < path.size(); ++k) {
    const RelationStep& step = path[k];
    FieldValueCell value;
    if (!ReadField(step.table, record, step.field, &value)) return -1;
    record = FollowStep(step, value, &(*values)[k]);
    if (record < 0) return -1;
  }
  return record;
}

// RelateSelectionByField for a field F without a usable index.
int16_t RelateByScan(int16_t table, int16_t field, int16_t related, int16_t relatedField,
                     const std::vector<int32_t>& selected, uint8_t kind) {
  WalkBitmaps bits;
  if (!SizeWalkBitmaps(table, &bits)) return EngineSetError(kEngineErrBadRecordNumber);
  std::vector<IndexSortKey> values;
  WorkProgressStart(0);
  const bool done = CollectRelatedValues(related, relatedField, selected, kind, &values) &&
                    ScanForValues(table, field, kind, values, &bits);
  WorkProgressEnd();
  if (done) InstallSelection(table, bits);
  return 0;
}

}  // namespace

int16_t IndexSelectEqual(TbxHandle descriptor, int16_t field, int16_t table,
                         const IndexKeyValue& key) {
  const int16_t index = UsableIndex(descriptor, field);
  if (index == 0 || !BeginIndexUpdate(index)) return EngineSetError(kEngineErrBadIndexPage);
  IndexKeyValue low = key, high = key;
  const int16_t err = IndexQuery(table, &low, &high, false, false, false);
  EndIndexUpdate();
  if (err != 0) EngineSetError(err);
  return err;
}

int16_t RelateSelectionByField(int16_t table, int16_t field) {
  const TbxHandle desc = EngineTableDescriptor(table);
  const DescriptorView view(desc);
  const int16_t related = view.RelatedTable(field);
  const int16_t relatedField = view.RelatedField(field);
  // Only values that can be keys relate records (no text, picture, BLOB).
  if (!view.Valid() || field < 1 || field > view.FieldCount() || related <= 0 ||
      relatedField <= 0 || !EngineTable(related) || !FieldTypeIsIndexable(view.FieldType(field))) {
    EngineSetError(kRelateErrNoRelation);
    return -9951;
  }
  if (!TableHasReadAccess(table) || !TableHasReadAccess(related)) {
    return EngineSetError(kEngineErrNoReadAccess);
  }
  std::vector<int32_t> selected;
  ReadTableSelection(related, &selected);
  const uint8_t kind = view.FieldType(field);
  if (UsableIndex(desc, field) == 0)
    return RelateByScan(table, field, related, relatedField, selected, kind);
  const FoundBitmapsAside aside;
  WorkProgressStart(0);
  bool first = true, stopped = false;
  int16_t err = 0;
  for (size_t i = 0; i < selected.size() && err == 0; ++i) {
    WorkProgressUpdate(int32_t(i + 1), int32_t(selected.size()));
    if (WorkStopRequested()) {
      stopped = true;
      break;
    }
    FieldValueCell value;
    if (!ReadField(related, selected[i], relatedField, &value)) continue;
    // The first search makes the found bitmaps anew, the others add to them.
    err = IndexSelectEqual(desc, field, first ? table : int16_t(-table),
                           IndexKeyFromCell(kind, value));
    first = false;
  }
  WorkProgressEnd();
  if (stopped) return 0;
  if (err != 0) return EngineSetError(err);
  WalkBitmaps bits;
  if (!SizeWalkBitmaps(table, &bits)) return EngineSetError(kEngineErrBadRecordNumber);
  std::vector<int32_t> found;
  AppendFound(CurrentEngineProcess()->foundStored, 0, bits.storedExtent, &found);
  AppendFound(CurrentEngineProcess()->foundTransaction, kFirstTransactionRecord, bits.createdExtent,
              &found);
  for (int32_t r : found) bits.Put(r);
  InstallSelection(table, bits);
  return 0;
}

std::vector<RelationStep> FindRelationPath(int16_t from, int16_t to) {
  std::vector<RelationStep> path;
  std::bitset<256> visited;
  if (from == to || from <= 0 || from > 255 || !EngineTable(from) || !EngineTable(to)) return path;
  if (!SearchPath(from, to, &visited, &path)) path.clear();
  return path;
}

bool RelateSelectionAlongPath(int16_t from, int16_t to) {
  const std::vector<RelationStep> path = FindRelationPath(from, to);
  if (path.empty()) return false;
  for (const RelationStep& step : path) {
    if (!TableHasReadAccess(step.table) || !TableHasReadAccess(step.relatedTable)) {
      EngineSetError(kEngineErrNoReadAccess);
      return false;
    }
  }
  std::vector<int32_t> selected;
  ReadTableSelection(from, &selected);
  WalkBitmaps bits;
  if (!SizeWalkBitmaps(to, &bits)) return false;
  WorkProgressStart(0);
  bool stopped = false;
  std::vector<StepValues> values(path.size());
  for (size_t i = 0; i < selected.size(); ++i) {
    WorkProgressUpdate(int32_t(i + 1), int32_t(selected.size()));
    if (WorkStopRequested()) {
      stopped = true;
      break;
    }
    const int32_t reached = FollowPath(path, selected[i], &values);
    if (reached >= 0) bits.Put(reached);
  }
  WorkProgressEnd();
  if (stopped) return false;
  InstallSelection(to, bits);
  return true;
}
