// Field arrays with entries on a table reached through an automatic
// many-to-one relation, and the read-only loads of the record-by-record fill.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/records/record_save.h"
#include "engine/records/table_states.h"
#include "engine/select/selection.h"
#include "engine/select/selection_arrays.h"
#include "engine/sort/table_test_support.h"

namespace {

using table_test::Row;

constexpr int16_t kOrders = 1, kCustomers = 2;

// The element of a fixed-string array (kind 21: a 16-bit width w, then
// w-byte strings).
std::string FixedAt(const uint8_t* cell, int32_t element) {
  TbxHandle h;
  std::memcpy(&h.id, cell + 6, 4);
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  int16_t width = 0;
  std::memcpy(&width, p, 2);
  const uint8_t* s = p + 2 + element * width;
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}
int16_t IntegerAt(const uint8_t* cell, int32_t element) {
  TbxHandle h;
  std::memcpy(&h.id, cell + 6, 4);
  int16_t v = 0;
  std::memcpy(&v, static_cast<const uint8_t*>(TbxHandleDeref(h)) + 2 * element, 2);
  return v;
}

class RelatedArraysTest : public table_test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    InstallSelectionLayer();
    engine_test::FieldSpecForTest customer{"Customer", kFieldLongInteger};
    customer.flags = kFieldFlagAutoOne;
    customer.relatedTable = kCustomers;
    customer.relatedField = 1;
    MakeTables({{{"Item", kFieldAlpha, 20}, customer},
                {{"Id", kFieldLongInteger}, {"Name", kFieldAlpha, 20}, {"Rank", kFieldInteger}}});
    const char* names[] = {"ann", "bob", "cy"};
    for (int32_t c = 0; c < 3; ++c) {
      Row row(3);
      row[0].integer = 100 + c;
      row[1].alpha = names[c];
      row[2].integer = 7 * (c + 1);
      AddRecord(row, kCustomers);
    }
    IndexField(1, kCustomers);
    const char* items[] = {"pen", "ink", "cup", "box"};
    for (int32_t o = 0; o < 12; ++o) {
      Row row(2);
      row[0].alpha = items[o % 4];
      row[1].integer = o % 5 == 4 ? 999 : 100 + o % 3;  // 999: no such customer
      AddRecord(row, kOrders);
      orders_.push_back(row);
    }
  }
  void TearDown() override {
    for (auto& cell : cells_) CritArrayRelease(cell.data());
    TableTest::TearDown();
  }
  uint8_t* Cell() {
    cells_.emplace_back(kValueCellBytes, 0);
    cells_.back()[0] = 5;
    return cells_.back().data();
  }
  std::vector<std::vector<uint8_t>> cells_;
  std::vector<Row> orders_;
};

// Entries on the customers' table read each order's own customer: the
// record its relation reaches is loaded with it, and an order without a
// customer gives empty values.  Afterwards no record is left current and the
// tables' read-only modes are as they were.
TEST_F(RelatedArraysTest, EntriesOnARelatedTableReadEachRecordsRelatedRecord) {
  const std::vector<int32_t> selected = {11, 3, 4, 0, 7, 9};
  SetSelectionSize(kOrders, int32_t(selected.size()));
  for (size_t p = 0; p < selected.size(); ++p) SelectionSetAt(int32_t(p), kOrders, selected[p]);
  ACVCritArray arrays(kOrders);
  uint8_t* items = Cell();
  uint8_t* names = Cell();
  uint8_t* ranks = Cell();
  arrays.FillFromTable(items, kOrders, 1);
  arrays.FillFromTable(names, kCustomers, 2);
  arrays.FillFromTable(ranks, kCustomers, 3);
  arrays.FillFromSelectionRange(0, int32_t(selected.size()) - 1, true);
  arrays.EntryValue(0, items);
  arrays.EntryValue(1, names);
  arrays.EntryValue(2, ranks);
  const char* customerNames[] = {"ann", "bob", "cy"};
  for (size_t p = 0; p < selected.size(); ++p) {
    SCOPED_TRACE(selected[p]);
    const Row& order = orders_[size_t(selected[p])];
    const int32_t customer = order[1].integer;
    const bool has = customer != 999;
    EXPECT_EQ(FixedAt(items, int32_t(p + 1)), order[0].alpha);
    EXPECT_EQ(FixedAt(names, int32_t(p + 1)), has ? customerNames[customer - 100] : "");
    EXPECT_EQ(IntegerAt(ranks, int32_t(p + 1)), has ? 7 * (customer - 100 + 1) : 0);
  }
  for (int16_t t : {kOrders, kCustomers}) {
    EXPECT_FALSE(CurrentTableState(t)->loaded) << t;
    EXPECT_EQ(CurrentTableState(t)->readOnly, 0) << t;
  }
}

// A table read-only for the process loads its records as in use elsewhere:
// a save leaves the stored record as it was.
TEST_F(RelatedArraysTest, ARecordLoadedFromAReadOnlyTableIsNotSaved) {
  TableState* s = CurrentTableState(kOrders);
  s->readOnly = 1;
  GotoRecord(kOrders, 2, true, nullptr);
  EXPECT_TRUE(s->inUseElsewhere);
  FieldValueCell changed;
  changed.alpha[0] = 3;
  std::memcpy(changed.alpha + 1, "mug", 3);
  ASSERT_EQ(RecordSetFieldValue(EngineTableDescriptor(kOrders), s->record, 1, changed), 0);
  s->changed = 1;
  SaveExistingRecord(kOrders);
  TableReleaseCurrent(kOrders);
  s->readOnly = 0;
  const FieldValueCell stored = Stored(2, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.alpha + 1), stored.alpha[0]),
            orders_[2][0].alpha);
}

}  // namespace
