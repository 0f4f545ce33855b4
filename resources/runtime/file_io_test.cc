#include "resources/runtime/file_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/tbx_files.h"
#include "platform/tbx_time.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

class FileIoTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "qz_fileio_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    tbx::SetClock(&clock_);
    TbxFileSpec fileSpec;
    ASSERT_EQ(TbxPathToFileSpec(dir_ + "/f", &fileSpec), kFnfErr);
    ASSERT_EQ(TbxFileCreateSpec(fileSpec, 0, 0, -1), kNoErr);
    ASSERT_EQ(TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, &ref_), kNoErr);
  }
  void TearDown() override {
    tbx::ResetFileControls();
    tbx::CloseAllFiles();
    tbx::SetClock(nullptr);
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
  int16_t ref_ = 0;
  tbx::FakeClock clock_;
};

TEST_F(FileIoTest, OneRetryAfterAnIoErrorFromTheSameMark) {
  const char text[] = "0123456789";
  int32_t count = 10;
  ASSERT_EQ(FileWriteRetry(text, &count, ref_), kNoErr);
  ASSERT_EQ(TbxFileSetPos(ref_, kTbxFromStart, 2), kNoErr);

  const int32_t successes = IORetrySuccessCount;
  tbx::FailFileRead(1, kIOErr);
  char buf[4] = {};
  count = 4;
  EXPECT_EQ(FileReadRetry(buf, &count, ref_), kNoErr);
  EXPECT_EQ(std::string(buf, 4), "2345");
  EXPECT_EQ(LastOSError, kNoErr);
  EXPECT_EQ(TbxTickCount(), 10u) << "waited 10 ticks";
  EXPECT_EQ(IORetrySuccessCount, successes + 1);

  // Two failures: the second code is the result; other codes are not retried.
  tbx::FailFileWrite(1, kIOErr, true);
  count = 4;
  EXPECT_EQ(FileWriteRetry(text, &count, ref_), kIOErr);
  EXPECT_EQ(LastOSError, kIOErr);
  tbx::ResetFileControls();
  tbx::FailFileWrite(1, kDskFulErr);
  count = 4;
  const uint32_t ticks = TbxTickCount();
  EXPECT_EQ(FileWriteRetry(text, &count, ref_), kDskFulErr);
  EXPECT_EQ(TbxTickCount(), ticks);
  EXPECT_EQ(IORetrySuccessCount, successes + 1);

  // Nothing to write: nothing is written.
  tbx::ResetFileControls();
  count = 0;
  EXPECT_EQ(FileWriteRetry(text, &count, ref_), kNoErr);
  EXPECT_EQ(tbx::FileWriteCount(), 0);
}

// Grows a file of 1000 bytes to 1100: one 512-byte block of 0xFF is written
// at the end, then the length is cut to 1100; two or more blocks go in one
// write.  A file already long enough only gets its length set.
TEST_F(FileIoTest, FileExtendWritesFfBlocksThenSetsTheLength) {
  std::string zeros(1000, '\0');
  int32_t count = 1000;
  ASSERT_EQ(FileWriteRetry(zeros.data(), &count, ref_), kNoErr);
  tbx::ResetFileControls();
  EXPECT_EQ(FileExtend(ref_, 1100), kNoErr);
  EXPECT_EQ(tbx::FileWriteCount(), 1);
  int32_t size = 0;
  ASSERT_EQ(FileGetEOF(ref_, &size), kNoErr);
  EXPECT_EQ(size, 1100);
  char tail[100];
  ASSERT_EQ(TbxFileSetPos(ref_, kTbxFromStart, 1000), kNoErr);
  count = 100;
  ASSERT_EQ(FileReadRetry(tail, &count, ref_), kNoErr);
  EXPECT_EQ(std::string(tail, 100), std::string(100, '\xFF'));

  tbx::ResetFileControls();
  EXPECT_EQ(FileExtend(ref_, 1100 + 3 * 512), kNoErr);
  EXPECT_EQ(tbx::FileWriteCount(), 1) << "several blocks in one piece";
  ASSERT_EQ(FileGetEOF(ref_, &size), kNoErr);
  EXPECT_EQ(size, 1100 + 3 * 512);

  tbx::ResetFileControls();
  EXPECT_EQ(FileExtend(ref_, 200), kNoErr);
  EXPECT_EQ(tbx::FileWriteCount(), 0);
  ASSERT_EQ(FileGetEOF(ref_, &size), kNoErr);
  EXPECT_EQ(size, 200);

  // A failing write is the result, and the length is not set.
  tbx::FailFileWrite(1, kDskFulErr, true);
  EXPECT_EQ(FileExtend(ref_, 5000), kDskFulErr);
  EXPECT_EQ(LastOSError, kDskFulErr);
  ASSERT_EQ(FileGetEOF(ref_, &size), kNoErr);
  EXPECT_EQ(size, 200);
}

// On a file built front to back the 0xFF bytes are written only once
// reached: the same bytes in the end, none written by the growth itself.
TEST_F(FileIoTest, FileExtendOfAFileWithDeferredFillWritesTheSameBytesLater) {
  std::string zeros(1000, '\0');
  int32_t count = 1000;
  ASSERT_EQ(FileWriteRetry(zeros.data(), &count, ref_), kNoErr);
  ASSERT_EQ(TbxFileDeferFill(ref_), kNoErr);
  tbx::ResetFileControls();
  EXPECT_EQ(FileExtend(ref_, 1100 + 3 * 512), kNoErr);
  EXPECT_EQ(tbx::FileWriteCount(), 0);
  int32_t size = 0;
  ASSERT_EQ(FileGetEOF(ref_, &size), kNoErr);
  EXPECT_EQ(size, 1100 + 3 * 512);
  EXPECT_EQ(FileExtend(ref_, 1050), kNoErr);  // a longer file is still cut
  ASSERT_EQ(TbxFileEndDeferredFill(ref_), kNoErr);
  EXPECT_EQ(tbx::FileWriteCount(), 1);
  std::string all(1050, '\0');
  ASSERT_EQ(TbxFileSetPos(ref_, kTbxFromStart, 0), kNoErr);
  count = 1050;
  ASSERT_EQ(FileReadRetry(all.data(), &count, ref_), kNoErr);
  EXPECT_EQ(all, zeros + std::string(50, '\xFF'));
}

TEST_F(FileIoTest, WriteLongAndShortInEitherOrderLeaveTheValue) {
  const int32_t value = 0x01020304;
  ASSERT_EQ(FileWriteLong(value, ref_, false), kNoErr);
  ASSERT_EQ(FileWriteLong(value, ref_, true), kNoErr);
  ASSERT_EQ(FileWriteShort(int16_t(0x0506), ref_, false), kNoErr);
  ASSERT_EQ(FileWriteShort(int16_t(0x0506), ref_, true), kNoErr);
  uint8_t bytes[12];
  int32_t count = 12;
  ASSERT_EQ(TbxFileSetPos(ref_, kTbxFromStart, 0), kNoErr);
  ASSERT_EQ(FileReadRetry(bytes, &count, ref_), kNoErr);
  const uint8_t want[12] = {1, 2, 3, 4, 4, 3, 2, 1, 5, 6, 6, 5};
  EXPECT_EQ(std::memcmp(bytes, want, 12), 0);
  EXPECT_EQ(FileSetEOF(ref_, 6), kNoErr);
  int32_t size = 0;
  EXPECT_EQ(FileGetEOF(ref_, &size), kNoErr);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(FileCloseChecked(ref_), kNoErr);
  EXPECT_NE(FileCloseChecked(ref_), kNoErr);
  EXPECT_NE(LastOSError, kNoErr);
}

}  // namespace
