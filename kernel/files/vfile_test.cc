#include "kernel/files/vfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "kernel/files/vfolder.h"
#include "kernel/files/vpath_test_support.h"
#include "kernel/values/vvalue.h"

namespace {

using files_test::Text;
using files_test::Utf8;

uint32_t Code(const char (&s)[5]) { return TbxFourCC(s); }

class VFileTest : public files_test::FilesTest {
 protected:
  std::string Contents(VFile* file) {
    std::string out(1024, '\0');
    int32_t count = int32_t(out.size());
    file->ReadAt(out.data(), &count, 0);
    out.resize(size_t(count));
    return out;
  }
};

TEST_F(VFileTest, ANameIsFoundWithoutRegardToCase) {
  MakeFolder("Data");
  WriteFile("Data/base.QzD", "records");
  // Folder and name spelt otherwise; the extension comes from the type.
  VFile file(Text(Path("DATA/BASE.qzd")), Code("dat5"), 0, 0);
  EXPECT_TRUE(file.Exists());
  EXPECT_EQ(file.GetNativePath(), Path("Data/base.QzD"));
  ASSERT_EQ(file.Open(1, 0), 0);
  EXPECT_EQ(Contents(&file), "records");
  EXPECT_EQ(file.GetSize(), 7);
  EXPECT_EQ(file.Close(true), 0);
}

TEST_F(VFileTest, AMissingNameIsNotReplacedByOneInTheCurrentDirectory) {
  WriteFile("x.txt", "elsewhere");
  MakeFolder("empty");
  char saved[PATH_MAX];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(root_.c_str()), 0);
  VFile file(Text(Path("empty/x.txt")), 0, 0, 0);
  const bool exists = file.Exists();
  const VPathStatus status = file.GetStatus();
  VText path;
  file.GetPath(&path);
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_FALSE(exists);
  EXPECT_EQ(status, kPathMissing);
  EXPECT_EQ(Utf8(path), Path("empty/x.txt"));
}

TEST_F(VFileTest, StatusOfFilesFoldersAndMissingPaths) {
  WriteFile("f", "");
  MakeFolder("d");
  VFile file(Text(Path("f")), 0, 0, 0), folderAsFile(Text(Path("d")), 0, 0, 0),
      missing(Text(Path("none")), 0, 0, 0);
  EXPECT_EQ(file.GetStatus(), kPathExists);
  EXPECT_TRUE(folderAsFile.IsOtherKind());
  EXPECT_FALSE(folderAsFile.Exists());
  EXPECT_EQ(missing.GetStatus(), kPathMissing);
  EXPECT_EQ(missing.Open(1, 0), kFileErrNotFound);
  EXPECT_EQ(folderAsFile.Open(1, 0), kFileErrNotFound);
}

TEST_F(VFileTest, AccessZeroOnAFileThatCanOnlyBeReadOpensItForReading) {
  WriteFile("ro", "data");
  files_test::ReadOnlyFile backend(Path("ro"));
  tbx::SetFileSystem(&backend);
  VFile file(Text(Path("ro")), 0, 0, 0);
  EXPECT_EQ(file.Open(0, 0), 0);
  EXPECT_EQ(file.GetStatus(), kPathOpenRead);
  EXPECT_EQ(file.GetErrorStack().GetCount(), 0);  // the refused tries are not errors
  EXPECT_EQ(file.Write("x", 1), kFileErrReadOnly);
  EXPECT_EQ(file.Close(false), 0);

  // A given access is tried once; the refusal is recorded.
  EXPECT_EQ(file.Open(3, 0), kFileErrSystem);
  EXPECT_EQ(file.GetStatus(), kPathExists);
  ASSERT_EQ(file.GetErrorStack().GetCount(), 1);
  const VFileError* error = file.GetErrorStack().GetAt(1);
  EXPECT_EQ(error->systemError, EACCES);
  EXPECT_EQ(error->frameworkCode, kFileErrSystem);
  EXPECT_EQ(Utf8(error->message), std::strerror(EACCES));
  EXPECT_EQ(Utf8(error->path), Path("ro"));
  EXPECT_EQ(file.Open(9, 0), kFileErrBadAccess);
  tbx::SetFileSystem(nullptr);
}

TEST_F(VFileTest, OpenAndCloseFollowTheStatus) {
  WriteFile("f", "abc");
  VFile file(Text(Path("f")), 0, 0, 0);
  EXPECT_EQ(file.Close(true), kFileErrNotOpen);
  EXPECT_EQ(file.Close(false), 0);
  for (int16_t access = 1; access <= 4; ++access) {
    ASSERT_EQ(file.Open(access, 0), 0);
    EXPECT_EQ(file.GetStatus(), access + 3);
    EXPECT_EQ(file.Open(1, 0), kFileErrAlreadyOpen);
    EXPECT_EQ(file.Close(true), 0);
    EXPECT_EQ(file.GetStatus(), kPathExists);
  }
  int32_t count = 1;
  char byte;
  EXPECT_EQ(file.Read(&byte, &count), kFileErrNotOpen);
}

TEST_F(VFileTest, ReadingPastTheEndGivesWhatIsThereAnd200) {
  WriteFile("f", std::string(120, 'r'));
  VFile file(Text(Path("f")), 0, 0, 0);
  ASSERT_EQ(file.Open(1, 0), 0);
  char buffer[100];
  int32_t count = 100;
  EXPECT_EQ(file.ReadAt(buffer, &count, 90), kFileErrEndOfData);
  EXPECT_EQ(count, 30);
  EXPECT_EQ(file.GetErrorStack().GetCount(), 0);  // a short read is not a system error
  count = 10;
  EXPECT_EQ(file.ReadAt(buffer, &count, 500), kFileErrEndOfData);  // beyond the end
  EXPECT_EQ(count, 0);
  EXPECT_EQ(file.ReadAtChecked(buffer, 20, 100), 0);
  EXPECT_EQ(file.ReadAtChecked(buffer, 21, 100), kFileErrEndOfData);
}

TEST_F(VFileTest, WritingAtAPositionPastTheEndExtendsWithZeros) {
  VFile file(Text(Path("w")), 0, 0, 0);
  ASSERT_EQ(file.Create(false), 0);
  EXPECT_EQ(file.GetStatus(), kPathOpenReadWrite);
  EXPECT_EQ(file.WriteAt("ab", 2, 0), 0);
  EXPECT_EQ(file.WriteAt("z", 1, 5), 0);
  EXPECT_EQ(file.GetSize(), 6);
  EXPECT_EQ(file.SetSize(4), 0);  // the position stays where it was
  EXPECT_EQ(file.GetPos(), 6);
  EXPECT_EQ(file.Close(true), 0);
  EXPECT_EQ(ReadFile("w"), std::string("ab\0\0", 4));
}

TEST_F(VFileTest, CreateIsExclusiveUnlessReplacing) {
  WriteFile("c", "old");
  VFile file(Text(Path("c")), 0, 0, 0);
  EXPECT_EQ(file.Create(false), kFileErrExists);
  EXPECT_EQ(ReadFile("c"), "old");
  ASSERT_EQ(file.Create(true), 0);
  EXPECT_EQ(file.Create(true), kFileErrExists);  // open
  EXPECT_EQ(file.Write("new", 3), 0);
  EXPECT_EQ(file.Delete(), kFileErrAlreadyOpen);
  EXPECT_EQ(file.Close(true), 0);
  EXPECT_EQ(ReadFile("c"), "new");
  EXPECT_EQ(file.Delete(), 0);
  EXPECT_FALSE(Present("c"));
  EXPECT_EQ(file.GetStatus(), kPathMissing);
  EXPECT_EQ(file.Delete(), kFileErrNotFound);
}

TEST_F(VFileTest, CreateKeepsTypeAndCreatorOfARegisteredType) {
  VFile typed(Text(Path("t.QzD")), Code("dat5"), Code("QzTl"), 0);
  ASSERT_EQ(typed.Create(false), 0);
  EXPECT_EQ(typed.Close(true), 0);
  EXPECT_TRUE(Present("t.QZD"));
  TbxFileSpec fileSpec;
  ASSERT_EQ(typed.GetWin().GetFileSpec(&fileSpec), kNoErr);
  OSType type = 0, creator = 0;
  ASSERT_EQ(TbxFileGetInfo(fileSpec, &type, &creator), kNoErr);
  EXPECT_EQ(type, Code("dat5"));
  EXPECT_EQ(creator, Code("QzTl"));
}

TEST_F(VFileTest, RenameRefusesSeparatorsAndExistingNames) {
  WriteFile("a.txt", "A");
  WriteFile("b.txt", "B");
  VFile file(Text(Path("a.txt")), 0, 0, 0);
  EXPECT_EQ(file.Rename(Text("sub\\c.txt")), kFileErrBackslash);
  EXPECT_EQ(file.Rename(Text("sub/c.txt")), kFileErrBackslash);
  EXPECT_EQ(ReadFile("a.txt"), "A");
  EXPECT_EQ(file.Rename(Text("b.txt")), kFileErrSystem);
  EXPECT_EQ(ReadFile("b.txt"), "B");
  ASSERT_EQ(file.GetErrorStack().GetCount(), 1);
  EXPECT_EQ(file.GetErrorStack().GetAt(1)->systemError, EEXIST);

  EXPECT_EQ(file.Rename(Text("c.txt")), 0);
  EXPECT_FALSE(Present("a.txt"));
  EXPECT_EQ(ReadFile("c.txt"), "A");
  VText path;
  file.GetPath(&path);
  EXPECT_EQ(Utf8(path), Path("c.txt"));
  EXPECT_EQ(file.Rename(Text("C.TXT")), 0);  // the same file under another spelling
  EXPECT_TRUE(Present("C.TXT"));
  EXPECT_FALSE(Present("c.txt"));
  ASSERT_EQ(file.Open(1, 0), 0);
  EXPECT_EQ(file.Rename(Text("d.txt")), kFileErrAlreadyOpen);
}

TEST_F(VFileTest, SizesBeyond32BitsAreKeptWhole) {
  const int64_t fiveGigabytes = int64_t(5) << 30;
  WriteFile("big", "");
  ASSERT_EQ(truncate(Path("big").c_str(), fiveGigabytes), 0);  // sparse
  VFile file(Text(Path("big")), 0, 0, 0);
  EXPECT_EQ(file.GetSize(), -1);
  EXPECT_EQ(file.GetSize64(), fiveGigabytes);
  ASSERT_EQ(file.Open(1, 0), 0);
  EXPECT_EQ(file.GetSize(), -1);  // open as well
  EXPECT_EQ(file.GetSize64(), fiveGigabytes);
  char byte = 1;
  int32_t count = 1;
  EXPECT_EQ(file.ReadAt(&byte, &count, fiveGigabytes - 1), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(byte, 0);
  EXPECT_EQ(file.GetSize(1), 0);  // the resource fork
  VFile missing(Text(Path("none")), 0, 0, 0);
  EXPECT_EQ(missing.GetSize(), -1);
}

TEST_F(VFileTest, ADiskFullWriteIsRecordedWithErrnoCodeMessageAndPath) {
  VFile file(Text(Path("full.QzD")), Code("dat5"), 0, 0);
  ASSERT_EQ(file.Create(false), 0);
  tbx::FailFileWrite(1, kDskFulErr);
  EXPECT_EQ(file.Write("data", 4), kFileErrCannotGrow);
  ASSERT_EQ(file.GetErrorStack().GetCount(), 1);
  const VFileError* error = file.GetErrorStack().GetAt(1);
  EXPECT_EQ(error->systemError, ENOSPC);
  EXPECT_EQ(error->frameworkCode, kFileErrCannotGrow);
  EXPECT_EQ(Utf8(error->message), std::strerror(ENOSPC));
  EXPECT_EQ(Utf8(error->path), Path("full.QZD"));
  EXPECT_EQ(file.GetWin().ReportLastError(kNoErr), 0);
  EXPECT_EQ(file.GetErrorStack().GetCount(), 1);
  EXPECT_EQ(file.GetWin().ReportLastError(kIOErr), kFileErrSystem);
  EXPECT_EQ(file.GetErrorStack().GetAt(2)->systemError, EIO);
}

TEST_F(VFileTest, CloseAsksTheCloseCheckOnlyAfterWriting) {
  struct Refuse : VFileCloseCheck {
    int asked = 0;
    bool AcceptClose(VFile*) override { return ++asked, false; }
  };
  auto* check = new Refuse;
  WriteFile("f", "x");
  VFile file(Text(Path("f")), 0, 0, 0);
  file.SetCloseCheck(check, true);
  ASSERT_EQ(file.Open(1, 0), 0);
  EXPECT_EQ(file.Close(true), 0);  // not written: not asked
  EXPECT_EQ(check->asked, 0);
  ASSERT_EQ(file.Open(3, 0), 0);
  EXPECT_EQ(file.Close(true), kFileErrCloseCheck);
  EXPECT_EQ(check->asked, 1);
  EXPECT_EQ(file.GetStatus(), kPathExists);
}

TEST_F(VFileTest, CopiesAndTheirFailures) {
  WriteFile("src", std::string(100000, 's'));
  VFile source(Text(Path("src")), 0, 0, 0);
  EXPECT_EQ(source.CopyTo(Text(Path("dst")), false, false), 0);
  EXPECT_EQ(ReadFile("dst"), std::string(100000, 's'));
  EXPECT_EQ(source.CopyTo(Text(Path("dst")), false, false), kFileErrExists);

  // Over an existing file opened in place: its old tail goes.
  WriteFile("longer", std::string(200000, 'x'));
  EXPECT_EQ(source.CopyTo(Text(Path("longer")), false, true), 0);
  EXPECT_EQ(ReadFile("longer"), std::string(100000, 's'));
  EXPECT_EQ(source.CopyTo(Text(Path("absent")), false, true), kFileErrNotFound);

  // Onto itself: refused, the data stays.
  EXPECT_EQ(source.CopyTo(Text(Path("SRC")), true, false), kFileErrExists);
  EXPECT_EQ(ReadFile("src").size(), 100000u);

  // A failed copy removes the file it created.
  tbx::FailFileWrite(1, kDskFulErr, true);
  EXPECT_EQ(source.CopyTo(Text(Path("new")), false, false), kFileErrCannotGrow);
  tbx::FailFileWrite(0, kDskFulErr);
  EXPECT_FALSE(Present("new"));
  EXPECT_EQ(source.GetStatus(), kPathExists);  // the source is closed again
}

TEST_F(VFileTest, ShortcutsAreLinksNamedLnk) {
  WriteFile("target.txt", "t");
  MakeFolder("dir");
  ASSERT_EQ(symlink(Path("target.txt").c_str(), Path("to file.lnk").c_str()), 0);
  ASSERT_EQ(symlink(Path("to file.lnk").c_str(), Path("twice.LNK").c_str()), 0);
  WriteFile("plain.lnk", "not a link");
  WriteFile("other.txt", "");

  VFile link(Text(Path("twice.LNK")), 0, 0, 0);
  EXPECT_TRUE(link.IsShortcut());
  std::unique_ptr<VPath> target(link.GetShortcutTarget());
  ASSERT_NE(target, nullptr);
  EXPECT_FALSE(target->IsFolder());
  VText path;
  target->GetPath(&path);
  EXPECT_EQ(Utf8(path), Path("target.txt"));

  VFile plain(Text(Path("plain.lnk")), 0, 0, 0), other(Text(Path("other.txt")), 0, 0, 0),
      missing(Text(Path("gone.lnk")), 0, 0, 0);
  EXPECT_TRUE(plain.IsShortcut());
  EXPECT_EQ(plain.GetShortcutTarget(), nullptr);  // nothing to resolve it by
  EXPECT_FALSE(other.IsShortcut());
  EXPECT_FALSE(missing.IsShortcut());
  EXPECT_EQ(missing.GetShortcutTarget(), nullptr);
}

TEST_F(VFileTest, ModificationTime) {
  WriteFile("m", "");
  struct utimbuf times = {0, 0};
  struct tm local = {};
  local.tm_year = 2021 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 14;
  local.tm_hour = 13;
  local.tm_min = 5;
  local.tm_sec = 9;
  local.tm_isdst = -1;
  times.modtime = mktime(&local);
  ASSERT_EQ(utime(Path("m").c_str(), &times), 0);
  VFile file(Text(Path("m")), 0, 0, 0);
  DateRec date;
  int32_t seconds = -1;
  const int64_t fileTime = file.GetModificationTime(&date, &seconds);
  EXPECT_EQ(fileTime, (int64_t(times.modtime) + 11644473600LL) * 10000000);
  EXPECT_EQ(date, (DateRec{14, 3, 2021}));
  EXPECT_EQ(seconds, 13 * 3600 + 5 * 60 + 9);
  VFile missing(Text(Path("none")), 0, 0, 0);
  EXPECT_EQ(missing.GetModificationTime(&date, &seconds), 0);
  EXPECT_EQ(date, DateRec{});
  EXPECT_EQ(seconds, 0);
}

TEST_F(VFileTest, FromAFileSpecification) {
  WriteFile("fileSpec.txt", "s");
  TbxFileSpec fileSpec;
  ASSERT_EQ(TbxPathToFileSpec(Path("fileSpec.txt"), &fileSpec), kNoErr);
  VFile file(fileSpec, 0, 0);
  VText path;
  file.GetPath(&path);
  EXPECT_EQ(Utf8(path), Path("fileSpec.txt"));
  EXPECT_TRUE(file.Exists());
  TbxFileSpec bad;
  bad.volume = 99;
  VFile none(bad, 0, 0);
  EXPECT_EQ(none.GetPathText().GetLength(), 0);
  EXPECT_FALSE(none.Exists());
}

}  // namespace
