// The document, folder and volume commands on a folder of the test's own:
// listings without "." and "..", the path test (no shares here), document
// properties with the locked state kept on a failure, sizes and positions
// of an open document, types from extensions and back, moves, copies and
// the hand-off of the folder to show.
#include "commands/builtin/folder_commands.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "commands/builtin/command_test_support.h"
#include "language/documents/file_types.h"
#include "language/interpreter/error_dialogs.h"
#include "platform/shell_open.h"
#include "platform/tbx_files.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

namespace fs = std::filesystem;

ValueCell Long(int32_t v) {
  ValueCell c;
  c.type = kValLong;
  SetCellLong(c, v);
  return c;
}
ValueCell Boolean(bool on) { return MakeBooleanCell(on); }

class FolderCommands : public command_test::CommandTest {
 protected:
  void SetUp() override {
    // The error dialog's first run keeps what it loads for the later ones.
    ErrorDialogRequest first;
    RunErrorDialog(&first);
    // So is the file-type table.
    GetFileTypeTable();
    CommandTest::SetUp();
    std::string dir = (fs::temp_directory_path() / "qz_foldercmd_XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
    tbx::SetShellOpenRecording(false);
    RuntimeErrorCode = 0;
    CommandTest::TearDown();
  }
  std::string Path(const std::string& name) const { return (fs::path(dir_) / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  void* PathValue(const std::string& name) { return Value(value_test::Text(Path(name))); }
  // Command n; an error an earlier one reported is not left pending.
  std::string Run(int16_t n, std::vector<void*> slots) {
    RuntimeErrorCode = 0;
    return RunCommand(n, slots, Long(0));
  }
  int32_t Ok() { return CurrentLanguageTask()->okWord; }

  std::string dir_;
};

// 473 and 474 list the subfolders and the documents apart; an empty folder
// gives an empty array; a missing folder is message 104 with -43.
TEST_F(FolderCommands, FoldersAndDocumentsAreListedApart) {
  fs::create_directory(Path("empty"));
  fs::create_directory(Path("sub"));
  Write("b.txt", "b");
  Write("a.txt", "a");
  Run(473, {PathValue("empty"), VarParam("aNames")});
  EXPECT_EQ(command_test::ArrayElementsText(Var("aNames")), "");
  EXPECT_EQ(Ok(), 1);
  Run(473, {PathValue(""), VarParam("aNames")});
  EXPECT_EQ(command_test::ArrayElementsText(Var("aNames")), "empty sub");
  Run(474, {PathValue(""), VarParam("aNames")});
  EXPECT_EQ(command_test::ArrayElementsText(Var("aNames")), "a.txt b.txt");
  Run(474, {PathValue("missing"), VarParam("aNames")});
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(LastOSError, -43);
  // 475 makes a folder, and a second time fails.
  Run(475, {PathValue("made")});
  EXPECT_EQ(Ok(), 1);
  EXPECT_TRUE(fs::is_directory(Path("made")));
  Run(475, {PathValue("made")});
  EXPECT_EQ(Ok(), 0);
}

TEST_F(FolderCommands, PathTestSaysFolderDocumentOrNothing) {
  fs::create_directory(Path("sub"));
  Write("doc", "x");
  struct Case {
    std::string path;
    int32_t want;
  };
  const Case kCases[] = {{Path("sub"), 0},
                         {Path("doc"), 1},
                         {Path("none"), -43},
                         {"\\\\server\\share\\", -43},
                         {"\\\\server\\share", -43}};
  for (const Case& c : kCases) {
    Run(476, {Value(value_test::Text(c.path))});
    EXPECT_EQ(CellLong(result_), c.want) << c.path;
  }
  EXPECT_EQ(LastOSError, 0);
}

// 478 sets the locked flag and 477 reads it back; a step that fails (an
// invisible flag this system keeps in the name) leaves the document locked
// as it was.
TEST_F(FolderCommands, PropertiesKeepTheLockedStateOnAFailure) {
  Write("doc", "x");
  SetVar("locked", Boolean(false));
  SetVar("hidden", Boolean(true));
  Run(478, {PathValue("doc"), Value(Boolean(true))});
  EXPECT_EQ(Ok(), 1);
  Run(477, {PathValue("doc"), VarParam("locked"), VarParam("hidden"), VarParam("cd"),
            VarParam("ct"), VarParam("md"), VarParam("mt")});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(CellBoolean(Var("locked")), 1);
  EXPECT_EQ(CellBoolean(Var("hidden")), 0);
  EXPECT_EQ(Var("md").type, kValDate);
  // Making it invisible cannot be done here: the locked state comes back.
  Run(478, {PathValue("doc"), Value(Boolean(false)), Value(Boolean(true))});
  EXPECT_EQ(Ok(), 0);
  struct stat info{};
  ASSERT_EQ(::stat(Path("doc").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & S_IWUSR, 0u) << "still locked after the failed step";
  // Without a locked parameter the document keeps its state.
  Run(478, {PathValue("doc")});
  ASSERT_EQ(::stat(Path("doc").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & S_IWUSR, 0u);
}

// 479 by path and by reference, 480 cuts, 481 and 482 move the position;
// mode 2 with -10 on a 4-byte document stands at its start.
TEST_F(FolderCommands, SizesAndPositionsOfAnOpenDocument) {
  Write("doc", "abcd");
  Run(479, {PathValue("doc")});
  EXPECT_EQ(CellLong(result_), 4);
  TbxFileSpec fileSpec;
  ASSERT_EQ(TbxPathToFileSpec(Path("doc"), &fileSpec), kNoErr);
  int16_t ref = 0;
  ASSERT_EQ(TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, &ref), kNoErr);
  ValueCell reference;
  reference.type = kValTime;
  SetCellLong(reference, ref);
  Run(479, {Value(reference)});
  EXPECT_EQ(CellLong(result_), 4);
  Run(482, {Value(reference), Value(Long(-10)), Value(Long(2))});
  Run(481, {Value(reference)});
  EXPECT_EQ(CellLong(result_), 0);
  Run(482, {Value(reference), Value(Long(-1)), Value(Long(2))});
  Run(481, {Value(reference)});
  EXPECT_EQ(CellLong(result_), 3);
  Run(482, {Value(reference), Value(Long(1)), Value(Long(9))});  // no such mode
  Run(481, {Value(reference)});
  EXPECT_EQ(CellLong(result_), 3);
  Run(480, {Value(reference), Value(Long(2))});
  EXPECT_EQ(Ok(), 1);
  Run(479, {Value(reference)});
  EXPECT_EQ(CellLong(result_), 2);
  TbxFileClose(ref);
}

// Types from extensions (the table's, else the extension itself) and a
// type's extension given to a document.
TEST_F(FolderCommands, TypesAndExtensions) {
  AddFileType(OSType('T') << 24 | OSType('E') << 16 | OSType('X') << 8 | 'T', "TXT", "Text");
  AddFileType(OSType('Q') << 24 | OSType('z') << 16 | OSType('A') << 8 | 'B', "abc", "Alpha");
  struct Case {
    std::string name;
    std::string want;
  };
  const Case kCases[] = {{"C:\\docs\\REPORT.txt", "TEXT"},
                         {"notes.log", "LOG"},
                         {"dir.x\\plain", ""},
                         {"archive.tar.gzip", "GZIP"}};
  for (const Case& c : kCases) {
    const std::string d = Run(528, {Value(value_test::Text(c.name))});
    EXPECT_EQ(d.substr(d.find(':') + 1), c.want) << c.name;
  }
  Write("a.old", "x");
  Run(530, {PathValue("a.old"), Value(value_test::Text("QzAB"))});
  EXPECT_EQ(Ok(), 1);
  EXPECT_TRUE(fs::exists(Path("a.abc")));
  EXPECT_FALSE(fs::exists(Path("a.old")));
  Run(530, {PathValue("a.abc"), Value(value_test::Text("PDF "))});
  EXPECT_TRUE(fs::exists(Path("a.PDF")));
  Run(531, {PathValue("a.PDF"), Value(value_test::Text("ABCD"))});
  EXPECT_TRUE(fs::exists(Path("a.PDF")));
  BuildFileTypeTable();  // without the types added here
}

// 540 moves, 541 copies (replacing only with "*"); failures keep the source.
TEST_F(FolderCommands, MovesAndCopies) {
  Write("a", "one");
  Write("b", "two");
  Run(541, {PathValue("a"), PathValue("b")});
  EXPECT_EQ(Ok(), 0) << "an existing copy is not replaced";
  Run(541, {PathValue("a"), PathValue("b"), Marker(kMarkerObjectName)});
  EXPECT_EQ(Ok(), 1);
  std::ifstream copied(Path("b"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "one");
  Run(540, {PathValue("a"), PathValue("c")});
  EXPECT_EQ(Ok(), 1);
  EXPECT_FALSE(fs::exists(Path("a")));
  Run(540, {PathValue("c"), PathValue("b")});
  EXPECT_EQ(Ok(), 0);
  EXPECT_TRUE(fs::exists(Path("c")));
}

// 922 hands the folder to show to the desktop as one argument, shell
// characters and all; a missing item is no error and hands nothing.
TEST_F(FolderCommands, ShowingAnItemHandsItsFolderOver) {
  fs::create_directory(Path("a b;$(x)"));
  Write("a b;$(x)/doc", "x");
  tbx::SetShellOpenRecording(true);
  Run(922, {PathValue("a b;$(x)/doc")});
  EXPECT_EQ(Ok(), 1);
  Run(922, {PathValue("a b;$(x)"), Marker(kMarkerObjectName)});
  Run(922, {PathValue("missing")});
  EXPECT_EQ(Ok(), 0);
  const auto& calls = tbx::ShellOpenCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].argv.size(), 2u);
  EXPECT_EQ(calls[0].argv[1], Path("a b;$(x)"));
  EXPECT_EQ(calls[1].argv[1], Path("a b;$(x)"));
}

// 471 lists the one volume; 472 gives its sizes.
TEST_F(FolderCommands, TheOneVolumeAndItsSpace) {
  Run(471, {VarParam("aVolumes")});
  EXPECT_EQ(command_test::ArrayElementsText(Var("aVolumes")), "C:");
  Run(472, {PathValue(""), VarParam("total"), VarParam("used"), VarParam("free")});
  EXPECT_EQ(Ok(), 1);
  EXPECT_GT(CellReal(Var("total")), 0);
  EXPECT_DOUBLE_EQ(CellReal(Var("used")) + CellReal(Var("free")), CellReal(Var("total")));
}

}  // namespace
