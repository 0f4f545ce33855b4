// Shared inside engine/sort: the progress and stop state of one sort, and
// the typed quicksorts.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/sort/sort_engine.h"
#include "engine/sort/sort_keys.h"

struct SortProgress {
  int64_t count = 1;
  int64_t maximum = 1;
  bool stopped = false;
  int16_t error = 0;
  // Called once per partition call: shows the progress, takes a stop
  // request and checks the stack.  False when the sort must end.
  bool Enter();
  // After partitioning [lo, hi] into [lo, j] and [i, hi].
  void Partitioned(int32_t lo, int32_t hi, int32_t i, int32_t j) {
    count += int64_t(hi - lo) + int64_t(i - j);
  }
};

// The quicksort loop of every sort in memory: a partition of [lo, hi] round
// its middle element, the smaller part sorted by recursion and the larger by
// the loop, so the stack never holds more than log2(n) levels.  Each part
// of the sort supplies what it sorts:
//   bool Finish(lo, hi)     true when it finished the range itself (small
//                           ranges by insertion); false to partition it
//   TakePivot(mid)          the element at mid as the pivot, held by the loop
//                           (a local, so that the comparisons keep it in
//                           registers across the exchanges)
//   bool Before(i, pivot), After(j, pivot)
//                           the element sorts before / after the pivot
//   void Exchange(i, j)     swaps two elements (and whatever moves with them)
// Stops as progress says (Enter, stopped).
template <class Part>
void QuicksortLoop(Part& part, int32_t lo, int32_t hi, SortProgress* progress) {
  while (lo < hi) {
    if (!progress->Enter()) return;
    if (part.Finish(lo, hi)) return;
    const auto pivot = part.TakePivot(lo + (hi - lo) / 2);
    int32_t i = lo, j = hi;
    while (i <= j) {
      while (part.Before(i, pivot)) ++i;
      while (part.After(j, pivot)) --j;
      if (i <= j) {
        part.Exchange(i, j);
        ++i;
        --j;
      }
    }
    progress->Partitioned(lo, hi, i, j);
    if (j - lo < hi - i) {
      QuicksortLoop(part, lo, j, progress);
      lo = i;
    } else {
      QuicksortLoop(part, i, hi, progress);
      hi = j;
    }
    if (progress->stopped) return;
  }
}

// Typed quicksorts of a key array and the parallel record numbers,
// ascending, equal keys by ascending record number.  slots is the cache's
// slot array of n slots of the type's size (alpha: slotSize bytes).
// False when stopped (progress->stopped, error set for a stack shortage).
bool TypedQuicksort(uint8_t type, uint8_t* slots, int32_t slotSize, int32_t* records, int32_t n,
                    SortProgress* progress);

// Sorts records[0 .. n - 1] in memory with the multi-criteria quicksort:
// *caches get n slots per criterion (where memory allows), preloaded by the
// source, and stay filled (in the new order) for the caller.  Stops as
// progress says.
void SortRecordsWithCaches(SortRun* run, int32_t* records, int32_t n,
                           std::vector<SortKeyCache>* caches, SortProgress* progress);

// The key of criterion k of the record at position i of a sort: from its
// cache slot when filled, else from the run's source.
void SortKeyAt(SortRun* run, std::vector<SortKeyCache>* caches, int32_t i, int32_t record, size_t k,
               SortKeyValue* out);

// Hands the progress's outcome to the run (and its error to the engine's
// last error); true when the sort ran to its end.
bool FinishSortRun(SortRun* run, const SortProgress& progress);
