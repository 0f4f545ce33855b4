// Axis positions around the plot and the extent of a chart's parts.
#include "chart/draw/axes/ct_axis_layout.h"

#include <gtest/gtest.h>

#include "chart/testing/chart_model_fixture.h"

namespace {

class AxisLayout : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    chart_ = Chart();  // three categories
    rec_ = CtChartOf(chart_);
    tail_ = CtFlatOf(chart_);
    ASSERT_NE(tail_, nullptr);
    rec_->plotRect = TbxRect{0, 0, 100, 300};
    rec_->valueMin.set(0);
    rec_->pixelsPerUnit.set(1);
  }
  void TearDown() override {
    CtDisposeChartRecord(area_, &chart_);
    ChartModelTest::TearDown();
  }

  TbxHandle chart_{};
  CtChartRec* rec_ = nullptr;
  CtFlatTail* tail_ = nullptr;
};

TEST_F(AxisLayout, AxesCrossWhereTheirCrossingsSayClampedToThePlot) {
  struct Case {
    const char* what;
    bool horizontal;
    int16_t valueCross;
    double catCross;
    uint8_t catReversed, valueReversed;
    int16_t valueAt, catAt;
  } cases[] = {
      {"category 1 and value 0", false, 1, 0, 0, 0, 0, 100},
      {"category 1, categories reversed: right edge", false, 1, 0, 1, 0, 300, 100},
      {"category 2 of 3", false, 2, 40, 0, 0, 100, 60},
      {"beyond the last category", false, 10, 40, 0, 0, 300, 60},
      {"a crossing beyond the values: the edge", false, 1, 500, 0, 0, 0, 0},
      {"values reversed", false, 1, 40, 0, 1, 0, 40},
      {"horizontal: category 2 of 3", true, 2, 40, 0, 0, 67, 40},
      {"horizontal, categories reversed", true, 2, 40, 1, 0, 33, 40},
      {"horizontal, values reversed", true, 1, 40, 0, 1, 100, 260},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tail_->valueCross = c.valueCross;
    CtSetCatCross(tail_, c.catCross);
    tail_->axes[0].reversed = c.catReversed;
    tail_->axes[1].reversed = c.valueReversed;
    CtPositionValueAxis(c.horizontal, rec_, tail_);
    CtPositionCategoryAxis(c.horizontal, rec_, tail_);
    EXPECT_EQ(Val(tail_->axes[1].position), c.valueAt);
    EXPECT_EQ(Val(tail_->axes[0].position), c.catAt);
    // Each axis keeps 3 pixels either side of its line across the plot.
    const TbxRect value = tail_->axes[1].rect;
    const TbxRect cat = tail_->axes[0].rect;
    if (!c.horizontal) {
      EXPECT_EQ(value.right - value.left, 6);
      EXPECT_EQ(value.bottom, 100);
      EXPECT_EQ(cat.top, c.catAt - 3);
      EXPECT_EQ(cat.right, 300);
    } else {
      EXPECT_EQ(value.top, c.valueAt - 3);
      EXPECT_EQ(cat.left, c.catAt - 3);
    }
  }
}

TEST_F(AxisLayout, TheExtentUnitesTheChosenPartsThatAreNotEmpty) {
  rec_->plotRect = TbxRect{10, 10, 110, 310};
  tail_->plotLine = CtSolidLine(0, 1, 1024);
  tail_->depthH = 0;
  tail_->depthV = 0;
  tail_->axes[1].rect = TbxRect{10, 0, 110, 400};
  tail_->axes[1].line.fill.kind = kCtStyleNone;
  tail_->axisLabels[0].rect = TbxRect{115, 10, 130, 310};
  tail_->axisLabels[1].rect = TbxRect{};
  TbxRect r;
  CtChartExtent(area_, kCtExtentPlot, &r, rec_, tail_);
  EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}),
            (std::vector<int>{9, 9, 111, 311}));
  // A value axis without a line is not part of it; with one it is.
  CtChartExtent(area_, kCtExtentPlot | kCtExtentValueAxis, &r, rec_, tail_);
  EXPECT_EQ(r.right, 311);
  tail_->axes[1].line.fill.kind = kCtStyleSolid;
  CtChartExtent(area_, kCtExtentPlot | kCtExtentValueAxis | kCtExtentCatLabels, &r, rec_, tail_);
  EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}),
            (std::vector<int>{9, 0, 130, 400}));
  // Depth adds the plot moved by it; a wide frame grows it more.
  tail_->depthH = 8;
  tail_->depthV = -8;
  tail_->plotLine.width = 5 * 1024;
  CtChartExtent(area_, kCtExtentPlot, &r, rec_, tail_);
  EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}),
            (std::vector<int>{-1, 7, 113, 321}));
  // Only empty parts: an empty extent.
  CtChartExtent(area_, kCtExtentValueLabels | kCtExtentCatTitle, &r, rec_, tail_);
  EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{0, 0, 0, 0}));
}

}  // namespace
