#include "platform/write_gather_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/deferred_fill_file.h"

namespace {

// A file in memory that counts its writes; they can be made to fail.
class MemoryFile : public tbx::File {
 public:
  explicit MemoryFile(std::vector<uint8_t>* bytes) : bytes_(bytes) {}
  OSErr ReadAt(int64_t offset, void* buffer, size_t count, size_t* moved) override {
    *moved = offset < int64_t(bytes_->size())
                 ? std::min(count, size_t(int64_t(bytes_->size()) - offset))
                 : 0;
    if (*moved > 0) std::memcpy(buffer, bytes_->data() + offset, *moved);
    return kNoErr;
  }
  OSErr WriteAt(int64_t offset, const void* buffer, size_t count, size_t* moved) override {
    *moved = 0;
    ++writes;
    if (fail) return kDskFulErr;
    if (size_t(offset) + count > bytes_->size()) bytes_->resize(size_t(offset) + count, 0);
    if (count > 0) std::memcpy(bytes_->data() + offset, buffer, count);
    *moved = count;
    return kNoErr;
  }
  OSErr Size(int64_t* size) override {
    *size = int64_t(bytes_->size());
    return kNoErr;
  }
  OSErr Truncate(int64_t size) override {
    bytes_->resize(size_t(size), 0);
    return kNoErr;
  }
  OSErr Sync() override { return kNoErr; }
  OSErr Stat(tbx::FileStat* stat) override {
    stat->regular = true;
    stat->size = int64_t(bytes_->size());
    return kNoErr;
  }
  OSErr Close() override { return kNoErr; }

  int writes = 0;
  bool fail = false;

 private:
  std::vector<uint8_t>* bytes_;
};

std::vector<uint8_t> ReadAll(tbx::File& f) {
  int64_t size = 0;
  EXPECT_EQ(f.Size(&size), kNoErr);
  std::vector<uint8_t> out(size_t(size) + 5, 0xAA);
  size_t moved = 0;
  EXPECT_EQ(f.ReadAt(0, out.data(), out.size(), &moved), kNoErr);
  out.resize(moved);
  return out;
}

// Two copies of one file with a deferred fill, one of them gathering its
// writes: each step goes to both.
struct Twins {
  explicit Twins(size_t size) : plainDisk(size, 0x11), gatheredDisk(size, 0x11) {
    plain = std::make_unique<tbx::DeferredFillFile>(std::make_unique<MemoryFile>(&plainDisk),
                                                    int64_t(size));
    auto deferred = std::make_unique<tbx::DeferredFillFile>(
        std::unique_ptr<tbx::File>(gatheredInner = new MemoryFile(&gatheredDisk)), int64_t(size));
    gatheredFill = deferred.get();
    gathered = std::make_unique<tbx::WriteGatherFile>(std::move(deferred));
  }
  std::vector<uint8_t> plainDisk, gatheredDisk;
  std::unique_ptr<tbx::DeferredFillFile> plain;
  std::unique_ptr<tbx::WriteGatherFile> gathered;
  tbx::DeferredFillFile* gatheredFill = nullptr;  // the growth is asked of it directly
  MemoryFile* gatheredInner = nullptr;
};

// Growth, windows that follow one another a few bytes apart, jumps forward
// and back, long writes, reads and cuts, at random: what the gathered file
// reads and what its disk holds after a sync are the plain file's bytes.
TEST(WriteGatherFile, ReadsAndSyncedBytesAreThoseOfTheWritesOneByOne) {
  std::mt19937 random(11);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    Twins t(size_t(random() % 3000));
    int64_t next = int64_t(t.plainDisk.size());
    for (int step = 0; step < 60; ++step) {
      int64_t size = 0;
      ASSERT_EQ(t.plain->Size(&size), kNoErr);
      const uint32_t kind = random() % 10;
      if (kind == 0) {
        const int64_t length = size + int64_t(random() % 200000);
        const uint8_t fill = random() % 3 == 0 ? 0x00 : 0xFF;
        ASSERT_EQ(t.plain->Extend(length, fill), kNoErr);
        ASSERT_EQ(t.gatheredFill->Extend(length, fill), kNoErr);
      } else if (kind == 1) {
        const int64_t at = int64_t(random() % uint32_t(size + 1));
        ASSERT_EQ(t.plain->Truncate(at), kNoErr);
        ASSERT_EQ(t.gathered->Truncate(at), kNoErr);
        next = std::min(next, at);
      } else {
        // Mostly the next window, a little past the last one's end.
        int64_t at = next + int64_t(random() % 130);
        if (kind == 2) at = int64_t(random() % uint32_t(size + 100000));
        size_t length = 1 + random() % 33000;
        if (kind == 3) length = tbx::WriteGatherFile::kRunBytes / 2 + random() % 1000;
        std::vector<uint8_t> data(length, uint8_t(random()));
        size_t moved = 0, gatheredMoved = 0;
        ASSERT_EQ(t.plain->WriteAt(at, data.data(), length, &moved), kNoErr);
        ASSERT_EQ(t.gathered->WriteAt(at, data.data(), length, &gatheredMoved), kNoErr);
        ASSERT_EQ(gatheredMoved, moved);
        next = at + int64_t(length);
      }
      int64_t gatheredSize = 0;
      ASSERT_EQ(t.gathered->Size(&gatheredSize), kNoErr);
      ASSERT_EQ(t.plain->Size(&size), kNoErr);
      ASSERT_EQ(gatheredSize, size) << "step " << step;
      if (random() % 8 == 0) {
        ASSERT_EQ(ReadAll(*t.gathered), ReadAll(*t.plain)) << "step " << step;
      }
    }
    ASSERT_EQ(t.plain->Sync(), kNoErr);
    ASSERT_EQ(t.gathered->Sync(), kNoErr);
    EXPECT_EQ(t.gatheredDisk, t.plainDisk);
  }
}

// Windows of a new file, each a few bytes of padding after the last, go to
// the disk in runs of a megabyte with the fill between them: 2 writes where
// the windows one by one take 2 each.
TEST(WriteGatherFile, WindowsAFewBytesApartGoInRunsWithTheFillBetween) {
  Twins t(0);
  ASSERT_EQ(t.gatheredFill->Extend(40 * 32768, 0xFF), kNoErr);
  ASSERT_EQ(t.plain->Extend(40 * 32768, 0xFF), kNoErr);
  const std::vector<uint8_t> window(32760, 0x5A);
  for (int i = 0; i < 40; ++i) {
    size_t moved = 0;
    ASSERT_EQ(t.plain->WriteAt(int64_t(i) * 32768, window.data(), window.size(), &moved), kNoErr);
    ASSERT_EQ(t.gathered->WriteAt(int64_t(i) * 32768, window.data(), window.size(), &moved),
              kNoErr);
  }
  EXPECT_EQ(t.gatheredInner->writes, 1) << "one full run written, the second gathered";
  ASSERT_EQ(t.gathered->WriteGathered(), kNoErr);
  EXPECT_EQ(t.gatheredInner->writes, 2);
  ASSERT_EQ(t.plain->Sync(), kNoErr);
  ASSERT_EQ(t.gathered->Sync(), kNoErr);
  EXPECT_EQ(t.gatheredDisk, t.plainDisk);
  EXPECT_EQ(t.gatheredDisk[32760], 0xFF);
  EXPECT_NE(t.gathered->Release(), nullptr);
}

// A run that cannot be written is reported by the call that wrote it and
// kept: a later call writes it.
TEST(WriteGatherFile, ARunThatCannotBeWrittenIsReportedAndKept) {
  std::vector<uint8_t> disk;
  auto* inner = new MemoryFile(&disk);
  tbx::WriteGatherFile file{std::unique_ptr<tbx::File>(inner)};
  size_t moved = 0;
  ASSERT_EQ(file.WriteAt(0, "hello", 5, &moved), kNoErr);
  EXPECT_EQ(moved, 5u);
  EXPECT_TRUE(disk.empty());
  inner->fail = true;
  EXPECT_EQ(file.Sync(), kDskFulErr);
  EXPECT_EQ(file.Release(), nullptr) << "the run is still gathered";
  inner->fail = false;
  ASSERT_EQ(file.Sync(), kNoErr);
  EXPECT_EQ(disk, (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
}

}  // namespace
