// The axis, scale, legend and view routines on charts made by routine 27:
// how stored positions read as sides, what a set-routine keeps, and the
// settings a chart's type does not have.
#include "chart/module/routines/ct_axis_routines.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "chart/draw/charts2d/ct_column.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/testing/chart_test_support.h"
#include "chart/testing/routine_params.h"
#include "platform/tbx_memory.h"

namespace {

class AxisRoutines : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_EQ(Start(), 0);
    area_ = NewArea();
  }
  // A chart of 2 categories made by routine 27: one series, two for an XY
  // chart (its X values and its Y values).
  int32_t NewChart(int16_t type) {
    const bool xy = type == kCtXYChart;
    Array cats = Reals({1, 2}), names = xy ? Reals({1, 2}) : Reals({1});
    Array values = xy ? Reals({1, 2, 3, 4}) : Reals({3, 4});
    int32_t reference = area_, result = 0;
    int16_t placement = 1;
    void* params[] = {&reference, &type, &placement, cats.cell, names.cell, values.cell, nullptr};
    CtMain(27, params, &slot_, &result);
    return result;
  }
  TbxHandle ChartOf(int32_t id) {
    TbxHandle object{};
    CtFindObject(CtAreaOf(TbxHandle{uint32_t(area_)}), kCtChart, id, &object);
    return CtChartOfObject(object);
  }
  // Runs routine n; its error code.
  int32_t Run(int16_t n, Params& p) {
    int32_t result = 0;
    CtMain(n, p.Pointers(), &slot_, &result);
    return LastError();
  }
  int32_t area_ = 0;
};

TEST_F(AxisRoutines, LabelSidesFollowTheAxisDirection) {
  const int32_t bars = NewChart(kCtColumnChart), cube = NewChart(kCt3DColumnChart);
  ASSERT_GT(bars, 0);
  ASSERT_GT(cube, 0);
  CtColumnOf(ChartOf(bars))->horizontal = 1;
  CtFlatOf(ChartOf(bars))->axisLabels[0].position = 1;
  CtFlatOf(ChartOf(bars))->axisLabels[1].position = 1;
  for (int i = 0; i < 3; ++i) Ct3DOf(ChartOf(cube))->axisLabels[i].position = 2;
  struct Case {
    const char* what;
    int32_t chart;
    int16_t axis, side, error;
  } cases[] = {
      {"horizontal bars: categories left", bars, 0, 2, 0},
      {"horizontal bars: values bottom", bars, 2, 3, 0},
      {"flat chart has no series axis", bars, 1, -32000, 47},
      {"3-D categories: 2 is top", cube, 0, 1, 0},
      {"3-D series: 2 is left", cube, 1, 2, 0},
      {"3-D values: 2 is right", cube, 2, 4, 0},
      {"axis code 3", cube, 3, -32000, 47},
  };
  for (const Case& c : cases) {
    Params p(area_);
    p.Long(c.chart).Int(c.axis).Out(4);
    EXPECT_EQ(Run(30, p), c.error) << c.what;
    EXPECT_EQ(p.IntAt(3), c.side) << c.what;
  }
}

TEST_F(AxisRoutines, SettingLabelsKeepsWhatIsNotGiven) {
  const int32_t cube = NewChart(kCt3DColumnChart);
  const TbxHandle chart = ChartOf(cube);
  Ct3DOf(chart)->axisLabels[0].position = 2;
  Params far(area_);
  far.Long(cube).Int(0).Int(1).Int(9).Text("").Int(0);
  ASSERT_EQ(Run(31, far), 0);
  EXPECT_EQ(Ct3DOf(chart)->axisLabels[0].position, 2) << "only the near side can be chosen";
  EXPECT_EQ(CtChartOf(chart)->catLabelFreq, 1) << "frequency 0 stores 1";
  EXPECT_EQ(CtChartOf(chart)->autoCatLabelFreq, 0);
  Params near(area_);
  near.Long(cube).Int(0).Int(3).Int(2).Text("").Int(-1);
  ASSERT_EQ(Run(31, near), 0);
  EXPECT_EQ(Ct3DOf(chart)->axisLabels[0].position, 1);
  EXPECT_EQ(Ct3DOf(chart)->axisLabels[0].orientation, 2);
  EXPECT_EQ(CtChartOf(chart)->autoCatLabelFreq, 1);
  EXPECT_EQ(CtChartOf(chart)->catLabelFreq, 1) << "the automatic flag keeps the frequency";
  Params read(area_);
  read.Long(cube).Int(0).Out(4);
  ASSERT_EQ(Run(30, read), 0);
  EXPECT_EQ(read.IntAt(3), 3);
  EXPECT_EQ(read.IntAt(6), -1);
}

TEST_F(AxisRoutines, ScalesRefuseBadUnitsAndKeepBadDates) {
  const int32_t id = NewChart(kCtColumnChart);
  CtChartRec* c = CtChartOf(ChartOf(id));
  c->valueMin.set(5);
  Params bad(area_);
  bad.Long(id).Real(1).Real(1).Real(1).Real(1).Real(0).Real(9).Real(-32000).Real(1);
  EXPECT_EQ(Run(41, bad), 34);
  EXPECT_EQ(c->valueMin.get(), 5) << "nothing changes";
  Params set(area_);
  set.Long(id).Real(0).Real(-1).Real(1).Real(1).Real(2).Real(-32000).Real(5).Real(1);
  ASSERT_EQ(Run(41, set), 0);
  c = CtChartOf(ChartOf(id));
  Params get(area_);
  get.Long(id).Out(8);
  ASSERT_EQ(Run(40, get), 0);
  EXPECT_EQ(get.RealAt(2), 0);
  EXPECT_EQ(get.RealAt(6), 2);
  Params notDates(area_);
  notDates.Long(id).Out(10);
  EXPECT_EQ(Run(42, notDates), 55) << "a linear scale is not a date scale";
  // A date scale: a date of 0/0/0 leaves the first date as it was.
  c->valueScale = 2;
  c->autoMin = 0;
  c->valueMin.set(1000);
  Params dates(area_);
  dates.Long(id).Real(0).Real(0).Real(0).Real(0).Date(0, 0, 0).Date(1, 2, 2000);
  dates.Int(3).Int(7).Int(1).Int(-32000);
  ASSERT_EQ(Run(43, dates), 0);
  c = CtChartOf(ChartOf(id));
  EXPECT_EQ(c->valueMin.get(), 1000);
  EXPECT_EQ(c->majorDateUnit, 4);
  Params back(area_);
  back.Long(id).Out(10);
  ASSERT_EQ(Run(42, back), 0);
  EXPECT_EQ(back.DateAt(7), (std::array<int16_t, 3>{1, 2, 2000}));
  EXPECT_EQ(back.IntAt(8), 3);
  EXPECT_EQ(back.IntAt(9), 7);
  EXPECT_EQ(back.IntAt(10), 1);
}

TEST_F(AxisRoutines, SettingsATypeDoesNotHave) {
  const int32_t column = NewChart(kCtColumnChart), cube = NewChart(kCt3DColumnChart);
  const int32_t xy = NewChart(kCtXYChart);
  ASSERT_GT(xy, 0) << LastError();
  struct Case {
    const char* what;
    int16_t routine;
    int32_t chart;
    int16_t axis, error;
  } cases[] = {
      {"axis options of a 3-D chart", 33, cube, 0, 55},
      {"series axis options of a flat chart", 33, column, 1, 47},
      {"value axis options", 33, column, 2, 0},
      {"X date scale of a column chart", 114, column, 0, 31},
      {"X scale of a column chart", 112, column, 0, 31},
      {"X scale of an XY chart", 112, xy, 0, 0},
      {"X date scale of a numeric XY chart", 114, xy, 0, 55},
      {"3-D view of a flat chart", 48, column, 0, 55},
      {"depth of an XY chart", 46, xy, 0, 55},
      {"depth of a column chart", 46, column, 0, 0},
      {"a routine on a non-chart reference", 48, 999, 0, 12},
  };
  for (const Case& c : cases) {
    Params p(area_);
    p.Long(c.chart).Int(c.axis).Out(10);
    EXPECT_EQ(Run(c.routine, p), c.error) << c.what;
  }
  Params grid(area_);
  grid.Long(column).Int(0).Int(2).Int(1);
  EXPECT_EQ(Run(32, grid), 48);
  Params major(area_);
  major.Long(column).Int(2).Int(1).Int(1);
  ASSERT_EQ(Run(32, major), 0);
  EXPECT_EQ(CtFlatOf(ChartOf(column))->valueGrid[1].shown, 1);
}

TEST_F(AxisRoutines, ViewLegendAndTitleRoundTrips) {
  const int32_t cube = NewChart(kCt3DColumnChart), column = NewChart(kCtColumnChart);
  Ct3DTail* t = Ct3DOf(ChartOf(cube));
  t->rotation = 20 << 16;
  t->elevation = 10 << 16;
  Params view(area_);
  view.Long(cube).Real(95).Real(30);
  ASSERT_EQ(Run(49, view), 0);
  Params angles(area_);
  angles.Long(cube).Out(2);
  ASSERT_EQ(Run(48, angles), 0);
  EXPECT_EQ(angles.RealAt(2), 20) << "95 degrees is out of range";
  EXPECT_EQ(angles.RealAt(3), 30);

  Params legend(area_);
  legend.Long(column).Int(1).Int(-1).Int(-1).Int(-1).Int(0).Int(10).Int(20);
  ASSERT_EQ(Run(39, legend), 0);
  Params read(area_);
  read.Long(column).Out(7);
  ASSERT_EQ(Run(38, read), 0);
  EXPECT_EQ(read.IntAt(2), 1);
  EXPECT_EQ(read.IntAt(6), 0);
  EXPECT_EQ(read.IntAt(7), 10);
  EXPECT_EQ(read.IntAt(8), 20);
  Params placed(area_);
  placed.Long(column).Int(-1).Int(-1).Int(-1).Int(-1).Int(8).Int(0).Int(0);
  ASSERT_EQ(Run(39, placed), 0);
  ASSERT_EQ(Run(38, read), 0);
  EXPECT_EQ(read.IntAt(6), 8);

  Params title(area_);
  title.Long(column).Int(2).Int(4).Int(1).Text("Sales");
  ASSERT_EQ(Run(45, title), 0);
  Params back(area_);
  back.Long(column).Int(2).Out(3);
  ASSERT_EQ(Run(44, back), 0);
  EXPECT_EQ(back.IntAt(3), 4) << "the value title of upright columns is vertical";
  EXPECT_EQ(back.IntAt(4), 1);
  EXPECT_EQ(back.TextAt(5), "Sales");
}

}  // namespace
