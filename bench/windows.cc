// Cost of the window layer's input and screen, against the plain operations
// that move the same records and pixels, in the same run.
//
//   events/*   100,000 native key records (down, character, up) through the
//              window procedure and the default handling to TbxEventNext,
//              against pushing and popping them on a plain queue
//   compose/*  50 overlapping windows composed into a 1024 by 768 screen,
//              against memcpy of the screen
#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <vector>

#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_screen.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_time.h"

namespace {

constexpr int kRecords = 100000;

// Key records of "a" in threes (down, character, up): one event per three.
TbxInputRecord RecordAt(int i, TbxNativeWindow window) {
  static const uint32_t kMessages[] = {kTbxMsgKeyDown, kTbxMsgChar, kTbxMsgKeyUp};
  const uint32_t message = kMessages[i % 3];
  TbxInputRecord r;
  r.window = window;
  r.message = message;
  r.wParam = message == kTbxMsgChar ? 'a' : 'A';
  r.lParam = message == kTbxMsgKeyUp ? 0x40000001 : 1;
  r.time = 1;
  return r;
}

void BM_EventsThroughTheLayer(benchmark::State& state) {
  tbx::FakeClock clock;
  tbx::SetClock(&clock);
  tbx::ResetToolboxWindows();
  const TbxWindow window =
      TbxWindowNew(TbxRect{50, 50, 100, 100}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  int64_t seen = 0;
  TbxNativeSetWindowProc(window, [&seen](TbxNativeWindow, uint32_t, uintptr_t, intptr_t) {
    ++seen;
    return intptr_t(0);  // not consumed: the default handling follows
  });
  TbxEvent e{};
  while (TbxEventNext(0xFFFF, &e, 0)) {  // the window's activate and update
    if (e.what == kTbxUpdateEvt) TbxWindowBeginUpdate(e.message), TbxWindowEndUpdate(e.message);
  }
  int64_t events = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) TbxInputPost(RecordAt(i, window));
    while (TbxEventNext(0xFFFF, &e, 0)) ++events;
  }
  benchmark::DoNotOptimize(seen);
  state.counters["events"] = double(events) / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
  tbx::ResetToolboxWindows();
  tbx::SetClock(nullptr);
}
BENCHMARK(BM_EventsThroughTheLayer)->Name("events/layer")->Unit(benchmark::kMillisecond);

void BM_EventsPlainQueue(benchmark::State& state) {
  std::deque<TbxInputRecord> queue;
  int64_t taken = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) queue.push_back(RecordAt(i, 1));
    while (!queue.empty()) {
      taken += queue.front().message;
      queue.pop_front();
    }
  }
  benchmark::DoNotOptimize(taken);
  state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}
BENCHMARK(BM_EventsPlainQueue)->Name("events/plain_queue")->Unit(benchmark::kMillisecond);

void BM_Compose50(benchmark::State& state) {
  tbx::ResetToolboxWindows();
  TbxMainFrameOpen(TbxRect{0, 0, 768, 1024}, "QzTools");
  for (int i = 0; i < 50; ++i) {
    const int16_t top = int16_t(60 + (i * 37) % 400), left = int16_t(10 + (i * 53) % 600);
    TbxWindowNew(TbxRect{top, left, int16_t(top + 260), int16_t(left + 380)}, nullptr, true,
                 i % 2 ? 0 : 8, kTbxWindowInFront, true, 0);
  }
  TbxRaster screen;
  for (auto _ : state) {
    TbxScreenCompose(&screen);
    benchmark::DoNotOptimize(screen.pixels.data());
  }
  tbx::ResetToolboxWindows();
}
BENCHMARK(BM_Compose50)->Name("compose/50_windows")->Unit(benchmark::kMillisecond);

void BM_ScreenMemcpy(benchmark::State& state) {
  std::vector<uint32_t> from(size_t(1024) * 768, 0xFFFFFFFFu), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_ScreenMemcpy)->Name("compose/memcpy")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
