// The chart creation routines on the fake host: charts from a table's
// fields (26), from a cross-tabulation of three fields (28), the memory
// guard they share with routine 27, and reading and changing a chart's
// type (92, 93).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart/module/data/ct_chart_record.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_shape_drawing.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/testing/chart_test_support.h"
#include "chart/module/editor/ct_area_display.h"
#include "platform/tbx_memory.h"

namespace {

// A language array cell over its own storage (elements 0..count).
struct Array {
  uint8_t cell[12] = {};
  TbxHandle storage{};
  Array(uint8_t type, int32_t count, const std::vector<uint8_t>& bytes) {
    cell[0] = type;
    std::memcpy(cell + 2, &count, 4);
    storage = TbxHandleNew(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(TbxHandleDeref(storage), bytes.data(), bytes.size());
    std::memcpy(cell + 6, &storage.id, 4);
  }
  ~Array() { TbxHandleDispose(storage); }
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
};

template <typename T>
std::vector<uint8_t> Elements(const std::vector<T>& v) {
  std::vector<uint8_t> bytes(sizeof(T) * (v.size() + 1));
  for (size_t i = 0; i < v.size(); ++i)
    std::memcpy(bytes.data() + sizeof(T) * (i + 1), &v[i], sizeof(T));
  return bytes;
}

// Table 1 of the fake host: field 1 the region (text), 2 the year (text),
// 3 sales and 4 costs (reals), 5 a picture, 6 an invisible real; four
// records.
struct Table {
  struct Row {
    const char* region;
    const char* year;
    double sales, costs;
  };
  std::vector<Row> rows = {{"North", "2024", 10, 1},
                           {"South", "2024", 20, 2},
                           {"North", "2025", 30, 3},
                           {"South", "2025", 40, 4}};
  int32_t current = 0;

  void Install(FakeHost& host) {
    host.Serve(9, [](PluginParamBlock* b) { b->paramA = 1; });
    host.Serve(10, [](PluginParamBlock* b) { b->paramA = 6; });
    host.Serve(11, [](PluginParamBlock* b) {
      b->paramA = 1;
      std::memcpy(b->text, "\x05Sales", 6);
    });
    host.Serve(12, [](PluginParamBlock* b) {
      static const int16_t kTypes[] = {0, 0, 0, 1, 1, 3, 1};
      const int16_t f = b->subNumber;
      b->paramA = f >= 1 && f <= 6 ? kTypes[f] : 0;
      b->paramB = 20;
      b->paramD = f == 6 ? 0x100 : 0;
      std::memcpy(b->text,
                  "\x05"
                  "Field",
                  6);
    });
    host.Serve(6, [this](PluginParamBlock* b) { b->paramA = int32_t(rows.size()); });
    host.Serve(51, [this](PluginParamBlock* b) { b->paramA = current + 1; });
    host.Serve(5, [this](PluginParamBlock* b) { current = b->longIn - 1; });
    host.Serve(8, [this](PluginParamBlock*) { current = 0; });
    host.Serve(3, [this](PluginParamBlock*) { ++current; });
    host.Serve(17, [this](PluginParamBlock* b) {
      const Row& r = rows[size_t(current)];
      const auto text = [b](const char* s) {
        b->paramA = 0;
        b->text[0] = uint8_t(std::strlen(s));
        std::memcpy(b->text + 1, s, b->text[0]);
      };
      switch (b->subNumber) {
        case 1: text(r.region); break;
        case 2: text(r.year); break;
        default: b->paramA = 1; b->real = b->subNumber == 3 ? r.sales : r.costs;
      }
    });
  }
};

class CreationRoutines : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    table_.Install(host_);
    ASSERT_EQ(Start(), 0);
    area_ = NewArea();
  }
  CtArea* Area() { return CtAreaOf(TbxHandle{uint32_t(area_)}); }
  int32_t Objects() { return CtListCount(Area()->objectList); }
  // Runs routine n with the area and the given parameter cells.
  int32_t Run(int32_t n, std::vector<void*> cells, int32_t* error) {
    int32_t reference = area_;
    cells.insert(cells.begin(), &reference);
    cells.push_back(nullptr);
    int32_t result = 0;
    CtMain(int16_t(n), cells.data(), &slot_, &result);
    *error = LastError();
    return result;
  }
  int32_t FromFields(int16_t type, int16_t categoryField, Array* series, int16_t group,
                     int32_t* error) {
    int16_t placement = 1, table = 1;
    return Run(26, {&type, &placement, &table, &categoryField, series->cell, &group}, error);
  }
  int32_t Cross(int16_t type, int16_t table, int16_t f1, int16_t f2, int16_t f3, int32_t* error) {
    int16_t placement = 2, mergeCategories = 1, mergeSeries = 1;
    return Run(28, {&type, &placement, &mergeCategories, &mergeSeries, &table, &f1, &f2, &f3},
               error);
  }
  const CtChartRec* ChartOf(int32_t id) {
    TbxHandle object{};
    if (CtFindObject(Area(), kCtChart, id, &object) != 0) return nullptr;
    return CtChartOf(CtChartOfObject(object));
  }
  Table table_;
  int32_t area_ = 0;
};

TEST_F(CreationRoutines, ChartFromFieldsChecksItsArguments) {
  Array threeSix(14, 1, Elements<double>({3.6}));
  Array none(16, 0, Elements<int32_t>({}));
  std::vector<int32_t> many(32768, 3);
  Array tooMany(16, 32768, Elements(many));
  Array texts(18, 1, std::vector<uint8_t>(12));
  Array picture(16, 1, Elements<int32_t>({5}));
  Array invisible(16, 1, Elements<int32_t>({6}));
  Array past(16, 1, Elements<int32_t>({7}));
  Array cut(16, 3, Elements<int32_t>({3, 4}));
  struct Case {
    const char* what;
    int16_t type, categoryField;
    Array* series;
    int32_t error;
  } cases[] = {
      {"type 80", 80, 1, &threeSix, 31},
      {"category field 0", 2, 0, &threeSix, 7},
      {"invisible category field", 2, 6, &threeSix, 7},
      {"picture as categories", 2, 5, &threeSix, 33},
      {"an empty series array", 2, 1, &none, 29},
      {"32768 series", 2, 1, &tooMany, 30},
      {"a text array", 2, 1, &texts, 35},
      {"a picture series", 2, 1, &picture, 34},
      {"an invisible series", 2, 1, &invisible, 7},
      {"a field past the table", 2, 1, &past, 7},
      {"storage short of its count", 2, 1, &cut, 35},
  };
  for (const Case& c : cases) {
    int32_t error = 0;
    EXPECT_EQ(FromFields(c.type, c.categoryField, c.series, 0, &error), -32000) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(Objects(), 0) << c.what;
  }
  // 3.6 rounds to field 4, the costs; grouping merges North and South.
  int32_t error = -1;
  const int32_t id = FromFields(1, 1, &threeSix, 1, &error);
  ASSERT_EQ(error, 0);
  const CtChartRec* c = ChartOf(id);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->srcTable, 1);
  EXPECT_EQ(c->srcField1, 1);
  EXPECT_EQ(c->srcThreeFields, 0);
  ASSERT_EQ(CtSeriesCount(c->seriesValues), 1);
  EXPECT_EQ(CtSeriesAt(c->seriesValues, 0).source, 4);
  EXPECT_EQ(CtArrayCount(c->categories), 2);
}

// A new chart lands in the part of the area the user sees, inset by 10:
// the area sits away from the port's corner (as in a form) and its view is
// scrolled away from the document's top left.
TEST_F(CreationRoutines, ANewChartIsPlacedInThePartTheViewShows) {
  CtArea* a = Area();
  a->contentRect = TbxRect{50, 60, 250, 360};
  a->editor.windowRect = TbxRect{0, 0, 0, 0};
  a->view.docOriginH += 200 * 1024;
  a->view.docOriginV -= 150 * 1024;
  Array sales(16, 1, Elements<int32_t>({3}));
  for (int16_t placement : {1, 2}) {
    int16_t type = 1, table = 1, category = 1, group = 0;
    int32_t error = -1;
    const int32_t id = Run(26, {&type, &placement, &table, &category, sales.cell, &group}, &error);
    ASSERT_EQ(error, 0) << "placement " << placement;
    TbxHandle object{};
    ASSERT_EQ(CtFindObject(a, kCtChart, id, &object), 0);
    const CtChartRec* c = CtChartOf(CtChartOfObject(object));
    ASSERT_NE(c, nullptr);
    // The chart is fitted to the visible part inset by 10 and its object
    // covers just that part: its value labels and legend inside it, not
    // above or left of it.
    EXPECT_EQ(c->bounds.top, 60) << "placement " << placement;
    EXPECT_EQ(c->bounds.left, 70) << "placement " << placement;
    EXPECT_EQ(c->bounds.bottom, 240) << "placement " << placement;
    EXPECT_EQ(c->bounds.right, 350) << "placement " << placement;
    TbxRect shown{};
    CtDocToPortRect(a, CtObjectOf(object)->bounds, &shown);
    EXPECT_EQ(shown.top, 60) << "placement " << placement;
    EXPECT_EQ(shown.left, 70) << "placement " << placement;
    EXPECT_EQ(shown.bottom, 240) << "placement " << placement;
    EXPECT_EQ(shown.right, 350) << "placement " << placement;
  }
}

TEST_F(CreationRoutines, CrossChartTabulatesThreeFields) {
  struct Case {
    const char* what;
    int16_t table, f1, f2, f3;
    int32_t error;
  } cases[] = {
      {"table 2", 2, 1, 2, 3, 6},
      {"table 0", 0, 1, 2, 3, 6},
      {"a picture as series keys", 1, 1, 5, 3, 33},
      {"a text as values", 1, 1, 2, 1, 34},
  };
  for (const Case& c : cases) {
    int32_t error = 0;
    EXPECT_EQ(Cross(2, c.table, c.f1, c.f2, c.f3, &error), -32000) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(Objects(), 0) << c.what;
  }
  int32_t error = -1;
  const int32_t id = Cross(2, 1, 1, 2, 3, &error);
  ASSERT_EQ(error, 0);
  const CtChartRec* c = ChartOf(id);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->srcThreeFields, 1);
  EXPECT_EQ(c->srcField3, 3);
  // Two regions by two years.
  EXPECT_EQ(CtArrayCount(c->categories), 2);
  EXPECT_EQ(CtSeriesCount(c->seriesValues), 2);
}

TEST_F(CreationRoutines, NothingIsMadeWhenTheHostIsShortOfMemory) {
  int32_t asked = 0;
  host_.Serve(255, [&](PluginParamBlock* b) {
    asked = b->paramA;
    b->paramB = 17999;
  });
  Array series(16, 1, Elements<int32_t>({3}));
  Array cats(14, 2, Elements<double>({1, 2})), names(14, 1, Elements<double>({1}));
  Array values(14, 2, Elements<double>({5, 6}));
  int16_t type = 2, placement = 1;
  int32_t error = 0;
  EXPECT_EQ(FromFields(2, 1, &series, 0, &error), -32000);
  EXPECT_EQ(error, -9996);
  EXPECT_EQ(Run(27, {&type, &placement, cats.cell, names.cell, values.cell}, &error), -32000);
  EXPECT_EQ(error, -9996);
  EXPECT_EQ(Cross(2, 1, 1, 2, 3, &error), -32000);
  EXPECT_EQ(error, -9996);
  EXPECT_EQ(asked, 18000);
  EXPECT_EQ(Objects(), 0);
  EXPECT_EQ(host_.Count(17), 0) << "no record was read";
  // 18000 bytes are enough.
  host_.Serve(255, [](PluginParamBlock* b) { b->paramB = 18000; });
  EXPECT_GT(Run(27, {&type, &placement, cats.cell, names.cell, values.cell}, &error), 0);
  EXPECT_EQ(error, 0);
}

TEST_F(CreationRoutines, ChartTypeStaysInItsFamily) {
  Array cats(14, 2, Elements<double>({1, 2})), names(14, 1, Elements<double>({1}));
  Array values(14, 2, Elements<double>({5, 6}));
  int16_t type = 1, placement = 1;
  int32_t error = 0;
  const int32_t column = Run(27, {&type, &placement, cats.cell, names.cell, values.cell}, &error);
  ASSERT_GT(column, 0);
  struct Case {
    const char* what;
    int16_t type;
    int32_t error, after;
  } cases[] = {
      {"to a 3-D column", 100, 31, 1},
      {"to 9", 9, 31, 1},
      // Type 80 is kept as an XY chart (8) with its X values shared.
      {"to XY", 80, 0, 8},
      {"to a line", 2, 0, 2},
  };
  for (const Case& c : cases) {
    int32_t reference = column;
    int16_t t = c.type;
    Run(93, {&reference, &t}, &error);
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(Run(92, {&reference}, &error), c.after) << c.what;
    EXPECT_EQ(error, 0) << c.what;
  }
  // A rectangle is no chart: 13 and -32000.
  TbxHandle rectangle{};
  ASSERT_EQ(CtNewRectangle(Area(), CtLongRect{0, 0, 10240, 10240}, 0, &rectangle), 0);
  ASSERT_EQ(CtAddObject(Area(), rectangle), 0);
  int32_t id = CtObjectOf(rectangle)->id;
  EXPECT_EQ(Run(92, {&id}, &error), -32000);
  EXPECT_EQ(error, 13);
}

TEST_F(CreationRoutines, ALoadedDocumentReloadsItsFieldChartsOnly) {
  // What a form area does after it read its document from the record: the
  // field charts follow the table, a chart of arrays keeps its data.
  Array sales(16, 1, Elements<int32_t>({3}));
  int32_t error = -1;
  const int32_t fromFields = FromFields(2, 1, &sales, 1, &error);
  ASSERT_EQ(error, 0);
  Array cats(14, 2, Elements<double>({1, 2})), names(14, 1, Elements<double>({1}));
  Array values(14, 2, Elements<double>({5, 6}));
  int16_t type = 2, placement = 1;
  const int32_t fromArrays =
      Run(27, {&type, &placement, cats.cell, names.cell, values.cell}, &error);
  ASSERT_GT(fromArrays, 0);
  table_.rows.push_back({"East", "2025", 50, 5});
  CtReloadChartSources(Area(), Area()->objectList);
  EXPECT_EQ(CtArrayCount(ChartOf(fromFields)->categories), 3);
  EXPECT_EQ(CtArrayCount(ChartOf(fromArrays)->categories), 2);
}

TEST_F(CreationRoutines, RefreshReloadsAChartFromItsFields) {
  Array sales(16, 1, Elements<int32_t>({3}));
  int32_t error = -1;
  const int32_t fromFields = FromFields(2, 1, &sales, 1, &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(CtArrayCount(ChartOf(fromFields)->categories), 2);
  Array cats(14, 2, Elements<double>({1, 2})), names(14, 1, Elements<double>({1}));
  Array values(14, 2, Elements<double>({5, 6}));
  int16_t type = 2, placement = 1;
  const int32_t fromArrays =
      Run(27, {&type, &placement, cats.cell, names.cell, values.cell}, &error);
  ASSERT_GT(fromArrays, 0);
  // A third region is added to the table: the field chart takes it, the
  // chart of arrays keeps its own data.
  table_.rows.push_back({"East", "2025", 50, 5});
  struct Case {
    const char* what;
    int32_t reference, error, categories;
  } cases[] = {
      {"the field chart", fromFields, 0, 3},
      {"the chart of arrays", fromArrays, 0, 2},
      {"no such object", 999, 12, -1},
  };
  for (const Case& c : cases) {
    int32_t reference = c.reference;
    int16_t ask = 0;
    Run(29, {&reference, &ask}, &error);
    EXPECT_EQ(error, c.error) << c.what;
    if (c.categories >= 0) {
      EXPECT_EQ(CtArrayCount(ChartOf(c.reference)->categories), c.categories);
    }
  }
}

}  // namespace
