// The flush against a real data file: the header's flush states around a
// crash at every write, coalesced record blocks, records being saved, freed
// blocks, and the memory release.
#include "engine/cache/cache_flush.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/datafile/allocation.h"
#include "engine/datafile/data_file_flush.h"
#include "engine/cache/cache_flush_int.h"
#include "engine/cache/cache_manager.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_fixture_test_support.h"
#include "engine/context/engine_services.h"
#include "engine/cache/flush_index_hooks.h"
#include "engine/cache/record_cache.h"
#include "kernel/containers/byte_routines.h"
#include "platform/tbx_files.h"
#include "platform/tbx_swap.h"
#include "processes/process_seam.h"

namespace {

using cache_flush_internal::PeekCachedRecord;

constexpr int32_t kPacked = 114;  // 14 + 114 = one 128-byte block

class CacheFlushTest : public engine_test::EngineFileTest {
 protected:
  void SetUp() override {
    EngineFileTest::SetUp();
    ASSERT_EQ(CreateDataFile({{{"name", kFieldAlpha}}}), 0);
    ASSERT_EQ(CacheFlushRun(&manager_), 0);  // what the creation left
  }
  void TearDown() override {
    DropDatabase();
    if (CacheZoneExists()) CacheZoneDispose();
    tbx::ResetFileControls();
    SetProcessTestSeam({});
    ResetCacheFlushForTests();
    EngineFileTest::TearDown();
  }
  void DropDatabase() {
    for (int16_t t = 1; t <= EngineTableCount(); ++t) RecordCacheReleaseTable(t);
  }
  // Closes and deletes the data file and makes a fresh one.
  void Recreate() {
    DropDatabase();
    ResetDataFileForTests();
    EngineClearTables();
    EngineFreeLockAreas();
    ResetCacheFlushForTests();
    TbxFileDelete(FileSpecOf("Test.QzD"));
    ASSERT_EQ(CreateDataFile({{{"name", kFieldAlpha}}}), 0);
    ASSERT_EQ(CacheFlushRun(&manager_), 0);
  }

  DataAddress Allocate() { return AllocateDataSpace(14 + kPacked, 0, 0); }

  // Puts record into table 1's cache: flags, use count, target address and
  // a packed image of kPacked bytes filled with fill.
  TbxHandle Cache(int32_t record, DataAddress address, uint8_t flags, uint8_t use = 1,
                  uint8_t fill = 0x40, int32_t packed = kPacked) {
    TbxHandle h = CacheHandleNew(kCachedPrefixBytes + packed, kCacheTagRecordBlock);
    uint8_t* p = static_cast<uint8_t*>(CacheHandleLock(h));
    p[0] = flags;
    std::memcpy(p + 2, &address, 4);
    for (int32_t i = 0; i < packed; ++i) p[kCachedPrefixBytes + i] = uint8_t(fill + i);
    CacheHandleUnlock(h);
    EXPECT_TRUE(RecordCachePut(record, 1, h));
    p = static_cast<uint8_t*>(CacheHandleLock(h));
    p[1] = use;
    CacheHandleUnlock(h);
    return h;
  }

  uint8_t Flags(int32_t record) {
    const TbxHandle h = PeekCachedRecord(1, record);
    if (!h) return 0xff;
    const uint8_t f = *static_cast<uint8_t*>(CacheHandleLock(h));
    CacheHandleUnlock(h);
    return f;
  }

  std::vector<uint8_t> ReadBack(DataAddress address, int32_t count) {
    std::vector<uint8_t> b(size_t(count), 0xEE);
    EXPECT_EQ(ReadAtDataAddress(b.data(), count, address, 0, true), 0);
    return b;
  }
  uint8_t StoredFlushState() { return ReadBack(0, 8)[4]; }

  // The block at address is record's, as the flush writes it.
  void ExpectBlock(DataAddress address, int32_t record, uint8_t fill = 0x40) {
    const std::vector<uint8_t> b = ReadBack(address, 14 + kPacked);
    int16_t tag;
    uint16_t checksum;
    int32_t identity, length;
    std::memcpy(&tag, &b[0], 2);
    std::memcpy(&checksum, &b[2], 2);
    std::memcpy(&identity, &b[6], 4);
    std::memcpy(&length, &b[10], 4);
    EXPECT_EQ(tag, 0x5555);
    EXPECT_EQ(checksum, XorWords(&b[14], kPacked));
    EXPECT_EQ(identity, (record << 8) | 1);
    EXPECT_EQ(length, kPacked);
    EXPECT_EQ(b[14], fill);
  }

  // Table 1's cached address page 0.
  TbxHandle FirstAddressPage() {
    const TbxHandle array = EngineTable(1)->pageHandles;
    if (!array) return TbxHandle{};
    uint32_t id = 0;
    std::memcpy(&id, CacheHandleLock(array), 4);
    CacheHandleUnlock(array);
    return TbxHandle{id};
  }

  int64_t WritesOfFlush() {
    const int64_t before = tbx::FileWriteCount();
    EXPECT_EQ(CacheFlushRun(&manager_), 0);
    return tbx::FileWriteCount() - before;
  }

  VCacheManager manager_;
};

TEST_F(CacheFlushTest, ACrashAtAnyWriteLeavesTheOpenStateAndNeverClaimsClean) {
  struct Case {
    const char* name;
    bool commit;
    bool persistent;  // every write from the n-th on fails: the program died there
    uint8_t open, clean;
  };
  const Case kCases[] = {
      {"one write fails", false, false, 6, 0},
      {"killed at the write", false, true, 6, 0},
      {"during a commit", true, false, 7, 8},
      {"killed during a commit", true, true, 7, 8},
  };
  static bool commit = false;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int32_t n = 1;
    for (;; ++n) {
      ASSERT_LT(n, 200);
      Recreate();
      commit = c.commit;
      SetCacheFlushCommitProc([] { return commit; });
      // Records, a freed block, address entries and bitmap changes to write.
      const DataAddress a = Allocate(), b = Allocate(), gone = Allocate();
      Cache(0, a, kCachedToWrite);
      Cache(1, b, kCachedToWrite, 1, 0x50);
      DataTableEntry entry = TableEntry(1);
      entry.recordCount = 2;
      ASSERT_TRUE(PutTableEntry(1, entry));
      ASSERT_EQ(SetRecordAddress(0, 1, a, 14 + kPacked), 0);
      ASSERT_EQ(SetRecordAddress(1, 1, b, 14 + kPacked), 0);
      FreeDataBlocks(gone, 14 + kPacked);
      gDataFile.dataModified = 1;

      tbx::FailFileWrite(n, kDskFulErr, c.persistent);
      const int16_t result = CacheFlushRun(&manager_);
      tbx::FailFileWrite(0, kNoErr);
      if (result == 0) {
        EXPECT_EQ(StoredFlushState(), c.clean);
        break;
      }
      EXPECT_EQ(CacheFlushLastResult(), result);
      if (n > 1) {
        EXPECT_EQ(StoredFlushState(), c.open) << "write " << n;
      }
      // What the failed flush left is written by the next one.
      ASSERT_TRUE(gDataFile.dataModified);
      ASSERT_EQ(CacheFlushRun(&manager_), 0) << "write " << n;
      EXPECT_EQ(StoredFlushState(), c.clean);
      ExpectBlock(a, 0);
      ExpectBlock(b, 1, 0x50);
      EXPECT_EQ(Flags(0) & kCachedToWrite, 0);
    }
    EXPECT_GT(n, 4);  // the open state, records, head, the clean state at least
  }
}

TEST_F(CacheFlushTest, AFileFoundNotClosedCleanlyKeepsItsMarkThroughEveryFlush) {
  // The file as a run that died in its flush left it, then opened again.
  const uint8_t open = 6;
  ASSERT_EQ(WriteAtDataAddress(&open, 1, 0, 4), 0);
  ASSERT_EQ(ReadDataHeaderBlock(), 0);
  EXPECT_EQ(gDataFile.uncleanMark, 6);
  for (int round = 0; round < 2; ++round) {
    Cache(round, Allocate(), kCachedToWrite);
    gDataFile.dataModified = 1;
    ASSERT_EQ(CacheFlushRun(&manager_), 0);
    EXPECT_EQ(StoredFlushState(), 6) << "flush " << round;
  }
  // Once a check or repair has cleared the mark, the flush closes it clean.
  gDataFile.uncleanMark = 0;
  Cache(2, Allocate(), kCachedToWrite);
  gDataFile.dataModified = 1;
  ASSERT_EQ(CacheFlushRun(&manager_), 0);
  EXPECT_EQ(StoredFlushState(), 0);
  // A file read closed cleanly carries no mark.
  ASSERT_EQ(ReadDataHeaderBlock(), 0);
  EXPECT_EQ(gDataFile.uncleanMark, 0);
}

TEST_F(CacheFlushTest, AdjacentRecordBlocksGoOutInOneWrite) {
  // Three blocks in a row.
  const DataAddress a = AllocateDataSpace(3 * 128, 0, 0), b = a + 128, c = b + 128;
  ASSERT_GT(a, 0);
  ASSERT_EQ(CacheFlushRun(&manager_), 0);  // the bitmap changes

  Cache(0, a, kCachedToWrite);
  const int64_t one = WritesOfFlush();
  Cache(0, a, kCachedToWrite);
  Cache(1, b, kCachedToWrite, 1, 0x50);
  EXPECT_EQ(WritesOfFlush(), one);
  ExpectBlock(a, 0);
  ExpectBlock(b, 1, 0x50);

  // With a block between them they take two writes; the order of the
  // records does not matter, the addresses do.
  Cache(0, c, kCachedToWrite);
  Cache(1, a, kCachedToWrite, 1, 0x50);
  EXPECT_EQ(WritesOfFlush(), one + 1);
  ExpectBlock(c, 0);
  ExpectBlock(a, 1, 0x50);
}

TEST_F(CacheFlushTest, ALargeRecordGoesOutDirectlyBetweenBufferedNeighbours) {
  // A record of more than 0x7fff bytes between two small ones, all adjacent:
  // the first is in the buffer when the large one comes, the last follows it.
  constexpr int32_t kLarge = 0x9000;
  const int32_t largeBlocks = RoundToBlockSize(14 + kLarge);
  const DataAddress a = AllocateDataSpace(128 + largeBlocks + 128, 0, 0);
  ASSERT_GT(a, 0);
  const DataAddress big = a + 128, c = big + largeBlocks;
  ASSERT_EQ(CacheFlushRun(&manager_), 0);

  Cache(0, a, kCachedToWrite);
  Cache(1, big, kCachedToWrite, 1, 0x60, kLarge);
  Cache(2, c, kCachedToWrite, 1, 0x50);
  ASSERT_EQ(CacheFlushRun(&manager_), 0);
  ExpectBlock(a, 0);
  ExpectBlock(c, 2, 0x50);
  const std::vector<uint8_t> b = ReadBack(big, 14 + kLarge);
  int16_t tag;
  int32_t identity, length;
  uint16_t checksum;
  std::memcpy(&tag, &b[0], 2);
  std::memcpy(&checksum, &b[2], 2);
  std::memcpy(&identity, &b[6], 4);
  std::memcpy(&length, &b[10], 4);
  EXPECT_EQ(tag, 0x5555);
  EXPECT_EQ(identity, (1 << 8) | 1);
  EXPECT_EQ(length, kLarge);
  EXPECT_EQ(checksum, XorWords(&b[14], kLarge));
  for (int32_t i = 0; i < kLarge; ++i) {
    if (b[size_t(14 + i)] != uint8_t(0x60 + i)) {
      ADD_FAILURE() << "large record byte " << i;
      break;
    }
  }
  // Every one of them counts as written.
  for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(Flags(r) & kCachedToWrite, 0) << r;
  EXPECT_EQ(StoredFlushState(), 0);
}

TEST_F(CacheFlushTest, ARecordBeingSavedIsWrittenInALaterPass) {
  const DataAddress a = Allocate(), b = Allocate();
  ASSERT_EQ(CacheFlushRun(&manager_), 0);
  Cache(0, a, kCachedToWrite | kCachedBeingSaved);
  Cache(1, b, kCachedToWrite, 1, 0x50);

  // The save ends while the flush yields.
  static int yields = 0;
  yields = 0;
  ProcessTestSeam seam;
  seam.yield = [] {
    ++yields;
    const TbxHandle h = PeekCachedRecord(1, 0);
    uint8_t* p = static_cast<uint8_t*>(CacheHandleLock(h));
    p[0] &= uint8_t(~kCachedBeingSaved);
    CacheHandleUnlock(h);
  };
  SetProcessTestSeam(seam);
  ASSERT_EQ(CacheFlushRun(&manager_), 0);
  EXPECT_EQ(yields, 1);
  EXPECT_EQ(Flags(0), 0);
  EXPECT_EQ(Flags(1), 0);
  ExpectBlock(a, 0);
  ExpectBlock(b, 1, 0x50);
  EXPECT_GE(manager_.delay, 4);  // doubled after each of the two passes
}

TEST_F(CacheFlushTest, FreedBlocksAreZeroedUnlessReallocated) {
  const DataAddress a = Allocate(), b = Allocate();
  Cache(0, a, kCachedToWrite);
  Cache(1, b, kCachedToWrite, 1, 0x50);
  ASSERT_EQ(CacheFlushRun(&manager_), 0);
  ExpectBlock(a, 0);

  // Both records deleted; the first block is taken again before the flush.
  RecordCacheRemove(0, 1);
  RecordCacheRemove(1, 1);
  FreeDataBlocks(a, 14 + kPacked);
  FreeDataBlocks(b, 14 + kPacked);
  TableListEntry* entry = EngineTable(1);
  ASSERT_FALSE(entry->freedAddresses);
  entry->freedAddresses = CacheHandleNew(8, kCacheTagFreedAddresses);
  const int32_t freed[2] = {b, a};
  std::memcpy(CacheHandleLock(entry->freedAddresses), freed, 8);
  CacheHandleUnlock(entry->freedAddresses);
  entry->freedCount = 2;
  ASSERT_EQ(AllocateDataSpace(14 + kPacked, 0, 0), a);

  ASSERT_EQ(CacheFlushRun(&manager_), 0);
  ExpectBlock(a, 0);  // reallocated: untouched
  const std::vector<uint8_t> erased = ReadBack(b, 14 + kPacked);
  EXPECT_EQ(std::vector<uint8_t>(erased.begin(), erased.begin() + 4), std::vector<uint8_t>(4, 0));
  EXPECT_FALSE(entry->freedAddresses);
  EXPECT_EQ(entry->freedCount, 0);
}

TEST_F(CacheFlushTest, ADataFileInForeignOrderGetsItsArraysSwappedAndRecordsAsTheyAre) {
  // Address pages are swapped for the file, the cached copy stays in host
  // order; record blocks are little-endian whatever the file's order.
  const DataAddress a = Allocate();
  Cache(0, a, kCachedToWrite);
  ASSERT_EQ(SetRecordAddress(0, 1, a, 14 + kPacked), 0);
  const TbxHandle page = FirstAddressPage();
  ASSERT_TRUE(page);
  DataAddress pageAt = 0;
  std::memcpy(&pageAt, CacheHandleLock(page), 4);
  CacheHandleUnlock(page);
  ASSERT_GT(pageAt, 0);
  gDataFile.native = false;
  ASSERT_EQ(CacheFlushRun(&manager_), 0);
  gDataFile.native = true;
  ExpectBlock(a, 0);
  const std::vector<uint8_t> stored = ReadBack(pageAt, 8);
  EXPECT_EQ(TbxLoadBE32(&stored[0]), uint32_t(a));
  EXPECT_EQ(TbxLoadBE32(&stored[4]), uint32_t(14 + kPacked));
  int32_t cached[3];
  std::memcpy(cached, CacheHandleLock(page), 12);
  CacheHandleUnlock(page);
  EXPECT_EQ(cached[0], 0);  // written: the write-back address is cleared
  EXPECT_EQ(cached[1], a);
}

TEST_F(CacheFlushTest, CacheFlushAllReleasesCleanRecordsByUseCountFirst) {
  const DataAddress a = Allocate();
  ASSERT_EQ(CacheFlushRun(&manager_), 0);
  Cache(0, a, 0, 1);
  Cache(1, a, 0, 3);
  Cache(2, a, kCachedToWrite, 1);
  const int32_t before = CacheFlushCount();
  EXPECT_GT(CacheFlushAll(0, 1), 0);
  EXPECT_EQ(CacheFlushCount(), before + 1);
  EXPECT_FALSE(PeekCachedRecord(1, 0));
  ASSERT_TRUE(PeekCachedRecord(1, 1));
  EXPECT_TRUE(PeekCachedRecord(1, 2));
  // Aged at the end: 3 became 2.
  EXPECT_EQ(static_cast<uint8_t*>(CacheHandleLock(PeekCachedRecord(1, 1)))[1], 2);
  CacheHandleUnlock(PeekCachedRecord(1, 1));

  // Asking for more takes the rest of the clean ones; a changed record stays
  // while no flush process can write it.
  CacheFlushAll(0, 1 << 20);
  EXPECT_FALSE(PeekCachedRecord(1, 1));
  EXPECT_TRUE(PeekCachedRecord(1, 2));
}

TEST_F(CacheFlushTest, CacheFlushAllHasTheFlushProcessWriteChangedRecords) {
  const DataAddress a = Allocate();
  ASSERT_EQ(CacheFlushRun(&manager_), 0);
  Cache(0, a, kCachedToWrite);
  CacheFlushSetProcessNumber(2);
  static bool inFlush = false;
  ProcessTestSeam seam;
  seam.in_flush_process = [] { return inFlush; };
  seam.yield = [] {
    if (inFlush) return;
    inFlush = true;
    CacheFlushProcessStep();
    inFlush = false;
  };
  SetProcessTestSeam(seam);
  EXPECT_GT(CacheFlushAll(0, 1 << 20), 0);
  EXPECT_FALSE(PeekCachedRecord(1, 0));  // written, then released
  ExpectBlock(a, 0);
}

}  // namespace

namespace {

// A stand-in index layer: pages waiting to be written, each 4 bytes.
std::vector<FlushIndexPageRef> gDirtyPages;
std::vector<DataAddress> gWrittenOrder;
std::vector<int16_t> gPhaseOfCall;

int32_t CollectPages(FlushIndexPageRef* out, int32_t capacity, int32_t*) {
  const int32_t n = std::min<int32_t>(capacity, int32_t(gDirtyPages.size()));
  for (int32_t i = 0; i < n; ++i) out[i] = gDirtyPages[size_t(i)];
  return n;
}

int16_t WritePage(VCacheManager* manager, const FlushIndexPageRef& page) {
  gPhaseOfCall.push_back(manager->phase);
  gWrittenOrder.push_back(page.address);
  static const uint8_t kBytes[4] = {0x11, 0x22, 0x33, 0x44};
  const int32_t pageNumber = page.page;
  return manager->buffer->Write(
      page.address, true, kBytes, 4, nullptr, 0, nullptr, 0, [pageNumber] {
        std::erase_if(gDirtyPages,
                      [&](const FlushIndexPageRef& r) { return r.page == pageNumber; });
      });
}

int16_t OtherPhase(VCacheManager* manager) {
  gPhaseOfCall.push_back(manager->phase);
  return 0;
}

}  // namespace

TEST_F(CacheFlushTest, IndexPagesGoOutSortedInRoundsOfTheArray) {
  const DataAddress base = AllocateDataSpace(5 * 128, 0, 0);
  gDirtyPages = {
      {1, 7, base + 512}, {1, 3, base}, {2, 0, base + 256}, {2, 1, base + 128}, {1, 9, base + 384}};
  gWrittenOrder.clear();
  gPhaseOfCall.clear();
  FlushIndexHooks hooks;
  hooks.collect_dirty_pages = CollectPages;
  hooks.write_page = WritePage;
  hooks.write_address_tables = OtherPhase;
  hooks.write_descriptors = OtherPhase;
  SetFlushIndexHooks(hooks);
  cache_flush_internal::SetSortEntriesForTests(2);  // three rounds of two, two, one
  ASSERT_EQ(CacheFlushRun(&manager_), 0);
  cache_flush_internal::SetSortEntriesForTests(0);
  EXPECT_TRUE(gDirtyPages.empty());
  ASSERT_EQ(gWrittenOrder.size(), 5u);
  // Each round is sorted: {7, 3} -> base, base + 512; {2/0, 2/1}; {1/9}.
  EXPECT_EQ(gWrittenOrder[0], base);
  EXPECT_EQ(gWrittenOrder[1], base + 512);
  EXPECT_EQ(gWrittenOrder[2], base + 128);
  EXPECT_EQ(gWrittenOrder[3], base + 256);
  EXPECT_EQ(gWrittenOrder[4], base + 384);
  EXPECT_EQ(ReadBack(base + 384, 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
  // Phases 3, 5 and 6 in order.
  EXPECT_EQ(gPhaseOfCall, (std::vector<int16_t>{3, 3, 3, 3, 3, 5, 6}));
}

// More pages than the array's first size: none is lost while it grows, and
// each round goes out in address order.
TEST_F(CacheFlushTest, IndexPagesBeyondTheFirstArrayAreAllWritten) {
  constexpr int32_t kPages = 4096 + 1000;
  const DataAddress base = AllocateDataSpace(kPages * 128, 0, 0);
  gDirtyPages.clear();
  for (int32_t i = 0; i < kPages; ++i)  // collected from the highest address down
    gDirtyPages.push_back({1, i, base + (kPages - 1 - i) * 128});
  gWrittenOrder.clear();
  gPhaseOfCall.clear();
  FlushIndexHooks hooks;
  hooks.collect_dirty_pages = CollectPages;
  hooks.write_page = WritePage;
  SetFlushIndexHooks(hooks);
  ASSERT_EQ(CacheFlushRun(&manager_), 0);
  EXPECT_TRUE(gDirtyPages.empty());
  ASSERT_EQ(gWrittenOrder.size(), size_t(kPages));
  // The first round: the 4096 highest pages, ascending; then the rest.
  EXPECT_EQ(gWrittenOrder[0], base + 1000 * 128);
  EXPECT_TRUE(std::is_sorted(gWrittenOrder.begin(), gWrittenOrder.begin() + 4096));
  EXPECT_EQ(gWrittenOrder[4096], base);
  EXPECT_TRUE(std::is_sorted(gWrittenOrder.begin() + 4096, gWrittenOrder.end()));
}

TEST_F(CacheFlushTest, TheEndOfAnEngineCallTopsTheZoneUpAfterAFlush) {
  ASSERT_GT(CacheZoneCreate(1024 * 1024, 64 * 1024), 0);
  CacheFlushInstall();
  const DataAddress a = Allocate();
  ASSERT_EQ(CacheFlushRun(&manager_), 0);
  // Clean records fill the zone well past the flush amount.
  for (int32_t r = 0; r < 6000 && CacheZoneFreeBytes() > CacheFlushAmount() / 2; ++r) {
    Cache(r, a, 0);
  }
  ASSERT_LT(CacheZoneFreeBytes(), CacheFlushAmount() - CacheFlushAmount() / 10);
  const int32_t saved = CacheFlushCount();
  EngineCallEndCheck(saved);  // no flush since the call began
  EXPECT_EQ(CacheFlushCount(), saved);
  EngineCallEndCheck(saved - 1);
  EXPECT_EQ(CacheFlushCount(), saved + 1);
  EXPECT_GE(CacheZoneFreeBytes(), CacheFlushAmount());
}

// The data file's requests reach the flush once it is installed, and do
// nothing before.
TEST_F(CacheFlushTest, TheDataFileAsksTheInstalledFlush) {
  ASSERT_GT(CacheZoneCreate(1024 * 1024, 64 * 1024), 0);
  Allocate();
  ASSERT_TRUE(gDataFile.dataModified);
  const int32_t count = CacheFlushCount();
  const uint32_t last = gCacheFlush.lastFlushTick;
  DataFileFlushNow();
  DataFileMakeFlushDue();
  EXPECT_EQ(DataFileReleaseMemory(4096), 0);
  EXPECT_TRUE(gDataFile.dataModified);
  EXPECT_EQ(CacheFlushCount(), count);
  EXPECT_EQ(gCacheFlush.lastFlushTick, last);

  CacheFlushInstall();
  DataFileMakeFlushDue();
  EXPECT_EQ(last - gCacheFlush.lastFlushTick,
            uint32_t(std::max(gCacheFlush.intervalSetting, 0) * 3600 + 5000));
  DataFileReleaseMemory(4096);
  EXPECT_EQ(CacheFlushCount(), count + 1);
  DataFileFlushNow();
  EXPECT_FALSE(gDataFile.dataModified) << "flushed in the calling process";
}

TEST_F(CacheFlushTest, LockedStructuresAreWrittenInTheNextPassOnceReleased) {
  struct Case {
    const char* name;
    EngineLockArea* area;
    int32_t bit;
  };
  const Case kCases[] = {
      {"segment allocation", &gLockSegmentAllocation, 0},
      {"table address table", &gLockAddressTable[1], 1},
  };
  static const Case* current = nullptr;
  static int yields = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    current = &c;
    yields = 0;
    const DataAddress a = Allocate();  // a bitmap page changes
    DataTableEntry entry = TableEntry(1);
    entry.recordCount = std::max(entry.recordCount, 1);
    ASSERT_TRUE(PutTableEntry(1, entry));
    ASSERT_EQ(SetRecordAddress(0, 1, a, 14 + kPacked), 0);  // an address page changes
    ProcessTestSeam seam;
    seam.yield = [] {
      ++yields;
      BitLockRelease(current->area, current->bit);
    };
    SetProcessTestSeam(seam);
    BitLockAcquire(c.area, c.bit);
    ASSERT_EQ(CacheFlushRun(&manager_), 0);
    EXPECT_EQ(yields, 1);
    EXPECT_FALSE(BitLockIsSet(c.area, c.bit));
    EXPECT_FALSE(gDataFile.segments[0].directoryChanged);
    const TbxHandle page = FirstAddressPage();
    ASSERT_TRUE(page);
    int32_t writeBack = -1;
    std::memcpy(&writeBack, CacheHandleLock(page), 4);
    CacheHandleUnlock(page);
    EXPECT_EQ(writeBack, 0);
    SetProcessTestSeam({});
  }
}
