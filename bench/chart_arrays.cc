// A chart made from the language's arrays against copying the same values
// into standard arrays, in one run:
//
//   chart_arrays/routine_27   routine 27 through the module's entry on
//                             1000 categories x 100 series of reals: the
//                             array checks, the conversion into chart
//                             value arrays, the cut into one array per
//                             series, the chart record, its type's create
//                             message and the chart object joining the
//                             document (a new document before each run)
//   chart_arrays/std_vector   the same categories, names and values copied
//                             into std::vector arrays, one per series
//
// Both report per_op; each run checks that routine 27 made its chart and
// that the copies hold the values' sum.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/entry/ct_main.h"
#include "chart/module/host/ct_call_host.h"
#include "commands/host/plugin_callback.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kCategories = 1000, kSeries = 100;

// A language array of reals: type 14, count at 2, storage at 6; element 0
// is not used.
struct HostReals {
  uint8_t cell[12] = {};
  TbxHandle storage{};
  explicit HostReals(const std::vector<double>& v) {
    const int32_t count = int32_t(v.size());
    cell[0] = 14;
    std::memcpy(cell + 2, &count, 4);
    storage = TbxHandleNew(8 * (count + 1));
    std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(storage)) + 8, v.data(), 8 * v.size());
    std::memcpy(cell + 6, &storage.id, 4);
  }
  ~HostReals() { TbxHandleDispose(storage); }
};

std::vector<double> Sequence(int32_t n, double step) {
  std::vector<double> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) v[size_t(i)] = (i % 977) * step;
  return v;
}

struct Input {
  std::vector<double> categories = Sequence(kCategories, 1.0);
  std::vector<double> names = Sequence(kSeries, 1.0);
  std::vector<double> values = Sequence(kCategories * kSeries, 0.5);
};

const Input& TheInput() {
  static const Input input;
  return input;
}

// The module started on the program's host entry.
struct Module {
  TbxHandle slot{};
  Module() {
    CtSetHostEntry(&PluginCallback);
    CtMain(-1, nullptr, &slot, nullptr);
  }
};

Module& TheModule() {
  static Module module;
  return module;
}

void BM_Routine27(benchmark::State& state) {
  Module& m = TheModule();
  const Input& in = TheInput();
  HostReals categories(in.categories), names(in.names), values(in.values);
  int32_t area = -1;
  int16_t type = 1, placement = 1;
  void* params[] = {&area, &type, &placement, categories.cell, names.cell, values.cell, nullptr};
  void* clear[] = {&area, nullptr};
  for (auto _ : state) {
    state.PauseTiming();
    int32_t ignored = 0;
    CtMain(4, clear, &m.slot, &ignored);
    state.ResumeTiming();
    int32_t id = 0;
    CtMain(27, params, &m.slot, &id);
    if (id <= 0 || gCtGlobals->lastError != 0) {
      state.SkipWithError("routine 27 made no chart");
      return;
    }
    benchmark::DoNotOptimize(id);
  }
  state.counters["per_op"] = benchmark::Counter(
      double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Routine27)->Name("chart_arrays/routine_27")->Unit(benchmark::kMillisecond);

void BM_StdVector(benchmark::State& state) {
  const Input& in = TheInput();
  double want = 0;
  for (double v : in.values) want += v;
  for (auto _ : state) {
    std::vector<double> categories(in.categories), names(in.names);
    std::vector<std::vector<double>> series(static_cast<size_t>(kSeries));
    for (int32_t s = 0; s < kSeries; ++s)
      series[size_t(s)].assign(in.values.begin() + int64_t(s) * kCategories,
                               in.values.begin() + int64_t(s + 1) * kCategories);
    benchmark::DoNotOptimize(series.data());
    state.PauseTiming();
    double sum = 0;
    for (const auto& one : series)
      for (double v : one) sum += v;
    if (sum != want || categories.size() != size_t(kCategories) || names.size() != size_t(kSeries))
      state.SkipWithError("the copies lost values");
    state.ResumeTiming();
  }
  state.counters["per_op"] = benchmark::Counter(
      double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StdVector)->Name("chart_arrays/std_vector")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
