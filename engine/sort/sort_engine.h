// The sort engine: orders an array of record numbers by one or more
// criteria, with per-criterion key caches, a typed quicksort when a single
// criterion's keys are all cached, and a multi-criteria quicksort otherwise.
//
// Orders (the tie-breaks are part of the result):
// - Typed quicksort (one criterion, every key cached, alpha slots of at most
//   82 bytes): keys ascending, equal keys by ascending record number; a
//   descending criterion then reverses the whole array, so equal keys come
//   out by descending record number.
// - Multi-criteria quicksort (every other case): criteria in order, each in
//   its direction; records equal on every criterion by descending record
//   number.
// Both recurse into the smaller part and loop on the larger, so the depth
// stays within log2(n); below 4000 bytes of stack left the sort stops with
// 55540 all the same (the array is then partly sorted).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/sort/sort_keys.h"
#include "platform/tbx_types.h"

constexpr int16_t kSortErrStackLow = int16_t(55540);  // -9996: too little stack
constexpr int32_t kSortStackReserve = 4000;

struct SortCriterionSpec {
  bool ascending = true;
  bool isField = true;
  int16_t field = 0;
  int16_t table = 0;            // the table the field belongs to
  TbxHandle formula;            // formula criteria: the token handle (not owned)
  uint8_t type = kSortNoValue;  // the field's type; 5 for a formula
  int16_t alphaLength = 0;      // alpha fields: the declared length
};

// Where the keys come from.
class SortKeySource {
 public:
  virtual ~SortKeySource() = default;
  // The key of criterion k for record; false (out type 5) when it has none.
  virtual bool FetchKey(int32_t record, int32_t k, SortKeyValue* out) = 0;
  // Fills the caches by one pass over the records in array order, where the
  // source can read keys faster that way; the default does nothing.  caches
  // has one entry per criterion (invalid ones have no cache).
  virtual void Preload(const int32_t* records, int32_t n, std::vector<SortKeyCache>* caches) {
    (void)records, (void)n, (void)caches;
  }
};

struct SortRun {
  std::vector<SortCriterionSpec> criteria;
  SortKeySource* source = nullptr;
  bool collect = false;  // key collection: hand out the key array
  // ---- results ----
  bool stopped = false;  // stop request, or too little stack
  int16_t error = 0;     // 55540, or 0
  bool typed = false;    // the typed quicksort ran
  int64_t progress = 0;  // the progress count reached
  int64_t progressMax = 0;
  SortKeyCache collected;  // collection mode: the keys in record order
};

// Sorts *records in place.  True when the sort ran to its end (not
// stopped).  In collection mode, with one criterion whose keys were all
// cached, run->collected holds the keys in the new order.  May yield
// (through the progress updates).
bool RunSortEngine(SortRun* run, std::vector<int32_t>* records);

// Record numbers held outside the sort, read and written one position at a
// time (a selection kept in pages: SelectionGetAt / SelectionSetAt).
struct SortPositions {
  int32_t count = 0;
  int32_t (*get)(int32_t position, void* context) = nullptr;
  void (*set)(int32_t position, int32_t record, void* context) = nullptr;
  // Optional: lets the storage give back what the positions read or written
  // so far hold in memory (pages written back and dropped).
  void (*release)(void* context) = nullptr;
  void* context = nullptr;
  int32_t Get(int32_t pos) const { return get(pos, context); }
  void Exchange(int32_t i, int32_t j) {
    const int32_t a = get(i, context), b = get(j, context);
    set(i, b, context);
    set(j, a, context);
  }
};
// Sorts the records at positions 0 .. count - 1 in place with the
// multi-criteria quicksort (the key caches move with them); nothing of the
// records is held in memory but the caches.  True when the sort ran to its
// end.  May yield.
bool RunSortEngineAt(SortRun* run, const SortPositions& positions);
// The same order in a bounded share of memory, through sorted runs in a
// temporary file (sort_runs.cc).
bool RunSortEngineInRuns(SortRun* run, const SortPositions& positions);

// The progress maximum of a sort of n records: n * log2(n + 1) + 1.
int64_t SortProgressMaximum(int32_t n);
