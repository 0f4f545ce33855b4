// Flat charts of any type on the column chart's test bed: a chart of given
// series, categories and names with axis titles and the legend, laid out
// for the fixture's bounds, and the helpers the chart tests share.
#pragma once

#include <string>

#include "chart/module/data/ct_chart_record.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/testing/column_chart_fixture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "tests/golden.h"

class FlatChartTest : public ColumnChartTest {
 public:
  // For the set-ups of the tables of cases.
  using ChartModelTest::Alpha;
  using ChartModelTest::Reals;
  using ChartModelTest::Series;
  // The data handles pass to the chart; none when the type refuses them
  // (*error gets the code).
  TbxHandle NewChart(int8_t type, TbxHandle series, TbxHandle categories, TbxHandle names,
                     int16_t* error = nullptr) {
    TbxHandle chart{};
    const int16_t e = CtNewChartRecord(area_, type, 1, kBounds, CtCreateArgs{}, series, categories,
                                       names, &chart);
    if (error != nullptr) *error = e;
    if (e != 0) return TbxHandle{};
    charts_.push_back(chart);
    SetTitle(chart, 0, "Region");
    SetTitle(chart, 1, "Sales");
    CtShowLegend(area_, true, chart);
    Refit(chart);
    return chart;
  }
  // Four categories and three series, as the column chart's small chart.
  TbxHandle Small(int8_t type) {
    return NewChart(
        type, Series({Reals({12, 30, 22, 41}), Reals({25, 18, 35, 28}), Reals({8, 14, 20, 33})}),
        Alpha({"North", "South", "East", "West"}), Alpha({"2024", "2025", "2026"}));
  }
  int32_t HitAt(TbxHandle chart, TbxPoint p) {
    int32_t result = -1;
    CtSendHitTest(area_, &result, p, chart);
    return result;
  }
  testing::AssertionResult Golden(TbxHandle chart, const std::string& name) {
    const TbxPort port = DrawIntoPort(chart);
    return MatchesGolden(*TbxPortRaster(port), "charts/" + name);
  }
  // A pixel of the last port drawn into, as 0xRRGGBB.
  uint32_t PixelAt(TbxPort port, int16_t h, int16_t v) {
    const TbxRaster* r = TbxPortRaster(port);
    return r->At(h, v) & 0xFFFFFF;
  }
  // How many pixels of the port show the colour (a packed CtFillStyle colour).
  static int CountColour(TbxPort port, uint32_t packed) {
    const TbxRaster* r = TbxPortRaster(port);
    const uint32_t want = packed >> 8;
    int n = 0;
    for (uint32_t p : r->pixels) n += (p & 0xFFFFFF) == want;
    return n;
  }
  uint32_t SeriesColour(TbxHandle chart, int32_t j) {
    const uint8_t* e = CtStyleTableEntry(CtChartOf(chart)->seriesFills, 14, j);
    return e != nullptr ? CtLoad<CtFillStyle>(e, 0).color : 0;
  }
  void TearDown() override {
    for (TbxHandle& c : charts_) CtDisposeChartRecord(area_, &c);
    ColumnChartTest::TearDown();
  }

 protected:
  std::vector<TbxHandle> charts_;
};
