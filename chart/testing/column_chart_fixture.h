// A column chart of four categories and three series with titles and a
// legend, drawn into a raster port of its own; setters for the options
// the drawing tests vary.
#pragma once

#include <cstring>
#include <vector>

#include "chart/draw/charts2d/ct_column.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/host/ct_call_host.h"
#include "commands/host/plugin_callback.h"
#include "chart/module/support/ct_memory.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_ports.h"

class ColumnChartTest : public ChartModelTest {
 public:
  static constexpr TbxRect kBounds{10, 10, 250, 370};
  static constexpr TbxRect kPort{0, 0, 260, 380};

  void SetUp() override {
    ChartModelTest::SetUp();
    saved_ = TbxPortGet();
    // Labels are formatted by the program's host services.
    CtSetHostEntry(&PluginCallback);
    TbxPortSet(NewPort());
    CtPrepareDefaultFills(area_);
  }
  void TearDown() override {
    CtSetHostEntry(nullptr);
    TbxPortSet(saved_);
    for (TbxPort p : ports_) TbxPortDispose(p);
    ChartModelTest::TearDown();
  }

  // 4 categories x 3 series, with axis titles and the legend shown.
  TbxHandle SmallChart(std::initializer_list<double> a = {12, 30, 22, 41},
                       std::initializer_list<double> b = {25, 18, 35, 28},
                       std::initializer_list<double> c = {8, 14, 20, 33}) {
    TbxHandle chart{};
    const TbxHandle series = Series({Reals(a), Reals(b), Reals(c)});
    const int16_t e = CtNewChartRecord(area_, kCtColumnChart, 1, kBounds, CtCreateArgs{}, series,
                                       Alpha({"North", "South", "East", "West"}),
                                       Alpha({"2024", "2025", "2026"}), &chart);
    if (e != 0) return TbxHandle{};
    SetTitle(chart, 0, "Region");
    SetTitle(chart, 1, "Sales");
    CtShowLegend(area_, true, chart);
    Refit(chart);
    return chart;
  }
  void SetTitle(TbxHandle chart, int16_t title, const char* text) {
    uint8_t s[256];
    s[0] = uint8_t(std::strlen(text));
    std::memcpy(s + 1, text, s[0]);
    const TbxHandle h = CtNewHandleLocked(s[0] + 1);
    std::memcpy(CtHandleData(h), s, size_t(s[0]) + 1);
    CtTitleRec& t = CtFlatOf(chart)->axisTitles[title];
    CtDisposeHandle(t.text);
    t.text = h;
    t.block.position = 1;
  }
  // Lays the chart out for its bounds again.
  void Refit(TbxHandle chart) {
    // The second pass fits the margins the first one measured.
    CtCallChartProc(area_, kCtMsgLayout, 0, nullptr, chart);
    CtCallChartProc(area_, kCtMsgLayout, 0, nullptr, chart);
  }
  void SetTypeParams(TbxHandle chart, int16_t horizontal, int16_t stack, int16_t overlap,
                     int16_t gap) {
    const TbxHandle h = CtNewHandleLocked(10);
    const int16_t v[5] = {4, horizontal, stack, overlap, gap};
    std::memcpy(CtHandleData(h), v, sizeof v);
    CtSendSetTypeParams(area_, h, chart);
    CtDisposeHandle(h);
    Refit(chart);
  }
  void SetDepth(TbxHandle chart, int16_t h, int16_t v) {
    CtSendSetDepth(area_, h, v, chart);
    Refit(chart);
  }
  // Position and content of the data value labels (content as message 33
  // counts it: 1 the value).
  void SetValueLabels(TbxHandle chart, int16_t position, int16_t content) {
    const uint8_t none[] = {0};
    CtSendSetValueLabels(area_, position, content, 0, none, chart);
    Refit(chart);
  }
  // Gives the chart new category names in place of its own.
  void SetCategories(TbxHandle chart, std::initializer_list<const char*> names) {
    const TbxHandle fresh = Alpha(names);
    TbxHandle old = CtChartOf(chart)->categories;
    CtDisposeArray(area_, &old);
    CtChartOf(chart)->categories = fresh;
    Refit(chart);
  }
  void PlaceLegend(TbxHandle chart, uint8_t kind, uint8_t detail) {
    CtChartOf(chart)->legend.positionKind = kind;
    CtChartOf(chart)->legend.positionDetail = detail;
    CtChartOf(chart)->legend.derived = kind != 2;
    Refit(chart);
  }

  // A white port the chart is drawn into at its bounds.
  TbxPort NewPort() {
    const TbxPort p = TbxPortNew(kPort, 0);
    ports_.push_back(p);
    return p;
  }
  TbxPort DrawIntoPort(TbxHandle chart) {
    const TbxPort p = NewPort();
    TbxPortSet(p);
    const CtChartRec* c = CtChartOf(chart);
    CtDrawChart(area_, 0, int16_t(kBounds.left - c->frame.left),
                int16_t(kBounds.top - c->frame.top), chart);
    return p;
  }

 protected:
  TbxPort saved_{};
  std::vector<TbxPort> ports_;
};
