#include "engine/sort/sort_engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/sort/sort_engine_int.h"
#include "engine/sort/sort_services.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "engine/context/engine_services.h"

namespace {

// The record numbers a sort orders: a plain array in memory.
struct ArrayRecords {
  int32_t* records;
  int32_t Get(int32_t pos) const { return records[pos]; }
  void Exchange(int32_t i, int32_t j) { std::swap(records[i], records[j]); }
};

// The multi-criteria quicksort over positions of the records; the key
// caches' slots move with their records.
template <typename Records>
class MultiSorter {
 public:
  MultiSorter(SortRun* run, std::vector<SortKeyCache>* caches, Records records,
              SortProgress* progress)
      : run_(run),
        caches_(caches),
        records_(records),
        progress_(progress),
        pivot_(run->criteria.size()) {}

  void Sort(int32_t lo, int32_t hi) { QuicksortLoop(*this, lo, hi, progress_); }

  bool Finish(int32_t, int32_t) const { return false; }
  // The pivot's keys stay in the sorter (one per criterion); the loop holds
  // only its record number.
  int32_t TakePivot(int32_t pos) {
    for (size_t k = 0; k < pivot_.size(); ++k) Key(pos, k, &pivot_[k]);
    pivotRecord_ = records_.Get(pos);
    return pivotRecord_;
  }
  bool Before(int32_t pos, int32_t) { return Order(pos) < 0; }
  bool After(int32_t pos, int32_t) { return Order(pos) > 0; }
  void Exchange(int32_t i, int32_t j) {
    if (i == j) return;
    records_.Exchange(i, j);
    for (auto& cache : *caches_) cache.Swap(i, j);
  }

 private:
  void Key(int32_t pos, size_t k, SortKeyValue* out) {
    SortKeyAt(run_, caches_, pos, records_.Get(pos), k, out);
  }

  // -1 when the element at pos comes before the pivot, 1 after, 0 the pivot.
  int Order(int32_t pos) {
    SortKeyValue v;
    for (size_t k = 0; k < pivot_.size(); ++k) {
      Key(pos, k, &v);
      const int16_t c = CompareSortKeys(v, pivot_[k]);
      if (c == 0) continue;
      const bool before = (c == 2) == run_->criteria[k].ascending;
      return before ? -1 : 1;
    }
    const int32_t record = records_.Get(pos);
    if (record == pivotRecord_) return 0;
    return record > pivotRecord_ ? -1 : 1;  // equal keys: descending numbers
  }

  SortRun* run_;
  std::vector<SortKeyCache>* caches_;
  Records records_;
  SortProgress* progress_;
  std::vector<SortKeyValue> pivot_;
  int32_t pivotRecord_ = 0;
};

void AllocateCaches(const SortRun& run, int32_t n, std::vector<SortKeyCache>* caches) {
  caches->clear();
  caches->reserve(run.criteria.size());
  for (const auto& c : run.criteria) {
    caches->emplace_back();
    const int32_t slot = SortSlotSize(c.type, c.alphaLength, !c.isField);
    if (slot > 0) caches->back().Allocate(n, c.isField ? c.type : kSortNoValue, slot, !c.isField);
  }
}

bool TypedSortApplies(const SortRun& run, const std::vector<SortKeyCache>& caches) {
  if (run.criteria.size() != 1 || !run.criteria[0].isField) return false;
  const SortKeyCache& cache = caches[0];
  if (!cache.Valid() || !cache.AllFilled()) return false;
  return cache.Type() != 0 || cache.SlotSize() <= kSortAlphaTypedMax;
}

}  // namespace

void SortKeyAt(SortRun* run, std::vector<SortKeyCache>* caches, int32_t i, int32_t record, size_t k,
               SortKeyValue* out) {
  SortKeyCache& cache = (*caches)[k];
  if (cache.Has(i)) {
    cache.Get(i, out);
    return;
  }
  *out = SortKeyValue{};
  run->source->FetchKey(record, int32_t(k), out);
  if (cache.Valid()) cache.Put(i, *out);
}

void SortRecordsWithCaches(SortRun* run, int32_t* records, int32_t n,
                           std::vector<SortKeyCache>* caches, SortProgress* progress) {
  AllocateCaches(*run, n, caches);
  if (n <= 0 || run->criteria.empty() || !run->source) return;
  run->source->Preload(records, n, caches);
  if (n > 1) MultiSorter<ArrayRecords>(run, caches, ArrayRecords{records}, progress).Sort(0, n - 1);
}

bool SortProgress::Enter() {
  if (stopped) return false;
  WorkProgressUpdate(int32_t(std::min<int64_t>(count, INT32_MAX)),
                     int32_t(std::min<int64_t>(maximum, INT32_MAX)));
  if (WorkStopRequested() || CurrentEngineProcess()->stopRequested) {
    stopped = true;
    return false;
  }
  if (EngineStackSpaceLeft() < kSortStackReserve) {
    stopped = true;
    error = kSortErrStackLow;
    EngineSetError(kSortErrStackLow);
    return false;
  }
  return true;
}

int64_t SortProgressMaximum(int32_t n) {
  if (n <= 0) return 1;
  return int64_t(std::log(double(n) + 1) * double(n) / std::log(2.0)) + 1;
}

namespace {

void SortWithCaches(SortRun* run, std::vector<int32_t>* records, SortProgress* progress) {
  const auto n = int32_t(records->size());
  std::vector<SortKeyCache> caches;
  AllocateCaches(*run, n, &caches);
  if (n > 0 && !run->criteria.empty() && run->source) {
    run->source->Preload(records->data(), n, &caches);
  }
  if (n > 1 && !run->criteria.empty() && run->source) {
    if (TypedSortApplies(*run, caches)) {
      run->typed = true;
      TypedQuicksort(caches[0].Type(), caches[0].Slots(), caches[0].SlotSize(), records->data(), n,
                     progress);
      if (!progress->stopped && !run->criteria[0].ascending) {
        std::reverse(records->begin(), records->end());
      }
    } else {
      MultiSorter<ArrayRecords>(run, &caches, ArrayRecords{records->data()}, progress)
          .Sort(0, n - 1);
    }
  }
  if (run->collect && !progress->stopped && run->criteria.size() == 1 && caches[0].AllFilled()) {
    run->collected = std::move(caches[0]);
  }
}

}  // namespace

bool FinishSortRun(SortRun* run, const SortProgress& progress) {
  run->stopped = progress.stopped;
  run->error = progress.error;
  run->progress = progress.count;
  run->progressMax = progress.maximum;
  // Releasing the caches passes through the handle calls, which leave their
  // own result in the engine's error: the sort's error is set again last.
  if (progress.error != 0) EngineSetError(progress.error);
  return !run->stopped;
}

bool RunSortEngine(SortRun* run, std::vector<int32_t>* records) {
  run->stopped = false;
  run->error = 0;
  run->typed = false;
  SortProgress progress;
  progress.maximum = SortProgressMaximum(int32_t(records->size()));
  SortWithCaches(run, records, &progress);
  return FinishSortRun(run, progress);
}

bool RunSortEngineAt(SortRun* run, const SortPositions& positions) {
  run->stopped = false;
  run->error = 0;
  run->typed = false;
  SortProgress progress;
  progress.maximum = SortProgressMaximum(positions.count);
  {
    std::vector<SortKeyCache> caches;
    AllocateCaches(*run, positions.count, &caches);
    if (positions.count > 1 && !run->criteria.empty() && run->source) {
      MultiSorter<SortPositions>(run, &caches, positions, &progress).Sort(0, positions.count - 1);
    }
  }
  return FinishSortRun(run, progress);
}
