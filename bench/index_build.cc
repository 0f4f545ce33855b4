// Bulk-building indexes through the engine against std::sort of the same
// keys, in one run.
//
//   index/bulk_long    N long-integer keys sorted into tree order and loaded
//                      bottom-up into a new index (fill 48), then flushed
//   sort/long          std::sort of the same N values
//   index/bulk_alpha   N 20-character alpha keys, the same way
//   sort/alpha         std::sort of the same N strings
//   index/find_long    N random lookups in the long index (IndexFindRecord)
//   search/long        N std::lower_bound lookups in the sorted values
//   index/cold_scan/0  a walk of the whole long index (a query without
//                      bounds) with no page in the cache, a read per page
//   index/cold_scan/1  the same with the table's read-ahead on (runs of
//                      consecutive pages in one read)
//
// The ratios of engine to plain time are printed at the end.  Flags:
// --keys=N (default 1000000), then Google Benchmark's own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/context/engine_services.h"
#include "engine/index/index_build.h"
#include "engine/index/index_create.h"
#include "engine/index/index_layer.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_query.h"
#include "engine/index/index_read_ahead.h"
#include "engine/index/index_tree.h"
#include "engine/datafile/address_table.h"
#include "engine/cache/cache_flush.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_test_support.h"
#include "engine/cache/index_page_cache.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_files.h"

namespace {

int32_t gKeys = 1000000;
double gSeconds[6] = {};  // bulk long, sort long, bulk alpha, sort alpha, find, search
int16_t gLongIndex = 0;

const std::string& Folder() {
  static const std::string folder = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "qz_bench_idx_XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    return templ;
  }();
  return folder;
}

bool OpenFile() {
  TbxFileSpec fileSpec;
  TbxPathToFileSpec(Folder() + "/Bench.QzD", &fileSpec);
  if (DataFileCreate(fileSpec, 128, {}) != 0) return false;
  EngineSetTableCount(1);
  EngineSizeLockAreas(1, 16, kMaxSegments);
  if (DataFileAddTable() != 0) return false;
  EngineTable(1)->descriptor =
      engine_test::MakeDescriptor(1, {{"Id", kFieldLongInteger}, {"Name", kFieldAlpha, 20}});
  InstallIndexLayer();
  return true;
}

std::vector<int32_t> LongValues() {
  std::mt19937 rng(1);
  std::vector<int32_t> v(static_cast<size_t>(gKeys));
  for (auto& x : v) x = int32_t(rng());
  return v;
}

std::vector<std::string> AlphaValues() {
  std::mt19937 rng(2);
  std::vector<std::string> v(static_cast<size_t>(gKeys));
  for (auto& s : v) {
    s.resize(20);
    for (auto& c : s) c = char('a' + rng() % 26);
  }
  return v;
}

IndexKeyValue LongKey(int32_t v) {
  IndexKeyValue k;
  k.type = kFieldLongInteger;
  std::memcpy(k.bytes, &v, 4);
  return k;
}

IndexKeyValue AlphaKey(const std::string& s) {
  IndexKeyValue k;
  k.type = kFieldAlpha;
  k.alpha[0] = uint8_t(s.size());
  std::memcpy(k.alpha + 1, s.data(), s.size());
  return k;
}

// Sorts the keys into tree order and loads them into a new index, flushed.
bool BulkBuild(uint8_t kind, int16_t field, std::vector<IndexSortKey> keys, int16_t* index) {
  IndexDefinition def;
  def.table = 1;
  def.field = field;
  *index = CreateIndexDescriptor(kind, def, 20);
  if (*index < 0) return false;
  IndexSortKeys(kind, &keys);
  if (!BeginIndexUpdate(*index)) return false;
  const int16_t err = IndexBulkLoad(keys, 48);
  EndIndexUpdate();
  CacheFlushNow(true);
  return err == 0;
}

void BM_BulkLong(benchmark::State& state) {
  const std::vector<int32_t> values = LongValues();
  for (auto _ : state) {
    std::vector<IndexSortKey> keys;
    keys.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) keys.push_back({int32_t(i), LongKey(values[i])});
    const auto start = std::chrono::steady_clock::now();
    if (!BulkBuild(kFieldLongInteger, 1, std::move(keys), &gLongIndex))
      state.SkipWithError("build failed");
    gSeconds[0] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["keys/s"] = benchmark::Counter(double(gKeys), benchmark::Counter::kIsRate);
}

void BM_SortLong(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<int32_t> values = LongValues();
    const auto start = std::chrono::steady_clock::now();
    std::sort(values.begin(), values.end());
    gSeconds[1] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["keys/s"] = benchmark::Counter(double(gKeys), benchmark::Counter::kIsRate);
}

void BM_BulkAlpha(benchmark::State& state) {
  const std::vector<std::string> values = AlphaValues();
  for (auto _ : state) {
    std::vector<IndexSortKey> keys;
    keys.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) keys.push_back({int32_t(i), AlphaKey(values[i])});
    const auto start = std::chrono::steady_clock::now();
    int16_t index = 0;
    if (!BulkBuild(kFieldAlpha, 2, std::move(keys), &index)) state.SkipWithError("build failed");
    gSeconds[2] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["keys/s"] = benchmark::Counter(double(gKeys), benchmark::Counter::kIsRate);
}

void BM_SortAlpha(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::string> values = AlphaValues();
    const auto start = std::chrono::steady_clock::now();
    std::sort(values.begin(), values.end());
    gSeconds[3] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["keys/s"] = benchmark::Counter(double(gKeys), benchmark::Counter::kIsRate);
}

void BM_FindLong(benchmark::State& state) {
  const std::vector<int32_t> values = LongValues();
  std::mt19937 rng(3);
  int64_t found = 0;
  for (auto _ : state) {
    if (!BeginIndexUpdate(gLongIndex)) {
      state.SkipWithError("no index");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < gKeys; ++i) {
      IndexKeyValue k = LongKey(values[rng() % values.size()]);
      found += IndexFindRecord(&k, false) >= 0;
    }
    gSeconds[4] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EndIndexUpdate();
  }
  if (found != gKeys) state.SkipWithError("a key was not found");
  state.counters["lookups/s"] = benchmark::Counter(double(gKeys), benchmark::Counter::kIsRate);
}

void BM_SearchLong(benchmark::State& state) {
  std::vector<int32_t> values = LongValues();
  std::vector<int32_t> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  std::mt19937 rng(3);
  int64_t found = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < gKeys; ++i) {
      const int32_t v = values[rng() % values.size()];
      found += *std::lower_bound(sorted.begin(), sorted.end(), v) == v;
    }
    gSeconds[5] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (found != gKeys) state.SkipWithError("a key was not found");
  state.counters["lookups/s"] = benchmark::Counter(double(gKeys), benchmark::Counter::kIsRate);
}

void BM_ColdScan(benchmark::State& state) {
  DataTableEntry entry;
  GetTableEntry(1, &entry);
  entry.recordCount = gKeys;
  PutTableEntry(1, entry);
  SetIndexReadAhead(1, state.range(0) != 0);
  int32_t found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ReleaseIndexPageMemory(INT32_MAX, -1);  // every idle page out of the cache
    state.ResumeTiming();
    if (!BeginIndexUpdate(gLongIndex)) {
      state.SkipWithError("no index");
      break;
    }
    IndexKeyValue all;  // type 5: no bound
    IndexQuery(1, &all, &all, false, false, false);
    found = IndexQueryFoundCount();
    IndexQueryReleaseFound();
    EndIndexUpdate();
  }
  SetIndexReadAhead(1, false);
  if (found != gKeys) state.SkipWithError("the walk missed records");
  state.counters["entries/s"] =
      benchmark::Counter(double(gKeys), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_BulkLong)->Name("index/bulk_long")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SortLong)->Name("sort/long")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BulkAlpha)->Name("index/bulk_alpha")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SortAlpha)->Name("sort/alpha")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FindLong)->Name("index/find_long")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SearchLong)->Name("search/long")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ColdScan)
    ->Name("index/cold_scan")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  long long keys = gKeys;
  if (!TakeNumberFlag(&argc, argv, "--keys=", 1, 16000000, &keys)) {
    std::fprintf(stderr, "--keys=N: a whole number from 1 to 16000000\n");
    return 2;
  }
  gKeys = int32_t(keys);
  std::printf("build: %s; keys: %d\n", BenchBuildType(), gKeys);
  // A database without users: the benchmark runs without the security layer.
  SetUserAccessProc(&EveryAccessGroupOpen);
  CacheZoneCreate(256 << 20, 16 << 20);
  CacheFlushInstall();
  if (!OpenFile()) {
    std::fprintf(stderr, "could not create the data file\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("engine/plain time ratio: bulk long %.1f, bulk alpha %.1f, lookups %.1f\n",
              ratio(gSeconds[0], gSeconds[1]), ratio(gSeconds[2], gSeconds[3]),
              ratio(gSeconds[4], gSeconds[5]));
  CloseDataFile();
  std::filesystem::remove_all(Folder());
  return 0;
}
