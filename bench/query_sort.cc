// A scan-only query and a sort through the table, each against the plainest
// way to do the same work, in one run.
//
//   query/scan    QueryExecute with one line on the non-indexed long integer
//                 field (Id >= 0: every record) over every record of the table
//                 (the record cache emptied first)
//   reader/alone  the sequential record reader over the same records, the
//                 same field read from each image
//   sort/table    SortTableRecords of every record (a shuffled array) by the
//                 long integer field, ascending
//   std/sort      std::sort of the same (key, record) pairs in memory
//
// Records: a long integer r and an alpha of 70 characters, 106 bytes stored,
// one 128-byte block each, back to back; as with a zone short of memory, one
// fifth of the images read go into the record cache.  Printed at the end: the
// query-to-reader and sort-to-std::sort time ratios, and the order hashes,
// which must agree.  Flags: --records=N (default 1000000), --seed=S (default
// 42), then Google Benchmark's own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_blocks.h"
#include "bench/bench_support.h"
#include "engine/context/engine_services.h"
#include "engine/query/query_execute.h"
#include "engine/select/sequential_reader.h"
#include "engine/sort/sort_table.h"
#include "engine/sort/sort_table_source.h"
#include "engine/cache/cache_flush.h"
#include "engine/zone/cache_zone.h"
#include "engine/cache/record_cache.h"

namespace {

int32_t gRecords = 1000000;
uint32_t gSeed = 42;
DataAddress gFirst = 0;
double gSeconds[4] = {};  // query, reader, sort, std::sort
uint64_t gHashes[4] = {};

const std::string& Folder() {
  static const std::string folder = MakeBenchFolder("qz_bench_query_");
  return folder;
}

double Since(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

uint64_t Hash(const std::vector<int32_t>& r) {
  uint64_t h = 1469598103934665603ull;
  for (int32_t v : r) h = (h ^ uint32_t(v)) * 1099511628211ull;
  return h;
}

std::vector<int32_t> Shuffled() {
  std::vector<int32_t> r(static_cast<size_t>(gRecords));
  for (int32_t i = 0; i < gRecords; ++i) r[size_t(i)] = i;
  std::shuffle(r.begin(), r.end(), std::mt19937(gSeed));
  return r;
}

void BM_QueryScan(benchmark::State& state) {
  QueryOutcome out;
  for (auto _ : state) {
    RecordCacheReleaseTable(1);
    QueryContext q;
    q.table = 1;
    CriteriaLine line;
    line.field = 1;
    line.comparator = kCompareGreaterOrEqual;
    LineSetLong(&line, kFieldLongInteger, 0);
    q.lines = {line};
    q.paths.resize(1);
    QueryOptions options;
    options.noIndexes = true;
    const auto start = std::chrono::steady_clock::now();
    if (QueryExecute(&q, options, &out) != 0) state.SkipWithError("query failed");
    gSeconds[0] = Since(start);
  }
  std::vector<int32_t> sorted = out.records;
  std::sort(sorted.begin(), sorted.end());
  gHashes[0] = Hash(sorted);
  if (int32_t(out.records.size()) != gRecords) state.SkipWithError("records missing");
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

void BM_ReaderAlone(benchmark::State& state) {
  const TbxHandle bitmap = TbxHandleNew((gRecords + 7) / 8);
  std::memset(TbxHandleDeref(bitmap), 0xff, size_t((gRecords + 7) / 8));
  std::vector<int32_t> met;
  for (auto _ : state) {
    RecordCacheReleaseTable(1);
    met.clear();
    const auto start = std::chrono::steady_clock::now();
    RecordReader reader;
    ReaderInitFromBitmap(&reader, 1, bitmap);
    for (;;) {
      TbxHandle image;
      const int32_t r = ReaderNext(&reader, &image);
      if (r < 0) break;
      FieldValueCell c;
      if (image && ImageGetFieldValue(image, 1, kFieldLongInteger, &c) && c.longValue >= 0)
        met.push_back(r);
      ReaderReleaseImage(&reader, image);
    }
    ReaderEnd(&reader);
    gSeconds[1] = Since(start);
  }
  TbxHandleDispose(bitmap);
  std::sort(met.begin(), met.end());
  gHashes[1] = Hash(met);
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

void BM_SortTable(benchmark::State& state) {
  std::vector<int32_t> records;
  for (auto _ : state) {
    state.PauseTiming();
    records = Shuffled();
    RecordCacheReleaseTable(1);
    SortCriterionSpec id;
    id.field = 1;
    ResolveSortCriterion(1, &id);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (!SortTableRecords(1, {id}, &records)) state.SkipWithError("sort failed");
    gSeconds[2] = Since(start);
  }
  gHashes[2] = Hash(records);
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

void BM_StdSort(benchmark::State& state) {
  std::vector<int32_t> records;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<int32_t> shuffled = Shuffled();
    // The keys as a table of the records holds them: key r for record r.
    std::vector<std::pair<int32_t, int32_t>> pairs(shuffled.size());
    for (size_t i = 0; i < shuffled.size(); ++i) pairs[i] = {shuffled[i], shuffled[i]};
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    std::sort(pairs.begin(), pairs.end());
    gSeconds[3] = Since(start);
    records.resize(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) records[i] = pairs[i].second;
  }
  gHashes[3] = Hash(records);
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_QueryScan)->Name("query/scan")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReaderAlone)->Name("reader/alone")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SortTable)->Name("sort/table")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StdSort)->Name("std/sort")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  long long records = gRecords, seed = gSeed;
  if (!TakeNumberFlag(&argc, argv, "--records=", 1, 16000000, &records) ||
      !TakeNumberFlag(&argc, argv, "--seed=", 0, UINT32_MAX, &seed)) {
    std::fprintf(stderr, "--records=N (1 to 16000000), --seed=S: whole numbers\n");
    return 2;
  }
  gRecords = int32_t(records);
  gSeed = uint32_t(seed);
  std::printf("build: %s; records: %d; seed %u; block %d bytes\n", BenchBuildType(), gRecords,
              gSeed, kBenchBlockBytes);
  // A database without users: the benchmark runs without the security layer.
  SetUserAccessProc(&EveryAccessGroupOpen);
  CacheZoneCreate(128 << 20, 32 << 20);
  CacheFlushInstall();
  SetReaderCacheThreshold(INT32_MAX);  // one fifth of the images go into the cache
  if (!BenchBuildRecordFile(BenchFileSpec(Folder(), "Query.QzD"), gRecords, &gFirst)) {
    std::fprintf(stderr, "could not build the data file\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("hashes: query %llx, reader %llx; sort %llx, std::sort %llx\n",
              (unsigned long long)gHashes[0], (unsigned long long)gHashes[1],
              (unsigned long long)gHashes[2], (unsigned long long)gHashes[3]);
  if (gSeconds[1] > 0) std::printf("query/reader time ratio: %.2f\n", gSeconds[0] / gSeconds[1]);
  if (gSeconds[3] > 0) std::printf("sort/std::sort time ratio: %.2f\n", gSeconds[2] / gSeconds[3]);
  RecordCacheReleaseTable(1);
  CloseDataFile();
  std::filesystem::remove_all(Folder());
  return 0;
}
