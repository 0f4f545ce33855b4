#include "kernel/files/file_iterator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/files/vfile.h"
#include "kernel/files/vfolder.h"
#include "kernel/files/vfile_types.h"
#include "kernel/files/vpath_test_support.h"

namespace {

using files_test::Text;
using files_test::Utf8;

uint32_t Code(const char (&s)[5]) { return TbxFourCC(s); }

class FolderIteratorTest : public files_test::FilesTest {
 protected:
  // The names handed out, with "/" after folders.
  std::vector<std::string> Walk(int32_t options, const std::vector<OSType>* types = nullptr) {
    VFolder folder(Text(root_));
    VFileIterator it(&folder, options, types);
    std::vector<std::string> names;
    EXPECT_EQ(it.Next(), nullptr);  // created finished
    for (VPath* entry = it.First(); entry != nullptr; entry = it.Next()) {
      VText name;
      entry->GetName(&name);
      VText extension;
      entry->GetExtension(&extension);
      names.push_back(Utf8(name) + Utf8(extension) + (entry->IsFolder() ? "/" : ""));
      EXPECT_EQ(it.LastWasFolder(), entry->IsFolder());
      EXPECT_EQ(it.GetPosition(), int32_t(names.size()));
      delete entry;
    }
    EXPECT_TRUE(it.IsAtEnd());
    EXPECT_EQ(it.GetPosition(), 0);
    EXPECT_EQ(it.Next(), nullptr);
    return names;
  }
};

TEST_F(FolderIteratorTest, DotNamesAreSkippedAndKindsChosen) {
  WriteFile(".cfg", "");
  WriteFile("x.txt", "");
  MakeFolder("sub");
  using V = std::vector<std::string>;
  EXPECT_EQ(Walk(kIterFiles | kIterFolders), (V{"sub/", "x.txt"}));
  EXPECT_EQ(Walk(kIterFiles | kIterFolders | kIterHidden), (V{"sub/", "x.txt"}));
  EXPECT_EQ(Walk(kIterFiles), (V{"x.txt"}));
  EXPECT_EQ(Walk(kIterFolders), (V{"sub/"}));
  EXPECT_EQ(Walk(0), V{});
}

TEST_F(FolderIteratorTest, EntriesAreFilteredByType) {
  WriteFile("base.QzD", "");
  WriteFile("notes.txt", "");
  WriteFile("other.bin", "");
  MakeFolder("sub");
  using V = std::vector<std::string>;
  const std::vector<OSType> data = {Code("dat5")}, text = {Code("TEXT"), Code("dat5")},
                            any = {Code("RECH"), kAnyFileType}, none = {};
  EXPECT_EQ(Walk(kIterFiles | kIterFolders, &data), (V{"base.QzD", "sub/"}));
  EXPECT_EQ(Walk(kIterFiles, &text), (V{"base.QzD", "notes.txt"}));
  EXPECT_EQ(Walk(kIterFiles, &any), (V{"base.QzD", "notes.txt", "other.bin"}));
  EXPECT_EQ(Walk(kIterFiles, &none), (V{"base.QzD", "notes.txt", "other.bin"}));

  // A type stored with the file counts over its extension.
  TbxFileSpec fileSpec;
  ASSERT_EQ(TbxPathToFileSpec(Path("other.bin"), &fileSpec), kNoErr);
  ASSERT_EQ(TbxFileSetInfo(fileSpec, Code("dat5"), Code("QzTl")), kNoErr);
  EXPECT_EQ(Walk(kIterFiles, &data), (V{"base.QzD", "other.bin"}));
}

TEST_F(FolderIteratorTest, ShortcutsAreReplacedByTheirTargetsAndOddEntriesPassedOver) {
  MakeFolder("elsewhere");
  ASSERT_EQ(symlink(Path("elsewhere").c_str(), Path("dir.lnk").c_str()), 0);  // a folder
  WriteFile("t.txt", "");
  ASSERT_EQ(symlink(Path("t.txt").c_str(), Path("file.lnk").c_str()), 0);
  ASSERT_EQ(symlink(Path("gone").c_str(), Path("broken.lnk").c_str()), 0);
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);  // opening it would wait forever
  using V = std::vector<std::string>;
  EXPECT_EQ(Walk(kIterFiles), (V{"file.lnk", "t.txt"}));
  EXPECT_EQ(Walk(kIterFiles | kIterResolveShortcuts), (V{"t.txt", "t.txt"}));
  EXPECT_EQ(Walk(kIterFolders), (V{"dir.lnk/", "elsewhere/"}));
}

TEST_F(FolderIteratorTest, AFolderThatCannotBeReadEndsQuietly) {
  VFolder missing(Text(Path("missing")));
  VFileIterator it(&missing, kIterFiles, nullptr);
  EXPECT_EQ(it.First(), nullptr);
  EXPECT_TRUE(it.IsAtEnd());
  VFileIterator none(nullptr, kIterFiles, nullptr);
  EXPECT_EQ(none.First(), nullptr);
}

TEST_F(FolderIteratorTest, FirstRestartsAndSeesNewEntries) {
  WriteFile("a", "");
  VFolder folder(Text(root_));
  VFileIterator it(&folder, kIterFiles, nullptr);
  std::unique_ptr<VPath> first(it.First());
  ASSERT_NE(first, nullptr);
  WriteFile("b", "");
  EXPECT_EQ(it.Next(), nullptr);  // read when it started
  first.reset(it.First());
  std::unique_ptr<VPath> second(it.Next());
  ASSERT_NE(second, nullptr);
  VText name;
  second->GetName(&name);
  EXPECT_EQ(Utf8(name), "b");
  VText path;
  second->GetPath(&path);
  EXPECT_EQ(Utf8(path), root_ + "/b");
}

}  // namespace
