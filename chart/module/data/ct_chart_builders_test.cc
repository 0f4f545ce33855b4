#include "chart/module/data/ct_chart_builders.h"

#include "chart/module/data/ct_parse_date.h"
#include "chart/testing/chart_model_fixture.h"

namespace {

class ChartBuildersTest : public ChartModelTest {
 protected:
  TbxHandle Text(const std::string& s) {
    TbxHandle h = CtNewHandleLocked(int32_t(s.size()));
    CtBlockMove(s.data(), CtHandleData(h), int32_t(s.size()));
    return h;
  }
  struct Imported {
    int16_t error = 0;
    TbxHandle series{}, categories{}, names{};
  };
  Imported Import(const std::string& s) {
    Imported r;
    TbxHandle text = Text(s);
    r.error = CtImportTextAsChartData(area_, text, &r.series, &r.categories, &r.names);
    CtDisposeHandle(text);
    return r;
  }
  void Dispose(Imported* r) {
    CtDisposeArrayList(area_, &r->series);
    CtDisposeArray(area_, &r->categories);
    CtDisposeArray(area_, &r->names);
  }
};

TEST_F(ChartBuildersTest, ImportsATableWithEitherRowEnd) {
  for (const char* end : {"\r", "\r\n"}) {
    const std::string e = end;
    Imported r = Import("x\ta\tb" + e + "1\t10\t20" + e + "2\t30\t40" + e);
    ASSERT_EQ(r.error, 0) << "row end " << int(e.size());
    EXPECT_EQ(CtArrayType(r.categories), kCtInteger);
    EXPECT_EQ(Values(r.categories), (std::vector<double>{1, 2}));
    EXPECT_EQ(CtArrayType(r.names), kCtAlpha);
    EXPECT_EQ(AlphaAt(r.names, 1), "a");
    EXPECT_EQ(AlphaAt(r.names, 2), "b");
    ASSERT_EQ(CtSeriesCount(r.series), 2);
    EXPECT_EQ(CtArrayType(CtSeriesAt(r.series, 0).values), kCtInteger);
    EXPECT_EQ(Values(CtSeriesAt(r.series, 0).values), (std::vector<double>{10, 30}));
    EXPECT_EQ(Values(CtSeriesAt(r.series, 1).values), (std::vector<double>{20, 40}));
    Dispose(&r);
  }
}

TEST_F(ChartBuildersTest, SeriesColumnTypesAreInferred) {
  struct Case {
    const char* first;
    const char* second;
    int16_t error;
    int16_t type;
  };
  const Case cases[] = {
      {"1.5", "2", 0, kCtReal},
      {"70000", "1", 0, kCtLong},
      {"1", "2", 0, kCtInteger},
      {"1", "", 0, kCtInteger},
      {"", "", 0, kCtInteger},
      {"1", "70000", 0, kCtLong},
      {"2.5", "70000", 0, kCtReal},
      {"1/2/03", "4/5/06", 0, kCtDate},
      {"3/4/05", "7", kCtErrSeriesText, -1},
      {"7", "3/4/05", kCtErrSeriesText, -1},
      {"1", "abc", kCtErrSeriesText, -1},
  };
  for (const Case& c : cases) {
    Imported r = Import(std::string("x\ts\rk1\t") + c.first + "\rk2\t" + c.second + "\r");
    EXPECT_EQ(r.error, c.error) << c.first << " / " << c.second;
    if (c.error == 0) {
      EXPECT_EQ(CtArrayType(CtSeriesAt(r.series, 0).values), c.type)
          << c.first << " / " << c.second;
    } else {
      EXPECT_FALSE(r.series) << "nothing is left on failure";
    }
    Dispose(&r);
  }
}

TEST_F(ChartBuildersTest, TextsThatAreNoTableAreRefused) {
  for (const char* text : {"", "one\rcolumn\r", "a\tb\r1\t2\t3\r", "a\tb\r", "a\tb\r1\r"}) {
    Imported r = Import(text);
    EXPECT_EQ(r.error, kCtErrNotATable) << text;
    Dispose(&r);
  }
}

TEST_F(ChartBuildersTest, TextShape) {
  int32_t columns = 0, rows = 0;
  EXPECT_TRUE(CtTextShape(reinterpret_cast<const uint8_t*>("a\tb\r\nc\td"), 9, &columns, &rows));
  EXPECT_EQ(columns, 2);
  EXPECT_EQ(rows, 2);
  EXPECT_TRUE(CtTextShape(reinterpret_cast<const uint8_t*>(""), 0, &columns, &rows));
  EXPECT_EQ(columns, 1);
  EXPECT_EQ(rows, 1);
  EXPECT_FALSE(CtTextShape(reinterpret_cast<const uint8_t*>("a\tb\rc"), 5, &columns, &rows));
}

TEST_F(ChartBuildersTest, CrossTabulationWithAndWithoutMerging) {
  // Values by (category, series): (a, s) 1, (b, s) 2, (a, t) 3, (a, s) 4.
  {
    TbxHandle categories = Alpha({"a", "b", "a", "a"});
    TbxHandle keys = Alpha({"s", "s", "t", "s"});
    TbxHandle values = Integers({1, 2, 3, 4});
    TbxHandle list{};
    ASSERT_EQ(CtCrossTabulate(area_, true, true, categories, keys, values, &list), 0);
    EXPECT_EQ(CtArrayCount(categories), 2);
    EXPECT_EQ(CtArrayCount(keys), 2);
    ASSERT_EQ(CtSeriesCount(list), 2);
    EXPECT_EQ(Values(CtSeriesAt(list, 0).values), (std::vector<double>{5, 2})) << "series s";
    EXPECT_EQ(Values(CtSeriesAt(list, 1).values), (std::vector<double>{3, 0})) << "series t";
    CtDisposeArrayList(area_, &list);
    CtDisposeArray(area_, &categories);
    CtDisposeArray(area_, &keys);
    CtDisposeArray(area_, &values);
  }
  {
    // Without maps value i goes to series i - 1, category i.
    TbxHandle categories = Integers({1, 2, 3});
    TbxHandle keys = Integers({1, 2, 3});
    TbxHandle values = Integers({7, 8, 9});
    TbxHandle list{};
    ASSERT_EQ(CtCrossTabulate(area_, false, false, categories, keys, values, &list), 0);
    ASSERT_EQ(CtSeriesCount(list), 3);
    EXPECT_EQ(Values(CtSeriesAt(list, 0).values), (std::vector<double>{7, 0, 0}));
    EXPECT_EQ(Values(CtSeriesAt(list, 2).values), (std::vector<double>{0, 0, 9}));
    CtDisposeArrayList(area_, &list);
    CtDisposeArray(area_, &categories);
    CtDisposeArray(area_, &keys);
    CtDisposeArray(area_, &values);
  }
}

TEST_F(ChartBuildersTest, CrossTabulationRefusesTooManyKeys) {
  TbxHandle many{}, few = Integers({1}), values = Integers({1});
  ASSERT_EQ(CtNewArray(area_, 0, kCtInteger, 32768, &many), 0);
  TbxHandle list{};
  EXPECT_EQ(CtCrossTabulate(area_, true, true, many, few, values, &list), kCtErrTooManyCategories);
  EXPECT_EQ(CtCrossTabulate(area_, true, true, few, many, values, &list), kCtErrTooManySeriesKeys);
  EXPECT_FALSE(list);
  CtDisposeArray(area_, &many);
  CtDisposeArray(area_, &few);
  CtDisposeArray(area_, &values);
}

TEST_F(ChartBuildersTest, DatesInDayMonthYearOrder) {
  G().dateOrder = 1;
  struct Case {
    const char* text;
    bool date;
    int16_t day, month, year;
  };
  const Case cases[] = {
      {"3/4/05", true, 3, 4, 1905}, {"3/4/5", true, 3, 4, 1905},
      {"3/4/005", true, 3, 4, 5},   {"3/4/2005", true, 3, 4, 2005},
      {"3//5", false, 0, 0, 0},     {"3-4-05", false, 0, 0, 0},
      {"3/4/5/6", false, 0, 0, 0},  {"", false, 0, 0, 0},
      {"3/13/05", false, 0, 0, 0},  {"32/1/05", false, 0, 0, 0},
      {"0/1/05", false, 0, 0, 0},   {"/3/4", false, 0, 0, 0},
      {"3/4/", false, 0, 0, 0},     {"1/1/1234567890123456", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    uint8_t text[256];
    text[0] = uint8_t(std::strlen(c.text));
    std::memcpy(text + 1, c.text, text[0]);
    int16_t day = -9, month = -9, year = -9;
    EXPECT_EQ(CtParseDate(text, &day, &month, &year), c.date) << c.text;
    if (c.date) {
      EXPECT_EQ(day, c.day) << c.text;
      EXPECT_EQ(month, c.month) << c.text;
      EXPECT_EQ(year, c.year) << c.text;
    } else {
      EXPECT_EQ(day, -9) << "outputs untouched: " << c.text;
    }
  }
  G().dateOrder = 0;
  uint8_t us[] = {6, '3', '/', '4', '/', '0', '5'};
  int16_t day = 0, month = 0, year = 0;
  ASSERT_TRUE(CtParseDate(us, &day, &month, &year));
  EXPECT_EQ(day, 4);
  EXPECT_EQ(month, 3);
}

}  // namespace
