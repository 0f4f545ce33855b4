// An XY chart of 100,000 points (one pair of series) with square markers
// and connecting lines, drawn into an 800 x 600 raster, against painting
// as many small rectangles (the markers' size) straight into the raster.
//
//   build/release/bench/chart_xy
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "chart/draw/charts2d/ct_xy.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_record.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_area.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/entry/ct_main.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "commands/host/plugin_callback.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int32_t kPoints = 100000;
constexpr TbxRect kRaster{0, 0, 600, 800};

struct Chart {
  TbxHandle slot{};
  CtArea* area = nullptr;
  TbxHandle chart{};
  TbxPort port = 0;
  std::vector<TbxRect> markers;
  Chart() {
    CtSetHostEntry(&PluginCallback);
    CtMain(-1, nullptr, &slot, nullptr);
    int32_t reference = -1, result = 0;
    void* params[] = {&reference, nullptr};
    CtMain(17, params, &slot, &result);
    area = CtAreaOf(gCtGlobals->defaultArea);
    port = TbxPortNew(kRaster, 0);
    TbxPortSet(port);
    if (area == nullptr) return;
    TbxHandle series{}, categories{}, names{}, xs{}, ys{};
    CtNewSeriesList(2, &series);
    CtNewArray(area, 0, kCtReal, kPoints, &xs);
    CtNewArray(area, 0, kCtReal, kPoints, &ys);
    uint32_t seed = 1;
    for (int32_t i = 1; i <= kPoints; ++i) {
      seed = seed * 1103515245u + 12345u;
      const double x = double(i) / 100, y = double((seed >> 16) % 1000);
      CtSetElement(area, i, &x, xs);
      CtSetElement(area, i, &y, ys);
    }
    CtSeriesPut(series, 0, CtSeriesEntry{0, {}, xs});
    CtSeriesPut(series, 1, CtSeriesEntry{0, {}, ys});
    CtNewArray(area, 0, kCtLong, kPoints, &categories);
    for (int32_t i = 1; i <= kPoints; ++i) CtSetElement(area, i, &i, categories);
    CtNewArray(area, 0, kCtLong, 2, &names);
    for (int32_t j = 1; j <= 2; ++j) CtSetElement(area, j, &j, names);
    if (CtNewChartRecord(area, kCtXYChart, 1, kRaster, CtCreateArgs{}, series, categories, names,
                         &chart) != 0)
      return;
    // Squares joined by lines.
    const TbxHandle h = CtNewHandleLocked(8);
    const int16_t v[4] = {3, 2, 1, 0};
    std::memcpy(CtHandleData(h), v, sizeof v);
    CtSendSetTypeParams(area, h, chart);
    CtDisposeHandle(h);
    for (int32_t i = 1; i <= kPoints; ++i) {
      double x = 0, y = 0;
      CtXYPointValues(area, chart, 1, i, false, &x, &y);
      const TbxPoint p = CtXYPosition(chart, x, y, false);
      markers.push_back(
          TbxRect{int16_t(p.v - 3), int16_t(p.h - 3), int16_t(p.v + 3), int16_t(p.h + 3)});
    }
  }
};

Chart& TheChart() {
  static Chart chart;
  return chart;
}

void BM_XYChartWithLines(benchmark::State& state) {
  Chart& c = TheChart();
  if (!c.chart) {
    state.SkipWithError("no chart");
    return;
  }
  for (auto _ : state) {
    TbxPortSet(c.port);
    const CtChartRec* rec = CtChartOf(c.chart);
    CtDrawChart(c.area, 0, int16_t(-rec->frame.left), int16_t(-rec->frame.top), c.chart);
    benchmark::DoNotOptimize(TbxPixelGet(10, 10));
  }
  state.counters["points"] = double(CtXYPointCount(c.chart, 1));
}

void BM_SmallRectanglesStraight(benchmark::State& state) {
  Chart& c = TheChart();
  if (!c.chart) {
    state.SkipWithError("no chart");
    return;
  }
  TbxPattern solid;
  std::memset(&solid, 0xFF, sizeof solid);
  for (auto _ : state) {
    TbxPortSet(c.port);
    CtSetForeColorLong(0xC0102000u);
    for (const TbxRect& r : c.markers) TbxRectFill(r, solid);
    benchmark::DoNotOptimize(TbxPixelGet(10, 10));
  }
  state.counters["points"] = double(c.markers.size());
}

BENCHMARK(BM_XYChartWithLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallRectanglesStraight)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
