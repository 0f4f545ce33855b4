// The data file compaction: the records of every table renumbered without
// gaps, the old files untouched, refusals and failures that leave nothing.
#include "maintenance/compact/compact_data_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/index/index_create.h"
#include "engine/index/index_layer.h"
#include "engine/index/index_pending.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_query.h"
#include "engine/index/index_tree.h"
#include "engine/datafile/address_table.h"
#include "engine/cache/cache_flush.h"
#include "engine/cache/index_page_cache.h"
#include "engine/cache/record_cache.h"
#include "engine/records/record_load.h"
#include "engine/records/table_states.h"
#include "maintenance/database/database_test_support.h"
#include "maintenance/reindex/index_reconcile.h"
#include "maintenance/open/data_pairing.h"
#include "maintenance/registers/companion_files.h"
#include "maintenance/registers/damage_registers.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "maintenance/open/prefs_xml_data.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/segments/new_data_file.h"
#include "platform/file_system.h"
#include "platform/tbx_files.h"
#include "engine/records/record_save.h"
#include "tests/fixtures/accented_words.h"
#include "tests/fixtures/foreign_twin.h"

namespace {

using database_test::DatabaseTest;

IndexKeyValue LongKey(int32_t v) {
  IndexKeyValue k;
  k.type = kFieldLongInteger;
  std::memcpy(k.bytes, &v, 4);
  return k;
}

// The POSIX file system, looking at a new data file as it is renamed from its
// working name into place: its flush state and its index descriptor count,
// as a run killed right after the rename would leave them.
class RenameWatch : public tbx::FileSystem {
 public:
  struct Seen {
    int flushState = -1;
    int indexCount = -1;
  };
  std::vector<Seen> renamed;

  OSErr Rename(const std::string& from, const std::string& to) override {
    // The final name (not a working name, which starts with a dot).
    const std::string name = to.substr(to.rfind('/') + 1);
    if (name[0] != '.' && name.size() > 4 && name.compare(name.size() - 4, 4, ".QzD") == 0) {
      std::ifstream f(from, std::ios::binary);
      const std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), {});
      Seen seen;
      if (b.size() >= 64) {
        seen.flushState = b[4];
        const size_t block = size_t(AddressOffset(int32_t(pseudo_test::LE32(b, 8))));
        if (block + 8 <= b.size()) seen.indexCount = int16_t(pseudo_test::LE16(b, block + 6));
      }
      renamed.push_back(seen);
    }
    return base().Rename(from, to);
  }
  OSErr Open(const std::string& path, tbx::OpenMode mode,
             std::unique_ptr<tbx::File>* file) override {
    return base().Open(path, mode, file);
  }
  OSErr Remove(const std::string& path) override { return base().Remove(path); }
  OSErr Stat(const std::string& path, tbx::FileStat* stat) override {
    return base().Stat(path, stat);
  }
  OSErr ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    return base().ListDirectory(path, names);
  }
  OSErr GetAttribute(const std::string& path, const std::string& name, std::string* value,
                     bool* present) override {
    return base().GetAttribute(path, name, value, present);
  }
  OSErr SetAttribute(const std::string& path, const std::string& name, const std::string& value,
                     bool* stored) override {
    return base().SetAttribute(path, name, value, stored);
  }
  OSErr MakeDirectory(const std::string& path) override { return base().MakeDirectory(path); }
  OSErr SetPermissions(const std::string& path, uint32_t permissions) override {
    return base().SetPermissions(path, permissions);
  }

 private:
  static tbx::FileSystem& base() { return tbx::PosixFileSystem(); }
};

// Installs a RenameWatch for its lifetime.
struct WatchedRenames {
  RenameWatch watch;
  WatchedRenames() { tbx::SetFileSystem(&watch); }
  ~WatchedRenames() { tbx::SetFileSystem(nullptr); }
};

class CompactDataFileTest : public DatabaseTest {
 protected:
  void TearDown() override {
    tbx::FailFileWrite(0, kNoErr);
    DatabaseTest::TearDown();
  }

  void BuildAndOpen(const fixtures::DataBuildOptions& o, const std::string& folder = "") {
    options_ = o;
    BuildDatabase(fixtures::EveryTypeTables(), o, folder);
    ASSERT_EQ(OpenDatabase(0, Structure(folder.empty() ? "Base.QzB" : folder + "/Base.QzB")), 0)
        << testing::PrintToString(questions_.asked);
  }
  // A database of 600 records a table (every deleteEvery-th deleted, none
  // when 0), opened with the index layer, and an empty long integer index on
  // field 1 of table 1; its number (0 when it could not be made).
  int16_t OpenWithEmptyLongIndex(int32_t deleteEvery) {
    fixtures::DataBuildOptions o;
    o.records = 600;
    o.deleteEvery = deleteEvery;
    o.external = false;
    o.subrecords = 0;
    BuildAndOpen(o);
    if (testing::Test::HasFatalFailure()) return 0;
    InstallIndexLayer();
    IndexDefinition def;
    def.table = 1;
    def.field = 1;
    return std::max<int16_t>(CreateIndexDescriptor(kFieldLongInteger, def, 0), 0);
  }
  void Target(const std::string& name) {
    gCommandLine.unattended = true;
    TbxPathToFileSpec(PathOf(name), &gCommandLine.newData);
  }
  bool Deleted(int32_t r) const {
    return options_.deleteEvery > 0 && (r + 1) % options_.deleteEvery == 0;
  }
  // The old numbers of the records that survive, in order.
  std::vector<int32_t> Live(const std::set<int32_t>& damaged = {}) const {
    std::vector<int32_t> out;
    for (int32_t r = 0; r < options_.records; ++r)
      if (!Deleted(r) && !damaged.count(r)) out.push_back(r);
    return out;
  }
  // Every file of the folder with its bytes.
  std::map<std::string, std::vector<uint8_t>> Snapshot(const std::string& folder = "") const {
    std::map<std::string, std::vector<uint8_t>> out;
    const std::string prefix = folder.empty() ? "" : folder + "/";
    for (const auto& e : std::filesystem::directory_iterator(PathOf(folder)))
      if (e.is_regular_file())
        out[e.path().filename().string()] = ReadBytes(prefix + e.path().filename().string());
    return out;
  }
  // The engine's table t holds exactly the records `live` of the old file,
  // record k being old live[k], each block tagged 0x5555 and numbered k.
  void ExpectCompacted(int16_t t, const std::vector<int32_t>& live, const std::string& file) {
    DataTableEntry e;
    ASSERT_TRUE(GetTableEntry(t, &e));
    ASSERT_EQ(e.recordCount, int32_t(live.size()));
    EXPECT_EQ(e.deletedHead, kDeletedChainEnd);
    const std::vector<uint8_t> bytes = ReadBytes(file);
    for (int32_t k = 0; k < int32_t(live.size()); ++k) {
      SCOPED_TRACE("table " + std::to_string(t) + " new record " + std::to_string(k));
      int32_t length = 0;
      const DataAddress a = GetRecordAddress(k, t, &length);
      ASSERT_GT(a, 0);
      ASSERT_EQ(AddressSegmentIndex(a), 0);  // one segment
      ASSERT_LE(size_t(a) + 14, bytes.size());
      EXPECT_EQ(pseudo_test::LE16(bytes, size_t(a)), 0x5555);
      EXPECT_EQ(pseudo_test::LE32(bytes, size_t(a) + 6), uint32_t(k) << 8 | uint32_t(t));
      EXPECT_EQ(int32_t(pseudo_test::LE32(bytes, size_t(a) + 10)) + 14, length);
      GotoRecord(t, k, true, nullptr);
      TableState* s = CurrentTableState(t);
      ASSERT_TRUE(s->record.id);
      EXPECT_EQ(fixtures::CompareWithExpected(EngineTableDescriptor(t), s->record, live[size_t(k)]),
                "");
      TableReleaseCurrent(t);
    }
  }
  // Closes the engine's data file and opens `file` again from disk.
  // Every long integer index of a table finds each of the table's records
  // under the value the record holds (record k being old live record k), and
  // the records left out of table 1 (`damaged`) under none.
  void ExpectIndexesAgreeWithRecords(const std::set<int32_t>& damaged = {}) {
    const auto* d = static_cast<const uint8_t*>(TbxHandleDeref(gDataFile.indexDescriptors));
    int32_t checked = 0;
    for (int16_t i = 1; i <= gDataFile.indexCount; ++i) {
      const uint8_t* di = d + size_t(i - 1) * kIndexDescriptorBytes;
      int16_t field, table, depth;
      std::memcpy(&field, di + kIndexDescField, 2);
      std::memcpy(&table, di + kIndexDescTable, 2);
      std::memcpy(&depth, di + kIndexDescPathDepth, 2);
      if (di[kIndexDescKeyKind] != kFieldLongInteger || depth != 0) continue;
      const std::vector<int32_t> live = table == 1 ? Live(damaged) : Live();
      const auto findings = [&](int32_t old, int32_t k) {
        const FieldValueCell v =
            fixtures::ExpectedValue(EngineTableDescriptor(table), field, old, -1);
        IndexKeyValue key = LongKey(v.longValue);
        EXPECT_EQ(IndexQuery(table, &key, &key, false, false, false), 0);
        const int32_t found = IndexQueryFoundCount();
        if (k >= 0) {
          EXPECT_TRUE(IndexQueryFound(k)) << "index " << i << " record " << k;
        }
        IndexQueryReleaseFound();
        return found;
      };
      ASSERT_TRUE(BeginIndexUpdate(i));
      for (int32_t k = 0; k < int32_t(live.size()); ++k) EXPECT_EQ(findings(live[size_t(k)], k), 1);
      if (table == 1) {
        for (int32_t old : damaged) {
          EXPECT_EQ(findings(old, -1), 0) << "left-out record " << old;
        }
      }
      EndIndexUpdate();
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }

  // The database built with o and its data file in the other byte order, in
  // the folder "twin", opened.
  void OpenBigEndianTwin(const fixtures::DataBuildOptions& o) {
    options_ = o;
    BuildDatabase(fixtures::EveryTypeTables(), o);
    std::filesystem::create_directory(PathOf("twin"));
    std::string error;
    ASSERT_TRUE(fixtures::WriteForeignTwin({PathOf("Base.QzD")}, PathOf("twin"), &error)) << error;
    std::filesystem::copy_file(PathOf("Base.QzB"), PathOf("twin/Base.QzB"));
    ASSERT_EQ(OpenDatabase(0, Structure("twin/Base.QzB")), 0);
  }

  // Compacts into the target with a RenameWatch installed; what the new data
  // file held when it was renamed into place.
  RenameWatch::Seen CompactWatchingTheRename(CompactDataCounts* counts) {
    WatchedRenames watched;
    const int16_t err = CompactDataFile(CompactionParams{}, nullptr, counts);
    EXPECT_EQ(err, 0) << testing::PrintToString(questions_.asked);
    EXPECT_EQ(watched.watch.renamed.size(), 1u);
    return watched.watch.renamed.empty() ? RenameWatch::Seen{} : watched.watch.renamed.back();
  }

  // One byte of the data of record `number` of table changes in Base.QzD:
  // its checksum no longer matches.
  void DamageRecordData(int16_t table, int32_t number) {
    int32_t length = 0;
    const DataAddress a = GetRecordAddress(number, table, &length);
    ASSERT_GT(a, 0);
    std::fstream f(PathOf("Base.QzD"), std::ios::in | std::ios::out | std::ios::binary);
    char c = 0;
    f.seekg(std::streamoff(a) + 14 + 9);
    f.get(c);
    f.seekp(std::streamoff(a) + 14 + 9);
    f.put(char(c ^ 0x5a));
  }

  void Reopen(const std::string& file) {
    for (int16_t t = 1; t <= EngineTableCount(); ++t) RecordCacheReleaseTable(t);
    CloseDataFile();
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(PathOf(file), &fileSpec);
    ASSERT_EQ(OpenDataFileAndHeader(fileSpec), 0);
    uint8_t failed = 0, changed = 0;
    ASSERT_EQ(OpenDataSegments(fileSpec, false, &failed, &changed), 0);
    ASSERT_EQ(LoadTableHeaderBlock(), 0);
  }

  // After a run that made New.QzD: checks its records, deletes it and its
  // companion and opens the old database again.
  void ExpectCompactedThenBackToTheOld() {
    Reopen("New.QzD");
    for (int16_t t = 1; t <= 2; ++t) ExpectCompacted(t, Live(), "New.QzD");
    CloseDatabaseAfterFailure();
    ResetEngine();
    std::filesystem::remove(PathOf("New.QzD"));
    std::filesystem::remove(PathOf("New.QzR"));
    ASSERT_EQ(OpenDatabase(0, Structure()), 0);
  }

  fixtures::DataBuildOptions options_;
};

TEST_F(CompactDataFileTest, CopiesEveryLiveRecordRenumberedAndLeavesTheOldFilesAsTheyWere) {
  fixtures::DataBuildOptions o;
  o.records = 23;
  o.deleteEvery = 3;
  BuildAndOpen(o);
  const auto before = Snapshot();
  Target("New.QzD");
  SavedDataFileState saved;
  CompactDataCounts counts;
  ASSERT_EQ(CompactDataFile(CompactionParams{}, &saved, &counts), 0)
      << testing::PrintToString(questions_.asked);
  EXPECT_EQ(saved.failed, 0);
  const std::vector<int32_t> live = Live();
  EXPECT_EQ(counts.recordsCopied, 2 * int32_t(live.size()));
  EXPECT_EQ(counts.recordsSkipped, 0);
  EXPECT_GT(counts.bytesCopied, 0);
  // The engine works on the new file; the compaction date is in its companion.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(gDatabaseFiles.dataSpec.name + 1),
                        gDatabaseFiles.dataSpec.name[0]),
            "New.QzD");
  int16_t y = 0, m = 0, d = 0;
  EXPECT_TRUE(ReadOperationDate(5, &y, &m, &d));
  ASSERT_EQ(EngineTableCount(), 2);
  for (int16_t t = 1; t <= 2; ++t) ExpectCompacted(t, live, "New.QzD");
  // The file on disk reads back the same.
  Reopen("New.QzD");
  EXPECT_TRUE(gDataFile.native);
  for (int16_t t = 1; t <= 2; ++t) ExpectCompacted(t, live, "New.QzD");
  // The old files: unchanged, and nothing but the new file and its companion
  // was added.
  auto after = Snapshot();
  EXPECT_TRUE(after.count("New.QzR"));
  after.erase("New.QzD");
  after.erase("New.QzR");
  EXPECT_EQ(after, before);
}

TEST_F(CompactDataFileTest, EmptyTablesAndAddressPageBoundaries) {
  // 0 records, and 4097: a second address page of one entry.
  for (const int32_t records : {0, 4097}) {
    SCOPED_TRACE(records);
    fixtures::DataBuildOptions o;
    o.records = records;
    o.deleteEvery = records > 0 ? 4096 : 0;
    o.external = false;
    o.subrecords = 0;
    const std::string folder = "r" + std::to_string(records);
    std::filesystem::create_directory(PathOf(folder));
    BuildAndOpen(o, folder);
    Target(folder + "/New.QzD");
    CompactDataCounts counts;
    ASSERT_EQ(CompactDataFile(CompactionParams{}, nullptr, &counts), 0);
    const std::vector<int32_t> live = Live();
    EXPECT_EQ(counts.recordsCopied, 2 * int32_t(live.size()));
    Reopen(folder + "/New.QzD");
    for (int16_t t = 1; t <= 2; ++t) ExpectCompacted(t, live, folder + "/New.QzD");
    CloseDatabaseAfterFailure();
    ResetEngine();
  }
}

TEST_F(CompactDataFileTest, IndexPagesAreCopiedWithTheirRecordNumbersTranslated) {
  // An index of table 1 whose key of record m is 5000 - m (enough entries
  // for several pages).
  const int16_t index = OpenWithEmptyLongIndex(3);
  ASSERT_GT(index, 0);
  ASSERT_TRUE(BeginIndexUpdate(index));
  for (int32_t m : Live()) ASSERT_EQ(IndexInsertKey(LongKey(5000 - m), m), 0);
  EndIndexUpdate();
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
  const auto before = Snapshot();

  Target("New.QzD");
  CompactDataCounts counts;
  ASSERT_EQ(CompactDataFile(CompactionParams{}, nullptr, &counts), 0)
      << testing::PrintToString(questions_.asked);
  EXPECT_GT(counts.indexPagesCopied, 1);
  auto after = Snapshot();
  after.erase("New.QzD");
  after.erase("New.QzR");
  EXPECT_EQ(after, before);

  IndexPageCacheReset();
  Reopen("New.QzD");
  ASSERT_EQ(gDataFile.indexCount, 1);
  const std::vector<int32_t> live = Live();
  ASSERT_TRUE(BeginIndexUpdate(index));
  for (int32_t k = 0; k < int32_t(live.size()); ++k) {
    SCOPED_TRACE(k);
    IndexKeyValue key = LongKey(5000 - live[size_t(k)]);
    ASSERT_EQ(IndexQuery(1, &key, &key, false, false, false), 0);
    EXPECT_EQ(IndexQueryFoundCount(), 1);
    EXPECT_TRUE(IndexQueryFound(k));
    IndexQueryReleaseFound();
  }
  EndIndexUpdate();
}

// Index pages are read ahead of their copy: a page whose head does not
// check (an entry count past 256) or whose block of page addresses cannot
// be read is counted as left out, the copy goes on, and the index is made
// again before the rename, finding every key.
class CompactDamagedIndexTest : public CompactDataFileTest,
                                public testing::WithParamInterface<bool> {};

TEST_P(CompactDamagedIndexTest, DamagedIndexPagesAreLeftOutAndTheIndexIsMadeAgain) {
  // The page-address block's address damaged, or else one page's head.
  const bool addressBlock = GetParam();
  fixtures::DataBuildOptions o;
  o.records = 3000;
  o.deleteEvery = 5;
  o.external = false;
  o.subrecords = 0;
  BuildAndOpen(o);
  InstallIndexLayer();
  ASSERT_GT(ReconcileIndexTable(1, 1), 0);
  RunPendingIndexWork();
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
  // The first index of several pages.
  int16_t index = 0;
  int32_t pages = 0;
  DataAddress directory = 0;
  for (int16_t i = 1; i <= gDataFile.indexCount && index == 0; ++i) {
    const uint8_t* d = static_cast<const uint8_t*>(TbxHandleDeref(gDataFile.indexDescriptors)) +
                       size_t(i - 1) * kIndexDescriptorBytes;
    std::memcpy(&pages, d + kIndexDescPageCount, 4);
    std::memcpy(&directory, d + kIndexDescDirectory, 4);
    if (pages > 2) index = i;
  }
  ASSERT_GT(index, 0);
  int32_t length = 0;
  const DataAddress page = GetIndexPageAddress(1, index, &length);
  ASSERT_GT(page, 0);
  {
    std::fstream f(PathOf("Base.QzD"), std::ios::in | std::ios::out | std::ios::binary);
    if (addressBlock) {
      // The directory's first entry: an address past the file's end.
      const int32_t far = 0x7ffff000;
      f.seekp(std::streamoff(AddressOffset(directory)));
      f.write(reinterpret_cast<const char*>(&far), 4);
    } else {
      const int16_t count = 300;
      f.seekp(std::streamoff(AddressOffset(page)) + 2);
      f.write(reinterpret_cast<const char*>(&count), 2);
    }
  }
  Target("New.QzD");
  CompactDataCounts counts;
  ASSERT_EQ(CompactDataFile(CompactionParams{}, nullptr, &counts), 0)
      << testing::PrintToString(questions_.asked);
  EXPECT_EQ(counts.indexPagesLeftOut, addressBlock ? pages : 1);
  EXPECT_EQ(counts.indexesRebuilt, gDataFile.indexCount);
  IndexPageCacheReset();
  Reopen("New.QzD");
  ExpectCompacted(1, Live(), "New.QzD");
  ExpectIndexesAgreeWithRecords();
}

INSTANTIATE_TEST_SUITE_P(Damage, CompactDamagedIndexTest, testing::Bool());

// An index whose deletions freed pages: the copy keeps no chain of freed
// pages, and the compacted index takes new keys and finds all of them.
TEST_F(CompactDataFileTest, ACompactedIndexWithFreedPagesTakesNewKeys) {
  const int16_t index = OpenWithEmptyLongIndex(0);
  ASSERT_GT(index, 0);
  ASSERT_TRUE(BeginIndexUpdate(index));
  for (int32_t m = 0; m < 600; ++m) ASSERT_EQ(IndexInsertKey(LongKey(m), m), 0);
  for (int32_t m = 100; m < 550; ++m) ASSERT_EQ(IndexDeleteKey(LongKey(m), m), 0);
  EndIndexUpdate();
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);

  Target("New.QzD");
  ASSERT_EQ(CompactDataFile(CompactionParams{}, nullptr), 0);
  IndexPageCacheReset();
  Reopen("New.QzD");
  int32_t freeHead;
  std::memcpy(&freeHead,
              static_cast<const uint8_t*>(TbxHandleDeref(gDataFile.indexDescriptors)) +
                  size_t(index - 1) * 44 + 8,
              4);
  EXPECT_EQ(freeHead, -1);
  ASSERT_TRUE(BeginIndexUpdate(index));
  for (int32_t m = 100; m < 550; ++m) ASSERT_EQ(IndexInsertKey(LongKey(10000 + m), m), 0);
  EndIndexUpdate();
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
  IndexPageCacheReset();
  Reopen("New.QzD");
  ASSERT_TRUE(BeginIndexUpdate(index));
  for (int32_t m = 0; m < 600; ++m) {
    SCOPED_TRACE(m);
    IndexKeyValue key = LongKey(m >= 100 && m < 550 ? 10000 + m : m);
    ASSERT_EQ(IndexQuery(1, &key, &key, false, false, false), 0);
    EXPECT_EQ(IndexQueryFoundCount(), 1);
    EXPECT_TRUE(IndexQueryFound(m));
    IndexQueryReleaseFound();
  }
  EndIndexUpdate();
}

TEST_F(CompactDataFileTest, DamagedRecordIsSkippedAndCounted) {
  fixtures::DataBuildOptions o;
  o.records = 10;
  BuildAndOpen(o);
  DamageRecordData(1, 4);
  const auto before = Snapshot();
  Target("New.QzD");
  CompactDataCounts counts;
  ASSERT_EQ(CompactDataFile(CompactionParams{}, nullptr, &counts), 0);
  EXPECT_EQ(counts.recordsSkipped, 1);
  EXPECT_EQ(counts.recordsCopied, 19);
  Reopen("New.QzD");
  ExpectCompacted(1, Live({4}), "New.QzD");
  ExpectCompacted(2, Live(), "New.QzD");
  auto after = Snapshot();
  after.erase("New.QzD");
  after.erase("New.QzR");
  EXPECT_EQ(after, before);
}

// A left-out record's index entries would name a neighbour: the new file's
// indexes are built again from its records before it takes its name, and
// the file is marked clean by then.
TEST_F(CompactDataFileTest, IndexesAreRebuiltBeforeTheRenameWhenARecordIsLeftOut) {
  fixtures::DataBuildOptions o;
  o.records = 40;
  o.external = false;
  o.subrecords = 0;
  BuildAndOpen(o);
  InstallIndexLayer();
  ASSERT_GT(ReconcileIndexTable(1, 1), 0);
  RunPendingIndexWork();
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
  ASSERT_GT(gDataFile.indexCount, 0);
  DamageRecordData(1, 4);
  Target("New.QzD");
  CompactDataCounts counts;
  const RenameWatch::Seen seen = CompactWatchingTheRename(&counts);
  EXPECT_EQ(seen.flushState, 0);
  EXPECT_EQ(seen.indexCount, gDataFile.indexCount);
  EXPECT_EQ(counts.recordsSkipped, 1);
  EXPECT_EQ(counts.indexesRebuilt, gDataFile.indexCount);
  IndexPageCacheReset();
  Reopen("New.QzD");
  ExpectCompacted(1, Live({4}), "New.QzD");
  ExpectIndexesAgreeWithRecords({4});
}

// The indexes a compaction makes again (a record of table 1 was left out)
// include the alpha index of table 2's keys, here accented words in both
// cases: it finds every word, as a scan of the new file does.
TEST_F(CompactDataFileTest, ARebuiltIndexOfAccentedWordsFindsEveryWord) {
  fixtures::DataBuildOptions o;
  o.records = 20000;
  o.external = false;
  o.subrecords = 0;
  BuildAndOpen(o);
  InstallIndexLayer();
  // The pair the program loads at its start, from its own resource file.
  TbxFileSpec resources;
  ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &resources), kNoErr);
  const int16_t ref = TbxResourceFileOpenSpec(resources, kTbxReadPerm);
  ASSERT_GT(ref, 0);
  ASSERT_EQ(LoadBuiltInCollationPair(), kNoErr);
  TbxResourceFileClose(ref);
  const std::vector<std::string> words = fixtures::AccentedWords(o.records);
  const TbxHandle descriptor = EngineTableDescriptor(2);
  for (int32_t r = 0; r < o.records; ++r) {
    GotoRecord(2, r, true, nullptr);
    TableState* s = CurrentTableState(2);
    ASSERT_TRUE(s->record.id);
    FieldValueCell key;
    const std::string& w = words[size_t(r)];
    key.alpha[0] = uint8_t(w.size());
    std::memcpy(key.alpha + 1, w.data(), w.size());
    ASSERT_EQ(RecordSetFieldValue(descriptor, s->record, 1, key), 0);
    s->changed = 1;
    ASSERT_EQ(SaveExistingRecord(2), 0);
    TableReleaseCurrent(2);
  }
  ASSERT_GT(ReconcileIndexTable(1, 1), 0);
  RunPendingIndexWork();
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
  DamageRecordData(1, 4);
  Target("New.QzD");
  CompactDataCounts counts;
  ASSERT_EQ(CompactDataFile(CompactionParams{}, nullptr, &counts), 0);
  EXPECT_EQ(counts.indexesRebuilt, gDataFile.indexCount);
  IndexPageCacheReset();
  Reopen("New.QzD");
  fixtures::ExpectIndexFindsEveryWord(2, 1, words, 100);
  ResetTextCompareSettings();
}

// Records whose address page, or whose table's whole address-table
// directory, lies outside the file are found by their tags and copied in the
// order of their numbers; the indexes are made again.
TEST_F(CompactDataFileTest, RecordsBehindUnreadableAddressTablesAreFoundByTheirTags) {
  struct Case {
    const char* name;
    bool directory;  // the table entry's directory address, else the page's
  };
  for (const Case c : {Case{"address page", false}, Case{"directory", true}}) {
    SCOPED_TRACE(c.name);
    const std::string folder = c.directory ? "directory" : "page";
    std::filesystem::create_directories(PathOf(folder));
    fixtures::DataBuildOptions o;
    o.records = 30;
    o.deleteEvery = 0;
    BuildAndOpen(o, folder);
    DataTableEntry e;
    ASSERT_TRUE(GetTableEntry(1, &e));
    const int64_t at = c.directory ? AddressOffset(gDataFile.header.tableBlock) + 42 + 4
                                   : AddressOffset(e.directory);
    CloseDatabaseAfterFailure();
    ResetEngine();
    {
      std::fstream f(PathOf(folder + "/Base.QzD"), std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(std::streamoff(at));
      const uint32_t beyond = 0x00fff000u;  // segment 0, far past its end
      for (int i = 0; i < 4; ++i) f.put(char(beyond >> (8 * i)));
    }
    ASSERT_EQ(OpenDatabase(0, Structure(folder + "/Base.QzB")), 0);
    Target(folder + "/New.QzD");
    CompactDataCounts counts;
    ASSERT_EQ(CompactDataFile(CompactionParams{}, nullptr, &counts), 0)
        << testing::PrintToString(questions_.asked);
    EXPECT_EQ(counts.recordsFromTags, 30);
    EXPECT_EQ(counts.recordsSkipped, 0);
    Reopen(folder + "/New.QzD");
    for (int16_t t = 1; t <= 2; ++t) ExpectCompacted(t, Live(), folder + "/New.QzD");
    CloseDatabaseAfterFailure();
    ResetEngine();
  }
}

// The process's peak resident size in bytes (VmHWM), 0 when unknown.
int64_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  return 0;
}

// A record whose header says something impossible is left out and counted,
// the others are copied, and no length field makes the copy allocate what
// it says before it is checked against the segment.
TEST_F(CompactDataFileTest, ImpossibleBlockHeadersAreSkippedWithoutAllocatingTheirLength) {
  struct Case {
    const char* name;
    size_t offset;  // in the block header
    uint32_t value;
  };
  const Case kCases[] = {
      {"length near 2 GB", 10, 0x7ffffff0u},          {"length past the segment", 10, 0x00100000u},
      {"negative length", 10, 0xfffffff0u},           {"unknown tag", 0, 0x00005556u},
      {"another record's number", 6, (5u << 8) | 1u},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string folder = "case" + std::to_string(n++);
    std::filesystem::create_directories(PathOf(folder));
    fixtures::DataBuildOptions o;
    o.records = 10;
    BuildAndOpen(o, folder);
    int32_t length = 0;
    const DataAddress a = GetRecordAddress(4, 1, &length);
    ASSERT_GT(a, 0);
    const std::string data = folder + "/Base.QzD";
    {
      std::fstream f(PathOf(data), std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(std::streamoff(AddressOffset(a)) + std::streamoff(c.offset));
      const int bytes = c.offset == 0 ? 2 : 4;
      for (int i = 0; i < bytes; ++i) f.put(char(c.value >> (8 * i)));
    }
    const auto before = Snapshot(folder);
    Target(folder + "/New.QzD");
    const int64_t peak = PeakResidentBytes();
    CompactDataCounts counts;
    ASSERT_EQ(CompactDataFile(CompactionParams{}, nullptr, &counts), 0);
    EXPECT_LT(PeakResidentBytes() - peak, int64_t(256) << 20);
    EXPECT_EQ(counts.recordsSkipped, 1);
    EXPECT_EQ(counts.recordsCopied, 19);
    Reopen(folder + "/New.QzD");
    ExpectCompacted(1, Live({4}), folder + "/New.QzD");
    auto after = Snapshot(folder);
    after.erase("New.QzD");
    after.erase("New.QzR");
    EXPECT_EQ(after, before);
    CloseDatabaseAfterFailure();
    ResetEngine();
  }
}

// The pairing link of older data files, 'WEDD' 0 of the companion.
std::vector<uint8_t> CompanionPairing(const TbxFileSpec& dataSpec) {
  std::vector<uint8_t> out;
  const int16_t current = TbxResourceFileCurrent();
  const int16_t ref = OpenDataResourceFile(dataSpec, kTbxReadPerm);
  if (ref <= 0) return out;
  TbxResourceFileUse(ref);
  if (TbxHandle h = TbxResourceGetLocal(kPairingType, 0); h) {
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
    out.assign(p, p + TbxHandleGetSize(h));
  }
  TbxResourceFileClose(ref);
  TbxResourceFileUse(current);
  return out;
}

TEST_F(CompactDataFileTest, PairingLinkOfTheCompanionIsCarriedOver) {
  fixtures::DataBuildOptions o;
  o.records = 3;
  BuildAndOpen(o);
  const std::vector<uint8_t> link = {5, 'l', 'i', 'n', 'k', '7'};
  {
    const int16_t current = TbxResourceFileCurrent();
    int16_t ref = OpenDataResourceFile(gDatabaseFiles.dataSpec, kTbxReadWritePerm);
    if (ref <= 0) {
      ASSERT_EQ(CreateDataResourceFile(gDatabaseFiles.dataSpec), kNoErr);
      ref = OpenDataResourceFile(gDatabaseFiles.dataSpec, kTbxReadWritePerm);
    }
    ASSERT_GT(ref, 0);
    TbxResourceFileUse(ref);
    TbxHandle h = TbxHandleNew(int32_t(link.size()));
    std::memcpy(TbxHandleDeref(h), link.data(), link.size());
    const unsigned char noName[1] = {0};
    TbxResourceAdd(h, kPairingType, 0, noName);
    TbxResourceFileUpdate(ref);
    TbxResourceFileClose(ref);
    TbxResourceFileUse(current);
  }
  const TbxFileSpec oldSpec = gDatabaseFiles.dataSpec;
  Target("New.QzD");
  ASSERT_EQ(CompactDataFile(CompactionParams{}, nullptr), 0);
  EXPECT_EQ(CompanionPairing(gDatabaseFiles.dataSpec), link);
  EXPECT_EQ(CompanionPairing(oldSpec), link);
}

TEST_F(CompactDataFileTest, TargetNamingAFileOfTheOpenDatabaseIsRefused) {
  fixtures::DataBuildOptions o;
  o.records = 5;
  BuildAndOpen(o);
  const auto before = Snapshot();
  for (const char* name : {"Base.QzD", "base.qzd", "Base.QzB", "Base.QzR", "Base.QzS"}) {
    SCOPED_TRACE(name);
    Target(name);
    SavedDataFileState saved;
    EXPECT_EQ(CompactDataFile(CompactionParams{}, &saved), kDupFNErr);
    EXPECT_EQ(saved.failed, 1);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_FALSE(gDataFile.segments.empty());
    EXPECT_EQ(gDataFile.segments[0].name[0], 8);  // still "Base.QzD"
  }
}

TEST_F(CompactDataFileTest, StopDuringTheCopyDeletesWhatWasMade) {
  fixtures::DataBuildOptions o;
  o.records = 8;
  BuildAndOpen(o);
  const auto before = Snapshot();
  Target("New.QzD");
  // The stop request of the running process, seen at the first progress step.
  ProgressSetAbortRequested(true);
  SavedDataFileState saved;
  const int16_t err = CompactDataFile(CompactionParams{}, &saved);
  ProgressSetAbortRequested(false);
  ThermoResetForTests();
  EXPECT_NE(err, 0);
  EXPECT_EQ(saved.failed, 1);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(gDatabaseFiles.dataSpec.name[0], 8);
  GotoRecord(2, 7, true, nullptr);
  ASSERT_TRUE(CurrentTableState(2)->record.id);
  EXPECT_EQ(
      fixtures::CompareWithExpected(EngineTableDescriptor(2), CurrentTableState(2)->record, 7), "");
  TableReleaseCurrent(2);
}

TEST_F(CompactDataFileTest, ChosenFileUnderTheProposedNameIsAskedOnce) {
  fixtures::DataBuildOptions o;
  o.records = 4;
  BuildAndOpen(o);
  questions_.PushFile(FileSpecOf("Chosen.QzD"));
  ASSERT_EQ(CompactDataFile(CompactionParams{}, nullptr), 0);
  int asked = 0;
  for (const std::string& a : questions_.asked)
    if (a.rfind("new-file:", 0) == 0) {
      ++asked;
      EXPECT_EQ(a.substr(a.rfind(':') + 1), "Base2.QzD");
    }
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Exists("Chosen.QzD"));
  EXPECT_TRUE(Exists("Chosen.QzR"));
}

TEST_F(CompactDataFileTest, CancelledChoiceChangesNothing) {
  fixtures::DataBuildOptions o;
  o.records = 3;
  BuildAndOpen(o);
  const auto before = Snapshot();
  EXPECT_EQ(CompactDataFile(CompactionParams{}, nullptr), kNewDataFileCancelled);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(CompactDataFileTest, AWriteFailureAnywhereLeavesNoNewFileAndTheOldOneWorking) {
  fixtures::DataBuildOptions o;
  o.records = 12;
  o.deleteEvery = 4;
  BuildAndOpen(o);
  const auto before = Snapshot();
  unsigned char pairing[256] = {};
  const int16_t hadPairing = GetPrefWEDD(pairing);
  // A lasting failure from the n-th write on, and one failing write alone (a
  // full disk).  The engine's own retries may absorb a failure: the run then
  // succeeds and its file must be whole.
  for (const bool persistent : {true, false}) {
    SCOPED_TRACE(persistent ? "persistent" : "once");
    int failures = 0;
    bool beyondLastWrite = false;
    for (int64_t n = 1; n < 1000 && !beyondLastWrite; ++n) {
      SCOPED_TRACE(n);
      Target("New.QzD");
      // An unrelated file already has the target's name: a failed run must
      // leave it as it was.
      {
        std::ofstream(PathOf("New.QzD"), std::ios::binary) << "keep";
      }
      tbx::ResetFileControls();
      tbx::FailFileWrite(n, persistent ? kIOErr : kDskFulErr, persistent);
      SavedDataFileState saved;
      const int16_t err = CompactDataFile(CompactionParams{}, &saved);
      const int64_t writes = tbx::FileWriteCount();
      tbx::ResetFileControls();
      if (err == 0) {
        beyondLastWrite = writes < n;
        // Back to the old database for the next case.
        ExpectCompactedThenBackToTheOld();
        ASSERT_EQ(Snapshot(), before);
        continue;
      }
      ++failures;
      EXPECT_EQ(saved.failed, 1);
      auto after = Snapshot();
      after.erase("New.QzD");
      ASSERT_EQ(after, before);
      {
        std::ifstream kept(PathOf("New.QzD"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
      }
      // The engine is back on the old file and reads its records.
      ASSERT_EQ(gDataFile.segments[0].name[0], 8);
      EXPECT_EQ(gDatabaseFiles.dataSpec.name[0], 8);
      unsigned char again[256] = {};
      EXPECT_EQ(GetPrefWEDD(again), hadPairing);
      EXPECT_EQ(std::memcmp(again, pairing, 256), 0);
      for (int32_t r : {0, 10}) {
        GotoRecord(1, r, true, nullptr);
        ASSERT_TRUE(CurrentTableState(1)->record.id);
        EXPECT_EQ(fixtures::CompareWithExpected(EngineTableDescriptor(1),
                                                CurrentTableState(1)->record, r),
                  "");
        TableReleaseCurrent(1);
      }
    }
    EXPECT_TRUE(beyondLastWrite);
    EXPECT_GT(failures, 10);
  }
}

// A full disk when the new file grows is reported by the growth itself, so
// the allocator can still grow it by less: a single refused reservation is
// absorbed and the run makes the whole file; a lasting one fails the run with
// the old files as they were.
TEST_F(CompactDataFileTest, AFullDiskAtAGrowthIsAnsweredWhereTheFileGrows) {
  fixtures::DataBuildOptions o;
  o.records = 12;
  o.deleteEvery = 4;
  BuildAndOpen(o);
  const auto before = Snapshot();
  {
    SCOPED_TRACE("once");
    Target("New.QzD");
    tbx::ResetFileControls();
    tbx::FailFileReserve(1, kDskFulErr);
    SavedDataFileState saved;
    ASSERT_EQ(CompactDataFile(CompactionParams{}, &saved), 0);
    tbx::ResetFileControls();
    ExpectCompactedThenBackToTheOld();
    ASSERT_EQ(Snapshot(), before);
  }
  {
    SCOPED_TRACE("lasting");
    Target("New.QzD");
    tbx::ResetFileControls();
    tbx::FailFileReserve(1, kDskFulErr, true);
    SavedDataFileState saved;
    EXPECT_NE(CompactDataFile(CompactionParams{}, &saved), 0);
    tbx::ResetFileControls();
    EXPECT_EQ(saved.failed, 1);
    auto after = Snapshot();
    EXPECT_FALSE(after.count("New.QzD"));
    EXPECT_EQ(after, before);
  }
}

// The new data file and its companion take their names both or neither: a
// rename that fails at any step leaves an old target and its companion as
// they were, and nothing else behind.
TEST_F(CompactDataFileTest, AFailedRenameLeavesTheOldTargetAndItsCompanionAsTheyWere) {
  fixtures::DataBuildOptions o;
  o.records = 5;
  BuildAndOpen(o);
  const auto before = Snapshot();
  bool beyondLastRename = false;
  int failures = 0;
  for (int64_t n = 1; n < 20 && !beyondLastRename; ++n) {
    SCOPED_TRACE(n);
    Target("New.QzD");
    {
      std::ofstream(PathOf("New.QzD"), std::ios::binary) << "keep";
    }
    {
      std::ofstream(PathOf("New.QzR"), std::ios::binary) << "keep its companion";
    }
    tbx::ResetFileControls();
    tbx::FailFileRename(n, kIOErr);
    const int16_t err = CompactDataFile(CompactionParams{}, nullptr);
    const int64_t renames = tbx::FileRenameCount();
    tbx::ResetFileControls();
    if (err == 0) {
      beyondLastRename = renames < n;
      Reopen("New.QzD");
      ExpectCompacted(1, Live(), "New.QzD");
      CloseDatabaseAfterFailure();
      ResetEngine();
      std::filesystem::remove(PathOf("New.QzD"));
      std::filesystem::remove(PathOf("New.QzR"));
      ASSERT_EQ(OpenDatabase(0, Structure()), 0);
      continue;
    }
    ++failures;
    auto after = Snapshot();
    EXPECT_EQ(after["New.QzD"], std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
    const std::string companion = "keep its companion";
    EXPECT_EQ(after["New.QzR"], std::vector<uint8_t>(companion.begin(), companion.end()));
    after.erase("New.QzD");
    after.erase("New.QzR");
    ASSERT_EQ(after, before);
  }
  EXPECT_TRUE(beyondLastRename);
  EXPECT_GE(failures, 2);
}

TEST_F(CompactDataFileTest, BigEndianSourceBecomesANativeFileWithTheSameRecords) {
  fixtures::DataBuildOptions o;
  o.records = 9;
  o.deleteEvery = 4;
  OpenBigEndianTwin(o);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  ASSERT_FALSE(gDataFile.native);
  InstallIndexLayer();
  const auto before = Snapshot("twin");
  Target("twin/New.QzD");
  CompactDataCounts counts;
  // Its indexes are made before it takes its name, and it is clean then.
  const RenameWatch::Seen seen = CompactWatchingTheRename(&counts);
  EXPECT_EQ(seen.flushState, 0);
  EXPECT_GT(seen.indexCount, 0);
  EXPECT_GT(counts.indexesRebuilt, 0);
  EXPECT_EQ(counts.recordsCopied, 2 * int32_t(Live().size()));
  Reopen("twin/New.QzD");
  EXPECT_TRUE(gDataFile.native);
  EXPECT_EQ(pseudo_test::LE32(ReadBytes("twin/New.QzD"), 0), 0xfeffffffu);
  for (int16_t t = 1; t <= 2; ++t) ExpectCompacted(t, Live(), "twin/New.QzD");
  // Its indexes were made again from the records: the first table's long
  // integer index finds every record under its own value.
  EXPECT_GT(gDataFile.indexCount, 0);
  ExpectIndexesAgreeWithRecords();
  auto after = Snapshot("twin");
  after.erase("New.QzD");
  after.erase("New.QzR");
  EXPECT_EQ(after, before);
}

// The bytes of every table's field list and of the subtables' below them.
std::vector<std::vector<uint8_t>> FieldLists() {
  std::vector<std::vector<uint8_t>> out;
  std::vector<TbxHandle> lists;
  for (int16_t t = 1; t <= EngineTableCount(); ++t) lists.push_back(EngineTableDescriptor(t));
  for (size_t k = 0; k < lists.size() && k < 64; ++k) {
    const TbxHandle list = lists[k];
    if (!list) continue;
    const auto* b = static_cast<const uint8_t*>(TbxHandleDeref(list));
    out.emplace_back(b, b + TbxHandleGetSize(list));
    const DescriptorView d(list);
    for (int16_t f = 1; f <= d.FieldCount(); ++f)
      if (d.FieldType(f) == kFieldSubtable)
        lists.push_back(EngineSubtableDescriptor(d.SubtableId(f)));
  }
  return out;
}

// A source in the other byte order has its indexes made again on the new
// file: a failure anywhere after that leaves the structure's fields naming
// the old file's indexes, as they did.
TEST_F(CompactDataFileTest, AFailureAfterTheIndexesWereMadeAgainLeavesTheFieldsAsTheyWere) {
  fixtures::DataBuildOptions o;
  o.records = 6;
  o.deleteEvery = 0;
  o.external = false;
  o.subrecords = 0;
  OpenBigEndianTwin(o);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  InstallIndexLayer();
  const std::vector<std::vector<uint8_t>> fields = FieldLists();
  int failures = 0;
  bool beyondLastWrite = false;
  for (int64_t n = 1; n < 2000 && !beyondLastWrite; ++n) {
    SCOPED_TRACE(n);
    Target("twin/New.QzD");
    tbx::ResetFileControls();
    tbx::FailFileWrite(n, kIOErr, true);
    const int16_t err = CompactDataFile(CompactionParams{}, nullptr);
    const int64_t writes = tbx::FileWriteCount();
    tbx::ResetFileControls();
    if (err == 0) {
      beyondLastWrite = writes < n;
      if (beyondLastWrite) break;
      CloseDatabaseAfterFailure();
      ResetEngine();
      std::filesystem::remove(PathOf("twin/New.QzD"));
      std::filesystem::remove(PathOf("twin/New.QzR"));
      ASSERT_EQ(OpenDatabase(0, Structure("twin/Base.QzB")), 0);
      InstallIndexLayer();
      continue;
    }
    ++failures;
    ASSERT_EQ(FieldLists(), fields);
  }
  EXPECT_TRUE(beyondLastWrite);
  EXPECT_GT(failures, 10);
}

}  // namespace
