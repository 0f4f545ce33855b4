#include "engine/datafile/data_file_test_support.h"
#include "engine/datafile/data_file_flush.h"
#include "engine/datafile/table_list.h"

namespace data_file_test {
namespace {

// What the data file asked of the flush.
struct FlushAsks {
  std::vector<int32_t> memory;
  int flushes = 0;
};
FlushAsks gFlushAsks;

class AddressTableTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    Create(128, 2);
    ASSERT_EQ(DataFileAddTable(), 0);
  }
  int32_t DirectoryEntry(int16_t table, int32_t page) {
    int32_t v = -1;
    EXPECT_EQ(ReadAtDataAddress(&v, 4, Entry(table).directory, 4 * page, true), 0);
    return v;
  }
};

// Record 4095 lies in page 0, 4096 in page 1: storing 4096 in a table of one
// page allocates a second page of 0x8000 bytes at directory entry 1.
TEST_F(AddressTableTest, RecordsSplitIntoPagesOf4096) {
  SetRecordCount(1, 4096);
  ASSERT_EQ(SetRecordAddress(4095, 1, 0x1000, 10), 0);
  EXPECT_EQ(Entry(1).pageCount, 1);
  ASSERT_EQ(SetRecordAddress(4096, 1, 0x2001, 20), 0) << "number = count is accepted";
  const DataTableEntry e = Entry(1);
  EXPECT_EQ(e.pageCount, 2);
  EXPECT_TRUE(e.changed);
  const TbxHandle cached = TableCachedAddressPage(1, 1);
  ASSERT_NE(cached, TbxHandle{});
  DataAddress page1 = 0;
  {
    LockedHandle l(cached);
    std::memcpy(&page1, l.data(), 4);
  }
  ASSERT_GT(page1, 0) << "page 1 is marked for the flush";
  EXPECT_FALSE(BlocksAreFree(page1, 0x8000));
  EXPECT_TRUE(EngineTable(1)->directoryChanged);
  SetRecordCount(1, 4097);
  int32_t length = 0;
  EXPECT_EQ(GetRecordAddress(4095, 1, &length), 0x1000);
  EXPECT_EQ(GetRecordAddress(4096, 1, &length), 0x2001);
  EXPECT_EQ(length, 20);

  WriteAndClose();
  ASSERT_EQ(Reopen(), 0);
  EXPECT_EQ(DirectoryEntry(1, 1), page1);
  EXPECT_EQ(GetRecordAddress(4095, 1, &length), 0x1000);
  EXPECT_EQ(length, 10);
  EXPECT_EQ(GetRecordAddress(4096, 1, &length), 0x2001);
  EXPECT_EQ(length, 20);
}

// A disk that fills as new pages of the address table are placed: the store
// says the disk is full, not that the data file has no room.
TEST_F(AddressTableTest, AFullDiskAsANewPageIsPlacedIsReportedAsOne) {
  SetRecordCount(1, 4096 * 200);
  ASSERT_EQ(SetRecordAddress(0, 1, 0x1000, 10), 0);
  tbx::FailFileWrite(1, kDskFulErr, true);
  tbx::FailFileTruncate(1, kDskFulErr, true);
  tbx::FailFileReserve(1, kDskFulErr, true);
  int16_t err = 0;
  int32_t page = 1;
  for (; page < 200 && err == 0; ++page) err = SetRecordAddress(4096 * page, 1, 0x2001, 20);
  tbx::ResetFileControls();
  EXPECT_EQ(err, kDskFulErr) << "at page " << page - 1;
  EXPECT_EQ(Entry(1).pageCount, page - 1);
}

TEST_F(AddressTableTest, NumbersOutsideTheTableAreRefused) {
  SetRecordCount(1, 3);
  int32_t length = 9;
  EXPECT_EQ(GetRecordAddress(1, 1, &length), 0) << "handed out, page not made yet";
  EXPECT_EQ(length, 0);
  EXPECT_TRUE(reporter_.reports.empty());
  EXPECT_EQ(SetRecordAddress(3, 1, 0x100, 1), 0);
  EXPECT_EQ(SetRecordAddress(4, 1, 0x100, 1), kEngineErrBadRecordNumber);
  ASSERT_FALSE(reporter_.reports.empty());
  EXPECT_EQ(reporter_.reports.back().context, 21);
  EXPECT_EQ(reporter_.reports.back().record, 4);
  EXPECT_EQ(GetRecordAddress(3, 1, &length), -2) << "at the count";
  EXPECT_EQ(GetRecordAddress(-1, 1, &length), -2);
  EXPECT_EQ(reporter_.reports.back().context, 20);
  EXPECT_EQ(reporter_.reports.back().error, kEngineErrBadRecordNumber);
  EXPECT_EQ(LastEngineError, kEngineErrBadRecordNumber);
  EXPECT_TRUE(EngineFailed);
  EXPECT_EQ(GetRecordAddress(0, 9, &length), -2) << "no such table";
}

TEST_F(AddressTableTest, InsideATransactionStoresNothingAndKnowsItsNumbers) {
  SetRecordCount(1, 2);
  ASSERT_EQ(SetRecordAddress(0, 1, 0x100, 5), 0);
  CurrentEngineProcess()->transactionActive = 1;
  CurrentTableState(1)->transactionNumbers = 2;
  EXPECT_EQ(SetRecordAddress(0, 1, 0x200, 6), 0);
  int32_t length = 0;
  EXPECT_EQ(GetRecordAddress(0, 1, &length), 0x100);
  EXPECT_EQ(GetRecordAddress(18000001, 1, &length), 0);
  EXPECT_EQ(LastEngineError, 0);
  EXPECT_EQ(GetRecordAddress(18000002, 1, &length), -2);
}

// A deleted record holds the complement of the next deleted number.
TEST_F(AddressTableTest, DeletedChainAndLiveRecords) {
  SetRecordCount(1, 20);
  DataTableEntry e = Entry(1);
  e.deletedHead = 5;
  PutTableEntry(1, e);
  ASSERT_EQ(SetRecordAddress(5, 1, ~17, 0), 0);
  ASSERT_EQ(SetRecordAddress(17, 1, ~kDeletedChainEnd, 0), 0);
  int32_t length = 9;
  EXPECT_EQ(GetRecordAddress(5, 1, &length), -18);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(TableDeletedChainHead(1), 5);
  EXPECT_EQ(RecordsInTable(1), 18);
  // The count is kept until a store resets it.
  EXPECT_EQ(EngineTable(1)->liveRecords, 18);
  ASSERT_EQ(SetRecordAddress(17, 1, 0x4000, 50), 0);
  EXPECT_EQ(EngineTable(1)->liveRecords, -1);
  EXPECT_EQ(RecordsInTable(1), 19) << "the chain now ends at a live record";
}

// Without cache memory the entry goes straight to the file and reads back.
TEST_F(AddressTableTest, StoresDirectlyWhenNoCacheMemoryIsLeft) {
  SetRecordCount(1, 10);
  for (int32_t r = 0; r < 10; ++r) ASSERT_EQ(SetRecordAddress(r, 1, 0x1000 + 128 * r, r), 0);
  WriteAndClose();
  ASSERT_EQ(Reopen(), 0);
  tbx::FailAllocation(1, true);
  EXPECT_EQ(SetRecordAddress(3, 1, 0x7777 & ~63, 33), 0);
  int32_t length = 0;
  EXPECT_EQ(GetRecordAddress(4, 1, &length), 0x1000 + 128 * 4) << "read directly too";
  tbx::ResetMemoryControls();
  EXPECT_EQ(TableCachedAddressPage(1, 0), TbxHandle{});
  EXPECT_EQ(GetRecordAddress(3, 1, &length), 0x7777 & ~63);
  EXPECT_EQ(length, 33);
}

TEST_F(AddressTableTest, DamagedDirectoryIsReportedAsRecordDamage) {
  SetRecordCount(1, 10);
  ASSERT_EQ(SetRecordAddress(2, 1, 0x1000, 1), 0);
  WriteAndClose();
  ASSERT_EQ(Reopen(), 0);
  DataTableEntry e = Entry(1);
  e.pageCount = 5000;  // more pages than a directory holds
  PutTableEntry(1, e);
  int32_t length = 0;
  EXPECT_EQ(GetRecordAddress(2, 1, &length), -2);
  ASSERT_FALSE(reporter_.reports.empty());
  EXPECT_EQ(reporter_.reports.back().kind, "damage");
  EXPECT_EQ(reporter_.reports.back().record, 2);
}

// The bytes of a cached address page after its write-back word: its entries
// and the 0xFF of its growth.
std::vector<uint8_t> CachedEntries(int16_t table, int32_t page) {
  const TbxHandle h = TableCachedAddressPage(table, page);
  if (!h) return {};
  LockedHandle l(h);
  return std::vector<uint8_t>(l.data() + 4, l.data() + CacheHandleSize(h));
}

// Entries {address, length} for records 0 .. count - 1.
std::vector<int32_t> SomeEntries(int32_t count) {
  std::vector<int32_t> entries;
  for (int32_t r = 0; r < count; ++r) {
    entries.push_back(0x10000 + 64 * r);
    entries.push_back(100 + r % 7);
  }
  return entries;
}

// Runs of several lengths, ending inside, at and past the pages' 512-byte
// growth steps and at the page's end, then one starting the next page: after
// each, table 2's cached pages are those of table 1, given the same entries
// one at a time.
TEST_F(AddressTableTest, ARunStoresWhatItsEntriesStoredOneAtATimeStore) {
  ASSERT_EQ(DataFileAddTable(), 0);
  const int32_t count = 4096 + 70;
  SetRecordCount(1, count);
  SetRecordCount(2, count);
  const std::vector<int32_t> entries = SomeEntries(count);
  int32_t first = 0;
  for (const int32_t n : {1, 2, 60, 1, 500, 64, 1400, 2068, 70}) {
    for (int32_t r = first; r < first + n; ++r)
      ASSERT_EQ(SetRecordAddress(r, 1, entries[2 * r], entries[2 * r + 1]), 0);
    ASSERT_EQ(SetRecordAddressRun(first, 2, entries.data() + 2 * first, n), 0) << first;
    first += n;
    for (int32_t page = 0; page < 2; ++page)
      EXPECT_EQ(CachedEntries(2, page), CachedEntries(1, page)) << "after " << first;
  }
  ASSERT_EQ(first, count);
  EXPECT_EQ(Entry(2).pageCount, 2) << "the run at 4096 added the second page";
  EXPECT_EQ(CachedEntries(2, 1).size(), 1020u) << "70 entries in a page grown in 512-byte steps";
  WriteAndClose();
  ASSERT_EQ(Reopen(), 0);
  int32_t length = 0;
  EXPECT_EQ(GetRecordAddress(4100, 2, &length), entries[2 * 4100]);
  EXPECT_EQ(length, entries[2 * 4100 + 1]);
}

TEST_F(AddressTableTest, ARunOutsideOnePageOrTheCountIsRefused) {
  SetRecordCount(1, 5000);
  const std::vector<int32_t> entries = SomeEntries(4097);
  struct Case {
    int32_t first, count;
  };
  for (const Case c : {Case{4090, 10}, Case{0, 4097}, Case{-1, 2}, Case{10, 0}, Case{4999, 3}}) {
    EXPECT_EQ(SetRecordAddressRun(c.first, 1, entries.data(), c.count), kEngineErrBadRecordNumber)
        << c.first << "+" << c.count;
    ASSERT_FALSE(reporter_.reports.empty());
    EXPECT_EQ(reporter_.reports.back().context, 21);
  }
  EXPECT_EQ(Entry(1).pageCount, 0) << "nothing was stored";
  EXPECT_EQ(CachedEntries(1, 0).size(), 0u);
}

// The flush lies above the data file: a store short of cache memory asks it
// for the bytes of a page, and once the entry went straight to the file, for
// a flush; a store with memory asks nothing.
TEST_F(AddressTableTest, AStoreShortOfMemoryAsksTheFlushForMemoryThenForAFlush) {
  SetRecordCount(1, 10);
  for (int32_t r = 0; r < 10; ++r) ASSERT_EQ(SetRecordAddress(r, 1, 0x1000 + 128 * r, r), 0);
  WriteAndClose();
  ASSERT_EQ(Reopen(), 0);
  gFlushAsks = {};
  DataFileFlushHooks hooks;
  hooks.release_memory = [](int32_t wanted) {
    gFlushAsks.memory.push_back(wanted);
    return 0;
  };
  hooks.flush_now = [] { ++gFlushAsks.flushes; };
  SetDataFileFlushHooks(hooks);
  tbx::FailAllocation(1, true);
  EXPECT_EQ(SetRecordAddress(3, 1, 0x7777 & ~63, 33), 0);
  tbx::ResetMemoryControls();
  EXPECT_EQ(gFlushAsks.memory, std::vector<int32_t>{kRecordAddressPageBytes + 1024});
  EXPECT_EQ(gFlushAsks.flushes, 1);
  gFlushAsks = {};
  EXPECT_EQ(SetRecordAddress(4, 1, 0x8880 & ~63, 44), 0);
  SetDataFileFlushHooks(DataFileFlushHooks());
  EXPECT_TRUE(gFlushAsks.memory.empty());
  EXPECT_EQ(gFlushAsks.flushes, 0);
}

// Without cache memory a run goes straight to the file, a foreign-order
// file's swapped, and reads back.
TEST_F(AddressTableTest, ARunStoresDirectlyWhenNoCacheMemoryIsLeft) {
  WriteAndClose();
  for (const bool native : {true, false}) {
    SCOPED_TRACE(native);
    const std::string prefix = native ? "n_" : "f_";
    Create(128, 1, native, prefix);
    ASSERT_EQ(DataFileAddTable(), 0);
    SetRecordCount(1, 300);
    const std::vector<int32_t> zeros(2 * 300, 0);
    ASSERT_EQ(SetRecordAddressRun(0, 1, zeros.data(), 300), 0);
    WriteAndClose();
    ASSERT_EQ(Reopen(prefix), 0);
    const std::vector<int32_t> entries = SomeEntries(200);
    tbx::FailAllocation(1, true);
    EXPECT_EQ(SetRecordAddressRun(50, 1, entries.data(), 200), 0);
    tbx::ResetMemoryControls();
    EXPECT_EQ(TableCachedAddressPage(1, 0), TbxHandle{});
    int32_t length = -1;
    EXPECT_EQ(GetRecordAddress(49, 1, &length), 0);
    EXPECT_EQ(GetRecordAddress(50, 1, &length), entries[0]);
    EXPECT_EQ(GetRecordAddress(249, 1, &length), entries[2 * 199]);
    EXPECT_EQ(length, entries[2 * 199 + 1]);
    EXPECT_EQ(GetRecordAddress(250, 1, &length), 0);
    CloseDataFile();
  }
}

class IndexPageTableTest : public AddressTableTest {
 protected:
  void SetUp() override {
    AddressTableTest::SetUp();
    gDataFile.indexDescriptors = TbxHandleNew(44);
    gDataFile.indexCount = 1;
    LockedHandle l(gDataFile.indexDescriptors);
    const int32_t pages = 600, none = -1;
    std::memcpy(l.data(), &pages, 4);
    std::memcpy(l.data() + 14, &none, 4);
  }
};

TEST_F(IndexPageTableTest, StoresAndReadsPageAddressesWithRoundedLengths) {
  ASSERT_EQ(SetIndexPageAddress(513, 1, 0x3000, 700), 0);
  ASSERT_EQ(SetIndexPageAddress(2, 1, -5, 0), 0) << "a free-chain link";
  int32_t second = 0;
  EXPECT_EQ(GetIndexPageAddress(513, 1, &second), 0x3000);
  EXPECT_EQ(second, 1024);
  EXPECT_EQ(GetIndexPageAddress(2, 1, &second), -5);
  EXPECT_EQ(second, 0);
  EXPECT_NE(IndexCachedAddressPage(1, 1), TbxHandle{});
  ASSERT_EQ(WriteAllDirtyCaches(), 0);
  // Read back from the file through fresh caches.
  {
    LockedHandle l(gDataFile.indexDescriptors);
    std::memset(l.data() + 18, 0, 8);
  }
  EXPECT_EQ(GetIndexPageAddress(513, 1, &second), 0x3000);
  EXPECT_EQ(second, 1024);

  EXPECT_EQ(SetIndexPageAddress(0x40000, 1, 1, 1), kEngineErrNumbersExhausted);
  EXPECT_EQ(SetIndexPageAddress(601, 1, 1, 1), kEngineErrBadIndexPage);
  EXPECT_EQ(GetIndexPageAddress(600, 1, &second), -2);
  EXPECT_EQ(reporter_.reports.back().kind, "index");
  EXPECT_EQ(reporter_.reports.back().error, kEofErr);
  EXPECT_EQ(GetIndexPageAddress(0, 2, &second), -2) << "no such index";
}

}  // namespace
}  // namespace data_file_test
