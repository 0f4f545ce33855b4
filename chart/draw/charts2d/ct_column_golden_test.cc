// Column charts drawn by their proc into a raster, compared with the
// goldens in tests/goldens/charts/ pixel for pixel: a small chart of four
// categories and three series in every orientation, stacking and depth,
// with value labels, wrapped category labels and with the legend at each
// of its positions.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "chart/draw/charts2d/ct_column.h"
#include "chart/testing/chart_model_fixture.h"
#include "chart/testing/column_chart_fixture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "tests/golden.h"

namespace {

using ColumnGolden = ColumnChartTest;

struct GoldenRow {
  const char* name;
  std::function<void(ColumnChartTest*, TbxHandle)> setUp;
};

TEST_F(ColumnGolden, GoldenColumnCharts) {
  const GoldenRow rows[] = {
      {"column_upright", [](ColumnChartTest*, TbxHandle) {}},
      {"column_horizontal",
       [](ColumnChartTest* t, TbxHandle c) { t->SetTypeParams(c, 1, 0, 0, 25); }},
      {"column_stacked",
       [](ColumnChartTest* t, TbxHandle c) { t->SetTypeParams(c, 0, 1, 100, 25); }},
      {"column_stacked_100",
       [](ColumnChartTest* t, TbxHandle c) { t->SetTypeParams(c, 0, 2, 100, 25); }},
      {"column_depth", [](ColumnChartTest* t, TbxHandle c) { t->SetDepth(c, 6, -6); }},
      {"column_value_labels", [](ColumnChartTest* t, TbxHandle c) { t->SetValueLabels(c, 1, 1); }},
      {"column_legend_left", [](ColumnChartTest* t, TbxHandle c) { t->PlaceLegend(c, 1, 3); }},
      {"column_legend_above", [](ColumnChartTest* t, TbxHandle c) { t->PlaceLegend(c, 2, 1); }},
      {"column_legend_below", [](ColumnChartTest* t, TbxHandle c) { t->PlaceLegend(c, 2, 5); }},
      {"column_legend_right_bottom",
       [](ColumnChartTest* t, TbxHandle c) { t->PlaceLegend(c, 3, 4); }},
      {"column_wrapped_labels",
       [](ColumnChartTest* t, TbxHandle c) {
         CtFlatOf(c)->axisLabels[0].orientation = 5;  // wrapped at the group's width
         t->SetCategories(c, {"Northern region", "South coast", "East and islands", "West"});
       }},
      {"column_turned_labels",
       [](ColumnChartTest* t, TbxHandle c) {
         CtFlatOf(c)->axisTitles[1].block.orientation = 3;  // reads upward
         CtFlatOf(c)->axisLabels[0].orientation = 2;        // reads downward
         t->Refit(c);
       }},
  };
  for (const GoldenRow& row : rows) {
    SCOPED_TRACE(row.name);
    const TbxHandle chart = SmallChart();
    ASSERT_TRUE(chart);
    row.setUp(this, chart);
    const TbxPort port = DrawIntoPort(chart);
    EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port), std::string("charts/") + row.name));
    CtDisposeChartRecord(area_, const_cast<TbxHandle*>(&chart));
  }
}

}  // namespace
