#include "chart/module/document/ct_chart_object.h"

#include <map>

#include "chart/module/document/ct_object_lookup.h"
#include "chart/testing/chart_model_fixture.h"
#include "chart/testing/ct_test_proc.h"

namespace {

// A host table of records: fields by number, each an integer or a
// one-character alpha value per record.
struct FakeTable {
  std::map<int16_t, std::vector<int16_t>> integers;
  std::map<int16_t, std::vector<std::string>> alphas;
  int32_t current = 0;

  int32_t Records() const {
    return int32_t(!integers.empty() ? integers.begin()->second.size()
                                     : alphas.begin()->second.size());
  }
  void Serve(FakeHost& host) {
    host.Serve(6, [this](PluginParamBlock* b) { b->paramA = Records(), b->result = 0; });
    host.Serve(8, [this](PluginParamBlock* b) { current = 0, b->result = 0; });
    host.Serve(3, [this](PluginParamBlock* b) { ++current, b->result = 0; });
    host.Serve(51, [this](PluginParamBlock* b) { b->paramA = current, b->result = 0; });
    host.Serve(5, [](PluginParamBlock* b) { b->result = 0; });
    host.Serve(12, [this](PluginParamBlock* b) {
      b->result = 0;
      b->paramA = alphas.count(b->subNumber) ? 0 : 8;
      b->paramB = 20;
      b->text[0] = 1;
      b->text[1] = uint8_t('A' + b->subNumber);
    });
    host.Serve(17, [this](PluginParamBlock* b) {
      b->result = 0;
      if (alphas.count(b->subNumber)) {
        const std::string& v = alphas[b->subNumber][size_t(current)];
        b->paramA = 0;
        b->text[0] = uint8_t(v.size());
        std::memcpy(b->text + 1, v.data(), v.size());
      } else {
        b->paramA = 8;
        b->shortOut = integers[b->subNumber][size_t(current)];
      }
    });
  }
};

class ChartObjectTest : public ChartModelTest {
 protected:
  TbxHandle ChartObject(TbxRect bounds = {0, 0, 200, 300}) {
    TbxHandle object{};
    EXPECT_EQ(CtNewChartObject(area_, {0, 0, -1, 1}, Chart(kCtColumnChart, bounds), &object), 0);
    CtBoundsFromChartFrame(area_, object);
    return Add(object);
  }
  CtChartRec* C(TbxHandle object) { return CtChartOf(CtChartOfObject(object)); }
  TestChartProcs procs_;
};

TEST_F(ChartObjectTest, ScalingFitsTheChartOnceAndKeepsThePlotSize) {
  const TbxHandle object = ChartObject();
  const int fitsBefore = procs_.Count(kCtMsgFitBounds);
  const CtLongRect before = CtObjectOf(object)->bounds;
  CtScaleObject(area_, before.left, before.top, 0x20000, 0x10000, object);
  EXPECT_EQ(procs_.Count(kCtMsgFitBounds), fitsBefore + 2) << "the fit, then the empty bounds";
  EXPECT_EQ(C(object)->boundsMode, 1);
  const TbxRect bounds = C(object)->bounds;
  EXPECT_TRUE(bounds.top == 0 && bounds.left == 0 && bounds.bottom == 0 && bounds.right == 0);
  const TbxRect frame = C(object)->frame;
  EXPECT_EQ(frame.right - frame.left, 600) << "the chart took the doubled width";
  const CtLongRect after = CtObjectOf(object)->bounds;
  EXPECT_EQ(after.right - after.left, CtPixelsToUnits(600))
      << "the object's bounds follow the frame";
  // A refit of the charts of mode 1 fits it again and keeps the bounds.
  const CtLongRect target{0, 0, -CtPixelsToUnits(100), CtPixelsToUnits(150)};
  EXPECT_TRUE(CtRefitChartsInList(area_, 1, target, area_->objectList));
  EXPECT_EQ(C(object)->bounds.right - C(object)->bounds.left, 150);
  EXPECT_EQ(C(object)->frame.right - C(object)->frame.left, 150);
  EXPECT_TRUE(CtObjectOf(object)->flags & kCtChanged);
  EXPECT_FALSE(CtRefitChartsInList(area_, 2, target, area_->objectList)) << "no chart of mode 2";
}

TEST_F(ChartObjectTest, ACopyOfAChartObjectOwnsItsRecord) {
  const TbxHandle object = ChartObject();
  TbxHandle copy{};
  ASSERT_EQ(CtDuplicateObject(area_, object, &copy), 0);
  EXPECT_NE(CtChartOfObject(copy), CtChartOfObject(object));
  EXPECT_EQ(CtObjectOf(copy)->id, 0);
  CtDisposeObject(area_, &copy);
  EXPECT_TRUE(CtIsHandle(CtChartOfObject(object)));
}

TEST_F(ChartObjectTest, PaletteChangesGoToTheSelectedPart) {
  const TbxHandle object = ChartObject();
  C(object)->selKind = kCtPartPlot;
  CtLineStyle style = CtSolidLine(0x00FF0000, 10000, 512);
  EXPECT_EQ(CtApplyLineStyleToChart(area_, 0x4000, style, CtChartOfObject(object)), 0x4000u);
  EXPECT_EQ(procs_.calls.back().message, kCtMsgSetLineStyle);
  EXPECT_EQ(procs_.calls.back().flags, 4);
  EXPECT_EQ(Val(CtFlatOf(CtChartOfObject(object))->plotLine.fill.color), 0x00FF0000u);
  CtFillStyle fill = CtSolidFill(0x0000FF00, 0);
  EXPECT_EQ(CtApplyFillToChart(area_, 0x1000 | 0x800, fill, CtChartOfObject(object)), 0x1800u);
  C(object)->selKind = kCtPartAxisTitle;  // no line style
  EXPECT_EQ(CtApplyLineStyleToChart(area_, 0x4000, style, CtChartOfObject(object)), 0u);
  struct Case {
    uint32_t palette;
    int16_t line, fill;
  };
  for (const Case c : {Case{0x2000 | 0x8000000, 1, 0}, Case{0x8000000, 2, 0}, Case{0x8000, 8, 0},
                       Case{0x800 | 0x4000000, 0, 1}, Case{0x4000000, 0, 2}, Case{0x1000, 0, 4}}) {
    EXPECT_EQ(CtPaletteToLineFlags(c.palette), c.line) << std::hex << c.palette;
    EXPECT_EQ(CtPaletteToFillFlags(c.palette), c.fill) << std::hex << c.palette;
  }
  EXPECT_EQ(CtLineFlagsToPalette(1 | 2), 0x2000u) << "2 only when 1 is clear";
}

TEST_F(ChartObjectTest, AChartWithoutATableReloadsNothing) {
  const TbxHandle object = ChartObject();
  const TbxHandle before = C(object)->seriesValues;
  ASSERT_EQ(C(object)->srcTable, 0);
  EXPECT_EQ(CtUpdateChartData(area_, false, object), 0);
  EXPECT_EQ(procs_.Count(kCtMsgSetData), 0);
  EXPECT_EQ(Val(C(object)->seriesValues), before);
  EXPECT_EQ(host_.Count(6), 0) << "the host was not asked";
}

TEST_F(ChartObjectTest, AThreeFieldReloadMergesEqualKeys) {
  FakeTable table;
  table.alphas[1] = {"a", "b", "a", "a"};
  table.alphas[2] = {"s", "s", "t", "s"};
  table.integers[3] = {1, 2, 3, 4};
  table.Serve(host_);
  const TbxHandle object = ChartObject();
  CtChartRec* c = C(object);
  c->srcTable = 1;
  c->srcField1 = 1;
  c->srcField2 = 2;
  c->srcField3 = 3;
  c->srcThreeFields = 1;
  c->srcMergeCategories = c->srcMergeSeries = 0;  // merged all the same
  ASSERT_EQ(CtUpdateChartData(area_, false, object), 0);
  EXPECT_EQ(procs_.Count(kCtMsgSetData), 1);
  c = C(object);
  EXPECT_EQ(CtArrayCount(c->categories), 2);
  EXPECT_EQ(AlphaAt(c->categories, 2), "b");
  EXPECT_EQ(CtArrayCount(c->seriesNames), 2);
  ASSERT_EQ(CtSeriesCount(c->seriesValues), 2);
  EXPECT_EQ(Values(CtSeriesAt(c->seriesValues, 0).values), (std::vector<double>{5, 2}));
  EXPECT_EQ(Values(CtSeriesAt(c->seriesValues, 1).values), (std::vector<double>{3, 0}));
  EXPECT_TRUE(area_->editor.docChanged[0]);
}

TEST_F(ChartObjectTest, FormulaSeriesAreEvaluatedOnlyWhileValuesAreAllowed) {
  FakeTable table;
  table.integers[1] = {10, 20};
  table.integers[2] = {7, 8};
  table.Serve(host_);
  host_.Serve(31, [](PluginParamBlock* b) { b->result = 0; });
  for (bool allowed : {true, false}) {
    const TbxHandle object = ChartObject();
    CtChartRec* c = C(object);
    c->srcTable = 1;
    c->srcField1 = 1;
    // Series 1 is field 2; series 2 a formula whose values the chart holds.
    TbxHandle formula = CtNewHandleLocked(3);
    CtBlockMove("1+1", CtHandleData(formula), 3);
    CtSeriesPut(c->seriesValues, 0, CtSeriesEntry{2, {}, CtSeriesAt(c->seriesValues, 0).values});
    CtSeriesPut(c->seriesValues, 1,
                CtSeriesEntry{0, formula, CtSeriesAt(c->seriesValues, 1).values});
    area_->editor.valuesAllowed = allowed ? 1 : 0;
    host_.ClearLog();
    ASSERT_EQ(CtUpdateChartData(area_, false, object), 0) << allowed;
    c = C(object);
    EXPECT_EQ(Values(CtSeriesAt(c->seriesValues, 0).values), (std::vector<double>{7, 8}))
        << "fields always";
    if (allowed) {
      EXPECT_EQ(host_.Count(31), 3) << "once for the type, then per record";
    } else {
      EXPECT_EQ(host_.Count(31), 0);
      EXPECT_EQ(Values(CtSeriesAt(c->seriesValues, 1).values), (std::vector<double>{4, 5}))
          << "kept";
    }
    EXPECT_EQ(AlphaAt(c->seriesNames, 2), "1+1") << "a formula names its series";
  }
}

TEST_F(ChartObjectTest, TypeNumbersAndAxes) {
  struct Case {
    int16_t position;
    int8_t flat, threeD;
  };
  for (const Case c : {Case{1, 1, 100}, Case{3, 4, 102}, Case{5, 3, 104}, Case{6, 7, 105},
                       Case{7, 8, 0}, Case{0, 0, 0}, Case{8, 0, 0}}) {
    EXPECT_EQ(CtFlatTypeOfItem(area_, c.position), c.flat) << c.position;
    EXPECT_EQ(Ct3DTypeOfItem(area_, c.position), c.threeD) << c.position;
  }
  EXPECT_EQ(CtTypeListItemOfChartType(area_, 80), 0);
  EXPECT_EQ(CtTypeListItemOfChartType(area_, 103), 12);
  EXPECT_EQ(CtChartTypeOfTypeListItem(area_, 9), 100);
  EXPECT_EQ(CtChartTypeOfTypeListItem(area_, 15), 0);
  const TbxHandle object = ChartObject();
  EXPECT_EQ(CtAxisOfMenuItem(2, object), 1);
  EXPECT_EQ(CtAxisOfMenuItem(3, object), -1);
  int16_t code = 1;
  EXPECT_EQ(CtAxisIndexOfCode(CtChartOfObject(object), &code, area_), 47)
      << "a flat chart has no series axis";
  EXPECT_EQ(code, 1);
  code = 2;
  EXPECT_EQ(CtAxisIndexOfCode(CtChartOfObject(object), &code, area_), 0);
  EXPECT_EQ(code, 1);
}

TEST_F(ChartObjectTest, ChangingTheTypeFromTheSubmenu) {
  const TbxHandle object = ChartObject();
  EXPECT_EQ(CtChangeTypeCommand(area_, object, 3), 0);
  EXPECT_EQ(C(object)->chartType, kCtLineChart) << "the third flat type is the line chart";
  const int checks = procs_.Count(kCtMsgCheckType);
  EXPECT_EQ(CtChangeTypeCommand(area_, object, 3), 0);
  EXPECT_EQ(procs_.Count(kCtMsgCheckType), checks) << "the current type changes nothing";
  area_->settings.chartOptionA = 1;
  host_.Serve(250, [](PluginParamBlock* b) { b->paramB = 0; });
  EXPECT_EQ(CtChangeTypeCommand(area_, object, 1), 0);
  EXPECT_EQ(host_.Count(250), 1) << "asked first";
  EXPECT_EQ(C(object)->chartType, kCtLineChart) << "declined";
  EXPECT_TRUE(area_->editor.defaultFills) << "the default fills were prepared";
}

}  // namespace
