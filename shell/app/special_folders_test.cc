// Special folders on the XDG folders, and the remembered data path.
#include "shell/app/special_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "kernel/containers/memory_mgr.h"
#include "kernel/files/vfolder.h"
#include "maintenance/open/data_paths.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

namespace fs = std::filesystem;

class SpecialFoldersTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    const char* old = std::getenv("XDG_CONFIG_HOME");
    old_config_ = old != nullptr ? old : "";
    had_config_ = old != nullptr;
    const char* common = std::getenv("XDG_CONFIG_DIRS");
    old_common_ = common != nullptr ? common : "";
    had_common_ = common != nullptr;
    ::setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (dir_ + "/common").c_str(), 1);
    ForgetPreferencesFolder();
    // The remembered path travels as a framework text.
    ASSERT_TRUE(CreateGlobalMemoryMgr());
  }
  void TearDown() override {
    DeleteGlobalMemoryMgr();
    if (had_config_) {
      ::setenv("XDG_CONFIG_HOME", old_config_.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    if (had_common_) {
      ::setenv("XDG_CONFIG_DIRS", old_common_.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_DIRS");
    }
    ForgetPreferencesFolder();
    SetDatabaseLocations(nullptr, nullptr);
    PseudoTest::TearDown();
  }
  TbxFileSpec SpecIn(const std::string& folder, const std::string& name) {
    fs::create_directories(folder);
    int32_t id = 0;
    EXPECT_EQ(TbxFolderIdOfPath(folder, &id), kNoErr);
    TbxFileSpec fileSpec;
    fileSpec.volume = kTbxVolume;
    fileSpec.folder = id;
    fileSpec.name[0] = uint8_t(name.size());
    std::memcpy(fileSpec.name + 1, name.data(), name.size());
    return fileSpec;
  }
  // Read back through the opening's own reader of 'DTPT' -1.
  std::string Stored() {
    std::string text;
    if (ReadDataPathUtf8(&text) != 0) return "<none>";
    return text;
  }

  std::string old_config_;
  bool had_config_ = false;
  std::string old_common_;
  bool had_common_ = false;
};

TEST_F(SpecialFoldersTest, TheDataPathIsRememberedRelativeToTheStructure) {
  const int16_t ref = Create("S.QzB");
  ASSERT_GT(ref, 0);
  const TbxFileSpec structure = FileSpecOf("S.QzB");

  const TbxFileSpec beside = FileSpecOf("S.QzD");
  SetDatabaseLocations(&structure, &beside);
  LastOSError = -36;
  RememberDataFilePath();
  EXPECT_EQ(Stored(), "\\S.QzD");
  EXPECT_EQ(LastOSError, kNoErr);
  // The opening resolves what was stored to the same file.
  EXPECT_EQ(NativeFromStoredPath(Stored(), dir_), dir_ + "/S.QzD");

  const TbxFileSpec below = SpecIn(dir_ + "/Data", "S.QzD");
  SetDatabaseLocations(&structure, &below);
  RememberDataFilePath();
  EXPECT_EQ(Stored(), "\\Data\\S.QzD");
  EXPECT_EQ(NativeFromStoredPath(Stored(), dir_), dir_ + "/Data/S.QzD");

  const std::string elsewhere = dir_ + "_other";
  const TbxFileSpec outside = SpecIn(elsewhere, "S.QzD");
  SetDatabaseLocations(&structure, &outside);
  RememberDataFilePath();
  EXPECT_EQ(Stored(), elsewhere + "/S.QzD") << "outside: the absolute native path";
  EXPECT_EQ(NativeFromStoredPath(Stored(), dir_), elsewhere + "/S.QzD");
  fs::remove_all(elsewhere);

  // An unchanged path writes nothing: the file is left as it is.
  SetDatabaseLocations(&structure, &below);
  RememberDataFilePath();
  const auto size = fs::file_size(PathOf("S.QzB"));
  const auto time = fs::last_write_time(PathOf("S.QzB"));
  RememberDataFilePath();
  EXPECT_EQ(fs::file_size(PathOf("S.QzB")), size);
  EXPECT_EQ(fs::last_write_time(PathOf("S.QzB")), time);
}

TEST_F(SpecialFoldersTest, ATooLongPathIsNotStoredCut) {
  ASSERT_GT(Create("S.QzB"), 0);
  const TbxFileSpec structure = FileSpecOf("S.QzB");
  const TbxFileSpec deep =
      SpecIn(dir_ + "/" + std::string(200, 'd') + "/" + std::string(60, 'e'), "S.QzD");
  SetDatabaseLocations(&structure, &deep);
  RememberDataFilePath();
  EXPECT_EQ(Stored(), "<none>");
}

TEST_F(SpecialFoldersTest, KindsAndTheCreateRule) {
  const TbxFileSpec structure = FileSpecOf("S.QzB");
  SetDatabaseLocations(&structure, nullptr);
  EXPECT_EQ(SpecialFolderPath(3, false), dir_ + "/");
  EXPECT_EQ(SpecialFolderPath(2, false), "") << "no data file";
  EXPECT_EQ(GetSpecialFolder(11, true), nullptr) << "kind 11 names nothing";
  EXPECT_EQ(SpecialFolderPath(4, true), "");

  EXPECT_EQ(SpecialFolderPath(18, false), "") << "no Plugins folder yet";
  EXPECT_EQ(SpecialFolderPath(20, true), dir_ + "/Plugins/Cache/");
  EXPECT_TRUE(fs::is_directory(dir_ + "/Plugins/Cache"));
  EXPECT_EQ(SpecialFolderPath(18, false), dir_ + "/Plugins/");
  fs::create_directories(dir_ + "/plugins2");
  EXPECT_EQ(SpecialFolderPath(24, false), "") << "item 15 has no name";

  std::unique_ptr<VFolder> folder(GetSpecialFolder(19, false));
  ASSERT_NE(folder, nullptr);
  EXPECT_TRUE(folder->Exists());
  EXPECT_EQ(folder->GetNativePath(), dir_ + "/Plugins");
}

TEST_F(SpecialFoldersTest, PreferencesFolderComesFromTheUsersConfigAndIsRemembered) {
  // Neither folder exists; the common one cannot be made (its parent is a file).
  std::ofstream(dir_ + "/common") << "x";
  const std::string per_user = dir_ + "/config/Qz/";
  EXPECT_EQ(SpecialFolderPath(5, false), per_user);
  EXPECT_TRUE(fs::is_directory(per_user));
  EXPECT_TRUE(IsUsablePreferencesFolder(per_user, false));

  ::setenv("XDG_CONFIG_HOME", (dir_ + "/elsewhere").c_str(), 1);
  EXPECT_EQ(SpecialFolderPath(5, false), per_user) << "remembered";
  ForgetPreferencesFolder();
  EXPECT_EQ(SpecialFolderPath(5, false), dir_ + "/elsewhere/Qz/");
  EXPECT_EQ(SpecialFolderPath(14, true), dir_ + "/elsewhere/Qz/Network/");
}

}  // namespace
