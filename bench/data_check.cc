// The data file check over every record of a table against one plain
// sequential read of the same bytes, in one run.
//
//   check/records  CheckDataFile with records only (no indexes): the
//                  occupancy map from the bitmaps, the file's structures, each
//                  record's address, header, image and checksum, its blocks
//                  claimed, the deleted-record chain
//   plain/read     the data file's record area read in 128 KB calls, one
//                  field taken from each block
//   cat            the system's cat of the data file into /dev/null, as a
//                  child process
//
// Records: a long integer and an alpha of 70 characters, 106 bytes stored,
// one 128-byte block each, allocated through the engine so that the bitmaps
// mark them.  The check must find the file sound (its summary item is
// printed, 1 = no damage); the check-to-plain time ratio is printed at the
// end, and the processor time (user and system) of the check and of cat per
// megabyte of the data file, with their ratio (and all of it on one line
// beginning "turn").  Flags: --records=N (default 1000000), then Google
// Benchmark's own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_blocks.h"
#include "bench/bench_support.h"
#include "engine/context/engine_services.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/cache/cache_flush.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_test_support.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/table_list.h"
#include "kernel/containers/byte_routines.h"
#include "maintenance/check/data_check.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_files.h"

namespace {

int32_t gRecords = 1000000;
constexpr int32_t kBlock = kBenchBlockBytes;
constexpr int32_t kChunkRecords = 1024;
constexpr int32_t kAlphaLength = kBenchAlphaLength;
std::vector<DataAddress> gChunks;  // the address of each chunk of records
double gSeconds[3] = {};           // check, plain, cat
double gCpuSeconds[2] = {};        // check, cat: processor time, user and system
int16_t gSummary = 0;
int64_t gPlainSum = 0;

const std::string& Folder() {
  static const std::string folder = MakeBenchFolder("qz_bench_check_");
  return folder;
}

TbxFileSpec FileSpecAt(const std::string& name) { return BenchFileSpec(Folder(), name); }

bool BuildDataFile() {
  gDatabaseFiles.dataSpec = FileSpecAt("Check.QzD");
  if (DataFileCreate(gDatabaseFiles.dataSpec, kBlock, {}) != 0) return false;
  EngineSetTableCount(1);
  EngineSizeLockAreas(1, 16, kMaxSegments);
  if (DataFileAddTable() != 0) return false;
  EngineTable(1)->descriptor = engine_test::MakeDescriptor(
      1, {{"Id", kFieldLongInteger}, {"Name", kFieldAlpha, kAlphaLength}});
  DataTableEntry entry;
  GetTableEntry(1, &entry);
  entry.recordCount = gRecords;
  PutTableEntry(1, entry);
  std::vector<uint8_t> chunk(size_t(kChunkRecords) * kBlock);
  const int32_t stored = 14 + int32_t(BenchPackedRecord(0).size());
  for (int32_t r0 = 0; r0 < gRecords; r0 += kChunkRecords) {
    const int32_t n = std::min(kChunkRecords, gRecords - r0);
    for (int32_t i = 0; i < n; ++i) BenchPutBlock(chunk.data() + size_t(i) * kBlock, r0 + i);
    const DataAddress at = AllocateDataSpace(n * kBlock, 0, 0);
    if (at <= 0 || WriteAtDataAddress(chunk.data(), n * kBlock, at, 0) != 0) return false;
    gChunks.push_back(at);
    for (int32_t i = 0; i < n; ++i)
      if (SetRecordAddress(r0 + i, 1, at + i * kBlock, stored) != 0) return false;
  }
  CacheFlushNow(true);
  return CacheFlushLastResult() == 0;
}

double Seconds(const timeval& user, const timeval& system) {
  return double(user.tv_sec + system.tv_sec) + double(user.tv_usec + system.tv_usec) / 1e6;
}

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return Seconds(u.ru_utime, u.ru_stime);
}

void BM_Check(benchmark::State& state) {
  for (auto _ : state) {
    const double cpu = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    CheckDataParams params;
    params.records.checkRecords = 1;
    params.records.allTables = 1;
    params.toReport = 1;
    CheckDataFile(params);
    gSummary = params.result.summaryItem;
    gSeconds[0] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gCpuSeconds[0] = ProcessCpuSeconds() - cpu;
  }
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

void BM_PlainRead(benchmark::State& state) {
  std::vector<uint8_t> buffer(size_t(kChunkRecords) * kBlock);
  for (auto _ : state) {
    int16_t ref = 0;
    if (TbxFileOpenSpec(gDatabaseFiles.dataSpec, kTbxReadPerm, &ref) != kNoErr) {
      state.SkipWithError("open failed");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    int64_t sum = 0;
    for (size_t c = 0; c < gChunks.size(); ++c) {
      const int32_t n = std::min<int32_t>(kChunkRecords, gRecords - int32_t(c) * kChunkRecords);
      int32_t count = n * kBlock;
      TbxFileSetPos(ref, kTbxFromStart, AddressOffset(gChunks[c]));
      TbxFileRead(ref, &count, buffer.data());
      for (int32_t i = 0; i < count / kBlock; ++i) {
        int32_t v;
        std::memcpy(&v, buffer.data() + size_t(i) * kBlock + 14 + 16, 4);
        sum += v;
      }
    }
    gPlainSum = sum;
    gSeconds[1] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    TbxFileClose(ref);
  }
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

// The system's cat of the data file into /dev/null, as a child process; its
// processor time goes to gCpuSeconds[1].
void BM_Cat(benchmark::State& state) {
  std::string path;
  if (TbxFileSpecToPath(gDatabaseFiles.dataSpec, &path) != kNoErr) {
    state.SkipWithError("no path");
    return;
  }
  std::vector<std::string> args = {"cat", path};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    rusage child{};
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawnp(&pid, "cat", &actions, nullptr, argv.data(), environ) != 0 ||
        wait4(pid, &status, 0, &child) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("cat failed");
      break;
    }
    gSeconds[2] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gCpuSeconds[1] = Seconds(child.ru_utime, child.ru_stime);
  }
  posix_spawn_file_actions_destroy(&actions);
}

BENCHMARK(BM_Check)->Name("check/records")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainRead)->Name("plain/read")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Cat)->Name("cat")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  long long records = gRecords;
  if (!TakeNumberFlag(&argc, argv, "--records=", 1, 16000000, &records)) {
    std::fprintf(stderr, "--records=N: a whole number from 1 to 16000000\n");
    return 2;
  }
  gRecords = int32_t(records);
  std::printf("build: %s; records: %d; block %d bytes\n", BenchBuildType(), gRecords, kBlock);
  // A database without users: the benchmark runs without the security layer.
  SetUserAccessProc(&EveryAccessGroupOpen);
  CacheZoneCreate(128 << 20, 32 << 20);
  CacheFlushInstall();
  if (!BuildDataFile()) {
    std::fprintf(stderr, "could not build the data file\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const int64_t want = int64_t(gRecords) * (gRecords - 1) / 2;
  std::printf("check summary item %d (1 = no damage); plain field sum %lld (want %lld)\n", gSummary,
              (long long)gPlainSum, (long long)want);
  if (gSeconds[1] > 0) std::printf("check/plain time ratio: %.1f\n", gSeconds[0] / gSeconds[1]);
  std::string path;
  if (TbxFileSpecToPath(gDatabaseFiles.dataSpec, &path) == kNoErr && gCpuSeconds[1] > 0) {
    const double mb = double(std::filesystem::file_size(path)) / 1e6;
    std::printf(
        "processor time per MB of the %.1f MB data file: check %.3f ms, cat %.3f ms; "
        "check/cat %.2f\n",
        mb, gCpuSeconds[0] / mb * 1e3, gCpuSeconds[1] / mb * 1e3, gCpuSeconds[0] / gCpuSeconds[1]);
    // The same on one line, for bench/compare_builds.sh.
    std::printf("turn check=%.4f checkcpu=%.4f cat=%.4f catcpu=%.4f mb=%.1f\n", gSeconds[0],
                gCpuSeconds[0], gSeconds[2], gCpuSeconds[1], mb);
  }
  CloseDataFile();
  std::filesystem::remove_all(Folder());
  return gSummary == 1 ? 0 : 1;
}
