// A 3-D column chart of 100 categories and 20 series drawn into an 800 x
// 600 raster (laid out, then drawn straight into the port), against the
// flat column chart of the same data drawn the same way.  The values come
// from a fixed linear congruential sequence (seed 1).
//
//   build/release/bench/chart_3d_column
#include <benchmark/benchmark.h>

#include <cstdint>

#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_record.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_area.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/entry/ct_main.h"
#include "chart/module/host/ct_call_host.h"
#include "commands/host/plugin_callback.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int32_t kCategories = 100;
constexpr int32_t kSeries = 20;
constexpr TbxRect kRaster{0, 0, 600, 800};

struct Charts {
  TbxHandle slot{};
  CtArea* area = nullptr;
  TbxHandle flat{}, deep{};
  TbxPort port = 0;

  TbxHandle Make(int8_t type) {
    TbxHandle series{}, categories{}, names{};
    CtNewSeriesList(kSeries, &series);
    uint32_t seed = 1;
    for (int32_t j = 0; j < kSeries; ++j) {
      TbxHandle values{};
      CtNewArray(area, 0, kCtReal, kCategories, &values);
      for (int32_t i = 1; i <= kCategories; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double v = double((seed >> 16) % 1000);
        CtSetElement(area, i, &v, values);
      }
      CtSeriesPut(series, j, CtSeriesEntry{0, {}, values});
    }
    CtNewArray(area, 0, kCtLong, kCategories, &categories);
    for (int32_t i = 1; i <= kCategories; ++i) CtSetElement(area, i, &i, categories);
    CtNewArray(area, 0, kCtLong, kSeries, &names);
    for (int32_t j = 1; j <= kSeries; ++j) CtSetElement(area, j, &j, names);
    TbxHandle chart{};
    CtNewChartRecord(area, type, 1, kRaster, CtCreateArgs{}, series, categories, names, &chart);
    return chart;
  }

  Charts() {
    CtSetHostEntry(&PluginCallback);
    CtMain(-1, nullptr, &slot, nullptr);
    int32_t reference = -1, result = 0;
    void* params[] = {&reference, nullptr};
    CtMain(17, params, &slot, &result);
    area = CtAreaOf(gCtGlobals->defaultArea);
    port = TbxPortNew(kRaster, 0);
    TbxPortSet(port);
    if (area == nullptr) return;
    flat = Make(kCtColumnChart);
    deep = Make(kCt3DColumnChart);
  }
};

Charts& TheCharts() {
  static Charts charts;
  return charts;
}

void Draw(benchmark::State& state, bool deep) {
  Charts& c = TheCharts();
  const TbxHandle chart = deep ? c.deep : c.flat;
  if (!chart) {
    state.SkipWithError("no chart");
    return;
  }
  for (auto _ : state) {
    CtCallChartProc(c.area, kCtMsgLayout, 0, nullptr, chart);
    TbxPortSet(c.port);
    const CtChartRec* rec = CtChartOf(chart);
    CtDrawChart(c.area, 0, int16_t(-rec->frame.left), int16_t(-rec->frame.top), chart);
    benchmark::DoNotOptimize(TbxPixelGet(400, 300));
  }
  state.counters["columns"] = double(kCategories * kSeries);
}

void BM_ThreeDimensionalColumns(benchmark::State& state) { Draw(state, true); }
void BM_FlatColumns(benchmark::State& state) { Draw(state, false); }

BENCHMARK(BM_ThreeDimensionalColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatColumns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
