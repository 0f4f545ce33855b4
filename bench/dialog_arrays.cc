// Appending texts to a dialog's list variable against appending them to a
// plain cell.
//
//   append/dialog/N   N texts appended with DialogAppendToArray to a text
//                     array variable of a dialog (each call reads the
//                     variable, appends and stores it back inside the
//                     dialog's context)
//   append/cell/N     the same N texts appended with AppendArrayElement to a
//                     text array cell
//
// N is 10,000 and 100,000: the store-back never copies the array, so the
// dialog's 100,000 take at most about ten times as long as its 10,000
// ("ratio" on the larger run, against the smaller one of the same kind).
// Each case prints an FNV hash of the texts of the array ("check": the same
// for both kinds and in every run of one seed).  Each runs once.
//
// Flags: --seed=N (default 20261229), then Google Benchmark's own flags.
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

#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_context.h"
#include "language/values/array_elements.h"
#include "language/values/value_cell.h"

namespace {

uint32_t gSeed = 20261229;
std::map<std::string, double> gSeconds;

std::vector<std::vector<unsigned char>> Texts(int32_t n) {
  std::mt19937 rng(gSeed);
  std::vector<std::vector<unsigned char>> texts;
  texts.resize(size_t(n));
  for (auto& t : texts) {
    const std::string s = "item " + std::to_string(rng() % 1000000);
    t.assign(s.size() + 1, 0);
    t[0] = uint8_t(s.size());
    std::memcpy(t.data() + 1, s.data(), s.size());
  }
  return texts;
}

uint64_t Hash(const ValueCell& cell) {
  uint64_t h = 1469598103934665603ull;
  for (int32_t i = 1; i <= ArrayCount(&cell); ++i) {
    unsigned char s[256];
    GetTextArrayElement(&cell, i, s, 255);
    for (int k = 0; k <= s[0]; ++k) h = (h ^ s[k]) * 1099511628211ull;
  }
  return h;
}

void Report(benchmark::State& state, const std::string& kind, int32_t n, double seconds,
            uint64_t check) {
  gSeconds[kind + std::to_string(n)] = seconds;
  state.counters["check"] = double(check % 1000000);
  state.counters["per_text_ns"] = seconds * 1e9 / n;
  if (n == 100000 && gSeconds.count(kind + "10000"))
    state.counters["ratio"] = seconds / gSeconds[kind + "10000"];
}

void BM_AppendDialog(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  const auto texts = Texts(n);
  uint64_t check = 0;
  double seconds = 0;
  for (auto _ : state) {
    DialogContext* dialog = NewDialogContext(true);
    if (dialog == nullptr) {
      state.SkipWithError("no memory for the dialog");
      return;
    }
    DialogNewTextArray(dialog, "vList");
    const auto start = std::chrono::steady_clock::now();
    for (const auto& t : texts) DialogAppendToArray(dialog, "vList", -1, t.data());
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ValueCell list;
    DialogGetVariable(dialog, "vList", &list);
    if (ArrayCount(&list) != n) state.SkipWithError("texts are missing");
    check = Hash(list);
    CloseDialogContext(dialog, false);
  }
  Report(state, "dialog", n, seconds, check);
}

void BM_AppendCell(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  const auto texts = Texts(n);
  uint64_t check = 0;
  double seconds = 0;
  for (auto _ : state) {
    ValueCell list;
    InitTextArrayValue(&list);
    const auto start = std::chrono::steady_clock::now();
    for (const auto& t : texts) AppendArrayElement(&list, t.data());
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    check = Hash(list);
    ValueClear(&list);
  }
  Report(state, "cell", n, seconds, check);
}

BENCHMARK(BM_AppendDialog)
    ->Name("append/dialog")
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendCell)
    ->Name("append/cell")
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!TakeSeedFlag(&argc, argv, "dialog_arrays", &gSeed)) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  std::printf("dialog_arrays  build %s  seed %u  texts 10000 and 100000\n", BenchBuildType(),
              gSeed);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
