// Finding the object under a click in a chart document of 1000 turned
// pictures, tried last to first (the editor's hit test: each object's turned
// shape), against testing the same point against the 1000 bounding
// rectangles.  The click lies inside every object's turned box grown by 8
// pixels but outside every turned shape, so both go through all 1000.
//
//   build/release/bench/chart_hit_test
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_handles.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/entry/ct_main.h"
#include "chart/module/host/ct_call_host.h"
#include "commands/host/plugin_callback.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int32_t kObjects = 1000;

struct Document {
  TbxHandle slot{};
  CtArea* area = nullptr;
  TbxPort port = 0;
  TbxPoint click{};
  CtLongPoint docClick{};

  Document() {
    CtSetHostEntry(&PluginCallback);
    CtInstallEditorStateServices();
    CtMain(-1, nullptr, &slot, nullptr);
    int32_t reference = -1, result = 0;
    void* params[] = {&reference, nullptr};
    CtMain(17, params, &slot, &result);
    area = CtAreaOf(gCtGlobals->defaultArea);
    port = TbxPortNew(TbxRect{0, 0, 400, 600}, 0);
    TbxPortSet(port);
    if (area == nullptr) return;
    const CtLongRectState& d = area->editor.docBounds;
    CtSetDocOrigin(area, d.left, d.top);
    // 100 x 10 pixel pictures turned by 45 degrees around (200, 200): the
    // click near their turned box's corner, 52 pixels from the centre, lies
    // outside each turned shape.
    for (int32_t i = 0; i < kObjects; ++i) {
      TbxHandle o = CtNewObject(area, kCtPicture);
      CtObjectOf(o)->bounds =
          CtLongRect{d.top - CtPixelsToUnits(195), d.left + CtPixelsToUnits(150),
                     d.top - CtPixelsToUnits(205), d.left + CtPixelsToUnits(250)};
      CtObjectOf(o)->rotation = 45;
      CtAddObject(area, o);
    }
    click = TbxPoint{163, 163};
    CtPortToDocPoint(area, click, &docClick);
  }
};

Document& TheDocument() {
  static Document document;
  return document;
}

void BM_HitTestTurnedShapes(benchmark::State& state) {
  Document& d = TheDocument();
  if (d.area == nullptr) {
    state.SkipWithError("no area");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(CtObjectAt(d.area, d.click, d.area->objectList));
  state.counters["objects"] = kObjects;
}

void BM_BoundingRectangles(benchmark::State& state) {
  Document& d = TheDocument();
  if (d.area == nullptr) {
    state.SkipWithError("no area");
    return;
  }
  const TbxHandle list = d.area->objectList;
  for (auto _ : state) {
    int32_t inside = 0;
    for (int32_t i = CtListCount(list) - 1; i >= 0; --i) {
      const CtLongRect& b = CtObjectOf(CtListAt(list, i))->bounds;
      inside += d.docClick.h >= b.left && d.docClick.h <= b.right && d.docClick.v <= b.top &&
                d.docClick.v >= b.bottom;
    }
    benchmark::DoNotOptimize(inside);
  }
  state.counters["objects"] = kObjects;
}

BENCHMARK(BM_HitTestTurnedShapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoundingRectangles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
