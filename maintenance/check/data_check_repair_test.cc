// The data check and its repair on fixture databases with a few bytes
// changed at known offsets: the check sees the damage, the repair reaches a
// file that a second check finds sound, and no record whose bytes were not
// damaged is lost.
#include <gtest/gtest.h>

#include "engine/index/index_page_io.h"
#include "engine/index/index_tree.h"
#include "engine/records/table_states.h"
#include "maintenance/check/data_repair_test_support.h"

namespace {

using namespace data_repair_test;

// Damage to a table's address entries or its record count, in a table of 4
// records and no deleted one: numbers that are neither stored records nor on
// the deleted chain, a count that is none, an entry whose stored length is
// not its block's.  The check reports it as damage to the file's own
// structures; the repair finds every record's block again by its tag.
TEST_F(DataRepairTest, AddressTableDamageIsFoundAndRepairedFromTheTags) {
  enum Damage { kZeroPage, kRaiseCount, kEntryLooksDeleted, kNegativeCount, kStoredLength };
  struct Case {
    const char* name;
    Damage damage;
    const char* numbers;  // of the line, null for the table block's line
    int16_t problem;
  };
  const Case cases[] = {
      {"address page zeroed", kZeroPage, "0-3", 11},
      {"record count raised past the address page", kRaiseCount, "4-4999", 11},
      // Record 2's entry reads as a deleted one that ends the chain.
      {"an intact record's entry looking deleted", kEntryLooksDeleted, "2", 11},
      // A count no number can be checked against: the table block's own
      // damage.
      {"record count made negative", kNegativeCount, nullptr, 4},
      // The engine would read record 1 with 64 KB more than its block.
      {"a stored length that is not the block's", kStoredLength, "1", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(4);
    Open();
    DataTableEntry e;
    ASSERT_TRUE(GetTableEntry(kSmall, &e));
    ASSERT_EQ(e.deletedHead, kDeletedChainEnd);
    const std::vector<uint8_t> bytes = ReadBytes("Base.QzD");
    const int64_t page = LE32(bytes, size_t(e.directory));
    const int64_t entry =
        gDataFile.header.tableBlock + kTableBlockHeadBytes + kDataTableEntryBytes * (kSmall - 1);
    Close();
    switch (c.damage) {
      case kZeroPage:
        Patch("Base.QzD", page, std::vector<uint8_t>(4 * 8, 0));  // the 4 entries in use
        break;
      case kRaiseCount: Patch32(entry, 5000); break;
      case kEntryLooksDeleted: Patch32(page + 2 * 8, uint32_t(~kDeletedChainEnd)); break;
      case kNegativeCount: Patch("Base.QzD", entry + 3, {0xa5}); break;
      case kStoredLength:
        Patch("Base.QzD", page + 1 * 8 + 6, {uint8_t(bytes[size_t(page + 1 * 8 + 6)] ^ 1)});
        break;
    }
    Open();

    const CheckDataParams check = Check(false);
    EXPECT_TRUE(check.result.fileDamage);
    EXPECT_EQ(check.result.summaryItem, 3);
    EXPECT_FALSE(check.result.markedClean);
    const std::string line =
        c.numbers ? Item(8001, 1) + c.numbers + Item(8001, 2) + "2: " + Item(8000, c.problem)
                  : "[Small] " + Item(8003, 1) + ": " + Item(8000, c.problem);
    EXPECT_NE(check.result.lines.find(line), std::string::npos) << check.result.lines;

    Target();
    const CheckDataParams repair = Check(true);
    EXPECT_EQ(repair.result.tagRepairResult, 0) << testing::PrintToString(questions_.asked);
    EXPECT_EQ(DataName(), "Base_2.QzD");
    ASSERT_TRUE(GetTableEntry(kSmall, &e));
    EXPECT_EQ(e.recordCount, 4);
    ExpectRecords(kSmall, All());
    ExpectRecords(kBig, All());
    ExpectSound();
    RemoveDatabaseFiles();
  }
}

// The index's chain of freed pages, made by the engine (two pages taken and
// freed: the head is the second, which leads to the first, which ends it),
// then the first one's link changed in the closed file: back to the head (a
// loop), or to the root (a page in use).
void BreakFreeChainCheckAndRepair(DataRepairTest& t, bool loop);

TEST_F(DataRepairTest, FreePageChainThatLoopsIsFoundAndTheIndexRebuilt) {
  BreakFreeChainCheckAndRepair(*this, true);
}

TEST_F(DataRepairTest, FreePageChainNamingAPageInUseIsFoundAndTheIndexRebuilt) {
  BreakFreeChainCheckAndRepair(*this, false);
}

void BreakFreeChainCheckAndRepair(DataRepairTest& t, bool loop) {
  t.Build(12);
  t.OpenWithIndex();
  ASSERT_TRUE(BeginIndexUpdate(1));
  int32_t pages[2] = {};
  for (int32_t& p : pages) {
    TbxHandle h;
    ASSERT_EQ(IndexPageNew(&p, &h), 0);
    IndexPageFreeSpace(p, h);
    IndexPageDiscard(h);
    ASSERT_EQ(IndexPageFreeNumber(p), 0);
  }
  EndIndexUpdate();
  CacheFlushNow(true);
  IndexDescriptor d;
  ASSERT_TRUE(GetIndexDescriptor(1, &d));
  ASSERT_EQ(d.freeHead, pages[1]);
  // A sound chain is no damage.
  t.ExpectSound();
  const std::vector<uint8_t> bytes = t.FileBytes("Base.QzD");
  const int64_t block = LE32(bytes, size_t(d.directory));
  const int32_t root = d.root;
  t.Close();
  t.Patch32(block + 8 * pages[0], uint32_t(loop ? -pages[1] : -root));
  t.Open();

  const CheckDataParams check = t.Check(false);
  EXPECT_EQ(check.result.lines.find(Item(8001, 3) + "[Everything]Big: " + Item(8000, 10)), 0u)
      << check.result.lines;
  EXPECT_EQ(check.result.summaryItem, 2);
  EXPECT_TRUE(check.result.indexDamage);

  const CheckDataParams repair = t.Check(true);
  EXPECT_EQ(repair.result.summaryItem, 5);
  t.ExpectSound();
  // The rebuilt index grows by many pages: none of them is one in use.
  ASSERT_TRUE(BeginIndexUpdate(1));
  for (int32_t k = 0; k < 2000; ++k) {
    IndexKeyValue key;
    key.type = kFieldLongInteger;
    const int32_t v = 100000 + k;
    std::memcpy(key.bytes, &v, 4);
    ASSERT_EQ(IndexTreeInsert(key, k % t.records_), 0);
  }
  std::vector<IndexWorkEntry> entries;
  ASSERT_EQ(IndexTreeEntries(&entries), 0);
  EndIndexUpdate();
  EXPECT_EQ(entries.size(), size_t(t.records_ + 2000));
  CacheFlushNow(true);
  t.ExpectSound();
  t.ExpectRecords(kBig, t.All());
}

// A header that cannot be used opens the file in a damaged state, and the
// repair command rebuilds it from its record tags.
TEST_F(DataRepairTest, DamagedHeaderIsRepairedFromTheRecordTags) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;  // written at offset 0
  };
  const Case cases[] = {
      {"zeroed header", std::vector<uint8_t>(64, 0)},
      // Still negative, but no longer the native mark: every field then
      // reads swapped, the version too, and is no older layout.
      {"a changed byte of the order mark", {0x5a}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(10);
    Patch("Base.QzD", 0, c.bytes);
    questions_.Push(true);  // the segments of the file are as they are
    Open();
    ASSERT_EQ(gDatabaseFiles.dataFileUnusable, 1);
    // Opened damaged: nothing is called sound, nothing is written.
    const std::vector<uint8_t> before = ReadBytes("Base.QzD");
    const CheckDataParams check = Check(false);
    EXPECT_EQ(check.result.summaryItem, 3);
    EXPECT_FALSE(check.result.markedClean);
    EXPECT_EQ(ReadBytes("Base.QzD"), before);

    Target();
    questions_.Push(true);  // rebuild the damaged data file
    const CheckDataParams repair = Check(true);
    EXPECT_EQ(repair.result.tagRepairResult, 0) << testing::PrintToString(questions_.asked);
    EXPECT_EQ(DataName(), "Base_2.QzD");
    ExpectRecords(kBig, All());
    ExpectRecords(kSmall, All());
    ExpectSound();
    RemoveDatabaseFiles();
  }
}

TEST_F(DataRepairTest, UnreadableBitmapsReachTheRepairByTags) {
  Build(10);
  Open();
  const int64_t bitmapList = gDataFile.segments[0].blockSize + 512;
  Close();
  Patch32(bitmapList, 0x7fffff00);  // bitmap page 0 lies outside the file
  Open();
  Target();
  const CheckDataParams repair = Check(true);
  EXPECT_TRUE(repair.result.fileDamage);
  EXPECT_EQ(repair.result.tagRepairResult, 0) << repair.result.lines;
  EXPECT_EQ(DataName(), "Base_2.QzD");
  ExpectRecords(kBig, All());
  ExpectRecords(kSmall, All());
  ExpectSound();
}

TEST_F(DataRepairTest, CutFileThatLosesItsIndexDescriptorsKeepsTheSequenceCounters) {
  Build(10);
  OpenWithIndex();
  int32_t counters[2] = {};
  for (int16_t t = 1; t <= 2; ++t) {
    DataTableEntry e;
    ASSERT_TRUE(GetTableEntry(t, &e));
    counters[t - 1] = e.sequenceCounter;
    ASSERT_GT(counters[t - 1], 0);
  }
  DataAddress descriptors = 0;
  std::memcpy(&descriptors, static_cast<uint8_t*>(TbxHandleDeref(gDataFile.tableBlock)) + 2, 4);
  // Every record lies before the descriptors, which were placed after them.
  for (int16_t t = 1; t <= 2; ++t)
    for (int32_t n = 0; n < records_; ++n) {
      int32_t length = 0;
      const DataAddress a = GetRecordAddress(n, t, &length);
      ASSERT_LT(int64_t(a) + length, descriptors);
    }
  Close();
  std::filesystem::resize_file(PathOf("Base.QzD"), uintmax_t(descriptors & ~63) + 4);
  Open();
  ASSERT_EQ(gDatabaseFiles.dataFileUnusable, 1);

  Target();
  questions_.Push(true);  // rebuild the damaged data file
  const CheckDataParams repair = Check(true);
  ASSERT_EQ(repair.result.tagRepairResult, 0) << testing::PrintToString(questions_.asked);
  for (int16_t t = 1; t <= 2; ++t) {
    DataTableEntry e;
    ASSERT_TRUE(GetTableEntry(t, &e));
    EXPECT_EQ(e.sequenceCounter, counters[t - 1]) << "table " << t;
  }
  ExpectRecords(kBig, All());
  ExpectRecords(kSmall, All());
  ExpectSound();
}

// The second segment is found under its default name beside the data file,
// or, moved to another name, chosen by the person when asked.
TEST_F(DataRepairTest, TwoSegmentFileWithALostHeaderGetsBackTheRecordsOfBoth) {
  for (const bool renamed : {false, true}) {
    SCOPED_TRACE(renamed ? "chosen by the person" : "found by its name");
    // The first segment holds the file's own structures and the first
    // records; the others go to the second.
    Build(20, 0x14000);
    Open();
    ASSERT_EQ(gDataFile.segments.size(), 2u);
    std::set<int32_t> inSecond;
    for (int32_t n = 0; n < records_; ++n) {
      int32_t length = 0;
      if ((GetRecordAddress(n, kSmall, &length) & 63) == 1) inSecond.insert(n);
    }
    ASSERT_FALSE(inSecond.empty());
    ASSERT_LT(inSecond.size(), size_t(records_));
    Close();
    Patch("Base.QzD", 0, std::vector<uint8_t>(64, 0));
    if (renamed) std::filesystem::rename(PathOf("Base2.QzS"), PathOf("Other.QzS"));
    questions_.Push(true);  // the segments of the file are as they are
    Open();
    ASSERT_EQ(gDataFile.segments.size(), 1u);

    Target();
    questions_.Push(true);  // rebuild the damaged data file
    if (renamed) {
      TbxFileSpec other;
      ASSERT_EQ(TbxPathToFileSpec(PathOf("Other.QzS"), &other), kNoErr);
      questions_.Push(true);  // look for segment 2
      questions_.PushFile(other);
    }
    const CheckDataParams repair = Check(true);
    ASSERT_EQ(repair.result.tagRepairResult, 0) << testing::PrintToString(questions_.asked);
    ExpectRecords(kBig, All());
    ExpectRecords(kSmall, All());
    ExpectSound();
    RemoveDatabaseFiles();
  }
}

// The texts the repair by tags and the conversions show come from the
// program's resource file: none may be empty.
// A table of 12 records whose records 3, 7 and 11 are deleted, with one of
// its record numbers changed: in a block's header (byte 8, which makes
// record 2 claim number 42242), in the table's record count, or both in the
// header and in the address entry that could vouch for it.  A number the
// old file refutes costs at most that one record its number, never the
// numbers of the table's intact records.
TEST_F(DataRepairTest, OneDamagedNumberKeepsTheNumbersOfTheTablesIntactRecords) {
  enum Damage { kHeaderNumber, kHeaderNumberAndEntry, kCountLowered };
  struct Case {
    const char* name;
    Damage damage;
    int32_t record2;  // the number record 2's data ends under
    int32_t count;    // the table's record count after the repair
  };
  const Case cases[] = {
      // The address table still names the block as record 2.
      {"a block's number", kHeaderNumber, 2, 11},
      // Nothing names the block: its record gets the number after the last.
      {"a block's number and its address entry", kHeaderNumberAndEntry, 11, 12},
      // The blocks above the count are the ones the address table names.
      {"the record count lowered to 6", kCountLowered, 2, 11},
  };
  const std::set<int32_t> live = {0, 1, 4, 5, 6, 8, 9, 10};  // and 2
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(12, 0, 4);
    Open();
    DataTableEntry e;
    ASSERT_TRUE(GetTableEntry(kSmall, &e));
    ASSERT_EQ(e.recordCount, 12);
    int32_t length = 0;
    const DataAddress block = GetRecordAddress(2, kSmall, &length);
    ASSERT_GT(block, 0);
    const std::vector<uint8_t> bytes = ReadBytes("Base.QzD");
    const int64_t page = LE32(bytes, size_t(e.directory));
    const int64_t entry =
        gDataFile.header.tableBlock + kTableBlockHeadBytes + kDataTableEntryBytes * (kSmall - 1);
    Close();
    if (c.damage != kCountLowered)
      Patch("Base.QzD", block + 8, {uint8_t(bytes[size_t(block + 8)] ^ 0xa5)});
    if (c.damage == kHeaderNumberAndEntry)
      Patch("Base.QzD", page + 2 * 8, std::vector<uint8_t>(8, 0));
    if (c.damage == kCountLowered) Patch32(entry, 6);
    Open();

    Target();
    const CheckDataParams repair = Check(true);
    EXPECT_TRUE(repair.result.fileDamage);
    EXPECT_EQ(repair.result.tagRepairResult, 0) << testing::PrintToString(questions_.asked);
    EXPECT_EQ(DataName(), "Base_2.QzD");
    EXPECT_TRUE(GetTableEntry(kSmall, &e));
    EXPECT_EQ(e.recordCount, c.count);
    ExpectRecords(kSmall, live);
    [&] {
      SCOPED_TRACE("the data of record 2 under " + std::to_string(c.record2));
      ASSERT_GT(GetRecordAddress(c.record2, kSmall, &length), 0);
      GotoRecord(kSmall, c.record2, true, nullptr);
      TableState* s = CurrentTableState(kSmall);
      ASSERT_TRUE(s->record.id);
      EXPECT_EQ(fixtures::CompareWithExpected(EngineTableDescriptor(kSmall), s->record, 2), "");
      TableReleaseCurrent(kSmall);
    }();
    ExpectRecords(kBig, live);
    ExpectSound();
    RemoveDatabaseFiles();
  }
}

TEST_F(DataRepairTest, RepairAndConversionTextsExist) {
  const std::pair<int16_t, int16_t> items[] = {
      {8004, 1},  {8004, 2},  // the repair's two passes
      {8010, 2},  {8010, 3},  {8010, 4}, {8021, 10},
      {1012, 25}, {1012, 26}, {8011, 1},  // the conversions
      {8000, 10}, {8000, 11},
  };
  for (const auto& [list, item] : items)
    EXPECT_FALSE(Item(list, item).empty()) << "'STR#' " << list << " item " << item;
}

}  // namespace
