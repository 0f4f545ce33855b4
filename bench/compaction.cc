// The data file compaction against a plain copy of the same file, in one run.
//
//   compact   CompactDataFile of a data file of N records (ten fields, about
//             200 bytes a record, an alpha and a long integer index, a quarter
//             of the records deleted) into a new file
//   cp        the same data file copied with the file system's copy and
//             flushed to disk
//
// Printed at the end: the ratio of the two times and the peak resident memory
// of the process before and after the compaction.  Flags: --records=N
// (default 1000000), then Google Benchmark's own.  The database is built
// before the timings (it takes a while for a million records).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "engine/index/index_pending.h"
#include "engine/store/cache_flush.h"
#include "engine/store/data_file.h"
#include "engine/store/engine_errors.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/system/xml_prefs_library.h"
#include "maintenance/app/maintenance_services.h"
#include "maintenance/compact/compact_data_file.h"
#include "maintenance/database/open_database.h"
#include "maintenance/reindex/index_reconcile.h"
#include "maintenance/start/command_line.h"
#include "platform/tbx_files.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "tests/fixtures/data_builder.h"
#include "tests/fixtures/structure_builder.h"

namespace {

int32_t gRecords = 1000000;
double gCompactSeconds = 0;
double gCopySeconds = 0;
long gRssBeforeKb = 0;
long gRssAfterKb = 0;

const std::string& Folder() {
  static const std::string folder = MakeBenchFolder("qz_bench_cmp_");
  return folder;
}

TbxFileSpec FileSpecAt(const std::string& name) { return BenchFileSpec(Folder(), name); }

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

fixtures::FieldDef Field(const char* name, uint8_t type, bool indexed = false, int16_t alpha = 20) {
  fixtures::FieldDef f;
  f.name = name;
  f.type = type;
  f.indexed = indexed;
  f.alphaLength = alpha;
  return f;
}

// The structure and its data file, with both indexes built; the database is
// left open.
bool BuildDatabase() {
  fixtures::TableDef t;
  t.name = "Orders";
  t.fields = {Field("Code", 0, true, 40), Field("Name", 0, false, 60), Field("City", 0, false, 40),
              Field("Amount", 1), Field("Day", 4), Field("Number", 9, true), Field("Count", 9),
              Field("Kind", 8), Field("Flag", 8), Field("At", 11)};
  const int16_t ref = fixtures::BuildStructure(FileSpecAt("Bench.QzB"), {t});
  if (ref <= 0) return false;
  fixtures::DataBuildOptions o;
  o.records = gRecords;
  o.deleteEvery = 4;
  o.subrecords = 0;
  o.external = false;
  if (fixtures::BuildDataFile(ref, {FileSpecAt("Bench.QzD")}, o) != 0) return false;
  PseudoCloseResFile(ref, true);
  if (OpenDatabase(0, FileSpecAt("Bench.QzB")) != 0) return false;
  ReconcileIndexTable(0, 0);
  RunPendingIndexWork();
  CacheFlushNow(true);
  return CacheFlushLastResult() == 0 && gDataFile.indexCount == 2;
}

void BM_Compact(benchmark::State& state) {
  for (auto _ : state) {
    gRssBeforeKb = PeakRssKb();
    gCommandLine.unattended = 1;
    gCommandLine.newData = FileSpecAt("Compacted.QzD");
    CompactDataCounts counts;
    const auto start = std::chrono::steady_clock::now();
    const int16_t err = CompactDataFile(CompactionParams{}, nullptr, &counts);
    gCompactSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gRssAfterKb = PeakRssKb();
    if (err != 0) state.SkipWithError("the compaction failed");
    state.counters["records"] = counts.recordsCopied;
    state.counters["MB"] = double(counts.bytesCopied) / 1e6;
  }
}

void BM_Copy(benchmark::State& state) {
  for (auto _ : state) {
    const std::string from = Folder() + "/Bench.QzD";
    const std::string to = Folder() + "/Copy.QzD";
    std::filesystem::remove(to);
    const auto start = std::chrono::steady_clock::now();
    std::filesystem::copy_file(from, to);
    // The copy reaches the disk, as the compaction's new file does.
    const int fd = ::open(to.c_str(), O_RDONLY);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
    gCopySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
}

BENCHMARK(BM_Copy)->Name("cp")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Compact)->Name("compact")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  long long records = gRecords;
  if (!TakeNumberFlag(&argc, argv, "--records=", 1, 16000000, &records)) {
    std::fprintf(stderr, "--records=N: a whole number from 1 to 16000000\n");
    return 2;
  }
  gRecords = int32_t(records);
  std::printf("build: %s; records: %d\n", BenchBuildType(), gRecords);
  if (!XmlLibraryStart() || !CreateGlobalMemoryMgr() || !PseudoResManagerInit()) return 1;
  InstallMaintenanceServices();
  if (!BuildDatabase()) {
    std::fprintf(stderr, "cannot build the database (error %d)\n", int(LastEngineError));
    return 1;
  }
  std::printf("data file: %.1f MB\n",
              double(std::filesystem::file_size(Folder() + "/Bench.QzD")) / 1e6);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (gCopySeconds > 0)
    std::printf("compact/cp time ratio: %.2f; peak resident memory %ld MB before, %ld MB after\n",
                gCompactSeconds / gCopySeconds, gRssBeforeKb / 1024, gRssAfterKb / 1024);
  CloseDatabase();
  std::filesystem::remove_all(Folder());
  return 0;
}
