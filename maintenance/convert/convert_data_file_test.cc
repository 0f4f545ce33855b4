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

// Scripted answers that, once the conversion is agreed to, make the n-th
// file write from then on fail: the failures fall inside the conversion.
class ArmingQuestions : public ScriptedQuestions {
 public:
  bool Confirm(QuestionKind kind, const std::string& message) override {
    const bool yes = ScriptedQuestions::Confirm(kind, message);
    if (kind == QuestionKind::kConvertOlder && yes && failWrite > 0)
      tbx::FailFileWrite(failWrite, kDskFulErr, persistent);
    return yes;
  }
  int64_t failWrite = 0;
  bool persistent = false;
};

IndexKeyValue LongKey(int32_t v) {
  IndexKeyValue k;
  k.type = kFieldLongInteger;
  std::memcpy(k.bytes, &v, 4);
  return k;
}

struct Entry {
  DataAddress address = 0;
  int32_t length = 0;
};

class ConvertTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    InstallIndexLayer();
  }
  void TearDown() override {
    tbx::FailFileWrite(0, kNoErr);
    DatabaseTest::TearDown();
  }

  std::string P(const std::string& name) const { return folder_.empty() ? name : folder_ + "/" + name; }

  // Builds the database and notes every record's and index page's entry.
  void Build(int32_t records, const std::string& folder = "", bool withIndex = true) {
    folder_ = folder;
    if (!folder.empty()) std::filesystem::create_directory(PathOf(folder));
    fixtures::DataBuildOptions o;
    o.records = records;
    o.external = records < 100;
    o.subrecords = records < 100 ? 2 : 0;
    records_ = records;
    BuildDatabase(fixtures::EveryTypeTables(), o, folder);
    InstallIndexLayer();  // the build put the engine's hooks back
    ASSERT_EQ(Open(), 0);
    if (!withIndex) {
      Close();
      return;
    }
    // An index of table 1 with enough keys for several pages.
    IndexDefinition def;
    def.table = 1;
    def.field = 1;
    const int16_t index = CreateIndexDescriptor(kFieldLongInteger, def, 0);
    ASSERT_GT(index, 0);
    ASSERT_TRUE(BeginIndexUpdate(index));
    for (int32_t m = 0; m < std::max(records, 600); ++m)
      ASSERT_EQ(IndexInsertKey(LongKey(5000 - m), m % records), 0);
    EndIndexUpdate();
    CacheFlushNow(true);
    // The descriptors as they stand now go to the file (their page counts
    // are otherwise only in memory until the next compaction or re-index).
    {
      DataAddress at;
      std::memcpy(&at, static_cast<const uint8_t*>(TbxHandleDeref(gDataFile.tableBlock)) + 2, 4);
      ASSERT_EQ(WriteAtDataAddress(TbxHandleDeref(gDataFile.indexDescriptors), 44 * gDataFile.indexCount,
                                   at, 0),
                0);
    }
    entries_.assign(2, {});
    for (int16_t t = 1; t <= 2; ++t)
      for (int32_t n = 0; n < records; ++n) {
        Entry e;
        e.address = GetRecordAddress(n, t, &e.length);
        entries_[size_t(t - 1)].push_back(e);
      }
    indexPages_.clear();
    for (int16_t i = 1; i <= gDataFile.indexCount; ++i) {
      const uint8_t* d = static_cast<const uint8_t*>(TbxHandleDeref(gDataFile.indexDescriptors)) + 44 * (i - 1);
      int32_t count;
      std::memcpy(&count, d, 4);
      for (int32_t p = 0; p < count; ++p) {
        int32_t second = 0;
        indexPages_[{i, p}] = GetIndexPageAddress(p, i, &second);
      }
    }
    ASSERT_FALSE(indexPages_.empty());
    Close();
  }
  int16_t Open() { return OpenDatabase(0, Structure(P("Base.QzB"))); }
  void Close() {
    CloseDatabaseAfterFailure();
    ResetEngine();
  }
  std::vector<std::string> RollbackCopies() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(PathOf(folder_))) {
      const std::string name = e.path().filename().string();
      if (name.size() > 9 && name.compare(name.size() - 9, 9, ".rollback") == 0) out.push_back(name);
    }
    return out;
  }
  // Every file but the structure and its companion (an opening writes
  // those whatever happens to the data file).
  std::map<std::string, std::vector<uint8_t>> Snapshot() const {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : std::filesystem::directory_iterator(PathOf(folder_))) {
      const std::string name = e.path().filename().string();
      if (e.is_regular_file() && name != "Base.QzB" && name != "Base.RSR") out[name] = ReadBytes(P(name));
    }
    return out;
  }
  ArmingQuestions arming_;
  // Every record reads back where it was, and the sampled ones hold their
  // values; every index page is found at its old address with a size.
  void ExpectConverted() {
    for (int16_t t = 1; t <= 2; ++t) {
      DataTableEntry e;
      ASSERT_TRUE(GetTableEntry(t, &e));
      EXPECT_EQ(e.recordCount, records_);
      EXPECT_EQ(e.pageCount, (records_ + 4095) / 4096);
      for (int32_t n = 0; n < records_; ++n) {
        int32_t length = 0;
        ASSERT_EQ(GetRecordAddress(n, t, &length), entries_[size_t(t - 1)][size_t(n)].address) << n;
        ASSERT_EQ(length, entries_[size_t(t - 1)][size_t(n)].length) << n;
      }
      for (int32_t n = 0; n < records_; n += (records_ < 100 ? 1 : 331)) ExpectRecord(t, n);
      ExpectRecord(t, records_ - 1);
    }
    for (const auto& [key, address] : indexPages_) {
      int32_t size = 0;
      EXPECT_EQ(GetIndexPageAddress(key.second, key.first, &size), address);
      if (address > 0) {
        EXPECT_GT(size, 0);
        EXPECT_EQ(size % 512, 0);
      }
    }
  }
  void ExpectRecord(int16_t t, int32_t n) {
    SCOPED_TRACE("table " + std::to_string(t) + " record " + std::to_string(n));
    GotoRecord(t, n, true, nullptr);
    TableState* s = CurrentTableState(t);
    ASSERT_TRUE(s->record.id);
    EXPECT_EQ(fixtures::CompareWithExpected(EngineTableDescriptor(t), s->record, n), "");
    TableReleaseCurrent(t);
  }

  std::string folder_;
  int32_t records_ = 0;
  std::vector<std::vector<Entry>> entries_;
  std::map<std::pair<int16_t, int32_t>, DataAddress> indexPages_;
};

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
          ASSERT_TRUE(std::equal(v0.begin() + long(at), v0.begin() + long(at + size), disk.begin() + long(at)))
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
  for (const std::string& a : questions_.asked) reported |= a.find("table 1 record 2") != std::string::npos;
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
