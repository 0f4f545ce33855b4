// XY charts: their goldens (arrows with regression lines, markers of each
// style on shared X values), which series are plotted, vertical
// regressions, the data ranges of numbers and dates, the style rules of
// message 9, points off the axes, arrowheads of one position, the options
// dialog on the fake host, and a chart of shared X values kept through a
// document.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts2d/ct_xy.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/support/ct_text.h"
#include "chart/testing/fake_options_dialog.h"
#include "chart/testing/flat_chart_fixture.h"

namespace {

class XYChart : public FlatChartTest {
 public:
  // Pairs of X and Y series.
  TbxHandle Pairs(std::initializer_list<TbxHandle> series,
                  std::initializer_list<const char*> names) {
    return NewChart(8, Series(series), Integers({1, 2, 3, 4, 5}), Alpha(names));
  }
  void SetParams(TbxHandle chart, int16_t points, int16_t lines, int16_t regression,
                 int16_t* back = nullptr) {
    const TbxHandle h = CtNewHandleLocked(8);
    const int16_t v[4] = {3, points, lines, regression};
    std::memcpy(CtHandleData(h), v, sizeof v);
    CtSendSetTypeParams(area_, h, chart);
    if (back != nullptr) std::memcpy(back, CtHandleData(h), 8);
    CtDisposeHandle(h);
    Refit(chart);
  }
  CtArea* area() { return area_; }
};

TEST_F(XYChart, GoldenXYCharts) {
  struct Row {
    const char* name;
    std::function<TbxHandle(XYChart*)> make;
  };
  const Row rows[] = {
      {"xy_arrows_regression",
       [](XYChart* t) {
         const TbxHandle c = t->Pairs({t->Reals({1, 3, 4, 7, 9}), t->Reals({2, 5, 4, 8, 11}),
                                       t->Reals({2, 4, 6, 8, 10}), t->Reals({9, 7, 7, 4, 2})},
                                      {"Dose", "Effect", "Time", "Rest"});
         t->SetParams(c, 2, 2, 1);
         return c;
       }},
      {"xy_shared_markers",
       [](XYChart* t) {
         const TbxHandle c =
             t->NewChart(80, t->Series({t->Reals({3, 5, 2, 6}), t->Reals({1, 2, 4, 3})}),
                         t->Reals({0.5, 1.5, 2.5, 3.5}), t->Alpha({"Sun", "Rain"}));
         t->SetParams(c, 3, 1, 0);
         return c;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TbxHandle chart = row.make(this);
    ASSERT_TRUE(chart);
    EXPECT_TRUE(Golden(chart, row.name));
  }
}

TEST_F(XYChart, ThreeSeriesWithoutSharedXPlotOnePair) {
  const TbxHandle chart = Pairs({Reals({1, 2}), Reals({3, 4}), Reals({5, 6})}, {"a", "b", "c"});
  EXPECT_EQ(CtXYPlottedCount(chart), 1);
  EXPECT_EQ(CtXYOf(chart)->sharedX, 0);
  EXPECT_EQ(CtChartOf(chart)->chartType, 8);
  // The legend names the pair.
  uint8_t text[256] = {0};
  const TbxHandle entries = CtChartOf(chart)->legend.entries;
  EXPECT_EQ(CtLoad<int16_t>(CtHandleData(entries), 0), 1);
  CtHandleToPString(CtLoad<TbxHandle>(CtHandleData(entries), 2 + 16), text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "a-b");
  const TbxHandle shared = NewChart(80, Series({Reals({1, 2}), Reals({3, 4}), Reals({5, 6})}),
                                    Reals({1, 2}), Alpha({"a", "b", "c"}));
  EXPECT_EQ(CtXYPlottedCount(shared), 3);
  EXPECT_EQ(CtChartOf(shared)->chartType, 8);
}

TEST_F(XYChart, EqualXValuesGiveAVerticalRegressionAtTheirMean) {
  const TbxHandle chart = Pairs({Reals({4, 4, 4}), Reals({1, 5, 9})}, {"x", "y"});
  SetParams(chart, 1, 0, 1);
  double ends[4];
  ASSERT_TRUE(CtXYRegressionEnds(chart, 1, ends));
  const CtChartRec* c = CtChartOf(chart);
  EXPECT_EQ(ends[0], 4);
  EXPECT_EQ(ends[2], 4);
  EXPECT_EQ(ends[1], c->valueMin.get());
  EXPECT_EQ(ends[3], c->valueMax.get());
  // A fitted line: y = 2x + 1 exactly.
  const TbxHandle line = Pairs({Reals({1, 2, 3}), Reals({3, 5, 7})}, {"x", "y"});
  SetParams(line, 1, 0, 1);
  ASSERT_TRUE(CtXYRegressionEnds(line, 1, ends));
  EXPECT_NEAR(ends[1], 2 * ends[0] + 1, 1e-9);
  EXPECT_NEAR(ends[3], 2 * ends[2] + 1, 1e-9);
}

TEST_F(XYChart, ANumberRangeHoldsZeroAndADateRangeDoesNot) {
  const TbxHandle numbers = Pairs({Reals({10, 20}), Reals({30, 50})}, {"x", "y"});
  EXPECT_EQ(CtXYOf(numbers)->xDataMin.get(), 0);
  EXPECT_EQ(CtXYOf(numbers)->xDataMax.get(), 20);
  EXPECT_EQ(CtChartOf(numbers)->dataMin.get(), 0);
  EXPECT_EQ(CtChartOf(numbers)->dataMax.get(), 50);
  TbxHandle dates{};
  CtNewArray(area_, 0, kCtDate, 2, &dates);
  const int16_t d1[3] = {1, 3, 2024}, d2[3] = {15, 3, 2024};
  CtSetElement(area_, 1, d1, dates);
  CtSetElement(area_, 2, d2, dates);
  const TbxHandle chart = Pairs({dates, Reals({30, 50})}, {"x", "y"});
  ASSERT_TRUE(chart);
  EXPECT_EQ(CtXYOf(chart)->xScale, 2);
  EXPECT_GT(CtXYOf(chart)->xDataMin.get(), 0);
  EXPECT_EQ(CtXYOf(chart)->xDataMax.get() - CtXYOf(chart)->xDataMin.get(), 14);
}

TEST_F(XYChart, StylesOfMessage9) {
  struct Row {
    int16_t points, lines;
    uint8_t wantPoints, wantLines;
  };
  const Row rows[] = {{0, 0, 1, 0}, {0, 1, 0, 1}, {7, 1, 1, 1}, {2, 9, 2, 0}, {-1, -1, 1, 0}};
  const TbxHandle chart = Pairs({Reals({1, 2}), Reals({3, 4})}, {"x", "y"});
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.points) + "/" + std::to_string(row.lines));
    int16_t back[4] = {};
    SetParams(chart, row.points, row.lines, 0, back);
    EXPECT_EQ(CtXYOf(chart)->pointStyle, row.wantPoints);
    EXPECT_EQ(CtXYOf(chart)->lineStyle, row.wantLines);
    EXPECT_EQ(back[1], row.wantPoints) << "the block is put right too";
  }
}

TEST_F(XYChart, PointsOffTheAxesLandOnThePlotsEdge) {
  const TbxHandle chart = Pairs({Reals({1, 2}), Reals({3, 4})}, {"x", "y"});
  const CtChartRec* c = CtChartOf(chart);
  const double below = CtXYOf(chart)->xMin.get() - 100;
  const TbxPoint p = CtXYPosition(chart, below, c->valueMin.get() - 100, false);
  EXPECT_EQ(p.h, c->plotRect.left);
  EXPECT_EQ(p.v, c->plotRect.bottom);
  // A regression end is not held to the edge.
  EXPECT_LT(CtXYPosition(chart, below, 0, true).h, c->plotRect.left);
}

TEST_F(XYChart, NoArrowheadBetweenTwoPointsAtOnePosition) {
  TbxPoint l{}, r{};
  EXPECT_FALSE(CtXYArrowPoints(TbxPoint{10, 10}, TbxPoint{10, 10}, &l, &r));
  ASSERT_TRUE(CtXYArrowPoints(TbxPoint{10, 0}, TbxPoint{10, 50}, &l, &r));
  // Coming from the left: the wings lie 9 pixels back, 3 across.
  EXPECT_EQ(l.h, 41);
  EXPECT_EQ(r.h, 41);
  EXPECT_EQ(std::abs(l.v - 10), 3);
  EXPECT_EQ(std::abs(r.v - 10), 3);
  // A chart whose points repeat draws, with arrows, without a fault.
  const TbxHandle chart = Pairs({Reals({1, 1, 2}), Reals({3, 3, 4})}, {"x", "y"});
  SetParams(chart, 1, 2, 0);
  DrawIntoPort(chart);
}

TEST_F(XYChart, ATipGivesThePointsValues) {
  const TbxHandle chart = Pairs({Reals({2, 6}), Reals({3, 8})}, {"x", "y"});
  CtChartOf(chart)->tips.content = 4;  // the values only
  double x = 0, y = 0;
  ASSERT_TRUE(CtXYPointValues(area_, chart, 1, 2, true, &x, &y));
  CtDataPointQuery q{};
  q.point = CtXYPosition(chart, x, y, false);
  CtCallChartProc(area_, kCtMsgDataPoint, reinterpret_cast<intptr_t>(&q), nullptr, chart);
  EXPECT_EQ(q.category, 2);
  EXPECT_EQ(q.series, 1);
  // The handle holds the tip as a length-prefixed string.
  const auto* text = static_cast<const uint8_t*>(CtHandleData(q.text));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "6 * 8");
  CtDisposeHandle(q.text);
}

TEST_F(XYChart, TheDialogSetsTheStyles) {
  FakeHost host;
  const TbxHandle chart = Pairs({Reals({1, 2}), Reals({3, 4})}, {"x", "y"});
  FakeOptionsDialog dialog;
  dialog.Install(host);
  dialog.hits = {"pRB1", "lRB1", "pRB3", "lRB3"};
  dialog.changes["lRB3"] = {{"vShowLine", 1}};
  EXPECT_TRUE(CtSendOptionsDialog(area_, 0, chart));
  EXPECT_EQ(dialog.form, "CT_XYOptions");
  EXPECT_EQ(CtXYOf(chart)->pointStyle, 2);
  EXPECT_EQ(CtXYOf(chart)->lineStyle, 2);
  EXPECT_EQ(CtXYOf(chart)->showRegression, 1);
  EXPECT_TRUE(CtXYOf(chart)->regressions);
  EXPECT_TRUE(dialog.enabled["vOK"]);
}

TEST_F(XYChart, SharedXValuesSurviveADocument) {
  const TbxHandle chart =
      NewChart(80, Series({Reals({3, 5}), Reals({1, 2})}), Reals({1, 2}), Alpha({"a", "b"}));
  ASSERT_TRUE(chart);
  charts_.clear();  // the document's object owns it now
  TbxHandle object{};
  ASSERT_EQ(CtNewChartObject(area_, {0, 0, -1, 1}, chart, &object), 0);
  Add(object);
  TbxHandle block = CtNewHandle(0);
  ASSERT_EQ(CtWriteDocument(area_, block, 0), 0);
  CtArea* other = CtAreaOf(TbxHandle{uint32_t(NewArea())});
  ASSERT_EQ(CtReadDocument(other, block, 0), 0);
  CtDisposeHandle(block);
  const TbxHandle read = CtChartOfObject(CtListAt(other->objectList, 0));
  ASSERT_NE(CtXYOf(read), nullptr);
  EXPECT_EQ(CtXYOf(read)->sharedX, 1);
  EXPECT_EQ(CtXYPlottedCount(read), 2);
}

}  // namespace
