// A selection walked through the host service entry against the engine's
// own walk, in one run.
//
//   walk/host_entry   service 8 (first record), then for each record 17
//                     (read a long integer field) and 3 (next record)
//                     through PluginCallback, until the selection ends
//   walk/engine       the same records loaded by position with
//                     TableGotoRecord and the same field read directly
//
// The table has three fields (a long integer, an alpha of 20, a real); the
// selection holds every record.  Counters: records/s; the sum of the long
// field proves both walks read the same records.  The ratio of host to
// engine time is printed at the end, and the time the table took to make.
// Flags: --records=N (default 1000000), --zone-mb=N (the cache zone, default
// 64), then Google Benchmark's own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "commands/host/plugin_callback.h"
#include "engine/cache/cache_flush.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_services.h"
#include "engine/context/engine_test_support.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/table_list.h"
#include "engine/datafile/address_table.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/records/record_save.h"
#include "engine/records/table_states.h"
#include "engine/select/selection.h"

namespace {

int32_t gRecords = 1000000;
constexpr int32_t kFlushEvery = 20000;
constexpr int16_t kTable = 1;
constexpr int16_t kLongField = 1;
double gSeconds[2] = {};  // host entry, engine
int64_t gSums[2] = {};

const std::string& Folder() {
  static const std::string folder = MakeBenchFolder("qz_bench_walk_");
  return folder;
}

std::vector<engine_test::FieldSpecForTest> Fields() {
  return {{"Id", kFieldLongInteger}, {"Name", kFieldAlpha, 20}, {"Amount", kFieldReal}};
}

bool MakeTable() {
  std::filesystem::remove(Folder() + "/Walk.QzD");
  if (DataFileCreate(BenchFileSpec(Folder(), "Walk.QzD"), 128, {}) != 0) return false;
  EngineSetTableCount(1);
  EngineSizeLockAreas(1, 16, kMaxSegments);
  if (DataFileAddTable() != 0) return false;
  EngineTable(kTable)->descriptor = engine_test::MakeDescriptor(kTable, Fields());
  const TbxHandle d = EngineTableDescriptor(kTable);
  for (int32_t r = 0; r < gRecords; ++r) {
    GotoRecord(kTable, -4, true, nullptr);
    TableState* s = CurrentTableState(kTable);
    FieldValueCell c;
    c.longValue = r;
    RecordSetFieldValue(d, s->record, kLongField, c);
    s->changed = 1;
    if (SaveNewRecord(kTable, -1) != 0) return false;
    TableReleaseCurrent(kTable);
    if ((r + 1) % kFlushEvery == 0) CacheFlushNow(true);
  }
  CacheFlushNow(true);
  SelectAllRecords(kTable);
  return SelectionCount(kTable) == gRecords;
}

bool Ready() {
  static const bool made = [] {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = MakeTable();
    std::printf("table made in %.2f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return ok;
  }();
  return made;
}

void BM_HostEntryWalk(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the table could not be made");
    return;
  }
  for (auto _ : state) {
    int64_t sum = 0;
    int32_t walked = 0;
    const auto start = std::chrono::steady_clock::now();
    PluginParamBlock block{};
    block.number = kTable;
    PluginCallback(8, &block);
    while (block.result == 0 && CurrentTableState(kTable)->currentRecord >= 0) {
      block.subNumber = kLongField;
      PluginCallback(17, &block);
      if (block.result != 0) break;
      sum += block.longOut;
      ++walked;
      PluginCallback(3, &block);
    }
    gSeconds[0] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gSums[0] = sum;
    if (walked != gRecords) state.SkipWithError("the walk ended early (is service 17 there?)");
  }
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

void BM_EngineWalk(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the table could not be made");
    return;
  }
  const TbxHandle d = EngineTableDescriptor(kTable);
  for (auto _ : state) {
    int64_t sum = 0;
    const auto start = std::chrono::steady_clock::now();
    const int32_t count = SelectionCount(kTable);
    for (int32_t position = 0; position < count; ++position) {
      TableGotoRecord(SelectionGetAt(position, kTable), kTable, false);
      FieldValueCell c;
      RecordGetFieldValue(d, CurrentTableState(kTable)->record, kLongField, &c);
      sum += c.longValue;
    }
    gSeconds[1] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gSums[1] = sum;
  }
  state.counters["records/s"] = benchmark::Counter(double(gRecords), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_HostEntryWalk)->Name("walk/host_entry")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineWalk)->Name("walk/engine")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  long long records = gRecords;
  if (!TakeNumberFlag(&argc, argv, "--records=", 1, 16000000, &records)) {
    std::fprintf(stderr, "--records=N: a whole number from 1 to 16000000\n");
    return 2;
  }
  long long zoneMegabytes = 64;
  if (!TakeNumberFlag(&argc, argv, "--zone-mb=", 16, 2000, &zoneMegabytes)) {
    std::fprintf(stderr, "--zone-mb=N: a whole number from 16 to 2000\n");
    return 2;
  }
  gRecords = int32_t(records);
  std::printf("build: %s; records: %d; cache zone: %lld MB\n", BenchBuildType(), gRecords,
              zoneMegabytes);
  SetUserAccessProc(&EveryAccessGroupOpen);
  CacheZoneCreate(int32_t(zoneMegabytes << 20), 16 << 20);
  CacheFlushInstall();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const int64_t want = int64_t(gRecords) * (gRecords - 1) / 2;
  std::printf("sums: host %lld, engine %lld (%s)\n", static_cast<long long>(gSums[0]),
              static_cast<long long>(gSums[1]),
              gSums[0] == want && gSums[1] == want ? "equal" : "DIFFER");
  if (gSeconds[0] > 0 && gSeconds[1] > 0)
    std::printf("host entry / engine time ratio: %.2f\n", gSeconds[0] / gSeconds[1]);
  CloseDataFile();
  std::filesystem::remove_all(Folder());
  return 0;
}
