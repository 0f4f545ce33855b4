#include "shell/windows/menu_bars.h"

#include <gtest/gtest.h>

#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_screen.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/clipboard_glue_keys.h"
#include "resources/runtime/shell_glue.h"
#include "processes/process_table.h"
#include "processes/process_test_support.h"
#include "shell/windows/window_hooks.h"
#include "tests/golden.h"

namespace {

class MenuBarTest : public process_test::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    TbxFileSpec app;
    ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &app), kNoErr);
    SetAppResourceFileSpec(app);
    ASSERT_TRUE(ResOpenAppFile(kTbxReadPerm));
    TbxMainFrameOpen(TbxRect{80, 100, 700, 900}, "QzTools");
    InstallWindowLayer();
    ASSERT_TRUE(BuildDefaultMenuBar());
  }
  void TearDown() override {
    RemoveWindowLayer();
    tbx::ResetMenus();
    tbx::ResetToolboxWindows();
    ResCloseAppFile();
    SetAppResourceFileSpec(TbxFileSpec{});
    ProcessTest::TearDown();
  }
};

TEST_F(MenuBarTest, GoldenTheFrameWithTheDefaultMenuBar) {
  const std::vector<int16_t> ids = {1, 8000, 262, 8001};
  EXPECT_EQ(TbxMenuBarGet(), ids);
  ASSERT_NE(MenuBarInSlot(1), nullptr);
  EXPECT_EQ(MenuBarInSlot(1)->MenuIds(), ids);
  TbxRaster screen;
  ASSERT_EQ(TbxScreenCompose(&screen), kNoErr);
  EXPECT_TRUE(MatchesGolden(screen, "frame_default_menu_bar"));
}

TEST_F(MenuBarTest, CommandsHaveTheirPlacesInTheDefaultMenus) {
  int16_t item = -1;
  EXPECT_EQ(FindCommandMenuItem(300 << 16 | 1, &item), 0u);
  EXPECT_EQ(item, 0);
  EXPECT_EQ(FindCommandMenuItem(262 << 16 | 0, &item), 0u);
  EXPECT_EQ(FindCommandMenuItem(262 << 16 | 13, &item), 0u) << "past the last item";
  EXPECT_EQ(FindCommandMenuItem(8000 << 16 | 3, &item), TbxMenuGet(8000));
  EXPECT_EQ(item, 3);
  // Every command with a place names an item of the default menus.
  for (int16_t command = 1; command < kCommandStateCount; ++command) {
    const uint32_t place = CommandIndexToMenuItem(command);
    if (place != 0) {
      EXPECT_NE(FindCommandMenuItem(int32_t(place), &item), 0u) << command;
    }
  }
}

TEST_F(MenuBarTest, TheStateTableEnablesDisablesAndLeavesAlone) {
  CommandStateTable states;
  std::fill(std::begin(states), std::end(states), uint8_t(255));
  const TbxMenu edit = TbxMenuGet(262);
  TbxMenuItemDisable(edit, 5);  // copy (command 19): left alone
  states[17] = 0;               // undo
  states[18] = 2;               // cut
  states[20] = 1;               // paste
  TbxMenuItemDisable(edit, 6);
  MenuBarApplyItemStates(states);
  EXPECT_FALSE(TbxMenuItemIsEnabled(edit, 1));
  EXPECT_FALSE(TbxMenuItemIsEnabled(edit, 4));
  EXPECT_FALSE(TbxMenuItemIsEnabled(edit, 5)) << "255 leaves the item as it was";
  EXPECT_TRUE(TbxMenuItemIsEnabled(edit, 6));

  CommandStateTable mask{}, read;
  std::fill(std::begin(read), std::end(read), uint8_t(255));
  mask[19] = mask[20] = 1;
  read[20] = 7;  // already known: kept
  MenuBarReadItemStates(mask, read);
  EXPECT_EQ(read[19], 0);
  EXPECT_EQ(read[20], 7);
  EXPECT_EQ(read[21], 255) << "not in the mask";
}

TEST_F(MenuBarTest, DisablingForADialogLeavesTheWindowEditAndHelpMenus) {
  const TbxMenu windowEdit = TbxMenuLoad(1500), help = TbxMenuLoad(151);
  ASSERT_NE(windowEdit, 0u);
  ASSERT_NE(help, 0u);
  VQzMenuBar bar(0);
  bar.SetMenuIds({1, 8000, 262, 1500, 151});
  std::vector<std::pair<int16_t, int16_t>> recorded;
  bar.DisableAllRecording(&recorded);
  const std::vector<std::pair<int16_t, int16_t>> want = {{1, 1}, {8000, 0}, {262, 0}};
  EXPECT_EQ(recorded, want);
  EXPECT_FALSE(TbxMenuItemIsEnabled(TbxMenuGet(1), 1));
  EXPECT_TRUE(TbxMenuItemIsEnabled(windowEdit, 0));
  EXPECT_TRUE(TbxMenuItemIsEnabled(help, 0));
  EXPECT_FALSE(TbxMenuItemIsEnabled(TbxMenuGet(8000), 0));
  bar.ReenableRecorded(recorded);
  EXPECT_TRUE(TbxMenuItemIsEnabled(TbxMenuGet(8000), 0));
  EXPECT_TRUE(TbxMenuItemIsEnabled(TbxMenuGet(1), 1));
}

TEST_F(MenuBarTest, TheRuntimesSlotsReachTheProcessMenuBar) {
  const int16_t n = ProcessOf(Spawn([] {
    MenuBarSlotActivate(1);
    process_test::YieldForever();
  }));
  ASSERT_NE(n, 0);
  EXPECT_EQ(ProcessMenuBar(n), MenuBarInSlot(1));
  EXPECT_FALSE(MenuBarSlotActivate(2)) << "an empty slot";
  EXPECT_EQ(MenuBarInSlot(1)->GetRefCount(), 2) << "the slot and the process";
}

// After a dialog the program's bar gets every menu back; a process showing
// a menu bar of the structure gets only the recorded items of its bar's
// menus.
TEST_F(MenuBarTest, MenusComeBackAfterADialog) {
  static VQzMenuBar* bar = nullptr;
  VQzMenuBar own(0);
  bar = &own;
  own.SetMenuIds({1, 8000, 262});
  const auto enabled = [](int16_t id) {
    return TbxMenuItemIsEnabled(TbxMenuGet(id), id == 1 ? 1 : 0);
  };
  own.DisableAllRecording(nullptr);
  RestoreMenusAfterDialog(&own, {});
  EXPECT_TRUE(enabled(1) && enabled(8000) && enabled(262)) << "the program's bar: every menu";

  static const std::vector<std::pair<int16_t, int16_t>> recorded = {{8000, 0}, {300, 0}};
  own.DisableAllRecording(nullptr);
  const int16_t n = ProcessOf(Spawn([] {
    ProcessEntryAt(GetCurrentProcessNum())->structureMenuBar = 3;
    RestoreMenusAfterDialog(bar, recorded);
    process_test::YieldForever();
  }));
  ASSERT_NE(n, 0);
  Rounds(1);
  EXPECT_TRUE(enabled(8000)) << "recorded";
  EXPECT_FALSE(enabled(262)) << "not recorded";
  EXPECT_FALSE(enabled(1));
  RestoreMenusAfterDialog(nullptr, recorded);  // no bar: nothing
}

}  // namespace
