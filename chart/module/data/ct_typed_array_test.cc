#include "chart/module/data/ct_typed_array.h"

#include "chart/testing/chart_model_fixture.h"

namespace {

class TypedArrayTest : public ChartModelTest {};

TEST_F(TypedArrayTest, MergingEqualCategoriesSumsTheirSeries) {
  TbxHandle categories = Alpha({"a", "b", "a"});
  TbxHandle series = Series({Integers({1, 2, 3}), Reals({0.5, 1, 2})});
  TbxHandle map{};
  ASSERT_EQ(CtMergeCategories(area_, &map, categories), 0);
  ASSERT_TRUE(map);
  EXPECT_EQ(CtArrayCount(categories), 2);
  EXPECT_EQ(AlphaAt(categories, 1), "a");
  EXPECT_EQ(AlphaAt(categories, 2), "b");
  EXPECT_EQ(CtMapAt(map, 1), 1);
  EXPECT_EQ(CtMapAt(map, 2), 2);
  EXPECT_EQ(CtMapAt(map, 3), 1);
  ASSERT_EQ(CtSumSeriesByMap(area_, map, series), 0);
  EXPECT_EQ(Values(CtSeriesAt(series, 0).values), (std::vector<double>{4, 2}));
  EXPECT_EQ(CtArrayType(CtSeriesAt(series, 0).values), kCtInteger);
  EXPECT_EQ(Values(CtSeriesAt(series, 1).values), (std::vector<double>{2.5, 1}));
  CtDisposeHandle(map);
  CtDisposeArrayList(area_, &series);
  CtDisposeArray(area_, &categories);
}

TEST_F(TypedArrayTest, DistinctCategoriesGiveNoMap) {
  TbxHandle categories = Integers({3, 1, 2});
  TbxHandle map{};
  ASSERT_EQ(CtMergeCategories(area_, &map, categories), 0);
  EXPECT_FALSE(map);
  EXPECT_EQ(Values(categories), (std::vector<double>{3, 1, 2}));
  TbxHandle series = Series({Integers({7, 8, 9})});
  ASSERT_EQ(CtGroupDuplicateCategories(area_, categories, series), 0)
      << "nothing to merge is no error";
  EXPECT_EQ(Values(CtSeriesAt(series, 0).values), (std::vector<double>{7, 8, 9}));
  CtDisposeArrayList(area_, &series);
  CtDisposeArray(area_, &categories);
}

TEST_F(TypedArrayTest, OverflowingSumsArePromoted) {
  struct Case {
    const char* name;
    TbxHandle values;
    int16_t type;
    double sum;
  };
  const Case cases[] = {
      {"integers past 32767 become a long", Integers({30000, 30000}), kCtLong, 60000},
      {"integers below -32768 become a long", Integers({-30000, -30000}), kCtLong, -60000},
      {"longs past 2^31 - 1 become a real", Longs({2147483647, 1}), kCtReal, 2147483648.0},
      {"integers that fit stay integers", Integers({32000, 767}), kCtInteger, 32767},
  };
  for (const Case& c : cases) {
    TbxHandle categories = Alpha({"x", "x"});
    TbxHandle series = Series({c.values});
    ASSERT_EQ(CtGroupDuplicateCategories(area_, categories, series), 0) << c.name;
    const TbxHandle summed = CtSeriesAt(series, 0).values;
    EXPECT_EQ(CtArrayType(summed), c.type) << c.name;
    EXPECT_EQ(Values(summed), (std::vector<double>{c.sum})) << c.name;
    CtDisposeArrayList(area_, &series);
    CtDisposeArray(area_, &categories);
  }
}

TEST_F(TypedArrayTest, BuildingByCellsPromotesOnOverflow) {
  // Values 1 and 3 land in series 0, category 1; value 2 in series 1, category 2.
  TbxHandle values = Integers({30000, 5, 30000});
  TbxHandle seriesMap = CtNewHandleLocked(16), categoryMap = CtNewHandleLocked(16);
  const int32_t s[4] = {3, 1, 2, 1}, k[4] = {3, 1, 2, 1};
  CtBlockMove(s, CtHandleData(seriesMap), 16);
  CtBlockMove(k, CtHandleData(categoryMap), 16);
  TbxHandle list{};
  ASSERT_EQ(CtBuildSeriesByCells(area_, values, seriesMap, categoryMap, 2, 2, &list), 0);
  EXPECT_EQ(CtArrayType(CtSeriesAt(list, 0).values), kCtLong);
  EXPECT_EQ(Values(CtSeriesAt(list, 0).values), (std::vector<double>{60000, 0}));
  EXPECT_EQ(Values(CtSeriesAt(list, 1).values), (std::vector<double>{0, 5}));
  CtDisposeArrayList(area_, &list);
  CtDisposeHandle(seriesMap);
  CtDisposeHandle(categoryMap);
  CtDisposeArray(area_, &values);
}

TEST_F(TypedArrayTest, ValuesAsRealsAndTheirLogarithms) {
  TbxHandle a = Reals({0, -5, 100, 1000});
  EXPECT_EQ(CtGetArrayValueAsReal(area_, true, 1, a), 0);
  EXPECT_EQ(CtGetArrayValueAsReal(area_, true, 2, a), 0);
  EXPECT_NEAR(CtGetArrayValueAsReal(area_, true, 3, a), 2, 1e-4);
  EXPECT_NEAR(CtGetArrayValueAsReal(area_, true, 4, a), 3, 1e-4);
  EXPECT_EQ(CtGetArrayValueAsReal(area_, false, 2, a), -5);
  EXPECT_EQ(CtGetArrayValueAsReal(area_, false, 9, a), 0)
      << "an index past the count reads nothing";
  const int16_t date[3] = {2, 1, 4};
  TbxHandle d{};
  ASSERT_EQ(CtNewArray(area_, 0, kCtDate, 1, &d), 0);
  CtSetElement(area_, 1, date, d);
  EXPECT_EQ(CtGetArrayValueAsReal(area_, false, 1, d), 1463)
      << "four years of 1461 days, then 2 January";
  CtDisposeArray(area_, &a);
  CtDisposeArray(area_, &d);
}

TEST_F(TypedArrayTest, ALongTextIsCutToItsElement) {
  // A field name longer than the names' elements (32 characters here)
  // keeps 32, its length byte with it, so readers stay inside the element.
  TbxHandle a{};
  ASSERT_EQ(CtNewArray(area_, 32, kCtAlpha, 1, &a), 0);
  uint8_t name[256] = {95};
  std::memset(name + 1, 'x', 95);
  CtSetElement(area_, 1, name, a);
  const uint8_t* e = CtElementAddress(a, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e[0], CtArrayElementSize(a) - 1);
  EXPECT_EQ(e[1], 'x');
  CtDisposeArray(area_, &a);
}

TEST_F(TypedArrayTest, TextArraysCopyTheirTexts) {
  TbxHandle a{};
  ASSERT_EQ(CtNewArray(area_, 0, kCtTextType, 3, &a), 0);
  TbxHandle text = CtNewHandleLocked(3);
  CtBlockMove("abc", CtHandleData(text), 3);
  uint8_t element[6];
  const int16_t length = 3;
  std::memcpy(element, &length, 2);
  std::memcpy(element + 2, &text, 4);
  CtSetElement(area_, 1, element, a);  // element 2 stays length 0, none
  // Element 3: an empty text, which a stored document keeps apart from none.
  TbxHandle empty = CtNewHandleLocked(0);
  const int16_t zero = 0;
  std::memcpy(element, &zero, 2);
  std::memcpy(element + 2, &empty, 4);
  CtSetElement(area_, 3, element, a);
  TbxHandle copy{};
  ASSERT_EQ(CtDuplicateArray(area_, a, &copy), 0);
  const TbxHandle copied = CtLoad<TbxHandle>(CtElementAddress(copy, 1), 2);
  EXPECT_NE(copied, text);
  EXPECT_TRUE(CtBytesEqual(CtHandleData(copied), "abc", 3));
  EXPECT_EQ(CtLoad<int16_t>(CtElementAddress(copy, 2), 0), 0);
  EXPECT_FALSE(CtLoad<TbxHandle>(CtElementAddress(copy, 2), 2));
  const TbxHandle copiedEmpty = CtLoad<TbxHandle>(CtElementAddress(copy, 3), 2);
  EXPECT_TRUE(copiedEmpty) << "an empty text is copied as an empty text";
  EXPECT_NE(copiedEmpty, empty);
  CtDisposeArray(area_, &a);
  EXPECT_TRUE(CtIsHandle(copied)) << "the copy owns its own text";
  CtDisposeArray(area_, &copy);
}

TEST_F(TypedArrayTest, MergingRefusesTooManyCategories) {
  TbxHandle a{};
  ASSERT_EQ(CtNewArray(area_, 0, kCtInteger, 32768, &a), 0);
  TbxHandle map{};
  EXPECT_EQ(CtMergeCategories(area_, &map, a), kCtErrTooManyCategories);
  EXPECT_EQ(CtArrayCount(a), 32768);
  CtDisposeArray(area_, &a);
}

TEST_F(TypedArrayTest, StyleTablesInitialiseNewEntries) {
  TbxHandle lines{}, texts{}, fills{};
  ASSERT_EQ(CtNewStyleTable(16, 0, &lines), 0);
  ASSERT_EQ(CtNewStyleTable(10, 0, &texts), 0);
  ASSERT_EQ(CtNewStyleTable(14, 0, &fills), 0);
  ASSERT_EQ(CtSetTableCountA(lines, 2), 0);
  ASSERT_EQ(CtSetTableCountC(texts, 1), 0);
  CtBuildDefaultFills(area_, 3, area_->editor.patterns[0], nullptr);
  ASSERT_EQ(CtSetTableCountB(area_, true, fills, 4), 0);
  const auto line = CtLoad<CtLineStyle>(CtStyleTableEntry(lines, 16, 2), 0);
  EXPECT_EQ(line.fill.kind, 1);
  EXPECT_EQ(CtStyleIntensity(line.fill), 10000);
  EXPECT_EQ(line.width, 256);
  const auto text = CtLoad<CtTextStyle>(CtStyleTableEntry(texts, 10, 1), 0);
  EXPECT_EQ(text.font, 1);
  EXPECT_EQ(text.size, 9);
  // Fills cycle through the area's three default fills.
  const auto f4 = CtLoad<CtFillStyle>(CtStyleTableEntry(fills, 14, 4), 0);
  EXPECT_EQ(f4.kind, kCtStylePattern);
  EXPECT_EQ(std::memcmp(f4.pattern, area_->editor.patterns[0][0], 8), 0);
  EXPECT_EQ(CtStyleTableEntry(fills, 14, 5), nullptr);
  CtDisposeHandle(lines);
  CtDisposeHandle(texts);
  CtDisposeHandle(fills);
}

}  // namespace
