#include "platform/deferred_fill_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

// A file in memory; its writes can be made to fail from the n-th on.
class MemoryFile : public tbx::File {
 public:
  explicit MemoryFile(std::vector<uint8_t>* bytes) : bytes_(bytes) {}
  OSErr ReadAt(int64_t offset, void* buffer, size_t count, size_t* moved) override {
    *moved = offset < int64_t(bytes_->size())
                 ? std::min(count, size_t(int64_t(bytes_->size()) - offset))
                 : 0;
    std::memcpy(buffer, bytes_->data() + offset, *moved);
    return kNoErr;
  }
  OSErr WriteAt(int64_t offset, const void* buffer, size_t count, size_t* moved) override {
    *moved = 0;
    ++writes;
    if (failFrom > 0 && writes >= failFrom) return kDskFulErr;
    if (size_t(offset) + count > bytes_->size()) bytes_->resize(size_t(offset) + count, 0);
    std::memcpy(bytes_->data() + offset, buffer, count);
    *moved = count;
    return kNoErr;
  }
  OSErr Size(int64_t* size) override {
    *size = int64_t(bytes_->size());
    return kNoErr;
  }
  OSErr Truncate(int64_t size) override {
    bytes_->resize(size_t(size), 0);
    ++truncates;
    return kNoErr;
  }
  OSErr Reserve(int64_t offset, int64_t length) override {
    if (reserveError != kNoErr) return reserveError;
    reservedEnd = std::max(reservedEnd, offset + length);
    return kNoErr;
  }
  OSErr Sync() override {
    ++syncs;
    return kNoErr;
  }
  OSErr Stat(tbx::FileStat* stat) override {
    stat->regular = true;
    stat->size = int64_t(bytes_->size());
    return kNoErr;
  }
  OSErr Close() override { return kNoErr; }

  int writes = 0;
  int failFrom = 0;  // 0: never
  int syncs = 0;
  int truncates = 0;
  OSErr reserveError = kNoErr;
  int64_t reservedEnd = 0;  // the end of the space set aside

 private:
  std::vector<uint8_t>* bytes_;
};

// What an immediate fill gives: the bytes as they must read.
struct Model {
  std::vector<uint8_t> bytes;
  void Extend(int64_t length, uint8_t fill) {
    if (length > int64_t(bytes.size())) bytes.resize(size_t(length), fill);
  }
  void Write(int64_t offset, const std::vector<uint8_t>& data) {
    if (size_t(offset) + data.size() > bytes.size()) bytes.resize(size_t(offset) + data.size(), 0);
    std::copy(data.begin(), data.end(), bytes.begin() + offset);
  }
  void Truncate(int64_t size) { bytes.resize(size_t(size), 0); }
};

std::vector<uint8_t> ReadAll(tbx::File& f) {
  int64_t size = 0;
  EXPECT_EQ(f.Size(&size), kNoErr);
  std::vector<uint8_t> out(size_t(size) + 7, 0xAA);
  size_t moved = 0;
  EXPECT_EQ(f.ReadAt(0, out.data(), out.size(), &moved), kNoErr);
  out.resize(moved);
  return out;
}

// Growth, writes inside, at and past the end, cuts inside and outside the
// pending fill and fills of two values, at random: whatever is read, and
// what the wrapped file holds after a sync, are the immediate fill's bytes.
TEST(DeferredFillFile, ReadsAndSyncedBytesAreThoseOfAnImmediateFill) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::vector<uint8_t> disk(size_t(random() % 300), 0x11);
    Model model{disk};
    auto* inner = new MemoryFile(&disk);
    tbx::DeferredFillFile file(std::unique_ptr<tbx::File>(inner), int64_t(disk.size()));
    for (int step = 0; step < 30; ++step) {
      const int64_t size = int64_t(model.bytes.size());
      const int64_t at = int64_t(random() % uint32_t(size + 600));
      switch (random() % 4) {
        case 0: {
          const uint8_t fill = random() % 4 == 0 ? 0x00 : 0xFF;
          ASSERT_EQ(file.Extend(at + 200, fill), kNoErr);
          model.Extend(at + 200, fill);
          break;
        }
        case 1:
        case 2: {
          std::vector<uint8_t> data(size_t(1 + random() % 90), uint8_t(random()));
          size_t moved = 0;
          ASSERT_EQ(file.WriteAt(at, data.data(), data.size(), &moved), kNoErr);
          ASSERT_EQ(moved, data.size());
          model.Write(at, data);
          break;
        }
        default: ASSERT_EQ(file.Truncate(at), kNoErr); model.Truncate(at);
      }
      ASSERT_EQ(ReadAll(file), model.bytes) << "step " << step;
      // A read starting inside the pending part.
      if (model.bytes.size() > 3) {
        const size_t from = model.bytes.size() - 3;
        uint8_t tail[8];
        size_t moved = 0;
        ASSERT_EQ(file.ReadAt(int64_t(from), tail, sizeof tail, &moved), kNoErr);
        ASSERT_EQ(moved, 3u);
        ASSERT_EQ(std::vector<uint8_t>(tail, tail + 3),
                  std::vector<uint8_t>(model.bytes.begin() + int64_t(from), model.bytes.end()));
      }
    }
    ASSERT_EQ(file.Sync(), kNoErr);
    EXPECT_EQ(inner->syncs, 1);
    EXPECT_EQ(disk, model.bytes);
  }
}

// Bytes written over the growth before a sync are written once: the fill
// goes only where nothing was written.
TEST(DeferredFillFile, TheFillIsWrittenOnlyWhereNothingWasWritten) {
  std::vector<uint8_t> disk(100, 0x11);
  auto* inner = new MemoryFile(&disk);
  tbx::DeferredFillFile file(std::unique_ptr<tbx::File>(inner), 100);
  ASSERT_EQ(file.Extend(100 + 3 * 0x40000, 0xFF), kNoErr);
  EXPECT_EQ(disk.size(), 100u);  // nothing written yet
  std::vector<uint8_t> data(0x40000, 0x22);
  size_t moved = 0;
  ASSERT_EQ(file.WriteAt(100, data.data(), data.size(), &moved), kNoErr);
  EXPECT_EQ(inner->writes, 1);
  // A gap of 10 bytes is filled as the next write passes it.
  ASSERT_EQ(file.WriteAt(100 + 0x40000 + 10, data.data(), 5, &moved), kNoErr);
  EXPECT_EQ(inner->writes, 3);
  EXPECT_EQ(disk[100 + 0x40000], 0xFF);
  ASSERT_EQ(file.WritePending(), kNoErr);
  EXPECT_EQ(disk.size(), size_t(100 + 3 * 0x40000));
  EXPECT_EQ(disk.back(), 0xFF);
  EXPECT_NE(file.Release(), nullptr);
}

// A fill that cannot be written is reported by the write that needed it, the
// sync and the close, and the file is left as far as it got.
TEST(DeferredFillFile, AFillThatCannotBeWrittenIsReported) {
  struct Case {
    const char* name;
    OSErr (*call)(tbx::DeferredFillFile&);
  };
  const Case cases[] = {
      {"write past a gap",
       [](tbx::DeferredFillFile& f) {
         size_t moved = 0;
         const uint8_t b = 1;
         return f.WriteAt(150, &b, 1, &moved);
       }},
      {"sync", [](tbx::DeferredFillFile& f) { return f.Sync(); }},
      {"close", [](tbx::DeferredFillFile& f) { return f.Close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> disk(100, 0x11);
    auto* inner = new MemoryFile(&disk);
    tbx::DeferredFillFile file(std::unique_ptr<tbx::File>(inner), 100);
    ASSERT_EQ(file.Extend(200, 0xFF), kNoErr);
    inner->failFrom = 1;
    EXPECT_EQ(c.call(file), kDskFulErr);
    EXPECT_EQ(inner->syncs, 0);
    EXPECT_EQ(disk.size(), 100u);
    EXPECT_EQ(file.Release(), nullptr);  // the fill is still pending
    inner->failFrom = 0;
    ASSERT_EQ(file.WritePending(), kNoErr);
    EXPECT_EQ(disk, [] {
      std::vector<uint8_t> v(100, 0x11);
      v.resize(200, 0xFF);
      return v;
    }());
  }
}

// The growth sets its disk space aside at once: a full disk is reported by
// the growth itself, with nothing changed, as an immediate fill reports it,
// so that its caller can still take a smaller margin or another segment.
TEST(DeferredFillFile, AFullDiskIsReportedByTheGrowth) {
  std::vector<uint8_t> disk(100, 0x11);
  auto* inner = new MemoryFile(&disk);
  tbx::DeferredFillFile file(std::unique_ptr<tbx::File>(inner), 100);
  inner->reserveError = kDskFulErr;
  EXPECT_EQ(file.Extend(300, 0xFF), kDskFulErr);
  int64_t size = 0;
  ASSERT_EQ(file.Size(&size), kNoErr);
  EXPECT_EQ(size, 100);
  inner->reserveError = kNoErr;
  ASSERT_EQ(file.Extend(200, 0xFF), kNoErr);
  EXPECT_EQ(inner->reservedEnd, 200);
  EXPECT_EQ(disk.size(), 100u);  // set aside, not written
  ASSERT_EQ(file.Close(), kNoErr);
  EXPECT_EQ(disk.size(), 200u);
  EXPECT_EQ(inner->truncates, 0);
}

// Space set aside past a cut inside the pending fill is given back when the
// fill is written, so the finished file holds no hidden tail.
TEST(DeferredFillFile, SpaceSetAsidePastACutIsGivenBack) {
  std::vector<uint8_t> disk(100, 0x11);
  auto* inner = new MemoryFile(&disk);
  tbx::DeferredFillFile file(std::unique_ptr<tbx::File>(inner), 100);
  ASSERT_EQ(file.Extend(400, 0xFF), kNoErr);
  ASSERT_EQ(file.Truncate(250), kNoErr);
  EXPECT_EQ(inner->truncates, 0);
  ASSERT_EQ(file.Sync(), kNoErr);
  EXPECT_EQ(inner->truncates, 1);
  EXPECT_EQ(disk.size(), 250u);
  EXPECT_EQ(disk.back(), 0xFF);
  EXPECT_NE(file.Release(), nullptr);
}

}  // namespace
