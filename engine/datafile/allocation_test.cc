#include "engine/datafile/data_file_test_support.h"

#include <vector>

#include "engine/datafile/allocation.h"

namespace data_file_test {
namespace {

using AllocationTest = DataFileTest;

TEST_F(AllocationTest, SmallRequestsTakeWholeBlocksFirstFit) {
  for (int32_t b : {64, 128}) {
    SCOPED_TRACE(b);
    Create(b, 1);
    const DataAddress a = AllocateDataSpace(1, 0, 0);
    const DataAddress c = AllocateDataSpace(0, 0, 0);  // counts as 1
    ASSERT_GT(a, 0);
    EXPECT_EQ(AddressSegmentIndex(a), 0);
    EXPECT_EQ(c - a, b);
    EXPECT_FALSE(BlocksAreFree(a, 1));
    // Freed space is found again first.
    FreeDataBlocks(a, 1);
    EXPECT_TRUE(BlocksAreFree(a, b));
    EXPECT_FALSE(BlocksAreFree(a, b + 1)) << "the next block is in use";
    EXPECT_EQ(AllocateDataSpace(b, 0, 0), a);
    EXPECT_TRUE(gDataFile.dataModified);
    CloseDataFile();
    std::filesystem::remove(dir_ + "/" + Name(1));
  }
}

// A segment without a fitting free run grows at its end: the file to the
// next 128 KB boundary plus 64 KB, the segment size to the new end.
TEST_F(AllocationTest, GrowthToThe128KBoundaryPlusMargin) {
  Create(128, 2);
  const DataAddress a = AllocateDataSpace(1, 0, 2);
  EXPECT_EQ(a, 17408 + 1);
  EXPECT_EQ(gDataFile.segments[1].size, 17408 + 128);
  EXPECT_EQ(FileLength(Name(2)), 0x20000 + 0x10000);
  EXPECT_TRUE(gDataFile.segments[1].sizeChanged);
  EXPECT_TRUE(gDataFile.segmentTableChanged);
  // Inside the grown file only the size moves.
  const DataAddress next = AllocateDataSpace(0x1000, 0, 2);
  EXPECT_EQ(next, 17408 + 128 + 1);
  EXPECT_EQ(FileLength(Name(2)), 0x30000);
  // During a commit the margin is 4 KB.
  CurrentEngineProcess()->committing = 1;
  ASSERT_GT(AllocateDataSpace(0x30000, 0, 2), 0);
  EXPECT_EQ(FileLength(Name(2)), 0x40000 + 0x1000);
}

TEST_F(AllocationTest, LongRequestRunsAcrossPagesAndAddsBitmapPages) {
  struct Case {
    int32_t blockSize;
    int32_t pageBlocks;  // blocks a bitmap page takes
  };
  for (const Case c : {Case{64, 8}, Case{128, 4}}) {
    SCOPED_TRACE(c.blockSize);
    Create(c.blockSize, 1);
    SegmentRecord& s = gDataFile.segments[0];
    const int32_t usedBlocks = s.size / c.blockSize;
    const DataAddress a = AllocateDataSpace(4091 * c.blockSize, 0, 0);
    ASSERT_GT(a, 0);
    // It starts in page 0 at the first free block and runs into page 1.
    EXPECT_EQ(a, usedBlocks * c.blockSize);
    EXPECT_EQ(SegmentBitmapPageCount(1), 2);
    EXPECT_FALSE(BlocksAreFree(a + 4090 * c.blockSize, c.blockSize));
    // Page 1 is placed at the end, at a block multiple of 8, and occupies
    // 512 bytes worth of blocks.
    const DataAddress page1 = SegmentBitmapPageAddress(1, 1);
    const int32_t end = a + 4091 * c.blockSize;
    const int32_t f = ((end / c.blockSize) + 7) & ~7;
    EXPECT_EQ(page1, f * c.blockSize);
    EXPECT_EQ(s.size, (f + c.pageBlocks) * c.blockSize);
    EXPECT_FALSE(BlocksAreFree(page1, 512));
    EXPECT_TRUE(BlocksAreFree(page1 + 512, c.blockSize));
    EXPECT_TRUE(s.directoryChanged);
    // Written and read again, the new page and the directory say the same.
    WriteAndClose();
    ASSERT_EQ(Reopen(), 0);
    EXPECT_FALSE(BlocksAreFree(page1, 512));
    EXPECT_FALSE(BlocksAreFree(a, 4091 * c.blockSize));
    EXPECT_EQ(SegmentBitmapPageAddress(1, 1), page1);
    CloseDataFile();
    std::filesystem::remove(dir_ + "/" + Name(1));
  }
}

// The first segment keeps its last 64 KB (below the user's limit here) for
// the engine's own blocks (preference -1).
TEST_F(AllocationTest, FirstSegmentKeeps64KForItsOwnBlocks) {
  Create(128, 1);
  SegmentRecord& s = gDataFile.segments[0];
  s.maxSize = 0x40000;
  const int32_t room = 0x40000 - 0x10000 - s.size;
  EXPECT_EQ(AllocateDataSpace(room + 128, 0, 0), -1);
  EXPECT_EQ(AllocateDataSpace(room + 128, 0, 1), -1);
  const DataAddress a = AllocateDataSpace(room, 0, 1);
  EXPECT_GT(a, 0);
  EXPECT_EQ(AllocateDataSpace(128, 0, 0), -1);
  const DataAddress own = AllocateDataSpace(128, 0, -1);
  EXPECT_EQ(own, a + room);
  EXPECT_EQ(LastEngineError, 0) << "no room is not an error";
}

TEST_F(AllocationTest, InsideATransactionAllocationIsAPlaceholder) {
  Create(128, 1);
  const DataAddress a = AllocateDataSpace(100, 0, 0);
  CurrentEngineProcess()->transactionActive = 1;
  EXPECT_TRUE(InTransaction());
  EXPECT_EQ(AllocateDataSpace(100, 0, 0), kTransactionPlaceholder);
  EXPECT_EQ(AllocateDataSpace(100, 0, 1), kTransactionPlaceholder);
  EXPECT_GT(AllocateDataSpace(100, 0, -1), 0) << "the engine's own blocks";
  FreeDataBlocks(a, 100);
  EXPECT_FALSE(BlocksAreFree(a, 100)) << "freeing waits for the commit";
}

TEST_F(AllocationTest, FreeingOutsideTheBitmapIsReported) {
  Create(128, 1);
  FreeDataBlocks(4096 * 128 * 3, 128);
  ASSERT_FALSE(reporter_.reports.empty());
  EXPECT_EQ(reporter_.reports.back().kind, "signal");
  EXPECT_EQ(reporter_.reports.back().context, 59);
  EXPECT_EQ(reporter_.reports.back().error, kEofErr);
  FreeDataBlocks(-1, 128);  // no address: nothing
  FreeDataBlocks(128, 0);
  EXPECT_EQ(reporter_.reports.size(), 1u);
}

TEST_F(AllocationTest, RetryAddsASegmentWhenTheSettingAsks) {
  Create(128, 1);
  gDataFile.segments[0].maxSize = 0x30000;
  // Without 'SGGA' (no structure file: default 0) no segment is added.
  static int calls;
  calls = 0;
  EngineMaintenanceServices hooks;
  hooks.add_data_segment = [](bool, int32_t, bool) {
    ++calls;
    return false;
  };
  SetEngineMaintenanceServices(hooks);
  EXPECT_EQ(AllocateDataSpaceRetry(0x40000, 0, 1), -1);
  EXPECT_EQ(calls, 0);
  SetEngineMaintenanceServices(EngineMaintenanceServices{});
}

std::string gNewSegmentPath;

// The maintenance layer's part of adding a segment: the file with its number
// and a segment record.
bool AddSegmentForTest(bool, int32_t count, bool) {
  TbxFileSpec fileSpec;
  TbxPathToFileSpec(gNewSegmentPath, &fileSpec);
  if (TbxFileCreateSpec(fileSpec, 0, TbxFourCC("dax5"), 0) != kNoErr) return false;
  SegmentRecord s;
  if (TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, &s.ref) != kNoErr) return false;
  const int16_t number = int16_t(count + 1);
  int32_t n = 2;
  TbxFileWrite(s.ref, &n, &number);
  s.open = 1;
  s.fileSpec = fileSpec;
  std::memcpy(s.name, fileSpec.name, 256);
  gDataFile.segments.push_back(s);
  return true;
}

TEST_F(AllocationTest, AddingASegmentPlacesTheSegmentTableAnew) {
  Create(128, 1);
  const DataAddress oldTable = gDataFile.header.segmentTable;
  gNewSegmentPath = dir_ + "/" + Name(2);
  EngineMaintenanceServices hooks;
  hooks.add_data_segment = AddSegmentForTest;
  SetEngineMaintenanceServices(hooks);
  EXPECT_EQ(CheckSegmentSizeLimit(), 0);
  SetEngineMaintenanceServices(EngineMaintenanceServices{});
  ASSERT_EQ(gDataFile.segments.size(), 2u);
  EXPECT_EQ(gDataFile.segments[1].size, 17408);
  EXPECT_NE(gDataFile.header.segmentTable, oldTable);
  EXPECT_TRUE(BlocksAreFree(oldTable, kSavedSegmentBytes));
  EXPECT_EQ(AllocateDataSpace(100, 0, 2), 17408 + 1);
  WriteAndClose();
  ASSERT_EQ(Reopen(), 0);
  EXPECT_EQ(gDataFile.segments.size(), 2u);
  EXPECT_FALSE(BlocksAreFree(17408 + 1, 100));
  // Without the maintenance layer no segment can be added.
  EXPECT_EQ(CheckSegmentSizeLimit(), -1);
}

// The addresses a sequence of requests and frees gets on a new data file of
// two segments: small records (filling the holes left before each new bitmap
// page), address-page-sized blocks, now and then a request longer than a
// bitmap page, the first segment's own blocks, and frees of earlier blocks.
std::vector<DataAddress> RunRequests(uint32_t seed) {
  std::vector<DataAddress> out;
  std::vector<std::pair<DataAddress, int32_t>> live;
  uint32_t x = seed;
  auto next = [&x](uint32_t n) {
    x = x * 1103515245u + 12345u;
    return (x >> 8) % n;
  };
  for (int i = 0; i < 6000; ++i) {
    const uint32_t kind = next(100);
    if (kind == 14 && !live.empty()) {
      // A question about the last blocks handed out (their bits set or not).
      out.push_back(BlocksAreFree(live.back().first, live.back().second) ? -4 : -5);
      continue;
    }
    if (kind < 8 && !live.empty()) {
      const size_t k = next(uint32_t(live.size()));
      FreeDataBlocks(live[k].first, live[k].second);
      live.erase(live.begin() + ptrdiff_t(k));
      out.push_back(-3);
      continue;
    }
    int32_t size = int32_t(14 + next(600));
    if (kind < 12) size = 0x8000;
    if (kind == 12) size = int32_t(4100 * 64 + next(70000));
    const int32_t preferred = kind == 13 ? -1 : int32_t(next(3));
    const DataAddress a = AllocateDataSpace(size, 0, preferred);
    out.push_back(a);
    if (a > 0) live.emplace_back(a, size);
  }
  return out;
}

TEST_F(AllocationTest, FrontToBackHandsOutWhatTheBitmapSearchWould) {
  for (const int32_t b : {64, 128}) {
    SCOPED_TRACE(b);
    Create(b, 2);
    const std::vector<DataAddress> searched = RunRequests(uint32_t(b));
    WriteAndClose();
    std::vector<uint8_t> searchedFiles[2] = {Bytes(Name(1)), Bytes(Name(2))};
    for (int s = 1; s <= 2; ++s) std::filesystem::remove(dir_ + "/" + Name(s));
    Create(b, 2);
    SetFrontToBackAllocation(true);
    const std::vector<DataAddress> kept = RunRequests(uint32_t(b));
    // Written while still front to back: the bits that wait are set first.
    ASSERT_EQ(WriteAllDirtyCaches(), 0);
    SetFrontToBackAllocation(false);
    ASSERT_EQ(kept.size(), searched.size());
    for (size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i], searched[i]) << "request " << i;
    CloseDataFile();
    for (int s = 1; s <= 2; ++s) {
      EXPECT_TRUE(Bytes(Name(s)) == searchedFiles[s - 1]) << "segment " << s << ": same bitmaps";
      std::filesystem::remove(dir_ + "/" + Name(s));
    }
  }
}

}  // namespace
}  // namespace data_file_test
