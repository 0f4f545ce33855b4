// The chart's dialogs and chart-menu commands on the fake host: each
// dialog's script of clicks and values, and what the chart record holds
// afterwards.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts2d/ct_line.h"
#include "chart/draw/charts2d/ct_xy.h"
#include "chart/module/dialogs/ct_chart_menu.h"
#include "chart/module/dialogs/ct_object_dialogs.h"
#include "chart/module/dialogs/ct_option_dialogs.h"
#include "chart/module/dialogs/ct_preferences_dialog.h"
#include "chart/module/dialogs/ct_type_dialogs.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/routines/ct_link_dialogs.h"
#include "chart/testing/chart3d_fixture.h"
#include "chart/testing/fake_options_dialog.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_sound.h"

namespace {

// A host table for the graph creation dialog: fields with a type, a name
// and one value per record (text, integer or date).
struct FieldRow {
  std::string name;
  int16_t type;  // 0 alpha, 3 picture, 4 date, 7 subtable, 8 integer, 30 BLOB
  std::vector<std::string> values;
};

struct DialogTable {
  std::vector<FieldRow> fields;
  int32_t current = 0;

  void Serve(FakeHost& host) {
    host.Serve(9, [](PluginParamBlock* b) { b->paramA = 1; });
    host.Serve(11, [](PluginParamBlock* b) {
      b->paramA = 1;
      std::memcpy(b->text, "\x06Orders", 7);
    });
    host.Serve(10, [this](PluginParamBlock* b) { b->paramA = int32_t(fields.size()); });
    host.Serve(12, [this](PluginParamBlock* b) {
      const size_t f = size_t(b->subNumber - 1);
      if (f >= fields.size()) {
        b->result = 4003;
        return;
      }
      b->paramA = fields[f].type;
      b->paramB = 20;
      b->paramD = 0;
      b->text[0] = uint8_t(fields[f].name.size());
      std::memcpy(b->text + 1, fields[f].name.data(), fields[f].name.size());
    });
    host.Serve(6, [this](PluginParamBlock* b) {
      b->paramA = fields.empty() ? 0 : int32_t(fields[0].values.size());
    });
    host.Serve(8, [this](PluginParamBlock*) { current = 0; });
    host.Serve(3, [this](PluginParamBlock*) { ++current; });
    host.Serve(51, [this](PluginParamBlock* b) { b->paramA = current; });
    host.Serve(5, [](PluginParamBlock*) {});
    host.Serve(65, [](PluginParamBlock*) {});
    host.Serve(17, [this](PluginParamBlock* b) {
      const FieldRow& f = fields[size_t(b->subNumber - 1)];
      const std::string& v = f.values[size_t(current)];
      b->paramA = f.type;
      if (f.type == 8) {
        b->shortOut = int16_t(std::stoi(v));
      } else if (f.type == 4) {
        b->date[0] = int16_t(std::stoi(v));
        b->date[1] = 1;
        b->date[2] = 2026;
      } else {
        b->text[0] = uint8_t(v.size());
        std::memcpy(b->text + 1, v.data(), v.size());
      }
    });
  }
};

class ChartDialogs : public Chart3DTest {
 protected:
  void SetUp() override {
    Chart3DTest::SetUp();
    // The fake host takes the place of the program's host services.
    fake_ = std::make_unique<FakeHost>();
    dialog_.Install(host());
    // The confirmation answers yes and counts.
    host().Serve(250, [this](PluginParamBlock* b) {
      ++confirmations_;
      b->paramB = confirmAnswer_;
    });
    host().Serve(249, [](PluginParamBlock*) {});
  }
  // A chart object of the document, selected alone.
  TbxHandle Selected(TbxHandle chart) {
    TbxHandle object{};
    EXPECT_EQ(CtNewChartObjectFromRecord(area_, chart, &object), 0);
    EXPECT_EQ(CtAddObject(area_, object), 0);
    CtDeselectAll(area_);
    CtObjectOf(object)->flags |= kCtSelected;
    CtRebuildSelection(area_);
    return object;
  }
  FakeHost& host() { return *fake_; }
  CtChartRec* C(TbxHandle object) { return CtChartOf(CtChartOfObject(object)); }
  double& V(const char* name) { return dialog_.values[name]; }

  void TearDown() override {
    fake_.reset();
    Chart3DTest::TearDown();
  }

  std::unique_ptr<FakeHost> fake_;
  FakeOptionsDialog dialog_;
  int confirmations_ = 0;
  int32_t confirmAnswer_ = 1;
};

// ---- The chart menu -----------------------------------------------------------------

TEST_F(ChartDialogs, SubmenuItemsChangeTheTypeWithinItsFamily) {
  struct Row {
    int16_t item;
    bool ask;
    int8_t type;
    int confirmations;
  };
  const Row rows[] = {
      {1003, false, 4, 0},  // the third flat type: a line chart
      {1002, true, 2, 0},   // the column chart's own place: nothing asked
      {1004, true, 6, 1},   // asked first, then a pie
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.item);
    const TbxHandle object = Selected(SmallChart());
    area_->settings.chartOptionA = row.ask;
    confirmations_ = 0;
    CtChartMenu(area_, row.item);
    EXPECT_EQ(C(object)->chartType, row.type);
    EXPECT_EQ(confirmations_, row.confirmations);
  }
  // Declined, the chart keeps its type.
  const TbxHandle object = Selected(SmallChart());
  area_->settings.chartOptionA = 1;
  confirmAnswer_ = 0;
  CtChartMenu(area_, 1003);
  EXPECT_EQ(C(object)->chartType, kCtColumnChart);
}

TEST_F(ChartDialogs, AThreeDChartsTypeChangeNeverAsks) {
  const TbxHandle object = Selected(Make3D(100));
  area_->settings.chartOptionA = 1;
  CtChartMenu(area_, 1003);
  EXPECT_EQ(C(object)->chartType, 102);
  EXPECT_EQ(confirmations_, 0);
}

TEST_F(ChartDialogs, WithoutASelectedChartASubmenuItemOpensTheGraphCreation) {
  for (int16_t item : {int16_t(1), int16_t(1005)}) {
    CtDeselectAll(area_);
    CtRebuildSelection(area_);
    dialog_.form.clear();
    dialog_.cancel = true;
    CtChartMenu(area_, item);
    EXPECT_EQ(dialog_.form, "ct_GraphCreation");
  }
  // Other items need a chart.
  dialog_.form.clear();
  CtChartMenu(area_, 5);
  EXPECT_EQ(dialog_.form, "");
}

TEST_F(ChartDialogs, TheItemsOfAChartOpenTheirDialogs) {
  struct Row {
    int16_t item;
    bool threeD;
    const char* form;
  };
  const Row rows[] = {{1, false, "ct_ChartType"},    {5, false, "ct_Legend"},
                      {6, false, "ct_Depth"},        {6, true, "ct_3DView"},
                      {7, false, "ct_Values"},       {8, false, "ct_Tips"},
                      {9, false, "ct_ColumnOptions"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.form);
    Selected(row.threeD ? Make3D(100) : SmallChart());
    dialog_.form.clear();
    dialog_.cancel = true;
    CtChartMenu(area_, row.item);
    EXPECT_EQ(dialog_.form, row.form);
  }
}

TEST_F(ChartDialogs, TheAxisGridAndTitleMenusOpenTheAxisOfTheirItem) {
  struct Row {
    void (*menu)(CtArea*, int16_t);
    int16_t item;
    int8_t type;
    const char* form;
    const char* title;  // the window's title names the axis
  };
  const Row rows[] = {
      {&CtAxisMenu, 1, 2, "ct_2DAxisCategory", "Category axis"},
      {&CtAxisMenu, 1, 8, "ct_2DAxisValues", "X axis"},
      {&CtAxisMenu, 2, 2, "ct_2DAxisValues", "Value axis"},
      {&CtAxisMenu, 1, 100, "ct_3DAxisCatSeries", "Category axis"},
      {&CtAxisMenu, 2, 100, "ct_3DAxisCatSeries", "Series axis"},
      {&CtAxisMenu, 3, 100, "ct_3DAxisValues", "Height axis"},
      {&CtGridMenu, 2, 2, "ct_GridLines", "Value axis"},
      {&CtGridMenu, 2, 100, "ct_GridLines", "Series axis"},
      {&CtTitlesMenu, 1, 8, "ct_Titles", "X axis"},
      {&CtTitlesMenu, 3, 100, "ct_Titles", "Height axis"},
      {&CtTitlesMenu, 3, 2, "", ""},  // a flat chart has no third axis
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.form);
    TbxHandle chart = row.type >= 100 ? Make3D(row.type) : SmallChart();
    if (row.type != 2 && row.type < 100) CtChangeChartType(area_, row.type, chart);
    Selected(chart);
    dialog_.form.clear();
    dialog_.title.clear();
    dialog_.cancel = true;
    row.menu(area_, row.item);
    EXPECT_EQ(dialog_.form, row.form);
    EXPECT_EQ(dialog_.title, row.title);
  }
}

// ---- New charts -------------------------------------------------------------------

class NewCharts : public ChartDialogs {
 protected:
  void SetUp() override {
    ChartDialogs::SetUp();
    table_.fields = {{"Region", 0, {"N", "S", "N", "E"}},
                     {"Sales", 8, {"10", "20", "30", "40"}},
                     {"Photo", 3, {"", "", "", ""}},
                     {"Costs", 8, {"5", "6", "7", "8"}},
                     {"Day", 4, {"1", "2", "1", "3"}}};
    table_.Serve(host());
  }
  // The script of the assistant: a picture, a style, then fields by their
  // place in the field list, each double-clicked into its slot.
  int16_t Make(const char* picture, const char* style, std::initializer_list<int> listed,
               int32_t* id, bool groupCategories = true, bool cancel = false) {
    dialog_ = FakeOptionsDialog{};
    dialog_.Install(host());
    dialog_.cancel = cancel;
    dialog_.hits = {picture};
    if (style != nullptr) dialog_.hits.push_back(style);
    if (!groupCategories) {
      dialog_.hits.push_back("vGCat");
      dialog_.changes["vGCat"] = {{"vGCat", 0}};
    }
    for (int n : listed) {
      const std::string step = "vListF#13 " + std::to_string(n);
      dialog_.hits.push_back(step);
      dialog_.changes[step] = {{"vListF", n}};
    }
    return CtNewChartCommand(area_, 1, id);
  }
  TbxHandle Object(int32_t id) {
    const TbxHandle list = area_->objectList;
    for (int32_t i = 0; i < CtListCount(list); ++i)
      if (CtObjectOf(CtListAt(list, i))->id == id) return CtListAt(list, i);
    return {};
  }
  DialogTable table_;
};

TEST_F(NewCharts, TheStylesOfTheAssistantPresetTheNewChart) {
  int32_t id = 0;
  // A column chart of style 4: crossing midway, horizontal bars.  The
  // field list leaves the picture out: Costs is its third element.
  ASSERT_EQ(Make("typeA", "stylD", {1, 2, 3}, &id), 0);
  TbxHandle object = Object(id);
  ASSERT_TRUE(object);
  const CtChartRec* c = C(object);
  EXPECT_EQ(c->chartType, kCtColumnChart);
  EXPECT_EQ(CtColumnOf(CtChartOfObject(object))->horizontal, 1);
  EXPECT_DOUBLE_EQ(CtCatCross(*CtFlatOf(CtChartOfObject(object))),
                   (c->valueMin.get() + c->valueMax.get()) * 0.5);
  EXPECT_EQ(CtFlatOf(CtChartOfObject(object))->depthH, -10);
  EXPECT_EQ(CtSeriesCount(c->seriesValues), 2) << "Sales and Costs";
  EXPECT_EQ(CtArrayCount(c->categories), 3) << "equal regions grouped";
  EXPECT_EQ(c->srcTable, 1);
  EXPECT_EQ(c->srcField1, 1);
  // A line chart of style 2 shows markers only: type 5.
  ASSERT_EQ(Make("typeB", "stylB", {1, 2}, &id), 0);
  EXPECT_EQ(C(Object(id))->chartType, 5);
  // Without grouping every record is a category.
  ASSERT_EQ(Make("typeA", nullptr, {1, 2}, &id, false), 0);
  EXPECT_EQ(CtArrayCount(C(Object(id))->categories), 4);
}

TEST_F(NewCharts, ThreeDDateValuesAreNeverMerged) {
  int32_t id = 0;
  // Region, Sales as series, Day as values: dates.
  ASSERT_EQ(Make("typeG", nullptr, {1, 2, 4}, &id), 0);
  const CtChartRec* c = C(Object(id));
  EXPECT_EQ(c->chartType, 100);
  EXPECT_EQ(c->srcMergeCategories, 0);
  EXPECT_EQ(c->srcMergeSeries, 0);
  EXPECT_EQ(CtArrayCount(c->categories), 4) << "one category per record";
  // Numbers are merged as the dialog asks.
  ASSERT_EQ(Make("typeG", nullptr, {1, 2, 3}, &id), 0);
  EXPECT_EQ(C(Object(id))->srcMergeCategories, 1);
  EXPECT_EQ(CtArrayCount(C(Object(id))->categories), 3);
}

TEST_F(NewCharts, ACancelledOrIncompleteAssistantMakesNothing) {
  const int32_t before = CtListCount(area_->objectList);
  int32_t id = 0;
  EXPECT_EQ(Make("typeA", nullptr, {1, 2}, &id, true, true), 20);
  EXPECT_EQ(CtListCount(area_->objectList), before);
  dialog_ = FakeOptionsDialog{};
  dialog_.Install(host());
  // Only the categories: OK stays off and the message asks for the rest.
  dialog_.hits = {"vListF#13"};
  dialog_.changes["vListF#13"] = {{"vListF", 1}};
  dialog_.cancel = true;
  CtNewChartCommand(area_, 1, &id);
  EXPECT_FALSE(dialog_.enabled["vOK"]);
  EXPECT_EQ(dialog_.texts["vMessage"], "Put a field into each axis of the chart.");
  EXPECT_EQ(dialog_.texts["vXAxis"], "Region");
}

TEST_F(NewCharts, ChoosingAPictureOfAnotherPageEmptiesEverySlot) {
  dialog_.hits = {"vListF#13", "vListF#13 b", "typeB", "typeC"};
  dialog_.changes["vListF#13"] = {{"vListF", 1}};
  dialog_.changes["vListF#13 b"] = {{"vListF", 2}};
  dialog_.cancel = true;
  std::vector<std::string> categories;
  host().Serve(212, [&](PluginParamBlock* b) {
    const std::string n(reinterpret_cast<const char*>(b->name));
    const std::string t(reinterpret_cast<const char*>(b->text + 1), b->text[0]);
    dialog_.texts[n] = t;
    if (n == "vXAxis") categories.push_back(t);
  });
  CtNewChartCommand(area_, 1);
  // Region went in, stayed through the line chart (same page) and left
  // with the pie chart (page 2).
  const auto region = std::find(categories.begin(), categories.end(), "Region");
  ASSERT_NE(region, categories.end());
  EXPECT_EQ(std::count(region, categories.end(), "Region"), 3) << "kept by the line chart";
  EXPECT_EQ(categories.back(), "");
  EXPECT_TRUE(dialog_.arrays["vListYAxis"].empty());
}

TEST_F(NewCharts, ASlotRefusesAFieldOfAnotherTypeWithTheBeep) {
  // A pie chart's value slot takes numbers only (page 2): the date is
  // refused and the slot keeps nothing.
  dialog_.hits = {"typeC", "vListF#13", "vListF#13 d"};
  dialog_.changes["vListF#13"] = {{"vListF", 1}};
  dialog_.changes["vListF#13 d"] = {{"vListF", 4}};
  dialog_.cancel = true;
  const int32_t beeps = tbx::BeepCount();
  CtNewChartCommand(area_, 1);
  EXPECT_EQ(tbx::BeepCount(), beeps + 1);
  EXPECT_EQ(dialog_.texts["vYAxis"], "");
  EXPECT_FALSE(dialog_.enabled["vOK"]);
}

TEST_F(NewCharts, TheClipboardsTableMakesTheChart) {
  const char table[] = "Region\tSales\tCosts\rNorth\t12\t5\rSouth\t30\t6\rEast\t22\t7\r";
  ASSERT_EQ(TbxClipboardClear(), kNoErr);
  ASSERT_EQ(TbxClipboardPut(int32_t(std::strlen(table)), TbxFourCC("TEXT"), table), kNoErr);
  // The clipboard's columns are listed: the first the categories, the
  // second a value.
  dialog_.hits = {"vClip", "vListF#13", "vListF#13 b"};
  dialog_.changes["vClip"] = {{"vClip", 1}};
  dialog_.changes["vListF#13"] = {{"vListF", 1}};
  dialog_.changes["vListF#13 b"] = {{"vListF", 2}};
  int32_t id = 0;
  ASSERT_EQ(CtNewChartCommand(area_, 1, &id), 0);
  EXPECT_TRUE(dialog_.enabled["vClip"]) << "offered for a table of text";
  const CtChartRec* c = C(Object(id));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(CtArrayCount(c->categories), 3);
  EXPECT_EQ(CtSeriesCount(c->seriesValues), 2) << "the text's columns are the series";
  TbxClipboardClear();
}

TEST_F(NewCharts, TheFormulaButtonsPutATypedExpressionInPlaceOfAValueField) {
  // The host's language reads an expression unless it holds a '?'; the
  // evaluation answers a real for every record.
  int tokenized = 0;
  host().Serve(82, [&](PluginParamBlock* b) {
    ++tokenized;
    const TbxHandle source{b->pointer};
    const std::string text(static_cast<const char*>(CtHandleData(source)),
                           size_t(CtHandleSize(source)));
    if (text.find('?') != std::string::npos) {
      b->result = 17;
      return;
    }
    b->paramA = int32_t(CtNewHandle(2).id);
  });
  host().Serve(31, [](PluginParamBlock* b) { b->result = 0; });
  struct Case {
    const char* what;
    const char* picture;
    const char* button;
    const char* expression;
    int series;  // of the new chart; -1: the button refuses (beep)
    const char* name;
  };
  const Case cases[] = {
      {"column chart: into the value list", "typeA", "vFormula", "[Orders]Sales*2", 2,
       "[Orders]Sales*2"},
      {"pie chart: into the value slot", "typeC", "vFormula", "Sales+1", 1, "Sales+1"},
      {"an expression the language cannot read", "typeA", "vFormula", "Sales?", -1, nullptr},
      {"an empty expression", "typeA", "vFormula", "", -1, nullptr},
      {"a 3-D chart's cross-tabulation takes fields only", "typeG", "vFormula", "Sales", -1,
       nullptr},
      {"no X field labels the records yet", "typeE", "vFormulaX", "Sales", -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialog_ = FakeOptionsDialog{};
    dialog_.Install(host());
    // The categories (the pairs of an XY chart have none), then for a
    // column chart a field before the expression.
    dialog_.hits = {c.picture};
    if (std::string(c.picture) != "typeE") dialog_.hits.push_back("vListF#13");
    dialog_.changes["vListF#13"] = {{"vListF", 1}};
    if (std::string(c.picture) == "typeA") {
      dialog_.hits.push_back("vListF#13 b");
      dialog_.changes["vListF#13 b"] = {{"vListF", 2}};
    }
    dialog_.hits.push_back(c.button);
    dialog_.textChanges[c.button] = {{"vFormulaText", c.expression}};
    dialog_.cancel = c.series < 0;
    const int32_t beeps = tbx::BeepCount();
    int32_t id = 0;
    const int16_t e = CtNewChartCommand(area_, 1, &id);
    if (c.series < 0) {
      EXPECT_EQ(tbx::BeepCount(), beeps + 1);
      EXPECT_EQ(e, 20);
      continue;
    }
    ASSERT_EQ(e, 0);
    EXPECT_EQ(dialog_.texts["vFormulaText"], "") << "emptied for the next";
    const CtChartRec* chart = C(Object(id));
    ASSERT_EQ(CtSeriesCount(chart->seriesValues), c.series);
    const CtSeriesEntry last = CtSeriesAt(chart->seriesValues, c.series - 1);
    EXPECT_EQ(last.source, 0) << "a formula series";
    uint8_t name[256] = {0};
    CtGetElement(area_, c.series, name, chart->seriesNames);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), c.name);
  }
  EXPECT_GT(tokenized, 0);
}

TEST_F(NewCharts, Routine500ReturnsTheNewObjectsId) {
  host().Serve(255, [](PluginParamBlock* b) { b->paramB = 100000; });
  dialog_.hits = {"vListF#13", "vListF#13 b"};
  dialog_.changes["vListF#13"] = {{"vListF", 1}};
  dialog_.changes["vListF#13 b"] = {{"vListF", 2}};
  std::vector<int32_t> params = {int32_t(handle_.id), 1};
  const int32_t id = Routine(500, &params);
  EXPECT_GT(id, 0);
  EXPECT_TRUE(Object(id));
  // Short of memory: the result says so and no dialog opens.
  host().Serve(255, [](PluginParamBlock* b) { b->paramB = 100; });
  dialog_.form.clear();
  EXPECT_EQ(Routine(500, &params), -9996);
  EXPECT_EQ(dialog_.form, "");
}

// ---- The chart type dialog -------------------------------------------------------

TEST_F(ChartDialogs, TheChartTypeDialogStartsAtTheCurrentType) {
  struct Row {
    int8_t current;
    bool flat;
    const char* hit;
    const char* started;  // the button set on opening, "" none
    int8_t chosen;
  };
  const Row rows[] = {
      {103, false, "type2", "type4", 102},
      {80, true, "type3", "", 4},
      {3, true, "type6", "type7", 7},
      {7, true, nullptr, "type6", 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.current);
    dialog_ = FakeOptionsDialog{};
    dialog_.Install(host());
    if (row.hit != nullptr) dialog_.hits = {row.hit};
    int8_t chosen = 0;
    EXPECT_TRUE(CtChartTypeDialog(row.current, row.flat, &chosen));
    EXPECT_EQ(chosen, row.chosen);
    for (int b = 1; b <= 7; ++b) {
      const std::string name = "type" + std::to_string(b);
      EXPECT_EQ(dialog_.values[name], name == row.started ? 1 : 0) << name;
    }
    EXPECT_EQ(dialog_.pictures.size(), row.flat ? 7u : 6u);
  }
  // An XY chart with no button chosen and none clicked gives nothing.
  dialog_ = FakeOptionsDialog{};
  dialog_.Install(host());
  int8_t chosen = 0;
  EXPECT_FALSE(CtChartTypeDialog(80, true, &chosen));
}

// ---- Option dialogs ----------------------------------------------------------------

TEST_F(ChartDialogs, TheLegendsButtonsPlaceIt) {
  struct Row {
    const char* button;
    uint8_t h, v, stacked;
  };
  const Row rows[] = {{"vrb7", 3, 3, 1}, {"vrb1", 2, 1, 0}, {"vrb0", 0, 0, 1}, {"vrb5", 2, 5, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    const TbxHandle object = Selected(SmallChart());
    dialog_ = FakeOptionsDialog{};
    dialog_.Install(host());
    dialog_.hits = {row.button};
    EXPECT_TRUE(CtLegendDialog(area_, object));
    const CtLegendRec& l = C(object)->legend;
    EXPECT_EQ(l.positionKind, row.h);
    EXPECT_EQ(l.positionDetail, row.v);
    EXPECT_EQ(l.derived, row.stacked);
    EXPECT_EQ(l.shown, 1) << "a place shows the legend";
  }
}

TEST_F(ChartDialogs, TheLegendsEntriesAreEditedInPlace) {
  const TbxHandle object = Selected(SmallChart());
  dialog_.hits = {"vList", "vChange"};
  dialog_.changes["vList"] = {{"vList", 2}};
  // The person types the new text after choosing the entry.
  dialog_.textChanges["vChange"] = {{"vTitle", "Last year"}};
  EXPECT_TRUE(CtLegendDialog(area_, object));
  EXPECT_EQ(dialog_.texts["vTitle"], "Last year");
  EXPECT_TRUE(dialog_.enabled["vChange"]);
  ASSERT_EQ(dialog_.arrays["vList"].size(), 3u);
  EXPECT_EQ(dialog_.arrays["vList"][1], "Last year");
  const TbxHandle entries = C(object)->legend.entries;
  const uint8_t* e = static_cast<const uint8_t*>(CtHandleData(entries)) + 2 + 20;
  TbxHandle text{};
  std::memcpy(&text, e + 16, sizeof text);
  EXPECT_EQ(std::string(static_cast<const char*>(CtHandleData(text)), size_t(CtHandleSize(text))),
            "Last year");
}

TEST_F(ChartDialogs, TheViewStoresWholeDegrees) {
  const TbxHandle object = Selected(Make3D(100));
  Ct3DOf(CtChartOfObject(object))->rotation = int32_t(30.6 * 65536);
  dialog_.hits = {"rulh", "vVert#20"};
  dialog_.changes["rulh"] = {{"rulh", 40}};
  dialog_.changes["vVert#20"] = {{"vVert", 25}};
  EXPECT_TRUE(Ct3DViewDialog(area_, object));
  const int32_t rotation = Ct3DOf(CtChartOfObject(object))->rotation;
  const int32_t elevation = Ct3DOf(CtChartOfObject(object))->elevation;
  EXPECT_EQ(rotation, 40 << 16);
  EXPECT_EQ(elevation, 25 << 16);
  EXPECT_EQ(dialog_.values["rulv"], 25) << "the ruler follows the field";
  EXPECT_EQ(dialog_.redraws["us1"], 3) << "at the opening and after each change";
  EXPECT_EQ(dialog_.pictures["us1"], 3) << "the preview is a picture";
}

TEST_F(ChartDialogs, DepthAndGridLinesAreStored) {
  const TbxHandle object = Selected(SmallChart());
  dialog_.changes["vHoriz#20"] = {{"vHoriz", 12}, {"vVert", -8}};
  dialog_.hits = {"vHoriz#20"};
  EXPECT_TRUE(CtDepthDialog(area_, object));
  EXPECT_EQ(CtFlatOf(CtChartOfObject(object))->depthH, 12);
  EXPECT_EQ(CtFlatOf(CtChartOfObject(object))->depthV, -8);
  dialog_ = FakeOptionsDialog{};
  dialog_.Install(host());
  dialog_.hits = {"vMinor"};
  dialog_.changes["vMinor"] = {{"vMinor", 1}, {"vMajor", 0}};
  EXPECT_TRUE(CtGridLinesDialog(area_, 1, object));
  EXPECT_EQ(CtFlatOf(CtChartOfObject(object))->valueGrid[0].shown, 1);
  EXPECT_EQ(CtFlatOf(CtChartOfObject(object))->valueGrid[1].shown, 0);
  EXPECT_EQ(dialog_.texts["vTitle"], "Value axis");
}

TEST_F(ChartDialogs, ValueLabelsShowTheirFormatAndMapTheirPopUps) {
  const TbxHandle object = Selected(SmallChart());
  uint8_t third[256] = {0};
  TbxStringListGetItem(third, 14511, 3);
  CtSendSetValueLabels(area_, 4, 3, 2, third, CtChartOfObject(object));
  dialog_.cancel = true;
  EXPECT_FALSE(CtValuesDialog(area_, object));
  EXPECT_EQ(dialog_.values["vFormat"], 4) << "the third format is the pop-up's fourth element";
  EXPECT_EQ(dialog_.values["vPosition"], 5);
  EXPECT_EQ(dialog_.values["vDisplay"], 4);
  EXPECT_EQ(dialog_.values["vOrient"], 4);
  EXPECT_EQ(dialog_.menus["vPosition"], 14552);
  ASSERT_EQ(dialog_.arrays["vFormat"].size(), 30u);
  EXPECT_EQ(dialog_.arrays["vFormat"][0], "No format");
  // Accepted with other items and the first element: no format.
  dialog_ = FakeOptionsDialog{};
  dialog_.Install(host());
  dialog_.hits = {"vFormat"};
  dialog_.changes["vFormat"] = {{"vFormat", 1}, {"vPosition", 7}, {"vOrient", 3}};
  EXPECT_TRUE(CtValuesDialog(area_, object));
  int16_t pos = 0, content = 0, orient = 0;
  uint8_t format[256] = {0};
  CtSendGetValueLabels(area_, &pos, &content, &orient, format, CtChartOfObject(object));
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(orient, 3);
  EXPECT_EQ(format[0], 0);
}

TEST_F(ChartDialogs, ValuePositionTablesByType) {
  struct Row {
    int8_t type;
    int16_t stored, item;
  };
  const Row rows[] = {{6, 1, 4}, {6, 4, 2}, {6, 7, 3}, {6, 5, 1}, {8, 10, 4},
                      {8, 8, 6}, {8, 3, 1}, {2, 0, 1}, {2, 6, 7}, {2, 7, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << int(row.type) << " " << row.stored);
    EXPECT_EQ(CtValuePositionItem(row.type, row.stored), row.item);
  }
  EXPECT_EQ(CtValuePositionOfItem(6, 1), 0);
  EXPECT_EQ(CtValuePositionOfItem(8, 5), 9);
}

TEST_F(ChartDialogs, TipsStoreTheirContentBits) {
  const TbxHandle object = Selected(SmallChart());
  dialog_.hits = {"vVal"};
  dialog_.changes["vVal"] = {{"vCat", 1}, {"vSer", 0}, {"vVal", 1}, {"vMode", 2}, {"vDisplay", 3}};
  EXPECT_TRUE(CtTipsDialog(area_, object));
  const CtTipSettings& t = C(object)->tips;
  EXPECT_EQ(t.content, 5);
  EXPECT_EQ(t.mode, 1);
  EXPECT_EQ(t.display, 2);
  EXPECT_TRUE(dialog_.enabled["vFormat"]) << "the value's format follows vVal";
  EXPECT_EQ(dialog_.form, "ct_Tips");
  // An XY chart's tips have two formats and one value mode.
  const TbxHandle xy = SmallChart();
  CtChangeChartType(area_, 8, xy);
  const TbxHandle xyObject = Selected(xy);
  dialog_ = FakeOptionsDialog{};
  dialog_.Install(host());
  dialog_.changes["vVal"] = {{"vVal", 0}, {"vDisplay", 3}};
  dialog_.hits = {"vVal"};
  EXPECT_TRUE(CtTipsDialog(area_, xyObject));
  EXPECT_EQ(dialog_.form, "ct_TipsXY");
  EXPECT_EQ(dialog_.menus["vDisplay"], 14567);
  EXPECT_FALSE(dialog_.enabled["vXFormat"]);
  EXPECT_EQ(C(xyObject)->tips.display, 0);
}

TEST_F(ChartDialogs, AnAxisTitleIsStoredWithItsPlace) {
  const TbxHandle object = Selected(SmallChart());
  dialog_.hits = {"vName"};
  dialog_.changes["vName"] = {{"vPos", 3}, {"vOrient", 4}};
  dialog_.textChanges["vName"] = {{"vName", "Turnover"}};
  EXPECT_TRUE(CtTitlesDialog(area_, 1, object));
  const CtTitleRec& t = CtFlatOf(CtChartOfObject(object))->axisTitles[1];
  EXPECT_EQ(t.block.position, 2);
  EXPECT_EQ(t.block.orientation, 2);
  const auto* text = static_cast<const uint8_t*>(CtHandleData(t.text));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "Turnover");
  EXPECT_EQ(dialog_.title, "Value axis");
}

TEST_F(ChartDialogs, ACancelledDialogChangesNothing) {
  const TbxHandle object = Selected(SmallChart());
  const std::vector<uint8_t> before(
      static_cast<uint8_t*>(CtHandleData(CtChartOfObject(object))),
      static_cast<uint8_t*>(CtHandleData(CtChartOfObject(object))) + kCtFlatRecordSize);
  bool (*const dialogs[])(CtArea*, TbxHandle) = {&CtLegendDialog, &CtDepthDialog, &CtValuesDialog,
                                                 &CtTipsDialog, &Ct2DCategoryAxisDialog};
  for (auto dialog : dialogs) {
    dialog_ = FakeOptionsDialog{};
    dialog_.Install(host());
    dialog_.cancel = true;
    dialog_.hits = {"vrb3", "vHoriz#20", "vVal"};
    dialog_.changes["vVal"] = {{"vCat", 1}, {"vHoriz", 20}, {"vFreq", 4}};
    EXPECT_FALSE(dialog(area_, object));
    EXPECT_TRUE(dialog_.closed);
  }
  const auto* now = static_cast<uint8_t*>(CtHandleData(CtChartOfObject(object)));
  EXPECT_TRUE(std::equal(before.begin(), before.end(), now));
}

// ---- Axis dialogs ------------------------------------------------------------------

TEST_F(ChartDialogs, ALogarithmicScaleShowsAndStoresPowersOfTen) {
  const TbxHandle object = Selected(SmallChart());
  CtChartRec* c = C(object);
  c->valueScale = 1;
  c->autoMin = 0;
  c->valueMin.set(1);
  dialog_.hits = {"vEdMin"};
  dialog_.changes["vEdMin"] = {{"vEdMin", 1000}};
  std::map<std::string, double> shown;
  host().Serve(210, [&](PluginParamBlock* b) {
    const std::string n(reinterpret_cast<const char*>(b->name));
    dialog_.values[n] = b->real;
    if (!shown.count(n)) shown[n] = b->real;
  });
  EXPECT_TRUE(Ct2DValueAxisDialog(area_, 1, object));
  EXPECT_DOUBLE_EQ(shown["vEdMin"], 10);
  EXPECT_EQ(C(object)->valueScale, 1);
  EXPECT_NEAR(C(object)->valueMin.get(), 3, 1e-12);
  EXPECT_EQ(C(object)->autoMin, 0) << "a click on the field clears its automatic flag";
  EXPECT_EQ(CtFlatOf(CtChartOfObject(object))->axes[1].setUp, 5);
}

TEST_F(ChartDialogs, CheckingTheLogScaleRaisesTheLimits) {
  const TbxHandle object = Selected(SmallChart());
  C(object)->valueMin.set(0);
  dialog_.hits = {"vLog"};
  dialog_.changes["vLog"] = {{"vLog", 1}, {"vEdMin", 0}};
  dialog_.cancel = true;
  Ct2DValueAxisDialog(area_, 1, object);
  EXPECT_DOUBLE_EQ(dialog_.values["vEdMin"], 0.0001);
  EXPECT_EQ(dialog_.values["vChMajor"], 1);
  EXPECT_FALSE(dialog_.enabled["vEdMajor"]);
}

TEST_F(ChartDialogs, ADateScaleStoresTheUnitsOfItsPopUps) {
  const TbxHandle object = Selected(SmallChart());
  C(object)->valueScale = 2;
  dialog_.hits = {"vEdMajor", "vEdMinor"};
  dialog_.changes["vEdMajor"] = {{"vLiMajU", 2}, {"vLiMinU", 4}, {"vEdMajor", 2}};
  dialog_.changes["vEdMinor"] = {{"vEdMinor", 1}};
  EXPECT_TRUE(Ct2DValueAxisDialog(area_, 1, object));
  EXPECT_EQ(C(object)->majorDateUnit, 3);
  EXPECT_EQ(C(object)->minorDateUnit, 5);
  EXPECT_EQ(C(object)->valueScale, 2) << "dates stay dates";
  EXPECT_FALSE(dialog_.enabled["vLog"]);
  EXPECT_TRUE(dialog_.shown["vLiMajU"]);
}

TEST_F(ChartDialogs, AnXYChartsAxesHideTheCrossing) {
  const TbxHandle chart = SmallChart();
  CtChangeChartType(area_, 8, chart);
  const TbxHandle object = Selected(chart);
  dialog_.cancel = true;
  Ct2DValueAxisDialog(area_, 0, object);
  EXPECT_FALSE(dialog_.shown["vCross"]);
  EXPECT_EQ(dialog_.title, "X axis");
  // The value axis of a column chart shows it.
  const TbxHandle column = Selected(SmallChart());
  dialog_ = FakeOptionsDialog{};
  dialog_.Install(host());
  dialog_.cancel = true;
  Ct2DValueAxisDialog(area_, 1, column);
  EXPECT_TRUE(dialog_.shown["vCross"]);
}

TEST_F(ChartDialogs, TheCategoryAxisStoresItsLabelsAndCrossing) {
  const TbxHandle object = Selected(SmallChart());
  dialog_.hits = {"vFreq"};
  dialog_.changes["vFreq"] = {{"vFreq", 2}, {"vMarks", 3}, {"vOrientation", 3}, {"vCross", 15}};
  EXPECT_TRUE(Ct2DCategoryAxisDialog(area_, object));
  const CtChartRec* c = C(object);
  const CtFlatTail* t = CtFlatOf(CtChartOfObject(object));
  EXPECT_EQ(c->catLabelFreq, 2);
  EXPECT_EQ(c->autoCatLabelFreq, 0);
  EXPECT_EQ(t->axes[0].majorTick, 2);
  EXPECT_EQ(t->axisLabels[0].orientation, 3);
  EXPECT_DOUBLE_EQ(CtCatCross(*t), 15);
  EXPECT_EQ(dialog_.menus["vOrientation"], 14546);
}

TEST_F(ChartDialogs, TheThreeDAxesStoreTheirLabels) {
  const TbxHandle object = Selected(Make3D(100));
  dialog_.hits = {"vFreq"};
  dialog_.changes["vFreq"] = {{"vFreq", 3}, {"vPosition", 2}};
  EXPECT_TRUE(Ct3DCatSeriesAxisDialog(area_, 2, object));
  EXPECT_EQ(C(object)->serLabelFreq, 3);
  EXPECT_EQ(Ct3DOf(CtChartOfObject(object))->axisLabels[2].position, 1);
  EXPECT_EQ(dialog_.menus["vPosition"], 14560);
  dialog_ = FakeOptionsDialog{};
  dialog_.Install(host());
  dialog_.hits = {"vEdMax"};
  dialog_.changes["vEdMax"] = {{"vEdMax", 90}};
  EXPECT_TRUE(Ct3DValueAxisDialog(area_, object));
  EXPECT_EQ(C(object)->autoMax, 0);
  EXPECT_DOUBLE_EQ(C(object)->valueMax.get(), 90);
  EXPECT_FALSE(dialog_.shown["vLiMajor"]) << "date units only for dates";
}

// ---- Object attribute dialogs -----------------------------------------------------------

TEST_F(ChartDialogs, WidthsAndRadiiAreWholePixelsUpTo31) {
  struct Row {
    int16_t stored;
    int32_t shown, typed;
    int16_t result;
  };
  const Row rows[] = {
      {3072, 3, 4, 4096}, {1500, 1, 31, 31744}, {0, 0, 32, 31744}, {2048, 2, -1, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored);
    for (bool round : {false, true}) {
      dialog_ = FakeOptionsDialog{};
      dialog_.Install(host());
      const char* name = round ? "vRound" : "vWidth";
      dialog_.hits = {std::string(name) + "#20"};
      std::map<std::string, double> opened;
      host().Serve(208, [&](PluginParamBlock* b) {
        const std::string n(reinterpret_cast<const char*>(b->name));
        if (!opened.count(n)) opened[n] = b->longOut;
        dialog_.values[n] = b->longOut;
      });
      dialog_.changes[std::string(name) + "#20"] = {{name, row.typed}};
      int16_t value = row.stored;
      EXPECT_TRUE(round ? CtRoundCornersDialog(&value) : CtLineWidthDialog(&value));
      EXPECT_EQ(opened[name], row.shown);
      EXPECT_EQ(value, row.result);
    }
  }
}

TEST_F(ChartDialogs, TheAlignmentStartsUnchangedEachTime) {
  dialog_.hits = {"h3", "v2"};
  int16_t h = -1, v = -1;
  EXPECT_TRUE(CtAlignObjectsDialog(&h, &v));
  EXPECT_EQ(h, 3);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(dialog_.redraws["us1"], 2);
  dialog_ = FakeOptionsDialog{};
  dialog_.Install(host());
  EXPECT_TRUE(CtAlignObjectsDialog(&h, &v));
  EXPECT_EQ(h, 0);
  EXPECT_EQ(v, 0);
  // The preview: left edges aligned, tops apart.
  TbxRect a{}, b{};
  CtAlignPreviewRects({0, 0, 100, 200}, 1, 0, &a, &b);
  EXPECT_EQ(a.left, b.left);
  EXPECT_NE(a.top, b.top);
  CtAlignPreviewRects({0, 0, 100, 200}, 3, 3, &a, &b);
  EXPECT_EQ(a.right, b.right);
  EXPECT_EQ(a.bottom, b.bottom);
}

TEST_F(ChartDialogs, TheFieldFormatGivesDateAndTimeFormats) {
  struct Row {
    int32_t element;
    int16_t date, time;
  };
  const Row rows[] = {{20, 2, 0}, {19, 1, 0}, {25, 0, 1}, {29, 0, 5}, {3, 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.element);
    dialog_ = FakeOptionsDialog{};
    dialog_.Install(host());
    dialog_.hits = {"vList"};
    dialog_.changes["vList"] = {{"vList", row.element}};
    uint8_t format[256] = {0};
    int16_t date = -1, time = -1;
    EXPECT_TRUE(CtFieldFormatDialog(format, &date, &time));
    EXPECT_EQ(date, row.date);
    EXPECT_EQ(time, row.time);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(format + 1), format[0]),
              dialog_.arrays["vList"][size_t(row.element - 1)]);
  }
}

TEST_F(ChartDialogs, AnEmptyLinkNameCountsAsCancelled) {
  uint8_t name[256] = {0};
  EXPECT_FALSE(CtPublishLinkDialog(name));
  EXPECT_EQ(dialog_.form, "ct_HLPublish");
  dialog_ = FakeOptionsDialog{};
  dialog_.Install(host());
  dialog_.texts["vName"] = "Sales of the year";
  EXPECT_TRUE(CtPublishLinkDialog(name));
  EXPECT_EQ(name[0], 17);
}

TEST_F(ChartDialogs, TheLinkChooserListsEachLinkOnce) {
  auto linked = [this](const char* name, TbxResType kind) {
    const TbxHandle o = Rect({0, 0, -1024, 1024});
    CtObjectLink link{};
    link.type = kind;
    link.name[0] = uint8_t(std::strlen(name));
    std::memcpy(link.name + 1, name, link.name[0]);
    EXPECT_EQ(CtSetObjectLink(area_, link, o), 0);
    return o;
  };
  // The selection: an object and a group whose members are searched; a
  // name differing only in case is listed once.
  const TbxHandle a = Add(linked("Sales", TbxFourCC("PICT")));
  const TbxHandle g =
      Add(Group({linked("sales", TbxFourCC("PICT")), linked("Costs", TbxFourCC("TEXT"))}));
  Add(linked("Hidden", TbxFourCC("PICT")));  // not selected
  CtDeselectAll(area_);
  CtObjectOf(a)->flags |= kCtSelected;
  CtObjectOf(g)->flags |= kCtSelected;
  CtRebuildSelection(area_);
  dialog_.hits = {"vList"};
  dialog_.changes["vList"] = {{"vList", 2}};
  uint8_t name[256] = {0};
  TbxResType kind = 0;
  EXPECT_TRUE(CtChooseLinkDialog(area_, 1, name, &kind));
  EXPECT_EQ(dialog_.arrays["vList"], (std::vector<std::string>{"Sales", "Costs"}));
  EXPECT_EQ(dialog_.arrays["vTyp"], (std::vector<std::string>{"PICT", "TEXT"}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Costs");
  EXPECT_EQ(kind, TbxFourCC("TEXT"));
  EXPECT_TRUE(dialog_.enabled["vOK"]);
  EXPECT_EQ(dialog_.texts["vTitle"], "Links of the selection");
  // Mode 2 lists the area's links; accepting with none chosen gives none.
  dialog_ = FakeOptionsDialog{};
  dialog_.Install(host());
  EXPECT_FALSE(CtChooseLinkDialog(area_, 2, name, &kind));
  EXPECT_FALSE(dialog_.enabled["vOK"]);
  EXPECT_EQ(dialog_.texts["vTitle"], "Links of the document");
}

TEST_F(ChartDialogs, TheFieldChooserSkipsTheFieldsItLeavesOut) {
  DialogTable table;
  table.fields = {
      {"Photo", 3, {}}, {"Items", 7, {}}, {"Name", 0, {}}, {"Data", 30, {}}, {"Total", 8, {}}};
  table.Serve(host());
  dialog_.hits = {"vListFields"};
  dialog_.changes["vListFields"] = {{"vListFields", 2}};
  int16_t t = 0, f = 0;
  EXPECT_TRUE(CtChooseFieldDialog(false, &t, &f));
  EXPECT_EQ(t, 1);
  EXPECT_EQ(f, 5) << "the second listed field is Total";
  EXPECT_TRUE(dialog_.enabled["vOK"]);
  // With pictures allowed the first listed field is the picture.
  dialog_ = FakeOptionsDialog{};
  dialog_.Install(host());
  dialog_.hits = {"vListFields"};
  dialog_.changes["vListFields"] = {{"vListFields", 1}};
  EXPECT_TRUE(CtChooseFieldDialog(true, &t, &f));
  EXPECT_EQ(f, 1);
  // No field chosen: nothing to return.
  dialog_ = FakeOptionsDialog{};
  dialog_.Install(host());
  EXPECT_FALSE(CtChooseFieldDialog(true, &t, &f));
  EXPECT_FALSE(dialog_.enabled["vOK"]);
}

// ---- Preferences ----------------------------------------------------------------

TEST_F(ChartDialogs, PreferencesCorrectTheSizeAndSetTheDefaultType) {
  const int32_t maximum = CtMaxDocumentLength(area_);
  EXPECT_EQ(maximum, 3584000);
  dialog_.hits = {"vWidth#20", "vHeight#20"};
  dialog_.changes["vWidth#20"] = {{"vWidth", 10}};
  dialog_.changes["vHeight#20"] = {{"vHeight", 5000}, {"vList", 9}, {"vPrintH", 1}, {"vAlert", 1}};
  EXPECT_TRUE(CtPreferencesDialog(area_));
  EXPECT_EQ(dialog_.values["vWidth"], 72);
  EXPECT_EQ(dialog_.values["vHeight"], 3500);
  EXPECT_EQ(area_->settings.defaultChartType, 100);
  EXPECT_EQ(area_->settings.chartOptionB, 1);
  EXPECT_EQ(area_->settings.chartOptionA, 1);
  const CtLongRectState& b = area_->editor.docBounds;
  EXPECT_EQ(b.right - b.left, 73728);
  EXPECT_EQ(b.top - b.bottom, 3584000);
  EXPECT_EQ(b.left, -(73728 / 2)) << "centred on the origin";
  int16_t w = 0, h = 0;
  CtPageCellSize(576, 756, &w, &h);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 9);
}

TEST_F(ChartDialogs, ResizingTheDocumentKeepsObjectsAtTheTopLeft) {
  const TbxHandle r = Add(Rect({1000, 2000, 0, 3000}));
  const CtLongRectState before = area_->editor.docBounds;
  const int32_t dh = -(200000 / 2) - before.left, dv = 100000 / 2 - before.top;
  CtResizeDocument(area_, 200000, 100000);
  EXPECT_EQ(CtObjectOf(r)->bounds.left, 2000 + dh);
  EXPECT_EQ(CtObjectOf(r)->bounds.top, 1000 + dv);
}

}  // namespace
