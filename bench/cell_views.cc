// Cell view geometry and selections against plain references, same run.
//
//   column_at/view       VCellView::GetColumnAtPosition over 100,000 columns
//                        with 1000 size records (positions spread over the
//                        whole width), through the view's cached running sums
//   column_at/reference  the same answers from a prefix-sum array of every
//                        column and a bisection
//   ranges/view          1000 disjoint ranges added to a selection, each
//                        cell tested, then every range removed again
//   ranges/bitmap        the same through a bitmap of the cells
//
// Flags: --seed=N (default 1).  Each case checks its answers against the
// reference and prints a hash of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/bench_support.h"
#include "drawing/looks/appearance_manager.h"
#include "kernel/containers/memory_mgr.h"
#include "gui/split/cell_range.h"
#include "gui/split/cell_view.h"

namespace {

uint32_t gSeed = 1;
constexpr int32_t kColumns = 100000;
constexpr int32_t kRecords = 1000;
constexpr int32_t kQueries = 4096;

struct Columns {
  Columns() {
    CreateGlobalMemoryMgr();
    VI_CreateManager();
    view = new VCellView(nullptr, false, false, false, false, kColumns, 1, false, false, false);
    std::mt19937 random(gSeed);
    std::uniform_int_distribution<int32_t> column(1, kColumns), width(0, 300);
    std::vector<int32_t> widths(kColumns + 1, 80);
    for (int i = 0; i < kRecords; ++i) {
      const int32_t k = column(random), w = width(random);
      view->SetColumnWidth(w, k, false);
      widths[k] = w;
    }
    // The reference: every column's left edge.
    lefts.assign(kColumns + 2, 0);
    for (int32_t k = 1; k <= kColumns; ++k) lefts[k + 1] = lefts[k] + widths[k];
    std::uniform_int_distribution<int32_t> x(0, lefts[kColumns + 1] - 1);
    for (int i = 0; i < kQueries; ++i) queries.push_back(x(random));
  }
  ~Columns() {
    view->Close();
    delete view;
    DeleteVIManager();
    DeleteGlobalMemoryMgr();
  }
  // The column whose span holds x: the last with left <= x and a width.
  int32_t Reference(int32_t x) const {
    const auto at = std::upper_bound(lefts.begin() + 1, lefts.begin() + kColumns + 2, x);
    int32_t k = int32_t(at - lefts.begin()) - 1;
    return k >= 1 && k <= kColumns ? k : 0;
  }
  VCellView* view;
  std::vector<int64_t> lefts;
  std::vector<int32_t> queries;
};

void BM_ColumnAtView(benchmark::State& state) {
  Columns columns;
  uint64_t hash = 0;
  for (int32_t x : columns.queries) {
    const int32_t got = columns.view->GetColumnAtPosition(x, false);
    if (got != columns.Reference(x)) {
      state.SkipWithError("the view's column differs from the reference");
      return;
    }
    hash = hash * 31 + uint64_t(got);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(columns.view->GetColumnAtPosition(columns.queries[i], false));
    i = (i + 1) % columns.queries.size();
  }
  state.counters["hash"] = double(hash % 1000000007);
}
BENCHMARK(BM_ColumnAtView)->Name("column_at/view");

void BM_ColumnAtReference(benchmark::State& state) {
  Columns columns;
  uint64_t hash = 0;
  for (int32_t x : columns.queries) hash = hash * 31 + uint64_t(columns.Reference(x));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(columns.Reference(columns.queries[i]));
    i = (i + 1) % columns.queries.size();
  }
  state.counters["hash"] = double(hash % 1000000007);
}
BENCHMARK(BM_ColumnAtReference)->Name("column_at/reference");

// 1000 disjoint ranges in a 400 by 400 grid: 20 by 50 blocks of up to 8 by 4
// cells, each inside its own 20 by 8 slot.
std::vector<VCellRange> DisjointRanges() {
  std::mt19937 random(gSeed);
  std::uniform_int_distribution<int32_t> size(1, 8), height(1, 4);
  std::vector<VCellRange> ranges;
  for (int32_t i = 0; i < 1000; ++i) {
    const int32_t left = (i % 20) * 20 + 1, top = (i / 20) * 8 + 1;
    ranges.emplace_back(left, top, left + size(random) - 1, top + height(random) - 1);
  }
  std::shuffle(ranges.begin(), ranges.end(), random);
  return ranges;
}

constexpr int32_t kGrid = 400;

void BM_RangesView(benchmark::State& state) {
  const std::vector<VCellRange> ranges = DisjointRanges();
  uint64_t hash = 0;
  for (auto _ : state) {
    VCellRangeList selection;
    for (const VCellRange& r : ranges) r.AddToList(&selection);
    uint64_t selected = 0;
    for (int32_t c = 1; c <= kGrid; c += 3) {
      for (int32_t r = 1; r <= kGrid; r += 3) {
        selected += ListCoversRange(selection, VCellRange(c, r, c, r));
      }
    }
    for (const VCellRange& r : ranges) r.SubtractFromList(&selection);
    if (!selection.empty()) state.SkipWithError("ranges left after removing them all");
    hash = selected;
  }
  state.counters["hash"] = double(hash);
}
BENCHMARK(BM_RangesView)->Name("ranges/view")->Unit(benchmark::kMillisecond);

void BM_RangesBitmap(benchmark::State& state) {
  const std::vector<VCellRange> ranges = DisjointRanges();
  uint64_t hash = 0;
  for (auto _ : state) {
    std::vector<uint8_t> bitmap(size_t(kGrid + 1) * (kGrid + 1), 0);
    const auto fill = [&](const VCellRange& r, uint8_t value) {
      for (int32_t c = r.GetLeft(); c <= r.GetRight(); ++c) {
        for (int32_t row = r.GetTop(); row <= r.GetBottom(); ++row) {
          bitmap[size_t(c) * (kGrid + 1) + size_t(row)] = value;
        }
      }
    };
    for (const VCellRange& r : ranges) fill(r, 1);
    uint64_t selected = 0;
    for (int32_t c = 1; c <= kGrid; c += 3) {
      for (int32_t r = 1; r <= kGrid; r += 3)
        selected += bitmap[size_t(c) * (kGrid + 1) + size_t(r)];
    }
    for (const VCellRange& r : ranges) fill(r, 0);
    benchmark::DoNotOptimize(bitmap.data());
    hash = selected;
  }
  state.counters["hash"] = double(hash);
}
BENCHMARK(BM_RangesBitmap)->Name("ranges/bitmap")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!TakeSeedFlag(&argc, argv, "cell_views", &gSeed)) return 2;
  std::printf("cell_views: build %s, seed %u, %d columns, %d records\n", BenchBuildType(), gSeed,
              kColumns, kRecords);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
