// Test support of the sort and query tests: a data file with one table of
// chosen fields, records saved through the engine from plain values, indexes
// built on fields and marked in the table's descriptor.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/index/index_build.h"
#include "engine/index/index_create.h"
#include "engine/index/index_layer.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_pending.h"
#include "engine/cache/cache_flush.h"
#include "engine/cache/cache_manager.h"
#include "engine/context/engine_fixture_test_support.h"
#include "engine/cache/index_page_cache.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_delete.h"
#include "engine/records/record_load.h"
#include "engine/records/record_save.h"
#include "engine/datafile/table_list.h"
#include "engine/records/table_states.h"

namespace table_test {

// One value per field of a record, in field order.
struct Value {
  int32_t integer = 0;  // boolean, integer, long integer, time
  double real = 0;
  DateRec date;
  std::string alpha;
};
using Row = std::vector<Value>;

class TableTest : public engine_test::EngineFileTest {
 protected:
  void SetUp() override {
    EngineFileTest::SetUp();
    InstallIndexLayer();
  }
  void TearDown() override {
    if (CurrentIndexNumber() != 0) EndIndexUpdate();
    ResetPendingIndexesForTests();
    ResetIndexBuildForTests();
    IndexPageCacheReset();
    ResetIndexLayerForTests();
    ResetCacheFlushForTests();
    EngineFileTest::TearDown();
  }

  void MakeTable(const engine_test::TableFields& fields) { MakeTables({fields}); }
  void MakeTables(const std::vector<engine_test::TableFields>& tables) {
    tables_ = tables;
    fields_ = tables.front();
    ASSERT_EQ(CreateDataFile(tables), 0);
  }

  static FieldValueCell Cell(uint8_t type, const Value& v) {
    FieldValueCell c;
    switch (type) {
      case kFieldAlpha:
        c.alpha[0] = uint8_t(std::min<size_t>(v.alpha.size(), 80));
        std::memcpy(c.alpha + 1, v.alpha.data(), c.alpha[0]);
        break;
      case kFieldReal: c.real = v.real; break;
      case kFieldDate: c.date = v.date; break;
      case kFieldBoolean:
      case kFieldInteger: c.word = int16_t(v.integer); break;
      default: c.longValue = v.integer; break;
    }
    return c;
  }

  // Saves a new record of table; its number.
  int32_t AddRecord(const Row& row, int16_t table = 1) {
    GotoRecord(table, -4, true, nullptr);
    TableState* s = CurrentTableState(table);
    const TbxHandle d = EngineTableDescriptor(table);
    const auto& fields = tables_[size_t(table - 1)];
    for (size_t f = 0; f < row.size(); ++f) {
      EXPECT_EQ(RecordSetFieldValue(d, s->record, int16_t(f + 1), Cell(fields[f].type, row[f])), 0);
    }
    s->changed = 1;
    EXPECT_EQ(SaveNewRecord(table, -1), 0);
    const int32_t number = s->currentRecord;
    TableReleaseCurrent(table);
    return number;
  }

  void DeleteRecord(int32_t number) { EXPECT_TRUE(RecordDelete(1, number, true, true)); }

  // The value of field (1-based) of a stored record.
  FieldValueCell Stored(int32_t record, int16_t field) {
    const TbxHandle d = EngineTableDescriptor(1);
    TbxHandle buffer;
    FieldValueCell c;
    EXPECT_EQ(LoadRecord(d, &buffer, record, 1), 0) << "record " << record;
    if (buffer) {
      RecordGetFieldValue(d, buffer, field, &c);
      RecordDispose(d, buffer);
    }
    return c;
  }

  // Builds an index on field of table and marks the field indexed with it.
  int16_t IndexField(int16_t field, int16_t table = 1) {
    IndexDefinition def;
    def.table = table;
    def.field = field;
    const auto& criterion = tables_[size_t(table - 1)][size_t(field - 1)];
    const int16_t index = CreateIndexDescriptor(
        criterion.type, def, criterion.type == kFieldAlpha ? criterion.alphaLength : 0);
    EXPECT_GT(index, 0);
    EXPECT_EQ(BuildIndexSorted(def, index, 48), 0);
    auto* b = static_cast<uint8_t*>(TbxHandleDeref(EngineTableDescriptor(table)));
    const int32_t at = kDescriptorHeadBytes + (field - 1) * kFieldDescriptorBytes;
    std::memcpy(b + at + kFieldIndexNumber, &index, 2);
    uint16_t flags = 0;
    std::memcpy(&flags, b + at + kFieldFlags, 2);
    flags |= kFieldFlagIndexed;
    std::memcpy(b + at + kFieldFlags, &flags, 2);
    return index;
  }

  engine_test::TableFields fields_;  // table 1's
  std::vector<engine_test::TableFields> tables_;
  engine_test::RecordingReporter reporter_;
};

}  // namespace table_test
