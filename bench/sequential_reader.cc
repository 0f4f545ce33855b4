// The sequential record reader over every record of a table against a plain
// sequential read of the same bytes of the data file, in one run.
//
//   reader/bitmap  every record of a bitmap selection through ReaderNext, one
//                  field of each image read with ImageGetFieldValue (the
//                  record cache emptied first; one fifth of the images go
//                  into it, as with a zone short of memory)
//   reader/array   the same over an array of every record number, ordered by
//                  address with OrderSelectionByAddress first (its time counts)
//   plain/read     the data file's record area read in 128 KB calls, the same
//                  field taken from each block by its offset
//
// Records: a long integer and an alpha of 70 characters, 106 bytes stored,
// one 128-byte allocation block each, back to back.  Counters: records/s;
// the reader-to-plain time ratios are printed at the end with the field sums,
// which must agree.  Flags: --records=N (default 1000000), then Google
// Benchmark's own.
#include <benchmark/benchmark.h>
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
#include "engine/select/sequential_reader.h"
#include "engine/datafile/address_table.h"
#include "engine/cache/cache_flush.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_process.h"
#include "engine/context/engine_test_support.h"
#include "engine/context/lock_areas.h"
#include "engine/cache/record_cache.h"
#include "engine/datafile/table_list.h"
#include "kernel/containers/byte_routines.h"
#include "platform/tbx_files.h"

namespace {

int32_t gRecords = 1000000;
constexpr int32_t kBlock = kBenchBlockBytes;
constexpr int32_t kChunkRecords = 1024;
DataAddress gFirst = 0;
double gSeconds[3] = {};  // reader bitmap, reader array, plain
int64_t gSums[3] = {};

const std::string& Folder() {
  static const std::string folder = MakeBenchFolder("qz_bench_seq_");
  return folder;
}

TbxFileSpec FileSpecAt(const std::string& name) { return BenchFileSpec(Folder(), name); }

bool BuildDataFile() { return BenchBuildRecordFile(FileSpecAt("Seq.QzD"), gRecords, &gFirst); }

int64_t ReadAll(RecordReader* reader) {
  int64_t sum = 0;
  for (;;) {
    TbxHandle image;
    const int32_t r = ReaderNext(reader, &image);
    if (r < 0) break;
    FieldValueCell c;
    if (image.id && ImageGetFieldValue(image, 1, kFieldLongInteger, &c)) sum += c.longValue;
    ReaderReleaseImage(reader, image);
  }
  return sum;
}

void BM_ReaderBitmap(benchmark::State& state) {
  const TbxHandle bitmap = CacheHandleNew((gRecords + 7) / 8, kCacheTagSelection);
  std::memset(CacheHandleLock(bitmap), 0xff, size_t((gRecords + 7) / 8));
  CacheHandleUnlock(bitmap);
  for (auto _ : state) {
    RecordCacheReleaseTable(1);
    const auto start = std::chrono::steady_clock::now();
    RecordReader reader;
    ReaderInitFromBitmap(&reader, 1, bitmap);
    gSums[0] = ReadAll(&reader);
    ReaderEnd(&reader);
    gSeconds[0] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  CacheHandleDispose(bitmap);
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

void BM_ReaderArray(benchmark::State& state) {
  const TbxHandle array = CacheHandleNew(gRecords * 4, kCacheTagSelection);
  for (auto _ : state) {
    RecordCacheReleaseTable(1);
    {
      auto* numbers = static_cast<int32_t*>(CacheHandleLock(array));
      // Reversed, so that the ordering has work to do.
      for (int32_t i = 0; i < gRecords; ++i) numbers[i] = gRecords - 1 - i;
      CacheHandleUnlock(array);
    }
    const auto start = std::chrono::steady_clock::now();
    OrderSelectionByAddress(1, array, gRecords, nullptr);
    RecordReader reader;
    ReaderInitFromArray(&reader, 1, array, gRecords);
    gSums[1] = ReadAll(&reader);
    ReaderEnd(&reader);
    gSeconds[1] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  CacheHandleDispose(array);
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

void BM_PlainRead(benchmark::State& state) {
  std::vector<uint8_t> buffer(size_t(kChunkRecords) * kBlock);
  for (auto _ : state) {
    int16_t ref = 0;
    if (TbxFileOpenSpec(FileSpecAt("Seq.QzD"), kTbxReadPerm, &ref) != kNoErr) {
      state.SkipWithError("open failed");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    TbxFileSetPos(ref, kTbxFromStart, gFirst);
    int64_t sum = 0;
    for (int32_t r0 = 0; r0 < gRecords; r0 += kChunkRecords) {
      const int32_t n = std::min(kChunkRecords, gRecords - r0);
      int32_t count = n * kBlock;
      TbxFileRead(ref, &count, buffer.data());
      for (int32_t i = 0; i < count / kBlock; ++i) {
        int32_t v;
        std::memcpy(&v, buffer.data() + size_t(i) * kBlock + 14 + 16, 4);
        sum += v;
      }
    }
    gSums[2] = sum;
    gSeconds[2] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    TbxFileClose(ref);
  }
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ReaderBitmap)->Name("reader/bitmap")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReaderArray)->Name("reader/array")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainRead)->Name("plain/read")->Unit(benchmark::kMillisecond)->Iterations(1);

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
  SetReaderCacheThreshold(INT32_MAX);  // one fifth of the images go into the cache
  if (!BuildDataFile()) {
    std::fprintf(stderr, "could not build the data file\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const int64_t want = int64_t(gRecords) * (gRecords - 1) / 2;
  std::printf("field sums: bitmap %lld, array %lld, plain %lld (want %lld)\n", (long long)gSums[0],
              (long long)gSums[1], (long long)gSums[2], (long long)want);
  if (gSeconds[2] > 0)
    std::printf("reader/plain time ratio: bitmap %.1f, array %.1f\n", gSeconds[0] / gSeconds[2],
                gSeconds[1] / gSeconds[2]);
  RecordCacheReleaseTable(1);
  CloseDataFile();
  std::filesystem::remove_all(Folder());
  return 0;
}
