// Line charts: their goldens (lines with and without markers, ribbons with
// depth, markers only), points on the running sums of a stacked chart,
// one category, the type 5 depth rule, the options dialog on the fake host
// and the type block's round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "chart/draw/charts2d/ct_line.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/testing/fake_host.h"
#include "chart/testing/fake_options_dialog.h"
#include "chart/testing/flat_chart_fixture.h"

namespace {

class LineChart : public FlatChartTest {
 public:
  void SetParams(TbxHandle chart, int16_t horizontal, int16_t stacked, int16_t markers) {
    const TbxHandle h = CtNewHandleLocked(8);
    const int16_t v[4] = {3, horizontal, stacked, markers};
    std::memcpy(CtHandleData(h), v, sizeof v);
    CtSendSetTypeParams(area_, h, chart);
    CtDisposeHandle(h);
    Refit(chart);
  }
  static TbxPoint CentreOf(const TbxRect& r) {
    return TbxPoint{int16_t((r.top + r.bottom) >> 1), int16_t((r.left + r.right) >> 1)};
  }
};

TEST_F(LineChart, GoldenLineCharts) {
  struct Row {
    const char* name;
    int8_t type;
    std::function<void(LineChart*, TbxHandle)> setUp;
  };
  const Row rows[] = {
      {"line_markers", 4, [](LineChart*, TbxHandle) {}},
      {"line_plain", 4, [](LineChart* t, TbxHandle c) { t->SetParams(c, 0, 0, 0); }},
      {"line_depth", 4, [](LineChart* t, TbxHandle c) { t->SetDepth(c, 8, -6); }},
      {"line_markers_only", 5, [](LineChart*, TbxHandle) {}},
      {"line_stacked_horizontal", 4, [](LineChart* t, TbxHandle c) { t->SetParams(c, 1, 1, 1); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TbxHandle chart = Small(row.type);
    ASSERT_TRUE(chart);
    row.setUp(this, chart);
    EXPECT_TRUE(Golden(chart, row.name));
  }
}

TEST_F(LineChart, StackedPointsSitOnTheRunningSums) {
  const TbxHandle chart = NewChart(4, Series({Reals({10, -5}), Reals({20, -15}), Reals({-4, 30})}),
                                   Alpha({"A", "B"}), Alpha({"x", "y", "z"}));
  SetParams(chart, 0, 1, 1);
  const CtChartRec* c = CtChartOf(chart);
  const CtLineData* d = CtLineOf(chart);
  ASSERT_EQ(CtRectListCount(d->rects), 6);
  // Category A: 10, 10 + 20, then -4 on the negatives; B: -5, -20, 30.
  const double sums[2][3] = {{10, 30, -4}, {-5, -20, 30}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) {
      SCOPED_TRACE(std::to_string(i) + "/" + std::to_string(j));
      const TbxPoint p = CentreOf(*CtRectListAt(d->rects, i * 3 + j + 1));
      const double off = std::trunc((sums[i][j] - c->valueMin.get()) * c->pixelsPerUnit.get());
      EXPECT_EQ(p.v, int16_t(c->plotRect.bottom - off));
      // Categories sit in the middle of their intervals.
      const int w = c->plotRect.right - c->plotRect.left;
      EXPECT_NEAR(p.h, c->plotRect.left + w / 4.0 + i * w / 2.0, 1.0);
    }
}

TEST_F(LineChart, OneCategoryDrawsOnlyMarkersAndNothingWithDepth) {
  auto one = [&](int8_t type) {
    // Series 2 draws in black, as the axes do: only series 1 is counted.
    const TbxHandle chart =
        NewChart(type, Series({Reals({5}), Reals({95})}), Alpha({"Only"}), Alpha({"a", "b"}));
    CtShowLegend(area_, false, chart);
    Refit(chart);
    return chart;
  };
  const TbxHandle flat = one(4);
  // An 8 x 8 marker fill; its outline runs on its right and bottom edges
  // too (the pen hangs right and down), leaving 7 x 7 of the fill.
  const int interior = 7 * 7;
  EXPECT_EQ(CountColour(DrawIntoPort(flat), SeriesColour(flat, 1)), interior);
  const TbxHandle deep = one(4);
  SetDepth(deep, 6, -6);
  const TbxPort port = DrawIntoPort(deep);
  EXPECT_EQ(CountColour(port, SeriesColour(deep, 1)), 0);
}

TEST_F(LineChart, MarkersOnlyClearTheDepthAndDrawFlat) {
  const TbxHandle chart = Small(4);
  SetDepth(chart, 6, -6);
  ASSERT_EQ(CtChangeChartType(area_, 5, chart), 0);
  Refit(chart);
  EXPECT_EQ(CtFlatOf(chart)->depthH, 0);
  EXPECT_EQ(CtFlatOf(chart)->depthV, 0);
  EXPECT_EQ(CtLineOf(chart)->markers, 1);
  // The markers only chart has no line attributes.
  CtChartOf(chart)->selKind = kCtPartSeries;
  EXPECT_EQ(uint32_t(CtSendAttrMask(area_, chart)) & 0x02200000u, 0u);
  // A series is found at its marker.
  const TbxRect r = *CtRectListAt(CtLineOf(chart)->rects, 2);
  EXPECT_EQ(HitAt(chart, CentreOf(r)), (kCtPartSeries << 16) | 2);
}

TEST_F(LineChart, ALineIsHitBetweenItsPoints) {
  const TbxHandle chart = Small(4);
  SetParams(chart, 0, 0, 0);
  const CtLineData* d = CtLineOf(chart);
  const TbxPoint a = CentreOf(*CtRectListAt(d->rects, 3)), b = CentreOf(*CtRectListAt(d->rects, 6));
  const TbxPoint mid{int16_t((a.v + b.v) / 2), int16_t((a.h + b.h) / 2)};
  EXPECT_EQ(HitAt(chart, mid), (kCtPartSeries << 16) | 3);
}

TEST_F(LineChart, TheDialogChoosesTheTypeAndMarkers) {
  FakeHost host;
  const TbxHandle chart = Small(4);
  struct Row {
    const char* hit;
    int8_t type;
    uint8_t markers;
  };
  const Row rows[] = {{"vRb1", 5, 1}, {"vRb2", 4, 0}, {"vRb3", 4, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.hit);
    FakeOptionsDialog dialog;
    dialog.Install(host);
    dialog.hits = {row.hit};
    dialog.changes[row.hit] = {{"vStack", 1}};
    EXPECT_TRUE(CtSendOptionsDialog(area_, 0, chart));
    EXPECT_EQ(dialog.form, "ct_LineChartOptions");
    EXPECT_TRUE(dialog.closed);
    EXPECT_EQ(CtChartOf(chart)->chartType, row.type);
    EXPECT_EQ(CtLineOf(chart)->markers, row.markers);
    EXPECT_EQ(CtLineOf(chart)->stacked, 1);
  }
  FakeOptionsDialog cancelled;
  cancelled.Install(host);
  cancelled.hits = {"vRb2"};
  cancelled.cancel = true;
  EXPECT_FALSE(CtSendOptionsDialog(area_, 0, chart));
  EXPECT_EQ(CtChartOf(chart)->chartType, 4);
  EXPECT_EQ(CtLineOf(chart)->markers, 1);
  // Date values cannot be stacked.
  EXPECT_TRUE(cancelled.enabled["vStack"]);
}

}  // namespace
