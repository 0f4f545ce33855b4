// Type changes between the flat chart types: each type's check runs on the
// record of the type before it, and each new type block starts afresh,
// whatever block the old type left in the record.
#include <gtest/gtest.h>

#include <string>

#include "chart/module/data/ct_chart_parts.h"
#include "chart/testing/chart_test_support.h"
#include "chart/testing/flat_chart_fixture.h"

namespace {

class FlatTypes : public FlatChartTest {
 public:
  void SetUp() override {
    FlatChartTest::SetUp();
    OpenProgramResources();  // the picture chart's pictures
  }
};

TEST_F(FlatTypes, EveryFlatTypeTakesOverEveryOther) {
  const int8_t types[] = {1, 2, 3, 4, 5, 6, 8};
  for (const int8_t from : types)
    for (const int8_t to : types) {
      SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
      const TbxHandle chart = Small(from);
      ASSERT_TRUE(chart);
      ASSERT_EQ(CtChangeChartType(area_, to, chart), 0);
      EXPECT_EQ(CtChartOf(chart)->chartType, to);
      Refit(chart);
      DrawIntoPort(chart);
      // Every part of the chart answers a hit test somewhere.
      const TbxRect f = CtChartOf(chart)->frame;
      HitAt(chart, TbxPoint{int16_t((f.top + f.bottom) / 2), int16_t((f.left + f.right) / 2)});
    }
}

TEST_F(FlatTypes, AChecksRefusalKeepsTheOldType) {
  const TbxHandle one =
      NewChart(2, Series({Reals({3}), Reals({4})}), Alpha({"A"}), Alpha({"x", "y"}));
  EXPECT_EQ(CtChangeChartType(area_, 1, one), 27);  // an area needs two categories
  EXPECT_EQ(CtChartOf(one)->chartType, 2);
  const TbxHandle single = NewChart(2, Series({Reals({3, 4})}), Alpha({"A", "B"}), Alpha({"x"}));
  EXPECT_EQ(CtChangeChartType(area_, 8, single), 29);  // no pair to plot
  EXPECT_EQ(CtChartOf(single)->chartType, 2);
}

}  // namespace
