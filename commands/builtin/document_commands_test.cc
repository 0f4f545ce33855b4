// The document commands on files of the test's own folder: opening by mode
// (3 only chooses the path), appending at the end, creating over an
// existing file (replaced only once the new one exists), deleting and
// closing; the process-flag commands: the tick setting, outside calls, the
// external window routines and the serial ports.
#include "commands/builtin/document_commands.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "commands/builtin/command_test_support.h"
#include "commands/builtin/process_flag_commands.h"
#include "kernel/containers/memory_mgr.h"
#include "language/documents/file_types.h"
#include "language/interpreter/error_dialogs.h"
#include "platform/tbx_files.h"

namespace {

namespace fs = std::filesystem;

ValueCell Long(int32_t v) {
  ValueCell c;
  c.type = kValLong;
  SetCellLong(c, v);
  return c;
}

class DocumentCommands : public command_test::CommandTest {
 protected:
  void SetUp() override {
    // The error dialog's first run keeps what it loads for the later ones.
    ErrorDialogRequest first;
    RunErrorDialog(&first);
    // So is the file-type table the open dialog reads.
    GetFileTypeTable();
    CommandTest::SetUp();
    std::string dir = (fs::temp_directory_path() / "qz_documentcmd_XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    RuntimeErrorCode = 0;
    ForgetExternalWindowRoutines();
    CommandTest::TearDown();
  }
  std::string Path(const std::string& name) const { return (fs::path(dir_) / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Runs command n; an error an earlier one reported is not left pending.
  void Run(int16_t n, std::vector<void*> slots) {
    RuntimeErrorCode = 0;
    RunCommand(n, slots, Long(0));
  }
  int16_t Reference() const { return int16_t(CellLong(result_) & 0xFFFF); }
  int32_t Ok() { return CurrentLanguageTask()->okWord; }
  void* Text(const std::string& s) { return Value(value_test::Text(s)); }

  std::string dir_;
};

// Mode 3 chooses the path and opens nothing; without a mode the document
// opens for reading and writing at its start; 265 opens it at its end.
TEST_F(DocumentCommands, OpeningByModeAndAppending) {
  Write("doc", "abc");
  Run(264, {Text(Path("doc")), Value(Long(3))});
  EXPECT_EQ(Reference(), 0);
  EXPECT_EQ(Ok(), 1);
  Run(264, {Text(Path("doc"))});
  ASSERT_GT(Reference(), 0);
  EXPECT_EQ(result_.type, kValTime);
  int64_t position = -1;
  TbxFileGetPos(Reference(), &position);
  EXPECT_EQ(position, 0);
  Run(267, {Value(result_)});
  Run(265, {Text(Path("doc"))});
  ASSERT_GT(Reference(), 0);
  int32_t count = 2;
  EXPECT_EQ(TbxFileWrite(Reference(), &count, "de"), kNoErr);
  Run(267, {Value(result_)});
  EXPECT_EQ(Read("doc"), "abcde");
  // Read only: a write is refused.
  Run(264, {Text(Path("doc")), Text("TEXT"), Value(Long(2))});
  ASSERT_GT(Reference(), 0);
  count = 1;
  EXPECT_NE(TbxFileWrite(Reference(), &count, "x"), kNoErr);
  Run(267, {Value(result_)});
  Run(264, {Text(Path("missing"))});
  EXPECT_EQ(Reference(), 0);
  EXPECT_EQ(Ok(), 0);
}

// 266 replaces an existing document with an empty new one; when the new one
// cannot be made beside it the old one stays whole.
TEST_F(DocumentCommands, CreatingReplacesOnlyOnceTheNewDocumentExists) {
  Write("doc.txt", "old contents");
  Run(266, {Text(Path("doc.txt"))});
  ASSERT_GT(Reference(), 0);
  EXPECT_EQ(Ok(), 1);
  Run(267, {Value(result_)});
  EXPECT_EQ(Read("doc.txt"), "");
  Write("kept.txt", "old contents");
  fs::create_directory(Path("kept.txt.qznew"));
  Write("kept.txt.qznew/inside", "x");  // the place beside it is taken
  Run(266, {Text(Path("kept.txt"))});
  EXPECT_EQ(Reference(), 0);
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(Read("kept.txt"), "old contents");
}

TEST_F(DocumentCommands, DeletingDocuments) {
  Write("doc", "x");
  Run(159, {Text(Path("doc"))});
  EXPECT_EQ(Ok(), 1);
  EXPECT_FALSE(fs::exists(Path("doc")));
  Run(159, {Text(Path("doc"))});
  EXPECT_EQ(Ok(), 0);
}

TEST_F(DocumentCommands, TickSettingOutsideCallsAndExternalWindows) {
  struct Tick {
    int32_t seconds;
    int32_t ticks;
  };
  for (const Tick& t : {Tick{-5, 0}, Tick{2, 120}, Tick{0, 0}}) {
    Run(268, {Value(Long(t.seconds))});
    EXPECT_EQ(CurrentLanguageTask()->tickSetting, t.ticks) << t.seconds;
  }
  Run(329, {Value(Long(-1))});
  EXPECT_EQ(OutsideCallTarget(), -1);
  Run(329, {Value(Long(9999))});  // no such process: nothing
  struct Routine {
    const char* key;
    const char* kind;
    int16_t error;
  };
  const Routine kRoutines[] = {{"AB", "x", 65},   {"ABCD", "wxyz", 66}, {"ABCD", "", 66},
                               {"ABCD", "ab", 0}, {"ABCD", "cd", 0},    {"WXYZ", "e", 0}};
  for (const Routine& r : kRoutines) {
    Run(366, {Text(r.key), Text(r.kind), Text(std::string(40, 'n'))});
    EXPECT_EQ(RuntimeErrorCode, r.error) << r.key << " " << r.kind;
  }
  const auto& routines = ExternalWindowRoutines();
  ASSERT_EQ(routines.size(), 2u) << "a key present already is kept";
  EXPECT_EQ(routines[0].kind[0], 'a');
  EXPECT_EQ(routines[0].kind[2], 0);
  EXPECT_EQ(routines[0].name[0], 31);
}

// 909 fills both arrays alike, and only with exactly two parameters.
TEST_F(DocumentCommands, SerialPortsFillBothArrays) {
  const bool madeMgr = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
  Run(909, {VarParam("aNumbers"), VarParam("aNames")});
  EXPECT_EQ(Ok(), 1);
  const ValueCell numbers = Var("aNumbers");
  const ValueCell names = Var("aNames");
  ASSERT_TRUE(IsIndexedArrayType(numbers.type));
  ASSERT_TRUE(IsIndexedArrayType(names.type));
  EXPECT_EQ(CellCount(numbers), CellCount(names));
  Run(909, {VarParam("aNumbers")});
  EXPECT_EQ(Ok(), 0);
  if (madeMgr) DeleteGlobalMemoryMgr();
}

}  // namespace
