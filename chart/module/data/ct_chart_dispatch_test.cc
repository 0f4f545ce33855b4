#include "chart/module/data/ct_chart_dispatch.h"

#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/support/ct_text.h"
#include "chart/testing/chart_model_fixture.h"
#include "chart/testing/ct_test_proc.h"

namespace {

class ChartDispatchTest : public ChartModelTest {};

TEST_F(ChartDispatchTest, TypesReachTheirProcs) {
  struct Case {
    int8_t type;
    CtProcSlot slot;
  };
  const Case cases[] = {
      {1, kCtAreaProcSlot},       {2, kCtColumnProcSlot},    {3, kCtPictureProcSlot},
      {4, kCtLineProcSlot},       {5, kCtLineProcSlot},      {6, kCtPieProcSlot},
      {7, kCtPolarProcSlot},      {8, kCtXYProcSlot},        {80, kCtXYProcSlot},
      {100, kCt3DColumnProcSlot}, {105, kCt3DSpikeProcSlot}, {0, kCtNoProcSlot},
      {9, kCtNoProcSlot},         {79, kCtNoProcSlot},       {99, kCtNoProcSlot},
      {106, kCtNoProcSlot},       {-1, kCtNoProcSlot},       {-128, kCtNoProcSlot}};
  for (const Case& c : cases) EXPECT_EQ(CtProcSlotOfType(c.type), c.slot) << int(c.type);
}

TEST_F(ChartDispatchTest, MessagesGoToTheSlotOrAnswerNothing) {
  TestChartProcs procs(kCtXYProcSlot);
  TbxHandle chart = Chart(kCtXYChart);
  ASSERT_TRUE(chart);
  const size_t before = procs.calls.size();
  CtChartOf(chart)->chartType = 80;
  int32_t result = -5;
  EXPECT_EQ(CtCallChartProc(area_, kCtMsgHitTest, CtPackPoint({50, 50}), &result, chart), 0);
  ASSERT_EQ(procs.calls.size(), before + 1) << "type 80 is answered by the XY proc";
  EXPECT_EQ(procs.calls.back().type, 80);
  EXPECT_EQ(result, int32_t(kCtPartPlot) << 16);
  EXPECT_EQ(CtCallChartProc(area_, kCtMsgDataPoint, 0, &result, chart), kCtNotAnswered);
  for (int8_t type : {int8_t(0), int8_t(106), int8_t(kCtColumnChart)}) {
    CtChartOf(chart)->chartType = type;
    result = -5;
    EXPECT_EQ(CtCallChartProc(area_, kCtMsgDataPoint, 0, &result, chart), 0) << int(type);
    EXPECT_EQ(result, 0) << "the result starts at 0";
  }
  EXPECT_EQ(procs.calls.size(), before + 2) << "no proc ran for types without one here";
  CtChartOf(chart)->chartType = kCtXYChart;
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(ChartDispatchTest, PartCodesAndItems) {
  struct Case {
    int16_t code;
    int32_t item;
    int16_t kind, index;
  };
  const Case toKind[] = {{8, 300, 8, 3},    {9, 300, 9, 3}, {9, 3, 9, 0},    {3, 0, 3, 0},
                         {3, 2, 3, 1},      {3, 1, 0, 0},   {7, 1, 0, 0},    {4, 5, 0, 0},
                         {1, 7, 1, 0},      {2, 0, 2, 0},   {8, -100, 0, 0}, {8, 3276799, 8, 32767},
                         {8, 3276800, 0, 0}};
  for (const Case& c : toKind) {
    int16_t kind = -1, index = -1;
    CtGetPartKind(c.code, c.item, &kind, &index);
    EXPECT_EQ(kind, c.kind) << c.code << "/" << c.item;
    if (kind != 0) {
      EXPECT_EQ(index, c.index) << c.code << "/" << c.item;
    }
  }
  const Case toCode[] = {{8, 300, 8, 3}, {9, 3, 9, 3}, {3, 2, 3, 1}, {6, 0, 6, 0}, {1, 0, 1, 0}};
  for (const Case& c : toCode) {
    int16_t code = 0;
    int32_t item = 0;
    CtPartKindToCode(c.kind, c.index, &code, &item);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(item, c.item) << "kind " << c.kind << " index " << c.index;
  }
}

TEST_F(ChartDispatchTest, TheSelectedPartIsReportedByItsCode) {
  TestChartProcs procs;
  TbxHandle chart = Chart();
  CtChartOf(chart)->selKind = kCtPartSeries;
  CtChartOf(chart)->selItem = 3;
  int16_t code = 0;
  int32_t item = 0;
  ASSERT_EQ(CtSendGetSelection(area_, &code, &item, chart), 0);
  EXPECT_EQ(code, 8);
  EXPECT_EQ(item, 300);
  CtChartOf(chart)->selKind = kCtPartValueLabels;
  ASSERT_EQ(CtSendGetSelection(area_, &code, &item, chart), 0);
  EXPECT_EQ(code, 9);
  EXPECT_EQ(item, 3);
  EXPECT_EQ(uint32_t(CtSendAttrMask(area_, chart)), 0x02F6D86Fu);
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(ChartDispatchTest, TwoUndosRestoreThenReapply) {
  TestChartProcs procs;
  TbxHandle chart = Chart();
  const CtLineStyle before = CtFlatOf(chart)->plotLine;
  CtLineStyle red = before;
  red.fill.color = 0xFF000000;
  red.width = 4096;
  EXPECT_EQ(CtSendSetLineStyle(area_, 4, red, kCtPartPlot, 0, chart), 4) << "only the colour";
  EXPECT_EQ(Val(CtFlatOf(chart)->plotLine.fill.color), 0xFF000000u);
  EXPECT_EQ(CtFlatOf(chart)->plotLine.width, before.width);
  ASSERT_TRUE(CtSendUndo(area_, chart));
  EXPECT_EQ(Val(CtFlatOf(chart)->plotLine.fill.color), Val(before.fill.color));
  ASSERT_TRUE(CtSendUndo(area_, chart));
  EXPECT_EQ(Val(CtFlatOf(chart)->plotLine.fill.color), 0xFF000000u);
  EXPECT_EQ(CtFlatOf(chart)->plotLine.width, before.width);
  // A part without a line style applies nothing and leaves the undo alone.
  EXPECT_EQ(CtSendSetLineStyle(area_, 4, red, kCtPartAxisTitle, 0, chart), 0);
  EXPECT_EQ(CtChartOf(chart)->undoKind, kCtUndoLine);
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(ChartDispatchTest, SeriesFillsFollowIntoTheLegendKeys) {
  TestChartProcs procs;
  TbxHandle chart = Chart();
  TbxHandle fills = CtChartOf(chart)->seriesFills;
  ASSERT_EQ(CtSetTableCountB(area_, false, fills, 2), 0);
  TbxHandle legend = CtChartOf(chart)->legend.entries;
  ASSERT_EQ(CtResizeSeriesTable(legend, 2), 0);
  CtFillStyle blue = CtSolidFill(0x0000FF00, 10000);
  EXPECT_EQ(CtSendSetFill(area_, 4, blue, 8, 200, chart), 4);
  EXPECT_EQ(Val(CtLoad<CtFillStyle>(CtStyleTableEntry(fills, 14, 2), 0).color), 0x0000FF00u);
  EXPECT_EQ(Val(CtLoad<CtFillStyle>(CtHandleData(legend), 2 + 20).color), 0x0000FF00u);
  EXPECT_EQ(CtSendSetFill(area_, 4, blue, 8, 300, chart), 0) << "no third series";
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(ChartDispatchTest, FormatNamesSelectDateAndTimeFormats) {
  struct Case {
    int16_t item;
    uint8_t date, time;
  };
  for (const Case c : {Case{20, 2, 0}, Case{19, 1, 0}, Case{24, 6, 0}, Case{25, 0, 1},
                       Case{29, 0, 5}, Case{3, 0, 0}}) {
    uint8_t text[256] = {0};
    TbxStringListGetItem(text, 14511, c.item);
    ASSERT_GT(text[0], 0) << "item " << c.item;
    EXPECT_EQ(CtFindFormatIndex(text), c.item);
    CtFormatRef format{9, 9, {}};
    ASSERT_EQ(CtParseFormat(area_, text, &format), 0);
    EXPECT_EQ(format.dateFormat, c.date) << c.item;
    EXPECT_EQ(format.timeFormat, c.time) << c.item;
    uint8_t back[256];
    CtFormatRefText(format, back);
    EXPECT_EQ(std::memcmp(back, text, text[0] + 1), 0);
    CtDisposeHandle(format.text);
  }
  const uint8_t other[] = {3, 'a', 'b', 'c'};
  EXPECT_EQ(CtFindFormatIndex(other), 0);
}

TEST_F(ChartDispatchTest, ChangingTheTypeKeepsTheOldOneWhenRefused) {
  TestChartProcs procs;
  TbxHandle chart = Chart();
  procs.checkAnswer = 27;
  EXPECT_EQ(CtChangeChartType(area_, kCtLineChart, chart), 27);
  EXPECT_EQ(CtChartOf(chart)->chartType, kCtColumnChart);
  EXPECT_EQ(procs.calls.back().type, kCtLineChart) << "the check went to the new type";
  procs.checkAnswer = 0;
  CtChartOf(chart)->selKind = 8;
  EXPECT_EQ(CtChangeChartType(area_, kCtLineChart, chart), 0);
  EXPECT_EQ(CtChartOf(chart)->chartType, kCtLineChart);
  EXPECT_EQ(CtChartOf(chart)->selKind, 0);
  const size_t n = procs.calls.size();
  ASSERT_GE(n, 2u);
  EXPECT_EQ(procs.calls[n - 2].message, kCtMsgDispose);
  EXPECT_EQ(procs.calls[n - 2].type, kCtColumnChart) << "the old type releases its data";
  EXPECT_EQ(procs.calls[n - 1].message, kCtMsgCreate);
  EXPECT_EQ(procs.calls[n - 1].type, kCtLineChart);
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(ChartDispatchTest, RecordsAreCreatedCopiedAndDisposed) {
  TestChartProcs procs;
  TbxHandle flat = Chart(kCtColumnChart);
  EXPECT_EQ(CtHandleSize(flat), kCtFlatRecordSize + 2) << "the proc sized its type block";
  EXPECT_EQ(CtChartOf(flat)->isFlat, 1);
  EXPECT_EQ(CtFlatOf(flat)->valueGrid[1].shown, 1);
  EXPECT_EQ(CtFlatOf(flat)->catGrid[1].shown, 0);
  EXPECT_EQ(CtChartOf(flat)->legend.positionKind, 3);
  EXPECT_EQ(CtChartOf(flat)->tips.content, 7);
  TbxHandle copy{};
  ASSERT_EQ(CtDuplicateChartRecord(area_, flat, &copy), 0);
  EXPECT_NE(Val(CtChartOf(copy)->seriesValues), Val(CtChartOf(flat)->seriesValues));
  EXPECT_NE(CtSeriesAt(CtChartOf(copy)->seriesValues, 0).values,
            CtSeriesAt(CtChartOf(flat)->seriesValues, 0).values);
  EXPECT_EQ(Values(CtSeriesAt(CtChartOf(copy)->seriesValues, 1).values),
            (std::vector<double>{4, 5, 6}));
  EXPECT_EQ(procs.Count(kCtMsgCopy), 1);
  CtDisposeChartRecord(area_, &flat);
  EXPECT_FALSE(flat);
  CtDisposeChartRecord(area_, &copy);
  TbxHandle sample = CtSampleChart(area_, kCt3DColumnChart, TbxRect{0, 0, 100, 100});
  ASSERT_TRUE(sample);
  EXPECT_EQ(CtChartOf(sample)->isFlat, 0);
  EXPECT_EQ(CtHandleSize(sample), kCt3DRecordSize + 2);
  EXPECT_EQ(Val(Ct3DOf(sample)->rotation), 25 << 16);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Ct3DOf(sample)->grids[i][0].shown, 0);
    EXPECT_EQ(Ct3DOf(sample)->grids[i][1].shown, 1);
    EXPECT_EQ(Ct3DOf(sample)->axisLabels[i].position, 0);
  }
  EXPECT_EQ(Values(CtSeriesAt(CtChartOf(sample)->seriesValues, 2).values),
            (std::vector<double>{70, 35, 30}));
  CtDisposeChartRecord(area_, &sample);
  // A failed create leaves the data with the caller.
  procs.createAnswer = -108;
  TbxHandle series = Series({Integers({1})}), categories = Integers({1}), names = Integers({1});
  TbxHandle chart{};
  EXPECT_EQ(CtNewChartRecord(area_, kCtColumnChart, 1, {}, CtCreateArgs{}, series, categories,
                             names, &chart),
            -108);
  EXPECT_FALSE(chart);
  EXPECT_TRUE(CtIsHandle(series) && CtIsHandle(categories) && CtIsHandle(names));
  CtDisposeArrayList(area_, &series);
  CtDisposeArray(area_, &categories);
  CtDisposeArray(area_, &names);
}

TEST_F(ChartDispatchTest, MovingAChartMovesItsAxesByTheirDirection) {
  TestChartProcs procs;
  TbxHandle chart = Chart();
  for (bool horizontal : {false, true}) {
    procs.horizontal = horizontal;
    CtFlatOf(chart)->axes[0].position = 100;
    CtFlatOf(chart)->axes[1].position = 20;
    const TbxRect plot = CtChartOf(chart)->plotRect;
    CtOffsetChart(area_, 5, 7, chart);
    // Upright: the category axis lies horizontally and moves by dv.
    EXPECT_EQ(CtFlatOf(chart)->axes[0].position, horizontal ? 105 : 107);
    EXPECT_EQ(CtFlatOf(chart)->axes[1].position, horizontal ? 27 : 25);
    EXPECT_EQ(CtChartOf(chart)->plotRect.left, plot.left + 5);
    EXPECT_EQ(CtChartOf(chart)->plotRect.top, plot.top + 7);
    EXPECT_EQ(CtUnpackPoint(procs.calls.back().argument).h, 5) << "message 6 carries the offset";
    EXPECT_EQ(procs.calls.back().message, kCtMsgMoved);
  }
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(ChartDispatchTest, TextStylesChangeAndAToggledFaceUndoes) {
  TestChartProcs procs;
  TbxHandle chart = Chart();
  CtUnpackedTextStyle bold{};
  bold.face = 1;
  bold.size = 14;
  // Size and a toggled face on the category labels (code 4, item 0).
  EXPECT_EQ(CtSendSetTextStyle(area_, 4 | 2 | 0x20, bold, kCtPartAxisLabels, 0, chart),
            4 | 2 | 0x20);
  CtUnpackedTextStyle read{};
  ASSERT_EQ(CtSendGetTextStyle(area_, kCtPartAxisLabels, 0, &read, chart), 0);
  EXPECT_EQ(read.size, 14);
  EXPECT_EQ(read.face, 1);
  EXPECT_EQ(read.font, 1) << "the font was not asked for";
  ASSERT_TRUE(CtSendUndo(area_, chart));
  ASSERT_EQ(CtSendGetTextStyle(area_, kCtPartAxisLabels, 0, &read, chart), 0);
  EXPECT_EQ(read.size, 9);
  EXPECT_EQ(read.face, 0);
  ASSERT_TRUE(CtSendUndo(area_, chart)) << "and again: the change comes back";
  ASSERT_EQ(CtSendGetTextStyle(area_, kCtPartAxisLabels, 0, &read, chart), 0);
  EXPECT_EQ(read.face, 1);
  EXPECT_EQ(read.size, 14);
  EXPECT_EQ(CtSendGetTextStyle(area_, kCtPartPlot, 0, &read, chart), 1)
      << "the plot has no text style";
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(ChartDispatchTest, TipSettingsGoOutAndComeBackValidated) {
  TestChartProcs procs;
  TbxHandle chart = Chart(kCtXYChart);
  uint8_t date[256] = {0};
  TbxStringListGetItem(date, 14511, 20);
  CtTipBlock block{};
  block.content = 9;  // not valid: becomes 4
  block.shown = 1;
  block.mode = 2;
  block.display = 2;  // an XY chart keeps no value display
  CtSetHandlePString(date, &block.formats[0]);
  block.name[0] = 20;  // cut to 15
  ASSERT_EQ(CtCopyTipSettingsBack(area_, block, chart), 0);
  const CtTipSettings& tips = CtChartOf(chart)->tips;
  EXPECT_EQ(tips.content, 4);
  EXPECT_EQ(tips.mode, 2);
  EXPECT_EQ(tips.display, 0);
  EXPECT_EQ(tips.slots[0].format.dateFormat, 2);
  EXPECT_EQ(std::memcmp(tips.slots[0].text, date, date[0] + 1), 0) << "the stored copy of the text";
  EXPECT_EQ(tips.name[0], 15);
  CtTipBlock out{};
  ASSERT_EQ(CtCopyTipSettings(area_, &out, chart), 0);
  EXPECT_EQ(out.content, 4);
  uint8_t back[256];
  CtFormatRefText(CtFormatRef{0, 0, out.formats[0]}, back);
  EXPECT_EQ(std::memcmp(back, date, date[0] + 1), 0);
  EXPECT_FALSE(out.formats[1]) << "an empty text makes no handle";
  CtDisposeHandle(block.formats[0]);
  CtDisposeHandle(out.formats[0]);
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(ChartDispatchTest, ALegendDragWithoutTheButtonMovesNothing) {
  TestChartProcs procs;
  TbxHandle chart = Chart();
  CtChartOf(chart)->legend.rect = TbxRect{10, 10, 30, 60};
  EXPECT_FALSE(CtTrackLegendDrag(area_, TbxPoint{20, 20}, chart));
  EXPECT_EQ(CtChartOf(chart)->legend.positionKind, 3) << "the position is kept";
  EXPECT_EQ(CtChartOf(chart)->undoKind, 0);
  EXPECT_EQ(CtSendSliceOffset(1, 10, area_, chart), kCtNotAnswered);
  CtDisposeChartRecord(area_, &chart);
}

}  // namespace
