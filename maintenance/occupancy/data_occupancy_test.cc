// The occupancy figures: bitmap page counts at the page boundary, the bits
// counted per unit size and byte order, damage in the page table, and a data
// file built by the engine.
#include "maintenance/occupancy/data_occupancy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "maintenance/database/database_test_support.h"
#include "platform/tbx_swap.h"

namespace {

TEST(OccupancyPagesTest, PageCountFollowsTheCapacity) {
  struct Case {
    int32_t capacity, unit, pages;
  };
  const Case cases[] = {
      {0, 64, 0},       {1, 64, 1},       {262144, 64, 1}, {262145, 64, 2},        {524288, 128, 1},
      {524289, 128, 2}, {262145, 128, 1}, {-5, 64, 0},     {0x7fffffff, 64, 8192},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OccupancyBitmapPages(c.capacity, c.unit), c.pages) << c.capacity << "/" << c.unit;
}

TEST(OccupancyPagesTest, PercentOfTheFigures) {
  EXPECT_EQ(OccupancyPercent(0, 0), 0);
  EXPECT_EQ(OccupancyPercent(500, 0), 0);
  EXPECT_EQ(OccupancyPercent(1024, 4096), 25);
  EXPECT_EQ(OccupancyPercent(1023, 1024), 99);  // the integer part
  EXPECT_EQ(OccupancyPercent(4096, 4096), 100);
}

// A hand-made segment file: header, page table at 512 (+ block size in the
// first segment) and bitmap pages at known offsets.
class OccupancyFileTest : public pseudo_test::PseudoTest {
 protected:
  void TearDown() override {
    ResetDataFileForTests();
    PseudoTest::TearDown();
  }

  // Writes name with `pages` bitmap pages at 8192 + 512 k whose first
  // bitsPerPage[k] bits are set, and opens it as segment index.
  void AddSegment(const std::string& name, size_t index, int32_t capacity, int32_t shift,
                  const std::vector<int32_t>& bitsPerPage, bool bigEndian = false) {
    const int32_t blockSize = 1 << shift;
    std::vector<uint8_t> bytes(8192 + 512 * bitsPerPage.size(), 0);
    const size_t tableAt = 512 + (index == 0 ? size_t(blockSize) : 0);
    for (size_t k = 0; k < bitsPerPage.size(); ++k) {
      uint32_t address = uint32_t(8192 + 512 * k) | uint32_t(index);
      if (bigEndian) address = TbxByteSwap32(address);
      std::memcpy(&bytes[tableAt + 4 * k], &address, 4);
      for (int32_t u = 0; u < bitsPerPage[k]; ++u)
        bytes[8192 + 512 * k + size_t(u >> 3)] |= uint8_t(1u << (u & 7));
    }
    WriteBytes(name, bytes);
    if (gDataFile.segments.size() <= index) gDataFile.segments.resize(index + 1);
    SegmentRecord& s = gDataFile.segments[index];
    ASSERT_EQ(TbxFileOpenSpec(FileSpecOf(name), kTbxReadPerm, &s.ref), kNoErr);
    s.open = 1;
    s.size = capacity;
    s.shift = int16_t(shift);
    s.blockSize = blockSize;
    gDataFile.native = !bigEndian;
  }
};

TEST_F(OccupancyFileTest, OnePageAtTheBoundaryAndTwoOneByteBeyond) {
  // Capacity 262144 in 64-byte units: only page 0 is read (the second
  // address in the table is never followed).
  AddSegment("One.QzD", 0, 262144, 6, {4096, 100});
  double used = -1, total = -1;
  int32_t percent = -1;
  ASSERT_EQ(ComputeDataOccupancy(&used, &total, &percent), 0);
  EXPECT_EQ(used, 4096.0 * 64);
  EXPECT_EQ(total, 8192.0 + 1024);
  ResetDataFileForTests();
  AddSegment("Two.QzD", 0, 262145, 6, {4096, 100});
  ASSERT_EQ(ComputeDataOccupancy(&used, &total, &percent), 0);
  EXPECT_EQ(used, (4096.0 + 100) * 64);
}

TEST_F(OccupancyFileTest, FullPagesPerUnitSizeAndForeignOrderAddresses) {
  struct Case {
    int32_t shift;
    bool bigEndian;
    double used;
  };
  for (const Case c : {Case{6, false, 262144}, Case{7, false, 524288}, Case{7, true, 524288}}) {
    SCOPED_TRACE(c.shift);
    AddSegment("Full.QzD", 0, 4096 << c.shift, c.shift, {4096}, c.bigEndian);
    double used = 0, total = 0;
    int32_t percent = 0;
    ASSERT_EQ(ComputeDataOccupancy(&used, &total, &percent), 0);
    EXPECT_EQ(used, c.used);
    ResetDataFileForTests();
  }
}

TEST_F(OccupancyFileTest, SegmentsAddUpAndAPageOutsideTheFilesIsDamage) {
  AddSegment("Base.QzD", 0, 128 * 4096, 7, {10});
  AddSegment("Base.QzS", 1, 128 * 4096 * 2, 7, {3, 5});
  double used = 0, total = 0;
  int32_t percent = -1;
  ASSERT_EQ(ComputeDataOccupancy(&used, &total, &percent), 0);
  EXPECT_EQ(used, 18.0 * 128);
  EXPECT_EQ(total, 2.0 * 8192 + 512 + 1024);
  EXPECT_EQ(percent, OccupancyPercent(used, total));
  // Page 1 of the second segment names segment 9, which does not exist: it
  // counts nothing and the figures come with the damage code.
  const uint32_t bad = 8192 | 9;
  int16_t ref = 0;
  tbx::CloseAllFiles();
  {
    std::vector<uint8_t> bytes = ReadBytes("Base.QzS");
    std::memcpy(&bytes[512 + 4], &bad, 4);
    WriteBytes("Base.QzS", bytes);
  }
  ASSERT_EQ(TbxFileOpenSpec(FileSpecOf("Base.QzD"), kTbxReadPerm, &ref), kNoErr);
  gDataFile.segments[0].ref = ref;
  ASSERT_EQ(TbxFileOpenSpec(FileSpecOf("Base.QzS"), kTbxReadPerm, &ref), kNoErr);
  gDataFile.segments[1].ref = ref;
  EXPECT_EQ(ComputeDataOccupancy(&used, &total, &percent), kEngineErrBlockDamaged);
  EXPECT_EQ(used, 13.0 * 128);
}

TEST_F(OccupancyFileTest, NoSegmentGivesZeroPercent) {
  double used = 7, total = 7;
  int32_t percent = 7;
  ASSERT_EQ(ComputeDataOccupancy(&used, &total, &percent), 0);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(percent, 0);
}

TEST_F(OccupancyFileTest, AnUnreadablePageTableStoresNothing) {
  AddSegment("Base.QzD", 0, 128 * 4096, 7, {10});
  double used = 7, total = 7;
  int32_t percent = 7;
  tbx::FailFileRead(1, kIOErr, true);
  EXPECT_EQ(ComputeDataOccupancy(&used, &total, &percent), kIOErr);
  tbx::FailFileRead(0, kNoErr);
  EXPECT_EQ(used, 7);
  EXPECT_EQ(total, 7);
  EXPECT_EQ(percent, 0);
}

// A data file written by the engine: its bitmaps count at least the header
// area and every record, and never more than the file.
class OccupancyDatabaseTest : public database_test::DatabaseTest {};

TEST_F(OccupancyDatabaseTest, AnEngineDataFileIsPartlyUsed) {
  for (const int32_t blockSize : {64, 128}) {
    SCOPED_TRACE(blockSize);
    fixtures::DataBuildOptions o;
    o.blockSize = blockSize;
    o.records = 50;
    const std::string folder = "b" + std::to_string(blockSize);
    std::filesystem::create_directory(PathOf(folder));
    BuildDatabase(fixtures::EveryTypeTables(), o, folder);
    ASSERT_EQ(OpenDatabase(0, Structure(folder + "/Base.QzB")), 0);
    double used = 0, total = 0;
    int32_t percent = -1;
    ASSERT_EQ(ComputeDataOccupancy(&used, &total, &percent), 0);
    EXPECT_EQ(total, double(ReadBytes(folder + "/Base.QzD").size()));
    EXPECT_GT(used, 0x4200);
    EXPECT_LE(used, total);
    EXPECT_EQ(std::fmod(used, blockSize), 0);
    EXPECT_GT(percent, 0);
    EXPECT_LE(percent, 100);
    CloseDatabaseAfterFailure();
    ResetEngine();
  }
}

}  // namespace
