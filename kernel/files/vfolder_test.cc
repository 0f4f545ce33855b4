#include "kernel/files/vfolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "kernel/files/vfile.h"
#include "kernel/files/vpath_test_support.h"

namespace {

using files_test::Text;
using files_test::Utf8;

class VFolderTest : public files_test::FilesTest {};

TEST_F(VFolderTest, TheFullPathIsNormalisedWithoutChangingTheCurrentDirectory) {
  MakeFolder("b");
  char saved[PATH_MAX];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(root_.c_str()), 0);
  VFolder relative(Text("a/../b//"));
  VFolder missing(Text("x/./y"));
  VText path, missingPath;
  relative.GetPath(&path);
  missing.GetPath(&missingPath);
  char during[PATH_MAX];
  ASSERT_NE(getcwd(during, sizeof during), nullptr);
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(Utf8(path), root_ + "/b");
  EXPECT_EQ(Utf8(missingPath), root_ + "/x/y");  // a missing folder still has its path
  EXPECT_EQ(std::string(during), root_);

  VFolder absolute(Text(root_ + "/b/"));
  absolute.GetPath(&path);
  EXPECT_EQ(Utf8(path), root_ + "/b");
  VFolder root(Text("/"));
  root.GetPath(&path);
  EXPECT_EQ(Utf8(path), "/");
  EXPECT_TRUE(absolute.Exists());
  EXPECT_TRUE(absolute.IsFolder());
}

TEST_F(VFolderTest, CreateAndRemove) {
  VFolder folder(Text(Path("new")));
  EXPECT_FALSE(folder.Exists());
  EXPECT_EQ(folder.Remove(), kFileErrNotFound);
  ASSERT_EQ(folder.Create(false), 0);
  EXPECT_EQ(folder.GetStatus(), kPathExists);
  EXPECT_TRUE(std::filesystem::is_directory(Path("new")));
  EXPECT_EQ(folder.Create(false), kFileErrExists);

  WriteFile("new/file", "keep");
  EXPECT_EQ(folder.Create(true), kFileErrFolderNotEmpty);
  EXPECT_EQ(ReadFile("new/file"), "keep");
  std::filesystem::remove(Path("new/file"));
  EXPECT_EQ(folder.Create(true), 0);  // removed and made again
  EXPECT_EQ(folder.Remove(), 0);
  EXPECT_FALSE(Present("new"));

  // A file where the folder should be.
  WriteFile("plain", "");
  VFolder clash(Text(Path("plain")));
  EXPECT_TRUE(clash.IsOtherKind());
  EXPECT_EQ(clash.Create(false), kFileErrFolderNotCreated);
}

TEST_F(VFolderTest, CreateFolderPathMakesTheMissingFolders) {
  MakeFolder("a");
  std::unique_ptr<VFolder> made(CreateFolderPath(Text(Path("a/b/c"))));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Utf8(made->GetPathText()), Path("a/b/c/"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("a/b/c")));
  // All there already: the same folder, nothing changed.
  made.reset(CreateFolderPath(Text("C:" + root_ + "\\a\\b\\c\\")));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->Exists());
}

TEST_F(VFolderTest, CreateFolderPathStopsAtAFileAndUndoesItsLastFolder) {
  MakeFolder("a");
  WriteFile("a/b", "a file");
  EXPECT_EQ(CreateFolderPath(Text(Path("a/b/c"))), nullptr);
  EXPECT_EQ(ReadFile("a/b"), "a file");
  EXPECT_FALSE(Present("a/b/c"));

  // "fresh" is made, the next name cannot be: "fresh" goes again.
  const std::string tooLong(300, 'n');
  EXPECT_EQ(CreateFolderPath(Text(Path("a/fresh/" + tooLong))), nullptr);
  EXPECT_FALSE(Present("a/fresh"));
}

TEST_F(VFolderTest, SpecialFoldersComeFromTheXdgFolders) {
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  } saved[] = {{"HOME", {}, false}, {"XDG_CONFIG_HOME", {}, false}, {"XDG_CONFIG_DIRS", {}, false}};
  for (Saved& s : saved) {
    const char* v = getenv(s.name);
    s.set = v != nullptr;
    if (v) s.value = v;
  }
  setenv("HOME", root_.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  setenv("XDG_CONFIG_DIRS", "/opt/xdg:/etc/xdg", 1);
  VText path;
  {
    VFolder documents(kSpecialFolderDocuments), appData(kSpecialFolderAppData),
        startup(kSpecialFolderCommonStartup);
    EXPECT_EQ(Utf8(documents.GetPathText()), root_ + "/");  // no user-dirs.dirs: home
    EXPECT_EQ(Utf8(appData.GetPathText()), root_ + "/.config/");
    EXPECT_EQ(Utf8(startup.GetPathText()), "/opt/xdg/autostart/");
  }
  MakeFolder("cfg");
  WriteFile("cfg/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  setenv("XDG_CONFIG_HOME", Path("cfg").c_str(), 1);
  {
    VFolder documents(kSpecialFolderDocuments), appData(kSpecialFolderAppData);
    EXPECT_EQ(Utf8(documents.GetPathText()), root_ + "/Papers/");
    EXPECT_EQ(Utf8(appData.GetPathText()), Path("cfg/"));
  }
  for (const Saved& s : saved) {
    if (s.set) {
      setenv(s.name, s.value.c_str(), 1);
    } else {
      unsetenv(s.name);
    }
  }
}

TEST_F(VFolderTest, AccessIsReportedAndNeverWidened) {
  MakeFolder("private");
  std::filesystem::permissions(Path("private"), std::filesystem::perms::owner_all);
  VFolder folder(Text(Path("private")));
  EXPECT_TRUE(folder.HasAccess());
  EXPECT_EQ(folder.GrantFullAccess(), 0);
  EXPECT_EQ(std::filesystem::status(Path("private")).permissions(),
            std::filesystem::perms::owner_all);
  VFolder missing(Text(Path("missing")));
  EXPECT_FALSE(missing.HasAccess());
  EXPECT_EQ(missing.GrantFullAccess(), -1);
}

TEST_F(VFolderTest, RevealShowsTheItemOrAFoldersFirstEntry) {
  MakeFolder("r");
  WriteFile("r/b.txt", "");
  WriteFile("r/a.txt", "");
  VFolder folder(Text(Path("r")));
  VText shown;
  EXPECT_TRUE(folder.RevealInExplorer(true));
  LastRevealedPath(&shown);
  EXPECT_EQ(Utf8(shown), Path("r/a.txt"));
  EXPECT_FALSE(folder.RevealInExplorer(false));
  LastRevealedPath(&shown);
  EXPECT_EQ(Utf8(shown), Path("r"));
  VFile missing(Text(Path("r/none")), 0, 0, 0);
  EXPECT_FALSE(missing.RevealInExplorer(false));
}

}  // namespace
