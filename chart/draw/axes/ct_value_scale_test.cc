// Value scales: the data's range and the linear, logarithmic and date
// scales computed from it for an axis of a given length.
#include "chart/draw/axes/ct_value_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chart/draw/axes/ct_date_steps.h"
#include "chart/module/data/ct_calendar.h"
#include "chart/testing/chart_model_fixture.h"

namespace {

class ValueScale : public ChartModelTest {
 protected:
  void TearDown() override {
    DropSeries();
    ChartModelTest::TearDown();
  }
  // The record's field is packed: its handle is disposed through a copy.
  void DropSeries() {
    TbxHandle list = rec_.seriesValues;
    CtDisposeArrayList(area_, &list);
    rec_.seriesValues = TbxHandle{};
  }
  // Series of reals, everything automatic, value labels not shown.
  void Data(std::initializer_list<std::initializer_list<double>> series, uint8_t scale = 0) {
    DropSeries();
    TbxHandle list{};
    CtNewSeriesList(int32_t(series.size()), &list);
    int32_t i = 0;
    for (auto s : series) CtSeriesPut(list, i++, CtSeriesEntry{0, {}, Reals(s)});
    rec_.seriesValues = list;
    rec_.valueScale = scale;
    rec_.autoMin = rec_.autoMax = rec_.autoMinor = rec_.autoMajor = 1;
  }
  CtScaleParams Params() {
    CtScaleParams p;
    CtGetScaleParams(&rec_, &tail_, &p);
    return p;
  }
  void Compute(double axisLength, const CtLabelMeasure* measure = nullptr) {
    CtScaleParams p = Params();
    TbxRect labels{1, 1, 2, 2};
    CtComputeScale(area_, measure, &labels, axisLength, 16, &p);
  }

  CtChartRec rec_{};
  CtFlatTail tail_{};
};

TEST_F(ValueScale, RangesAndLinearAndLogarithmicScales) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> data;
    uint8_t scale;
    int16_t stack;
    double min, max, major, minor, pixelsPerUnit;
  } cases[] = {
      {"5..95 on 200 pixels", {{5, 50}, {95, 20}}, kCtScaleLinear, kCtSideBySide, 0, 100, 10, 2, 2},
      {"all 0", {{0, 0}, {0, 0}}, kCtScaleLinear, kCtSideBySide, 0, 1, 0.1, 0.02, 200},
      {"all 250", {{250, 250}}, kCtScaleLinear, kCtSideBySide, 250, 251, 10, 2, 200},
      {"stacked to 100 %", {{5, 50}, {95, 20}}, kCtScaleLinear, kCtStacked100, 0, 100, 10, 2, 2},
      {"stacked sums",
       {{30, -20}, {70, -60}},
       kCtScaleLinear,
       kCtStacked,
       -80,
       100,
       20,
       4,
       200.0 / 180},
      {"logarithmic 3..2000", {{3, 2000}}, kCtScaleLog, kCtSideBySide, 0, 4, 1, 0.2, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DropSeries();
    TbxHandle list{};
    CtNewSeriesList(int32_t(c.data.size()), &list);
    for (size_t s = 0; s < c.data.size(); ++s) {
      TbxHandle a{};
      CtNewArray(area_, 0, kCtReal, int32_t(c.data[s].size()), &a);
      for (size_t i = 0; i < c.data[s].size(); ++i)
        CtSetElement(area_, int32_t(i + 1), &c.data[s][i], a);
      CtSeriesPut(list, int32_t(s), CtSeriesEntry{0, {}, a});
    }
    rec_.seriesValues = list;
    rec_.valueScale = c.scale;
    rec_.autoMin = rec_.autoMax = rec_.autoMinor = rec_.autoMajor = 1;
    CtComputeValueRange(area_, c.stack, &rec_);
    Compute(200);
    EXPECT_DOUBLE_EQ(rec_.valueMin.get(), c.min);
    EXPECT_DOUBLE_EQ(rec_.valueMax.get(), c.max);
    EXPECT_NEAR(rec_.majorUnit.get(), c.major, 1e-12);
    EXPECT_NEAR(rec_.minorUnit.get(), c.minor, 1e-12);
    EXPECT_DOUBLE_EQ(rec_.pixelsPerUnit.get(), c.pixelsPerUnit);
    EXPECT_EQ(Val(rec_.majorDateUnit), kCtUnitNumber);
  }
}

TEST_F(ValueScale, TheDecadeOfAnExactPowerOfTenIsTheNextLowerOne) {
  EXPECT_DOUBLE_EQ(CtDataDecade(5, 95), 10);
  EXPECT_DOUBLE_EQ(CtDataDecade(-1000, 3), 100);
  EXPECT_DOUBLE_EQ(CtDataDecade(0, 0), 0.1);
  EXPECT_DOUBLE_EQ(CtDataDecade(0, 0.5), 0.1);
}

TEST_F(ValueScale, AFixedMinimumAboveTheDataStillGivesAValidRange) {
  Data({{5, 95}});
  CtComputeValueRange(area_, kCtSideBySide, &rec_);
  rec_.autoMin = 0;
  rec_.autoMajor = 0;
  rec_.valueMin.set(500);
  rec_.majorUnit.set(10);
  Compute(200);
  EXPECT_DOUBLE_EQ(rec_.valueMin.get(), 500);
  EXPECT_DOUBLE_EQ(rec_.valueMax.get(), 501);
}

// The labels always overlap: every step factor is tried and the last stays.
bool AlwaysOverlap(void* context, CtArea*, const CtScaleParams&, TbxRect* rect) {
  ++*static_cast<int*>(context);
  *rect = TbxRect{0, 0, 10, 20};
  return true;
}

TEST_F(ValueScale, LabelsThatOverlapMakeTheStepGrow) {
  Data({{5, 95}});
  tail_.axisLabels[1].position = 1;
  CtComputeValueRange(area_, kCtSideBySide, &rec_);
  int calls = 0;
  const CtLabelMeasure measure{AlwaysOverlap, &calls};
  CtScaleParams p = Params();
  TbxRect labels{};
  CtComputeScale(area_, &measure, &labels, 200, 16, &p);
  EXPECT_EQ(calls, 7);
  EXPECT_DOUBLE_EQ(rec_.majorUnit.get(), 100);
  EXPECT_EQ(labels.bottom, 10);
  // Logarithmic labels are measured once.
  calls = 0;
  p.scaleKind = kCtScaleLog;
  CtComputeScale(area_, &measure, &labels, 200, 16, &p);
  EXPECT_EQ(calls, 1);
}

TEST_F(ValueScale, DateScalesPickTheirStepFromTheYearsSpanned) {
  struct Case {
    const char* what;
    int32_t from, to;
    double axisLength;
    bool labelsOverlap;
    int16_t unit;
    double count;
    int16_t minorUnit;
    double minorCount;
  } cases[] = {
      {"months apart, nothing fits: two weeks", DateToDayNumber(nullptr, 10, 1, 1990),
       DateToDayNumber(nullptr, 20, 9, 1990), 10, false, kCtUnitWeek, 2, kCtUnitWeek, 1},
      {"the same with labels that always overlap", DateToDayNumber(nullptr, 10, 1, 1990),
       DateToDayNumber(nullptr, 20, 9, 1990), 400, true, kCtUnitWeek, 2, kCtUnitWeek, 1},
      {"months apart on a wide axis: days", DateToDayNumber(nullptr, 10, 1, 1990),
       DateToDayNumber(nullptr, 20, 9, 1990), 8000, false, kCtUnitDay, 1, kCtUnitDay, 1},
      {"a month on 200 pixels: weeks", DateToDayNumber(nullptr, 1, 3, 1990),
       DateToDayNumber(nullptr, 31, 3, 1990), 200, false, kCtUnitWeek, 1, kCtUnitWeek, 1},
      {"ten years on 200 pixels: years", DateToDayNumber(nullptr, 1, 1, 1980),
       DateToDayNumber(nullptr, 1, 1, 1990), 200, false, kCtUnitYear, 1, kCtUnitMonth, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DropSeries();
    rec_ = CtChartRec{};
    rec_.valueScale = kCtScaleDates;
    rec_.autoMin = rec_.autoMax = rec_.autoMinor = rec_.autoMajor = 1;
    rec_.dataMin.set(c.from);
    rec_.dataMax.set(c.to);
    tail_.axisLabels[1].position = c.labelsOverlap ? 1 : 0;
    int calls = 0;
    const CtLabelMeasure measure{AlwaysOverlap, &calls};
    Compute(c.axisLength, &measure);
    EXPECT_EQ(Val(rec_.majorDateUnit), c.unit);
    EXPECT_DOUBLE_EQ(rec_.majorUnit.get(), c.count);
    EXPECT_EQ(Val(rec_.minorDateUnit), c.minorUnit);
    EXPECT_DOUBLE_EQ(rec_.minorUnit.get(), c.minorCount);
    // The range holds the data, one step before it, and the category axis
    // not yet set up crosses at the minimum.
    const int32_t low = int32_t(rec_.valueMin.get());
    EXPECT_EQ(low, CtDateRetreat(nullptr, c.from, c.unit, int32_t(c.count)));
    EXPECT_GE(rec_.valueMax.get(), c.to);
    EXPECT_DOUBLE_EQ(CtCatCross(tail_), rec_.valueMin.get());
  }
}

TEST_F(ValueScale, CleanRealDropsStepNoise) {
  struct Case {
    double in, out;
  } cases[] = {
      {0.1 + 0.2, 0.3}, {-(0.1 + 0.2), -0.3}, {1e-12, 0}, {2.5, 2.5}, {0.123456, 0.123456}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(CtCleanReal(c.in), c.out) << c.in;
}

}  // namespace
