// The X11 back end on a display (run under Xvfb: DISPLAY=:47 after
// scripts/xvfb.sh, or any display), in the same run:
//
//   present/full     the composed 1024 by 768 screen put in the window whole
//                    (composition and MIT-SHM put), against
//   present/compose  the composition alone and
//   present/memcpy   memcpy of the same raster
//   idle/cpu         the CPU time of an idle program over 10 s, waiting in
//                    TbxEventNext as the program's loops do (aim: under 1 %
//                    of a core; the counter cpu_percent)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/tbx_back_end.h"
#include "platform/tbx_input.h"
#include "platform/tbx_screen.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/x11/x11_display.h"

namespace {

bool Open(benchmark::State& state) {
  if (tbx::X11IsOpen()) return true;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no DISPLAY");
    return false;
  }
  setenv("QZ_PLATFORM", "x11", 1);
  setenv("QZ_SCREEN", "1024x768", 1);
  std::string error;
  if (!TbxBackEndStart(false, &error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  TbxMainFrameOpen(TbxNativeWorkArea(), "bench");
  return true;
}

void BM_PresentFull(benchmark::State& state) {
  if (!Open(state)) return;
  for (auto _ : state) tbx::X11PresentNow();
}
BENCHMARK(BM_PresentFull)->Name("present/full")->Unit(benchmark::kMillisecond);

void BM_Compose(benchmark::State& state) {
  if (!Open(state)) return;
  for (auto _ : state) {
    TbxRaster screen;
    TbxScreenCompose(&screen);
    benchmark::DoNotOptimize(screen.pixels.data());
  }
}
BENCHMARK(BM_Compose)->Name("present/compose")->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint32_t> from(size_t(1024) * 768, 0xFF404040u), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_Memcpy)->Name("present/memcpy")->Unit(benchmark::kMillisecond);

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_IdleCpu(benchmark::State& state) {
  if (!Open(state)) return;
  for (auto _ : state) {
    const double cpuBefore = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      TbxEvent e;
      TbxEventNext(0xFFFF, &e, 3);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpuBefore) / wall;
  }
}
BENCHMARK(BM_IdleCpu)->Name("idle/cpu")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
