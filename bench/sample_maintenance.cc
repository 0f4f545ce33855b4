// The maintenance operations on the sample database, timed at one size, to
// compare per-record costs between sizes.
//
//   check           CheckDataFile of records and indexes of every table
//   compact         CompactDataFile into a new file
//   repair-by-tags  RepairDataByTags (every segment scanned block by block)
//
// The database is the one qzsample makes (every field type, a subtable and a
// small table; N records a table, one in ten deleted), built once as qzsample
// builds it, without a cache zone; the zone is made afterwards for the
// operations.  Each operation starts from a fresh copy of its data file,
// opened with its structure.  Counters: records/s over the live records of every table.
// Printed at the end: each operation's time per live record.  Flags:
// --records=N (a table, default 100000), --zone-mb=N (the cache zone, 0 for
// none; default 64), then Google Benchmark's own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_engine.h"
#include "bench/bench_support.h"
#include "engine/cache/cache_flush.h"
#include "engine/zone/cache_zone.h"
#include "maintenance/check/data_check.h"
#include "maintenance/compact/compact_data_file.h"
#include "maintenance/repair/repair_by_tags.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"
#include "resources/pseudo/pseudo_manager.h"
#include "tests/fixtures/data_builder.h"
#include "tests/fixtures/structure_builder.h"

namespace {

int32_t gRecords = 100000;
int64_t gLive = 0;
double gSeconds[3] = {};  // check, compaction, repair
const char* const kNames[3] = {"check", "compact", "repair-by-tags"};
constexpr int32_t kDeleteEvery = 10;

BenchDatabase gSample("qz_bench_sample_", "Sample");

// The sample's structure and data file, built once.
bool BuildOnce() {
  if (gSample.Built()) return true;
  const auto start = std::chrono::steady_clock::now();
  fixtures::DataBuildOptions o;
  o.records = gRecords;
  o.deleteEvery = kDeleteEvery;
  if (!gSample.BuildOnce(fixtures::EveryTypeTables(), o)) return false;
  const int64_t tables = int64_t(fixtures::EveryTypeTables().size());
  gLive = tables * (gRecords - gRecords / kDeleteEvery);
  std::printf("sample made in %.2f s: %lld tables, %lld live records, %lld bytes\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              static_cast<long long>(tables), static_cast<long long>(gLive),
              static_cast<long long>(std::filesystem::file_size(gSample.Folder() + "/Master.QzD")));
  return true;
}

// Runs one operation on a fresh copy, timed.
template <typename Operation>
void Timed(benchmark::State& state, int which, Operation operation) {
  BenchTimedOnFreshCopy(state, &gSample, BuildOnce, operation, &gSeconds[which]);
  state.counters["records/s"] = benchmark::Counter(double(gLive), benchmark::Counter::kIsRate);
}

void BM_Check(benchmark::State& state) {
  Timed(state, 0, [] {
    CheckDataParams params;
    params.records.checkRecords = 1;
    params.records.allTables = 1;
    params.checkIndexes = 1;
    params.allIndexes = 1;
    params.toReport = 1;
    CheckDataFile(params);
    std::printf("check summary item %d (1: no damage)\n", int(params.result.summaryItem));
    return params.result.summaryItem == 1;
  });
}

void BM_Compact(benchmark::State& state) {
  Timed(state, 1, [] {
    gCommandLine.newData = gSample.FileSpecAt("New.QzD");
    CompactDataCounts counts;
    const bool ok = CompactDataFile(CompactionParams{}, nullptr, &counts) == 0;
    std::printf("compaction copied %lld records\n", static_cast<long long>(counts.recordsCopied));
    return ok;
  });
}

void BM_RepairByTags(benchmark::State& state) {
  Timed(state, 2, [] {
    gCommandLine.newData = gSample.FileSpecAt("Repaired.QzD");
    std::vector<std::string> report;
    RepairByTagsCounts counts;
    const bool ok = RepairDataByTags(&report, &counts) == 0;
    std::printf("repair copied %lld records\n", static_cast<long long>(counts.recordsCopied));
    return ok;
  });
}

BENCHMARK(BM_Check)->Name("check")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Compact)->Name("compact")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RepairByTags)->Name("repair-by-tags")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  long long records = gRecords, zoneMegabytes = 64;
  if (!TakeNumberFlag(&argc, argv, "--records=", 10, 1000000, &records)) {
    std::fprintf(stderr, "--records=N: a whole number from 10 to 1000000\n");
    return 2;
  }
  if (!TakeNumberFlag(&argc, argv, "--zone-mb=", 0, 2000, &zoneMegabytes)) {
    std::fprintf(stderr, "--zone-mb=N: a whole number from 0 to 2000\n");
    return 2;
  }
  gRecords = int32_t(records);
  std::printf("build: %s; records: %d a table; cache zone: %lld MB\n", BenchBuildType(), gRecords,
              zoneMegabytes);
  BenchStartMaintenance();
  if (!BuildOnce()) {
    std::fprintf(stderr, "the sample could not be made\n");
    return 1;
  }
  if (zoneMegabytes > 0) {
    CacheZoneCreate(int32_t(zoneMegabytes << 20), 16 << 20);
    CacheFlushInstall();
  }
  std::vector<std::string> lines;
  UnattendedQuestions questions(&lines);
  SetMaintenanceQuestions(&questions);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (int i = 0; i < 3; ++i) {
    if (gSeconds[i] > 0 && gLive > 0)
      std::printf("%s: %.2f s, %.2f us a live record\n", kNames[i], gSeconds[i],
                  1e6 * gSeconds[i] / double(gLive));
  }
  SetMaintenanceQuestions(nullptr);
  PseudoResManagerExit();
  gSample.RemoveFolder();
  return 0;
}
