// The column chart's geometry, hit tests and the shared axis parts it draws
// with: bars at their computed places (in a picture of the chart too),
// what lies at chosen points, label frequencies, logarithmic grids, the
// legend's measure, percentages and the label checks of a type change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart/draw/axes/ct_axis_draw.h"
#include "chart/draw/axes/ct_grids.h"
#include "chart/draw/axes/ct_label_text.h"
#include "chart/draw/axes/ct_legend.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_value_labels.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/support/ct_image_rotation.h"
#include "chart/draw/axes/ct_plot.h"
#include "chart/testing/column_chart_fixture.h"
#include "chart/testing/picture_listing.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_printing.h"

namespace {

class ColumnChart : public ColumnChartTest {
 protected:
  // The listing of what fn draws into a picture.
  template <class Fn>
  std::vector<std::string> Listing(Fn fn) {
    TbxPortSet(NewPort());
    const TbxHandle picture = TbxPictureOpen(kPort);
    fn();
    TbxPictureClose();
    std::vector<std::string> out = PictureListing(picture);
    TbxPictureDispose(picture);
    return out;
  }
  static std::string RectText(const TbxRect& r) {
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) +
           "," + std::to_string(r.right);
  }
  static std::vector<std::string> Starting(const std::vector<std::string>& lines, const char* p) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.rfind(p, 0) == 0) out.push_back(l);
    return out;
  }
  static TbxPoint Centre(const TbxRect& r) {
    return TbxPoint{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
  }
  int32_t HitAt(TbxHandle chart, TbxPoint p) {
    int32_t result = -1;
    CtSendHitTest(area_, &result, p, chart);
    return result;
  }
};

TEST_F(ColumnChart, BarsLieWhereTheirValuesAreAndAPictureFillsEachOfThem) {
  const TbxHandle chart = SmallChart();
  const CtChartRec* c = CtChartOf(chart);
  const CtColumnData* d = CtColumnOf(chart);
  ASSERT_EQ(CtRectListCount(d->rects), 12);
  const TbxRect& p = c->plotRect;
  const double g = d->gap * 0.01;
  const double group = double(p.right - p.left) / 4;
  const double unit = group / (2 + g + 1);  // three series side by side
  const double values[3][4] = {{12, 30, 22, 41}, {25, 18, 35, 28}, {8, 14, 20, 33}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) {
      SCOPED_TRACE(std::to_string(i) + "/" + std::to_string(j));
      const TbxRect r = *CtRectListAt(d->rects, i * 3 + j + 1);
      EXPECT_NEAR(r.left, p.left + g * 0.5 * unit + i * group + j * unit, 1.0);
      EXPECT_NEAR(r.right - r.left, unit, 1.0);
      EXPECT_EQ(r.bottom, CtFlatOf(chart)->axes[0].position);  // the baseline
      const double top =
          p.bottom - std::trunc((values[j][i] - c->valueMin.get()) * c->pixelsPerUnit.get());
      EXPECT_EQ(r.top, int16_t(top));
    }
  // Drawn into a picture, each bar is a filled rectangle at its place.
  area_->editor.recordingPicture = 1;
  const std::vector<std::string> listing =
      Listing([&] { CtCallChartProc(area_, kCtMsgDraw, 1, nullptr, chart); });
  area_->editor.recordingPicture = 0;
  const std::vector<std::string> fills = Starting(listing, "rect 4 ");
  size_t at = 0;
  for (int k = 1; k <= 12; ++k) {
    const std::string want = "rect 4 " + RectText(*CtRectListAt(d->rects, k));
    while (at < fills.size() && fills[at] != want) ++at;
    EXPECT_LT(at, fills.size()) << "bar " << k << " not filled: " << want;
  }
  EXPECT_FALSE(Starting(listing, "comment 182").empty()) << "line widths are said";
}

TEST_F(ColumnChart, BarEdgeCases) {
  struct Row {
    const char* what;
    int16_t stack, overlap;
    std::initializer_list<double> first;
  };
  // Overlap 100: every series of a category on one spot; a category of
  // zeros stacked to 100 % gives empty bars.
  const TbxHandle overlapped = SmallChart();
  SetTypeParams(overlapped, 0, 0, 100, 25);
  const CtColumnData* d = CtColumnOf(overlapped);
  for (int i = 0; i < 4; ++i) {
    const TbxRect a = *CtRectListAt(d->rects, i * 3 + 1), b = *CtRectListAt(d->rects, i * 3 + 3);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
  }
  const TbxHandle zeros = SmallChart({0, 30, 22, 41}, {0, 18, 35, 28}, {0, 14, 20, 33});
  SetTypeParams(zeros, 0, 2, 100, 25);
  d = CtColumnOf(zeros);
  for (int j = 1; j <= 3; ++j) {
    const TbxRect r = *CtRectListAt(d->rects, j);
    EXPECT_EQ(r.top, r.bottom) << "series " << j;
  }
  // A value below the axis minimum ends at the plot's bottom.
  const TbxHandle low = SmallChart({-5, 30, 22, 41});
  CtChartRec* c = CtChartOf(low);
  c->autoMin = 0;
  c->valueMin.set(0);
  Refit(low);
  const TbxRect r = *CtRectListAt(CtColumnOf(low)->rects, 1);
  EXPECT_LE(r.bottom, CtChartOf(low)->plotRect.bottom);
  EXPECT_GE(r.top, CtChartOf(low)->plotRect.top);
}

// A chart fitted to bounds fills them: its frame is as wide and as high as
// the bounds, whatever lies around the plot (value labels on the left, the
// legend on any side, bars lying down).
TEST_F(ColumnChart, AChartFittedToBoundsTakesTheirSize) {
  struct Row {
    const char* what;
    bool legend;
    uint8_t kind, detail;
    int16_t horizontal;
  };
  const Row rows[] = {
      {"no legend", false, 3, 3, 0},   {"legend right", true, 3, 3, 0},
      {"legend left", true, 1, 3, 0},  {"legend below", true, 2, 5, 0},
      {"legend above", true, 2, 1, 0}, {"horizontal, legend right", true, 3, 3, 1},
  };
  const TbxRect bounds{60, 70, 240, 350};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const TbxHandle chart = SmallChart();
    if (row.horizontal != 0) SetTypeParams(chart, 1, 0, 0, 25);
    CtShowLegend(area_, row.legend, chart);
    PlaceLegend(chart, row.kind, row.detail);
    CtSetChartBounds(area_, bounds, chart);
    const TbxRect f = CtChartOf(chart)->frame;
    EXPECT_EQ(f.right - f.left, bounds.right - bounds.left) << RectText(f);
    EXPECT_EQ(f.bottom - f.top, bounds.bottom - bounds.top) << RectText(f);
  }
}

TEST_F(ColumnChart, HitTestsFindEachPart) {
  const TbxHandle chart = SmallChart();
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  const TbxRect bar = *CtRectListAt(CtColumnOf(chart)->rects, 5);  // South, 2025
  const TbxRect& p = c->plotRect;
  // Above the first bar, between two major grid lines.
  const int16_t gridStep = int16_t(c->majorUnit.get() * c->pixelsPerUnit.get());
  const TbxPoint empty{int16_t(p.top + gridStep / 2), int16_t(p.left + 3)};
  const double seventh = 7 * c->majorUnit.get() * c->pixelsPerUnit.get();
  const TbxPoint onGrid{int16_t(p.bottom - int16_t(std::trunc(seventh))), int16_t(p.left + 3)};
  struct Row {
    const char* what;
    TbxPoint point;
    int32_t kind, item;
  };
  const Row rows[] = {
      {"a bar of series 2", Centre(bar), kCtPartSeries, 2},
      {"the legend", Centre(CtLegendRect(*c)), kCtPartLegend, 0},
      {"the category labels", Centre(t->axisLabels[0].rect), kCtPartAxisLabels, 0},
      {"the value labels", Centre(t->axisLabels[1].rect), kCtPartAxisLabels, 1},
      {"the category title", Centre(t->axisTitles[0].block.rect), kCtPartAxisTitle, 0},
      {"the value title", Centre(t->axisTitles[1].block.rect), kCtPartAxisTitle, 1},
      {"the value axis", TbxPoint{int16_t(p.top + 20), t->axes[1].position}, kCtPartAxis, 1},
      {"a major value grid line", onGrid, kCtPartMajorGrid, 1},
      {"the plot", empty, kCtPartPlot, 0},
      {"outside", TbxPoint{int16_t(p.top - 30), int16_t(p.right + 200)}, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const int32_t hit = HitAt(chart, row.point);
    EXPECT_EQ(hit >> 16, row.kind);
    EXPECT_EQ(hit & 0xFFFF, row.item);
  }
}

TEST_F(ColumnChart, CategoryLabelFrequencies) {
  // Twelve categories at frequency 5 draw 1, 6 and 12.
  const TbxHandle series = Series({Reals({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})});
  TbxHandle chart{};
  ASSERT_EQ(CtNewChartRecord(area_, kCtColumnChart, 1, kBounds, CtCreateArgs{}, series,
                             Alpha({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}),
                             Alpha({"s"}), &chart),
            0);
  CtFlatTail* t = CtFlatOf(chart);
  t->axisLabels[0].orientation = 0;
  CtChartOf(chart)->autoCatLabelFreq = 0;
  CtChartOf(chart)->catLabelFreq = 5;
  Refit(chart);
  TbxRect rect{};
  const std::vector<std::string> texts =
      Starting(Listing([&] { CtDrawCategoryLabels(area_, true, &rect, chart); }), "text ");
  EXPECT_EQ(texts, (std::vector<std::string>{"text 1", "text 6", "text 12"}));

  // Ten categories whose widest label is about 80 pixels on a 300-pixel
  // plot: 300 / 80 = 3 fit, frequency 10 / 3 + 1 = 4.
  const TbxHandle ten = Series({Reals({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})});
  TbxHandle wide{};
  const char* kLabel = "MMMMMMMMMMMMMMMMMMMMMM";
  ASSERT_EQ(CtNewChartRecord(area_, kCtColumnChart, 1, kBounds, CtCreateArgs{}, ten,
                             Alpha({kLabel, kLabel, kLabel, kLabel, kLabel, kLabel, kLabel, kLabel,
                                    kLabel, kLabel}),
                             Alpha({"s"}), &wide),
            0);
  CtSetTextStyle(area_, CtFlatOf(wide)->axisLabels[0].text);
  int32_t chars = 1;
  while (TbxStringWidth(kLabel, chars) < 76) ++chars;
  ASSERT_LE(TbxStringWidth(kLabel, chars), 100);
  CtTypedValue label{};
  for (int32_t i = 1; i <= 10; ++i) {
    uint8_t s[256];
    s[0] = uint8_t(chars);
    std::memset(s + 1, 'M', size_t(chars));
    CtSetElement(area_, i, s, CtChartOf(wide)->categories);
  }
  (void)label;
  CtFlatOf(wide)->axisLabels[0].orientation = 0;
  CtChartOf(wide)->plotRect = TbxRect{0, 0, 200, 300};
  CtChartOf(wide)->autoCatLabelFreq = 1;
  EXPECT_EQ(CtDrawCategoryLabels(area_, false, &rect, wide), 4);
}

TEST_F(ColumnChart, GridsOfALogarithmicAxisAndTheirHitTest) {
  const TbxHandle chart = SmallChart();
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  c->valueScale = 1;
  c->plotRect = TbxRect{0, 0, 200, 300};
  c->valueMin.set(0);
  c->valueMax.set(2);
  c->pixelsPerUnit.set(100);
  t->axes[1].reversed = 0;
  t->valueGrid[0].shown = 1;
  t->valueGrid[1].shown = 1;
  bool hit = false;
  const std::vector<std::string> lines = Starting(
      Listing([&] { CtValueGrid(area_, kCtGridDraw, TbxPoint{}, &hit, 0, chart); }), "line ");
  std::vector<int> ys;
  for (const std::string& l : lines) ys.push_back(std::stoi(l.substr(l.find(',') + 1)));
  std::vector<int> want;
  for (double v : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100})
    want.push_back(200 - int(std::trunc(std::log10(v) * 100)));
  EXPECT_EQ(ys, want) << "1..9, 10..90 and 100";

  // A major line wins over the minor one at the same place (decade 1).
  int16_t kind = 0, item = 0;
  ASSERT_TRUE(CtHitTestGrid(area_, &kind, &item, TbxPoint{100, 150}, chart));
  EXPECT_EQ(kind, kCtPartMajorGrid);
  EXPECT_EQ(item, 1);
  ASSERT_TRUE(CtHitTestGrid(area_, &kind, &item, TbxPoint{int16_t(200 - 30), 150}, chart));
  EXPECT_EQ(kind, kCtPartMinorGrid);  // log10 2 = 0.30: a minor line only
}

TEST_F(ColumnChart, SelectedGridLinesGetHandlesThatASecondDrawingErases) {
  const TbxHandle chart = SmallChart();
  const TbxPort port = NewPort();
  TbxPortSet(port);
  CtCallChartProc(area_, kCtMsgDraw, 0, nullptr, chart);
  const std::vector<uint32_t> before = TbxPortRaster(port)->pixels;
  CtChartOf(chart)->selKind = kCtPartMajorGrid;
  CtChartOf(chart)->selItem = 1;
  CtCallChartProc(area_, kCtMsgDrawSelection, 0, nullptr, chart);
  EXPECT_NE(TbxPortRaster(port)->pixels, before) << "handles at the major value grid's ends";
  CtCallChartProc(area_, kCtMsgDrawSelection, 0, nullptr, chart);
  EXPECT_EQ(TbxPortRaster(port)->pixels, before);
}

TEST_F(ColumnChart, AValueAxisWithoutALineHasNoTicks) {
  const TbxHandle chart = SmallChart();
  CtFlatOf(chart)->axes[1].line.fill.kind = kCtStyleNone;
  CtFlatOf(chart)->axes[1].majorTick = 3;
  EXPECT_TRUE(Listing([&] { CtDrawValueAxis(area_, chart); }).empty());
  CtFlatOf(chart)->axes[1].line.fill.kind = kCtStyleSolid;
  EXPECT_FALSE(Starting(Listing([&] { CtDrawValueAxis(area_, chart); }), "line ").empty());
}

TEST_F(ColumnChart, LegendPercentagesAndLabelChecks) {
  // A legend without entries measures 16 x 16.
  const TbxHandle chart = SmallChart();
  CtChartRec* c = CtChartOf(chart);
  CtSetListCount(0, c->legend.entries);
  CtDrawLegend(area_, false, chart);
  EXPECT_EQ(c->legend.rect.right - c->legend.rect.left, 16);
  EXPECT_EQ(c->legend.rect.bottom - c->legend.rect.top, 16);

  struct Percent {
    double value, total;
    bool lineBreak, parentheses;
    const char* text;
  };
  const Percent rows[] = {
      {1, 2, false, false, "50%"}, {1, 8, false, true, " (12.5%)"}, {5, 0, false, true, " (0%)"},
      {5, 0, false, false, "0%"},  {1, 3, true, false, "\r33.33%"},
  };
  for (const Percent& row : rows) {
    TbxHandle text = CtNewHandle(0);
    CtAppendPercentLabel(area_, row.lineBreak, row.parentheses, row.value, row.total, text);
    EXPECT_EQ(std::string(static_cast<const char*>(CtHandleData(text)), size_t(CtHandleSize(text))),
              row.text);
    CtDisposeHandle(text);
  }

  // Position 7 (the pie's) becomes 4 when a column chart checks its labels.
  for (auto [from, to] :
       std::vector<std::pair<int, int>>{{7, 4}, {8, 4}, {2, 2}, {1, 1}, {11, 11}}) {
    CtFlatOf(chart)->valueLabelPos = uint8_t(from);
    CtCallChartProc(area_, kCtMsgCheckType, 0, nullptr, chart);
    EXPECT_EQ(CtFlatOf(chart)->valueLabelPos, to) << from;
  }
}

// Wrapped text is measured by the text-edit record's own layout: a line
// per carriage return, a long line broken after its last space that fits
// (or, without one, after its last character that fits), the height of
// all lines and the widest line plus half a space.
TEST_F(ColumnChart, WrappedTextTakesTheLinesOfTheTextEditRecord) {
  TbxPortSet(NewPort());
  TbxTextFont(1);
  TbxTextSize(9);
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  const int16_t line = int16_t(m.ascent + m.descent + m.leading);
  const int16_t halfSpace = int16_t(TbxStringWidth(" ", 1) / 2);
  auto width = [](const char* t) { return TbxStringWidth(t, int32_t(std::strlen(t))); };
  struct Row {
    const char* text;
    int16_t limit;
    std::vector<const char*> lines;  // each as measured (a break's space kept)
  };
  const Row rows[] = {
      {"North", 200, {"North"}},
      {"North and south", 200, {"North and south"}},
      {"Northern region", 60, {"Northern ", "region"}},
      {"12\r(50%)", 200, {"12", "(50%)"}},
      {"Mediterranean", 30, {}},  // one word: broken between characters
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const auto* text = reinterpret_cast<const unsigned char*>(row.text);
    int16_t widest = 0, height = 0;
    CtMeasureWrappedText(row.limit, &widest, area_, &height, text, int32_t(std::strlen(row.text)));
    if (row.lines.empty()) {
      EXPECT_GE(height, 3 * line);
      EXPECT_LE(widest, row.limit + halfSpace);
      continue;
    }
    EXPECT_EQ(height, int16_t(row.lines.size()) * line);
    int16_t most = 0;
    for (const char* l : row.lines) most = std::max(most, width(l));
    EXPECT_EQ(widest, most + halfSpace);
  }
}

// A wrapped label (orientation 5) wider than its limit takes two lines
// and is drawn over what lies beneath it in the label's colour, leaving the
// port's colour and pen to the drawing that follows; one narrower than the
// limit keeps one line.
TEST_F(ColumnChart, AWrappedLabelIsDrawnOverItsBackgroundInItsColour) {
  const TbxPort port = NewPort();
  TbxPortSet(port);
  TbxTextFont(1);
  TbxTextSize(9);
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  const int16_t line = int16_t(m.ascent + m.descent + m.leading);
  CtLabelBlock style{};
  style.orientation = kCtOrientWrapped;
  CtLabelTextBlock b{};
  b.area = area_;
  b.style = &style;
  b.reference = TbxRect{20, 20, 80, 120};
  b.centreH = TbxFixed(70) << 16;
  b.centreV = kCtNoCentre;
  b.ascent = m.ascent;
  b.lineHeight = line;
  const unsigned char narrow[] = "West";
  b.widthLimit = 60;
  CtDrawLabelString(&b, narrow, 4);
  EXPECT_EQ(b.out.bottom - b.out.top, line);
  EXPECT_EQ(b.out.right - b.out.left, TbxStringWidth("West", 4));

  // Drawn on a grey band, in blue.
  const TbxColor48 grey{0xC000, 0xC000, 0xC000}, blue{0, 0, 0xFFFF};
  TbxRGBForeColor(grey);
  TbxRectPaint(TbxRect{20, 0, 80, 140});
  TbxRGBForeColor(blue);
  const unsigned char wide[] = "Northern region";
  b.draw = true;
  CtDrawLabelString(&b, wide, 15);
  EXPECT_EQ(b.out.bottom - b.out.top, 2 * line);
  EXPECT_EQ(b.out.top, 20);
  EXPECT_EQ(TbxPortForeColor().rgb.blue, 0xFFFF) << "the colour stays the caller's";
  EXPECT_EQ(TbxPortForeColor().rgb.red, 0);
  const TbxRaster* r = TbxPortRaster(port);
  int32_t blueInk = 0, white = 0, inkBelowFirstLine = 0;
  for (int32_t y = b.out.top; y < b.out.bottom; ++y)
    for (int32_t x = b.out.left; x < b.out.right; ++x) {
      const uint32_t c = r->At(x, y) & 0xFFFFFF;
      if (c == 0x0000FF) {
        ++blueInk;
        if (y >= b.out.top + line) ++inkBelowFirstLine;
      }
      if (c == 0xFFFFFF) ++white;
    }
  EXPECT_GT(blueInk, 20);
  EXPECT_GT(inkBelowFirstLine, 5) << "the second line";
  EXPECT_EQ(white, 0) << "the band beneath is not erased";
}

TEST_F(ColumnChart, TurnedTextTakesALineHeightAcrossAndItsWidthAlong) {
  const unsigned char text[] = "Sales";
  for (int16_t direction : {0, 1}) {
    SCOPED_TRACE(direction);
    const TbxPort port = NewPort();
    TbxPortSet(port);
    TbxTextFont(1);
    TbxTextSize(9);
    const int16_t width = TbxStringWidth("Sales", 5);
    // Centred on (56, 50 + half the turned height): the image's top-left
    // corner at (50, 50).
    CtDrawTurnedText(area_, direction, TbxFixed(56) << 16,
                     (TbxFixed(50) << 16) + ((width + 2) << 15), 9, width, 12, 5, text);
    const TbxRaster* r = TbxPortRaster(port);
    int minX = 9999, maxX = -1, minY = 9999, maxY = -1;
    for (int y = 0; y < r->height; ++y)
      for (int x = 0; x < r->width; ++x)
        if ((r->At(x, y) & 0xFFFFFF) != 0xFFFFFF) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0) << "ink drawn";
    EXPECT_GE(minX, 50);
    EXPECT_LT(maxX, 50 + 12);
    EXPECT_GE(minY, 50);
    EXPECT_LE(maxY, 50 + width + 2);
    EXPECT_GT(maxY - minY + 1, width / 2);
  }
}

TEST_F(ColumnChart, TurnedTextOnAPrintedFormTakesThePrintersResolution) {
  EXPECT_EQ(CtTurnedTextResolution(area_), 96);
  const uint8_t kind = area_->kind;
  area_->kind = 3;
  tbx::FakePrinter fine;
  fine.name = "Fine";
  fine.dpi = 600;
  struct Case {
    std::vector<tbx::FakePrinter> printers;
    int32_t dpi;
  } cases[] = {{{fine}, 600}, {{}, 360}};
  for (const Case& c : cases) {
    tbx::SetFakePrinters(c.printers);
    EXPECT_EQ(CtTurnedTextResolution(area_), c.dpi);
  }
  // Drawn at the printer's resolution, the text still fills the same
  // rectangle of the port.
  const unsigned char text[] = "Sales";
  const TbxPort port = NewPort();
  TbxPortSet(port);
  TbxTextFont(1);
  TbxTextSize(9);
  const int16_t width = TbxStringWidth("Sales", 5);
  CtDrawTurnedText(area_, 0, TbxFixed(56) << 16, (TbxFixed(50) << 16) + ((width + 2) << 15), 9,
                   width, 12, 5, text);
  const TbxRaster* r = TbxPortRaster(port);
  int inside = 0, outside = 0;
  for (int y = 0; y < r->height; ++y)
    for (int x = 0; x < r->width; ++x)
      if ((r->At(x, y) & 0xFFFFFF) != 0xFFFFFF)
        (x >= 50 && x < 62 && y >= 50 && y <= 50 + width + 2 ? inside : outside)++;
  EXPECT_GT(inside, width / 2);
  EXPECT_EQ(outside, 0);
  tbx::ResetPrinting();
  area_->kind = kind;
}

TEST_F(ColumnChart, TurnedLabelsAreBracketedByTextCommentsOnlyWhenPrinting) {
  const TbxHandle chart = SmallChart();
  CtFlatOf(chart)->axisTitles[1].block.orientation = kCtOrientTurned90;
  Refit(chart);
  area_->editor.recordingPicture = 1;
  for (uint8_t printFlag : {0, 1}) {
    SCOPED_TRACE(int(printFlag));
    area_->templateFlags[1] = printFlag;
    TbxRect rect{};
    const std::vector<std::string> listing =
        Listing([&] { CtDrawAxisTitle(area_, false, true, 1, &rect, chart); });
    std::vector<std::string> comments = Starting(listing, "comment 15");
    if (!printFlag) {
      EXPECT_TRUE(comments.empty());
      EXPECT_FALSE(Starting(listing, "bits").empty()) << "the turned image";
      continue;
    }
    ASSERT_EQ(comments.size(), 3u);
    EXPECT_EQ(comments[0].substr(0, 11), "comment 150");
    EXPECT_NE(comments[0].find("0001 0000 010E"), std::string::npos) << comments[0];
    EXPECT_EQ(comments[1].substr(0, 11), "comment 154");
    EXPECT_EQ(comments[2], "comment 151");
    EXPECT_EQ(Starting(listing, "text "), std::vector<std::string>{"text Sales"});
  }
  area_->editor.recordingPicture = 0;
}

TEST_F(ColumnChart, ImagesTurnByAnyAngleAtEveryDepth) {
  for (int16_t depth : {1, 2, 4, 8, 16, 32}) {
    SCOPED_TRACE(depth);
    TbxPixMap source;
    ASSERT_EQ(TbxPixMapNew(&source, TbxRect{0, 0, 3, 5}, depth), 0);
    // One marked pixel at the top-right corner.
    const uint32_t mark = depth == 1 ? 1 : depth <= 8 ? 1 : 0xFF102030;
    TbxPixMapSet(&source, 4, 0, mark);
    TbxPixMap same, quarter, back;
    ASSERT_TRUE(CtRotateImage(area_, 0, source.bounds, source, &same));
    EXPECT_EQ(same.Width(), 5);
    EXPECT_EQ(same.Height(), 3);
    EXPECT_EQ(TbxPixMapGet(same, 4, 0), TbxPixMapGet(source, 4, 0));
    ASSERT_TRUE(CtRotateImage(area_, 90 << 16, source.bounds, source, &quarter));
    EXPECT_EQ(quarter.Width(), 3);
    EXPECT_EQ(quarter.Height(), 5);
    // Turned a quarter counter-clockwise, the top-right corner is the
    // top-left one.
    EXPECT_EQ(TbxPixMapGet(quarter, 0, 0), TbxPixMapGet(source, 4, 0));
    ASSERT_TRUE(CtRotateImage(area_, 270 << 16, source.bounds, source, &back));
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(TbxPixMapGet(back, 2, 4), TbxPixMapGet(source, 4, 0));
  }
  TbxPixMap empty;
  ASSERT_EQ(TbxPixMapNew(&empty, TbxRect{0, 0, 8, 16}, 1), 0);
  TbxRect ink{1, 1, 1, 1};
  CtInkBounds(&ink, empty);
  EXPECT_TRUE(ink.bottom <= ink.top) << "an all-zero image has no ink";
  TbxRect trimmed{10, 10, 20, 30};
  CtTrimToInk(&trimmed, empty);
  EXPECT_EQ(trimmed.right, 30);
  TbxPixMapSet(&empty, 3, 2, 1);
  TbxPixMapSet(&empty, 9, 5, 1);
  CtInkBounds(&ink, empty);
  EXPECT_EQ(ink.top, 2);
  EXPECT_EQ(ink.left, 3);
  EXPECT_EQ(ink.bottom, 6);
  EXPECT_EQ(ink.right, 10);
}

}  // namespace
