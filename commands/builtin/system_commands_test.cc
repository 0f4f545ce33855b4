#include "commands/builtin/system_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "kernel/system/vsystem.h"
#include "engine/datafile/data_file.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_files.h"

namespace {

using command_test::P;

class SystemCommandsTest : public command_test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    SetVar("OK", MakeLongCell(-1));
  }
  void TearDown() override {
    gDataFile.segments.clear();
    gDatabaseFiles = DatabaseFiles{};
    CommandTest::TearDown();
  }
  std::string Text(int16_t n, std::vector<void*> slots) {
    const std::string d = RunCommand(n, std::move(slots));
    return d.substr(d.find(':') + 1);
  }
  void* Long(int32_t v) { return Value(MakeLongCell(v)); }
  int32_t Ok() { return CellLong(Var("OK")); }
  static TbxFileSpec SpecOf(const std::string& path) {
    TbxFileSpec s;
    // A file not made yet (-43) still names its place.
    const OSErr err = TbxPathToFileSpec(path, &s);
    EXPECT_TRUE(err == kNoErr || err == -43) << err;
    return s;
  }
};

TEST_F(SystemCommandsTest, FixedAnswersAndTheVersion) {
  EXPECT_EQ(Text(493, {}), "0807");
  EXPECT_EQ(Text(493, {Marker(kMarkerObjectName)}), "F0030807");
  EXPECT_EQ(RunCommand(494, {}), "1:7");
  EXPECT_EQ(RunCommand(492, {}), "6:0");
  EXPECT_EQ(Text(928, {}), "");
  EXPECT_EQ(Ok(), 0);
}

TEST_F(SystemCommandsTest, Folders) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string keep = saved != nullptr ? saved : "";
  setenv("XDG_CONFIG_HOME", "/home/someone/conf", 1);
  struct Case {
    int32_t kind;
    const char* want;
  };
  for (const Case& c :
       {Case{3, "/home/someone/conf/"}, Case{6, ""}, Case{5, ""}, Case{13, "/system32\\"},
        Case{12, "/system\\"}, Case{1, "/usr/share/fonts/"}, Case{0, "/"}})
    EXPECT_EQ(Text(487, {Long(c.kind)}), c.want) << c.kind;
  if (saved != nullptr) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  // 485 of a kind with no folder: empty and OK 0.
  EXPECT_EQ(Text(485, {Long(3)}), "");
  EXPECT_EQ(Ok(), 0);
}

TEST_F(SystemCommandsTest, DatabasePaths) {
  const std::string folder = ::testing::TempDir();
  gDatabaseFiles.structureSpec = SpecOf(folder + "Base.QzB");
  gDataFile.segments.resize(2);
  gDataFile.segments[0].fileSpec = SpecOf(folder + "Base.QzD");
  gDataFile.segments[1].fileSpec = SpecOf(folder + "Base.QzD2");
  const std::string structure = Text(489, {});
  EXPECT_EQ(structure.substr(structure.size() - 9), "/Base.QzB") << structure;
  const std::string first = Text(490, {});
  EXPECT_EQ(first.substr(first.size() - 9), "/Base.QzD") << first;
  for (int32_t n : {0, 3, -1}) EXPECT_EQ(Text(490, {Long(n)}), "") << n;
  SetVar("paths", ValueCell{});
  RunCommand(527, {VarParam("paths")});
  const std::string all = command_test::ArrayElementsText(Var("paths"));
  EXPECT_NE(all.find("Base.QzD2"), std::string::npos) << all;
  EXPECT_EQ(CellCount(Var("paths")), 2);
}

// 812 appends to the running process's two text lists, a long text whole.
TEST_F(SystemCommandsTest, ProcessTextLists) {
  LanguageTaskState* task = CurrentLanguageTask();
  task->textLists[0].clear();
  task->textLists[1].clear();
  const std::string longText(300, 'x');
  RunCommand(812, {TextValue("first"), TextValue("second")});
  RunCommand(812, {TextValue(longText), Value(MakeStringCell(P("short").data()))});
  EXPECT_EQ(task->textLists[0], (std::vector<std::string>{"first", longText}));
  EXPECT_EQ(task->textLists[1], (std::vector<std::string>{"second", "short"}));
  task->textLists[0].clear();
  task->textLists[1].clear();
}

// 488: the version query answers; another selector gives its error code;
// a selector shorter than four characters gives -1 and sets nothing.
TEST_F(SystemCommandsTest, SystemQuery) {
  SetVar("answer", MakeLongCell(-9));
  EXPECT_EQ(RunCommand(488, {TextValue("sysv"), VarParam("answer")}, MakeLongCell(7)), "9:0");
  EXPECT_EQ(CellLong(Var("answer")), GetToolboxSystemVersion());
  EXPECT_EQ(RunCommand(488, {TextValue("zzzz"), VarParam("answer")}, MakeLongCell(7)), "9:-5551");
  EXPECT_EQ(CellLong(Var("answer")), 0);
  SetVar("answer", MakeLongCell(-9));
  EXPECT_EQ(RunCommand(488, {TextValue("sys"), VarParam("answer")}, MakeLongCell(7)), "9:-1");
  EXPECT_EQ(CellLong(Var("answer")), -9);
}

}  // namespace
