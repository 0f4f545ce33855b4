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

}  // namespace
