// Allocation over the bitmap pages: first fit, runs across pages, growth and
// new pages, deferred reuse, the page table's move, and the 2 GiB limit.
#include "resources/pseudo/pseudo_file_space.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_file_layout.h"

namespace {

// Pages as stored, by offset; a page not held reads as all used, so a test
// notices when an allocation reads a page it should not need.
class FakePages : public PseudoPageReader {
 public:
  OSErr ReadPage(int32_t offset, uint8_t* bytes) override {
    ++reads;
    const auto it = pages.find(offset);
    if (it == pages.end()) {
      std::memset(bytes, 0xFF, kPseudoPageBytes);
    } else {
      std::memcpy(bytes, it->second.data(), kPseudoPageBytes);
    }
    return kNoErr;
  }
  std::map<int32_t, std::vector<uint8_t>> pages;
  int reads = 0;
};

std::vector<uint8_t> Page(int usedUnits) {
  std::vector<uint8_t> p(kPseudoPageBytes, 0);
  for (int u = 0; u < usedUnits; ++u) p[size_t(u / 8)] |= uint8_t(1 << (u % 8));
  return p;
}

class PseudoSpaceTest : public testing::Test {
 protected:
  // A new file: units 0..88 used, page 0 at 4160.
  void NewFile() {
    const std::vector<uint8_t> p = Page(89);
    space.ResetNew(kPseudoNewFileSize, 64, kPseudoNewPage0Offset, p.data(), &reader);
  }
  int32_t Alloc(int64_t bytes) {
    int32_t offset = -1;
    EXPECT_EQ(space.Allocate(bytes, &offset), kNoErr);
    return offset;
  }
  FakePages reader;
  PseudoSpace space;
};

TEST_F(PseudoSpaceTest, FirstFitInWholeUnits) {
  NewFile();
  EXPECT_EQ(Alloc(1), 89 * 64);
  EXPECT_EQ(Alloc(64), 90 * 64);
  EXPECT_EQ(Alloc(65), 91 * 64);
  EXPECT_EQ(space.fileSize(), 93 * 64);
  // A hole of two units takes a two-unit request, not a three-unit one.
  EXPECT_EQ(space.FreeNow(90 * 64, 64), kNoErr);
  EXPECT_EQ(space.FreeNow(89 * 64, 1), kNoErr);
  EXPECT_EQ(Alloc(129), 93 * 64);
  EXPECT_EQ(Alloc(128), 89 * 64);
  EXPECT_EQ(space.fileSize(), 96 * 64);
}

TEST_F(PseudoSpaceTest, FreedSpaceWaitsForTheCommit) {
  NewFile();
  const int32_t a = Alloc(100);
  space.FreeLater(a, 100);
  EXPECT_TRUE(space.HasPendingFrees());
  EXPECT_NE(Alloc(100), a);
  EXPECT_EQ(space.CommitFrees(), kNoErr);
  EXPECT_EQ(Alloc(100), a);
}

TEST_F(PseudoSpaceTest, RunContinuesIntoTheNextPage) {
  // Two pages: page 0 free in its last 3 units, page 1 free from unit 2.
  std::vector<uint8_t> p0 = Page(4093);
  std::vector<uint8_t> p1(kPseudoPageBytes, 0);
  p1[0] = 0x01;  // unit 4096 used, 4097 free...
  reader.pages[4160] = p0;
  reader.pages[262144 + 512] = p1;
  space.Reset(2 * kPseudoBytesPerPage, 64, {4160, 262144 + 512}, &reader);
  // Four units: 4093..4095 and 4096 is used, so not there...
  EXPECT_EQ(Alloc(4 * 64), 4097 * 64);
  // ...but three fit at the end of page 0.
  EXPECT_EQ(Alloc(3 * 64), 4093 * 64);
  EXPECT_FALSE(space.pageTableChanged());
}

TEST_F(PseudoSpaceTest, GrowthMakesAPageAtTheNextBoundary) {
  // One full page but for its last 2 units; the file ends with page 0's region.
  reader.pages[4160] = Page(4094);
  space.Reset(kPseudoBytesPerPage, 64, {4160}, &reader);
  bool made = false;
  int32_t offset = 0;
  ASSERT_EQ(space.Allocate(5 * 64, &offset, &made), kNoErr);
  EXPECT_EQ(offset, 4094 * 64) << "starts in the trailing free run";
  EXPECT_TRUE(made);
  ASSERT_EQ(space.pageCount(), 2);
  // The area is units 4094..4098 (it ends at byte 262,336); the new page goes
  // at the next 512-byte boundary, and the file ends after it.
  EXPECT_EQ(space.pageTable()[1], 262656);
  EXPECT_EQ(space.fileSize(), 262656 + 512);
  EXPECT_TRUE(space.pageTableChanged());
  bool used = false;
  ASSERT_EQ(space.UnitUsed(262656 / 64, &used), kNoErr);
  EXPECT_TRUE(used) << "the page's own units are used";
  ASSERT_EQ(space.UnitUsed(4098, &used), kNoErr);
  EXPECT_TRUE(used);
  ASSERT_EQ(space.UnitUsed(4099, &used), kNoErr);
  EXPECT_FALSE(used);
}

TEST_F(PseudoSpaceTest, FullLastPageStartsAtTheEnd) {
  reader.pages[4160] = Page(4096);
  space.Reset(kPseudoBytesPerPage, 64, {4160}, &reader);
  EXPECT_EQ(Alloc(10), kPseudoBytesPerPage);
  EXPECT_EQ(space.pageCount(), 2);
}

TEST_F(PseudoSpaceTest, PageTableMovesOnceAt1023Pages) {
  NewFile();
  // One area covering 1022 more regions (the pages are placed at the end).
  Alloc(int64_t(1022) * kPseudoBytesPerPage);
  ASSERT_GE(space.pageCount(), 1023);
  EXPECT_EQ(space.MovePageTableIfNeeded(), kNoErr);
  EXPECT_NE(space.pageTableOffset(), 64);
  EXPECT_EQ(space.pageTableOffset() % 64, 0);
  const int32_t moved = space.pageTableOffset();
  Alloc(int64_t(10) * kPseudoBytesPerPage);
  EXPECT_EQ(space.MovePageTableIfNeeded(), kNoErr);
  EXPECT_EQ(space.pageTableOffset(), moved) << "never moves again";
  // The small table's area becomes free only after the commit.
  bool used = false;
  space.UnitUsed(1, &used);
  EXPECT_TRUE(used);
  space.CommitFrees();
  space.UnitUsed(1, &used);
  EXPECT_FALSE(used);
}

TEST_F(PseudoSpaceTest, NoAllocationPast2GiB) {
  NewFile();
  int32_t offset = 0;
  EXPECT_EQ(space.Allocate(0x7FFFFFFF, &offset), kDskFulErr);
  EXPECT_EQ(space.Allocate(int64_t(1) << 40, &offset), kDskFulErr);
  EXPECT_EQ(space.fileSize(), kPseudoNewFileSize) << "nothing changed";
  EXPECT_EQ(space.pageCount(), 1);
  // Up to the limit, then no further.
  const int64_t room = kPseudoMaxFileSize - kPseudoNewFileSize - 2 * 8192 * 512;
  ASSERT_EQ(space.Allocate(room, &offset), kNoErr);
  EXPECT_LE(space.fileSize(), kPseudoMaxFileSize);
  EXPECT_EQ(space.Allocate(int64_t(kPseudoMaxFileSize - space.fileSize()) + 64, &offset),
            kDskFulErr);
}

TEST_F(PseudoSpaceTest, DamagedPageOffsetIsReported) {
  space.Reset(kPseudoNewFileSize, 64, {0x00FFFFC0}, &reader);
  int32_t offset = 0;
  EXPECT_EQ(space.Allocate(10, &offset), kPseudoErrDamaged);
  space.Reset(kPseudoNewFileSize, 64, {4100}, &reader);  // not in whole units
  EXPECT_EQ(space.Allocate(10, &offset), kPseudoErrDamaged);
  EXPECT_EQ(reader.reads, 0);
}

}  // namespace
