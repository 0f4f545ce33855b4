// The sort engine on record numbers against std::stable_sort of the same
// keys, in one run.
//
//   engine/one_criterion     N records by one long-integer key with many
//                            ties (cached keys: the typed quicksort)
//   stable_sort/one          std::stable_sort of the same (key, record) pairs
//   engine/three_criteria    N records by a long key (ascending), an alpha
//                            key (descending) and a real key (ascending)
//                            (the multi-criteria quicksort over the caches)
//   stable_sort/three        std::stable_sort of the same three keys with
//                            the same key comparison
//
// Each case checks that its order is the expected one and prints a hash of
// it.  The ratios of engine to std::stable_sort time are printed at the end.
// Flags: --records=N (default 1000000), --seed=S (default 42), then Google
// Benchmark's own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/sort/sort_engine.h"
#include "engine/records/field_descriptors.h"

namespace {

int32_t gRecords = 1000000;
uint32_t gSeed = 42;
double gSeconds[4] = {};  // engine one, stable one, engine three, stable three

std::vector<std::vector<SortKeyValue>>& Keys() {
  static std::vector<std::vector<SortKeyValue>> keys;
  return keys;
}

void MakeKeys() {
  std::mt19937 rng(gSeed);
  auto& keys = Keys();
  keys.assign(3, std::vector<SortKeyValue>(size_t(gRecords)));
  static const char* stems[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot"};
  for (int32_t i = 0; i < gRecords; ++i) {
    SortKeyValue& l = keys[0][size_t(i)];
    l.type = kFieldLongInteger;
    l.longValue = int32_t(rng() % 100000);
    SortKeyValue& a = keys[1][size_t(i)];
    a.type = kFieldAlpha;
    const std::string s = std::string(stems[rng() % 6]) + std::to_string(rng() % 50);
    a.alpha[0] = uint8_t(s.size());
    std::memcpy(a.alpha + 1, s.data(), s.size());
    SortKeyValue& r = keys[2][size_t(i)];
    r.type = kFieldReal;
    r.real = double(rng() % 1000) / 8.0;
  }
}

class ArraySource : public SortKeySource {
 public:
  bool FetchKey(int32_t record, int32_t k, SortKeyValue* out) override {
    *out = Keys()[size_t(k)][size_t(record)];
    return true;
  }
  void Preload(const int32_t* records, int32_t n, std::vector<SortKeyCache>* caches) override {
    for (size_t k = 0; k < caches->size(); ++k) {
      if (!(*caches)[k].Valid()) continue;
      for (int32_t i = 0; i < n; ++i) (*caches)[k].Put(i, Keys()[k][size_t(records[i])]);
    }
  }
};

std::vector<int32_t> Shuffled() {
  std::vector<int32_t> r(static_cast<size_t>(gRecords));
  for (int32_t i = 0; i < gRecords; ++i) r[size_t(i)] = i;
  std::shuffle(r.begin(), r.end(), std::mt19937(gSeed + 1));
  return r;
}

uint64_t Hash(const std::vector<int32_t>& r) {
  uint64_t h = 1469598103934665603ull;
  for (int32_t v : r) h = (h ^ uint32_t(v)) * 1099511628211ull;
  return h;
}

SortCriterionSpec Criterion(uint8_t type, bool ascending) {
  SortCriterionSpec c;
  c.type = type;
  c.ascending = ascending;
  c.field = 1;
  c.alphaLength = type == kFieldAlpha ? 20 : 0;
  return c;
}

const std::vector<SortCriterionSpec>& ThreeCriteria() {
  static const std::vector<SortCriterionSpec> c = {Criterion(kFieldLongInteger, true),
                                                   Criterion(kFieldAlpha, false),
                                                   Criterion(kFieldReal, true)};
  return c;
}

bool ThreeLess(int32_t a, int32_t b, bool descendingTies) {
  const auto& c = ThreeCriteria();
  for (size_t k = 0; k < c.size(); ++k) {
    const int16_t v = CompareSortKeys(Keys()[k][size_t(a)], Keys()[k][size_t(b)]);
    if (v != 0) return (v == 2) == c[k].ascending;
  }
  return descendingTies ? a > b : false;
}

double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, const std::vector<int32_t>& r) {
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
  state.counters["hash"] = double(Hash(r) % 1000000007ull);
}

void BM_EngineOne(benchmark::State& state) {
  std::vector<int32_t> records;
  for (auto _ : state) {
    state.PauseTiming();
    records = Shuffled();
    ArraySource source;
    SortRun run;
    run.criteria = {Criterion(kFieldLongInteger, true)};
    run.source = &source;
    state.ResumeTiming();
    const auto t = std::chrono::steady_clock::now();
    if (!RunSortEngine(&run, &records) || !run.typed) state.SkipWithError("sort failed");
    gSeconds[0] = Seconds(t);
  }
  for (size_t i = 1; i < records.size(); ++i) {
    const int32_t a = Keys()[0][size_t(records[i - 1])].longValue,
                  b = Keys()[0][size_t(records[i])].longValue;
    if (a > b || (a == b && records[i - 1] > records[i])) {
      state.SkipWithError("wrong order");
      break;
    }
  }
  Report(state, records);
}

void BM_StableOne(benchmark::State& state) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<int32_t> records = Shuffled();
    pairs.clear();
    for (int32_t r : records) pairs.push_back({Keys()[0][size_t(r)].longValue, r});
    state.ResumeTiming();
    const auto t = std::chrono::steady_clock::now();
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    gSeconds[1] = Seconds(t);
  }
  std::vector<int32_t> out;
  for (const auto& p : pairs) out.push_back(p.second);
  Report(state, out);
}

void BM_EngineThree(benchmark::State& state) {
  std::vector<int32_t> records;
  for (auto _ : state) {
    state.PauseTiming();
    records = Shuffled();
    ArraySource source;
    SortRun run;
    run.criteria = ThreeCriteria();
    run.source = &source;
    state.ResumeTiming();
    const auto t = std::chrono::steady_clock::now();
    if (!RunSortEngine(&run, &records)) state.SkipWithError("sort failed");
    gSeconds[2] = Seconds(t);
  }
  for (size_t i = 1; i < records.size(); ++i) {
    if (ThreeLess(records[i], records[i - 1], true)) {
      state.SkipWithError("wrong order");
      break;
    }
  }
  Report(state, records);
}

void BM_StableThree(benchmark::State& state) {
  std::vector<int32_t> records;
  for (auto _ : state) {
    state.PauseTiming();
    records = Shuffled();
    state.ResumeTiming();
    const auto t = std::chrono::steady_clock::now();
    std::stable_sort(records.begin(), records.end(),
                     [](int32_t a, int32_t b) { return ThreeLess(a, b, false); });
    gSeconds[3] = Seconds(t);
  }
  Report(state, records);
}

BENCHMARK(BM_EngineOne)->Name("engine/one_criterion")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StableOne)->Name("stable_sort/one")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineThree)
    ->Name("engine/three_criteria")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_StableThree)->Name("stable_sort/three")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  long long records = gRecords, seed = gSeed;
  if (!TakeNumberFlag(&argc, argv, "--records=", 2, 16000000, &records) ||
      !TakeNumberFlag(&argc, argv, "--seed=", 0, 0xffffffffll, &seed)) {
    std::fprintf(stderr, "--records=N (2 to 16000000) and --seed=S take whole numbers\n");
    return 2;
  }
  gRecords = int32_t(records);
  gSeed = uint32_t(seed);
  std::printf("build: %s; records: %d; seed: %u\n", BenchBuildType(), gRecords, gSeed);
  MakeKeys();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("engine/stable_sort time ratio: one criterion %.2f, three criteria %.2f\n",
              ratio(gSeconds[0], gSeconds[1]), ratio(gSeconds[2], gSeconds[3]));
  return 0;
}
