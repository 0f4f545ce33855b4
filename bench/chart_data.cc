// Chart data building against the plain standard-library work on the same
// input, in one run:
//
//   chart_data/merge          merging N alpha categories (32767, few
//                             duplicates) in place and keeping their first
//                             places: hashing by the compared bytes
//   chart_data/sort_unique    std::sort and std::unique of the same keys
//                             (the distinct set, in no kept order)
//   chart_data/import         importing a table of R rows by C columns of
//                             tab-separated numbers as chart data (shape,
//                             type inference, parsing, the arrays)
//   chart_data/split          splitting the same text at tabs and row ends
//
// Each case reports per_op; the header gives the sizes, the seed and a hash
// of the results (distinct count, series sums) that must agree between runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "chart/module/data/ct_chart_builders.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/support/ct_memory.h"

namespace {

uint32_t gSeed = 1;
int32_t gCategories = 32767;
int32_t gRows = 1000, gColumns = 20;
std::vector<std::string> gKeys;
TbxHandle gCategoryArray{};
std::string gTable;
TbxHandle gTableText{};

void MakeKeys() {
  std::mt19937 random(gSeed);
  // About one key in a hundred repeats an earlier one.
  for (int32_t i = 0; i < gCategories; ++i) {
    const bool repeat = i > 0 && random() % 100 == 0;
    const uint32_t n = repeat ? uint32_t(random() % uint32_t(i)) : uint32_t(i);
    gKeys.push_back("category " + std::to_string(n * 2654435761u % 1000000007u));
  }
  CtNewArray(nullptr, 31, kCtAlpha, gCategories, &gCategoryArray);
  for (int32_t i = 0; i < gCategories; ++i) {
    uint8_t s[256];
    s[0] = uint8_t(std::min<size_t>(gKeys[size_t(i)].size(), 31));
    std::copy_n(gKeys[size_t(i)].data(), s[0], s + 1);
    CtSetElement(nullptr, i + 1, s, gCategoryArray);
  }
}

void MakeTable() {
  std::mt19937 random(gSeed + 1);
  for (int32_t r = 0; r <= gRows; ++r) {
    for (int32_t c = 0; c < gColumns; ++c) {
      if (c > 0) gTable += '\t';
      if (r == 0) gTable += "series " + std::to_string(c);
      else if (c == 0) gTable += "row " + std::to_string(r);
      else gTable += std::to_string(int32_t(random() % 200000) - 100000);
    }
    gTable += '\r';
  }
  gTableText = CtNewHandleLocked(int32_t(gTable.size()));
  CtBlockMove(gTable.data(), CtHandleData(gTableText), int32_t(gTable.size()));
}

void Report(benchmark::State& state) {
  state.counters["per_op"] = benchmark::Counter(
      double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

int32_t gMergedCount = 0, gUniqueCount = 0;
double gImportSum = 0;
size_t gSplitCells = 0;

void BM_Merge(benchmark::State& state) {
  for (auto _ : state) {
    TbxHandle copy{}, map{};
    CtDuplicateArray(nullptr, gCategoryArray, &copy);
    if (CtMergeCategories(nullptr, &map, copy) != 0) state.SkipWithError("the merge failed");
    gMergedCount = CtArrayCount(copy);
    CtDisposeHandle(map);
    CtDisposeArray(nullptr, &copy);
  }
  Report(state);
}
BENCHMARK(BM_Merge)->Name("chart_data/merge")->Unit(benchmark::kMillisecond);

void BM_SortUnique(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::string> keys = gKeys;
    std::sort(keys.begin(), keys.end());
    gUniqueCount = int32_t(std::unique(keys.begin(), keys.end()) - keys.begin());
    benchmark::DoNotOptimize(keys.data());
  }
  Report(state);
}
BENCHMARK(BM_SortUnique)->Name("chart_data/sort_unique")->Unit(benchmark::kMillisecond);

void BM_Import(benchmark::State& state) {
  for (auto _ : state) {
    TbxHandle series{}, categories{}, names{};
    if (CtImportTextAsChartData(nullptr, gTableText, &series, &categories, &names) != 0)
      state.SkipWithError("the import failed");
    gImportSum = 0;
    for (int32_t s = 0; s < CtSeriesCount(series); ++s) {
      const TbxHandle values = CtSeriesAt(series, s).values;
      for (int32_t i = 1; i <= CtArrayCount(values); ++i)
        gImportSum += CtGetArrayValueAsReal(nullptr, false, i, values);
    }
    CtDisposeArrayList(nullptr, &series);
    CtDisposeArray(nullptr, &categories);
    CtDisposeArray(nullptr, &names);
  }
  Report(state);
}
BENCHMARK(BM_Import)->Name("chart_data/import")->Unit(benchmark::kMillisecond);

void BM_Split(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::pair<size_t, size_t>> cells;
    size_t start = 0;
    for (size_t i = 0; i < gTable.size(); ++i)
      if (gTable[i] == '\t' || gTable[i] == '\r') {
        cells.emplace_back(start, i - start);
        start = i + 1;
      }
    gSplitCells = cells.size();
    benchmark::DoNotOptimize(cells.data());
  }
  Report(state);
}
BENCHMARK(BM_Split)->Name("chart_data/split")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  long long categories = gCategories, rows = gRows, columns = gColumns;
  if (!TakeNumberFlag(&argc, argv, "--categories=", 1, 32767, &categories) ||
      !TakeNumberFlag(&argc, argv, "--rows=", 1, 32766, &rows) ||
      !TakeNumberFlag(&argc, argv, "--columns=", 2, 32767, &columns) ||
      !TakeSeedFlag(&argc, argv, "chart_data", &gSeed)) {
    std::fprintf(stderr, "--categories=N (1 to 32767), --rows=R, --columns=C, --seed=S\n");
    return 2;
  }
  gCategories = int32_t(categories);
  gRows = int32_t(rows);
  gColumns = int32_t(columns);
  MakeKeys();
  MakeTable();
  std::printf("build: %s; seed %u; %d categories; a table of %d x %d (%zu bytes)\n",
              BenchBuildType(), gSeed, gCategories, gRows, gColumns, gTable.size());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf(
      "result: %d distinct by merging, %d by sort and unique; import sum %.0f; %zu cells split\n",
      gMergedCount, gUniqueCount, gImportSum, gSplitCells);
  if (gMergedCount != gUniqueCount) {
    std::fprintf(stderr, "the merge and sort/unique disagree\n");
    return 1;
  }
  return 0;
}
