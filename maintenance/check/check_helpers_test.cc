// The repair list, the range of records to check and packed dates.
#include "maintenance/check/check_helpers.h"

#include <gtest/gtest.h>

#include "platform/tbx_memory.h"

namespace {

class RepairListTest : public testing::Test {
 protected:
  void TearDown() override {
    EmptyRepairList();
    tbx::ResetMemoryControls();
  }
};

TEST_F(RepairListTest, SameRecordOfTheSameTableIsKeptOnce) {
  EXPECT_TRUE(AddRepairItem(7, 1));
  EXPECT_TRUE(AddRepairItem(7, 1));
  EXPECT_TRUE(AddRepairItem(7, 2));  // another table
  EXPECT_TRUE(AddRepairPage(7, 1));  // an index page with the same numbers
  ASSERT_EQ(RepairListCount(), 3);
  const std::vector<RepairItem> items = RepairListEntries();
  EXPECT_EQ(int16_t{items[0].number}, 1);
  EXPECT_EQ(int32_t{items[0].value}, 7);
  EXPECT_EQ(uint8_t{items[0].kind}, kRepairRecord);
  EXPECT_EQ(int16_t{items[1].number}, 2);
  EXPECT_EQ(uint8_t{items[2].kind}, kRepairIndexPage);
  EmptyRepairList();
  EXPECT_EQ(RepairListCount(), 0);
}

TEST_F(RepairListTest, GrowsPastOneStepAndAddsNothingWhenMemoryFails) {
  // 8192 bytes hold 1024 entries: the 1025th needs the handle to grow.
  for (int32_t r = 0; r < 1100; ++r) ASSERT_TRUE(AddRepairItem(r, 3)) << r;
  ASSERT_EQ(RepairListCount(), 1100);
  EXPECT_EQ(int32_t{RepairListEntries()[1099].value}, 1099);
  EmptyRepairList();
  for (int32_t r = 0; r < 1024; ++r) ASSERT_TRUE(AddRepairItem(r, 3));
  tbx::FailAllocation(1, true);
  EXPECT_FALSE(AddRepairItem(5000, 3));
  tbx::ResetMemoryControls();
  EXPECT_EQ(RepairListCount(), 1024);
  EXPECT_TRUE(AddRepairItem(5000, 3));
  EXPECT_EQ(RepairListCount(), 1025);
}

uint16_t Packed(int year, int month, int day) { return uint16_t(year | month << 7 | day << 11); }

TEST(PackedDateTest, YearFirstThenMonthThenDay) {
  EXPECT_TRUE(PackedDateBefore(Packed(5, 12, 31), Packed(99, 1, 1)));
  EXPECT_FALSE(PackedDateBefore(Packed(99, 1, 1), Packed(5, 12, 31)));
  EXPECT_TRUE(PackedDateBefore(Packed(20, 3, 31), Packed(20, 4, 1)));
  EXPECT_TRUE(PackedDateBefore(Packed(20, 4, 1), Packed(20, 4, 2)));
  EXPECT_FALSE(PackedDateBefore(Packed(20, 4, 2), Packed(20, 4, 2)));
}

TEST(CheckRecordRangeTest, SelectionDecidesTheRange) {
  // Without an open data file the table's record count reads as 0.
  struct Case {
    const char* name;
    CheckSelection selection;
    int32_t last;
    bool partial;
  };
  const Case cases[] = {
      {"records not checked", {0, 1, {}}, -1, false},
      {"all tables", {1, 1, {}}, -1, false},
      {"whole table selected", {1, 0, {{2, 5}, {1, -1}}}, -1, false},
      {"single records", {1, 0, {{1, 3}, {2, 5}, {1, 8}}}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t first = 99, last = 99;
    bool partial = true;
    CheckRecordRange(1, c.selection, &first, &last, &partial);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(partial, c.partial);
  }
}

}  // namespace
