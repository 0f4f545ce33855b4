// A column chart of 1000 categories and 10 series: laid out, turned into a
// picture and the picture played into an 800 x 600 raster, against filling
// the same 10,000 bar rectangles straight into the raster (and filling and
// outlining them, as the chart does).
//
//   build/release/bench/chart_column
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "chart/draw/charts2d/ct_column.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_record.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_area.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/entry/ct_main.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/support/ct_colors.h"
#include "commands/host/plugin_callback.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int32_t kCategories = 1000;
constexpr int32_t kSeries = 10;
constexpr TbxRect kRaster{0, 0, 600, 800};

struct Chart {
  TbxHandle slot{};
  CtArea* area = nullptr;
  TbxHandle chart{};
  TbxPort port = 0;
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
    CtNewChartRecord(area, kCtColumnChart, 1, TbxRect{0, 0, 600, 800}, CtCreateArgs{}, series,
                     categories, names, &chart);
  }
};

Chart& TheChart() {
  static Chart chart;
  return chart;
}

void BM_LayoutPictureAndPlay(benchmark::State& state) {
  Chart& c = TheChart();
  if (!c.chart) {
    state.SkipWithError("no chart");
    return;
  }
  for (auto _ : state) {
    CtCallChartProc(c.area, kCtMsgLayout, 0, nullptr, c.chart);
    TbxPortSet(c.port);
    c.area->editor.recordingPicture = 1;
    const TbxHandle picture = TbxPictureOpen(kRaster);
    const CtChartRec* rec = CtChartOf(c.chart);
    CtDrawChart(c.area, 1, int16_t(-rec->frame.left), int16_t(-rec->frame.top), c.chart);
    TbxPictureClose();
    c.area->editor.recordingPicture = 0;
    TbxPictureDraw(picture, kRaster);
    benchmark::DoNotOptimize(TbxPixelGet(10, 10));
    TbxPictureDispose(picture);
  }
  state.counters["bars"] = double(CtRectListCount(CtColumnOf(c.chart)->rects));
}

void BM_RectanglesStraight(benchmark::State& state) {
  Chart& c = TheChart();
  if (!c.chart) {
    state.SkipWithError("no chart");
    return;
  }
  const TbxHandle rects = CtColumnOf(c.chart)->rects;
  std::vector<TbxRect> bars;
  for (int32_t k = 1; k <= CtRectListCount(rects); ++k) bars.push_back(*CtRectListAt(rects, k));
  TbxPattern solid;
  std::memset(&solid, 0xFF, sizeof solid);
  for (auto _ : state) {
    TbxPortSet(c.port);
    for (size_t k = 0; k < bars.size(); ++k) {
      CtSetForeColorLong(uint32_t(0x10203000u + (k % kSeries) * 0x11000000u));
      TbxRectFill(bars[k], solid);
    }
    benchmark::DoNotOptimize(TbxPixelGet(10, 10));
  }
  state.counters["bars"] = double(bars.size());
}

// The same bars filled and outlined with four lines each, as the chart
// outlines them: what the picture's playback draws for the bars.
void BM_RectanglesAndOutlinesStraight(benchmark::State& state) {
  Chart& c = TheChart();
  if (!c.chart) {
    state.SkipWithError("no chart");
    return;
  }
  const TbxHandle rects = CtColumnOf(c.chart)->rects;
  std::vector<TbxRect> bars;
  for (int32_t k = 1; k <= CtRectListCount(rects); ++k) bars.push_back(*CtRectListAt(rects, k));
  TbxPattern solid;
  std::memset(&solid, 0xFF, sizeof solid);
  for (auto _ : state) {
    TbxPortSet(c.port);
    for (size_t k = 0; k < bars.size(); ++k) {
      const TbxRect& r = bars[k];
      CtSetForeColorLong(uint32_t(0x10203000u + (k % kSeries) * 0x11000000u));
      TbxRectFill(r, solid);
      CtSetForeColorLong(0);
      TbxPenMoveTo(r.left, r.top);
      TbxPenLineTo(r.right, r.top);
      TbxPenLineTo(r.right, r.bottom);
      TbxPenLineTo(r.left, r.bottom);
      TbxPenLineTo(r.left, r.top);
    }
    benchmark::DoNotOptimize(TbxPixelGet(10, 10));
  }
  state.counters["bars"] = double(bars.size());
}

BENCHMARK(BM_LayoutPictureAndPlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectanglesStraight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectanglesAndOutlinesStraight)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
