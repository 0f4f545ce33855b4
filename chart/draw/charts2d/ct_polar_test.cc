// The polar chart: points of angle and radius (0 up, 90 to the right), the
// pairs of series and their legend, the square plot of a wide frame, the
// checks of a type change, the hit test of a point, and its golden.
#include <gtest/gtest.h>

#include <string>

#include "chart/draw/charts2d/ct_polar.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/testing/column_chart_fixture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "tests/golden.h"

namespace {

class PolarChart : public ColumnChartTest {
 protected:
  // Radii and angles of two pairs, and a fifth series without a partner.
  TbxHandle Polar(int series = 5) {
    const std::initializer_list<double> columns[5] = {
        {10, 25, 40, 18}, {0, 90, 200, 300}, {30, 12, 22, 35}, {45, 135, 250, 330}, {1, 2, 3, 4}};
    TbxHandle list{};
    CtNewSeriesList(series, &list);
    for (int s = 0; s < series; ++s) CtSeriesPut(list, s, CtSeriesEntry{0, {}, Reals(columns[s])});
    TbxHandle chart{};
    const int16_t e = CtNewChartRecord(area_, kCtPolarChart, 1, kBounds, CtCreateArgs{}, list,
                                       Alpha({"N", "E", "S", "W"}),
                                       Alpha({"Wind", "Dir", "Gust", "", "Rain"}), &chart);
    EXPECT_EQ(e, 0);
    if (e != 0) {
      CtDisposeArrayList(area_, &list);
      return {};
    }
    CtShowLegend(area_, true, chart);
    Refit(chart);
    return chart;
  }
  std::string LegendName(TbxHandle chart, int i) {
    const TbxHandle entries = CtChartOf(chart)->legend.entries;
    const TbxHandle text = CtLoad<TbxHandle>(CtHandleData(entries), 2 + 20 * (i - 1) + 16);
    const auto* c = static_cast<const char*>(CtHandleData(text));
    return c != nullptr ? std::string(c, size_t(CtHandleSize(text))) : std::string();
  }
};

TEST_F(PolarChart, AngleZeroPointsUpAndNinetyToTheRight) {
  struct Case {
    int32_t angle;
    int16_t v, h;
  } cases[] = {{0, -50, 0}, {90, 0, 50}, {180, 50, 0}, {270, 0, -50}, {450, 0, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const TbxPoint p = CtPolarPoint(c.angle, 50 << 16);
    EXPECT_EQ(p.v, c.v);
    EXPECT_EQ(p.h, c.h);
  }
  const TbxPoint diagonal = CtPolarPoint(45, 100 << 16);
  EXPECT_NEAR(diagonal.h, 71, 1);
  EXPECT_NEAR(diagonal.v, -71, 1);
}

TEST_F(PolarChart, SeriesComeInPairsWithOneStyleAndLegendEntryEach) {
  TbxHandle chart = Polar();
  EXPECT_EQ(CtPolarPairs(chart), 2);
  const CtChartRec* c = CtChartOf(chart);
  EXPECT_EQ(CtStyleTableCount(c->seriesFills, 14), 2);
  EXPECT_EQ(CtStyleTableCount(c->seriesLines, 16), 2);
  EXPECT_EQ(CtLoad<int16_t>(CtHandleData(c->legend.entries), 0), 2);
  EXPECT_EQ(LegendName(chart, 1), "Wind-Dir");
  EXPECT_EQ(LegendName(chart, 2), "Gust");
  CtDisposeChartRecord(area_, &chart);
  // Three series: one pair, the third left out.
  chart = Polar(3);
  EXPECT_EQ(CtPolarPairs(chart), 1);
  EXPECT_EQ(CtStyleTableCount(CtChartOf(chart)->seriesFills, 14), 1);
  EXPECT_EQ(CtChartOf(chart)->tips.content & 2, 0);
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(PolarChart, AWideFrameGivesASquarePlotOfItsHeight) {
  TbxHandle chart = Polar();
  struct Case {
    int16_t width, height, side;
  } cases[] = {{300, 120, 120}, {90, 200, 90}, {150, 150, 150}};
  for (const Case& k : cases) {
    CtPolarLayout(area_, chart, k.width, k.height);
    const TbxRect p = CtChartOf(chart)->plotRect;
    EXPECT_EQ(p.top, 0);
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.bottom, k.side);
    EXPECT_EQ(p.right, k.side);
  }
  // Fitted into wide bounds, the plot stays square.
  CtSetChartBounds(area_, TbxRect{0, 0, 200, 600}, chart);
  Refit(chart);
  const TbxRect p = CtChartOf(chart)->plotRect;
  EXPECT_EQ(p.right - p.left, p.bottom - p.top);
  EXPECT_LT(p.bottom - p.top, 200);
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(PolarChart, ATypeChangeNeedsTwoSeriesOfNumbers) {
  TbxHandle one = Chart(kCtColumnChart);
  EXPECT_EQ(CtChangeChartType(area_, kCtPolarChart, one), 0);  // two series
  CtDisposeChartRecord(area_, &one);
  TbxHandle chart{};
  ASSERT_EQ(CtNewChartRecord(area_, kCtColumnChart, 1, kBounds, CtCreateArgs{},
                             Series({Reals({1, 2})}), Integers({1, 2}), Integers({1}), &chart),
            0);
  EXPECT_EQ(CtChangeChartType(area_, kCtPolarChart, chart), 29);
  EXPECT_EQ(CtChartOf(chart)->chartType, kCtColumnChart);
  CtChartOf(chart)->valueScale = 2;
  EXPECT_EQ(CtChangeChartType(area_, kCtPolarChart, chart), 66);
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(PolarChart, APointIsHitAtItsAngleAndRadius) {
  TbxHandle chart = Polar();
  const CtChartRec* c = CtChartOf(chart);
  const CtPolarCircle o = CtPolarCentre(c->plotRect);
  // Pair 1, point 2: radius 25 at 90 degrees, right of the centre.
  const double rho = (25 - c->valueMin.get()) * c->pixelsPerUnit.get();
  const TbxPoint at{o.v, int16_t(o.h + int16_t(rho))};
  int32_t result = 0;
  CtSendHitTest(area_, &result, at, chart);
  EXPECT_EQ(result, (kCtPartSeries << 16) | 1);
  CtDataPointQuery q{};
  q.point = at;
  CtCallChartProc(area_, kCtMsgDataPoint, reinterpret_cast<intptr_t>(&q), nullptr, chart);
  EXPECT_EQ(q.series, 1);
  EXPECT_EQ(q.category, 2);
  CtDisposeHandle(q.text);
  // Halfway there, nothing.
  CtSendHitTest(area_, &result, TbxPoint{int16_t(o.v - 3), int16_t(o.h + int16_t(rho / 2))}, chart);
  EXPECT_EQ(result, 0);
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(PolarChart, GoldenPolarChart) {
  TbxHandle chart = Polar();
  const TbxPort port = DrawIntoPort(chart);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port), "charts/polar"));
  CtDisposeChartRecord(area_, &chart);
}

}  // namespace
