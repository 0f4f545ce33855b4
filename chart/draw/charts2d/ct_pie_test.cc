// Pie charts: their goldens (an exploded slice with labels, a single
// category), the slices' angles (the last ends at 360, all zeros give one
// whole circle), a slice of no span left unfilled, a drag that stops at
// the centre, what lies at a point, the options dialog on the fake host
// and the slice offsets routine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "chart/draw/charts2d/ct_pie.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/testing/fake_options_dialog.h"
#include "chart/testing/flat_chart_fixture.h"
#include "platform/tbx_input.h"
#include "platform/tbx_script.h"

namespace {

class PieChart : public FlatChartTest {
 public:
  TbxHandle Pie(std::initializer_list<double> values, std::initializer_list<const char*> names) {
    return NewChart(6, Series({Reals(values)}), Alpha(names), Alpha({"Sales"}));
  }
  CtArea* area() { return area_; }
  static std::vector<std::pair<int, int>> Angles(TbxHandle chart) {
    std::vector<std::pair<int, int>> out;
    const TbxHandle slices = CtPieOf(chart)->slices;
    for (int32_t i = 1; i <= CtPieSliceCount(slices); ++i)
      out.emplace_back(CtPieSliceAt(slices, i)->start, CtPieSliceAt(slices, i)->span);
    return out;
  }
  void TearDown() override {
    tbx::ResetInput();
    FlatChartTest::TearDown();
  }
};

TEST_F(PieChart, GoldenPieCharts) {
  struct Row {
    const char* name;
    std::function<TbxHandle(PieChart*)> make;
  };
  const Row rows[] = {
      {"pie_exploded",
       [](PieChart* t) {
         const TbxHandle c = t->Pie({12, 30, 22, 41}, {"North", "South", "East", "West"});
         CtSendSliceOffset(2, 25, t->area(), c);
         t->SetValueLabels(c, 1, 2);  // the percentage, inside
         return c;
       }},
      {"pie_single_category", [](PieChart* t) { return t->Pie({7}, {"All"}); }},
      {"pie_turned",
       [](PieChart* t) {
         const TbxHandle c = t->Pie({1, 1, 2}, {"A", "B", "C"});
         const TbxHandle h = CtNewHandleLocked(4);
         const int16_t v[2] = {1, 45};
         std::memcpy(CtHandleData(h), v, sizeof v);
         CtSendSetTypeParams(t->area(), h, c);
         CtDisposeHandle(h);
         t->Refit(c);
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

TEST_F(PieChart, SlicesShareTheCircleAndTheLastEndsAtExactly360) {
  struct Row {
    const char* what;
    std::initializer_list<double> values;
    std::vector<std::pair<int, int>> angles;
  };
  const Row rows[] = {
      {"thirds truncate, the last takes the rest", {1, 1, 1}, {{0, 120}, {120, 120}, {240, 120}}},
      // The running sum is truncated, not each share: 3 x 360 / 7 is 154.
      {"sevenths",
       {1, 1, 1, 1, 1, 1, 1},
       {{0, 51}, {51, 51}, {102, 52}, {154, 51}, {205, 52}, {257, 51}, {308, 52}}},
      {"all zeros: the last is the circle", {0, 0, 0}, {{0, 0}, {0, 0}, {0, 360}}},
      {"a zero in the middle", {1, 0, 1}, {{0, 180}, {180, 0}, {180, 180}}},
      {"negatives count by size", {-1, 3}, {{0, 90}, {90, 270}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<const char*> names(row.values.size(), "c");
    TbxHandle series = Series({Reals(row.values)});
    TbxHandle categories{};
    CtNewArray(area_, 31, kCtAlpha, int32_t(row.values.size()), &categories);
    const TbxHandle chart = NewChart(6, series, categories, Alpha({"s"}));
    ASSERT_TRUE(chart);
    EXPECT_EQ(Angles(chart), row.angles);
  }
}

TEST_F(PieChart, ASliceOfNoSpanIsNotFilled) {
  const TbxHandle chart = Pie({1, 1, 0, 1}, {"A", "B", "C", "D"});
  CtShowLegend(area_, false, chart);
  Refit(chart);
  // Slice 3 has its own colour (slice 2's is the black of the frames) and
  // no span: none of it shows.
  EXPECT_EQ(CountColour(DrawIntoPort(chart), SeriesColour(chart, 3)), 0);
  EXPECT_GT(CountColour(DrawIntoPort(chart), SeriesColour(chart, 1)), 1000);
}

TEST_F(PieChart, AStoredListOfFewerSlicesDrawsOnlyThose) {
  const TbxHandle chart = Pie({1, 2, 3}, {"A", "B", "C"});
  TbxHandle block{};
  ASSERT_EQ(CtSendSaveData(area_, &block, chart), 0);
  // The stored list says one slice for three categories.
  CtStore<int16_t>(CtHandleData(block), 24, 1);
  CtCallChartProc(area_, kCtMsgDispose, 0, nullptr, chart);
  ASSERT_EQ(CtSendCreate(area_, block, chart), 0);
  CtDisposeHandle(block);
  EXPECT_EQ(CtPieDrawnSlices(chart), 1);
  DrawIntoPort(chart);
  const CtPieData* d = CtPieOf(chart);
  EXPECT_EQ(HitAt(chart, TbxPoint{int16_t(d->centerV + 10), int16_t(d->centerH - 10)}), 0);
  // A list longer than its block is a damaged document.
  ASSERT_EQ(CtSendSaveData(area_, &block, chart), 0);
  CtStore<int32_t>(CtHandleData(block), 20, 4000);
  CtCallChartProc(area_, kCtMsgDispose, 0, nullptr, chart);
  EXPECT_EQ(CtCallChartProc(area_, kCtMsgCreate, block.id, nullptr, chart), 17);
  CtDisposeHandle(block);
}

TEST_F(PieChart, AHitFindsTheSliceAndTheLabels) {
  const TbxHandle chart = Pie({1, 1}, {"Right", "Left"});
  const CtPieData* d = CtPieOf(chart);
  const TbxPoint right{d->centerV, int16_t(d->centerH + 20)};
  const TbxPoint left{d->centerV, int16_t(d->centerH - 20)};
  EXPECT_EQ(HitAt(chart, right), (kCtPartSeries << 16) | 1);
  EXPECT_EQ(HitAt(chart, left), (kCtPartSeries << 16) | 2);
  EXPECT_EQ(HitAt(chart, TbxPoint{int16_t(d->centerV - 2 * (d->radius >> 16)), d->centerH}), 0);
}

TEST_F(PieChart, ADragNeverMakesAnOffsetNegative) {
  const TbxHandle chart = Pie({1, 1}, {"Right", "Left"});
  ASSERT_EQ(CtSendSliceOffset(1, 25, area_, chart), 0);
  CtChartOf(chart)->selKind = kCtPartSeries;
  CtChartOf(chart)->selItem = 1;
  const CtPieData* d = CtPieOf(chart);
  const int h = d->centerH + 40, v = d->centerV;
  // The slice points right: the mouse pulls it left, far through the centre.
  std::string error;
  ASSERT_TRUE(tbx::ScriptLoad("press " + std::to_string(h) + " " + std::to_string(v) + " " +
                                  std::to_string(h - 300) + " " + std::to_string(v) + " 4\nup " +
                                  std::to_string(h - 300) + " " + std::to_string(v),
                              &error))
      << error;
  EXPECT_TRUE(CtSendTrack(area_, 0, 0, TbxPoint{int16_t(v), int16_t(h)}, chart));
  const int32_t offset = CtPieSliceAt(CtPieOf(chart)->slices, 1)->offset;
  EXPECT_EQ(offset, 0);
}

TEST_F(PieChart, SliceOffsetsGoToOneSliceOrAll) {
  const TbxHandle chart = Pie({1, 2, 3}, {"A", "B", "C"});
  auto offsets = [&] {
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= 3; ++i) {
      const int32_t offset = CtPieSliceAt(CtPieOf(chart)->slices, i)->offset;
      out.push_back(offset);
    }
    return out;
  };
  CtSendSliceOffset(0, 50, area_, chart);
  EXPECT_EQ(offsets(), (std::vector<int32_t>{0x8000, 0x8000, 0x8000}));
  CtSendSliceOffset(3, 10, area_, chart);
  CtSendSliceOffset(2, -5, area_, chart);  // refused
  CtSendSliceOffset(4, 5, area_, chart);   // no such slice
  EXPECT_EQ(offsets(), (std::vector<int32_t>{0x8000, 0x8000, TbxFixedRatio(10, 100)}));
  const TbxHandle column = Small(2);
  EXPECT_EQ(CtSendSliceOffset(1, 5, area_, column), 55);
}

TEST_F(PieChart, DatesAreRefusedAndTheDialogTurnsThePie) {
  int16_t e = 0;
  TbxHandle dates{};
  CtNewArray(area_, 0, kCtDate, 2, &dates);
  EXPECT_FALSE(NewChart(6, Series({dates}), Alpha({"a", "b"}), Alpha({"s"}), &e));
  EXPECT_EQ(e, 66);
  FakeHost host;
  const TbxHandle chart = Pie({1, 2}, {"A", "B"});
  FakeOptionsDialog dialog;
  dialog.Install(host);
  dialog.hits = {"vAngle"};
  dialog.changes["vAngle"] = {{"vAngle", 90}};
  EXPECT_TRUE(CtSendOptionsDialog(area_, 0, chart));
  EXPECT_EQ(dialog.form, "ct_PieOptions");
  EXPECT_EQ(CtPieOf(chart)->startAngle, 90);
}

}  // namespace
