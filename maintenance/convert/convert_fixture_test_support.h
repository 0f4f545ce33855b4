// Test support of the data file conversion: a database built, given an
// index and closed, with every record's and index page's entry noted, the
// scripted answers that arm a fault once the conversion is agreed to, and
// what a converted file must hold.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/cache/cache_flush.h"
#include "engine/datafile/address_table.h"
#include "engine/index/index_create.h"
#include "engine/index/index_layer.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_tree.h"
#include "engine/records/record_load.h"
#include "engine/records/table_states.h"
#include "maintenance/database/database_test_support.h"
#include "platform/tbx_files.h"

namespace convert_test {

using database_test::DatabaseTest;

// Scripted answers that, once the conversion is agreed to, make the n-th
// file write from then on fail: the failures fall inside the conversion.
class ArmingQuestions : public ScriptedQuestions {
 public:
  bool Confirm(QuestionKind kind, const std::string& message) override {
    const bool yes = ScriptedQuestions::Confirm(kind, message);
    if (kind == QuestionKind::kConvertOlder && yes && failWrite > 0)
      tbx::FailFileWrite(failWrite, kDskFulErr, persistent);
    if (kind == QuestionKind::kConvertOlder && yes && arm) arm();
    return yes;
  }
  int64_t failWrite = 0;
  bool persistent = false;
  // Any other fault, armed the same way.
  std::function<void()> arm;
};

inline IndexKeyValue LongKey(int32_t v) {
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

  std::string P(const std::string& name) const {
    return folder_.empty() ? name : folder_ + "/" + name;
  }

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
      ASSERT_EQ(WriteAtDataAddress(TbxHandleDeref(gDataFile.indexDescriptors),
                                   44 * gDataFile.indexCount, at, 0),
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
      const uint8_t* d =
          static_cast<const uint8_t*>(TbxHandleDeref(gDataFile.indexDescriptors)) + 44 * (i - 1);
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
      if (name.size() > 9 && name.compare(name.size() - 9, 9, ".rollback") == 0)
        out.push_back(name);
    }
    return out;
  }
  // Every file but the structure and its companion (an opening writes
  // those whatever happens to the data file).
  std::map<std::string, std::vector<uint8_t>> Snapshot() const {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : std::filesystem::directory_iterator(PathOf(folder_))) {
      const std::string name = e.path().filename().string();
      if (e.is_regular_file() && name != "Base.QzB" && name != "Base.RSR")
        out[name] = ReadBytes(P(name));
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

}  // namespace convert_test
