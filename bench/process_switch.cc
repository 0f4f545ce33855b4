// Cost of switching between the scheduler and processes (fibers on fcontext).
//
//   fiber/raw          one Resume and one Suspend of a bare fiber: the fcontext
//                      jump pair alone
//   switch/roundtrip   ProcessSwitchTo on one process that yields at once:
//                      scheduler -> process -> scheduler, with the globals saved
//                      and loaded and the tick accounting
//   round/N            one ProcessScheduleRound (no polling) over N processes
//                      that each yield at once: N round trips plus the walk
// Every case reports ns_per_switch: the time of one iteration divided by the
// switches it makes (two per round trip).
//
// Flags: --processes=N (processes of the full round, default 100), then Google
// Benchmark's own flags.  Each run checks that every process ran exactly once
// per round trip and prints the stretch total.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "processes/fiber.h"
#include "processes/process_create.h"
#include "processes/process_switch.h"
#include "processes/scheduler.h"

namespace {

int gProcesses = 100;
int64_t gStretches = 0;
bool gWorkMismatch = false;

void Yielder() {
  for (;;) {
    ++gStretches;
    ProcessYield();
  }
}

void FiberBody(void*) {
  for (;;) Fiber::Suspend();
}

void BM_FiberRaw(benchmark::State& state) {
  Fiber* fiber = Fiber::Create(64 * 1024, &FiberBody, nullptr);
  for (auto _ : state) fiber->Resume();
  state.counters["ns_per_switch"] = benchmark::Counter(
      2.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Its body holds no objects, so its stack may go while it is suspended.
  delete fiber;
}

// Creates n processes; each runs its first stretch during the creation.
void StartProcesses(int n) {
  ProcessManagerInit();
  for (int i = 0; i < n; ++i) NewProcess(&Yielder, -1, 0x10000, nullptr, false, -10);
  gStretches = 0;
}

void CheckWork(benchmark::State& state, int64_t perIteration) {
  if (gStretches != int64_t(state.iterations()) * perIteration) gWorkMismatch = true;
  state.counters["stretches"] = double(gStretches);
}

void BM_RoundTrip(benchmark::State& state) {
  StartProcesses(1);
  for (auto _ : state) ProcessSwitchTo(1);
  CheckWork(state, 1);
  state.counters["ns_per_switch"] = benchmark::Counter(
      2.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  ProcessManagerShutdown();
}

void BM_FullRound(benchmark::State& state) {
  const int n = int(state.range(0));
  StartProcesses(n);
  for (auto _ : state) ProcessScheduleRound(false);
  CheckWork(state, n);
  state.counters["ns_per_switch"] =
      benchmark::Counter(2.0 * n * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  ProcessManagerShutdown();
}

BENCHMARK(BM_FiberRaw)->Name("fiber/raw");
BENCHMARK(BM_RoundTrip)->Name("switch/roundtrip");

// Takes --processes=N out of the arguments; false when it is malformed.
bool TakeOwnFlags(int* argc, char** argv) {
  long long value = gProcesses;
  if (!TakeNumberFlag(argc, argv, "--processes=", 1, 10000LL, &value)) return false;
  gProcesses = int(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!TakeOwnFlags(&argc, argv)) {
    std::fprintf(stderr, "process_switch: --processes=N needs 1 <= N <= 10000\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RegisterBenchmark("round", BM_FullRound)->Arg(gProcesses);
  std::printf("process_switch  build %s  processes %d  stack 0x10000 + 40960\n", BenchBuildType(),
              gProcesses);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("work check: %s\n",
              gWorkMismatch ? "MISMATCH (a process did not run once per round trip)" : "ok");
  return gWorkMismatch ? 1 : 0;
}
