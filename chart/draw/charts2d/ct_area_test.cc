// Area charts: their goldens (overlapping layers and stacked series with
// depth, flat and horizontal), where the series' points lie, negatives on
// the negatives, the top faces of a stack, the refusal of one category,
// the options dialog on the fake host and a series hit in its layer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chart/draw/charts2d/ct_area.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/testing/fake_options_dialog.h"
#include "chart/testing/flat_chart_fixture.h"
#include "chart/testing/picture_listing.h"
#include "platform/tbx_picture.h"

namespace {

class AreaChart : public FlatChartTest {
 public:
  void SetParams(TbxHandle chart, int16_t horizontal, int16_t stack) {
    const TbxHandle h = CtNewHandleLocked(6);
    const int16_t v[3] = {2, horizontal, stack};
    std::memcpy(CtHandleData(h), v, sizeof v);
    CtSendSetTypeParams(area_, h, chart);
    CtDisposeHandle(h);
    Refit(chart);
  }
  CtAreaShape Shape(TbxHandle chart, int32_t series) {
    CtAreaShape s;
    EXPECT_TRUE(CtAreaSeriesShape(area_, series, chart, &s));
    return s;
  }
  int PolygonsOf(TbxHandle chart, int32_t series) {
    TbxPortSet(NewPort());
    const TbxHandle picture = TbxPictureOpen(kPort);
    CtAreaDrawSeries(area_, 0, series, chart);
    TbxPictureClose();
    int n = 0;
    for (const std::string& l : PictureListing(picture)) n += l.rfind("poly", 0) == 0;
    TbxPictureDispose(picture);
    return n;
  }
};

TEST_F(AreaChart, GoldenAreaCharts) {
  struct Row {
    const char* name;
    std::function<void(AreaChart*, TbxHandle)> setUp;
  };
  const Row rows[] = {
      {"area_overlapping", [](AreaChart*, TbxHandle) {}},
      {"area_overlapping_depth", [](AreaChart* t, TbxHandle c) { t->SetDepth(c, 8, -6); }},
      {"area_stacked_depth",
       [](AreaChart* t, TbxHandle c) {
         t->SetParams(c, 0, 1);
         t->SetDepth(c, 8, -6);
       }},
      {"area_stacked_100_horizontal", [](AreaChart* t, TbxHandle c) { t->SetParams(c, 1, 2); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TbxHandle chart = NewChart(
        1, Series({Reals({30, 22, 41, 35}), Reals({25, 18, 25, 28}), Reals({8, 14, 10, 13})}),
        Alpha({"North", "South", "East", "West"}), Alpha({"2024", "2025", "2026"}));
    ASSERT_TRUE(chart);
    row.setUp(this, chart);
    EXPECT_TRUE(Golden(chart, row.name));
  }
}

TEST_F(AreaChart, TwoCategoriesSpanThePlotWithOneSegmentPerSeries) {
  const TbxHandle chart =
      NewChart(1, Series({Reals({3, 7}), Reals({5, 2})}), Alpha({"A", "B"}), Alpha({"x", "y"}));
  const TbxRect p = CtChartOf(chart)->plotRect;
  for (int32_t b = 1; b <= 2; ++b) {
    const CtAreaShape s = Shape(chart, b);
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_EQ(s.points[0].h, p.left);
    EXPECT_EQ(s.points[1].h, p.right);
    EXPECT_EQ(s.start.h, p.left);
    EXPECT_EQ(s.end.h, p.right);
  }
}

TEST_F(AreaChart, NegativesStackOnTheNegatives) {
  const TbxHandle chart = NewChart(1, Series({Reals({10, -4}), Reals({-6, 8}), Reals({5, -3})}),
                                   Alpha({"A", "B"}), Alpha({"x", "y", "z"}));
  SetParams(chart, 0, 1);
  const CtChartRec* c = CtChartOf(chart);
  auto v = [&](double x) {
    return int16_t(c->plotRect.bottom -
                   std::trunc((x - c->valueMin.get()) * c->pixelsPerUnit.get()));
  };
  // Category A: 10, then -6 on its own, then 10 + 5; B: -4, 8, -4 - 3.
  const double sums[3][2] = {{10, -4}, {-6, 8}, {15, -7}};
  for (int32_t b = 1; b <= 3; ++b) {
    const CtAreaShape s = Shape(chart, b);
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(s.points[size_t(i)].v, v(sums[b - 1][i])) << b << "/" << i;
  }
}

TEST_F(AreaChart, OverlappingLayersLieOneDepthApart) {
  const TbxHandle chart = Small(1);
  SetDepth(chart, 6, -4);
  const CtChartRec* c = CtChartOf(chart);
  for (int32_t b = 1; b <= 3; ++b) {
    const CtAreaShape s = Shape(chart, b);
    EXPECT_EQ(s.start.h, c->plotRect.left + b * 6) << b;
    EXPECT_EQ(s.start.v, CtFlatOf(chart)->axes[0].position + b * -4) << b;
  }
  // A point of the front layer's face belongs to series 1.
  const CtAreaShape front = Shape(chart, 1);
  const TbxPoint inside{int16_t(front.start.v - 2), int16_t(front.start.h + 20)};
  EXPECT_EQ(HitAt(chart, inside), (kCtPartSeries << 16) | 1);
}

TEST_F(AreaChart, OnlyTheStackTopAndSeriesBelowAnEmptyFillGetTopFaces) {
  const TbxHandle chart = Small(1);
  SetParams(chart, 0, 1);
  SetDepth(chart, 6, -4);
  const int below = PolygonsOf(chart, 1), top = PolygonsOf(chart, 3);
  EXPECT_LT(below, top);
  // With series 2 unfilled, series 1 shows its top faces too.
  CtFillStyle none{};
  CtSendSetFill(area_, 1, none, kCtPartSeries, 200, chart);
  EXPECT_EQ(PolygonsOf(chart, 1), top);
}

TEST_F(AreaChart, OneCategoryIsRefused) {
  int16_t e = 0;
  EXPECT_FALSE(NewChart(1, Series({Reals({3})}), Alpha({"A"}), Alpha({"x"}), &e));
  EXPECT_EQ(e, kCtErrSeriesCategories);
  const TbxHandle column = NewChart(2, Series({Reals({3})}), Alpha({"A"}), Alpha({"x"}));
  EXPECT_EQ(CtChangeChartType(area_, 1, column), kCtErrSeriesCategories);
  EXPECT_EQ(CtChartOf(column)->chartType, 2);
  const TbxHandle chart = Small(1);
  EXPECT_EQ(CtSendSetData(area_, Series({Reals({1})}), Alpha({"A"}), Alpha({"x"}), chart),
            kCtErrSeriesCategories);
  EXPECT_EQ(CtArrayCount(CtChartOf(chart)->categories), 4);
}

TEST_F(AreaChart, AHorizontalChartMovesItsCategoryAxisAcross) {
  const TbxHandle chart = Small(1);
  SetParams(chart, 1, 0);
  const int16_t before = CtFlatOf(chart)->axes[0].position;
  CtOffsetChart(area_, 30, 7, chart);
  EXPECT_EQ(CtFlatOf(chart)->axes[0].position, before + 30);
}

TEST_F(AreaChart, TheDialogSetsTheStacking) {
  FakeHost host;
  const TbxHandle chart = Small(1);
  FakeOptionsDialog dialog;
  dialog.Install(host);
  dialog.hits = {"vStack", "vProp"};
  dialog.changes["vStack"] = {{"vStack", 1}};
  dialog.changes["vProp"] = {{"vProp", 1}, {"vHoriz", 1}};
  EXPECT_TRUE(CtSendOptionsDialog(area_, 0, chart));
  EXPECT_EQ(dialog.form, "ct_AreaChartOptions");
  EXPECT_TRUE(dialog.enabled["vProp"]);
  EXPECT_EQ(CtAreaOfChart(chart)->stackMode, 2);
  EXPECT_EQ(CtAreaOfChart(chart)->horizontal, 1);
}

}  // namespace
