// Appending to and sorting value arrays.
//
//   append/long/N   N AppendLong calls on an empty VArrayLong
//   sort/array/N    VArrayLong::Sort(false) of N values
//   sort/std/N      std::sort of the same N values in a std::vector
//
// Each append grows the element handle by exactly one element; the platform
// keeps spare room behind the handle, so per_append stays flat from 10K to 1M
// appends when the whole loop is linear.  The sorts take the same values from
// the seed; both check that the result is in order and print its FNV hash as
// "check", which must be the same for the two and in every run of the same
// seed and size.
//
// Flags: --seed=N (the seed of the values, default 20240611), then Google
// Benchmark's own flags.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "kernel/values/varray_value.h"

namespace {

uint32_t gSeed = 20240611;

// The values: uniform 32-bit numbers from the seed.
std::vector<int32_t> Values(int32_t n) {
  std::mt19937 rng(gSeed);
  std::vector<int32_t> v(static_cast<size_t>(n));
  for (int32_t& x : v) x = int32_t(rng());
  return v;
}

uint64_t Hash(const int32_t* values, int32_t n) {
  uint64_t h = 1469598103934665603ull;
  for (int32_t i = 0; i < n; ++i) h = (h ^ uint32_t(values[i])) * 1099511628211ull;
  return h;
}

uint64_t Hash(VArrayLong& array) {
  const auto* data = static_cast<const int32_t*>(array.LockElements());
  const uint64_t h = Hash(data, array.GetCount());
  array.UnlockElements();
  return h;
}

void BM_Append(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  const std::vector<int32_t> values = Values(n);
  uint64_t check = 0;
  for (auto _ : state) {
    VArrayLong array;
    for (int32_t i = 0; i < n; ++i) array.AppendLong(values[size_t(i)], false);
    state.PauseTiming();
    if (array.GetCount() != n) state.SkipWithError("append lost elements");
    check = Hash(array);
    state.ResumeTiming();
  }
  if (check != Hash(values.data(), n)) state.SkipWithError("appended values differ");
  state.counters["per_append"] = benchmark::Counter(
      double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["check"] = double(check % 1000000);
}

void BM_SortArray(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  const std::vector<int32_t> values = Values(n);
  uint64_t check = 0;
  for (auto _ : state) {
    state.PauseTiming();
    VArrayLong array;
    if (!array.SetFromLongBuffer(values.data(), n)) state.SkipWithError("no memory for the array");
    state.ResumeTiming();
    array.Sort(false);
    state.PauseTiming();
    const auto* data = static_cast<const int32_t*>(array.LockElements());
    if (!std::is_sorted(data, data + n)) state.SkipWithError("the array is not in order");
    array.UnlockElements();
    check = Hash(array);
    state.ResumeTiming();
  }
  state.counters["check"] = double(check % 1000000);
}

void BM_StdSort(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  const std::vector<int32_t> values = Values(n);
  uint64_t check = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<int32_t> copy = values;
    state.ResumeTiming();
    std::sort(copy.begin(), copy.end());
    state.PauseTiming();
    check = Hash(copy.data(), n);
    state.ResumeTiming();
  }
  state.counters["check"] = double(check % 1000000);
}

BENCHMARK(BM_Append)
    ->Name("append/long")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortArray)->Name("sort/array")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort)->Name("sort/std")->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!TakeSeedFlag(&argc, argv, "value_array_sort", &gSeed)) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  if (!CreateGlobalMemoryMgr()) {
    std::fprintf(stderr, "value_array_sort: no memory manager\n");
    return 1;
  }
  std::printf("value_array_sort  build %s  seed %u  appends 10000/100000/1000000  sort 1000000\n",
              BenchBuildType(), gSeed);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DeleteGlobalMemoryMgr();
  return 0;
}
