// The running program's start-up with the command library installed, as
// shell/main.cc does it: the framework keeps PluginCallback as its host entry,
// and the keyboard settings still reach the mapping file through it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "commands/builtin/commands_start.h"
#include "commands/host/plugin_callback.h"
#include "kernel/intl/keyboard_host.h"
#include "kernel/intl/keyboard_mapping_file.h"
#include "kernel/system/host_services.h"
#include "platform/tbx_files.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/settings_store.h"
#include "shell/app/tools_app_main.h"
#include "processes/process_table.h"

namespace {

namespace fs = std::filesystem;

class HostEntryStartTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qz_host_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    SettingsStoreSetFolder(dir_ + "/settings");
    TbxFileSpec app;
    ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &app), kNoErr);
    SetAppResourceFileSpec(app);
    ASSERT_TRUE(ResOpenAppFile(kTbxReadPerm));
    InstallCommands();
    ASSERT_TRUE(ProgramStartUp()) << int(LastStartFailure());
  }
  void TearDown() override {
    ProgramTearDown();
    RemoveCommands();
    SetAppResourceFileSpec(TbxFileSpec{});
    SettingsStoreSetFolder("");
    fs::remove_all(dir_);
  }
  std::string dir_;
};

TEST_F(HostEntryStartTest, TheFrameworkCallsThePluginCallback) {
  ASSERT_EQ(GetHostServiceEntry(), &PluginCallback);
  PluginParamBlock block{};
  ASSERT_TRUE(CallHostService(-45, &block));
  EXPECT_EQ(block.result, 0);
  EXPECT_EQ(int32_t(block.paramA), 1);
  EXPECT_EQ(block.nativeReals, 1);
  block = PluginParamBlock{};
  ASSERT_TRUE(CallHostService(-33, &block));
  EXPECT_EQ(block.result, -1);

  // The families' services answer through the started program's entry.
  block = PluginParamBlock{};
  block.paramA = -77;
  ASSERT_TRUE(CallHostService(-91, &block));
  EXPECT_EQ(block.result, 0);
  EXPECT_EQ(int32_t(block.paramA), GetCurrentProcessNum());
  block = PluginParamBlock{};
  ASSERT_TRUE(CallHostService(-347, &block));
  EXPECT_EQ(block.number, -1) << "no database is open";
  // The program's resource file opened and left through 334: only the opens
  // made there may be ended there.
  const int32_t opens = AppResOpenCount;
  block = PluginParamBlock{};
  block.flagA = 1;
  ASSERT_TRUE(CallHostService(-334, &block));
  EXPECT_EQ(int32_t(block.paramA), AppResFileRef);
  EXPECT_NE(int32_t(block.paramA), 0);
  EXPECT_EQ(AppResOpenCount, opens + 1);
  block.flagA = 0;
  ASSERT_TRUE(CallHostService(-334, &block));
  EXPECT_EQ(block.result, 0);
  ASSERT_TRUE(CallHostService(-334, &block));
  EXPECT_EQ(block.result, -1) << "the start-up's own open is not ended";
  EXPECT_EQ(AppResOpenCount, opens);

  block = PluginParamBlock{};
  ASSERT_TRUE(CallHostService(-23, &block));
  EXPECT_EQ(int32_t(block.paramA), 0) << "no plug-in is called";

  TbxHandle record;
  ASSERT_EQ(HostLoadKeyboardRecord(&record), 0) << "the keyboard selectors are still served";
  EXPECT_EQ(ReadKeyboardMappingRecord(record).itemSize, kKeyboardItemSize);
  HostFreeKeyboardRecord(record);
  EXPECT_TRUE(fs::exists(KeyboardMappingFilePath())) << KeyboardMappingFilePath();
}

TEST_F(HostEntryStartTest, TheStandardEditItemsFollowTheirBits) {
  const TbxMenu edit = TbxMenuGet(262);
  ASSERT_NE(edit, 0u);
  // Bits 0 to 6: undo (item 1), cut (4), copy (5), paste (6), clear (7),
  // select all (8), item 10.
  PluginParamBlock block{};
  block.paramA = 0x05;  // undo and copy
  ASSERT_TRUE(CallHostService(-307, &block));
  EXPECT_EQ(block.result, 0);
  const int16_t items[] = {1, 4, 5, 6, 7, 8, 10};
  const bool enabled[] = {true, false, true, false, false, false, false};
  for (size_t i = 0; i < 7; ++i)
    EXPECT_EQ(TbxMenuItemIsEnabled(edit, items[i]), enabled[i]) << items[i];
  block.paramA = 0x7F;
  ASSERT_TRUE(CallHostService(-307, &block));
  for (const int16_t item : items) EXPECT_TRUE(TbxMenuItemIsEnabled(edit, item)) << item;
}

}  // namespace
