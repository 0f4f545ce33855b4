#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "maintenance/files/fast_append.h"
#include "maintenance/files/fast_read.h"
#include "platform/tbx_files.h"

namespace {

class FastFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "qz_fast_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    TbxFileSpec fileSpec;
    ASSERT_EQ(TbxPathToFileSpec(dir_ + "/f", &fileSpec), kFnfErr);
    ASSERT_EQ(TbxFileCreateSpec(fileSpec, 0, 0, -1), kNoErr);
    ASSERT_EQ(TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, &ref_), kNoErr);
  }
  void TearDown() override {
    tbx::ResetFileControls();
    tbx::CloseAllFiles();
    std::filesystem::remove_all(dir_);
  }
  std::vector<uint8_t> Bytes() {
    TbxFileFlush(ref_);
    std::ifstream in(dir_ + "/f", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void Fill(size_t n) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + 1);
    int32_t count = int32_t(n);
    ASSERT_EQ(TbxFileWrite(ref_, &count, b.data()), kNoErr);
  }
  std::string dir_;
  int16_t ref_ = 0;
};

TEST_F(FastFilesTest, AppendBuffersUpTo32768AndWritesLargerDirectly) {
  const std::vector<uint8_t> exact(32768, 0xAB), over(32769, 0xCD);
  {
    AFastAppend out(ref_, 128);
    const int64_t writes = tbx::FileWriteCount();
    ASSERT_EQ(out.Write(exact.data(), 32768), kNoErr);
    EXPECT_EQ(tbx::FileWriteCount(), writes) << "32768 bytes stay in the window";
    ASSERT_EQ(out.Write(over.data(), 32769), kNoErr);
    EXPECT_EQ(tbx::FileWriteCount(), writes + 1) << "32769 bytes go straight to the file";
    EXPECT_EQ(out.Position(), 65537);
    ASSERT_EQ(out.Flush(), kNoErr);
  }
  const auto b = Bytes();
  ASSERT_EQ(b.size(), 65537u);
  EXPECT_EQ(b[0], 0xAB);
  EXPECT_EQ(b[32767], 0xAB);
  EXPECT_EQ(b[32768], 0xCD);
}

TEST_F(FastFilesTest, AppendGapsAndBackwardMoves) {
  AFastAppend out(ref_, 128);
  ASSERT_EQ(out.Write("abcd", 4), kNoErr);
  // Forward within the gap: the skipped bytes are written with the window.
  ASSERT_EQ(out.SetPosition(10), kNoErr);
  ASSERT_EQ(out.Write("XY", 2), kNoErr);
  const int64_t writes = tbx::FileWriteCount();
  // Forward beyond the gap: the window is written and a new one starts.
  ASSERT_EQ(out.SetPosition(400), kNoErr);
  EXPECT_EQ(tbx::FileWriteCount(), writes + 1);
  ASSERT_EQ(out.Write("Z", 1), kNoErr);
  // Backwards before the window: flush, then rewrite an earlier byte.
  ASSERT_EQ(out.SetPosition(1), kNoErr);
  ASSERT_EQ(out.Write("b", 1), kNoErr);
  ASSERT_EQ(out.Flush(), kNoErr);
  auto b = Bytes();
  ASSERT_EQ(b.size(), 401u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 12), std::string("abcd\0\0\0\0\0\0XY", 12));
  EXPECT_EQ(b[400], 'Z');
}

TEST_F(FastFilesTest, AppendWithoutAWindowStartsOneAtThePosition) {
  Fill(8);
  ASSERT_EQ(TbxFileSetPos(ref_, kTbxFromStart, 3), kNoErr);
  AFastAppend out(ref_, 64);  // takes the file's mark: 3
  ASSERT_EQ(out.Write("QQ", 2), kNoErr);
  ASSERT_EQ(out.Flush(), kNoErr);
  const auto b = Bytes();
  ASSERT_EQ(b.size(), 8u);
  EXPECT_EQ(b[2], uint8_t(2 * 7 + 1));
  EXPECT_EQ(b[3], 'Q');
  EXPECT_EQ(b[4], 'Q');
  EXPECT_EQ(b[5], uint8_t(5 * 7 + 1));
}

TEST_F(FastFilesTest, AppendFlushReportsAWriteFailureAndKeepsTheBytes) {
  AFastAppend out(ref_, 64);
  ASSERT_EQ(out.Write("hello", 5), kNoErr);
  tbx::FailFileWrite(1, kDskFulErr);
  EXPECT_EQ(out.Flush(), kDskFulErr);
  EXPECT_EQ(out.Flush(), kNoErr) << "the retry writes the kept bytes";
  EXPECT_EQ(Bytes(), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
}

TEST_F(FastFilesTest, ReaderCachesPagesAndBypassesLongReads) {
  Fill(20000);
  AFastRead in(ref_, 3 * 4096);
  in.Seek(100);
  std::vector<uint8_t> big(9000);
  uint8_t* b = big.data();
  const int64_t reads = tbx::FileReadCount();
  EXPECT_EQ(in.Read(b, 4, 0), 4);
  EXPECT_EQ(b[0], uint8_t(100 * 7 + 1));
  EXPECT_EQ(in.Read(nullptr, 6, 0), 6) << "a null destination skips";
  EXPECT_EQ(in.Read(b, 2, 0), 2);
  EXPECT_EQ(b[0], uint8_t(110 * 7 + 1));
  EXPECT_EQ(tbx::FileReadCount(), reads + 1) << "one page-aligned read served all three";
  EXPECT_EQ(in.Position(), 112);
  // Longer than (pages - 1) x 4096: straight from the file, position kept.
  EXPECT_EQ(in.Read(b, 8193, 0), 8193);
  EXPECT_EQ(in.Position(), 112);
  EXPECT_EQ(b[0], uint8_t(112 * 7 + 1));
  in.Seek(19990);
  EXPECT_EQ(in.Read(b, 100, 0), 10) << "the end of the file cuts the read";
}

TEST_F(FastFilesTest, ReaderOfZeroBytesHasOnePage) {
  Fill(100);
  AFastRead in(ref_, 0);
  in.Seek(0);
  uint8_t b[16];
  // One page: every read is longer than (1 - 1) pages, so it bypasses the cache.
  EXPECT_EQ(in.Read(b, 16, 0), 16);
  EXPECT_EQ(in.Position(), 0);
}

}  // namespace
