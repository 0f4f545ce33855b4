// The native text edit's typing and the ellipsis search.
//
//   type/wrap/N       N characters typed one at a time (KeyDown) into a
//                     wrapping edit 300 pixels wide, laid out after each
//                     key as the caret is kept in view
//   type/u16string/N  the same characters appended to a std::u16string
//   truncate/N        TruncateWithEllipsis of an N-character text to 200
//                     pixels through the shared edit
//
// Typing stays linear when the layout is incremental (only the lines from
// the one before the change until they meet the old ones are laid out
// again): per_char stays flat from 4000 to 32000.  The text's FNV hash is
// printed as "check", the same in every run of the same seed and sizes.
//
// Flags: --seed=N (default 20240601), then Google Benchmark's own flags.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "gui/frames/key_switch.h"
#include "gui/text/native_text_edit.h"
#include "gui/text/shared_text_edit.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vstring_kinds.h"

namespace {

uint32_t gSeed = 20240601;

// Words of letters and spaces from a fixed seed.
const std::u16string& Characters() {
  static const std::u16string chars = [] {
    std::mt19937 rng(gSeed);
    std::u16string s;
    while (s.size() < 32000) {
      const uint32_t word = 2 + rng() % 9;
      for (uint32_t i = 0; i < word && s.size() < 32000; ++i)
        s.push_back(char16_t('a' + rng() % 26));
      if (s.size() < 32000) s.push_back(u' ');
    }
    return s;
  }();
  return chars;
}

uint64_t Hash(const std::u16string& s) {
  uint64_t h = 1469598103934665603ull;
  for (char16_t c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

void BM_TypeWrapped(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  const std::u16string& chars = Characters();
  uint64_t check = 0;
  for (auto _ : state) {
    NativeTextEdit edit(VRect(0, 0, 300, 200), 0, 1u << 1, 2, 2);
    for (int32_t i = 0; i < n; ++i) {
      const char16_t c = chars[size_t(i)];
      edit.KeyDown(c == u' ' ? uint16_t(kKeySpace) : uint16_t(c - 32), c, false, false);
    }
    state.PauseTiming();
    if (edit.GetTextLength() != n) state.SkipWithError("typing lost characters");
    check = Hash(edit.GetText()) ^ uint64_t(edit.LayoutLineCount());
    state.ResumeTiming();
  }
  state.counters["per_char"] = benchmark::Counter(
      double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["check"] = double(check % 1000000);
}

void BM_TypeString(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  const std::u16string& chars = Characters();
  uint64_t check = 0;
  for (auto _ : state) {
    std::u16string s;
    for (int32_t i = 0; i < n; ++i) s.push_back(chars[size_t(i)]);
    benchmark::DoNotOptimize(s.data());
    check = Hash(s);
  }
  state.counters["per_char"] = benchmark::Counter(
      double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["check"] = double(check % 1000000);
}

void BM_Truncate(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  const std::u16string& chars = Characters();
  VText source;
  source.FromUniBlock(reinterpret_cast<const UniChar*>(chars.data()), 0, n);
  uint64_t check = 0;
  for (auto _ : state) {
    VText text;
    text.AssignString(source);
    TruncateWithEllipsis(&text, 200);
    state.PauseTiming();
    std::u16string out;
    for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(char16_t(text.GetUniChar(i)));
    check = Hash(out);
    state.ResumeTiming();
  }
  state.counters["check"] = double(check % 1000000);
}

BENCHMARK(BM_TypeWrapped)
    ->Name("type/wrap")
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(32000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeString)
    ->Name("type/u16string")
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(32000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Truncate)->Name("truncate")->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!TakeSeedFlag(&argc, argv, "text_edit", &gSeed)) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  if (!CreateGlobalMemoryMgr()) {
    std::fprintf(stderr, "text_edit: no memory manager\n");
    return 1;
  }
  MakeSharedTextEdit();
  std::printf("text_edit  build %s  seed %u  characters 4000/16000/32000\n", BenchBuildType(),
              gSeed);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeSharedTextEdit();
  DeleteGlobalMemoryMgr();
  return 0;
}
