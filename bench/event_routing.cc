// Cost of routing platform events to the processes that own their windows.
//
//   routing/routed   each event is routed (RouteEventToProcess: the window
//                    under a mouse-up, the window a key goes to, an update's
//                    owner) and posted to the process it names
//   routing/direct   the same events posted straight to the process queues,
//                    their owners known beforehand
// 100 windows (cascaded, each owned by one of 10 processes); every iteration
// routes and posts --events=N events (default 100,000), taking the queues
// empty after every 100 so that none reaches its limit.  Both cases report
// ns_per_event, and each run checks that routing named the same process as
// the direct posting for every event.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/tbx_input.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/event_queues.h"
#include "processes/process_create.h"
#include "processes/process_switch.h"
#include "processes/scheduler.h"
#include "shell/windows/event_routing.h"
#include "shell/windows/window_table.h"

namespace {

constexpr int kProcesses = 10, kWindows = 100, kDrainEvery = 100;
long long gEvents = 100000;
bool gMismatch = false;

struct Routed {
  ProcessEventRecord record;
  int16_t owner;
};
std::vector<Routed> gEventList;

void Yielder() {
  for (;;) ProcessYield();
}

// The windows, their owners and the events: mouse-ups inside each window's
// uncovered corner, keys and updates, in turn.
void Start() {
  ProcessManagerInit();
  for (int i = 0; i < kProcesses; ++i) NewProcess(&Yielder, -1, 0x10000, nullptr, false, -10);
  TbxMainFrameOpen(TbxNativeWorkArea(), "bench");
  std::vector<TbxNativeWindow> windows;
  for (int i = 0; i < kWindows; ++i) {
    const auto top = int16_t(60 + 5 * i), left = int16_t(10 + 6 * i);
    const TbxRect r{top, left, int16_t(top + 200), int16_t(left + 300)};
    const TbxNativeWindow w = TbxWindowNew(r, nullptr, true, 0, kTbxWindowInFront, true, 0);
    WindowRegister(1, w, int16_t(1 + i % kProcesses), false);
    windows.push_back(w);
  }
  // Keys go to the active window's owner.
  WindowActivate(windows.back(), false, true);
  gEventList.clear();
  for (int i = 0; i < kWindows; ++i) {
    const TbxNativeWindow w = windows[size_t(i)];
    const auto owner = ProcessOfWindow(w);
    const TbxRect r = TbxWindowContentRect(w);
    ProcessEventRecord up;
    up.kind = kEventMouseUp;
    up.where = TbxPoint{int16_t(r.bottom - 2), int16_t(r.right - 2)};
    TbxNativeWindow hit = 0;
    TbxWindowFind(up.where, &hit);
    gEventList.push_back({up, ProcessOfWindow(hit)});
    ProcessEventRecord update;
    update.kind = kEventUpdate;
    update.message = w;
    gEventList.push_back({update, owner});
    ProcessEventRecord key;
    key.kind = kEventKeyDown;
    key.message = 'a';
    gEventList.push_back({key, ProcessOfWindow(WindowForKeyEvent(key))});
  }
}

void Stop() {
  ProcessManagerShutdown();
  WindowTableReset();
  tbx::ResetToolboxWindows();
}

void Drain() {
  for (int16_t n = 1; n <= kProcesses; ++n)
    while (VQzEvent* e = ProcessTakeEvent(n, kEventMaskAll, true)) e->Release();
}

void Run(benchmark::State& state, bool route) {
  Start();
  for (auto _ : state) {
    for (long long i = 0; i < gEvents; ++i) {
      const Routed& r = gEventList[size_t(i) % gEventList.size()];
      int16_t owner = r.owner;
      if (route) {
        ProcessEventRecord copy = r.record;
        owner = RouteEventToProcess(&copy);
        if (owner != r.owner) gMismatch = true;
      }
      if (owner > 0) ProcessPostEventRecord(r.record, owner);
      if (i % kDrainEvery == kDrainEvery - 1) Drain();
    }
    Drain();
  }
  state.counters["ns_per_event"] =
      benchmark::Counter(double(gEvents) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Stop();
}

void BM_Routed(benchmark::State& state) { Run(state, true); }
void BM_Direct(benchmark::State& state) { Run(state, false); }

}  // namespace

int main(int argc, char** argv) {
  if (!TakeNumberFlag(&argc, argv, "--events=", 1, 100000000LL, &gEvents)) {
    std::fprintf(stderr, "event_routing: --events=N needs 1 <= N <= 100000000\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RegisterBenchmark("routing/routed", BM_Routed)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("routing/direct", BM_Direct)->Unit(benchmark::kMillisecond);
  std::printf("event_routing  build %s  windows %d  processes %d  events %lld\n", BenchBuildType(),
              kWindows, kProcesses, gEvents);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("routing check: %s\n", gMismatch ? "MISMATCH (routing named another process)" : "ok");
  return gMismatch ? 1 : 0;
}
