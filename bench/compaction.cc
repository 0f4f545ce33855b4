// The data file compaction against copies of the same file, in one run.
//
//   compact   CompactDataFile of a fresh copy of a data file of N records (ten
//             fields, about 130 bytes a record, an alpha and a long integer
//             index, a quarter of the records deleted) into a new file, which
//             the compaction syncs before it takes its name
//   cp        the system's cp of the same data file, run as a child process,
//             then a sync of the copy
//   copy      the same data file read and written through the platform's file
//             calls, a buffer of the compaction's write window at a time, and
//             flushed to disk
//
// The three run in turn, --pairs=N times (default 7), each compaction on the
// same data file (a compaction only reads it) with a fresh copy of its
// structure; the data file is synced once it is built, so that no write of the
// building is left for the compaction's syncs.  Machines shared with other
// work swing, and interleaved runs meet the same swings.  Printed
// at the end: the median wall time of each, the median of the compaction's
// ratios to cp and to the copy loop, the processor time of the compaction (all
// of its threads, user and system) per live record, and its peak resident
// memory (the process's peak is reset just before each run, so building the
// database does not count).  Each turn's figures are printed on a line of
// their own beginning "turn".  Flags: --records=N (default 400000),
// --pairs=N, --keep=FOLDER (the database is built there when it holds none,
// else the one there is used, and it is left there: two builds then compact
// the same file, as bench/compare_builds.sh runs them), then Google
// Benchmark's own.  The database is built before the timings (it takes a
// while for a million records).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_engine.h"
#include "bench/bench_memory.h"
#include "bench/bench_support.h"
#include "engine/index/index_pending.h"
#include "engine/cache/cache_flush.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/start/engine_start.h"
#include "maintenance/app/maintenance_services.h"
#include "maintenance/compact/compact_data_file.h"
#include "maintenance/files/fast_append.h"
#include "maintenance/database/open_database.h"
#include "maintenance/open/database_files.h"
#include "maintenance/reindex/index_reconcile.h"
#include "maintenance/start/command_line.h"
#include "platform/tbx_files.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "tests/fixtures/data_builder.h"
#include "tests/fixtures/structure_builder.h"

namespace {

int32_t gRecords = 400000;
int32_t gPairs = 7;

// One compaction's measures.
struct CompactMeasure {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system, every thread
  double sysSeconds = 0;  // of which system
  long peakKb = 0;        // the process's peak resident size during the run
  long beforeKb = 0;      // resident before it
  int64_t live = 0;
  int64_t bytes = 0;
};
std::vector<CompactMeasure> gCompactions;
std::vector<double> gCpSeconds;
std::vector<double> gCpCpuSeconds;
std::vector<double> gCopySeconds;

std::string gKeep;  // --keep: the folder kept between runs

const std::string& Folder() {
  static const std::string folder = gKeep.empty() ? MakeBenchFolder("qz_bench_cmp_") : gKeep;
  return folder;
}

std::string PathAt(const std::string& name) { return Folder() + "/" + name; }
TbxFileSpec FileSpecAt(const std::string& name) { return BenchFileSpec(Folder(), name); }

fixtures::FieldDef Field(const char* name, uint8_t type, bool indexed = false, int16_t alpha = 20) {
  fixtures::FieldDef f;
  f.name = name;
  f.type = type;
  f.indexed = indexed;
  f.alphaLength = alpha;
  return f;
}

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The system's part of it: the kernel's work for the process's reads and
// writes.
double ProcessSystemSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_stime.tv_sec) + double(u.ru_stime.tv_usec) / 1e6;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Forces the file's written bytes to the disk; false when it cannot.
bool SyncPath(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The structure and its data file, with both indexes built; the structure is
// kept as Master.QzB, the data file is synced; the database is closed.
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
  // The builder saves the records without index keys (the data file has no
  // index yet); the indexes are built once it is open.
  const int16_t built = fixtures::BuildDataFile(ref, {FileSpecAt("Bench.QzD")}, o);
  if (built != 0) return false;
  PseudoCloseResFile(ref, true);
  if (OpenDatabase(0, FileSpecAt("Bench.QzB")) != 0) return false;
  ReconcileIndexTable(0, 0);
  RunPendingIndexWork();
  CacheFlushNow(true);
  if (CacheFlushLastResult() != 0 || gDataFile.indexCount != 2) return false;
  if (CloseDatabase().code != 0) return false;
  BenchResetEngine();
  std::error_code ec;
  std::filesystem::rename(PathAt("Bench.QzB"), PathAt("Master.QzB"), ec);
  return !ec && SyncPath(PathAt("Bench.QzD"));
}

// Removes what the last runs made, copies the master structure to Bench.QzB,
// syncs it and opens the database as the command line would.
bool OpenFreshCopy() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name != "Bench.QzD" && name != "Master.QzB") std::filesystem::remove_all(entry.path(), ec);
  }
  const std::string structure = PathAt("Bench.QzB");
  if (!std::filesystem::copy_file(PathAt("Master.QzB"), structure, ec) || !SyncPath(structure))
    return false;
  gCommandLine = CommandLineState{};
  gDatabaseFiles = DatabaseFiles{};
  return OpenDatabase(0, FileSpecAt("Bench.QzB")) == 0 && gDataFile.indexCount == 2;
}

void CloseRun() {
  CloseDatabaseAfterFailure();
  BenchResetEngine();
}

// One compaction of a fresh copy; false when it could not be made.
bool CompactOnce(CompactMeasure* run) {
  if (!OpenFreshCopy()) return false;
  gCommandLine.unattended = 1;
  gCommandLine.newData = FileSpecAt("Compacted.QzD");
  ResetPeakRss();
  run->beforeKb = StatusKb("VmRSS:");
  CompactDataCounts counts;
  const double cpu = ProcessCpuSeconds(), sys = ProcessSystemSeconds();
  const auto start = std::chrono::steady_clock::now();
  const int16_t err = CompactDataFile(CompactionParams{}, nullptr, &counts);
  run->seconds = Since(start);
  run->cpuSeconds = ProcessCpuSeconds() - cpu;
  run->sysSeconds = ProcessSystemSeconds() - sys;
  run->peakKb = StatusKb("VmHWM:");
  run->live = counts.recordsCopied;
  run->bytes = counts.bytesCopied;
  CloseRun();
  // What each run makes goes at once: the disk may be shared and small.
  std::error_code ec;
  std::filesystem::remove(PathAt("Compacted.QzD"), ec);
  std::filesystem::remove(PathAt("Compacted.QzR"), ec);
  if (err != 0) std::fprintf(stderr, "the compaction failed: error %d\n", int(err));
  return err == 0;
}

// The system's cp of the data file the compaction read, as a child process,
// then a sync of the copy; the wall time, and the child's processor time in
// *cpu.  A negative time when it failed.
double SystemCp(double* cpu) {
  const std::string from = PathAt("Bench.QzD"), to = PathAt("Cp.QzD");
  std::error_code ec;
  std::filesystem::remove(to, ec);
  std::vector<std::string> args = {"cp", from, to};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  rusage child{};
  if (wait4(pid, &status, 0, &child) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  if (!SyncPath(to)) return -1;
  const double seconds = Since(start);
  std::filesystem::remove(to, ec);
  *cpu = double(child.ru_utime.tv_sec + child.ru_stime.tv_sec) +
         double(child.ru_utime.tv_usec + child.ru_stime.tv_usec) / 1e6;
  return seconds;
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

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void PrintTurn(const CompactMeasure& r, double cp, double cpCpu, double copy) {
  std::printf(
      "turn compact=%.4f cpu=%.4f sys=%.4f cp=%.4f cpcpu=%.4f copy=%.4f live=%lld peakmb=%.1f "
      "moremb=%.1f\n",
      r.seconds, r.cpuSeconds, r.sysSeconds, cp, cpCpu, copy, static_cast<long long>(r.live),
      double(r.peakKb) / 1024, double(r.peakKb - r.beforeKb) / 1024);
}

// The compaction, cp and the copy loop in turn, gPairs times.
void BM_Pairs(benchmark::State& state) {
  for (auto _ : state) {
    for (int32_t i = 0; i < gPairs; ++i) {
      CompactMeasure run;
      if (!CompactOnce(&run)) {
        state.SkipWithError("the compaction failed");
        return;
      }
      gCompactions.push_back(run);
      double cpu = 0;
      const double cp = SystemCp(&cpu);
      if (cp < 0) {
        state.SkipWithError("cp failed");
        return;
      }
      gCpSeconds.push_back(cp);
      gCpCpuSeconds.push_back(cpu);
      const auto start = std::chrono::steady_clock::now();
      if (!CopyFile(FileSpecAt("Bench.QzD"), FileSpecAt("Copy.QzD"))) {
        state.SkipWithError("the copy failed");
        return;
      }
      gCopySeconds.push_back(Since(start));
      PrintTurn(run, cp, cpu, gCopySeconds.back());
      std::error_code ec;
      std::filesystem::remove(PathAt("Copy.QzD"), ec);
    }
  }
  state.counters["pairs"] = gPairs;
}

BENCHMARK(BM_Pairs)->Name("compact+cp+copy")->Unit(benchmark::kMillisecond)->Iterations(1);

void PrintSummary() {
  if (gCompactions.empty() || gCpSeconds.size() != gCompactions.size()) return;
  std::vector<double> wall, cpu, toCp, toCopy;
  long peak = 0, more = 0;
  for (size_t i = 0; i < gCompactions.size(); ++i) {
    const CompactMeasure& r = gCompactions[i];
    wall.push_back(r.seconds);
    cpu.push_back(r.cpuSeconds);
    toCp.push_back(r.seconds / gCpSeconds[i]);
    toCopy.push_back(r.seconds / gCopySeconds[i]);
    peak = std::max(peak, r.peakKb);
    more = std::max(more, r.peakKb - r.beforeKb);
  }
  const CompactMeasure& last = gCompactions.back();
  const double live = double(std::max<int64_t>(last.live, 1));
  std::printf("data file %.1f MB; %lld live records, %.1f MB copied; %zu runs of each\n",
              double(std::filesystem::file_size(PathAt("Bench.QzD"))) / 1e6,
              static_cast<long long>(last.live), double(last.bytes) / 1e6, wall.size());
  std::printf("compact    %8.3f s median   %.3f s processor   %.3f us/live record (least %.3f)\n",
              Median(wall), Median(cpu), Median(cpu) / live * 1e6,
              *std::min_element(cpu.begin(), cpu.end()) / live * 1e6);
  std::printf("cp + sync  %8.3f s median   %.3f s processor\n", Median(gCpSeconds),
              Median(gCpCpuSeconds));
  std::printf("copy loop  %8.3f s median\n", Median(gCopySeconds));
  std::printf(
      "compact/cp %.2f (median of the pairs' ratios; of the medians %.2f); compact/copy "
      "loop %.2f\n",
      Median(toCp), Median(wall) / Median(gCpSeconds), Median(toCopy));
  std::printf("compaction's peak resident memory %.1f MB (%.1f MB more than before it)\n",
              double(peak) / 1024, double(more) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  long long records = gRecords, pairs = gPairs;
  if (!TakeNumberFlag(&argc, argv, "--records=", 1, 16000000, &records)) {
    std::fprintf(stderr, "--records=N: a whole number from 1 to 16000000\n");
    return 2;
  }
  if (!TakeNumberFlag(&argc, argv, "--pairs=", 1, 1000, &pairs)) {
    std::fprintf(stderr, "--pairs=N: a whole number from 1 to 1000\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--keep=", 7) != 0) continue;
    gKeep = argv[i] + 7;
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    break;
  }
  gRecords = int32_t(records);
  gPairs = int32_t(pairs);
  std::printf("build: %s; records: %d; pairs: %d\n", BenchBuildType(), gRecords, gPairs);
  BenchStartMaintenance();
  EngineStart();
  InstallMaintenanceServices();
  std::error_code ec;
  const bool kept = !gKeep.empty() && std::filesystem::exists(PathAt("Master.QzB"), ec) &&
                    std::filesystem::exists(PathAt("Bench.QzD"), ec);
  if (!gKeep.empty()) std::filesystem::create_directories(gKeep, ec);
  if (!kept && !BuildDatabase()) {
    std::fprintf(stderr, "cannot build the database (error %d)\n", int(LastEngineError));
    if (gKeep.empty()) std::filesystem::remove_all(Folder());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary();
  if (gKeep.empty()) std::filesystem::remove_all(Folder());
  return 0;
}
