// Disk and file utilities over a temporary folder.
#include "kernel/system/win32_utils_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/system/win32_utils_names.h"
#include "platform/tbx_files.h"

namespace {

class FileUtilsTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qz-fileutils-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    tbx::ResetFileControls();
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir_);
  }
  // A length-prefixed path of a name in the folder.
  const uint8_t* P(const std::string& name) {
    CStringToNativePString((dir_ + "/" + name).c_str(), buffers_[next_ = (next_ + 1) % 4]);
    return buffers_[next_];
  }
  void Make(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  std::string Text(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir_;
  uint8_t buffers_[4][256];
  int next_ = 0;
};

std::string S(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

TEST(DriveTest, ReducesThePathToItsDrive) {
  uint8_t path[256];
  CStringToNativePString("D:\\data\\x", path);
  EXPECT_TRUE(IsDriveAvailable(path));
  EXPECT_EQ(S(path), "D:\\");
  CStringToNativePString("/home/someone", path);
  EXPECT_TRUE(IsDriveAvailable(path));
  EXPECT_EQ(S(path), "/");
  CStringToNativePString("\\\\no-such-server-here\\share", path);
  EXPECT_FALSE(IsDriveAvailable(path));
  EXPECT_EQ(S(path), "\\\\no-such-server-here\\share");
}

TEST_F(FileUtilsTest, DiskSpaceOfTheFolderThatHoldsAPath) {
  double total = -1, free = -1;
  EXPECT_EQ(GetDiskFreeSpaceP(P("not/yet/made"), &total, &free), 0);
  EXPECT_GT(total, 0);
  EXPECT_GE(total, free);
}

TEST_F(FileUtilsTest, SizesAndAFileOfFourGigabytes) {
  Make("big", "");
  ASSERT_EQ(::truncate((dir_ + "/big").c_str(), 4294967296LL), 0);
  double size = 0;
  EXPECT_EQ(GetFileSizesP(P("big"), &size), 0);
  EXPECT_EQ(size, 4294967296.0);
  EXPECT_EQ(GetFileSizesP(P("missing"), &size), -43);
}

TEST_F(FileUtilsTest, SearchesHandOutOneKindInOrder) {
  Make("b.txt", "");
  Make("a.txt", "");
  Make("c.dat", "");
  std::filesystem::create_directory(dir_ + "/d.txt");
  uint8_t name[256];
  int32_t search = 0;
  int16_t found = 0;
  ASSERT_EQ(FindFirstFileP(P("*.txt"), name, false, &search, &found), 0);
  ASSERT_EQ(found, 1);
  EXPECT_EQ(S(name), "a.txt");
  EXPECT_TRUE(FindNextFileP(search, name, false));
  EXPECT_EQ(S(name), "b.txt");
  EXPECT_FALSE(FindNextFileP(search, name, false));
  EXPECT_FALSE(FindNextFileP(search, name, false));  // closed

  ASSERT_EQ(FindFirstFileP(P("*.txt"), name, true, &search, &found), 0);
  EXPECT_EQ(S(name), "d.txt");
  FindCloseP(search);
  EXPECT_EQ(FindFirstFileP(P("*.dat"), name, true, &search, &found), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(search, 0);
  EXPECT_EQ(FindFirstFileP(P("*.none"), name, false, &search, &found), -43);
}

TEST_F(FileUtilsTest, CopyKeepsAnExistingTargetUnlessAskedToReplace) {
  Make("src", "new");
  Make("dst", "old");
  ::chmod((dir_ + "/src").c_str(), 0640);
  EXPECT_EQ(CopyFileP(P("src"), P("dst"), false), -43);
  EXPECT_EQ(Text("dst"), "old");
  EXPECT_EQ(CopyFileP(P("src"), P("dst"), true), 0);
  EXPECT_EQ(Text("dst"), "new");
  EXPECT_EQ(CopyFileP(P("src"), P("fresh"), false), 0);
  struct stat st;
  ASSERT_EQ(::stat((dir_ + "/fresh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(CopyFileP(P("missing"), P("x"), true), -43);
  // Nothing but the three files is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 3);
}

// The copy goes through the platform's file layer: a failed write, sync or
// rename leaves the target as it was and nothing beside it.
TEST_F(FileUtilsTest, FailedCopyLeavesTheTargetAlone) {
  Make("src", std::string(200000, 'n'));
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    Make("dst", "old");
    if (step == 0) tbx::FailFileWrite(2, kDskFulErr);
    if (step == 1) tbx::FailFileSync(1, kIOErr);
    if (step == 2) tbx::FailFileRename(1, kIOErr);
    EXPECT_EQ(CopyFileP(P("src"), P("dst"), true), -43);
    tbx::ResetFileControls();
    EXPECT_EQ(Text("dst"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2);
  }
}

TEST_F(FileUtilsTest, MoveNeverReplaces) {
  Make("a", "A");
  Make("b", "B");
  EXPECT_EQ(MoveFileP(P("a"), P("b")), -43);
  EXPECT_EQ(Text("b"), "B");
  EXPECT_EQ(MoveFileP(P("a"), P("c")), 0);
  EXPECT_EQ(Text("c"), "A");
  EXPECT_EQ(MoveFileP(P("a"), P("d")), -43);
}

TEST_F(FileUtilsTest, ReadOnlyComesAndGoesWithoutWideningAccess) {
  Make("f", "x");
  Make(".hidden", "x");
  ::chmod((dir_ + "/f").c_str(), 0600);
  bool readOnly = true, hidden = true;
  EXPECT_EQ(GetFileAttributesP(P("f"), &readOnly, &hidden), 0);
  EXPECT_FALSE(readOnly);
  EXPECT_FALSE(hidden);
  EXPECT_EQ(SetFileReadOnly(P("f"), true), 0);
  EXPECT_EQ(GetFileAttributesP(P("f"), &readOnly, &hidden), 0);
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(SetFileReadOnly(P("f"), false), 0);
  struct stat st;
  ASSERT_EQ(::stat((dir_ + "/f").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(GetFileAttributesP(P(".hidden"), &readOnly, &hidden), 0);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(SetFileHidden(P(".hidden"), true), 0);
  EXPECT_EQ(SetFileHidden(P("f"), true), -50);
  EXPECT_EQ(GetFileAttributesP(P("missing"), &readOnly, &hidden), -43);
  EXPECT_EQ(SetFileReadOnly(P("missing"), true), -43);
}

TEST_F(FileUtilsTest, DatesGoInAndOut) {
  Make("f", "x");
  const FileDateRec when{2021, 3, 14, 15, 9, 26};
  EXPECT_EQ(SetFileDatesP(P("f"), when, when), 0);
  FileDateRec created{}, modified{};
  EXPECT_EQ(GetFileDatesP(P("f"), &created, &modified), 0);
  EXPECT_EQ(modified.year, 2021);
  EXPECT_EQ(modified.month, 3);
  EXPECT_EQ(modified.day, 14);
  EXPECT_EQ(modified.hour, 15);
  EXPECT_EQ(modified.minute, 9);
  EXPECT_EQ(modified.second, 26);
  EXPECT_GE(created.year, 2021);
  EXPECT_EQ(SetFileDatesP(P("missing"), when, when), -43);
  EXPECT_EQ(GetFileDatesP(P("missing"), &created, &modified), -43);
}

TEST(FileTimeTest, RecordsAndFileTimesRoundTrip) {
  const FileDateRec when{1999, 12, 31, 23, 59, 58};
  const FileTime64 t = DateRecToFileTime(when);
  EXPECT_EQ(t % 10000000, 0u);
  FileDateRec back{};
  FileTimeToDateRec(t, &back);
  EXPECT_EQ(back.year, 1999);
  EXPECT_EQ(back.second, 58);
  FileTimeToDateRec(t + 20000000, &back);
  EXPECT_EQ(back.year, 2000);
  EXPECT_EQ(back.month, 1);
  EXPECT_EQ(DateRecToFileTime(FileDateRec{2000, 13, 1, 0, 0, 0}), 0u);
}

}  // namespace
