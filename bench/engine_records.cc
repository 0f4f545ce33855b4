// Saving and loading records through the engine against writing and reading
// the same bytes with plain file calls, in one run.
//
//   engine/save   N new records of a typical table (ten fields, about 100
//                 bytes of values) saved through the engine, with the cache
//                 flushed every 20,000 records as the flush process would
//   engine/load   the N records loaded again after the data file is reopened
//   files/write   N blocks of the same packed size written one call each
//   files/read    read back one call each
//
// Counters: records/s; the ratio of engine to plain time is printed at the
// end.  Flags: --records=N (default 1000000), then Google Benchmark's own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/context/engine_services.h"
#include "engine/datafile/address_table.h"
#include "engine/cache/cache_flush.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_test_support.h"
#include "engine/context/lock_areas.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/records/record_save.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_files.h"

namespace {

int32_t gRecords = 1000000;
constexpr int32_t kFlushEvery = 20000;
double gSeconds[4] = {};  // engine save, engine load, files write, files read

const std::string& Folder() {
  static const std::string folder = MakeBenchFolder("qz_bench_rec_");
  return folder;
}

TbxFileSpec FileSpecAt(const std::string& name) { return BenchFileSpec(Folder(), name); }

// Ten fields: three alpha of 20, a real, a date, two long integers, two
// integers and a time; about 100 bytes of values.
std::vector<engine_test::FieldSpecForTest> Fields() {
  return {{"Name", kFieldAlpha, 20},  {"City", kFieldAlpha, 20}, {"Code", kFieldAlpha, 20},
          {"Amount", kFieldReal},     {"When", kFieldDate},      {"Id", kFieldLongInteger},
          {"Ref", kFieldLongInteger}, {"Small", kFieldInteger},  {"Flags", kFieldInteger},
          {"At", kFieldTime}};
}

void SetAlpha(FieldValueCell* c, int32_t r, char tag) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%c%017d", tag, r);
  c->alpha[0] = uint8_t(n);
  std::memcpy(c->alpha + 1, text, size_t(n));
}

void FillRecord(TbxHandle d, TbxHandle record, int32_t r) {
  FieldValueCell c;
  SetAlpha(&c, r, 'N');
  RecordSetFieldValue(d, record, 1, c);
  SetAlpha(&c, r * 7, 'C');
  RecordSetFieldValue(d, record, 2, c);
  SetAlpha(&c, r * 13, 'K');
  RecordSetFieldValue(d, record, 3, c);
  c.real = r * 0.5;
  RecordSetFieldValue(d, record, 4, c);
  c.date = DateRec{int16_t(1 + r % 28), int16_t(1 + r % 12), int16_t(2000 + r % 20)};
  RecordSetFieldValue(d, record, 5, c);
  c.longValue = r;
  RecordSetFieldValue(d, record, 6, c);
  c.longValue = r ^ 0x5555;
  RecordSetFieldValue(d, record, 7, c);
  c.word = int16_t(r % 30000);
  RecordSetFieldValue(d, record, 8, c);
  c.word = int16_t(r & 0xff);
  RecordSetFieldValue(d, record, 9, c);
  c.longValue = r % 86400;
  RecordSetFieldValue(d, record, 10, c);
}

bool OpenEngineFile(bool create) {
  if (create) {
    std::filesystem::remove(Folder() + "/Bench.QzD");
    if (DataFileCreate(FileSpecAt("Bench.QzD"), 128, {}) != 0) return false;
    EngineSetTableCount(1);
    EngineSizeLockAreas(1, 16, kMaxSegments);
    if (DataFileAddTable() != 0) return false;
    EngineTable(1)->descriptor = engine_test::MakeDescriptor(1, Fields());
    return true;
  }
  uint8_t failed = 0, changed = 0;
  return OpenDataFileAndHeader(FileSpecAt("Bench.QzD")) == 0 &&
         OpenDataSegments(FileSpecAt("Bench.QzD"), false, &failed, &changed) == 0 &&
         LoadTableHeaderBlock() == 0;
}

int32_t gPackedSize = 0;

void BM_EngineSave(benchmark::State& state) {
  for (auto _ : state) {
    CloseDataFile();
    EngineProcessStateRelease(CurrentEngineProcess());
    EngineClearTables();
    if (!OpenEngineFile(true)) {
      state.SkipWithError("create failed");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    const TbxHandle d = EngineTableDescriptor(1);
    for (int32_t r = 0; r < gRecords; ++r) {
      GotoRecord(1, -4, true, nullptr);
      TableState* s = CurrentTableState(1);
      FillRecord(d, s->record, r);
      s->changed = 1;
      if (SaveNewRecord(1, -1) != 0) {
        state.SkipWithError("save failed");
        break;
      }
      if (r == 0) gPackedSize = s->packedSize;
      TableReleaseCurrent(1);
      if ((r + 1) % kFlushEvery == 0) CacheFlushNow(true);
    }
    CacheFlushNow(true);
    gSeconds[0] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CloseDataFile();
  }
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

void BM_EngineLoad(benchmark::State& state) {
  int64_t sum = 0;
  for (auto _ : state) {
    if (!OpenEngineFile(false)) {
      state.SkipWithError("open failed (run engine/save first)");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    const TbxHandle d = EngineTableDescriptor(1);
    for (int32_t r = 0; r < gRecords; ++r) {
      GotoRecord(1, r, true, nullptr);
      TableState* s = CurrentTableState(1);
      FieldValueCell c;
      RecordGetFieldValue(d, s->record, 6, &c);
      sum += c.longValue;
      TableReleaseCurrent(1);
    }
    gSeconds[1] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CloseDataFile();
  }
  if (sum != int64_t(gRecords) * (gRecords - 1) / 2) state.SkipWithError("data differ");
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

void BM_FilesWrite(benchmark::State& state) {
  const int32_t block = 14 + (gPackedSize > 0 ? gPackedSize : 150);
  std::vector<uint8_t> bytes(size_t(block), 0x5A);
  for (auto _ : state) {
    std::filesystem::remove(Folder() + "/Plain.dat");
    const TbxFileSpec fileSpec = FileSpecAt("Plain.dat");
    int16_t ref = 0;
    if (TbxFileCreateSpec(fileSpec, 0, 0, -1) != kNoErr ||
        TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, &ref) != kNoErr) {
      state.SkipWithError("create failed");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int32_t r = 0; r < gRecords; ++r) {
      std::memcpy(bytes.data(), &r, 4);
      int32_t count = block;
      TbxFileWrite(ref, &count, bytes.data());
    }
    TbxFileFlush(ref);
    gSeconds[2] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    TbxFileClose(ref);
  }
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

void BM_FilesRead(benchmark::State& state) {
  const int32_t block = 14 + (gPackedSize > 0 ? gPackedSize : 150);
  std::vector<uint8_t> bytes(static_cast<size_t>(block), 0);
  int64_t sum = 0;
  for (auto _ : state) {
    int16_t ref = 0;
    if (TbxFileOpenSpec(FileSpecAt("Plain.dat"), kTbxReadPerm, &ref) != kNoErr) {
      state.SkipWithError("open failed");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int32_t r = 0; r < gRecords; ++r) {
      int32_t count = block;
      TbxFileRead(ref, &count, bytes.data());
      int32_t v;
      std::memcpy(&v, bytes.data(), 4);
      sum += v;
    }
    gSeconds[3] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    TbxFileClose(ref);
  }
  if (sum != int64_t(gRecords) * (gRecords - 1) / 2) state.SkipWithError("data differ");
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_EngineSave)->Name("engine/save")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineLoad)->Name("engine/load")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FilesWrite)->Name("files/write")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FilesRead)->Name("files/read")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  long long records = gRecords;
  if (!TakeNumberFlag(&argc, argv, "--records=", 1, 16000000, &records)) {
    std::fprintf(stderr, "--records=N: a whole number from 1 to 16000000\n");
    return 2;
  }
  gRecords = int32_t(records);
  std::printf("build: %s; records: %d\n", BenchBuildType(), gRecords);
  // A database without users: the benchmark runs without the security layer.
  SetUserAccessProc(&EveryAccessGroupOpen);
  CacheZoneCreate(64 << 20, 16 << 20);
  CacheFlushInstall();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gSeconds[2] > 0 && gSeconds[3] > 0)
    std::printf("engine/plain time ratio: save %.1f, load %.1f (packed record %d bytes)\n",
                gSeconds[0] / gSeconds[2], gSeconds[1] / gSeconds[3], gPackedSize);
  std::filesystem::remove_all(Folder());
  return 0;
}
