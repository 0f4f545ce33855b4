#include "engine/walk/relate.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/walk/walk_test_support.h"

namespace {

using table_test::Row;
using walk_test::gSelections;
using walk_test::gStop;
using walk_test::gWrites;

constexpr int16_t kLines = 1, kOrders = 2, kCustomers = 3;

// Lines -> Orders -> Customers, each through a long integer naming the
// related table's Id.  Orders.Customer, Orders.Id and Customers.Id are
// indexed; Lines.Order is not.
class RelateTest : public walk_test::WalkTest {
 protected:
  void SetUp() override {
    WalkTest::SetUp();
    engine_test::FieldSpecForTest order{"Order", kFieldLongInteger};
    order.relatedTable = kOrders;
    order.relatedField = 1;
    engine_test::FieldSpecForTest customer{"Customer", kFieldLongInteger};
    customer.relatedTable = kCustomers;
    customer.relatedField = 1;
    MakeTables({{{"Item", kFieldAlpha, 20}, order},
                {{"Id", kFieldLongInteger}, customer},
                {{"Id", kFieldLongInteger}, {"Name", kFieldAlpha, 20}}});
    for (int32_t c = 0; c < 12; ++c) {
      Row row(2);
      row[0].integer = 100 + c;
      row[1].alpha = "c";
      AddRecord(row, kCustomers);
    }
    ASSERT_TRUE(RecordDelete(kCustomers, 11, true, true));
    for (int32_t o = 0; o < 80; ++o) {
      Row row(2);
      row[0].integer = 1000 + o;
      // 0 names no customer; 111 is the deleted one's.
      row[1].integer = o % 13 == 0 ? 0 : 100 + (o * 5) % 12;
      AddRecord(row, kOrders);
      orders_.push_back(row);
    }
    for (int32_t l = 0; l < 150; ++l) {
      Row row(2);
      row[0].alpha = "x";
      row[1].integer = l % 17 == 0 ? 5 : 1000 + (l * 7) % 80;  // 5: no such order
      AddRecord(row, kLines);
      lines_.push_back(row);
    }
    IndexField(1, kOrders);
    IndexField(2, kOrders);
    IndexField(1, kCustomers);
  }

  // The orders whose customer is one of the customers' records.
  std::vector<int32_t> OrdersOf(const std::vector<int32_t>& customers) const {
    std::set<int32_t> ids;
    for (int32_t c : customers) {
      if (c != 11) ids.insert(100 + c);  // record c holds Id 100 + c; 11 is deleted
    }
    std::vector<int32_t> out;
    for (int32_t o = 0; o < int32_t(orders_.size()); ++o) {
      if (ids.count(orders_[size_t(o)][1].integer)) out.push_back(o);
    }
    return out;
  }

  std::vector<Row> orders_, lines_;
};

TEST_F(RelateTest, RelatingByAFieldSelectsTheRecordsThatPointAtTheSelection) {
  struct Case {
    const char* name;
    std::vector<int32_t> customers;
  };
  const Case cases[] = {
      {"three customers", {2, 7, 3}},
      {"a customer twice, a deleted one", {4, 4, 11}},
      {"every customer", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"none", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSelections[kCustomers] = c.customers;
    gSelections[kOrders] = {1, 2, 3};
    EXPECT_EQ(RelateSelectionByField(kOrders, 2), 0);
    EXPECT_EQ(gSelections[kOrders], OrdersOf(c.customers));
    EXPECT_EQ(gSelections[kCustomers], c.customers);
    EXPECT_EQ(CurrentIndexNumber(), 0);
  }
}

TEST_F(RelateTest, RelatingByAFieldThatCannotBeUsedChangesNothing) {
  const std::vector<int32_t> before = {4, 5, 6};
  gSelections[kCustomers] = {1, 2};
  gSelections[kLines] = before;
  gSelections[kOrders] = before;
  // No relation: -9951 with error 55585.
  EngineClearError();
  EXPECT_EQ(RelateSelectionByField(kLines, 1), -9951);
  EXPECT_EQ(LastEngineError, kRelateErrNoRelation);
  // A stop request, through the index and through the scan.
  gSelections[kOrders] = before;
  gStop = true;
  EXPECT_EQ(RelateSelectionByField(kOrders, 2), 0);
  EXPECT_EQ(gSelections[kOrders], before);
  EXPECT_EQ(RelateSelectionByField(kLines, 2), 0);
  EXPECT_EQ(gSelections[kLines], before);
  gStop = false;
  // The related table's records cannot be read.
  DenyRead(kCustomers);
  EngineClearError();
  EXPECT_EQ(RelateSelectionByField(kOrders, 2), kEngineErrNoReadAccess);
  EXPECT_EQ(LastEngineError, kEngineErrNoReadAccess);
  EXPECT_EQ(gSelections[kOrders], before);
  EXPECT_EQ(gWrites, 0);
}

// Lines.Order has no index: every line is read once; the result is the one
// its index gives once it has one.
TEST_F(RelateTest, RelatingByAFieldWithoutAnIndexReadsTheRecords) {
  const std::vector<int32_t> orders = {3, 40, 41, 79, 3};
  std::set<int32_t> ids;
  for (int32_t o : orders) ids.insert(1000 + o);
  std::vector<int32_t> want;
  for (int32_t l = 0; l < int32_t(lines_.size()); ++l) {
    if (ids.count(lines_[size_t(l)][1].integer)) want.push_back(l);
  }
  ASSERT_FALSE(want.empty());
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "scanned");
    if (indexed) IndexField(2, kLines);
    gSelections[kOrders] = orders;
    gSelections[kLines] = {};
    EXPECT_EQ(RelateSelectionByField(kLines, 2), 0);
    EXPECT_EQ(gSelections[kLines], want);
  }
}

TEST_F(RelateTest, RelatingAlongAPathReachesTheLastTable) {
  const std::vector<RelationStep> path = FindRelationPath(kLines, kCustomers);
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[0].table, kLines);
  EXPECT_EQ(path[0].relatedTable, kOrders);
  EXPECT_EQ(path[1].table, kOrders);
  EXPECT_EQ(path[1].relatedTable, kCustomers);
  EXPECT_TRUE(FindRelationPath(kCustomers, kLines).empty());
  EXPECT_TRUE(FindRelationPath(kLines, kLines).empty());

  std::vector<int32_t> lines;
  for (int32_t l = 0; l < 150; l += 4) lines.push_back(l);
  gSelections[kLines] = lines;
  std::set<int32_t> want;
  for (int32_t l : lines) {
    const int32_t order = lines_[size_t(l)][1].integer - 1000;
    if (order < 0 || order >= 80) continue;
    const int32_t customer = orders_[size_t(order)][1].integer - 100;
    if (customer >= 0 && customer < 11) want.insert(customer);
  }
  ASSERT_TRUE(RelateSelectionAlongPath(kLines, kCustomers));
  EXPECT_EQ(gSelections[kCustomers], std::vector<int32_t>(want.begin(), want.end()));
  EXPECT_EQ(gSelections[kLines], lines);
  // Without the indexes of Orders.Id and Customers.Id the steps read the
  // related records' values instead, and reach the same records.
  for (const int16_t table : {kOrders, kCustomers}) {
    const TbxHandle desc = EngineTableDescriptor(table);
    auto* bytes = static_cast<uint8_t*>(TbxHandleDeref(desc));
    uint16_t flags = 0;
    std::memcpy(&flags, bytes + kDescriptorHeadBytes + kFieldFlags, 2);
    flags = uint16_t(flags & ~kFieldFlagIndexed);
    std::memcpy(bytes + kDescriptorHeadBytes + kFieldFlags, &flags, 2);
  }
  gSelections[kCustomers].clear();
  ASSERT_TRUE(RelateSelectionAlongPath(kLines, kCustomers));
  EXPECT_EQ(gSelections[kCustomers], std::vector<int32_t>(want.begin(), want.end()));
}

TEST_F(RelateTest, RelatingAlongAPathThatCannotBeUsedChangesNothing) {
  const std::vector<int32_t> before = {9, 8};
  gSelections[kLines] = {1, 2, 3};
  gSelections[kCustomers] = before;
  gSelections[kOrders] = before;
  EXPECT_FALSE(RelateSelectionAlongPath(kCustomers, kLines));  // no path
  EXPECT_EQ(gSelections[kLines], std::vector<int32_t>({1, 2, 3}));
  gStop = true;
  EXPECT_FALSE(RelateSelectionAlongPath(kLines, kCustomers));
  gStop = false;
  DenyRead(kOrders);  // a table on the way
  EngineClearError();
  EXPECT_FALSE(RelateSelectionAlongPath(kLines, kCustomers));
  EXPECT_EQ(LastEngineError, kEngineErrNoReadAccess);
  EXPECT_EQ(gSelections[kCustomers], before);
  EXPECT_EQ(gWrites, 0);
}

}  // namespace
