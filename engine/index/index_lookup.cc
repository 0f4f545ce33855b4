#include "engine/index/index_lookup.h"

#include "engine/index/index_build.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_query.h"
#include "engine/index/index_transaction.h"
#include "engine/index/index_tree.h"
#include "engine/sort/live_records.h"
#include "engine/datafile/address_table.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/datafile/table_list.h"

namespace {

// The field's usable index (indexed, no creation pending, a key kind), else 0.
int16_t UsableIndex(TbxHandle descriptor, int16_t field) {
  const DescriptorView view(descriptor);
  if (!view.Valid() || field < 1 || field > view.FieldCount()) return 0;
  if (!FieldTypeIsIndexable(view.FieldType(field))) return 0;
  const uint16_t flags = view.FieldFlags(field);
  if (!(flags & kFieldFlagIndexed) || (flags & kFieldFlagIndexPending)) return 0;
  const int16_t index = view.IndexNumber(field);
  return index >= 1 ? index : 0;
}

// Appends the records set in a found bitmap, as numbers from base.
void AppendFound(TbxHandle bitmap, int32_t base, std::vector<int32_t>* out) {
  const int32_t bytes = bitmap ? CacheHandleSize(bitmap) : 0;
  if (bytes <= 0) return;
  const CachePeek p(bitmap);
  for (int32_t i = 0; i < bytes; ++i)
    for (uint8_t b = p.data()[i]; b != 0; b &= uint8_t(b - 1))
      out->push_back(base + i * 8 + __builtin_ctz(b));
}

// The records of table whose key in index equals key (stored ones, then the
// transaction's); false when the index cannot be taken now.
bool EqualRecords(int16_t table, int16_t index, const IndexKeyValue& key, int16_t* err,
                  std::vector<int32_t>* out) {
  if (CurrentIndexNumber() != 0 || !BeginIndexUpdate(index)) return false;
  const FoundBitmapsAside aside;
  IndexKeyValue low = key, high = key;
  *err = IndexQuery(table, &low, &high, false, false, false);
  EndIndexUpdate();
  AppendFound(CurrentEngineProcess()->foundStored, 0, out);
  AppendFound(CurrentEngineProcess()->foundTransaction, kFirstTransactionRecord, out);
  return true;
}

}  // namespace

int32_t IndexFindOtherKey(TbxHandle descriptor, int16_t field, TbxHandle record, int32_t exceptA,
                          int32_t exceptB) {
  const DescriptorView view(descriptor);
  const int16_t table = view.TableNumber();
  const int16_t index = UsableIndex(descriptor, field);
  FieldValueCell cell;
  if (table <= 0 || index == 0 || RecordGetFieldValue(descriptor, record, field, &cell) != 0)
    return -1;
  std::vector<int32_t> found;
  int16_t err = 0;
  if (!EqualRecords(table, index, IndexKeyFromCell(view.FieldType(field), cell), &err, &found))
    return -1;
  for (const int32_t r : found)
    if (r != exceptA && r != exceptB) return r;
  return -1;
}

int16_t IndexFindRelated(int16_t relatedTable, int16_t relatedField, TbxHandle keyDescriptor,
                         int16_t keyField, TbxHandle record, std::vector<int32_t>* out) {
  const TbxHandle desc = EngineTableDescriptor(relatedTable);
  const DescriptorView view(desc);
  FieldValueCell value;
  if (!view.Valid() || relatedField < 1 || relatedField > view.FieldCount() ||
      RecordGetFieldValue(keyDescriptor, record, keyField, &value) != 0)
    return 0;
  const uint8_t kind = view.FieldType(relatedField);
  const IndexKeyValue key = IndexKeyFromCell(kind, value);
  int16_t err = 0;
  if (const int16_t index = UsableIndex(desc, relatedField);
      index != 0 && EqualRecords(relatedTable, index, key, &err, out))
    return err;
  // No index to ask: every live record of the table is read once.
  std::vector<uint8_t> live;
  TableLiveBitmap(relatedTable, &live);
  DataTableEntry entry;
  const int32_t count = GetTableEntry(relatedTable, &entry) ? entry.recordCount : 0;
  const IndexSortKey wanted{0, key};
  TableState* s = CurrentTableState(relatedTable);
  if (!s) return 0;
  const uint8_t deleted = s->deleted, inUse = s->inUseElsewhere;
  for (const int32_t r : BitmapRecords(live, count)) {
    TbxHandle buffer;
    FieldValueCell other;
    if (LoadRecord(desc, &buffer, r, relatedTable) == 0 && buffer &&
        RecordGetFieldValue(desc, buffer, relatedField, &other) == 0) {
      const IndexSortKey candidate{0, IndexKeyFromCell(kind, other)};
      if (!IndexSortKeyLess(kind, wanted, candidate) && !IndexSortKeyLess(kind, candidate, wanted))
        out->push_back(r);
    }
    if (buffer) RecordDispose(desc, buffer);
  }
  // The loads leave the table state's flags as the current record had them.
  s->deleted = deleted;
  s->inUseElsewhere = inUse;
  return 0;
}
