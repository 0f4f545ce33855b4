// Cost of a chart routine through the module's entry against a direct call
// of its handler.
//
//   chart_dispatch/ct_main_17  10^6 calls of routine 17 (the pending event of
//                              the default area) through CtMain: the data
//                              slot, the routine table, the area reference,
//                              the area's port and clip, the last error and
//                              the running process's entry (host service 91
//                              through the program's host entry)
//   chart_dispatch/direct      10^6 direct calls of its handler on the same area
// Both report per_call (seconds per call); each run checks the answers agree.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/entry/ct_main.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/routines/ct_area_routines.h"
#include "commands/host/plugin_callback.h"

namespace {

constexpr int kCalls = 1000000;
constexpr int16_t kPhase = 3;  // the pending event reported: bit 2

// The module started on the program's host entry, with its default area.
struct Module {
  TbxHandle slot{};
  CtArea* area = nullptr;
  Module() {
    CtSetHostEntry(&PluginCallback);
    CtMain(-1, nullptr, &slot, nullptr);
    int32_t reference = -1, result = 0;
    void* params[] = {&reference, nullptr};
    CtMain(17, params, &slot, &result);
    area = CtAreaOf(gCtGlobals->defaultArea);
    if (area != nullptr) area->eventPhase = kPhase;
  }
};

Module& TheModule() {
  static Module module;
  return module;
}

void Report(benchmark::State& state) {
  state.counters["per_call"] =
      benchmark::Counter(double(state.iterations()) * kCalls,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CtMain17(benchmark::State& state) {
  Module& m = TheModule();
  if (m.area == nullptr) {
    state.SkipWithError("the module did not start");
    return;
  }
  int32_t reference = -1;
  void* params[] = {&reference, nullptr};
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < kCalls; ++i) {
      int32_t result = 0;
      CtMain(17, params, &m.slot, &result);
      sum += result;
    }
    if (sum != int64_t(1 << (kPhase - 1)) * kCalls)
      state.SkipWithError("the entry answered otherwise");
    benchmark::DoNotOptimize(sum);
  }
  Report(state);
}
BENCHMARK(BM_CtMain17)->Name("chart_dispatch/ct_main_17")->Unit(benchmark::kMillisecond);

void BM_Direct(benchmark::State& state) {
  Module& m = TheModule();
  if (m.area == nullptr) {
    state.SkipWithError("the module did not start");
    return;
  }
  int32_t reference = -1;
  void* params[] = {&reference, nullptr};
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < kCalls; ++i) {
      int32_t result = 0;
      CtGetPendingEvent(m.area, &result, params);
      benchmark::ClobberMemory();
      sum += result;
    }
    if (sum != int64_t(1 << (kPhase - 1)) * kCalls)
      state.SkipWithError("the handler answered otherwise");
    benchmark::DoNotOptimize(sum);
  }
  Report(state);
}
BENCHMARK(BM_Direct)->Name("chart_dispatch/direct")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
