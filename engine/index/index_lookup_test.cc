// The index layer's answers to saving and deleting: a unique field's value
// held by another record, and the related records a deletion controls.
#include "engine/index/index_lookup.h"

#include <gtest/gtest.h>

#include "engine/records/table_states.h"
#include "engine/sort/table_test_support.h"
#include "engine/datafile/address_table.h"
#include "engine/records/record_delete.h"
#include "engine/records/record_save.h"

namespace {

using table_test::Row;

class IndexLookupTest : public table_test::TableTest {
 protected:
  // Saves a new record of table with field 1 set to v; the save's result.
  int16_t SaveLong(int16_t table, int32_t v) {
    GotoRecord(table, -3, true, nullptr);
    FieldValueCell c;
    c.longValue = v;
    TableState* s = CurrentTableState(table);
    EXPECT_EQ(RecordSetFieldValue(EngineTableDescriptor(table), s->record, 1, c), 0);
    const int16_t e = SaveNewRecord(table, -1);
    TableReleaseCurrent(table);
    return e;
  }
};

// A unique indexed field: a second record with a value already held is
// refused, the record holding it may be saved again.
TEST_F(IndexLookupTest, AValueHeldByAnotherRecordFailsTheSaveOfAUniqueField) {
  engine_test::FieldSpecForTest key{"Key", kFieldLongInteger};
  key.flags = kFieldFlagUnique;
  MakeTables({{key}});
  IndexField(1);
  ASSERT_EQ(SaveLong(1, 5), 0);
  ASSERT_EQ(SaveLong(1, 6), 0);
  EXPECT_EQ(SaveLong(1, 5), kEngineErrDuplicateKey);
  int32_t length = 0;
  EXPECT_LT(GetRecordAddress(2, 1, &length), 0) << "nothing stored for the refused save";
  GotoRecord(1, 0, true, nullptr);
  CurrentTableState(1)->changed = 1;
  EXPECT_EQ(SaveExistingRecord(1), 0) << "its own value";
  TableReleaseCurrent(1);
}

// A relation whose deletion is refused while related records exist: the
// related records are found through the relating field's index, or by
// reading the related table when the field has none.
TEST_F(IndexLookupTest, ADeletionRefusedWhileRelatedRecordsExistFindsThemWithOrWithoutAnIndex) {
  for (const bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "indexed" : "read");
    engine_test::FieldSpecForTest id{"Id", kFieldLongInteger};
    id.flags = kFieldFlagRelationTarget;
    engine_test::FieldSpecForTest parent{"Parent", kFieldLongInteger};
    parent.relatedTable = 1;
    parent.relatedField = 1;
    parent.flags = kFieldFlagAutoOne | kFieldFlagDeleteControl | kFieldFlagDeleteRefused;
    tables_ = {{id}, {parent}};
    fields_ = tables_.front();
    ASSERT_EQ(CreateDataFile(tables_, 128, kTableFlagCheckRelations), 0);
    if (indexed) IndexField(1, 2);
    ASSERT_EQ(SaveLong(1, 10), 0);
    ASSERT_EQ(SaveLong(1, 20), 0);
    ASSERT_EQ(SaveLong(2, 20), 0);  // a child of the second parent
    EXPECT_FALSE(RecordDelete(1, 1, true, true)) << "it has a related record";
    int32_t length = 0;
    EXPECT_GT(GetRecordAddress(1, 1, &length), 0);
    EXPECT_TRUE(RecordDelete(1, 0, true, true)) << "no related record";
    EXPECT_LT(GetRecordAddress(0, 1, &length), 0);
    TearDown();
    SetUp();
  }
}

}  // namespace
