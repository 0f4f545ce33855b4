// Tokenized code against the plain handling of the same bytes.
//
//   tokenize/lines      TokenizeTextLines over a 100,000-line method text
//   split/memchr        the same text split into lines with memchr
//   unpack/read         UnpackCodeResource of a 10,000-line method, then
//                       every token of every line read (TokenStreamRead)
//   unpack/memcpy       a memcpy of the same resource's bytes
//
// No structure is open, so names resolve to variables and literals (no
// table lookups).  The lines are made from a fixed seed; "check" is the
// number of tokens (or lines) seen, the same in every run of the same sizes.
//
// Flags: --seed=N (default 20261229), then Google Benchmark's own flags.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "language/tokens/code_line.h"
#include "language/tokens/method_code.h"
#include "language/tokens/tokenizer.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"

namespace {

uint32_t gSeed = 20261229;
constexpr int32_t kTextLines = 100000;
constexpr int32_t kMethodLines = 10000;

// Lines of a method: assignments, tests, calls, strings, comments.
std::string MethodText(int32_t lines) {
  static const char* const kLines[] = {
      "vTotal:=vTotal+$1*1.5",
      "If (vCount>=10) & (vName#\"none\")",
      "$result:=0x1F+vIndex{3}",
      "vText:=\"a string of some length for the test\"",
      "`a comment that runs to the end of the line",
      "While (vDone=0)",
      "vDate:=!12/05/2003!",
      "End if",
  };
  std::mt19937 rng(gSeed);
  std::string text;
  for (int32_t i = 0; i < lines; ++i) {
    if (i) text.push_back('\r');
    text += kLines[rng() % (sizeof kLines / sizeof kLines[0])];
  }
  return text;
}

const std::string& Text() {
  static const std::string text = MethodText(kTextLines);
  return text;
}

const std::vector<uint8_t>& Resource() {
  static const std::vector<uint8_t> bytes = [] {
    const std::string text = MethodText(kMethodLines);
    TbxHandle lines = TokenizeTextLines(
        TbxHandle{}, reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size()));
    TbxHandle packed = PackTokenizedLines(lines, true);
    std::vector<uint8_t> out(size_t(TbxHandleGetSize(packed)));
    std::memcpy(out.data(), TbxHandleDeref(packed), out.size());
    TbxHandleDispose(packed);
    return out;
  }();
  return bytes;
}

void BM_Tokenize(benchmark::State& state) {
  const std::string& text = Text();
  int64_t tokens = 0;
  for (auto _ : state) {
    TbxHandle lines = TokenizeTextLines(
        TbxHandle{}, reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size()));
    state.PauseTiming();
    tokens = 0;
    for (int32_t i = 0; i < CodeLineCount(lines); ++i)
      tokens += CodeLineTokenBytes(CodeLineAt(lines, i));
    DisposeCodeLines(lines);
    state.ResumeTiming();
  }
  state.counters["check"] = double(tokens);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_SplitMemchr(benchmark::State& state) {
  const std::string& text = Text();
  int64_t lines = 0;
  for (auto _ : state) {
    lines = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
      std::string line(p, cr ? cr : end);
      benchmark::DoNotOptimize(line.data());
      ++lines;
      p = cr ? cr + 1 : end;
    }
  }
  state.counters["check"] = double(lines);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_UnpackRead(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Resource();
  int64_t tokens = 0;
  for (auto _ : state) {
    TbxHandle lines;
    int16_t count = 0;
    uint8_t header[8];
    UnpackCodeResource(bytes.data(), int32_t(bytes.size()), &lines, &count, header);
    tokens = 0;
    TokenRecord t;
    for (int32_t i = 0; i < CodeLineCount(lines); ++i) {
      const TbxHandle line = CodeLineAt(lines, i);
      for (int32_t at = 0;;) {
        TokenStreamRead(line, &t, &at);
        if (t.code() == kTokEndOfLine) break;
        ++tokens;
      }
    }
    state.PauseTiming();
    DisposeCodeLines(lines);
    state.ResumeTiming();
  }
  state.counters["check"] = double(tokens);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_UnpackMemcpy(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Resource();
  std::vector<uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.counters["check"] = double(bytes.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

BENCHMARK(BM_Tokenize)->Name("tokenize/lines")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitMemchr)->Name("split/memchr")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackRead)->Name("unpack/read")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackMemcpy)->Name("unpack/memcpy")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!TakeSeedFlag(&argc, argv, "tokenizer", &gSeed)) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  if (!CreateGlobalMemoryMgr()) {
    std::fprintf(stderr, "tokenizer: no memory manager\n");
    return 1;
  }
  std::printf("tokenizer  build %s  seed %u  text %d lines  method %d lines\n", BenchBuildType(),
              gSeed, kTextLines, kMethodLines);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DeleteGlobalMemoryMgr();
  return 0;
}
