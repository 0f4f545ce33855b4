// The data file compaction against a plain copy of the same file, in one run.
//
//   compact   CompactDataFile of a data file of N records (ten fields, about
//             130 bytes a record, an alpha and a long integer index, a quarter
//             of the records deleted) into a new file
//   copy      the same data file read and written through the platform's file
//             calls, a buffer of the compaction's write window at a time, and
//             flushed to disk
//
// Printed at the end: the ratio of the two times and the peak resident memory
// of the compaction (the process's peak is reset just before it starts, so
// building the database does not count).  Flags: --records=N (default
// 400000), then Google Benchmark's own.  The database is built before the
// timings (it takes a while for a million records).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_memory.h"
#include "bench/bench_support.h"
#include "engine/index/index_pending.h"
#include "engine/cache/cache_flush.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/record_index_hooks.h"
#include "engine/start/engine_start.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/system/xml_prefs_library.h"
#include "maintenance/app/maintenance_services.h"
#include "maintenance/compact/compact_data_file.h"
#include "maintenance/files/fast_append.h"
#include "maintenance/database/open_database.h"
#include "maintenance/reindex/index_reconcile.h"
#include "maintenance/start/command_line.h"
#include "platform/tbx_files.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "tests/fixtures/data_builder.h"
#include "tests/fixtures/structure_builder.h"
#include "tests/fixtures/without_users.h"

namespace {

int32_t gRecords = 400000;
double gCompactSeconds = 0;
double gCopySeconds = 0;
long gRssBeforeKb = 0;
long gPeakKb = 0;

const std::string& Folder() {
  static const std::string folder = MakeBenchFolder("qz_bench_cmp_");
  return folder;
}

TbxFileSpec FileSpecAt(const std::string& name) { return BenchFileSpec(Folder(), name); }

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
  // clang-format off
  t.fields = {Field("Code", 0, true, 40), Field("Name", 0, false, 60), Field("City", 0, false, 40),
              Field("Amount", 1), Field("Day", 4), Field("Number", 9, true), Field("Count", 9),
              Field("Kind", 8), Field("Flag", 8), Field("At", 11)};
  // clang-format on
  const int16_t ref = fixtures::BuildStructure(FileSpecAt("Bench.QzB"), {t});
  if (ref <= 0) return false;
  fixtures::DataBuildOptions o;
  o.records = gRecords;
  o.deleteEvery = 4;
  o.subrecords = 0;
  o.external = false;
  // The records are saved without index keys (the data file has no index
  // yet); the indexes are built once it is open.
  const RecordIndexHooks hooks = GetRecordIndexHooks();
  SetRecordIndexHooks(RecordIndexHooks{});
  const int16_t built = fixtures::BuildDataFile(ref, {FileSpecAt("Bench.QzD")}, o);
  SetRecordIndexHooks(hooks);
  if (built != 0) return false;
  PseudoCloseResFile(ref, true);
  if (OpenDatabase(0, FileSpecAt("Bench.QzB")) != 0) return false;
  ReconcileIndexTable(0, 0);
  RunPendingIndexWork();
  CacheFlushNow(true);
  if (CacheFlushLastResult() != 0 || gDataFile.indexCount != 2) return false;
  // Opened again, so that the compaction starts from a database as the
  // program opens it, without the caches of the building.
  CloseDatabase();
  return OpenDatabase(0, FileSpecAt("Bench.QzB")) == 0 && gDataFile.indexCount == 2;
}

void BM_Compact(benchmark::State& state) {
  for (auto _ : state) {
    ResetPeakRss();
    gRssBeforeKb = StatusKb("VmRSS:");
    gCommandLine.unattended = 1;
    gCommandLine.newData = FileSpecAt("Compacted.QzD");
    CompactDataCounts counts;
    const auto start = std::chrono::steady_clock::now();
    const int16_t err = CompactDataFile(CompactionParams{}, nullptr, &counts);
    gCompactSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gPeakKb = StatusKb("VmHWM:");
    if (err != 0) state.SkipWithError("the compaction failed");
    state.counters["records"] = counts.recordsCopied;
    state.counters["MB"] = double(counts.bytesCopied) / 1e6;
  }
}

// Copies from to to through the platform's calls, a window at a time; the
// copy is flushed to disk as the compaction's new file is.
bool CopyFile(const TbxFileSpec& from, const TbxFileSpec& to) {
  TbxFileDelete(to);
  if (TbxFileCreateSpec(to, 0, 0, 0) != kNoErr) return false;
  int16_t in = 0, out = 0;
  if (TbxFileOpenSpec(from, 1, &in) != kNoErr) return false;
  if (TbxFileOpenSpec(to, 3, &out) != kNoErr) {
    TbxFileClose(in);
    return false;
  }
  std::vector<uint8_t> buffer(size_t(AFastAppend::kWindowBytes));
  bool ok = true;
  for (;;) {
    int32_t count = int32_t(buffer.size());
    const OSErr err = TbxFileRead(in, &count, buffer.data());
    if (count > 0) {
      int32_t written = count;
      if (TbxFileWrite(out, &written, buffer.data()) != kNoErr || written != count) ok = false;
    }
    if (err != kNoErr || count < int32_t(buffer.size()) || !ok) {
      ok = ok && (err == kNoErr || err == kEofErr);
      break;
    }
  }
  ok = TbxFileFlush(out) == kNoErr && ok;
  TbxFileClose(in);
  TbxFileClose(out);
  return ok;
}

void BM_Copy(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = CopyFile(FileSpecAt("Bench.QzD"), FileSpecAt("Copy.QzD"));
    gCopySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) state.SkipWithError("the copy failed");
  }
}

BENCHMARK(BM_Copy)->Name("copy")->Unit(benchmark::kMillisecond)->Iterations(1);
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
  fixtures::AnswerAsDatabaseWithoutUsers();
  if (!XmlLibraryStart() || !CreateGlobalMemoryMgr() || !PseudoResManagerInit()) return 1;
  EngineStart();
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
    std::printf(
        "compact/copy time ratio: %.2f; resident memory %.1f MB before the compaction, "
        "its peak %.1f MB (%.1f MB more)\n",
        gCompactSeconds / gCopySeconds, double(gRssBeforeKb) / 1024, double(gPeakKb) / 1024,
        double(gPeakKb - gRssBeforeKb) / 1024);
  CloseDatabase();
  std::filesystem::remove_all(Folder());
  return 0;
}
