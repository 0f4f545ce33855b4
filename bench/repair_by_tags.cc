// The repair by record tags against the compaction of the same data file, in
// one run.
//
//   compact        the data file compacted into a new one (address tables
//                  read, every live record copied)
//   repair-by-tags the same file rebuilt from its record blocks alone (every
//                  segment scanned block by block, two passes)
//
// Both start from the same copy of a data file of N records of one table
// (an alpha, a long integer, a real, a date; no indexes), built once.
// Counters: records/s; the ratio of repair to compaction time and the
// records each copied (which must agree) are printed at the end.  Flags:
// --records=N (default 1000000), then Google Benchmark's own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/records/field_descriptors.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/table_list.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/system/xml_prefs_library.h"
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

int32_t gRecords = 1000000;
double gSeconds[2] = {};  // compaction, repair
int64_t gCopied[2] = {};

const std::string& Folder() {
  static const std::string folder = MakeBenchFolder("qz_bench_tags_");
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

// The structure and the data file, built once and kept as "Master.QzD".
bool BuildOnce() {
  static int built = 0;
  if (built != 0) return built > 0;
  built = -1;
  fixtures::TableDef table{"Bench",
                           {{"Name", kFieldAlpha, 20, false, false, {}},
                            {"Id", kFieldLongInteger, 0, false, false, {}},
                            {"Amount", kFieldReal, 0, false, false, {}},
                            {"When", kFieldDate, 0, false, false, {}}}};
  const int16_t ref = fixtures::BuildStructure(FileSpecAt("Bench.QzB"), {table});
  if (ref <= 0) return false;
  fixtures::DataBuildOptions o;
  o.records = gRecords;
  o.external = false;
  o.subrecords = 0;
  if (fixtures::BuildDataFile(ref, {FileSpecAt("Bench.QzD")}, o) != 0) return false;
  PseudoCloseResFile(ref, true);
  ResetEngine();
  std::filesystem::rename(Folder() + "/Bench.QzD", Folder() + "/Master.QzD");
  built = 1;
  return true;
}

// A fresh copy of the master file, opened with its structure.
bool OpenFreshCopy() {
  for (const char* name :
       {"Bench.QzD", "Bench.QzR", "New.QzD", "New.QzR", "Bench_2.QzD", "Bench_2.QzR", "Benc_.QzD"})
    std::filesystem::remove(Folder() + "/" + name);
  std::filesystem::copy_file(Folder() + "/Master.QzD", Folder() + "/Bench.QzD");
  gCommandLine = CommandLineState{};
  gDatabaseFiles = DatabaseFiles{};
  return OpenDatabase(0, FileSpecAt("Bench.QzB")) == 0;
}

void CloseAll() {
  CloseDatabaseAfterFailure();
  DisposeDataPrefs();
  ResetEngine();
}

void BM_Compact(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    if (!BuildOnce() || !OpenFreshCopy()) {
      state.SkipWithError("build or open failed");
      break;
    }
    gCommandLine.unattended = true;
    gCommandLine.newData = FileSpecAt("New.QzD");
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    CompactDataCounts counts;
    const int16_t err = CompactDataFile(CompactionParams{}, nullptr, &counts);
    gSeconds[0] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gCopied[0] = counts.recordsCopied;
    state.PauseTiming();
    CloseAll();
    state.ResumeTiming();
    if (err != 0) state.SkipWithError("compaction failed");
  }
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

void BM_RepairByTags(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    if (!BuildOnce() || !OpenFreshCopy()) {
      state.SkipWithError("build or open failed");
      break;
    }
    gCommandLine.unattended = true;
    gCommandLine.newData = FileSpecAt("Bench_2.QzD");
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> report;
    RepairByTagsCounts counts;
    const int16_t err = RepairDataByTags(&report, &counts);
    gSeconds[1] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gCopied[1] = counts.recordsCopied;
    state.PauseTiming();
    CloseAll();
    state.ResumeTiming();
    if (err != 0) state.SkipWithError("repair failed");
  }
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Compact)->Name("compact")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RepairByTags)->Name("repair-by-tags")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  long long records = gRecords;
  if (!TakeNumberFlag(&argc, argv, "--records=", 1, 8000000, &records)) {
    std::fprintf(stderr, "--records=N: a whole number from 1 to 8000000\n");
    return 2;
  }
  gRecords = int32_t(records);
  std::printf("build: %s; records: %d\n", BenchBuildType(), gRecords);
  fixtures::AnswerAsDatabaseWithoutUsers();
  XmlLibraryStart();
  CreateGlobalMemoryMgr();
  PseudoResManagerInit();
  std::vector<std::string> lines;
  UnattendedQuestions questions(&lines);
  SetMaintenanceQuestions(&questions);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gSeconds[0] > 0 && gSeconds[1] > 0)
    std::printf("repair/compaction time ratio: %.2f; records copied: %lld and %lld\n",
                gSeconds[1] / gSeconds[0], (long long)gCopied[0], (long long)gCopied[1]);
  SetMaintenanceQuestions(nullptr);
  PseudoResManagerExit();
  std::filesystem::remove_all(Folder());
  return 0;
}
