// The list box grid's sort and its stored settings, in one run:
//
//   sort/multi-array  N rows sorted on three long-integer key columns
//                     (ascending, descending, ascending) through the
//                     language's multi-array sort, the three arrays put in
//                     the new order
//   sort/stable       std::stable_sort of the row numbers by the same keys,
//                     then the three arrays permuted
//   settings/read     the 'GRID' chunks of a grid of C columns read back
//                     into settings (columns, headers, fonts, formats, data)
//   settings/walk     the same chunks walked with IFFNextChunk alone
//
// Both sorts print the same check (a hash of the sorted first key column);
// settings/read against settings/walk is what the reading adds per chunk.
//
// Flags: --rows=N (default 100000), --columns=C (default 200), --seed=S,
// then Google Benchmark's own flags.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "bench/bench_support.h"
#include "grid/storage/grid_chunks.h"
#include "kernel/containers/memory_mgr.h"
#include "language/values/array_sort.h"
#include "language/values/array_storage.h"
#include "language/values/value_arrays.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/iff.h"

namespace {

int32_t gRows = 100000;
int32_t gColumns = 200;
uint32_t gSeed = 20261230;

std::vector<std::vector<int32_t>> Keys() {
  std::mt19937 random(gSeed);
  std::vector<std::vector<int32_t>> keys(3, std::vector<int32_t>(size_t(gRows) + 1, 0));
  for (int32_t i = 1; i <= gRows; ++i) {
    keys[0][size_t(i)] = int32_t(random() % 100);
    keys[1][size_t(i)] = int32_t(random() % 1000);
    keys[2][size_t(i)] = int32_t(random());
  }
  return keys;
}

void Fill(ValueCell* cell, const std::vector<int32_t>& values) {
  StorageLock lock(CellStorage(*cell));
  std::memcpy(lock.bytes(), values.data(), values.size() * 4);
}

uint64_t Hash(const int32_t* values) {
  uint64_t h = 1469598103934665603ull;
  for (int32_t i = 1; i <= gRows; ++i) h = (h ^ uint32_t(values[i])) * 1099511628211ull;
  return h;
}

void Report(benchmark::State& state, int64_t per, uint64_t check) {
  state.counters["per_item"] = benchmark::Counter(
      double(per), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["check"] = double(check % 1000000);
}

void BM_SortMultiArray(benchmark::State& state) {
  const auto keys = Keys();
  ValueCell cells[3];
  for (ValueCell& c : cells) ValueMakeArray(&c, kValLongArray, gRows, true, 0, true);
  uint64_t check = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int k = 0; k < 3; ++k) Fill(&cells[k], keys[size_t(k)]);
    ArraySortRequest request;
    request.arrayCount = 3;
    request.arrays = TbxHandleNew(3 * kCompactCellBytes);
    {
      StorageLock lock(request.arrays);
      for (int k = 0; k < 3; ++k) StoreCompactCell(cells[k], lock.bytes() + k * kCompactCellBytes);
    }
    request.keyCount = 3;
    for (int16_t k = 0; k < 3; ++k) {
      request.keys[k].array = k;
      request.keys[k].ascending = k == 1 ? 0 : 1;
    }
    state.ResumeTiming();
    SortMultipleArrays(&request);
    state.PauseTiming();
    TbxHandleDispose(request.arrays);
    {
      StorageLock lock(CellStorage(cells[0]));
      check = Hash(reinterpret_cast<const int32_t*>(lock.bytes()));
    }
    state.ResumeTiming();
  }
  for (ValueCell& c : cells) ValueClear(&c);
  Report(state, gRows, check);
}

void BM_SortStable(benchmark::State& state) {
  const auto keys = Keys();
  std::vector<std::vector<int32_t>> arrays = keys;
  std::vector<int32_t> order(static_cast<size_t>(gRows));
  uint64_t check = 0;
  for (auto _ : state) {
    state.PauseTiming();
    arrays = keys;
    state.ResumeTiming();
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) {
      if (keys[0][size_t(x)] != keys[0][size_t(y)]) return keys[0][size_t(x)] < keys[0][size_t(y)];
      if (keys[1][size_t(x)] != keys[1][size_t(y)]) return keys[1][size_t(x)] > keys[1][size_t(y)];
      return keys[2][size_t(x)] < keys[2][size_t(y)];
    });
    for (auto& a : arrays) {
      std::vector<int32_t> sorted(a.size(), 0);
      for (size_t i = 0; i < order.size(); ++i) sorted[i + 1] = a[size_t(order[i])];
      a.swap(sorted);
    }
    check = Hash(arrays[0].data());
  }
  Report(state, gRows, check);
}

// The chunks of a grid of gColumns columns with every part, in a 'FORM'.
TbxHandle GridChunks() {
  GridSettings settings;
  std::vector<std::unique_ptr<VGridColumn>> columns;
  GridWriteSource source;
  source.settings = &settings;
  for (int32_t k = 0; k < gColumns; ++k) {
    auto c = std::make_unique<VGridColumn>(80);
    c->name = "column" + std::to_string(k);
    c->entryFilter = "###";
    auto data = std::make_unique<VGridVarData>("array" + std::to_string(k), 10);
    c->data = std::move(data);
    std::string title = "Title " + std::to_string(k);
    c->SetHeader(new VGridHeader(c.get(), &title));
    source.columns.push_back(c.get());
    source.widths.push_back(80);
    columns.push_back(std::move(c));
  }
  TbxHandle h = TbxHandleNew(0);
  IFFStream* s = IFFNewHandleStream(h, 0);
  IFFContext top, child;
  IFFOpenWrite(s, &top, kIFFUnknownSize);
  IFFPushGroup(&top, kIFFForm, kIFFUnknownSize, int32_t(TbxFourCC("BNCH")), &child);
  WriteGridChunks(&child, source);
  IFFPopGroup(&child);
  IFFDisposeStream(s);
  return h;
}

template <class Fn>
void OverChunks(TbxHandle h, Fn fn) {
  IFFStream* s = IFFNewHandleStream(h, 0);
  IFFContext top, child;
  IFFOpenRead(s, &top, nullptr);
  IFFNextChunk(&top);
  IFFEnterGroup(&top, &child);
  fn(&child);
  IFFDisposeStream(s);
}

void BM_SettingsRead(benchmark::State& state) {
  const TbxHandle h = GridChunks();
  uint64_t check = 0;
  for (auto _ : state) {
    OverChunks(h, [&](IFFContext* c) {
      IFFNextChunk(c);
      GridSettings settings;
      const int32_t err = ReadGridChunks(c, &settings);
      check = uint64_t(settings.columns.size()) * 1000 + uint64_t(err == 0);
    });
  }
  TbxHandleDispose(h);
  Report(state, int64_t(gColumns) * 7 + 3, check);
}

void BM_SettingsWalk(benchmark::State& state) {
  const TbxHandle h = GridChunks();
  uint64_t check = 0;
  for (auto _ : state) {
    OverChunks(h, [&](IFFContext* c) {
      uint64_t chunks = 0;
      while (IFFNextChunk(c) > 0) ++chunks;
      check = chunks;
    });
  }
  TbxHandleDispose(h);
  Report(state, int64_t(gColumns) * 7 + 3, check);
}

BENCHMARK(BM_SortMultiArray)->Name("sort/multi-array")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortStable)->Name("sort/stable")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsRead)->Name("settings/read")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsWalk)->Name("settings/walk")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  long long rows = gRows, columns = gColumns;
  if (!TakeNumberFlag(&argc, argv, "--rows=", 1, 10000000, &rows) ||
      !TakeNumberFlag(&argc, argv, "--columns=", 1, 32767, &columns) ||
      !TakeSeedFlag(&argc, argv, "grid", &gSeed)) {
    std::fprintf(stderr, "grid: --rows=N (1..10000000), --columns=C (1..32767), --seed=S\n");
    return 2;
  }
  gRows = int32_t(rows);
  gColumns = int32_t(columns);
  if (!CreateGlobalMemoryMgr()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  std::printf("grid  build %s  seed %u  rows %d  columns %d\n", BenchBuildType(), gSeed, gRows,
              gColumns);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DeleteGlobalMemoryMgr();
  return 0;
}
