// Appending characters one at a time to a growable string.
//
//   append/uni/N    N AppendUniChar calls on a VText
//   append/mac/N    N AppendChar calls (Mac Roman) on a VText, converted on the way
//   append/ansi/N   N AppendUniChar calls on a VAnsiText, converted on the way
//
// Each append resizes the character handle to exactly length + 1 units; the
// platform keeps spare room behind the handle, so per_append stays flat from
// 10K to 1M appends when the whole loop is linear (it would grow with N if
// each append copied the text).  The text is checked at the end and its FNV
// hash printed as "check", the same in every run of the same sizes.
//
// Flags: --seed=N (the seed of the characters appended, default 20240601), then Google
// Benchmark's own flags.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vstring.h"

namespace {

uint32_t gSeed = 20240601;

// The characters appended: letters and digits from a fixed seed.
const std::vector<uint8_t>& Characters() {
  static const std::vector<uint8_t> chars = [] {
    static const char kSet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::mt19937 rng(gSeed);
    std::vector<uint8_t> v(1 << 20);
    for (uint8_t& c : v) c = uint8_t(kSet[rng() % (sizeof kSet - 1)]);
    return v;
  }();
  return chars;
}

uint64_t Hash(const VString& s) {
  uint64_t h = 1469598103934665603ull;
  for (int32_t i = 1; i <= s.GetLength(); ++i) h = (h ^ s.GetUniChar(i)) * 1099511628211ull;
  return h;
}

template <typename String, typename Append>
void RunAppend(benchmark::State& state, Append append) {
  const int32_t n = int32_t(state.range(0));
  const std::vector<uint8_t>& chars = Characters();
  uint64_t check = 0;
  for (auto _ : state) {
    String s;
    for (int32_t i = 0; i < n; ++i) append(s, chars[size_t(i) & (chars.size() - 1)]);
    state.PauseTiming();
    if (s.GetLength() != n) state.SkipWithError("append lost characters");
    check = Hash(s);
    state.ResumeTiming();
  }
  state.counters["per_append"] = benchmark::Counter(
      double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["check"] = double(check % 1000000);
}

void BM_AppendUni(benchmark::State& state) {
  RunAppend<VText>(state, [](VText& s, uint8_t c) { s.AppendUniChar(c); });
}
void BM_AppendMac(benchmark::State& state) {
  RunAppend<VText>(state, [](VText& s, uint8_t c) { s.AppendChar(c, kEncodingMacRoman); });
}
void BM_AppendAnsi(benchmark::State& state) {
  RunAppend<VAnsiText>(state, [](VAnsiText& s, uint8_t c) { s.AppendUniChar(c); });
}

BENCHMARK(BM_AppendUni)
    ->Name("append/uni")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendMac)
    ->Name("append/mac")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendAnsi)
    ->Name("append/ansi")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!TakeSeedFlag(&argc, argv, "vtext_append", &gSeed)) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  if (!CreateGlobalMemoryMgr()) {
    std::fprintf(stderr, "vtext_append: no memory manager\n");
    return 1;
  }
  std::printf("vtext_append  build %s  seed %u  appends 10000/100000/1000000\n", BenchBuildType(),
              gSeed);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DeleteGlobalMemoryMgr();
  return 0;
}
