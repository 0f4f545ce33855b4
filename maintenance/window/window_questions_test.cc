// The file dialogs of the window's questions open in the open database's
// folder, whatever folder the program runs in: the data file and its
// segments are looked for there, and new files are proposed there.
#include "maintenance/window/window_questions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "kernel/system/platform_system_hooks.h"
#include "kernel/system/vsystem_test_support.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_file_dialogs.h"
#include "platform/tbx_script.h"

namespace {

class WindowFileDialogs : public qz_test::SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    tbx::ResetScript();
    tbx::ResetFileDialogs();
    InstallPlatformSystemHooks();
    MakeSystem();
  }
  void TearDown() override {
    gDatabaseFiles = DatabaseFiles{};
    tbx::ResetScript();
    tbx::ResetFileDialogs();
    SystemTest::TearDown();
  }
  // The folder the last dialog was asked to show first (without a
  // separator at its end).
  static std::string LastStartFolder() {
    const auto& requests = tbx::FileDialogRequests();
    if (requests.empty()) return "(no dialog)";
    std::string folder = requests.back().startFolder;
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
};

TEST_F(WindowFileDialogs, OpenAndSaveStartInTheDatabasesFolder) {
  const std::string structure = folder_.Join("Base.QzB");
  const std::string folder = structure.substr(0, structure.rfind('/'));
  std::ofstream(structure) << "x";
  ASSERT_EQ(TbxPathToFileSpec(structure, &gDatabaseFiles.structureSpec), kNoErr);
  WindowQuestions questions;
  TbxFileSpec chosen;
  EXPECT_FALSE(questions.ChooseFile(TbxFourCC("BAS5"), "", &chosen));
  EXPECT_EQ(LastStartFolder(), folder);
  EXPECT_FALSE(questions.ChooseNewFile(TbxFourCC("BAS5"), "", "Base2.QzD", &chosen));
  EXPECT_EQ(LastStartFolder(), folder);
  EXPECT_EQ(tbx::FileDialogRequests().back().name, "Base2.QzD");
}

TEST_F(WindowFileDialogs, WithoutADatabaseTheDialogsChooseTheirFolder) {
  WindowQuestions questions;
  TbxFileSpec chosen;
  EXPECT_FALSE(questions.ChooseFile(TbxFourCC("BAS5"), "", &chosen));
  EXPECT_EQ(LastStartFolder(), "");
}

}  // namespace
