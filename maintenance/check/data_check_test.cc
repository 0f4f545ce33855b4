// The data file check on a fixture database damaged at known places: what it
// reports, what it registers, and what survives its repair.
#include "maintenance/check/data_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/context/engine_services.h"
#include "engine/index/index_create.h"
#include "engine/index/index_descriptor.h"
#include "engine/index/index_layer.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_pending.h"
#include "engine/index/index_tree.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/data_format.h"
#include "engine/cache/cache_flush.h"
#include "engine/cache/record_cache.h"
#include "engine/records/record_load.h"
#include "kernel/containers/byte_routines.h"
#include "maintenance/app/engine_reporter.h"
#include "maintenance/check/check_test_support.h"
#include "maintenance/check/occupancy_map.h"
#include "maintenance/progress/cadran.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/database/database_test_support.h"
#include "maintenance/registers/companion_files.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/segments/data_segments.h"
#include "engine/datafile/allocation.h"
#include "engine/records/table_states.h"
#include "platform/tbx_files.h"
#include "resources/pseudo/resource_access.h"

namespace {

using check_test::Item;

using check_test::kBig;  // with an index on "Big"
using check_test::kSmall;
constexpr int32_t kRecords = 12;
constexpr int32_t kDeleteEvery = 4;  // records 3, 7 and 11 are deleted

std::string RecordText(int32_t record, int16_t table, int16_t problem) {
  return Item(8001, 1) + std::to_string(record) + Item(8001, 2) + std::to_string(table) + ": " +
         Item(8000, problem);
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < list.size()) {
    const size_t end = list.find('\r', at);
    out.push_back(list.substr(at, end - at));
    at = end == std::string::npos ? list.size() : end + 1;
  }
  return out;
}

int Count(const std::vector<std::string>& lines, const std::string& line) {
  return int(std::count(lines.begin(), lines.end(), line));
}

int16_t gTagRepairCalls = 0;
int16_t FakeTagRepair(bool) {
  ++gTagRepairCalls;
  return 0;
}

class DataCheckTest : public database_test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    texts_.Open();
    check_test::ResetCheckLog();
    SetDataTagRepair(nullptr);
    gTagRepairCalls = 0;
  }
  void TearDown() override {
    SetDataTagRepair(nullptr);
    check_test::ResetCheckLog();
    ResetPendingIndexesForTests();
    DatabaseTest::TearDown();
    texts_.Close();
  }

  // The fixture database, open, with an index on field "Big" of table 1
  // built from its records and everything flushed.
  void BuildAndOpen() {
    fixtures::DataBuildOptions o;
    o.records = kRecords;
    o.deleteEvery = kDeleteEvery;
    BuildDatabase(fixtures::EveryTypeTables(), o);
    ASSERT_EQ(OpenDatabase(0, Structure()), 0) << testing::PrintToString(questions_.asked);
    InstallIndexLayer();
    check_test::IndexFieldBig();
    ASSERT_EQ(IndexRecords(), Live(kBig));
  }

 public:
  // The damage helpers, used by the table of cases.
  static bool Deleted(int32_t r) { return (r + 1) % kDeleteEvery == 0; }
  static std::set<int32_t> Live(int16_t, const std::set<int32_t>& damaged = {}) {
    std::set<int32_t> out;
    for (int32_t r = 0; r < kRecords; ++r)
      if (!Deleted(r) && !damaged.count(r)) out.insert(r);
    return out;
  }

  // The records the index on "Big" holds.
  static std::set<int32_t> IndexRecords() {
    std::set<int32_t> out;
    for (int16_t i = 1; i <= gDataFile.indexCount; ++i) {
      IndexDescriptor d;
      if (!GetIndexDescriptor(i, &d) || d.keyKind == kIndexFreeSlotKind) continue;
      if (!BeginIndexUpdate(i)) return {};
      std::vector<IndexWorkEntry> entries;
      const int16_t err = IndexTreeEntries(&entries);
      EndIndexUpdate();
      if (err != 0) return {};
      for (const IndexWorkEntry& e : entries) out.insert(e.record);
    }
    return out;
  }

  static DataAddress Address(int16_t table, int32_t record, int32_t* length = nullptr) {
    int32_t ignored = 0;
    return GetRecordAddress(record, table, length ? length : &ignored);
  }
  std::vector<uint8_t> Bytes(int64_t at, size_t n) const {
    std::ifstream f(PathOf("Base.QzD"), std::ios::binary);
    f.seekg(at);
    std::vector<uint8_t> b(n);
    f.read(reinterpret_cast<char*>(b.data()), std::streamsize(n));
    return b;
  }
  void Patch(int64_t at, const std::vector<uint8_t>& bytes) const {
    check_test::PatchFile(PathOf("Base.QzD"), at, bytes);
  }
  void Patch16(int64_t at, uint16_t v) const { Patch(at, {uint8_t(v), uint8_t(v >> 8)}); }
  void Patch32(int64_t at, uint32_t v) const {
    Patch(at, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
  }
  int32_t PackedLength(DataAddress a) const { return int32_t(pseudo_test::LE32(Bytes(a, 14), 10)); }
  // Writes the checksum of the block's image as it now stands.
  void RefreshChecksum(DataAddress a) const {
    const int32_t length = PackedLength(a);
    const std::vector<uint8_t> image = Bytes(a + 14, size_t(length));
    Patch16(a + 2, XorWords(image.data(), uint16_t(length & 0xffff)));
  }
  // The bitmap bit of the block at address a (first segment): clears it.
  void FreeFirstBlock(DataAddress a) const {
    const int32_t blockSize = gDataFile.segments[0].blockSize;
    const int32_t block = a / blockSize;
    const DataAddress page =
        DataAddress(pseudo_test::LE32(Bytes(blockSize + 512 + 4 * (block / 4096), 4), 0));
    const int64_t at = page + (block % 4096) / 8;
    const uint8_t byte = Bytes(at, 1)[0];
    Patch(at, {uint8_t(byte & ~(1u << (block % 8)))});
  }
  DataAddress RootPage(int32_t* length = nullptr) const {
    IndexDescriptor d;
    EXPECT_TRUE(GetIndexDescriptor(1, &d));
    int32_t ignored = 0;
    return GetIndexPageAddress(d.root, 1, length ? length : &ignored);
  }

 protected:
  CheckDataParams Check(bool repair) { return check_test::RunDataCheck(repair); }

  std::vector<int32_t> Registered(int16_t table) const {
    int32_t buffer[50];
    const int32_t n = ReadRecordDamageRegister(table, buffer, 50, nullptr);
    return std::vector<int32_t>(buffer, buffer + std::clamp(n, 0, 50));
  }
  std::vector<int32_t> RegisteredIndexes() const {
    int32_t buffer[10];
    const int32_t n = ReadIndexDamageRegister(buffer, 10, nullptr);
    return std::vector<int32_t>(buffer, buffer + std::clamp(n, 0, 10));
  }

  // Every record of the table that should be there loads and holds its
  // values; the others are deleted.
  void ExpectRecords(int16_t table, const std::set<int32_t>& live) {
    for (int32_t r = 0; r < kRecords; ++r) {
      SCOPED_TRACE("table " + std::to_string(table) + " record " + std::to_string(r));
      const DataAddress a = Address(table, r);
      if (!live.count(r)) {
        EXPECT_LT(a, 0);
        continue;
      }
      ASSERT_GT(a, 0);
      RecordCacheRemove(r, table);
      GotoRecord(table, r, true, nullptr);
      TableState* s = CurrentTableState(table);
      ASSERT_TRUE(s->record.id);
      EXPECT_EQ(fixtures::CompareWithExpected(EngineTableDescriptor(table), s->record, r), "");
      TableReleaseCurrent(table);
    }
  }

  check_test::AppTexts texts_;
};

TEST_F(DataCheckTest, SoundFileIsMarkedCleanAndItsRegistersCleared) {
  BuildAndOpen();
  RegisterDamagedRecordEntry(kBig, 2);
  RegisterDamagedRecordEntry(kSmall, 4);
  RegisterDamagedIndex(1);
  // Found not closed cleanly at opening: the check clears the mark the
  // flushes kept.
  gDataFile.header.flushState = 6;
  gDataFile.uncleanMark = 6;
  const CheckDataParams p = Check(false);
  EXPECT_EQ(gDataFile.uncleanMark, 0);
  EXPECT_EQ(p.result.lines, Item(8002, 1) + "\r");
  EXPECT_EQ(p.result.summaryItem, 1);
  EXPECT_EQ(p.stopped, 0);
  EXPECT_TRUE(p.result.markedClean);
  const std::vector<uint8_t> header = Bytes(0, 8);
  EXPECT_EQ(header[4], 0);
  EXPECT_EQ(pseudo_test::LE16(header, 6), 0xffff);
  EXPECT_TRUE(Registered(kBig).empty());
  EXPECT_TRUE(Registered(kSmall).empty());
  EXPECT_TRUE(RegisteredIndexes().empty());
  // The summary went to the dialog's report.
  EXPECT_NE(std::find(questions_.asked.begin(), questions_.asked.end(), "report:" + Item(8002, 1)),
            questions_.asked.end())
      << testing::PrintToString(questions_.asked);
  int16_t y = 0, m = 0, d = 0;
  EXPECT_TRUE(ReadOperationDate(3, &y, &m, &d));
  EXPECT_TRUE(ReadOperationDate(6, &y, &m, &d));
  EXPECT_TRUE(ReadOperationDate(7, &y, &m, &d));
  EXPECT_FALSE(ReadOperationDate(4, &y, &m, &d));
}

TEST_F(DataCheckTest, RepairListPutsItsRecordsAtTheChainHeadInOrder) {
  BuildAndOpen();
  ASSERT_EQ(TableDeletedChainHead(kSmall), 11);  // the chain runs 11, 7, 3
  AddRepairItem(5, kSmall);
  AddRepairItem(9, kSmall);
  AddRepairItem(7, kSmall);  // already deleted: left alone, the chain gets no loop
  RepairApplyResult result;
  ApplyRepairList(&result);
  EmptyRepairList();
  EXPECT_EQ(result.failed, 0);
  EXPECT_EQ(result.recordsDeleted, 2);
  EXPECT_EQ(TableDeletedChainHead(kSmall), 9);
  EXPECT_EQ(Address(kSmall, 9), ~5);
  EXPECT_EQ(Address(kSmall, 5), ~11);
  EXPECT_EQ(Address(kSmall, 7), ~3);
  EXPECT_EQ(RecordsInTable(kSmall), kRecords - 5);
  ExpectRecords(kSmall, Live(kSmall, {5, 9}));
}

TEST_F(DataCheckTest, CheckOfOneTableNeverMarksCleanAndClearsOnlyItsRegister) {
  BuildAndOpen();
  RegisterDamagedRecordEntry(kBig, 2);
  RegisterDamagedRecordEntry(kSmall, 4);
  DataFileWriteState(6, 0);
  CheckDataParams p;
  p.records.checkRecords = 1;
  p.records.items = {{kSmall, -1}};
  CheckDataFile(p);
  EXPECT_EQ(p.result.summaryItem, 1);
  EXPECT_FALSE(p.result.markedClean);
  EXPECT_EQ(Bytes(0, 8)[4], 6);
  EXPECT_EQ(Registered(kBig), std::vector<int32_t>{2});
  EXPECT_TRUE(Registered(kSmall).empty());
  // Records only: no index date.
  int16_t y = 0, m = 0, d = 0;
  EXPECT_TRUE(ReadOperationDate(6, &y, &m, &d));
  EXPECT_FALSE(ReadOperationDate(7, &y, &m, &d));
}

// What a damage case expects of the check.
struct Expected {
  std::vector<std::pair<std::string, int>> lines;  // each line and how often it appears
  std::vector<int32_t> registeredBig;              // 'RegR' of table 1 after the check
  std::vector<int32_t> registeredSmall;            // 'RegR' of table 2
};

struct DamageCase {
  const char* name;
  // Damages the open fixture and says what the check must report.
  std::function<Expected(DataCheckTest&)> damage;
  int16_t summary;  // 0: file damage ('STR#' 8002 item 3)
  bool file;
  bool indexRegistered;
};

class DamageTest : public DataCheckTest, public testing::WithParamInterface<int> {};

std::string PageText(int32_t page, int16_t problem) {
  return Item(8001, 3) + "[Everything]Big" + Item(8001, 4) + std::to_string(page) + ": " +
         Item(8000, problem);
}

// The record whose block follows the given one's most closely, in either table.
std::pair<int16_t, int32_t> NextRecord(DataAddress after) {
  std::pair<int16_t, int32_t> best{0, -1};
  DataAddress bestAt = 0x7fffffff;
  for (const int16_t t : {kBig, kSmall}) {
    for (int32_t r = 0; r < kRecords; ++r) {
      int32_t length = 0;
      const DataAddress a = GetRecordAddress(r, t, &length);
      if (a > after && a < bestAt && AddressSegmentIndex(a) == AddressSegmentIndex(after)) {
        bestAt = a;
        best = {t, r};
      }
    }
  }
  return best;
}

// Flips one character of "Key" in record r of table 2 (its checksum then
// no longer matches).
void SpoilChecksum(DataCheckTest& t, int32_t r) {
  const DataAddress a = t.Address(kSmall, r);
  const int64_t at = a + 14 + 8 + 2 * 4 + 1;
  t.Patch(at, {uint8_t(t.Bytes(at, 1)[0] ^ 0x21)});
}

const DamageCase kDamageCases[] = {
    {"blocks of a record marked free",
     [](DataCheckTest& t) {
       t.FreeFirstBlock(t.Address(kSmall, 5));
       // Reported in both passes: the bitmap calls the block free in each.
       return Expected{{{RecordText(5, kSmall, 6), 2}}, {}, {5}};
     },
     0, true, false},
    {"two records sharing a block",
     [](DataCheckTest& t) {
       const DataAddress a = t.Address(kSmall, 5);
       const auto [table, record] = NextRecord(a);
       EXPECT_GT(record, 0);
       const DataAddress b = t.Address(table, record);
       // Record 5's block now runs into the first block of the next record.
       t.Patch32(a + 10, uint32_t(b - a - 14 + 1));
       t.RefreshChecksum(a);
       // The first pass meets table 1 first, the second pass table 2 first:
       // each pass names the record it meets second, and only the first
       // pass registers.  Record 5's address entry no longer stores its
       // block's length.
       Expected e{{{RecordText(5, kSmall, 6), 1},
                   {RecordText(record, table, 6), 1},
                   {RecordText(5, kSmall, 4), 1}},
                  {},
                  {5}};
       if (table == kSmall) e.registeredSmall = {std::min(5, record), std::max(5, record)};
       return e;
     },
     0, true, false},
    {"a deleted-record chain that loops",
     [](DataCheckTest&) {
       // The chain runs 11, 7, 3: 3 now leads back to 11.
       EXPECT_EQ(SetRecordAddress(3, kSmall, ~11, 0), 0);
       CacheFlushNow(true);
       return Expected{{{"[Small]: " + Item(8000, 9), 1}}, {}, {}};
     },
     0, true, false},
    {"a checksum that does not match",
     [](DataCheckTest& t) {
       SpoilChecksum(t, 5);
       // Both passes read the data again.
       return Expected{{{RecordText(5, kSmall, 8), 2}}, {}, {5}};
     },
     2, false, false},
    {"a packed image with no fields",
     [](DataCheckTest& t) {
       const DataAddress a = t.Address(kSmall, 5);
       t.Patch16(a + 14 + 4, 0);
       t.RefreshChecksum(a);
       return Expected{{{RecordText(5, kSmall, 5), 1}}, {}, {5}};
     },
     2, false, false},
    {"an index page with 0 entries",
     [](DataCheckTest& t) {
       t.Patch16(t.RootPage() + 2, 0);
       return Expected{{{PageText(0, 7), 1}}, {}, {}};
     },
     2, false, true},
    {"an index page with 257 entries",
     [](DataCheckTest& t) {
       t.Patch16(t.RootPage() + 2, 257);
       return Expected{{{PageText(0, 7), 1}}, {}, {}};
     },
     2, false, true},
    {"a deleted entry that the chain does not reach",
     [](DataCheckTest&) {
       // The chain runs 11, 7, 3; its head now skips 11.
       DataTableEntry entry;
       EXPECT_TRUE(GetTableEntry(kSmall, &entry));
       entry.deletedHead = 7;
       EXPECT_TRUE(PutTableEntry(kSmall, entry));
       EngineTable(kSmall)->liveRecords = -1;
       // Record 11's entry may as well be a damaged one of an intact record:
       // only its tag can tell.
       return Expected{{{RecordText(11, kSmall, 11), 1}}, {}, {}};
     },
     0, true, false},
    {"a bitmap page that cannot be read",
     [](DataCheckTest& t) {
       t.Patch32(gDataFile.segments[0].blockSize + 512, 0x7fffff00);
       return Expected{{{Item(8003, 3) + " 1: " + Item(8000, 1), 1}}, {}, {}};
     },
     4, true, false},
    {"a block header naming another record",
     [](DataCheckTest& t) {
       const DataAddress a = t.Address(kSmall, 5);
       t.Patch32(a + 6, uint32_t(6 << 8 | kSmall));
       return Expected{{{RecordText(5, kSmall, 3), 1}}, {}, {5}};
     },
     0, true, false},
    // The first record of a page is read as the page is loaded, the others
    // from the page already loaded: damage is found at either place, and at
    // the table's last record.
    {"a checksum that does not match in the first record",
     [](DataCheckTest& t) {
       SpoilChecksum(t, 0);
       return Expected{{{RecordText(0, kSmall, 8), 2}}, {}, {0}};
     },
     2, false, false},
    {"a checksum that does not match in the last record",
     [](DataCheckTest& t) {
       SpoilChecksum(t, 10);
       return Expected{{{RecordText(10, kSmall, 8), 2}}, {}, {10}};
     },
     2, false, false},
    {"a number with no address between two sound records",
     [](DataCheckTest&) {
       EXPECT_EQ(SetRecordAddress(6, kSmall, 0, 0), 0);
       CacheFlushNow(true);
       return Expected{{{RecordText(6, kSmall, 11), 1}}, {}, {}};
     },
     0, true, false},
    {"an address entry whose length is not its block's",
     [](DataCheckTest& t) {
       int32_t length = 0;
       const DataAddress a = t.Address(kSmall, 5, &length);
       EXPECT_EQ(SetRecordAddress(5, kSmall, a, length + 2), 0);
       CacheFlushNow(true);
       return Expected{{{RecordText(5, kSmall, 4), 1}}, {}, {5}};
     },
     0, true, false},
};

TEST_P(DamageTest, CheckReportsAndRegisters) {
  const DamageCase& c = kDamageCases[GetParam()];
  SCOPED_TRACE(c.name);
  BuildAndOpen();
  const Expected e = c.damage(*this);
  const CheckDataParams p = Check(false);
  const std::vector<std::string> lines = Split(p.result.lines);
  for (const auto& [line, times] : e.lines) EXPECT_EQ(Count(lines, line), times) << line;
  EXPECT_EQ(p.result.fileDamage, c.file);
  EXPECT_EQ(p.result.summaryItem, c.summary ? c.summary : 3);
  EXPECT_FALSE(p.result.markedClean);
  EXPECT_EQ(Registered(kSmall), e.registeredSmall);
  EXPECT_EQ(Registered(kBig), e.registeredBig);
  EXPECT_EQ(RegisteredIndexes().size(), c.indexRegistered ? 1u : 0u);
  // Every line of the list is one the case expects, or the summary.
  for (const std::string& line : lines) {
    bool known = line == Item(8002, p.result.summaryItem);
    for (const auto& [want, times] : e.lines) known = known || line == want;
    EXPECT_TRUE(known) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamageTest, testing::Range(0, int(std::size(kDamageCases))));

// Record and index damage only: the repair deletes the damaged records,
// drops the bad pages, rebuilds the index and leaves a sound file.
TEST_F(DataCheckTest, RepairOfRecordAndIndexDamageLeavesASoundFile) {
  struct Case {
    const char* name;
    int caseIndex;
    std::set<int32_t> lostSmall;
  };
  const Case cases[] = {
      {"checksum", 3, {5}},
      {"packed image", 4, {5}},
      {"index page count 0", 5, {}},
      {"index page count 257", 6, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildAndOpen();
    kDamageCases[c.caseIndex].damage(*this);
    const CheckDataParams repair = Check(true);
    EXPECT_EQ(repair.result.summaryItem, 5);
    EXPECT_TRUE(repair.result.repaired);
    EXPECT_TRUE(repair.result.markedClean);
    EXPECT_EQ(gTagRepairCalls, 0);
    ExpectRecords(kSmall, Live(kSmall, c.lostSmall));
    ExpectRecords(kBig, Live(kBig));
    EXPECT_EQ(IndexRecords(), Live(kBig));
    const CheckDataParams again = Check(false);
    EXPECT_EQ(again.result.lines, Item(8002, 1) + "\r");
    EXPECT_EQ(again.result.summaryItem, 1);
    int16_t y = 0, m = 0, d = 0;
    EXPECT_TRUE(ReadOperationDate(4, &y, &m, &d));
    CloseDatabaseAfterFailure();
    ResetEngine();
    ResetPendingIndexesForTests();
    std::filesystem::remove(PathOf("Base.QzB"));
    std::filesystem::remove(PathOf("Base.QzD"));
    std::filesystem::remove(PathOf("Base.QzR"));
    std::filesystem::remove(PathOf("Base.RSR"));
    questions_.asked.clear();
  }
}

TEST_F(DataCheckTest, RepairOfFileDamageRebuildsTheFileFromItsTags) {
  BuildAndOpen();
  kDamageCases[0].damage(*this);  // record 5 of table 2: its block marked free
  TbxFileSpec target;
  ASSERT_EQ(TbxPathToFileSpec(PathOf("Base_2.QzD"), &target), kFnfErr);  // not made yet
  questions_.PushFile(target);  // where the rebuilt data file goes
  const CheckDataParams p = Check(true);
  EXPECT_TRUE(p.result.fileDamage);
  EXPECT_EQ(p.result.tagRepairResult, 0) << testing::PrintToString(questions_.asked);
  ExpectRecords(kSmall, Live(kSmall));
  ExpectRecords(kBig, Live(kBig));
  const CheckDataParams again = Check(false);
  EXPECT_EQ(again.result.lines, Item(8002, 1) + "\r");
}

TEST_F(DataCheckTest, DeletedEntryTheChainDoesNotReachIsRepairedFromTheTags) {
  BuildAndOpen();
  kDamageCases[7].damage(*this);
  TbxFileSpec target;
  ASSERT_EQ(TbxPathToFileSpec(PathOf("Base_2.QzD"), &target), kFnfErr);
  questions_.PushFile(target);
  const CheckDataParams p = Check(true);
  EXPECT_EQ(Count(Split(p.result.lines), RecordText(11, kSmall, 11)), 1);
  EXPECT_EQ(p.result.tagRepairResult, 0) << testing::PrintToString(questions_.asked);
  // Record 11 was deleted: its block holds no record any more, and its
  // number goes back on the chain.
  ExpectRecords(kSmall, Live(kSmall));
  ExpectRecords(kBig, Live(kBig));
  const CheckDataParams again = Check(false);
  EXPECT_EQ(again.result.lines, Item(8002, 1) + "\r");
}

TEST_F(DataCheckTest, RepairOfFileDamageGoesToTheRepairByTags) {
  BuildAndOpen();
  SetDataTagRepair(&FakeTagRepair);
  kDamageCases[0].damage(*this);
  const CheckDataParams p = Check(true);
  EXPECT_TRUE(p.result.fileDamage);
  EXPECT_EQ(gTagRepairCalls, 1);
  EXPECT_EQ(p.result.summaryItem, 0);
  EXPECT_FALSE(p.result.repaired);
  // Nothing was deleted by the check itself.
  ExpectRecords(kSmall, Live(kSmall));
}

// A progress object that asks to stop, as its Stop button does, when the
// first table's level opens.
class StoppingCadran : public ACadran {
 public:
  using ACadran::ACadran;
  void Reopen(TbxConstPString title, uint8_t kind, uint32_t style) override {
    if (!asked_) OperationInterrupted = 1;
    asked_ = true;
    ACadran::Reopen(title, kind, style);
  }

 private:
  bool asked_ = false;
};

TEST_F(DataCheckTest, StopQuestionContinuesOrStopsEverything) {
  BuildAndOpen();
  const auto stopping = [](TbxConstPString title, uint8_t kind, uint32_t style, uint8_t) {
    return static_cast<ACadran*>(new StoppingCadran(title, kind, style));
  };
  SetProgressFactory(stopping);
  questions_.Push(true);  // continue
  CheckDataParams p = Check(false);
  EXPECT_EQ(p.stopped, 0);
  EXPECT_EQ(p.result.summaryItem, 1);
  EXPECT_TRUE(p.result.markedClean);
  EXPECT_TRUE(questions_.answers.empty());

  DataFileWriteState(6, 0);
  questions_.Push(false);  // do not continue
  questions_.Push(true);   // stop everything
  p = Check(false);
  EXPECT_EQ(p.stopped, 1);
  EXPECT_FALSE(p.result.markedClean);
  EXPECT_EQ(p.result.summaryItem, 0);
  EXPECT_EQ(Count(Split(p.result.lines), Item(8004, 4)), 1);
  EXPECT_EQ(Bytes(0, 8)[4], 6);
  SetProgressFactory(nullptr);
}

// A progress object that counts every update, unthrottled: how many numbers
// the check stepped through, 64 at a time.
class CountingCadran : public ACadran {
 public:
  CountingCadran(TbxConstPString title, uint8_t kind, uint32_t style)
      : ACadran(title, kind, style) {
    flags_ |= kCadranNoThrottle;
  }
  void Reopen(TbxConstPString title, uint8_t kind, uint32_t style) override {
    ACadran::Reopen(title, kind, style);
    flags_ |= kCadranNoThrottle;
  }
  void Draw(bool) override { ++updates; }
  static inline int64_t updates = 0;
};

TEST_F(DataCheckTest, AddressPagesThatCannotBeReadAreSteppedOverWhole) {
  BuildAndOpen();
  // Table 2's entry claims 64 full address pages, with its page directory
  // outside the file: 262,144 numbers, none readable.  (A damaged entry can
  // claim 4096 pages in each table.)
  constexpr int32_t kPages = 64;
  DataTableEntry entry;
  ASSERT_TRUE(GetTableEntry(kSmall, &entry));
  entry.recordCount = kPages * kRecordAddressPageEntries;
  entry.pageCount = kPages;
  entry.directory = 0x7fffff00;
  ASSERT_TRUE(PutTableEntry(kSmall, entry));
  CacheFlushNow(true);
  CountingCadran::updates = 0;
  SetProgressFactory([](TbxConstPString title, uint8_t kind, uint32_t style, uint8_t) {
    return static_cast<ACadran*>(new CountingCadran(title, kind, style));
  });
  const CheckDataParams p = Check(false);
  SetProgressFactory(nullptr);
  EXPECT_TRUE(p.result.fileDamage);
  EXPECT_FALSE(p.result.markedClean);
  // Each page is reported once, at its first number.
  const std::vector<std::string> lines = Split(p.result.lines);
  for (const int32_t first : {0, 4096, (kPages - 1) * 4096})
    EXPECT_EQ(Count(lines, RecordText(first, kSmall, 1)), 1) << first;
  EXPECT_EQ(Count(lines, RecordText(1, kSmall, 1)), 0);
  EXPECT_EQ(Registered(kBig), std::vector<int32_t>{});
  // One step per page, not one per 64 numbers (4096 for the table).
  EXPECT_LT(CountingCadran::updates, 3 * kPages);
}

TEST_F(DataCheckTest, ANegativeRecordCountNamesNoRecord) {
  BuildAndOpen();
  DataTableEntry entry;
  ASSERT_TRUE(GetTableEntry(kSmall, &entry));
  entry.recordCount = INT32_MIN;
  ASSERT_TRUE(PutTableEntry(kSmall, entry));
  CacheFlushNow(true);
  const CheckDataParams p = Check(false);
  EXPECT_TRUE(p.result.fileDamage);
  EXPECT_FALSE(p.result.markedClean);
  EXPECT_EQ(Registered(kSmall), std::vector<int32_t>{});
  EXPECT_EQ(Registered(kBig), std::vector<int32_t>{});
  for (const std::string& line : Split(p.result.lines))
    EXPECT_EQ(line.find(Item(8001, 1)), std::string::npos) << line;
}

TEST_F(DataCheckTest, ErrorLimitStopsTheCheckWithoutAQuestion) {
  BuildAndOpen();
  for (const int32_t r : {0, 1, 2, 4, 5}) {
    const DataAddress a = Address(kSmall, r);
    const int64_t at = a + 14 + 8 + 2 * 4 + 1;
    Patch(at, {uint8_t(Bytes(at, 1)[0] ^ 0x21)});
  }
  gToolPreferences.errorLimit = 2;
  const CheckDataParams p = Check(false);
  const std::vector<std::string> lines = Split(p.result.lines);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], RecordText(0, kSmall, 8));
  EXPECT_EQ(lines[1], RecordText(1, kSmall, 8));
  EXPECT_EQ(lines[2], Item(8021, 45));
  EXPECT_EQ(Count(lines, RecordText(4, kSmall, 8)), 0);
  EXPECT_EQ(p.stopped, 1);
  EXPECT_FALSE(p.result.markedClean);
  for (const std::string& q : questions_.asked)
    EXPECT_EQ(q.rfind("confirm:", 0), std::string::npos) << q;
  // A repair runs without the limit.
  const CheckDataParams repair = Check(true);
  EXPECT_EQ(Count(Split(repair.result.lines), Item(8021, 45)), 0);
  EXPECT_EQ(repair.result.summaryItem, 5);
  ExpectRecords(kSmall, Live(kSmall, {0, 1, 2, 4, 5}));
}

TEST_F(DataCheckTest, SegmentShorterThanItsRecordedSizeIsReportedAndNeverGrown) {
  BuildAndOpen();
  const auto size = std::filesystem::file_size(PathOf("Base.QzD"));
  const uintmax_t shorter = uintmax_t(gDataFile.segments[0].size) - 300;
  ASSERT_LT(shorter, size);
  std::filesystem::resize_file(PathOf("Base.QzD"), shorter);
  const CheckDataParams p = Check(false);
  const std::vector<std::string> lines = Split(p.result.lines);
  EXPECT_EQ(Count(lines, Item(8003, 1) + " 1: " + Item(8000, 4)), 1) << p.result.lines;
  EXPECT_TRUE(p.result.fileDamage);
  EXPECT_EQ(std::filesystem::file_size(PathOf("Base.QzD")), shorter);
}

}  // namespace

namespace {

// One byte damaged at a time, at places spread over the whole file: the
// check reports or passes, never reads outside the file or grows it.
TEST_F(DataCheckTest, ByteDamageAnywhereIsReportedWithoutHarm) {
  BuildAndOpen();
  const auto size = std::filesystem::file_size(PathOf("Base.QzD"));
  const std::vector<uint8_t> original = ReadBytes("Base.QzD");
  int damaged = 0;
  // About 60 places; an odd stride lands on every kind of structure.
  const uint64_t stride = (size / 60) | 1;
  for (uint64_t at = 64; at < size; at += stride) {
    SCOPED_TRACE(at);
    const uint8_t byte = original[size_t(at)];
    Patch(int64_t(at), {uint8_t(byte ^ 0xa5)});
    const CheckDataParams p = Check(false);
    if (p.result.summaryItem != 1) ++damaged;
    EXPECT_EQ(std::filesystem::file_size(PathOf("Base.QzD")), size);
    Patch(int64_t(at), {byte});
    IndexPageCacheReset();
    for (int16_t t = 1; t <= EngineTableCount(); ++t) ReleaseTableAddressCaches(t);
  }
  EXPECT_GT(damaged, 0);
}

}  // namespace

// A segment added while the database is in use whose files, segment table or
// header cannot be written is taken away again: the file keeps its old
// segment table, the data check finds it sound after a reopening, and every
// record is there.  Each write of the addition fails in turn, once and from
// then on.
TEST_F(DataCheckTest, FailedSegmentAdditionLeavesASoundFileWithEveryRecord) {
  BuildAndOpen();
  ASSERT_EQ(ResPutByte(TbxFourCC("SGGA"), -1, 1), 0);
  for (const bool persistent : {false, true}) {
    // Each round ends with the segment added: the next starts from two.
    const std::string name = persistent ? "grown2.QzS" : "grown1.QzS";
    for (int64_t n = 1;; ++n) {
      SCOPED_TRACE((persistent ? "from write " : "write ") + std::to_string(n));
      EngineMaintenanceServices engine;
      engine.add_data_segment = &AddSegmentForEngine;
      SetEngineMaintenanceServices(engine);
      TbxFileSpec grown;
      TbxPathToFileSpec(PathOf(name), &grown);
      questions_.PushFile(grown);
      const size_t count = gDataFile.segments.size();
      const DataAddress table = gDataFile.header.segmentTable;
      const int64_t before = tbx::FileWriteCount();
      tbx::FailFileWrite(n, kDskFulErr, persistent);
      const int16_t added = CheckSegmentSizeLimit();
      const bool reached = tbx::FileWriteCount() - before >= n;
      tbx::FailFileWrite(0, kNoErr);
      if (!reached) {
        ASSERT_EQ(added, 0);
        ASSERT_EQ(gDataFile.segments.size(), count + 1);
        break;
      }
      ASSERT_EQ(added, -1);
      EXPECT_EQ(gDataFile.segments.size(), count);
      EXPECT_EQ(gDataFile.header.segmentTable, table);
      EXPECT_FALSE(std::filesystem::exists(PathOf(name)));
      CacheFlushNow(true);
      ASSERT_EQ(CacheFlushLastResult(), 0);
      CloseDatabaseAfterFailure();
      ResetEngine();
      ASSERT_EQ(OpenDatabase(0, Structure()), 0) << testing::PrintToString(questions_.asked);
      InstallIndexLayer();
      EXPECT_EQ(gDataFile.segments.size(), count);
      const CheckDataParams p = Check(false);
      EXPECT_EQ(p.result.lines, Item(8002, 1) + "\r");
      ExpectRecords(kSmall, Live(kSmall));
      ExpectRecords(kBig, Live(kBig));
      questions_.asked.clear();
    }
  }
}

// With the program's reporter, an index page met damaged while the database
// is used (outside the check) enters the index in 'RegI' and asks; a yes
// marks the index for rebuild, a no leaves it.  The check itself collects
// what the engine meets and asks nothing.
// A file of several megabytes: its records are read through windows that
// move along it, many blocks lying across a window's end.  Sound, it is
// found sound; with damage spread over it, every damaged record is found
// and no other.
TEST_F(DataCheckTest, RecordsAcrossTheReadWindowsAreCheckedWhole) {
  fixtures::DataBuildOptions o;
  o.records = 10000;
  o.deleteEvery = 7;
  o.external = false;
  o.subrecords = 0;
  BuildDatabase(fixtures::EveryTypeTables(), o);
  ASSERT_EQ(OpenDatabase(0, Structure()), 0) << testing::PrintToString(questions_.asked);
  ASSERT_GT(std::filesystem::file_size(PathOf("Base.QzD")), 3u * SegmentBounds::kWindowBytes);
  EXPECT_EQ(Check(false).result.summaryItem, 1) << testing::PrintToString(questions_.asked);

  // The last byte of every 800th live record's image: its checksum fails.
  std::vector<int32_t> damaged;
  for (int32_t r = 0; r < o.records; r += 800) {
    int32_t length = 0;
    const DataAddress a = Address(kBig, r, &length);
    if (a <= 0) continue;
    const int64_t last = a + PackedLength(a) + 13;
    Patch(last, {uint8_t(Bytes(last, 1)[0] ^ 0x5a)});
    damaged.push_back(r);
  }
  ASSERT_GT(damaged.size(), 8u);
  EXPECT_EQ(Check(false).result.summaryItem, 2);
  EXPECT_EQ(Registered(kBig), damaged);
}

TEST_F(DataCheckTest, IndexErrorInUseIsRegisteredAndAYesMarksItForRebuild) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    BuildAndOpen();
    Patch16(RootPage() + 2, 257);
    CloseDatabaseAfterFailure();
    ResetEngine();
    ASSERT_EQ(OpenDatabase(0, Structure()), 0) << testing::PrintToString(questions_.asked);
    InstallIndexLayer();
    InstallEngineReporter();
    ASSERT_EQ(CreateDataResourceFile(gDatabaseFiles.dataSpec), kNoErr);  // the registers' file
    questions_.asked.clear();
    questions_.Push(yes);
    ASSERT_TRUE(BeginIndexUpdate(1));
    FieldValueCell cell;
    cell.longValue = 1;
    IndexKeyValue key = IndexKeyFromCell(kFieldLongInteger, cell);
    EXPECT_LT(IndexFindRecord(&key, false), 0);
    EndIndexUpdate();
    EXPECT_EQ(RegisteredIndexes(), std::vector<int32_t>{1});
    ASSERT_EQ(questions_.asked.size(), 1u) << testing::PrintToString(questions_.asked);
    EXPECT_NE(questions_.asked[0].find("Big"), std::string::npos) << questions_.asked[0];
    IndexDescriptor d;
    ASSERT_TRUE(GetIndexDescriptor(1, &d));
    EXPECT_EQ(d.state, yes ? kIndexStateRebuild : 0);
    questions_.asked.clear();
    Check(false);
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(questions_.asked);
    SetEngineReporter(nullptr);
    CloseDatabaseAfterFailure();
    ResetEngine();
    ResetPendingIndexesForTests();
    for (const char* name : {"Base.QzB", "Base.QzD", "Base.QzR", "Base.RSR"})
      std::filesystem::remove(PathOf(name));
  }
}
