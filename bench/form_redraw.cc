// A full redraw of a form against drawing the same shapes and texts
// straight through the platform's calls, in one run:
//
//   redraw/form     the form of N objects (texts, rectangles, buttons, check
//                   boxes and areas in turn) drawn whole: background,
//                   objects through the look and the shared hidden edit,
//                   one offscreen copy
//   redraw/direct   the same rectangles framed and the same texts drawn by
//                   the platform, into the same window
//
// The counters of redraw/form give the shared edit's applications per
// redraw: settings (each applied only when it changed) and texts (each
// with its position and size).
//
// Flags: --objects=N (default 50), then Google Benchmark's own flags.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_support.h"
#include "drawing/looks/appearance_manager.h"
#include "forms/context/form_window.h"
#include "forms/controls/shared_text_edit.h"
#include "forms/entry/saisierec.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/form_builder.h"

namespace {

int32_t gObjects = 50;
constexpr int16_t kWidth = 640, kHeight = 480;

TbxRect RectOf(int32_t i) {
  const int16_t column = int16_t(i % 5), row = int16_t(i / 5);
  const int16_t top = int16_t(8 + row * 28 % (kHeight - 30)), left = int16_t(8 + column * 126);
  return TbxRect{top, left, int16_t(top + 22), int16_t(left + 118)};
}

std::string TitleOf(int32_t i) { return "Object " + std::to_string(i); }

void PutFormat(TbxHandle h, const std::string& s) {
  unsigned char p[64];
  p[0] = uint8_t(s.size());
  std::memcpy(p + 1, s.data(), s.size());
  ObjPutBytes(h, kVarFormat, p, 1 + p[0]);
}

TbxHandle BuildForm() {
  FormBuilder form(1);
  for (int32_t i = 0; i < gObjects; ++i) {
    const TbxRect r = RectOf(i);
    switch (i % 5) {
      case 0: {
        const TbxHandle t = form.Add(1, kFormObjText, r);
        const std::string s = TitleOf(i);
        const TbxHandle text = TbxHandleNew(int32_t(s.size()));
        std::memcpy(TbxHandleDeref(text), s.data(), s.size());
        ObjPutHandle(t, kTextHandle, text);
        break;
      }
      case 1: {
        const TbxHandle h = form.Add(1, kFormObjRectangle, r);
        const uint8_t black[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        ObjPutBytes(h, 72, black, 8);
        break;
      }
      case 2: PutFormat(form.AddVariable(1, kVarKindButton, r, "b", "vB"), TitleOf(i)); break;
      case 3: PutFormat(form.AddVariable(1, kVarKindCheckBox, r, "c", "vC"), TitleOf(i)); break;
      default: form.AddVariable(1, kVarKindNonEnterable, r, "a", "vA"); break;
    }
  }
  return form.Take();
}

struct Window {
  Window() {
    window = TbxWindowNew(TbxRect{40, 40, 40 + kHeight, 40 + kWidth}, nullptr, true, 0,
                          kTbxWindowInFront, false, 0);
    port = TbxWindowGetPort(window);
  }
  ~Window() { TbxWindowDispose(window); }
  TbxWindow window = 0;
  TbxPort port = 0;
};

void BM_RedrawForm(benchmark::State& state) {
  Window w;
  saisierec entry(nullptr);
  entry.AdoptFormRecord(BuildForm());
  entry.SetWindow(new VFormWindow(nullptr, w.window));
  entry.SetActiveWhenHidden(1);
  TbxPortSet(w.port);
  const SharedEditApplications before = SharedEditApplicationCounts();
  for (auto _ : state) entry.Draw(nullptr);
  const SharedEditApplications after = SharedEditApplicationCounts();
  const double n = double(state.iterations());
  state.counters["edit_settings_per_redraw"] = double(after.settings - before.settings) / n;
  state.counters["edit_texts_per_redraw"] = double(after.texts - before.texts) / n;
  state.counters["objects"] = gObjects;
}

void BM_RedrawDirect(benchmark::State& state) {
  Window w;
  TbxPortSet(w.port);
  for (auto _ : state) {
    TbxRectErase(TbxRect{0, 0, kHeight, kWidth});
    for (int32_t i = 0; i < gObjects; ++i) {
      const TbxRect r = RectOf(i);
      TbxRectFrame(r);
      const std::string s = TitleOf(i);
      TbxPenMoveTo(int16_t(r.left + 4), int16_t(r.bottom - 6));
      TbxDrawText(s.data(), 0, int16_t(s.size()));
    }
  }
  state.counters["objects"] = gObjects;
}

BENCHMARK(BM_RedrawForm)->Name("redraw/form")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawDirect)->Name("redraw/direct")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  long long objects = gObjects;
  if (!TakeNumberFlag(&argc, argv, "--objects=", 1, 1000, &objects)) {
    std::fprintf(stderr, "form_redraw: --objects=N (1..1000)\n");
    return 2;
  }
  gObjects = int32_t(objects);
  std::string error;
  if (!TbxFontsStart(&error)) {
    std::fprintf(stderr, "form_redraw: %s\n", error.c_str());
    return 1;
  }
  VI_CreateManager();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  std::printf("form_redraw  build %s  objects %d\n", BenchBuildType(), gObjects);
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DisposeSharedTextEdit();
  DeleteVIManager();
  return 0;
}
