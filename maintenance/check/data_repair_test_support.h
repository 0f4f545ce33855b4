// Test support of the data check and its repair on damaged fixture
// databases: the fixture (built on one or two segments, opened, closed), the
// damage written into the closed files, the check and repair runs, and what
// is expected after them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/index/index_create.h"
#include "engine/index/index_descriptor.h"
#include "engine/index/index_layer.h"
#include "engine/index/index_pending.h"
#include "engine/datafile/address_table.h"
#include "engine/cache/cache_flush.h"
#include "engine/datafile/data_file.h"
#include "engine/records/record_load.h"
#include "engine/records/table_states.h"
#include "maintenance/check/check_test_support.h"
#include "maintenance/check/data_check.h"
#include "maintenance/database/database_test_support.h"

namespace data_repair_test {

using check_test::Item;
using pseudo_test::LE32;

using check_test::kBig;
using check_test::kSmall;

class DataRepairTest : public database_test::DatabaseTest {
 public:
  void SetUp() override {
    DatabaseTest::SetUp();
    texts_.Open();
    check_test::ResetCheckLog();
  }
  void TearDown() override {
    check_test::ResetCheckLog();
    ResetPendingIndexesForTests();
    DatabaseTest::TearDown();
    texts_.Close();
  }

  // The fixture: both tables with `records` records (every deleteEvery-th
  // one deleted, none by default), on one segment or, with a limit on the
  // first, on two ("Base2.QzS"), closed.
  void Build(int32_t records, int32_t firstSegmentLimit = 0, int32_t deleteEvery = 0) {
    records_ = records;
    fixtures::DataBuildOptions o;
    o.records = records;
    o.firstSegmentLimit = firstSegmentLimit;
    o.deleteEvery = deleteEvery;
    const int16_t ref = fixtures::BuildStructure(Structure(), fixtures::EveryTypeTables());
    ASSERT_GT(ref, 0);
    std::vector<TbxFileSpec> segments(1);
    TbxPathToFileSpec(PathOf("Base.QzD"), &segments[0]);
    if (firstSegmentLimit > 0) {
      segments.emplace_back();
      TbxPathToFileSpec(PathOf("Base2.QzS"), &segments[1]);
    }
    ASSERT_EQ(fixtures::BuildDataFile(ref, segments, o), 0);
    ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
    ResetEngine();
  }
  void Open() {
    ASSERT_EQ(OpenDatabase(0, Structure()), 0) << testing::PrintToString(questions_.asked);
    InstallIndexLayer();
  }
  void Close() {
    CloseDatabaseAfterFailure();
    ResetEngine();
    ResetPendingIndexesForTests();
  }
  // Opens the database and gives table 1 an index on "Big", built and
  // flushed.
  void OpenWithIndex() {
    Open();
    check_test::IndexFieldBig();
  }

  std::vector<uint8_t> FileBytes(const std::string& name) const { return ReadBytes(name); }
  void Patch(const std::string& file, int64_t at, const std::vector<uint8_t>& bytes) const {
    check_test::PatchFile(PathOf(file), at, bytes);
  }
  void Patch32(int64_t at, uint32_t v) const {
    Patch("Base.QzD", at, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
  }
  // Where a repair by tags writes the rebuilt data file.
  void Target() {
    gCommandLine.unattended = true;
    TbxPathToFileSpec(PathOf("Base_2.QzD"), &gCommandLine.newData);
  }

  CheckDataParams Check(bool repair) { return check_test::RunDataCheck(repair); }
  // A second check of the repaired file finds nothing.
  void ExpectSound() {
    const CheckDataParams again = Check(false);
    EXPECT_EQ(again.result.lines, Item(8002, 1) + "\r");
  }

  // Records `numbers` of table t load under their numbers and hold what the
  // fixture wrote.
  void ExpectRecords(int16_t t, const std::set<int32_t>& numbers) {
    for (const int32_t n : numbers) {
      SCOPED_TRACE("table " + std::to_string(t) + " record " + std::to_string(n));
      int32_t length = 0;
      ASSERT_GT(GetRecordAddress(n, t, &length), 0);
      GotoRecord(t, n, true, nullptr);
      TableState* s = CurrentTableState(t);
      ASSERT_TRUE(s->record.id);
      EXPECT_EQ(fixtures::CompareWithExpected(EngineTableDescriptor(t), s->record, n), "");
      TableReleaseCurrent(t);
    }
  }
  std::set<int32_t> All() const {
    std::set<int32_t> out;
    for (int32_t n = 0; n < records_; ++n) out.insert(n);
    return out;
  }
  // Every file of the database and of a repair, for the next case.
  void RemoveDatabaseFiles() {
    Close();
    for (const char* name : {"Base.QzB", "Base.RSR", "Base.QzD", "Base.QzR", "Base2.QzS",
                             "Other.QzS", "Base_2.QzD", "Base_2.QzR", "Bas_.QzD"})
      std::filesystem::remove(PathOf(name));
    questions_.asked.clear();
    questions_.answers.clear();
  }
  std::string DataName() const {
    return std::string(reinterpret_cast<const char*>(gDatabaseFiles.dataSpec.name + 1),
                       gDatabaseFiles.dataSpec.name[0]);
  }

  int32_t records_ = 0;
  check_test::AppTexts texts_;
};

}  // namespace data_repair_test
