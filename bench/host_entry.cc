// Cost of a host service through the entry against the call it serves.
//
//   host_entry/plugin_callback_91  10^6 calls of service 91 (the running
//                                  process's number) through PluginCallback:
//                                  the trace, the block's reset, the two
//                                  globals kept, the table lookup, the service
//   host_entry/direct              10^6 direct GetCurrentProcessNum calls
// Both report per_call (seconds per call, shown with its SI prefix).  Each run checks the answers
// agree.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "commands/host/plugin_callback.h"
#include "processes/process_table.h"

namespace {

constexpr int kCalls = 1000000;

void BM_PluginCallback91(benchmark::State& state) {
  const int32_t want = GetCurrentProcessNum();
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < kCalls; ++i) {
      PluginParamBlock block{};
      PluginCallback(-91, &block);
      sum += block.paramA;
    }
    if (sum != int64_t(want) * kCalls) state.SkipWithError("the entry answered otherwise");
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_call"] =
      benchmark::Counter(double(state.iterations()) * kCalls,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PluginCallback91)
    ->Name("host_entry/plugin_callback_91")
    ->Unit(benchmark::kMillisecond);

void BM_Direct(benchmark::State& state) {
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < kCalls; ++i) {
      sum += GetCurrentProcessNum();
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_call"] =
      benchmark::Counter(double(state.iterations()) * kCalls,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Direct)->Name("host_entry/direct")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
