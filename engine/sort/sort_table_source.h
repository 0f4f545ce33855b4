// The keys of a table's records for the sort engine: fields of the table's
// records, fields of records reached through automatic many-to-one
// relations, and formulas (through the language's evaluator).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/sort/sort_engine.h"
#include "platform/tbx_types.h"

class TableSortKeySource : public SortKeySource {
 public:
  // criteria are the run's (same order); the source keeps a reference.
  TableSortKeySource(int16_t table, const std::vector<SortCriterionSpec>& criteria);
  ~TableSortKeySource() override;
  TableSortKeySource(const TableSortKeySource&) = delete;
  TableSortKeySource& operator=(const TableSortKeySource&) = delete;

  bool FetchKey(int32_t record, int32_t k, SortKeyValue* out) override;
  // Reads every record once through the sequential record reader (cached
  // records first, then data-file order) and fills the caches of the
  // criteria on the table's own fields from the packed images: only outside
  // a transaction, with the table state's scan flag set, and for a table
  // without subtable fields (byte 27 of its descriptor head 0).
  void Preload(const int32_t* records, int32_t n, std::vector<SortKeyCache>* caches) override;

 private:
  // The loaded record (kept for the next key of the same record); null on
  // failure.
  TbxHandle Load(int16_t table, int32_t record, int slot);
  bool RelatedKey(int32_t record, const SortCriterionSpec& c, SortKeyValue* out);

  int16_t table_;
  const std::vector<SortCriterionSpec>& criteria_;
  // slot 0: the sorted table's record, slot 1: a related record.
  TbxHandle buffers_[2];
  int16_t bufferTable_[2] = {};
  int32_t bufferRecord_[2] = {-1, -1};
};

// Converts a field value of type into a key.
void SortKeyFromCell(uint8_t type, const struct FieldValueCell& cell, SortKeyValue* out);

// Fills criterion->type and alphaLength from the field's descriptor; false when
// the field does not exist or cannot be sorted.
bool ResolveSortCriterion(int16_t sortedTable, SortCriterionSpec* criterion);
