// The repair by record tags on fixture databases whose structures are
// damaged at known offsets: what survives, under which numbers, and that a
// failed run leaves every file as it was.
#include "maintenance/repair/repair_by_tags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/index/index_layer.h"
#include "engine/datafile/address_table.h"
#include "engine/context/engine_services.h"
#include "engine/cache/record_cache.h"
#include "engine/records/record_load.h"
#include "engine/records/record_save.h"
#include "engine/records/table_states.h"
#include "engine/sort/reorder_records.h"
#include "engine/cache/cache_flush.h"
#include "engine/zone/cache_zone.h"
#include "maintenance/database/database_test_support.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/registers/damage_registers.h"
#include "platform/tbx_files.h"
#include "tests/fixtures/foreign_twin.h"

namespace {

using database_test::DatabaseTest;
using pseudo_test::LE16;
using pseudo_test::LE32;

struct Located {
  DataAddress address = 0;
  int32_t length = 0;
};

class RepairByTagsTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    InstallIndexLayer();
  }
  void TearDown() override {
    tbx::FailFileWrite(0, kNoErr);
    DatabaseTest::TearDown();
  }

  void Build(const fixtures::DataBuildOptions& o, const std::string& folder = "") {
    folder_ = folder;
    BuildDatabase(fixtures::EveryTypeTables(), o, folder);
    InstallIndexLayer();  // the build put the engine's hooks back
    records_ = o.records;
    Open();
    located_.assign(2, {});
    for (int16_t t = 1; t <= 2; ++t)
      for (int32_t n = 0; n < records_; ++n) {
        Located l;
        l.address = GetRecordAddress(n, t, &l.length);
        ASSERT_GT(l.address, 0);
        located_[size_t(t - 1)].push_back(l);
      }
  }
  std::string P(const std::string& name) const {
    return folder_.empty() ? name : folder_ + "/" + name;
  }
  void Open() {
    ASSERT_EQ(OpenDatabase(0, Structure(P("Base.QzB"))), 0)
        << testing::PrintToString(questions_.asked);
  }
  void Close() {
    CloseDatabaseAfterFailure();
    ResetEngine();
  }
  void Target(const std::string& name) {
    gCommandLine.unattended = true;
    TbxPathToFileSpec(PathOf(P(name)), &gCommandLine.newData);
  }
  // Writes bytes into the closed or open data file at offset.
  void Patch(const std::string& file, size_t offset, const std::vector<uint8_t>& bytes) {
    std::fstream f(PathOf(P(file)), std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f.good());
    f.seekp(std::streamoff(offset));
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void PatchLE32(size_t offset, uint32_t v) {
    Patch("Base.QzD", offset, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
  }
  // Breaks the checksums of records of table t (one data byte of each
  // changes).
  void BreakRecords(int16_t t, const std::set<int32_t>& numbers) {
    std::vector<uint8_t> bytes = ReadBytes(P("Base.QzD"));
    for (int32_t n : numbers)
      bytes[size_t(located_[size_t(t - 1)][size_t(n)].address) + 14 + 9] ^= 0x5a;
    WriteBytes(P("Base.QzD"), bytes);
  }
  std::map<std::string, std::vector<uint8_t>> Snapshot() const {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : std::filesystem::directory_iterator(PathOf(folder_)))
      if (e.is_regular_file())
        out[e.path().filename().string()] = ReadBytes(P(e.path().filename().string()));
    return out;
  }
  std::string DataName() const {
    return std::string(reinterpret_cast<const char*>(gDatabaseFiles.dataSpec.name + 1),
                       gDatabaseFiles.dataSpec.name[0]);
  }
  // Record `number` of table t holds what the fixture wrote as `old`.
  void ExpectRecord(int16_t t, int32_t number, int32_t old) {
    SCOPED_TRACE("table " + std::to_string(t) + " record " + std::to_string(number));
    int32_t length = 0;
    ASSERT_GT(GetRecordAddress(number, t, &length), 0);
    GotoRecord(t, number, true, nullptr);
    TableState* s = CurrentTableState(t);
    ASSERT_TRUE(s->record.id);
    EXPECT_EQ(fixtures::CompareWithExpected(EngineTableDescriptor(t), s->record, old), "");
    TableReleaseCurrent(t);
  }
  // The numbers of table t's deleted chain, from its head.
  std::set<int32_t> Chain(int16_t t) {
    DataTableEntry e;
    EXPECT_TRUE(GetTableEntry(t, &e));
    std::set<int32_t> out;
    for (int32_t n = e.deletedHead; n != kDeletedChainEnd && out.size() <= size_t(e.recordCount);) {
      out.insert(n);
      int32_t length = 0;
      const DataAddress a = GetRecordAddress(n, t, &length);
      if (a >= 0) break;
      n = ~a;
    }
    return out;
  }
  // Closes the engine's files and opens the repaired database again.
  // The structure still remembers the old data file's path: the person
  // chooses the new one.
  void ReopenRepaired() {
    const std::string name = DataName();
    Close();
    TbxFileSpec chosen;
    TbxPathToFileSpec(PathOf(P(name)), &chosen);
    questions_.PushFile(chosen);
    Open();
  }

  std::string folder_;
  int32_t records_ = 0;
  std::vector<std::vector<Located>> located_;
};

TEST_F(RepairByTagsTest, ZeroedAddressTablesAndBitmapsLoseOnlyTheDamagedRecord) {
  fixtures::DataBuildOptions o;
  o.records = 40;
  Build(o);
  // Every address page and directory, and every bitmap page, zeroed; the
  // data of record 7 of table 1 damaged.
  std::vector<std::pair<size_t, size_t>> zeroed;
  const std::vector<uint8_t> bytes = ReadBytes("Base.QzD");
  for (int16_t t = 1; t <= 2; ++t) {
    DataTableEntry e;
    ASSERT_TRUE(GetTableEntry(t, &e));
    for (int32_t k = 0; k < e.pageCount; ++k)
      zeroed.push_back({LE32(bytes, size_t(e.directory) + 4 * size_t(k)), 0x8000});
    zeroed.push_back({size_t(e.directory), 0x4000});
  }
  const SegmentRecord& s = gDataFile.segments[0];
  const size_t bitmapDirectory = size_t(s.blockSize) + 512;
  const int32_t bitmapPages = int32_t((int64_t(s.size) / s.blockSize + 4095) / 4096);
  for (int32_t k = 0; k < bitmapPages; ++k)
    zeroed.push_back({LE32(bytes, bitmapDirectory + 4 * size_t(k)), 512});
  Close();
  for (const auto& [at, size] : zeroed) Patch("Base.QzD", at, std::vector<uint8_t>(size, 0));
  BreakRecords(1, {7});
  Open();
  const auto before = Snapshot();
  Target("Base_2.QzD");

  std::vector<std::string> report;
  RepairByTagsCounts counts;
  ASSERT_EQ(RepairDataByTags(&report, &counts), 0) << testing::PrintToString(questions_.asked);
  EXPECT_EQ(counts.blocksFound, 79);
  EXPECT_EQ(counts.recordsCopied, 79);
  EXPECT_EQ(counts.tablesRenumbered, 0);
  EXPECT_EQ(counts.oldDataFileName, "Bas_.QzD");
  EXPECT_EQ(DataName(), "Base_2.QzD");

  // The old data file is only renamed; the new file and its companion are
  // the only other change.
  auto after = Snapshot();
  ASSERT_TRUE(after.count("Bas_.QzD"));
  EXPECT_EQ(after["Bas_.QzD"], before.at("Base.QzD"));
  EXPECT_TRUE(after.count("Base_2.QzD"));
  EXPECT_TRUE(after.count("Base_2.QzR"));
  for (const auto& [name, content] : before)
    if (name != "Base.QzD") {
      EXPECT_EQ(after[name], content) << name;
    }
  EXPECT_EQ(after.size(), before.size() + 2);

  int16_t y, m, d;
  EXPECT_TRUE(ReadOperationDate(10, &y, &m, &d));
  EXPECT_TRUE(ReadOperationDate(4, &y, &m, &d));
  EXPECT_FALSE(ReadOperationDate(5, &y, &m, &d));
  // Read now and again from disk: every intact record under its number, the
  // damaged one's slot on the deleted chain, the indexes rebuilt.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    for (int16_t t = 1; t <= 2; ++t) {
      DataTableEntry e;
      ASSERT_TRUE(GetTableEntry(t, &e));
      EXPECT_EQ(e.recordCount, 40);
      for (int32_t n = 0; n < 40; ++n)
        if (t != 1 || n != 7) ExpectRecord(t, n, n);
    }
    EXPECT_EQ(Chain(1), std::set<int32_t>{7});
    EXPECT_TRUE(Chain(2).empty());
    EXPECT_GT(gDataFile.indexCount, 0);
    if (pass == 0) ReopenRepaired();
  }
}

TEST_F(RepairByTagsTest, RenumberingFollowsTheThirtyPercentThreshold) {
  // Highest number 1000 in table 1; only the blocks in `found` are intact.
  for (const int32_t kept : {299, 300}) {
    SCOPED_TRACE(kept);
    fixtures::DataBuildOptions o;
    o.records = 1001;
    o.external = false;
    o.subrecords = 0;
    const std::string folder = "k" + std::to_string(kept);
    std::filesystem::create_directory(PathOf(folder));
    Build(o, folder);
    std::set<int32_t> found = {1000};
    for (int32_t n = 0; n < 1000 && int32_t(found.size()) < kept; ++n)
      if (n % 10 < 3) found.insert(n);
    ASSERT_EQ(int32_t(found.size()), kept);
    std::set<int32_t> broken;
    for (int32_t n = 0; n < 1001; ++n)
      if (!found.count(n)) broken.insert(n);
    BreakRecords(1, broken);
    // Scan order is file order.
    std::vector<int32_t> scan(found.begin(), found.end());
    std::sort(scan.begin(), scan.end(), [this](int32_t a, int32_t b) {
      return located_[0][size_t(a)].address < located_[0][size_t(b)].address;
    });
    Target("Base_2.QzD");
    RepairByTagsCounts counts;
    ASSERT_EQ(RepairDataByTags(nullptr, &counts), 0) << testing::PrintToString(questions_.asked);
    const bool renumbered = kept < 300;
    EXPECT_EQ(counts.tablesRenumbered, renumbered ? 1 : 0);
    DataTableEntry e;
    ASSERT_TRUE(GetTableEntry(1, &e));
    if (renumbered) {
      ASSERT_EQ(e.recordCount, kept);
      for (int32_t k = 0; k < kept; k += 37) ExpectRecord(1, k, scan[size_t(k)]);
      ExpectRecord(1, kept - 1, scan.back());
      EXPECT_TRUE(Chain(1).empty());
    } else {
      ASSERT_EQ(e.recordCount, 1001);
      for (int32_t n : found) ExpectRecord(1, n, n);
      const std::set<int32_t> chain = Chain(1);
      EXPECT_EQ(chain.size(), size_t(1001 - kept));
      for (int32_t n : found) EXPECT_FALSE(chain.count(n));
    }
    // The other table keeps all its numbers.
    ASSERT_TRUE(GetTableEntry(2, &e));
    EXPECT_EQ(e.recordCount, 1001);
    ExpectRecord(2, 1000, 1000);
    int16_t y, m, d;
    EXPECT_EQ(ReadOperationDate(5, &y, &m, &d), renumbered);
    Close();
  }
}

TEST_F(RepairByTagsTest, OfTwoCopiesOfARecordTheLaterDateWins) {
  // Block `from` of table 1 is rewritten to claim number 3 with its date
  // moved by `years`: the copy with the later date holds number 3; on equal
  // dates the one found first stays.
  struct Case {
    const char* name;
    int32_t from;
    int years;
    int32_t holds3;
    int32_t replaced, skipped;
  };
  const Case cases[] = {
      {"later copy after", 6, 1, 6, 1, 0},  {"same date after", 6, 0, 3, 0, 1},
      {"older copy after", 6, -1, 3, 0, 1}, {"later copy before", 1, 1, 1, 0, 1},
      {"same date before", 1, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::DataBuildOptions o;
    o.records = 10;
    const std::string folder = std::string("d") + std::to_string(&c - cases);
    std::filesystem::create_directory(PathOf(folder));
    Build(o, folder);
    const size_t at = size_t(located_[0][size_t(c.from)].address);
    const std::vector<uint8_t> bytes = ReadBytes(P("Base.QzD"));
    const uint16_t date = LE16(bytes, at + 4);
    const uint16_t moved = uint16_t((date & ~0x7f) | (((date & 0x7f) + c.years) & 0x7f));
    Patch("Base.QzD", at + 4, {uint8_t(moved), uint8_t(moved >> 8)});
    PatchLE32(at + 6, 3u << 8 | 1u);
    Target("Base_2.QzD");
    RepairByTagsCounts counts;
    ASSERT_EQ(RepairDataByTags(nullptr, &counts), 0);
    EXPECT_EQ(counts.duplicatesReplaced, c.replaced);
    EXPECT_EQ(counts.duplicatesSkipped, c.skipped);
    ExpectRecord(1, 3, c.holds3);
    EXPECT_EQ(Chain(1), std::set<int32_t>{c.from});
    Close();
  }
}

TEST_F(RepairByTagsTest, BigEndianBlocksOfBothTagsAreRecovered) {
  fixtures::DataBuildOptions o;
  o.records = 12;
  Build(o);
  Close();
  std::filesystem::create_directory(PathOf("twin"));
  std::string error;
  ASSERT_TRUE(fixtures::WriteForeignTwin({PathOf("Base.QzD")}, PathOf("twin"), &error)) << error;
  std::filesystem::copy_file(PathOf("Base.QzB"), PathOf("twin/Base.QzB"));
  // Table 1's odd records get the unchecked tag 0x4444: their images are
  // checked instead of their checksums.
  {
    const std::vector<uint8_t> twin = ReadBytes("twin/Base.QzD");
    for (int32_t n = 1; n < 12; n += 2) {
      const size_t at = size_t(located_[0][size_t(n)].address);
      ASSERT_EQ(twin[at] << 8 | twin[at + 1], 0x4447);
      folder_ = "twin";
      Patch("Base.QzD", at + 1, {0x44});
    }
  }
  folder_ = "twin";
  Open();
  ASSERT_FALSE(gDataFile.native);
  Target("Base_2.QzD");
  RepairByTagsCounts counts;
  ASSERT_EQ(RepairDataByTags(nullptr, &counts), 0) << testing::PrintToString(questions_.asked);
  EXPECT_EQ(counts.recordsCopied, 24);
  EXPECT_TRUE(gDataFile.native);
  for (int16_t t = 1; t <= 2; ++t)
    for (int32_t n = 0; n < 12; ++n) ExpectRecord(t, n, n);
}

// In a big-endian data file the blocks this program writes are little-endian:
// renumbering gives each block its new identity in the block's own order, so
// the repair by tags finds every record under its new number.
TEST_F(RepairByTagsTest, RenumberedForeignFileKeepsEveryNumberThroughTheRepair) {
  fixtures::DataBuildOptions o;
  o.records = 12;
  Build(o);
  Close();
  std::filesystem::create_directory(PathOf("twin"));
  std::string error;
  ASSERT_TRUE(fixtures::WriteForeignTwin({PathOf("Base.QzD")}, PathOf("twin"), &error)) << error;
  std::filesystem::copy_file(PathOf("Base.QzB"), PathOf("twin/Base.QzB"));
  folder_ = "twin";
  Open();
  ASSERT_FALSE(gDataFile.native);
  // Table 1's even records are saved again: their blocks become 0x5555.
  for (int32_t n = 0; n < 12; n += 2) {
    GotoRecord(1, n, true, nullptr);
    TableState* s = CurrentTableState(1);
    ASSERT_TRUE(s->record.id);
    s->changed = 1;
    ASSERT_EQ(SaveExistingRecord(1), 0);
    TableReleaseCurrent(1);
  }
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
  std::vector<int32_t> order;
  for (int32_t n = 11; n >= 0; --n) order.push_back(n);
  ASSERT_EQ(ReorderTableRecords(1, order), 0);
  Target("Base_2.QzD");
  RepairByTagsCounts counts;
  ASSERT_EQ(RepairDataByTags(nullptr, &counts), 0) << testing::PrintToString(questions_.asked);
  EXPECT_EQ(counts.recordsCopied, 24);
  for (int32_t n = 0; n < 12; ++n) {
    ExpectRecord(1, n, order[size_t(n)]);
    ExpectRecord(2, n, n);
  }
}

TEST_F(RepairByTagsTest, AFailedWriteLeavesEveryFileAsItWas) {
  fixtures::DataBuildOptions o;
  o.records = 30;
  o.external = false;
  o.subrecords = 0;
  Build(o);
  const auto before = Snapshot();
  Target("Base_2.QzD");
  int16_t result = -1;
  int64_t n = 1;
  for (; n < 2000 && result != 0; n += (n < 40 ? 1 : 7)) {
    SCOPED_TRACE(n);
    for (const bool persistent : {false, true}) {
      tbx::FailFileWrite(n, kDskFulErr, persistent);
      result = RepairDataByTags(nullptr, nullptr);
      tbx::FailFileWrite(0, kNoErr);
      if (result == 0) break;
      ASSERT_EQ(Snapshot(), before);
      ASSERT_EQ(DataName(), "Base.QzD");
      ASSERT_EQ(gDataFile.segments.size(), 1u);
    }
  }
  ASSERT_EQ(result, 0) << "no run succeeded";
  EXPECT_GT(n, 5) << "the failures were reached";
  for (int32_t r = 0; r < 30; ++r) ExpectRecord(1, r, r);
}

// The target is checked while the engine still holds the old file: a
// further segment of it is one of the database's files like the data file.
TEST_F(RepairByTagsTest, ATargetNamingAFurtherSegmentIsRefused) {
  const int16_t ref = fixtures::BuildStructure(Structure(), fixtures::EveryTypeTables());
  ASSERT_GT(ref, 0);
  TbxFileSpec data, second;
  TbxPathToFileSpec(PathOf("Base.QzD"), &data);
  TbxPathToFileSpec(PathOf("Extra.QzS"), &second);
  fixtures::DataBuildOptions o;
  o.records = 30;
  o.external = false;
  o.subrecords = 0;
  o.firstSegmentLimit = 24 * 1024;
  ASSERT_EQ(fixtures::BuildDataFile(ref, {data, second}, o), 0);
  ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  ResetEngine();
  InstallIndexLayer();
  Open();
  ASSERT_EQ(gDataFile.segments.size(), 2u);
  const auto before = Snapshot();
  Target("Extra.QzS");
  EXPECT_EQ(RepairDataByTags(nullptr, nullptr), kDupFNErr);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(gDataFile.segments.size(), 2u);
  EXPECT_EQ(DataName(), "Base.QzD");
}

TEST_F(RepairByTagsTest, AStopLeavesTheOldDataFileInUse) {
  fixtures::DataBuildOptions o;
  o.records = 8;
  Build(o);
  const auto before = Snapshot();
  Target("Base_2.QzD");
  ProgressSetAbortRequested(true);
  std::vector<std::string> report;
  const int16_t result = RepairDataByTags(&report, nullptr);
  ProgressSetAbortRequested(false);
  ThermoResetForTests();
  OperationInterrupted = 0;
  EXPECT_EQ(result, kRepairByTagsStopped);
  EXPECT_EQ(report.size(), 1u);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(DataName(), "Base.QzD");
  ExpectRecord(1, 7, 7);
}

TEST_F(RepairByTagsTest, AnUnusableDataFileIsRepairedOnlyWhenThePersonAgrees) {
  for (const bool agree : {false, true}) {
    SCOPED_TRACE(agree);
    fixtures::DataBuildOptions o;
    o.records = 5;
    const std::string folder = agree ? "yes" : "no";
    std::filesystem::create_directory(PathOf(folder));
    Build(o, folder);
    gDatabaseFiles.dataFileUnusable = 1;
    const auto before = Snapshot();
    Target("Base_2.QzD");
    questions_.Push(agree);
    std::vector<std::string> report;
    EXPECT_EQ(RepairDataByTags(&report, nullptr), agree ? 0 : kRepairByTagsRefused);
    EXPECT_FALSE(report.empty());
    if (!agree) {
      EXPECT_EQ(Snapshot(), before);
      EXPECT_EQ(DataName(), "Base.QzD");
    } else {
      EXPECT_EQ(DataName(), "Base_2.QzD");
      EXPECT_EQ(gDatabaseFiles.dataFileUnusable, 0);
      ExpectRecord(2, 4, 4);
    }
    Close();
  }
}

TEST_F(RepairByTagsTest, TheOldFileTakesAFreeName) {
  fixtures::DataBuildOptions o;
  o.records = 3;
  Build(o);
  WriteBytes("Bas_.QzD", {1, 2, 3});
  const std::vector<uint8_t> old = ReadBytes("Base.QzD");
  Target("Base_2.QzD");
  RepairByTagsCounts counts;
  ASSERT_EQ(RepairDataByTags(nullptr, &counts), 0);
  EXPECT_EQ(counts.oldDataFileName, "Bas_2.QzD");
  EXPECT_EQ(ReadBytes("Bas_.QzD"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(ReadBytes("Bas_2.QzD"), old);
  EXPECT_FALSE(Exists("Base.QzD"));
}

// Every name the old file could take is taken: the new file is in use and
// the report says, after the rebuild, that the old one kept its name (not
// that the new file failed).  No file of those names is touched.
TEST_F(RepairByTagsTest, AnOldFileThatCannotBeRenamedIsSaidToKeepItsName) {
  fixtures::DataBuildOptions o;
  o.records = 3;
  Build(o);
  for (int k = 1; k <= 99; ++k)
    WriteBytes(k == 1 ? "Bas_.QzD" : "Bas_" + std::to_string(k) + ".QzD", {uint8_t(k)});
  const std::vector<uint8_t> old = ReadBytes("Base.QzD");
  Target("Base_2.QzD");
  std::vector<std::string> report;
  RepairByTagsCounts counts;
  ASSERT_EQ(RepairDataByTags(&report, &counts), 0);
  EXPECT_EQ(counts.oldDataFileName, "");
  EXPECT_EQ(DataName(), "Base_2.QzD");
  ASSERT_EQ(report.size(), 2u) << testing::PrintToString(report);
  EXPECT_TRUE(report[1].ends_with(" Base.QzD (error -48)")) << report[1];
  EXPECT_TRUE(std::none_of(questions_.asked.begin(), questions_.asked.end(),
                           [](const std::string& q) { return q.starts_with("alert:"); }))
      << testing::PrintToString(questions_.asked);
  EXPECT_EQ(ReadBytes("Base.QzD"), old);
  EXPECT_EQ(ReadBytes("Bas_.QzD"), std::vector<uint8_t>{1});
  EXPECT_EQ(ReadBytes("Bas_99.QzD"), std::vector<uint8_t>{99});
}

}  // namespace

// The repair unpacks every record again to build the new file's indexes:
// what it unpacks (record buffers, their saved copies and slot tables) goes
// back to the cache zone, whether the zone holds the whole file or a small
// part of it.  The zone's handle ids use all 32 bits, so some saved copies
// have ids that read as negative.  Once the database is closed no record
// buffer is left, nor any of the index pages the repair made.
TEST_F(RepairByTagsTest, NoRecordBufferOrIndexPageStaysInTheZoneAfterTheRepair) {
  for (const int32_t zoneBytes : {256 << 10, 8 << 20}) {
    SCOPED_TRACE(zoneBytes);
    fixtures::DataBuildOptions o;
    o.records = 300;
    const std::string folder = "zone" + std::to_string(zoneBytes >> 10);
    std::filesystem::create_directories(PathOf(folder));
    Build(o, folder);
    Close();
    ASSERT_GT(CacheZoneCreate(zoneBytes, zoneBytes), 0);
    CacheFlushInstall();
    Open();
    Target("Base_2.QzD");
    ASSERT_EQ(RepairDataByTags(nullptr), 0) << testing::PrintToString(questions_.asked);
    ExpectRecord(1, 5, 5);
    CloseDatabaseAfterFailure();
    std::map<int16_t, int32_t> left;
    for (const CacheBlockInfo& b : CacheZoneBlocks())
      if (b.flags != 0 && b.size >= 0 &&
          (b.tag == kCacheTagRecordBuffer || b.tag == kCacheTagIndexPage))
        left[b.tag] += 1;
    EXPECT_EQ(left, (std::map<int16_t, int32_t>{}));
    ResetEngine();
    CacheZoneDispose();
  }
}
