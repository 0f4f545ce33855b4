// Command 905 with the dialog the windows layer installs at its start,
// answered by the platform's scripted file dialog: the folder path or the
// remembered folder it opens on, the prompt, what the method gets back, and
// a file of no requested type counting as cancelled.
#include "commands/builtin/document_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "commands/builtin/command_test_support.h"
#include "gui/start/gui_start.h"
#include "kernel/system/platform_system_hooks.h"
#include "kernel/system/vsystem_test_support.h"
#include "platform/tbx_file_dialogs.h"
#include "platform/tbx_script.h"

namespace {

using command_test::ArrayElementsText;
using value_test::P;

class DocumentChoiceDialog : public command_test::CommandTest {
 protected:
  DocumentChoiceDialog() { CreateGlobalMemoryMgr(); }
  void SetUp() override {
    CommandTest::SetUp();
    conventions_ = GetStringConventions();
    hooks_ = GetSystemHooks();
    tbx::ResetScript();
    tbx::ResetFileDialogs();
    InstallPlatformSystemHooks();
    delete gSystem;
    gSystem = new VSystem();
    gSystem->LoadFileTypeMap();
    InstallGuiServices();
    std::filesystem::create_directories(folder_.Join("one"));
    for (const char* name : {"one/a.txt", "one/b.dat"}) std::ofstream(folder_.Join(name)) << "x";
    SetVar("OK", MakeLongCell(-1));
    SetVar("DOCUMENT", MakeStringCell(P("before").data()));
    SetVar("list", ValueCell{});
  }
  void TearDown() override {
    for (const char* name : {"DOCUMENT", "list"}) {
      ValueCell v = Var(name);
      ValueClear(&v);
      SetVar(name, ValueCell{});
    }
    RemoveGuiServices();
    tbx::ResetScript();
    tbx::ResetFileDialogs();
    delete gSystem;
    gSystem = nullptr;
    SetSystemHooks(hooks_);
    SetStringConventions(conventions_);
    CommandTest::TearDown();
  }
  int32_t Ok() { return CellLong(Var("OK")); }
  std::string Document() { return value_test::Describe(Var("DOCUMENT")); }

  qz_test::TempFolder folder_;
  VStringConventions conventions_;
  VSystemHooks hooks_;
};

TEST_F(DocumentChoiceDialog, AChosenFileReachesTheMethodAndItsFolderIsRemembered) {
  tbx::QueueFileAnswer(folder_.Join("one/a.txt"));
  EXPECT_EQ(RunCommand(905, {Value(MakeLongCell(7)), TextValue("txt"), TextValue("Pick a text"),
                             Value(MakeLongCell(0)), VarParam("list")}),
            "2:a.txt");
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(Document(), "2:" + folder_.Join("one/a.txt"));
  EXPECT_EQ(ArrayElementsText(Var("list")), folder_.Join("one/a.txt"));
  ASSERT_EQ(tbx::FileDialogRequests().size(), 1u);
  EXPECT_EQ(tbx::FileDialogRequests()[0].prompt, "Pick a text");
  EXPECT_FALSE(tbx::FileDialogRequests()[0].several);
  // The same key opens on the folder of the file chosen; bit 3 allows several.
  tbx::QueueFileCancel();
  EXPECT_EQ(RunCommand(905, {Value(MakeLongCell(7)), TextValue("txt"), TextValue(""),
                             Value(MakeLongCell(8))}),
            "2:");
  ASSERT_EQ(tbx::FileDialogRequests().size(), 2u);
  EXPECT_EQ(tbx::FileDialogRequests()[1].startFolder, folder_.Join("one"));
  EXPECT_TRUE(tbx::FileDialogRequests()[1].several);
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(Document(), "2:");
}

TEST_F(DocumentChoiceDialog, AFolderPathIsWhereTheDialogOpens) {
  tbx::QueueFileAnswer(folder_.Join("one/b.dat"));
  EXPECT_EQ(RunCommand(905, {TextValue(folder_.Join("one")), TextValue(""), TextValue("")}),
            "2:b.dat");
  ASSERT_EQ(tbx::FileDialogRequests().size(), 1u);
  EXPECT_EQ(tbx::FileDialogRequests()[0].startFolder, folder_.Join("one"));
  EXPECT_EQ(Ok(), 1);
}

TEST_F(DocumentChoiceDialog, AFileOfNoRequestedTypeCountsAsCancelled) {
  tbx::QueueFileAnswer(folder_.Join("one/b.dat"));
  EXPECT_EQ(RunCommand(905, {TextValue(""), TextValue("TEXT;.txt"), TextValue(""),
                             Value(MakeLongCell(0)), VarParam("list")}),
            "2:");
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(Document(), "2:");
  EXPECT_EQ(Var("list").type, kValTextArray);
  EXPECT_EQ(CellCount(Var("list")), 0);
}

}  // namespace
