// Lines and sort criteria on a table reached through an automatic
// many-to-one relation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/query/query_execute.h"
#include "engine/sort/sort_table.h"
#include "engine/sort/sort_table_source.h"
#include "engine/sort/table_test_support.h"
#include "engine/context/engine_services.h"

namespace {

using table_test::Row;

class RelatedTest : public table_test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    engine_test::FieldSpecForTest customer{"Customer", kFieldLongInteger};
    customer.flags = kFieldFlagAutoOne | kFieldFlagAutoMany;
    customer.relatedTable = 2;
    customer.relatedField = 1;
    MakeTables({{{"Item", kFieldAlpha, 20}, customer},
                {{"Id", kFieldLongInteger}, {"Name", kFieldAlpha, 20}, {"Rank", kFieldInteger}}});
    const char* names[] = {"ann", "bob", "cy", "ann"};
    for (int32_t c = 0; c < 4; ++c) {
      Row row(3);
      row[0].integer = 100 + c;
      row[1].alpha = names[c];
      row[2].integer = (c * 7) % 3;
      AddRecord(row, 2);
      customers_.push_back(row);
    }
    IndexField(1, 2);
    const char* items[] = {"pen", "ink", "cup", "box", "map"};
    for (int32_t o = 0; o < 40; ++o) {
      Row row(2);
      row[0].alpha = items[o % 5];
      row[1].integer = o % 9 == 8 ? 999 : 100 + (o * 3) % 4;  // 999: no such customer
      AddRecord(row, 1);
      orders_.push_back(row);
    }
  }
  // The customer row of an order, null when it has none.
  const Row* CustomerOf(int32_t order) const {
    for (const Row& c : customers_) {
      if (c[0].integer == orders_[size_t(order)][1].integer) return &c;
    }
    return nullptr;
  }
  std::vector<Row> customers_, orders_;
};

TEST_F(RelatedTest, LinesOnTheRelatedTableReadTheRelatedRecord) {
  QueryContext q;
  q.table = 1;
  CriteriaLine name;
  name.field = 2;
  name.table = 2;
  name.comparator = kCompareEqual;
  const unsigned char ann[] = {3, 'a', 'n', 'n'};
  LineSetAlpha(&name, kFieldAlpha, ann);
  CriteriaLine item;
  item.field = 1;
  item.comparator = kCompareNotEqual;
  item.logic = kLogicAnd;
  const unsigned char pen[] = {3, 'p', 'e', 'n'};
  LineSetAlpha(&item, kFieldAlpha, pen);
  q.lines = {name, item};
  q.paths.resize(2);
  QueryOutcome out;
  ASSERT_EQ(QueryExecute(&q, QueryOptions{}, &out), 0);
  std::vector<int32_t> want;
  for (int32_t o = 0; o < int32_t(orders_.size()); ++o) {
    const Row* c = CustomerOf(o);
    if (c && (*c)[1].alpha == "ann" && orders_[size_t(o)][0].alpha != "pen") want.push_back(o);
  }
  EXPECT_FALSE(want.empty());
  EXPECT_EQ(out.records, want);
}

// A query on the customers with a line on their orders (which relate to the
// customers through an automatic many relation): a customer is selected when
// one of its orders matches the line.
TEST_F(RelatedTest, LinesOnARelatedManyTableSelectTheParentsOfMatchingRecords) {
  struct Case {
    const char* item;
    uint8_t comparator;
    bool exceptLine;  // the line is an EXCEPT after "every customer"
  };
  const Case cases[] = {
      {"pen", kCompareEqual, false}, {"cup", kCompareEqual, true}, {"zzz", kCompareEqual, false}};
  // A customer without orders.
  Row dee(3);
  dee[0].integer = 104;
  dee[1].alpha = "dee";
  AddRecord(dee, 2);
  customers_.push_back(dee);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    QueryContext q;
    q.table = 2;
    CriteriaLine all;
    all.field = 1;
    all.comparator = kCompareGreaterOrEqual;
    LineSetLong(&all, kFieldLongInteger, 0);
    CriteriaLine item;
    item.field = 1;
    item.table = 1;
    item.comparator = c.comparator;
    item.logic = kLogicExcept;
    unsigned char value[84] = {uint8_t(std::strlen(c.item))};
    std::memcpy(value + 1, c.item, value[0]);
    LineSetAlpha(&item, kFieldAlpha, value);
    if (c.exceptLine) {
      q.lines = {all, item};
    } else {
      item.logic = kLogicNone;
      q.lines = {item};
    }
    q.paths.resize(q.lines.size());
    QueryOptions o;
    o.noIndexes = true;
    QueryOutcome out;
    ASSERT_EQ(QueryExecute(&q, o, &out), 0);
    EXPECT_TRUE(q.lines.back().relatedMany);
    std::vector<int32_t> want;
    for (int32_t k = 0; k < int32_t(customers_.size()); ++k) {
      bool has = false;
      for (const Row& order : orders_)
        has = has ||
              (order[1].integer == customers_[size_t(k)][0].integer && order[0].alpha == c.item);
      if (has != c.exceptLine) want.push_back(k);
    }
    std::vector<int32_t> got = out.records;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    EXPECT_LT(want.size(), customers_.size());
  }
}

TEST_F(RelatedTest, SortCriteriaOnTheRelatedTableUseTheRelatedRecord) {
  SortCriterionSpec rank;
  rank.field = 3;
  rank.table = 2;
  ASSERT_TRUE(ResolveSortCriterion(1, &rank));
  SortCriterionSpec itemDown;
  itemDown.field = 1;
  itemDown.ascending = false;
  ASSERT_TRUE(ResolveSortCriterion(1, &itemDown));
  std::vector<int32_t> records(orders_.size());
  for (size_t i = 0; i < records.size(); ++i) records[i] = int32_t(i);
  ASSERT_TRUE(SortTableRecords(1, {rank, itemDown}, &records));
  // Orders without a customer have no rank: they come first.
  std::vector<int32_t> want(orders_.size());
  for (size_t i = 0; i < want.size(); ++i) want[i] = int32_t(i);
  auto rankOf = [&](int32_t o) { return CustomerOf(o) ? (*CustomerOf(o))[2].integer : -1000; };
  std::sort(want.begin(), want.end(), [&](int32_t a, int32_t b) {
    if (rankOf(a) != rankOf(b)) return rankOf(a) < rankOf(b);
    const std::string& x = orders_[size_t(a)][0].alpha;
    const std::string& y = orders_[size_t(b)][0].alpha;
    if (x != y) return x > y;
    return a > b;
  });
  EXPECT_EQ(records, want);
}

TEST_F(RelatedTest, TheRelatedTableNeedsItsReadAccessToo) {
  EngineTable(2)->accessGroups[0] = 6;
  SetUserAccessProc([](int16_t group) { return group == 0; });
  QueryContext q;
  q.table = 1;
  CriteriaLine rank;
  rank.field = 3;
  rank.table = 2;
  rank.comparator = kCompareGreater;
  LineSetWord(&rank, kFieldInteger, 0);
  q.lines = {rank};
  q.paths.resize(1);
  QueryOutcome out;
  EXPECT_EQ(QueryExecute(&q, QueryOptions{}, &out), kEngineErrNoReadAccess);
  SortCriterionSpec c;
  c.field = 3;
  c.table = 2;
  ASSERT_TRUE(ResolveSortCriterion(1, &c));
  std::vector<int32_t> records = {3, 1, 2};
  EXPECT_FALSE(SortTableRecords(1, {c}, &records));
  EXPECT_EQ(records, (std::vector<int32_t>{3, 1, 2}));
  SetUserAccessProc(nullptr);
}

}  // namespace
