// A long-integer variable of a dialog set and read N times, three ways, in
// one run:
//
//   variables/context/N   the dialog context's own accessors
//                         (DialogSetLongVariable, DialogGetLongVariable)
//   variables/services/N  the host entry's services 208 and 207 (a block
//                         filled, PluginCallback, the answer read)
//   variables/dialog/N    a framework dialog (VDialQz::SetVariableLong and
//                         GetVariableNumber: the engine's host entry and
//                         back, with the name cut and copied each time)
//
// N is 100,000.  "over_context" is a case's time against the context's own
// in the same run.  Each case prints a hash of the values read back
// ("check": the same for the three and in every run of one seed).  Each
// runs once.
//
// Flags: --seed=N (default 20261231), then Google Benchmark's own flags.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "gui/dialogs/vdialqz.h"
#include "gui/engine/vengine.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/system/framework_neighbours.h"
#include "kernel/values/vstring_kinds.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_context.h"

namespace {

uint32_t gSeed = 20261231;
std::map<std::string, double> gSeconds;
constexpr char kName[] = "vCounter";

std::vector<int32_t> Values(int32_t n) {
  std::mt19937 rng(gSeed);
  std::vector<int32_t> values(static_cast<size_t>(n));
  for (int32_t& v : values) v = int32_t(rng());
  return values;
}

uint64_t Mix(uint64_t h, int32_t v) { return (h ^ uint32_t(v)) * 1099511628211ull; }

void Report(benchmark::State& state, const std::string& kind, int32_t n, double seconds,
            uint64_t check) {
  gSeconds[kind] = seconds;
  state.counters["check"] = double(check % 1000000);
  state.counters["per_pair_ns"] = seconds * 1e9 / n;
  if (kind != "context" && gSeconds.count("context") && gSeconds["context"] > 0)
    state.counters["over_context"] = seconds / gSeconds["context"];
}

template <typename Set, typename Get>
void Measure(benchmark::State& state, const std::string& kind, Set set, Get get) {
  const int32_t n = int32_t(state.range(0));
  const auto values = Values(n);
  uint64_t check = 1469598103934665603ull;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int32_t v : values) {
      set(v);
      check = Mix(check, get());
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Report(state, kind, n, seconds, check);
}

void BM_Context(benchmark::State& state) {
  DialogContext* dialog = NewDialogContext(true);
  if (dialog == nullptr) return state.SkipWithError("no memory for the dialog");
  Measure(
      state, "context", [&](int32_t v) { DialogSetLongVariable(dialog, kName, v); },
      [&] { return DialogGetLongVariable(dialog, kName); });
  CloseDialogContext(dialog, false);
}

void BM_Services(benchmark::State& state) {
  DialogContext* dialog = NewDialogContext(true);
  if (dialog == nullptr) return state.SkipWithError("no memory for the dialog");
  const int32_t id = int32_t(DialogIdOf(dialog));
  auto block = [&] {
    PluginParamBlock b{};
    b.paramA = id;
    std::memcpy(b.name, kName, sizeof kName);
    return b;
  };
  Measure(
      state, "services",
      [&](int32_t v) {
        PluginParamBlock b = block();
        b.longOut = v;
        PluginCallback(-208, &b);
      },
      [&] {
        PluginParamBlock b = block();
        PluginCallback(-207, &b);
        return b.longOut;
      });
  CloseDialogContext(dialog, false);
}

void BM_Dialog(benchmark::State& state) {
  VText form;
  form.FromCString("Bench", kEncodingMacRoman);
  VDialQz dialog(nullptr, form, true);
  if (dialog.GetDialogRef() == 0) return state.SkipWithError("the host made no dialog");
  Measure(
      state, "dialog", [&](int32_t v) { dialog.SetVariableLong(kName, v); },
      [&] { return dialog.GetVariableNumber(kName); });
}

BENCHMARK(BM_Context)
    ->Name("variables/context")
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Services)
    ->Name("variables/services")
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dialog)
    ->Name("variables/dialog")
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!TakeSeedFlag(&argc, argv, "dialog_variables", &gSeed)) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  std::printf("dialog_variables  build %s  seed %u  pairs 100000\n", BenchBuildType(), gSeed);
  std::fflush(stdout);
  if (!CreateGlobalMemoryMgr()) return 1;
  gEngine = new VEngine(&PluginCallback);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete gEngine;
  gEngine = nullptr;
  DeleteGlobalMemoryMgr();
  return 0;
}
