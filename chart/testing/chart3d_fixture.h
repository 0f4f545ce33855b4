// A 3-D chart of four categories and three series with titles on its three
// axes and a legend, drawn into a raster port of its own (the port and the
// drawing of the column chart's fixture); setters for what the 3-D tests
// vary.
#pragma once

#include <cstring>

#include "chart/draw/charts3d/ct_3d.h"
#include "chart/testing/column_chart_fixture.h"

class Chart3DTest : public ColumnChartTest {
 public:
  TbxHandle Make3D(int8_t type, std::initializer_list<double> a = {12, 30, 22, 41},
                   std::initializer_list<double> b = {25, 18, 35, 28},
                   std::initializer_list<double> c = {8, 14, 20, 33}, bool titles = true) {
    TbxHandle chart{};
    const TbxHandle series = Series({Reals(a), Reals(b), Reals(c)});
    const int16_t e = CtNewChartRecord(area_, type, 1, kBounds, CtCreateArgs{}, series,
                                       Alpha({"North", "South", "East", "West"}),
                                       Alpha({"2024", "2025", "2026"}), &chart);
    if (e != 0) return TbxHandle{};
    if (titles) {
      SetTitle3D(chart, 0, "Region");
      SetTitle3D(chart, 1, "Sales");
      SetTitle3D(chart, 2, "Year");
      CtShowLegend(area_, true, chart);
    }
    Refit(chart);
    return chart;
  }
  void SetTitle3D(TbxHandle chart, int16_t title, const char* text) {
    uint8_t s[256];
    s[0] = uint8_t(std::strlen(text));
    std::memcpy(s + 1, text, s[0]);
    const TbxHandle h = CtNewHandleLocked(s[0] + 1);
    std::memcpy(CtHandleData(h), s, size_t(s[0]) + 1);
    CtTitleRec& t = Ct3DOf(chart)->axisTitles[title];
    CtDisposeHandle(t.text);
    t.text = h;
    t.block.position = 1;
  }
  void SetAngles(TbxHandle chart, int32_t rotation, int32_t elevation) {
    Ct3DOf(chart)->rotation = rotation << 16;
    Ct3DOf(chart)->elevation = elevation << 16;
    Refit(chart);
  }
  // Message 9 with the values after the count.
  void SetParams(TbxHandle chart, std::initializer_list<int16_t> values) {
    const int32_t n = int32_t(values.size());
    const TbxHandle h = CtNewHandleLocked(2 * (n + 1));
    auto* v = static_cast<int16_t*>(CtHandleData(h));
    v[0] = int16_t(n);
    int32_t i = 1;
    for (int16_t x : values) v[i++] = x;
    CtSendSetTypeParams(area_, h, chart);
    CtDisposeHandle(h);
    Refit(chart);
  }
  // The point a corner of the view projects to.
  static TbxPoint Corner(TbxHandle chart, int corner) {
    return Ct3DCornerPixel(*Ct3DViewOf(chart), corner);
  }
};
