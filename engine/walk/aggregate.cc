#include "engine/walk/aggregate.h"

#include <cstring>
#include <vector>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_page_io.h"
#include "engine/sort/selection_access.h"
#include "engine/sort/sort_table.h"
#include "engine/context/engine_errors.h"
#include "engine/records/field_descriptors.h"
#include "engine/walk/index_cursor.h"
#include "engine/walk/walk_bitmaps.h"

namespace {

// The numeric value of a key; false for kinds without one (alpha, date).
bool KeyNumber(const IndexKeyValue& key, long double* out) {
  switch (key.type) {
    case kFieldReal: *out = key.real; return true;
    case kFieldBoolean:
    case kFieldInteger: {
      int16_t v;
      std::memcpy(&v, key.bytes, 2);
      *out = v;
      return true;
    }
    case kFieldLongInteger:
    case kFieldTime: {
      int32_t v;
      std::memcpy(&v, key.bytes, 4);
      *out = v;
      return true;
    }
    case kFieldType25: *out = 0; return true;
    default: return false;
  }
}

struct Fold {
  int16_t kind;
  bool has = false;
  long double result = 0;

  void Add(long double v) {
    if (kind == kAggregateSum || kind == kAggregateAverage) {
      result += v;
    } else if (!has || (kind == kAggregateMinimum ? v < result : v > result)) {
      result = v;
    }
    has = true;
  }
};

// Walks the index (ascending; descending for the maximum) over the selected
// records; the minimum and maximum stop at the first one.  0 or the walk's
// code.
int16_t WalkIndex(const WalkBitmaps& bits, int32_t skipped, Fold* fold) {
  const bool extreme = fold->kind == kAggregateMinimum || fold->kind == kAggregateMaximum;
  IndexMergeWalk walk(fold->kind == kAggregateMaximum);
  IndexWorkEntry e;
  long double v = 0;
  while (walk.Next(&e)) {
    if (e.record == skipped || !bits.Test(e.record) || !KeyNumber(e.key, &v)) continue;
    fold->Add(v);
    if (extreme) break;
  }
  return walk.error();
}

double Fail(int16_t code) {
  EngineSetError(code);
  return 0;
}

}  // namespace

double SelectionAggregate(int16_t index, int16_t kind, uint8_t keyKind, int16_t table,
                          int32_t record, double value) {
  (void)keyKind;  // the entries carry the index's own kind
  if (!TableHasReadAccess(table)) return Fail(kEngineErrNoReadAccess);
  IndexDescriptor d;
  if (kind < kAggregateSum || kind > kAggregateMinimum || !GetIndexDescriptor(index, &d) ||
      d.table != table) {
    return Fail(kEngineErrBadIndexPage);
  }
  std::vector<int32_t> records;
  WalkBitmaps bits;
  ReadTableSelection(table, &records);
  if (!WalkBitmapsFromRecords(table, records, &bits)) return Fail(kEngineErrBadIndexPage);
  if (bits.count == 0) return 0;
  if (d.keyKind == kFieldAlpha || d.keyKind == kFieldDate) return 0;
  if (!BeginIndexUpdate(index)) return Fail(kEngineErrBadIndexPage);
  Fold fold{kind};
  const int32_t skipped = record >= 0 ? record : -1;
  const int16_t error = WalkIndex(bits, skipped, &fold);
  EndIndexUpdate();
  if (error != 0) return Fail(error);
  if (skipped >= 0 && bits.Test(skipped)) fold.Add(value);
  if (kind == kAggregateAverage) fold.result /= bits.count;
  return double(fold.result);
}
