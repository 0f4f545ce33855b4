// The 3-D engine and its chart types: the view and its scale, the label
// frequencies, the hit order of grid lines and walls, the geometry of
// columns, prisms and spikes at the edges of the value range, the type
// parameters, the part codes with the undo of a style change, the data
// replacement and the options dialogs on the host's dialog services.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts3d/ct_3d.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/testing/chart3d_fixture.h"
#include "chart/testing/fake_host.h"
#include "chart/testing/picture_listing.h"
#include "platform/tbx_picture.h"

namespace {

class Chart3D : public Chart3DTest {
 protected:
  // A chart of one series over the given categories (their numbers are
  // their labels), without titles or legend.
  TbxHandle OneSeries(int8_t type, std::initializer_list<double> values) {
    std::vector<int16_t> numbers;
    for (size_t i = 1; i <= values.size(); ++i) numbers.push_back(int16_t(i));
    TbxHandle categories{};
    CtNewArray(area_, 0, kCtInteger, int32_t(numbers.size()), &categories);
    for (size_t i = 0; i < numbers.size(); ++i)
      CtSetElement(area_, int32_t(i + 1), &numbers[i], categories);
    TbxHandle chart{};
    EXPECT_EQ(CtNewChartRecord(area_, type, 1, kBounds, CtCreateArgs{}, Series({Reals(values)}),
                               categories, Alpha({"S"}), &chart),
              0);
    Refit(chart);
    return chart;
  }
  // A fixed value range min..max.
  void FixRange(TbxHandle chart, double max, double min = 0) {
    CtChartRec* c = CtChartOf(chart);
    c->autoMin = c->autoMax = 0;
    c->valueMin.set(min);
    c->valueMax.set(max);
    Refit(chart);
  }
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
  static int Count(const std::vector<std::string>& lines, const char* prefix) {
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }
  int32_t HitAt(TbxHandle chart, TbxPoint p) {
    int32_t result = -1;
    CtSendHitTest(area_, &result, p, chart);
    return result;
  }
  // The data point at p (message 35).
  CtDataPointQuery PointAt(TbxHandle chart, TbxPoint p) {
    CtDataPointQuery q{};
    q.point = p;
    CtCallChartProc(area_, kCtMsgDataPoint, reinterpret_cast<intptr_t>(&q), nullptr, chart);
    CtDisposeHandle(q.text);
    return q;
  }
  // The pixel row of height y of the box at angles 0, 0.
  static int16_t RowOf(TbxHandle chart, TbxFixed y) {
    const Ct3DView& v = *Ct3DViewOf(chart);
    TbxPoint p{};
    Ct3DToPixel(v, CtLongPoint{y, v.centreX}, &p);
    return p.v;
  }
  static TbxPoint Mid(TbxPoint a, TbxPoint b) {
    return TbxPoint{int16_t((a.v + b.v) / 2), int16_t((a.h + b.h) / 2)};
  }
};

TEST_F(Chart3D, HeadOnTheBoxKeepsItsSizeAndAWidePlotIsAsDeepAsItIsWide) {
  TbxHandle chart = Make3D(kCt3DColumnChart);
  SetAngles(chart, 0, 0);
  const Ct3DView v = *Ct3DViewOf(chart);
  EXPECT_EQ(v.scale, kTbxFixedOne);
  int32_t lo = v.corners[0].h, hi = lo;
  for (const Ct3DView::Corner& c : v.corners) lo = std::min(lo, c.h), hi = std::max(hi, c.h);
  EXPECT_EQ(hi - lo, v.x1 - v.x0);
  // Seen head-on the back corners lie on the front ones.
  EXPECT_EQ(Corner(chart, kC5).h, Corner(chart, kC1).h);
  EXPECT_EQ(Corner(chart, kC6).v, Corner(chart, kC2).v);

  SetAngles(chart, 25, 10);
  Ct3DLayout(area_, chart, 200, 100);
  const Ct3DView w = *Ct3DViewOf(chart);
  EXPECT_EQ(w.z1, w.x1 - w.x0);
  EXPECT_EQ(w.x1 - w.x0, 198 << 16);
  EXPECT_LT(w.scale, kTbxFixedOne);
  for (int k = 0; k < 8; ++k) {
    const TbxPoint p = Corner(chart, k);
    EXPECT_GE(p.h, 0) << k;
    EXPECT_LE(p.h, 200) << k;
    EXPECT_GE(p.v, 0) << k;
    EXPECT_LE(p.v, 100) << k;
  }
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(Chart3D, EveryThirdCategoryLabelIsDrawnWithTheLastAlways) {
  struct Case {
    std::initializer_list<double> values;
    std::vector<std::string> drawn;
  } cases[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {"text 1", "text 4", "text 7", "text 10"}},
      {{1, 2, 3, 4, 5, 6, 7, 8}, {"text 1", "text 4", "text 8"}},
  };
  for (const Case& c : cases) {
    TbxHandle chart = OneSeries(kCt3DColumnChart, c.values);
    CtChartOf(chart)->catLabelFreq = 3;
    CtChartOf(chart)->autoCatLabelFreq = 0;
    bool hit = false;
    TbxRect r{};
    std::vector<std::string> texts;
    for (const std::string& l :
         Listing([&] { Ct3DCategoryLabels(area_, kCt3DDraw, &hit, TbxPoint{}, &r, chart); }))
      if (l.rfind("text", 0) == 0) texts.push_back(l);
    EXPECT_EQ(texts, c.drawn);
    CtDisposeChartRecord(area_, &chart);
  }
}

TEST_F(Chart3D, AGridLineOverAWallIsHitBeforeTheWall) {
  // One category: a line chart draws no data in front of the walls.
  TbxHandle chart = OneSeries(kCt3DLineChart, {10});
  FixRange(chart, 40);
  const Ct3DView& v = *Ct3DViewOf(chart);
  const CtChartRec* c = CtChartOf(chart);
  const double major = c->majorUnit.get();
  ASSERT_GT(major, 0);
  // The back wall's part of the value grid line at the first major step.
  const TbxFixed y = v.y0 + Ct3DValueHeight(*c, v, major);
  TbxPoint a{}, b{};
  Ct3DProjectPoint(area_, Ct3DPoint{v.x0, y, v.z1}, &a, v);
  Ct3DProjectPoint(area_, Ct3DPoint{v.x1, y, v.z1}, &b, v);
  EXPECT_EQ(HitAt(chart, Mid(a, b)), (kCtPartMajorGrid << 16) | 1);
  // Half a step higher the same wall is hit.
  const TbxFixed y2 = v.y0 + Ct3DValueHeight(*c, v, major * 1.5);
  Ct3DProjectPoint(area_, Ct3DPoint{(v.x0 + v.x1) / 2 + 7 * kTbxFixedOne, y2, v.z1}, &a, v);
  EXPECT_EQ(HitAt(chart, a), (kCtPartPlot << 16) | 1);
  // The floor, between two grid lines.
  Ct3DProjectPoint(area_, Ct3DPoint{v.x0 + (v.x1 - v.x0) / 3, v.y0, v.z1 / 2 + 9 * kTbxFixedOne},
                   &a, v);
  EXPECT_EQ(HitAt(chart, a) >> 16, kCtPartPlot);
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(Chart3D, ColumnsTakeTheirShareOfTheSlotAndHangBelowZero) {
  // One column with the defaults: cw / 1.75 of the width, centred.
  TbxHandle one = OneSeries(kCt3DColumnChart, {30});
  SetAngles(one, 0, 0);
  FixRange(one, 40);
  const Ct3DView& v = *Ct3DViewOf(one);
  const TbxPoint centre{int16_t(v.centreY >> 16), int16_t(v.centreX >> 16)};
  CtDataPointQuery q = PointAt(one, centre);
  EXPECT_EQ(q.category, 1);
  EXPECT_EQ(q.series, 1);
  const double width = double(v.x1 - v.x0) / 65536 / 1.75;
  EXPECT_NEAR(q.rect.right - 1 - q.rect.left, width, 1.0);
  EXPECT_NEAR((q.rect.left + q.rect.right - 1) / 2.0, v.centreX / 65536.0, 1.0);
  CtDisposeChartRecord(area_, &one);

  // Columns as wide as their slots touch their neighbours.
  TbxHandle two = OneSeries(kCt3DColumnChart, {30, 20});
  SetAngles(two, 0, 0);
  FixRange(two, 40);
  SetParams(two, {0, -1, 100, -1, -1});
  const Ct3DView& w = *Ct3DViewOf(two);
  const int16_t row = RowOf(two, w.y0 + 2 * kTbxFixedOne);
  const CtDataPointQuery left = PointAt(two, TbxPoint{row, int16_t((w.x0 >> 16) + 3)});
  const CtDataPointQuery right = PointAt(two, TbxPoint{row, int16_t((w.x1 >> 16) - 3)});
  EXPECT_EQ(left.category, 1);
  EXPECT_EQ(right.category, 2);
  EXPECT_EQ(left.rect.right - 1, right.rect.left);
  CtDisposeChartRecord(area_, &two);

  // A negative value hangs from the zero line.
  TbxHandle negative = OneSeries(kCt3DColumnChart, {-10, 20});
  SetAngles(negative, 0, 0);
  FixRange(negative, 20, -20);
  const Ct3DView& n = *Ct3DViewOf(negative);
  const CtChartRec* c = CtChartOf(negative);
  const int16_t zero = RowOf(negative, n.y0 + Ct3DValueHeight(*c, n, 0));
  const int16_t below = RowOf(negative, n.y0 + Ct3DValueHeight(*c, n, -10));
  const CtDataPointQuery hanging =
      PointAt(negative, TbxPoint{int16_t((zero + below) / 2), int16_t((n.x0 + n.x1) >> 18)});
  EXPECT_EQ(hanging.category, 1);
  EXPECT_NEAR(hanging.rect.top, zero, 1);
  EXPECT_NEAR(hanging.rect.bottom - 1, below, 1);
  CtDisposeChartRecord(area_, &negative);
}

TEST_F(Chart3D, AValueAboveTheMaximumIsCutAtTheBoxTop) {
  for (int8_t type : {kCt3DColumnChart, kCt3DSpikeChart, kCt3DTriangleChart}) {
    SCOPED_TRACE(int(type));
    TbxHandle chart = OneSeries(type, {21});
    SetAngles(chart, 0, 0);
    FixRange(chart, 20);
    // The spike's marker stands at the top; the column and the prism reach
    // it from the floor.
    const Ct3DView& v = *Ct3DViewOf(chart);
    const int16_t top = RowOf(chart, v.y1);
    const CtDataPointQuery q = PointAt(chart, TbxPoint{int16_t(top + 2), int16_t(v.centreX >> 16)});
    EXPECT_EQ(q.category, 1);
    EXPECT_EQ(q.rect.top, top);
    EXPECT_EQ(PointAt(chart, TbxPoint{int16_t(top - 2), int16_t(v.centreX >> 16)}).category, 0);
    CtDisposeChartRecord(area_, &chart);
  }
}

TEST_F(Chart3D, NothingIsDrawnForAValueAtTheMinimumUnlessAskedFor) {
  // The data's share of a picture: what the chart draws beyond the walls
  // and grids of an empty chart of the same kind.
  auto data = [&](int8_t type, std::initializer_list<int16_t> params, const char* shape) {
    TbxHandle chart = OneSeries(type, {0, 10});
    FixRange(chart, 10);
    if (params.size() > 0) SetParams(chart, params);
    const std::vector<std::string> lines = Listing([&] { CtDrawChart(area_, 0, 0, 0, chart); });
    CtDisposeChartRecord(area_, &chart);
    return Count(lines, shape);
  };
  // Category 2 (at the maximum) is drawn in each case; category 1 (at the
  // minimum) only by a triangle chart told to plot it.
  const int triangles = data(kCt3DTriangleChart, {}, "poly");
  const int plotted = data(kCt3DTriangleChart, {-1, 1, -1, -1}, "poly");
  EXPECT_GT(plotted, triangles);
  EXPECT_EQ(data(kCt3DSpikeChart, {}, "oval"), 2);  // filled and framed, once
  EXPECT_EQ(data(kCt3DSpikeChart, {1}, "oval"), 0);
}

TEST_F(Chart3D, TypeParametersAreTakenOnlyInRange) {
  struct Case {
    int8_t type;
    std::vector<int16_t> set;
    std::vector<int16_t> want;  // message 8's values after the count
  } cases[] = {
      {kCt3DColumnChart, {0, 0, 100, 0, 1}, {0, 0, 100, 0, 1}},
      {kCt3DColumnChart, {-1, 5, 101, -3, -1}, {1, 1, 75, 75, 0}},
      {kCt3DLineChart, {0, 40}, {0, 40}},
      {kCt3DLineChart, {-1, 101}, {1, 75}},
      {kCt3DAreaChart, {1, 0}, {1, 0}},
      {kCt3DSurfaceChart, {7}, {1}},
      {kCt3DTriangleChart, {1, 1, 0, 100}, {1, 1, 0, 100}},
      {kCt3DTriangleChart, {-1, -1, -1, -5}, {0, 0, 1, 75}},
      {kCt3DSpikeChart, {1}, {1}},
      {kCt3DSpikeChart, {2}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    TbxHandle chart = Make3D(c.type, {12, 30, 22, 41}, {25, 18, 35, 28}, {8, 14, 20, 33}, false);
    const TbxHandle h = CtNewHandleLocked(int32_t(2 * (c.set.size() + 1)));
    auto* v = static_cast<int16_t*>(CtHandleData(h));
    v[0] = int16_t(c.set.size());
    std::copy(c.set.begin(), c.set.end(), v + 1);
    CtSendSetTypeParams(area_, h, chart);
    CtDisposeHandle(h);
    TbxHandle out{};
    ASSERT_EQ(CtSendGetTypeParams(area_, &out, chart), 0);
    const auto* got = static_cast<const int16_t*>(CtHandleData(out));
    ASSERT_EQ(CtHandleSize(out), int32_t(2 * (c.want.size() + 1)));
    EXPECT_EQ(got[0], int16_t(c.want.size()));
    EXPECT_EQ(std::vector<int16_t>(got + 1, got + 1 + c.want.size()), c.want);
    CtDisposeHandle(out);
    CtDisposeChartRecord(area_, &chart);
  }
}

TEST_F(Chart3D, FacesAreStyledBySubCodeAndTwoUndosRestoreThenReapply) {
  TbxHandle chart = Make3D(kCt3DColumnChart);
  const int32_t m = 3;
  ASSERT_EQ(CtStyleTableCount(CtChartOf(chart)->seriesFills, 14), 3 * m);
  // Sub-code 0 writes the three faces of series 2; reading 4 gives its top.
  const CtFillStyle blue = CtSolidFill(0x0000ff00, 10000);
  CtSetFillBlock set{};
  set.flags = 4 | 2;
  set.style = blue;
  set.code = kCtPartSeries;
  set.item = 200;
  int32_t applied = 0;
  CtCallChartProc(area_, kCtMsgSetFill, reinterpret_cast<intptr_t>(&set), &applied, chart);
  EXPECT_NE(applied, 0);
  for (int32_t e : {2, m + 2, 2 * m + 2})
    EXPECT_EQ(Val(reinterpret_cast<const CtFillStyle*>(
                      CtStyleTableEntry(CtChartOf(chart)->seriesFills, 14, e))
                      ->color),
              0x0000ff00u)
        << e;
  CtGetFillBlock get{};
  get.code = kCtPartSeries;
  get.item = 204;
  int32_t found = 0;
  CtCallChartProc(area_, kCtMsgGetFill, reinterpret_cast<intptr_t>(&get), &found, chart);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(Val(get.style.color), 0x0000ff00u);

  // A wall's frame, then two undos: the old frame, then the new one again.
  const CtLineStyle before = Ct3DOf(chart)->walls[0].line;
  CtSetLineBlock line{};
  line.flags = 8;
  line.style = CtSolidLine(0, 10000, 3 * 1024);
  line.code = kCtPartPlot;
  line.item = 1;
  CtCallChartProc(area_, kCtMsgSetLineStyle, reinterpret_cast<intptr_t>(&line), &applied, chart);
  EXPECT_EQ(Val(Ct3DOf(chart)->walls[0].line.width), 3 * 1024);
  int32_t undone = 0;
  CtCallChartProc(area_, kCtMsgUndo, 0, &undone, chart);
  EXPECT_EQ(undone, 1);
  EXPECT_EQ(Val(Ct3DOf(chart)->walls[0].line.width), Val(before.width));
  CtCallChartProc(area_, kCtMsgUndo, 0, &undone, chart);
  EXPECT_EQ(Val(Ct3DOf(chart)->walls[0].line.width), 3 * 1024);

  // The selection of series 3's top face reads back as 304; the value axis
  // is item 2 of the routines, the series axis item 1.
  struct Case {
    int16_t kind, index;
    int16_t code;
    int32_t item;
  } cases[] = {{kCtPartSeries, int16_t(m + 3), 8, 304},
               {kCtPartSeries, int16_t(2 * m + 1), 8, 103},
               {kCtPartAxisLabels, 1, 4, 2},
               {kCtPartMajorGrid, 2, 6, 1},
               {kCtPartPlot, 3, 1, 3}};
  for (const Case& c : cases) {
    CtChartOf(chart)->selKind = c.kind;
    CtChartOf(chart)->selItem = c.index;
    int16_t code = 0;
    int32_t item = 0;
    CtSendGetSelection(area_, &code, &item, chart);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(item, c.item);
    int16_t kind = 0, index = 0, sub = 0;
    Ct3DGetPartKind(code, item, &kind, &index, &sub);
    EXPECT_EQ(kind, c.kind);
    if (kind != kCtPartSeries) {
      EXPECT_EQ(index, c.index);
    }
  }
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(Chart3D, NewDataNeedsACategoryAndASeriesAndKeepsTheStylesOfEachFace) {
  TbxHandle chart = Make3D(kCt3DTriangleChart);
  // Series 1's right face made blue survives the change to two series.
  CtStore(CtStyleTableEntry(CtChartOf(chart)->seriesFills, 14, 3 + 1), 0,
          CtSolidFill(0x0000ff00, 10000));
  struct Case {
    int32_t categories, series;
    int16_t answer;
  } cases[] = {{0, 2, 27}, {3, 0, 29}, {3, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TbxHandle categories{}, names{}, series{};
    CtNewArray(area_, 0, kCtInteger, c.categories, &categories);
    CtNewArray(area_, 31, kCtAlpha, c.series, &names);
    CtNewSeriesList(c.series, &series);
    for (int32_t s = 0; s < c.series; ++s) {
      TbxHandle values{};
      CtNewArray(area_, 0, kCtReal, c.categories, &values);
      CtSeriesPut(series, s, CtSeriesEntry{0, {}, values});
    }
    EXPECT_EQ(CtSendSetData(area_, series, categories, names, chart), c.answer);
    if (c.answer != 0) {
      EXPECT_EQ(Ct3DSeriesCount(chart), 3);
      CtDisposeArrayList(area_, &series);
      CtDisposeArray(area_, &categories);
      CtDisposeArray(area_, &names);
    }
  }
  EXPECT_EQ(Ct3DSeriesCount(chart), 2);
  EXPECT_EQ(CtStyleTableCount(CtChartOf(chart)->seriesFills, 14), 6);
  EXPECT_EQ(CtStyleTableCount(CtChartOf(chart)->seriesLines, 16), 6);
  EXPECT_EQ(Val(reinterpret_cast<const CtFillStyle*>(
                    CtStyleTableEntry(CtChartOf(chart)->seriesFills, 14, 2 + 1))
                    ->color),
            0x0000ff00u);
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(Chart3D, TypesRefuseDataTheyCannotShow) {
  struct Case {
    int8_t type;
    std::initializer_list<double> values;
    int16_t answer;
  } cases[] = {
      {kCt3DLineChart, {1}, 27},    {kCt3DAreaChart, {1}, 27},  {kCt3DSurfaceChart, {1, 2}, 29},
      {kCt3DLineChart, {1, 2}, 0},  {kCt3DColumnChart, {1}, 0}, {kCt3DSpikeChart, {1}, 0},
      {kCt3DTriangleChart, {1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    TbxHandle chart = OneSeries(kCt3DColumnChart, c.values);
    EXPECT_EQ(CtChangeChartType(area_, c.type, chart), c.answer);
    EXPECT_EQ(CtChartOf(chart)->chartType, c.answer == 0 ? c.type : int8_t(kCt3DColumnChart));
    CtDisposeChartRecord(area_, &chart);
  }
}

TEST_F(Chart3D, OptionsDialogsRunOnTheHostsDialogServices) {
  FakeHost host;
  std::map<std::string, int32_t> values;
  std::string form;
  bool cancel = false;
  host.Serve(200, [](PluginParamBlock* b) { b->paramA = 1; });
  host.Serve(201, [&](PluginParamBlock* b) {
    form = reinterpret_cast<const char*>(b->text);
    b->paramA = 55;
  });
  auto name = [](const PluginParamBlock* b) {
    return std::string(reinterpret_cast<const char*>(b->name));
  };
  host.Serve(207, [&](PluginParamBlock* b) { b->longOut = values[name(b)]; });
  host.Serve(208, [&](PluginParamBlock* b) { values[name(b)] = b->longOut; });
  host.Serve(210, [&](PluginParamBlock* b) { values[name(b)] = int32_t(b->real); });
  host.Serve(203, [&](PluginParamBlock* b) {
    // The user widens the columns, asks for tops only and accepts.
    values["vCatVal"] = 140;
    values["CatGap"] = 0;
    values["vTops"] = 1;
    b->flagA = cancel ? 1 : 0;
    b->flagB = 1;
  });
  TbxHandle chart = Make3D(kCt3DColumnChart);
  int32_t accepted = 0;
  CtCallChartProc(area_, kCtMsgOptionsDialog, 0, &accepted, chart);
  EXPECT_EQ(form, "ct_3DColumnOptions");
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(values["SerGap"], 1);
  EXPECT_EQ(values["SerWidth"], 0);
  TbxHandle out{};
  CtSendGetTypeParams(area_, &out, chart);
  const auto* got = static_cast<const int16_t*>(CtHandleData(out));
  EXPECT_EQ(std::vector<int16_t>(got + 1, got + 6), (std::vector<int16_t>{0, 1, 100, 75, 1}));
  CtDisposeHandle(out);
  // A cancel changes nothing.
  cancel = true;
  CtCallChartProc(area_, kCtMsgOptionsDialog, 0, &accepted, chart);
  EXPECT_EQ(accepted, 0);
  CtDisposeChartRecord(area_, &chart);
  // The spike chart's radio pair.
  cancel = false;
  host.Serve(203, [&](PluginParamBlock* b) {
    values["vOval"] = 0;
    values["vSquare"] = 1;
    b->flagB = 1;
  });
  chart = Make3D(kCt3DSpikeChart);
  CtCallChartProc(area_, kCtMsgOptionsDialog, 0, &accepted, chart);
  EXPECT_EQ(form, "ct_3DSpikeOptions");
  CtSendGetTypeParams(area_, &out, chart);
  EXPECT_EQ(static_cast<const int16_t*>(CtHandleData(out))[1], 1);
  CtDisposeHandle(out);
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(Chart3D, AMovedChartDrawsItsBoxAtTheOffset) {
  TbxHandle chart = Make3D(kCt3DColumnChart);
  TbxPoint before[8];
  for (int k = 0; k < 8; ++k) before[k] = Corner(chart, k);
  const Ct3DView& v = *Ct3DViewOf(chart);
  TbxPoint column{};
  Ct3DProjectPoint(area_, Ct3DPoint{v.x0, v.y0, v.z0}, &column, v);
  CtOffsetChart(area_, 17, -9, chart);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(Corner(chart, k).h, before[k].h + 17) << k;
    EXPECT_EQ(Corner(chart, k).v, before[k].v - 9) << k;
  }
  TbxPoint moved{};
  Ct3DProjectPoint(area_, Ct3DPoint{v.x0, v.y0, v.z0}, &moved, *Ct3DViewOf(chart));
  EXPECT_EQ(moved.h, column.h + 17);
  EXPECT_EQ(moved.v, column.v - 9);
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(Chart3D, AHitOnAColumnBehindANearerOneFindsTheNearerOne) {
  TbxHandle chart =
      Make3D(kCt3DColumnChart, {40, 40, 40, 40}, {40, 40, 40, 40}, {40, 40, 40, 40}, false);
  FixRange(chart, 50);
  // The front face's middle of series 1, category 2: series 2 and 3 stand
  // behind it at the same place.
  CtDataPointQuery q{};
  const Ct3DView& v = *Ct3DViewOf(chart);
  const TbxFixed cw = (v.x1 - v.x0) / 4;
  TbxPoint p{};
  Ct3DProjectPoint(area_, Ct3DPoint{v.x0 + cw + cw / 2, (v.y0 + v.y1) / 2, 0}, &p, v);
  q.point = p;
  CtCallChartProc(area_, kCtMsgDataPoint, reinterpret_cast<intptr_t>(&q), nullptr, chart);
  CtDisposeHandle(q.text);
  EXPECT_EQ(q.category, 2);
  EXPECT_EQ(q.series, 1);
  EXPECT_EQ(HitAt(chart, p), (kCtPartSeries << 16) | 1);
  CtDisposeChartRecord(area_, &chart);
}

TEST_F(Chart3D, ASurfaceOfTheOlderLayoutGivesItsFrontFacesTheSeriesStyles) {
  TbxHandle chart =
      Make3D(kCt3DSurfaceChart, {12, 30, 22, 41}, {25, 18, 35, 28}, {8, 14, 20, 33}, false);
  const int32_t m = 3;
  // A record as the older layout stored it: one style per series.
  CtChartRec* c = CtChartOf(chart);
  ASSERT_EQ(CtSetTableCountB(area_, false, c->seriesFills, m), 0);
  ASSERT_EQ(CtSetTableCountA(CtChartOf(chart)->seriesLines, m), 0);
  for (int32_t j = 1; j <= m; ++j)
    CtStore(CtStyleTableEntry(CtChartOf(chart)->seriesFills, 14, j), 0,
            CtSolidFill(uint32_t(j) << 8, 10000));
  CtChartOf(chart)->styleVersion = 0;
  TbxHandle block = CtNewHandleLocked(2);
  static_cast<uint8_t*>(CtHandleData(block))[1] = 1;  // tops
  ASSERT_EQ(CtCallChartProc(area_, kCtMsgCreate, intptr_t(block.id), nullptr, chart), 0);
  CtDisposeHandle(block);
  c = CtChartOf(chart);
  EXPECT_EQ(Val(c->styleVersion), 2);
  ASSERT_EQ(CtStyleTableCount(c->seriesFills, 14), 3 * m);
  ASSERT_EQ(CtStyleTableCount(c->seriesLines, 16), 3 * m);
  for (int32_t j = 1; j <= m; ++j)
    EXPECT_EQ(
        Val(reinterpret_cast<const CtFillStyle*>(CtStyleTableEntry(c->seriesFills, 14, 2 * m + j))
                ->color),
        uint32_t(j) << 8)
        << j;
  TbxHandle out{};
  CtSendGetTypeParams(area_, &out, chart);
  EXPECT_EQ(static_cast<const int16_t*>(CtHandleData(out))[1], 1);
  CtDisposeHandle(out);
  CtDisposeChartRecord(area_, &chart);
}

// A chart as large as a document allows, with values far beyond its axis,
// is laid out, drawn and hit-tested without its geometry leaving 32 bits.
TEST_F(Chart3D, AHugeChartWithValuesFarBeyondItsAxisStaysInRange) {
  for (int8_t type = kCt3DColumnChart; type <= kCt3DSpikeChart; ++type) {
    SCOPED_TRACE(int(type));
    TbxHandle chart = Make3D(type, {1e300, -1e300, 5, 7}, {3, 1e200, 2, 1}, {4, 5, 6, 7}, false);
    ASSERT_TRUE(chart);
    SetAngles(chart, 45, 45);
    FixRange(chart, 10);
    CtSetChartBounds(area_, TbxRect{-32000, -32000, 32000, 32000}, chart);
    const TbxRect p = CtChartOf(chart)->plotRect;
    EXPECT_LE(p.right - p.left, 8191);
    EXPECT_LE(p.bottom - p.top, 8191);
    DrawIntoPort(chart);
    EXPECT_GE(HitAt(chart, TbxPoint{100, 100}), 0);
    CtDisposeChartRecord(area_, &chart);
  }
}

// Selection feedback: handles on the corners of the selected faces of one
// series in every category, on a wall's four corners, on the three corners
// of every grid line, and the eight of a title.
TEST_F(Chart3D, TheSelectedPartGetsItsHandles) {
  TbxHandle chart = Make3D(kCt3DColumnChart);
  FixRange(chart, 50);
  const int32_t m = 3;
  const CtChartRec* c = CtChartOf(chart);
  int32_t valueLines = 0;
  for (double v = c->valueMin.get(); v <= c->valueMax.get(); v += c->majorUnit.get()) ++valueLines;
  struct Case {
    int16_t kind, item;
    int handles;
  } cases[] = {
      {kCtPartSeries, int16_t(m + 2), 4 * 4},  // the top faces of series 2
      {kCtPartSeries, 1, 4 * 4},               // the front faces of series 1
      {kCtPartPlot, 2, 4},                     // the left wall
      {kCtPartMajorGrid, 0, 3 * 5},            // the category grid: 4 categories, 5 lines
      {kCtPartMajorGrid, 1, 3 * valueLines},   // the value grid's major lines
      {kCtPartAxisTitle, 0, 8},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.kind) + "/" + std::to_string(k.item));
    CtChartOf(chart)->selKind = k.kind;
    CtChartOf(chart)->selItem = k.item;
    const std::vector<std::string> lines =
        Listing([&] { CtSendDrawSelection(area_, 0, 0, chart); });
    EXPECT_EQ(Count(lines, "rect"), k.handles);
  }
  CtDisposeChartRecord(area_, &chart);
}

// Edge cases of the engine and the types: categories between the ticks put
// the first label on the front-left corner, a frame too small for the
// labels keeps a plot of 10 x 10, a surface of two series has one strip
// and, with only its tops, no closing faces, and a 3-D line of one
// category draws no band.
TEST_F(Chart3D, EdgesOfTheEngineAndTheTypes) {
  TbxHandle chart = OneSeries(kCt3DColumnChart, {1, 2, 3, 4});
  Ct3DOf(chart)->catBetween = 1;
  CtChartOf(chart)->catLabelFreq = 1;
  bool hit = false;
  TbxRect r{};
  std::vector<std::string> lines =
      Listing([&] { Ct3DCategoryLabels(area_, kCt3DDraw, &hit, TbxPoint{}, &r, chart); });
  ASSERT_EQ(Count(lines, "text"), 4);
  // The first label is centred on C1: its box spans half a step either side.
  Ct3DCategoryLabels(area_, kCt3DBounds, &hit, TbxPoint{}, &r, chart);
  const TbxPoint c1 = Corner(chart, kC1);
  EXPECT_LT(r.left, c1.h);
  CtSetChartBounds(area_, TbxRect{0, 0, 12, 12}, chart);
  Refit(chart);
  EXPECT_EQ(CtChartOf(chart)->plotRect.right, 10);
  EXPECT_EQ(CtChartOf(chart)->plotRect.bottom, 10);
  CtDisposeChartRecord(area_, &chart);

  // Polygons the data adds to what an empty chart of the type draws.
  auto polygons = [&](TbxHandle c) {
    return Count(Listing([&] { CtDrawChart(area_, 0, 0, 0, c); }), "poly");
  };
  TbxHandle empty = OneSeries(kCt3DLineChart, {5});
  const int walls = polygons(empty);
  CtDisposeChartRecord(area_, &empty);
  TbxHandle surface{};
  ASSERT_EQ(CtNewChartRecord(area_, kCt3DSurfaceChart, 1, kBounds, CtCreateArgs{},
                             Series({Reals({5, 9, 7}), Reals({8, 4, 6})}), Integers({1, 2, 3}),
                             Alpha({"A", "B"}), &surface),
            0);
  FixRange(surface, 10);
  // One strip of 2 quadrilaterals, its end face, the front face of 2.
  EXPECT_EQ(polygons(surface) - walls, 2 * (2 + 1 + 2));  // filled and framed
  SetParams(surface, {1});
  EXPECT_EQ(polygons(surface) - walls, 2 * 2);
  CtDisposeChartRecord(area_, &surface);
}

}  // namespace
