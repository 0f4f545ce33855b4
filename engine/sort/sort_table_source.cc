#include "engine/sort/sort_table_source.h"

#include <algorithm>
#include <cstring>

#include "engine/select/sequential_reader.h"
#include "engine/sort/related_record.h"
#include "engine/sort/sort_services.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/records/table_states.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/datafile/table_list.h"

namespace {

bool OwnField(int16_t sortedTable, const SortCriterionSpec& c) {
  return c.isField && (c.table == 0 || c.table == sortedTable);
}

}  // namespace

void SortKeyFromCell(uint8_t type, const FieldValueCell& cell, SortKeyValue* out) {
  *out = SortKeyValue{};
  out->type = type;
  switch (type) {
    case kFieldAlpha:
      out->alpha[0] = std::min<uint8_t>(cell.alpha[0], 80);
      std::memcpy(out->alpha + 1, cell.alpha + 1, out->alpha[0]);
      break;
    case kFieldReal: out->real = cell.real; break;
    case kFieldDate: out->date = cell.date; break;
    case kFieldBoolean:
    case kFieldInteger: out->word = cell.word; break;
    case kFieldLongInteger:
    case kFieldTime: out->longValue = cell.longValue; break;
    case kFieldType25: std::memcpy(out->bytes8, cell.type25, 8); break;
    default: out->type = kSortNoValue; break;
  }
}

bool ResolveSortCriterion(int16_t sortedTable, SortCriterionSpec* criterion) {
  if (!criterion->isField) {
    criterion->type = kSortNoValue;
    return bool(criterion->formula);
  }
  const int16_t table = criterion->table == 0 ? sortedTable : criterion->table;
  const DescriptorView view(EngineTableDescriptor(table));
  if (!view.Valid() || criterion->field < 1 || criterion->field > view.FieldCount()) return false;
  criterion->type = view.FieldType(criterion->field);
  criterion->alphaLength =
      criterion->type == kFieldAlpha ? view.AlphaLength(criterion->field) : int16_t(0);
  return SortTypeIsSortable(criterion->type);
}

TableSortKeySource::TableSortKeySource(int16_t table,
                                       const std::vector<SortCriterionSpec>& criteria)
    : table_(table), criteria_(criteria) {}

TableSortKeySource::~TableSortKeySource() {
  for (int slot = 0; slot < 2; ++slot) {
    if (buffers_[slot]) RecordDispose(EngineTableDescriptor(bufferTable_[slot]), buffers_[slot]);
  }
}

TbxHandle TableSortKeySource::Load(int16_t table, int32_t record, int slot) {
  if (buffers_[slot] && bufferTable_[slot] == table && bufferRecord_[slot] == record) {
    return buffers_[slot];
  }
  if (buffers_[slot]) RecordDispose(EngineTableDescriptor(bufferTable_[slot]), buffers_[slot]);
  buffers_[slot] = TbxHandle{};
  bufferRecord_[slot] = -1;
  TbxHandle buffer;
  if (LoadRecord(EngineTableDescriptor(table), &buffer, record, table) != 0 || !buffer) {
    if (buffer) RecordDispose(EngineTableDescriptor(table), buffer);
    return TbxHandle{};
  }
  buffers_[slot] = buffer;
  bufferTable_[slot] = table;
  bufferRecord_[slot] = record;
  return buffer;
}

// A field of a table that an automatic many-to-one relation reaches.
bool TableSortKeySource::RelatedKey(int32_t record, const SortCriterionSpec& c, SortKeyValue* out) {
  const TbxHandle buffer = Load(table_, record, 0);
  if (!buffer) return false;
  const int32_t found = FindRelatedOneRecord(table_, buffer, c.table);
  if (found < 0) return false;
  const TbxHandle other = Load(c.table, found, 1);
  FieldValueCell cell;
  if (!other || RecordGetFieldValue(EngineTableDescriptor(c.table), other, c.field, &cell) != 0)
    return false;
  SortKeyFromCell(c.type, cell, out);
  return true;
}

bool TableSortKeySource::FetchKey(int32_t record, int32_t k, SortKeyValue* out) {
  *out = SortKeyValue{};
  if (k < 0 || size_t(k) >= criteria_.size()) return false;
  const SortCriterionSpec& c = criteria_[size_t(k)];
  if (!c.isField) {
    const auto& services = GetEngineWorkServices();
    if (!services.evaluate_formula) return false;
    GotoRecord(table_, record, false, nullptr);
    return services.evaluate_formula(c.formula, table_, record, out);
  }
  if (!OwnField(table_, c)) return RelatedKey(record, c, out);
  const TbxHandle buffer = Load(table_, record, 0);
  if (!buffer) return false;
  FieldValueCell cell;
  if (RecordGetFieldValue(EngineTableDescriptor(table_), buffer, c.field, &cell) != 0) return false;
  SortKeyFromCell(c.type, cell, out);
  return true;
}

void TableSortKeySource::Preload(const int32_t* records, int32_t n,
                                 std::vector<SortKeyCache>* caches) {
  const DescriptorView view(EngineTableDescriptor(table_));
  const TableState* state = CurrentTableState(table_);
  if (InTransaction() || !view.Valid() || view.HasSubrecords() != 0 || !state ||
      !state->scanByAddress)
    return;
  std::vector<int32_t> own;
  for (size_t k = 0; k < criteria_.size(); ++k) {
    if (OwnField(table_, criteria_[k]) && (*caches)[k].Valid()) own.push_back(int32_t(k));
  }
  if (own.empty() || n <= 0) return;
  // Read in data-file order (cached records first).  The reader hands the
  // records out in the order of the array, so the j-th record handed out is
  // entry j, whose position before the ordering says which slot its keys go
  // to: nothing here grows with the size of the table.
  const TbxHandle array = TbxHandleNew(n * 4);
  if (!array) return;
  std::memcpy(TbxHandleDeref(array), records, size_t(n) * 4);
  TbxHandle order;
  OrderSelectionByAddress(table_, array, n, &order);
  if (!order) {
    TbxHandleDispose(array);
    return;  // the keys are fetched as the sort needs them
  }
  TbxHandleLock(array);
  TbxHandleLock(order);
  const auto* ordered = static_cast<const int32_t*>(TbxHandleDeref(array));
  const auto* positions = static_cast<const int32_t*>(TbxHandleDeref(order));
  WorkProgressStart(0);
  RecordReader reader;
  ReaderInitFromArray(&reader, table_, array, n);
  SortKeyValue key;
  for (int32_t done = 0;; ++done) {
    TbxHandle image;
    const int32_t r = ReaderNext(&reader, &image);
    if (r < 0) break;
    const int32_t i = done < n && ordered[done] == r ? positions[done] : -1;
    for (int32_t k : own) {
      if (i < 0) break;
      const SortCriterionSpec& c = criteria_[size_t(k)];
      FieldValueCell cell;
      if (image && ImageGetFieldValue(image, c.field, c.type, &cell)) {
        SortKeyFromCell(c.type, cell, &key);
        (*caches)[size_t(k)].Put(i, key);
      } else if (!image && FetchKey(r, k, &key)) {
        (*caches)[size_t(k)].Put(i, key);
      }
    }
    ReaderReleaseImage(&reader, image);
    if ((done & 1023) == 0) WorkProgressUpdate(done, n);
  }
  ReaderEnd(&reader);
  TbxHandleUnlock(order);
  TbxHandleDispose(order);
  TbxHandleUnlock(array);
  TbxHandleDispose(array);
  WorkProgressEnd();
}
