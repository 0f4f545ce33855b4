// Variables by name and the multi-array sort of the language.
//
//   lookup/variables   1,000,000 lookups of names that miss the table's cache
//                      (each differs from the one before) in a table of
//                      10,000 variables
//   lookup/std_map     the same lookups in a std::map keyed by the same
//                      collated comparison
//   sort/arrays        SortMultipleArrays of 1,000,000 reals with a parallel
//                      text array
//   sort/std           std::stable_sort of an index permutation by the same
//                      reals, then both arrays put in that order
//
// The lookups print how many were found ("found", the same for both); the
// sorts print an FNV hash of the sorted texts ("check", the same for both and
// in every run of one seed).  Each runs once.
//
// Flags: --seed=N (default 20240611), then Google Benchmark's own flags.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "language/values/array_elements.h"
#include "language/values/array_sort.h"
#include "language/values/value_cell.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/text_compare.h"

namespace {

uint32_t gSeed = 20240611;
constexpr int32_t kVariables = 10000;
constexpr int32_t kLookups = 1000000;
constexpr int32_t kElements = 1000000;

using PName = std::array<unsigned char, 32>;

PName NameOf(int32_t i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "var%05d", int(i));
  PName p{};
  p[0] = uint8_t(std::strlen(buf));
  std::memcpy(p.data() + 1, buf, p[0]);
  return p;
}

struct Collated {
  bool operator()(const PName& a, const PName& b) const {
    return PStrCompareCollated(a.data(), b.data(), true) == 2;
  }
};

// The order of the lookups: variables drawn from the seed, never the same
// name twice in a row (so the cache never answers).
std::vector<int32_t> LookupOrder() {
  std::mt19937 rng(gSeed);
  std::vector<int32_t> order(kLookups);
  int32_t previous = -1;
  for (int32_t& i : order) {
    do i = int32_t(rng() % (kVariables + kVariables / 10));  // a tenth are absent
    while (i == previous);
    previous = i;
  }
  return order;
}

void BM_LookupVariables(benchmark::State& state) {
  auto* table = new VQzVariables;
  std::vector<int32_t> insert(kVariables);
  std::iota(insert.begin(), insert.end(), 0);
  std::shuffle(insert.begin(), insert.end(), std::mt19937(gSeed));
  for (int32_t i : insert) {
    const ValueCell v = MakeLongCell(i);
    table->SetByName(NameOf(i).data(), &v, nullptr, nullptr);
  }
  const std::vector<int32_t> order = LookupOrder();
  std::vector<PName> names(order.size());
  for (size_t k = 0; k < order.size(); ++k) names[k] = NameOf(order[k]);
  int64_t found = 0;
  for (auto _ : state) {
    for (const PName& n : names) {
      int32_t position;
      found += table->Lookup(n.data(), &position);
    }
  }
  state.counters["found"] = double(found);
  state.counters["per_lookup_ns"] =
      benchmark::Counter(double(kLookups) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
  table->Release();
}

void BM_LookupStdMap(benchmark::State& state) {
  std::map<PName, int32_t, Collated> table;
  for (int32_t i = 0; i < kVariables; ++i) table.emplace(NameOf(i), i);
  const std::vector<int32_t> order = LookupOrder();
  std::vector<PName> names(order.size());
  for (size_t k = 0; k < order.size(); ++k) names[k] = NameOf(order[k]);
  int64_t found = 0;
  for (auto _ : state) {
    for (const PName& n : names) found += table.count(n);
  }
  state.counters["found"] = double(found);
  state.counters["per_lookup_ns"] =
      benchmark::Counter(double(kLookups) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

// The keys (with repeats, so stability matters) and their texts.
void SortInput(std::vector<double>* keys, std::vector<std::string>* texts) {
  std::mt19937 rng(gSeed);
  keys->resize(kElements);
  texts->resize(kElements);
  for (int32_t i = 0; i < kElements; ++i) {
    (*keys)[size_t(i)] = double(rng() % 100000) / 8.0;
    (*texts)[size_t(i)] = "t" + std::to_string(i);
  }
}

uint64_t Fnv(uint64_t h, const std::string& s) {
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return (h ^ 0xff) * 1099511628211ull;
}

void BM_SortArrays(benchmark::State& state) {
  std::vector<double> keys;
  std::vector<std::string> texts;
  SortInput(&keys, &texts);
  uint64_t check = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ValueCell reals, strings;
    InitRealArrayValue(&reals);
    InitTextArrayValue(&strings);
    for (int32_t i = 0; i < kElements; ++i) {
      AppendRealElement(&reals, keys[size_t(i)]);
      unsigned char p[256];
      p[0] = uint8_t(texts[size_t(i)].size());
      std::memcpy(p + 1, texts[size_t(i)].data(), p[0]);
      AppendArrayElement(&strings, p);
    }
    ArraySortRequest r;
    r.arrayCount = 2;
    r.arrays = TbxHandleNew(2 * kCompactCellBytes);
    StoreCompactCell(reals, static_cast<uint8_t*>(TbxHandleDeref(r.arrays)));
    StoreCompactCell(strings, static_cast<uint8_t*>(TbxHandleDeref(r.arrays)) + kCompactCellBytes);
    r.keyCount = 1;
    r.keys[0] = ArraySortKey{0, 1, 0};
    state.ResumeTiming();
    if (SortMultipleArrays(&r) != 0) state.SkipWithError("no memory for the sort");
    state.PauseTiming();
    check = 1469598103934665603ull;
    for (int32_t i = 1; i <= kElements; ++i) {
      unsigned char s[256];
      GetTextArrayElement(&strings, i, s, 255);
      check = Fnv(check, std::string(s + 1, s + 1 + s[0]));
      if (i > 1 && ArrayGetReal(&reals, i - 1) > ArrayGetReal(&reals, i))
        state.SkipWithError("the reals are not in order");
    }
    TbxHandleDispose(r.arrays);
    ValueClear(&reals);
    ValueClear(&strings);
    state.ResumeTiming();
  }
  state.counters["check"] = double(check % 1000000);
}

void BM_SortStd(benchmark::State& state) {
  std::vector<double> keys;
  std::vector<std::string> texts;
  SortInput(&keys, &texts);
  uint64_t check = 0;
  for (auto _ : state) {
    std::vector<int32_t> perm(kElements);
    std::iota(perm.begin(), perm.end(), 0);
    std::stable_sort(perm.begin(), perm.end(),
                     [&](int32_t a, int32_t b) { return keys[size_t(a)] < keys[size_t(b)]; });
    std::vector<double> sortedKeys(kElements);
    std::vector<std::string> sortedTexts(kElements);
    for (int32_t i = 0; i < kElements; ++i) {
      sortedKeys[size_t(i)] = keys[size_t(perm[size_t(i)])];
      sortedTexts[size_t(i)] = texts[size_t(perm[size_t(i)])];
    }
    state.PauseTiming();
    check = 1469598103934665603ull;
    for (const std::string& s : sortedTexts) check = Fnv(check, s);
    state.ResumeTiming();
  }
  state.counters["check"] = double(check % 1000000);
}

BENCHMARK(BM_LookupVariables)
    ->Name("lookup/variables")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupStdMap)->Name("lookup/std_map")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortArrays)->Name("sort/arrays")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortStd)->Name("sort/std")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!TakeSeedFlag(&argc, argv, "language_values", &gSeed)) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  std::printf(
      "language_values  build %s  seed %u  variables %d  lookups %d  sort %d reals + texts\n",
      BenchBuildType(), gSeed, int(kVariables), int(kLookups), int(kElements));
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
