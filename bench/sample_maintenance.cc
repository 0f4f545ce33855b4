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

#include "bench/bench_support.h"
#include "engine/cache/cache_flush.h"
#include "engine/cache/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_services.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/data_file.h"
#include "engine/records/table_states.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/system/xml_prefs_library.h"
#include "maintenance/check/data_check.h"
#include "maintenance/compact/compact_data_file.h"
#include "maintenance/database/open_database.h"
#include "maintenance/open/database_files.h"
#include "maintenance/open/prefs_xml_data.h"
#include "maintenance/repair/repair_by_tags.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"
#include "platform/tbx_files.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "tests/fixtures/data_builder.h"
#include "tests/fixtures/structure_builder.h"
#include "tests/fixtures/without_users.h"

namespace {

int32_t gRecords = 100000;
int64_t gLive = 0;
double gSeconds[3] = {};  // check, compaction, repair
const char* const kNames[3] = {"check", "compact", "repair-by-tags"};

const std::string& Folder() {
  static const std::string folder = MakeBenchFolder("qz_bench_sample_");
  return folder;
}

TbxFileSpec FileSpecAt(const std::string& name) { return BenchFileSpec(Folder(), name); }

void ResetEngine() {
  ResetDataFileForTests();
  EngineProcessStateRelease(CurrentEngineProcess());
  EngineClearTables();
  EngineFreeLockAreas();
  EngineClearError();
}

// The sample's structure and data file, built once; the data file is kept as
// "Master.QzD".
bool BuildOnce() {
  static int built = 0;
  if (built != 0) return built > 0;
  built = -1;
  const auto start = std::chrono::steady_clock::now();
  const int16_t ref =
      fixtures::BuildStructure(FileSpecAt("Sample.QzB"), fixtures::EveryTypeTables());
  if (ref <= 0) return false;
  fixtures::DataBuildOptions o;
  o.records = gRecords;
  o.deleteEvery = 10;
  if (fixtures::BuildDataFile(ref, {FileSpecAt("Sample.QzD")}, o) != 0) return false;
  PseudoCloseResFile(ref, true);
  ResetEngine();
  std::filesystem::rename(Folder() + "/Sample.QzD", Folder() + "/Master.QzD");
  const int64_t tables = int64_t(fixtures::EveryTypeTables().size());
  gLive = tables * (gRecords - gRecords / o.deleteEvery);
  std::printf("sample made in %.2f s: %lld tables, %lld live records, %lld bytes\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              static_cast<long long>(tables), static_cast<long long>(gLive),
              static_cast<long long>(std::filesystem::file_size(Folder() + "/Master.QzD")));
  built = 1;
  return true;
}

// A fresh copy of the master file, opened with its structure.
bool OpenFreshCopy() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
    const std::string name = entry.path().filename().string();
    if (name != "Master.QzD" && name != "Sample.QzB") std::filesystem::remove_all(entry.path(), ec);
  }
  std::filesystem::copy_file(Folder() + "/Master.QzD", Folder() + "/Sample.QzD");
  gCommandLine = CommandLineState{};
  gDatabaseFiles = DatabaseFiles{};
  return OpenDatabase(0, FileSpecAt("Sample.QzB")) == 0;
}

void CloseAll() {
  CloseDatabaseAfterFailure();
  DisposeDataPrefs();
  ResetEngine();
}

// Runs one operation on a fresh copy, timed; its error (0 success).
template <typename Operation>
void Timed(benchmark::State& state, int which, Operation operation) {
  for (auto _ : state) {
    state.PauseTiming();
    if (!BuildOnce() || !OpenFreshCopy()) {
      state.SkipWithError("build or open failed");
      break;
    }
    gCommandLine.unattended = true;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = operation();
    gSeconds[which] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    CloseAll();
    state.ResumeTiming();
    if (!ok) state.SkipWithError("the operation failed");
  }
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
    gCommandLine.newData = FileSpecAt("New.QzD");
    CompactDataCounts counts;
    const bool ok = CompactDataFile(CompactionParams{}, nullptr, &counts) == 0;
    std::printf("compaction copied %lld records\n", static_cast<long long>(counts.recordsCopied));
    return ok;
  });
}

void BM_RepairByTags(benchmark::State& state) {
  Timed(state, 2, [] {
    gCommandLine.newData = FileSpecAt("Repaired.QzD");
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
  fixtures::AnswerAsDatabaseWithoutUsers();
  XmlLibraryStart();
  CreateGlobalMemoryMgr();
  PseudoResManagerInit();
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
  std::filesystem::remove_all(Folder());
  return 0;
}
