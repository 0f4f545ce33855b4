// The interpreter against the same work in C++.
//
//   loop/interpreted    a method's counted loop of 1,000,000 additions to a
//                       process variable (For, s:=s+1, End for)
//   loop/locals         the same loop adding to a local variable
//   loop/native         the same loop in C++
//   calls/interpreted   100,000 runs of a one-line method (n:=n+1) through
//                       ExecuteFormMethod: the context, the locals and the line
//   calls/inline        the same line run 100,000 times inside one method loop
//
// The methods are built from tokens, so nothing needs the resource file or a
// structure.  "check" is the final value of the counter, the same every run.
//
// Flags: --seed=N (not used by the work; accepted like the other benchmarks),
// then Google Benchmark's own flags.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "kernel/containers/memory_mgr.h"
#include "language/interpreter/run_method.h"
#include "language/tokens/code_line.h"
#include "language/tokens/method_code.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_memory.h"

namespace {

uint32_t gSeed = 20261229;
const unsigned char kN[] = {1, 'n'};
const unsigned char kI[] = {1, 'i'};
const unsigned char kS[] = {1, 's'};

TokenRecord Simple(uint8_t code) {
  TokenRecord t;
  MakeSimpleToken(&t, code);
  return t;
}
TokenRecord Name(uint8_t code, const unsigned char* name) {
  TokenRecord t;
  MakeNameToken(&t, code, name);
  return t;
}
TokenRecord Long(int32_t v) {
  TokenRecord t;
  MakeLongLiteral(&t, kLiteralLong, v);
  return t;
}
TokenRecord Plus() {
  TokenRecord t;
  MakeOperatorToken(&t, 0);
  return t;
}

TbxHandle Line(std::initializer_list<TokenRecord> tokens) {
  const TbxHandle line = NewCodeLine();
  for (const TokenRecord& t : tokens) TokenStreamAppend(line, t);
  return line;
}

// A lines array of the given lines (owned by the caller).
TbxHandle Lines(std::initializer_list<TbxHandle> lines) {
  const TbxHandle array = TbxHandleNew(int32_t(4 * lines.size()));
  int32_t i = 0;
  for (TbxHandle l : lines)
    std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(array)) + 4 * i++, &l.id, 4);
  return array;
}

// n:=n+1 on the process variable n.
TbxHandle AddLine() {
  return Line({Name(kTokProcessVariable, kN), Simple(kTokAssign), Name(kTokProcessVariable, kN),
               Plus(), Long(1)});
}

// s:=s+1 on the local variable s.
TbxHandle AddLocalLine() {
  return Line({Name(kTokLocalVariable, kS), Simple(kTokAssign), Name(kTokLocalVariable, kS), Plus(),
               Long(1)});
}

// For (i;1;count) / the body / End for.
TbxHandle CountedLoop(int32_t count, TbxHandle body) {
  return Lines({Line({Simple(TokFor), Simple(kTokOpenParen), Name(kTokLocalVariable, kI),
                      Simple(kTokSeparator), Long(1), Simple(kTokSeparator), Long(count),
                      Simple(kTokCloseParen)}),
                body, Line({Simple(TokEndFor)})});
}
TbxHandle CountedLoop(int32_t count) { return CountedLoop(count, AddLine()); }

// $s:=0 / the loop of count additions to $s / n:=$s (the check).
TbxHandle LocalLoop(int32_t count) {
  const TbxHandle start = Line({Name(kTokLocalVariable, kS), Simple(kTokAssign), Long(0)});
  const TbxHandle check =
      Line({Name(kTokProcessVariable, kN), Simple(kTokAssign), Name(kTokLocalVariable, kS)});
  return Lines({start,
                Line({Simple(TokFor), Simple(kTokOpenParen), Name(kTokLocalVariable, kI),
                      Simple(kTokSeparator), Long(1), Simple(kTokSeparator), Long(count),
                      Simple(kTokCloseParen)}),
                AddLocalLine(), Line({Simple(TokEndFor)}), check});
}

void ResetCounter() {
  const ValueCell zero = MakeLongCell(0);
  SetVariableValueForProcess(kVarProcess, kN, &zero);
}
int32_t Counter() {
  ValueCell v;
  GetVariableValueForProcess(kVarProcess, kN, &v);
  return v.type == kValLong ? CellLong(v) : -1;
}

void BM_LoopInterpreted(benchmark::State& state) {
  const TbxHandle method = CountedLoop(1000000);
  for (auto _ : state) {
    ResetCounter();
    ExecuteFormMethod(method, -3, nullptr, 0, 0, 0, nullptr, -1, nullptr, 1);
  }
  state.counters["check"] = Counter();
  DisposeCodeLines(method);
}

void BM_LoopLocals(benchmark::State& state) {
  const TbxHandle method = LocalLoop(1000000);
  for (auto _ : state) {
    ResetCounter();
    ExecuteFormMethod(method, -5, nullptr, 0, 0, 0, nullptr, -1, nullptr, 1);
  }
  state.counters["check"] = Counter();
  DisposeCodeLines(method);
}

void BM_LoopNative(benchmark::State& state) {
  int32_t n = 0;
  for (auto _ : state) {
    n = 0;
    for (int32_t i = 1; i <= 1000000; ++i) {
      n = int32_t(uint32_t(n) + 1u);
      benchmark::DoNotOptimize(n);
    }
  }
  state.counters["check"] = n;
}

void BM_CallsInterpreted(benchmark::State& state) {
  const TbxHandle method = Lines({AddLine()});
  for (auto _ : state) {
    ResetCounter();
    for (int32_t i = 0; i < 100000; ++i)
      ExecuteFormMethod(method, -1, nullptr, 0, 0, 0, nullptr, -1, nullptr, 1);
  }
  state.counters["check"] = Counter();
  DisposeCodeLines(method);
}

void BM_CallsInline(benchmark::State& state) {
  const TbxHandle method = CountedLoop(100000);
  for (auto _ : state) {
    ResetCounter();
    ExecuteFormMethod(method, -3, nullptr, 0, 0, 0, nullptr, -1, nullptr, 1);
  }
  state.counters["check"] = Counter();
  DisposeCodeLines(method);
}

BENCHMARK(BM_LoopInterpreted)->Name("loop/interpreted")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopLocals)->Name("loop/locals")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopNative)->Name("loop/native")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallsInterpreted)->Name("calls/interpreted")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallsInline)->Name("calls/inline")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!TakeSeedFlag(&argc, argv, "interpreter", &gSeed)) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  if (!CreateGlobalMemoryMgr()) {
    std::fprintf(stderr, "interpreter: no memory manager\n");
    return 1;
  }
  std::printf("interpreter  build %s\n", BenchBuildType());
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DeleteGlobalMemoryMgr();
  return 0;
}
