// Conversion of older data files when they are opened: version 0 tables
// rewritten (a table of exactly 4096 records included), versions 1 and 2
// only their header, the rollback copy first, refusals and interruptions
// that never leave a version-3 header over old tables.
#include "maintenance/convert/convert_data_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/index/index_create.h"
#include "engine/index/index_layer.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_tree.h"
#include "engine/cache/cache_flush.h"
#include "engine/datafile/address_table.h"
#include "engine/records/record_load.h"
#include "kernel/values/vvalue.h"
#include "maintenance/convert/convert_fixture_test_support.h"
#include "maintenance/convert/convert_test_support.h"
#include "maintenance/convert/rollback_copy.h"
#include "maintenance/database/database_test_support.h"
#include "maintenance/registers/damage_registers.h"
#include "platform/tbx_files.h"
#include "resources/runtime/dates_calendar.h"
#include "tests/fixtures/foreign_twin.h"

namespace {

using namespace convert_test;
using database_test::DatabaseTest;

TEST_F(ConvertTest, VersionZeroTablesAndIndexesConvert) {
  // 4096 records: the last (only) address page is converted in full.
  for (const int32_t records : {10, 4096}) {
    SCOPED_TRACE(records);
    Build(records, "r" + std::to_string(records));
    std::vector<uint8_t> bytes = ReadBytes(P("Base.QzD"));
    ASSERT_TRUE(MakeVersion0(bytes));
    WriteBytes(P("Base.QzD"), bytes);
    questions_.Push(true);
    ASSERT_EQ(Open(), 0) << testing::PrintToString(questions_.asked);
    EXPECT_EQ(questions_.asked.front(), "confirm:convert:ConvertDatafile");
    EXPECT_EQ(gDataFile.header.version, 3);
    EXPECT_EQ(LastConversionCounts().unreachable, 0);
    ExpectConverted();
    // The rollback copy holds the file as it was.
    const auto copies = RollbackCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(P(copies[0])), bytes);
    Close();
    // On disk: version 3, opened without a question.
    const std::vector<uint8_t> after = ReadBytes(P("Base.QzD"));
    EXPECT_EQ(Get16(after, 22), 3);
    const size_t asked = questions_.asked.size();
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(questions_.asked.size(), asked);
    ExpectConverted();
    Close();
  }
}

TEST_F(ConvertTest, AForeignOrderVersionZeroFileConverts) {
  Build(10, "", false);
  std::filesystem::create_directory(PathOf("twin"));
  std::string error;
  ASSERT_TRUE(fixtures::WriteForeignTwin({PathOf("Base.QzD")}, PathOf("twin"), &error)) << error;
  std::filesystem::copy_file(PathOf("Base.QzB"), PathOf("twin/Base.QzB"));
  folder_ = "twin";
  std::vector<uint8_t> bytes = ReadBytes(P("Base.QzD"));
  ASSERT_TRUE(MakeVersion0(bytes));
  ASSERT_EQ(Order{true}.Get16(bytes, 22), 0);
  WriteBytes(P("Base.QzD"), bytes);
  questions_.Push(true);
  ASSERT_EQ(Open(), 0) << testing::PrintToString(questions_.asked);
  EXPECT_FALSE(gDataFile.native);
  for (int16_t t = 1; t <= 2; ++t) {
    DataTableEntry e;
    ASSERT_TRUE(GetTableEntry(t, &e));
    EXPECT_EQ(e.pageCount, 1);
    for (int32_t n = 0; n < 10; ++n) {
      int32_t length = 0;
      EXPECT_GT(GetRecordAddress(n, t, &length), 0);
      EXPECT_GT(length, 14);
      ExpectRecord(t, n);
    }
  }
  Close();
  EXPECT_EQ(Order{true}.Get16(ReadBytes(P("Base.QzD")), 22), 3);
}

TEST_F(ConvertTest, VersionsOneAndTwoGetOnlyTheirHeaderRewritten) {
  for (const uint16_t version : {1, 2}) {
    SCOPED_TRACE(version);
    Build(5, "v" + std::to_string(version));
    std::vector<uint8_t> bytes = ReadBytes(P("Base.QzD"));
    SetOldHeader(bytes, version);
    WriteBytes(P("Base.QzD"), bytes);
    questions_.Push(true);
    ASSERT_EQ(Open(), 0) << testing::PrintToString(questions_.asked);
    ExpectConverted();
    Close();
    std::vector<uint8_t> expected = bytes;
    Put16(expected, 22, 3);
    Put32(expected, 24, 0);
    Put32(expected, 28, 0xffffffffu);
    const std::vector<uint8_t> after = ReadBytes(P("Base.QzD"));
    ASSERT_EQ(after.size(), expected.size());
    // The flush state (4-7) belongs to the opening and closing.
    for (size_t i = 0; i < after.size(); ++i)
      if (i < 4 || i > 7) {
        ASSERT_EQ(after[i], expected[i]) << "byte " << i;
      }
    const auto copies = RollbackCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(P(copies[0])), bytes);
  }
}

TEST_F(ConvertTest, RefusalsLeaveEveryFileAsItWas) {
  struct Case {
    const char* name;
    uint16_t version;
    bool agree;
    int64_t failWrite;  // 1: the write test, 2: the rollback copy
    int16_t result;
  };
  const Case cases[] = {
      {"declined, version 0", 0, false, 0, 3},
      {"declined, version 2", 2, false, 0, 3},
      {"unwritable", 0, true, 1, 3},
      {"no rollback copy, version 0", 0, true, 2, 3},
      {"no rollback copy, version 1", 1, true, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(4, std::string("c") + std::to_string(&c - cases));
    std::vector<uint8_t> bytes = ReadBytes(P("Base.QzD"));
    if (c.version == 0) ASSERT_TRUE(MakeVersion0(bytes));
    else SetOldHeader(bytes, c.version);
    WriteBytes(P("Base.QzD"), bytes);
    const auto before = Snapshot();
    SetMaintenanceQuestions(&arming_);
    arming_.Push(c.agree);
    arming_.failWrite = c.failWrite;
    EXPECT_EQ(Open(), c.result);
    SetMaintenanceQuestions(&questions_);
    tbx::FailFileWrite(0, kNoErr);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(RollbackCopies().empty());
    Close();
  }
}

// A version that is neither the current one nor an older layout is a damaged
// header: the file opens as damaged, to be repaired, and nothing of it is
// converted or written.
TEST_F(ConvertTest, AVersionOfNoLayoutOpensTheFileAsDamaged) {
  Build(4);
  std::vector<uint8_t> bytes = ReadBytes("Base.QzD");
  SetOldHeader(bytes, 7);
  WriteBytes("Base.QzD", bytes);
  const auto before = Snapshot();
  questions_.Push(true);  // the segments of the file are as they are
  EXPECT_EQ(Open(), 0) << testing::PrintToString(questions_.asked);
  EXPECT_EQ(gDatabaseFiles.dataFileUnusable, 1);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(RollbackCopies().empty());
  Close();
}

TEST_F(ConvertTest, AnInterruptedConversionReadsAsVersionZeroWithItsTables) {
  Build(10);
  std::vector<uint8_t> v0 = ReadBytes("Base.QzD");
  Regions regions;
  ASSERT_TRUE(MakeVersion0(v0, &regions));
  int16_t result = -1;
  int64_t n = 1;
  int32_t version3 = 0;
  for (; n < 3000 && result != 0; ++n) {
    for (const bool persistent : {false, true}) {
      SCOPED_TRACE(std::to_string(n) + (persistent ? " persistent" : " once"));
      WriteBytes("Base.QzD", v0);
      for (const std::string& c : RollbackCopies()) std::filesystem::remove(PathOf(c));
      SetMaintenanceQuestions(&arming_);
      arming_.Push(true);
      arming_.failWrite = n;
      arming_.persistent = persistent;
      result = Open();
      tbx::FailFileWrite(0, kNoErr);
      SetMaintenanceQuestions(&questions_);
      if (result == 0) break;
      Close();
      const std::vector<uint8_t> disk = ReadBytes("Base.QzD");
      if (Get16(disk, 22) == 0) {
        for (const auto& [at, size] : regions)
          ASSERT_TRUE(std::equal(v0.begin() + long(at), v0.begin() + long(at + size),
                                 disk.begin() + long(at)))
              << "old table at " << at << " changed";
      } else {
        // Only a complete conversion reads as version 3.
        ASSERT_EQ(Get16(disk, 22), 3);
        ++version3;
        ASSERT_EQ(Open(), 0);
        ExpectConverted();
        Close();
      }
    }
  }
  ASSERT_EQ(result, 0) << "no run succeeded";
  EXPECT_GT(n, 10);
  ExpectConverted();
}

TEST_F(ConvertTest, AnUnreachableRecordGoesOnTheDeletedChainAndIsRegistered) {
  Build(6);
  std::vector<uint8_t> bytes = ReadBytes("Base.QzD");
  ASSERT_TRUE(MakeVersion0(bytes));
  // Record 2 of table 1 points past the end of the file.
  Put32(bytes, FirstAddressPage(bytes, 1) + 4 * 2, uint32_t(bytes.size() + 4096) & ~63u);
  WriteBytes("Base.QzD", bytes);
  questions_.Push(true);
  ASSERT_EQ(Open(), 0) << testing::PrintToString(questions_.asked);
  EXPECT_EQ(LastConversionCounts().unreachable, 1);
  DataTableEntry e;
  ASSERT_TRUE(GetTableEntry(1, &e));
  EXPECT_EQ(e.deletedHead, 2);
  int32_t length = 0;
  EXPECT_EQ(GetRecordAddress(2, 1, &length), ~kDeletedChainEnd);
  ExpectRecord(1, 3);
  int32_t damaged[8] = {};
  EXPECT_EQ(ReadRecordDamageRegister(1, damaged, 8, nullptr), 1);
  EXPECT_EQ(damaged[0], 2);
  bool reported = false;
  for (const std::string& a : questions_.asked)
    reported |= a.find("table 1 record 2") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST(RollbackCopyNameTest, TheDateAndTimeOfTheCopy) {
  DateRec d;
  d.year = 2026;
  d.month = 12;
  d.day = 29;
  const uint32_t at = DateToSeconds32(d) + 10 * 3600 + 15 * 60 + 7;
  EXPECT_EQ(RollbackCopyName("Base.QzD", at, 1), "Base.QzD.20261229-101507.rollback");
  EXPECT_EQ(RollbackCopyName("Base.QzS", at, 3), "Base.QzS.20261229-101507-3.rollback");
}

}  // namespace
