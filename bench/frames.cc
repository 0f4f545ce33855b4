// Cost of the frame tree over plain painting, in the same run.
//
//   frames/tiled       a 1024 by 768 window of 1000 frames side by side,
//                      redrawn at once (mode 2) from its root view
//   frames/overlapping the same 1000 frames overlapping one another (each
//                      drawn through what its later siblings leave of it)
//   frames/painter     the same 1000 rectangles (fill and outline) painted
//                      with the window's painter, no frames
//   click/tree         a click routed through a tree of 1000 frames (10
//                      views of 10 views of 10 frames) to the frame under it
#include <benchmark/benchmark.h>

#include "drawing/looks/appearance_manager.h"
#include "gui/frames/vview.h"
#include "gui/frames/vwindow.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr int kFrames = 1000;

class Tile : public VFrame {
 public:
  Tile(VView* parent, const VRect& rect) : VFrame(parent, &rect) {}
  bool DoClick(VClic&) override {
    ++clicks;
    return true;
  }
  int64_t clicks = 0;
};

VRect TiledRect(int i) { return VRect((i % 40) * 25, (i / 40) * 30, 25, 30); }
// Overlapping: 1000 rectangles of 120 by 90 on a 37-pixel stagger.
VRect OverlappingRect(int i) { return VRect((i * 37) % 900, (i * 53) % 680, 120, 90); }

struct Scene {
  Scene() {
    VI_CreateManager();
    window = new VWindow(nullptr, kWindowPlain, false, false, false);
    window->SetSize(1024, 768, 0);
    window->SetVisible(true);
    root = new VView(window);
  }
  ~Scene() {
    delete window;
    DeleteVIManager();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
  }
  VWindow* window;
  VView* root;
};

void Redraw(benchmark::State& state, VRect (*place)(int)) {
  Scene scene;
  for (int i = 0; i < kFrames; ++i) new Tile(scene.root, place(i));
  for (auto _ : state) {
    scene.root->Invalidate(2);
    benchmark::DoNotOptimize(TbxPortRaster(TbxWindowGetPort(scene.window->GetPort())));
  }
  state.counters["frames"] = kFrames;
}

void BM_Tiled(benchmark::State& state) { Redraw(state, TiledRect); }
BENCHMARK(BM_Tiled)->Name("frames/tiled")->Unit(benchmark::kMillisecond);

void BM_Overlapping(benchmark::State& state) { Redraw(state, OverlappingRect); }
BENCHMARK(BM_Overlapping)->Name("frames/overlapping")->Unit(benchmark::kMillisecond);

void BM_Painter(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    VPainter* painter = scene.window->GetPainter();
    for (int i = 0; i < kFrames; ++i) {
      const VRect r = TiledRect(i);
      painter->SetPenColorIndex(kLookFrame);
      painter->SetFillColorIndex(kLookBackground);
      painter->DrawRect(r.GetLeft(), r.GetTop(), r.GetWidth(), r.GetHeight());
    }
    scene.window->EndDrawing();
    benchmark::DoNotOptimize(TbxPortRaster(TbxWindowGetPort(scene.window->GetPort())));
  }
  state.counters["rects"] = kFrames;
}
BENCHMARK(BM_Painter)->Name("frames/painter")->Unit(benchmark::kMillisecond);

void BM_ClickTree(benchmark::State& state) {
  Scene scene;
  Tile* target = nullptr;
  for (int a = 0; a < 10; ++a) {
    const VRect outer(a * 100, 0, 100, 760);
    auto* column = new VView(scene.root, &outer);
    for (int b = 0; b < 10; ++b) {
      const VRect inner(0, b * 76, 100, 76);
      auto* cell = new VView(column, &inner);
      for (int c = 0; c < 10; ++c) {
        auto* tile = new Tile(cell, VRect(c * 10, 0, 10, 76));
        if (a == 4 && b == 9 && c == 0) target = tile;
      }
    }
  }
  for (auto _ : state) {
    VClic click(405, 700, 0, 0);  // column 4, its last cell, its first tile
    benchmark::DoNotOptimize(scene.window->DispatchClick(click));
  }
  state.counters["frames"] = kFrames;
  state.counters["hash"] = double(target->clicks > 0);
}
BENCHMARK(BM_ClickTree)->Name("click/tree")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
