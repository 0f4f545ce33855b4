// Scrolling a chart document of 1000 objects by 8 pixels (the content's
// pixels copied and the band they uncover drawn) against drawing the whole
// content again.  The objects are filled rectangles and ovals on a grid over
// an 800 x 600 content, built once (no randomness).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_scrolling.h"
#include "chart/module/entry/ct_main.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/support/ct_memory.h"
#include "commands/host/plugin_callback.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"

namespace {

constexpr int32_t kObjects = 1000;
constexpr int32_t kUnit = 1024;
constexpr int16_t kStep = 8;
const TbxRect kContent{0, 0, 600, 800};

struct Document {
  TbxHandle slot{};
  TbxPort port = 0;
  CtArea* area = nullptr;
  Document() {
    CtSetHostEntry(&PluginCallback);
    if (TbxOffscreenNew(kContent, 32, &port) != 0) return;
    TbxPortSet(port);
    CtMain(-1, nullptr, &slot, nullptr);
    area = CtAreaOf(CtDefaultArea());
    if (area == nullptr) return;
    area->frame = area->contentRect = area->clipLimit = kContent;
    CtSetPortOrigin(area, 0, 0);
    // 40 columns of 20 pixels, 25 rows of 24 pixels, twice over the height.
    const int32_t h0 = area->view.docOriginH, v0 = area->view.docOriginV;
    for (int32_t i = 0; i < kObjects; ++i) {
      const int32_t x = (i % 40) * 20, y = (i / 40) * 48;
      TbxHandle o = CtNewShapeObject(area, i % 2 == 0 ? kCtRectangle : kCtOval);
      if (!o) continue;
      CtObjectOf(o)->bounds = {v0 - y * kUnit, h0 + x * kUnit, v0 - (y + 16) * kUnit,
                               h0 + (x + 16) * kUnit};
      CtStore(CtHandleData(o), kCtShapeLine, CtSolidLine(0, 1, kUnit));
      CtStore(CtHandleData(o), kCtShapeFill, CtSolidFill(uint32_t(i * 2654435761u) & ~0xFFu, 1));
      CtAddObject(area, o);
    }
    area->editor.docBounds = {v0, h0, v0 - 1200 * kUnit, h0 + 800 * kUnit};
  }
};

Document& Doc() {
  static Document document;
  return document;
}

// Pixels of the content that are not white: what the drawing put there.
double Inked() {
  const TbxRaster* raster = TbxPortRaster(Doc().port);
  if (raster == nullptr) return 0;
  int64_t n = 0;
  for (int32_t y = 0; y < raster->height; ++y)
    for (int32_t x = 0; x < raster->width; ++x) n += (raster->At(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return double(n);
}

bool Ready(benchmark::State& state) {
  if (Doc().area == nullptr) {
    state.SkipWithError("no document");
    return false;
  }
  TbxPortSet(Doc().port);
  return true;
}

// The view moves down by 8 pixels and back up, each move copying the content
// and drawing the band it uncovered.
void BM_ScrollByEightPixels(benchmark::State& state) {
  if (!Ready(state)) return;
  CtArea* area = Doc().area;
  const TbxRect bottomBand{int16_t(kContent.bottom - kStep), kContent.left, kContent.bottom,
                           kContent.right};
  const TbxRect topBand{kContent.top, kContent.left, int16_t(kContent.top + kStep), kContent.right};
  TbxRectErase(kContent);
  CtDrawAreaContent(area, kContent);
  bool down = true;
  for (auto _ : state) {
    CtScrollView(area, 0, down ? kStep : -kStep);
    CtDrawAreaContent(area, down ? bottomBand : topBand);
    down = !down;
  }
  state.counters["objects"] = kObjects;
  state.counters["inked"] = Inked();
}

// The whole content drawn again.
void BM_RedrawWholeContent(benchmark::State& state) {
  if (!Ready(state)) return;
  CtArea* area = Doc().area;
  for (auto _ : state) {
    TbxRectErase(kContent);
    CtDrawAreaContent(area, kContent);
  }
  state.counters["objects"] = kObjects;
  state.counters["inked"] = Inked();
}

BENCHMARK(BM_ScrollByEightPixels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawWholeContent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
