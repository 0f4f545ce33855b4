// Menus: the bar and an open pull-down on the screen, choices tracked from
// a scripted press, drag and release, menu keys, metacharacters and 'MENU'
// resources.
#include "platform/tbx_menus.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_png.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/golden.h"

namespace fs = std::filesystem;

namespace {

constexpr int16_t kFile = 128, kEdit = 129, kRecent = 200;

class Menus : public testing::Test {
 protected:
  void SetUp() override {
    Reset();
    tbx::SetClock(&clock);
  }
  void TearDown() override {
    Reset();
    tbx::SetClock(nullptr);
  }
  static void Reset() {
    tbx::ResetScript();
    tbx::ResetInput();
    tbx::ResetMenus();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
  }
  // File (Open /O, Close, Save disabled, a line, Recent >, Quit /Q) and Edit
  // in the frame's bar; Recent a submenu.
  void Build() {
    TbxMainFrameOpen(TbxRect{0, 0, 728, 1024}, "QzTools");
    file = TbxMenuNew(kFile, reinterpret_cast<const unsigned char*>("\004File"));
    TbxMenuAppend(file, reinterpret_cast<const unsigned char*>(
                            "\056Open.../O;Close;(Save;-;Recent;Quit/Q;<BBold!x"));
    TbxMenuItemSetSubmenu(file, 5, kRecent);
    edit = TbxMenuNew(kEdit, reinterpret_cast<const unsigned char*>("\004Edit"));
    TbxMenuAppend(edit, reinterpret_cast<const unsigned char*>("\012Undo/Z;Cut"));
    recent = TbxMenuNew(kRecent, reinterpret_cast<const unsigned char*>("\006Recent"));
    TbxMenuAppend(recent, reinterpret_cast<const unsigned char*>("\007One;Two"));
    TbxMenuInsert(file, kTbxMenuAtEnd);
    TbxMenuInsert(edit, kTbxMenuAtEnd);
    TbxMenuInsert(recent, kTbxMenuHierarchical);
    TbxMenuBarDraw();
    bar = TbxMenuBarRect();
  }
  int32_t Select(const std::string& script) {
    std::string error;
    EXPECT_TRUE(tbx::ScriptLoad(script, &error)) << error;
    TbxEvent e{};
    EXPECT_TRUE(TbxEventNext(1u << kTbxMouseDown, &e, 0));
    return TbxMenuSelect(e.where);
  }
  // The middle of item n of the File menu (x y for a script).
  std::string FileItem(int n) const {
    return "30 " + std::to_string(bar.bottom + 1 + 16 * (n - 1) + 8);
  }
  std::string Title() const { return "25 " + std::to_string(bar.top + 8); }
  tbx::FakeClock clock;
  TbxMenu file = 0, edit = 0, recent = 0;
  TbxRect bar{};
};

TEST_F(Menus, MetacharactersMakeItems) {
  Build();
  ASSERT_EQ(TbxMenuCountItems(file), 7);
  EXPECT_EQ(TbxMenuItemGetText(file, 1), "Open...");
  EXPECT_EQ(TbxMenuItemGetKey(file, 1), 'O');
  EXPECT_FALSE(TbxMenuItemIsEnabled(file, 3));
  EXPECT_FALSE(TbxMenuItemIsEnabled(file, 4));  // the separator
  EXPECT_EQ(TbxMenuItemGetText(file, 7), "Bold");
  EXPECT_EQ(TbxMenuItemGetMark(file, 7), 'x');
  TbxMenuItemCheck(file, 2, true);
  EXPECT_EQ(TbxMenuItemGetMark(file, 2), kTbxCheckMark);
  EXPECT_EQ(TbxMenuBarGet(), (std::vector<int16_t>{kFile, kEdit}));
  EXPECT_EQ(TbxNativeMenuBar(), (std::vector<int32_t>{7, 2}));
  EXPECT_EQ(TbxMenuGet(kRecent), recent);
  TbxMenuDelete(kEdit);
  EXPECT_EQ(TbxMenuGet(kEdit), 0u);
}

TEST_F(Menus, PressDragAndReleaseChooseEnabledItemsOnly) {
  Build();
  struct Case {
    const char* what;
    std::string to;
    int32_t want;
  };
  const Case cases[] = {
      {"Close", FileItem(2), kFile << 16 | 2}, {"Quit", FileItem(6), kFile << 16 | 6},
      {"the disabled Save", FileItem(3), 0},   {"the separator", FileItem(4), 0},
      {"outside every menu", "600 500", 0},    {"the submenu's own item", FileItem(5), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Select("drag " + Title() + " " + c.to + "\n"), c.want) << c.what;
  }
  // Into the submenu: across its item, then right into the submenu.
  const int16_t subTop = int16_t(bar.bottom + 1 + 16 * 4);
  EXPECT_EQ(Select("press " + Title() + " " + FileItem(5) + "\nwait 1\nmove 160 " +
                   std::to_string(subTop + 8 + 16) + "\nwait 1\nup 160 " +
                   std::to_string(subTop + 8 + 16) + "\n"),
            kRecent << 16 | 2);
  // Across to the Edit menu and down to its first item.
  const std::string editTitle = "75 " + std::to_string(bar.top + 8);
  const std::string undo = "80 " + std::to_string(bar.bottom + 9);
  EXPECT_EQ(Select("press " + Title() + " " + editTitle + " 2\nwait 1\nmove " + undo +
                   "\nwait 1\nup " + undo + "\n"),
            kEdit << 16 | 1);
}

TEST_F(Menus, CommandKeysChooseByKeyEquivalent) {
  Build();
  std::string error;
  ASSERT_TRUE(tbx::ScriptLoad("key q control\nkey z control\nkey s control\n", &error));
  std::vector<int32_t> chosen;
  TbxEvent e{};
  while (chosen.size() < 3 && TbxEventNext(1u << kTbxKeyDown, &e, 1)) {
    ASSERT_TRUE(e.modifiers & kTbxCmdKey);
    chosen.push_back(TbxMenuKey(uint8_t(e.message & 0xFF)));
  }
  EXPECT_EQ(chosen, (std::vector<int32_t>{kFile << 16 | 6, kEdit << 16 | 1, 0}));
  TbxMenuItemDisable(edit, 0);
  EXPECT_EQ(TbxMenuKey('z'), 0);
}

TEST_F(Menus, GoldenOpenPullDown) {
  Build();
  const std::string dump = testing::TempDir() + "qz_menu_open.png";
  // The screen is dumped while the menu is held open over Close.
  std::string error;
  ASSERT_TRUE(tbx::ScriptLoad("press " + Title() + " " + FileItem(2) + " 2\nwait 1\ndump " + dump +
                                  "\nwait 1\nup " + FileItem(2) + "\n",
                              &error))
      << error;
  TbxEvent e{};
  ASSERT_TRUE(TbxEventNext(1u << kTbxMouseDown, &e, 0));
  EXPECT_EQ(TbxMenuSelect(e.where), kFile << 16 | 2);
  TbxRaster screen;
  ASSERT_EQ(TbxPngRead(dump, &screen), kNoErr);
  ::unlink(dump.c_str());
  // The top of the screen is enough: the bar and the pull-down.
  TbxRaster top;
  ASSERT_EQ(TbxRasterAllocate(&top, 320, 200, 0), kNoErr);
  for (int32_t y = 0; y < 200; ++y) {
    std::memcpy(top.Row(y), screen.Row(y), 320 * sizeof(uint32_t));
  }
  EXPECT_TRUE(MatchesGolden(top, "menu_pull_down"));
}

TEST_F(Menus, MenuResourcesAreReadDefensively) {
  std::string dir = (fs::temp_directory_path() / "qz_menus_XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  TbxFileSpec fileSpec;
  TbxPathToFileSpec(dir + "/menus.rsrc", &fileSpec);  // not there yet
  TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
  const int16_t ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
  ASSERT_GT(ref, 0);
  // 'MENU' 300: "View", items Zoom (/Z), Sub (submenu 301), Off (disabled).
  const std::vector<uint8_t> good = {
      0x01, 0x2C, 0,   0,   0,    0,    0,    0, 0,
      0,    0,    0,   0,   0x0B,                    // id 300, flags: menu, items 1 and 3
      4,    'V',  'i', 'e', 'w',                     //
      4,    'Z',  'o', 'o', 'm',  0,    'Z',  0, 0,  //
      3,    'S',  'u', 'b', 0,    0x1B, 0x2D, 0,     // submenu 45
      3,    'O',  'f', 'f', 0,    0,    0,    0,     //
      0};
  auto add = [](const std::vector<uint8_t>& bytes, int16_t id) {
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceAdd(h, kTbxMenuType, id, nullptr);
  };
  add(good, 300);
  std::vector<uint8_t> cut(good.begin(), good.begin() + 25);  // inside the first item
  add(cut, 302);
  const TbxMenu view = TbxMenuLoad(300);
  ASSERT_NE(view, 0u);
  EXPECT_EQ(TbxMenuId(view), 300);
  EXPECT_EQ(TbxMenuTitle(view), "View");
  ASSERT_EQ(TbxMenuCountItems(view), 3);
  EXPECT_EQ(TbxMenuItemGetKey(view, 1), 'Z');
  EXPECT_EQ(TbxMenuItemGetSubmenu(view, 2), 45);
  EXPECT_FALSE(TbxMenuItemIsEnabled(view, 2));
  EXPECT_TRUE(TbxMenuItemIsEnabled(view, 3));
  EXPECT_EQ(TbxMenuLoad(302), 0u);
  EXPECT_EQ(TbxMenuLoad(999), 0u);
  TbxResourceFileClose(ref);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// An item given a small icon shows that icon of its 'SICN' list before its
// text; an icon the list lacks draws nothing, and the text stays after it.
TEST_F(Menus, AnItemsSmallIconIsDrawnBeforeItsText) {
  std::string dir = (fs::temp_directory_path() / "qz_menu_icons_XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  TbxFileSpec fileSpec;
  TbxPathToFileSpec(dir + "/icons.rsrc", &fileSpec);
  TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
  const int16_t ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
  ASSERT_GT(ref, 0);
  // 'SICN' 300: one icon, all black.
  const TbxHandle icons = TbxHandleNew(32);
  std::memset(TbxHandleDeref(icons), 0xFF, 32);
  TbxResourceAdd(icons, TbxFourCC("SICN"), 300, nullptr);
  TbxMainFrameOpen(TbxRect{0, 0, 728, 1024}, "QzTools");
  const TbxMenu menu = TbxMenuNew(400, reinterpret_cast<const unsigned char*>("\0"));
  TbxMenuAppend(menu, reinterpret_cast<const unsigned char*>("\012Alpha;Beta"));
  TbxMenuItemSetIcon(menu, 1, 1);
  TbxMenuItemSetSmallIcon(menu, 1, 300);
  TbxMenuItemSetIcon(menu, 2, 2);  // the list has no second icon
  TbxMenuItemSetSmallIcon(menu, 2, 300);
  EXPECT_EQ(TbxMenuItemGetSmallIcon(menu, 1), 300);
  TbxMenuInsert(menu, kTbxMenuHierarchical);
  // Pressed and released away from the menu: it is shown, nothing chosen.
  const std::string dump = testing::TempDir() + "qz_menu_icons.png";
  std::string error;
  ASSERT_TRUE(tbx::ScriptLoad("down 50 50\nwait 1\ndump " + dump + "\nwait 1\nup 50 50\n", &error))
      << error;
  TbxEvent e{};
  ASSERT_TRUE(TbxEventNext(1u << kTbxMouseDown, &e, 0));
  EXPECT_EQ(TbxMenuPopUpSelect(menu, 100, 100, 1), 0);
  TbxRaster screen;
  ASSERT_EQ(TbxPngRead(dump, &screen), kNoErr);
  ::unlink(dump.c_str());
  // The first row's icon at the text's place (14 in), 16 pixels square.
  EXPECT_EQ(screen.At(114, 101) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(screen.At(129, 116) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(screen.At(131, 108) & 0xFFFFFF, 0xFFFFFFu);  // the gap before the text
  // The second row: no icon where it would be.
  int dark = 0;
  for (int16_t v = 117; v < 133; ++v)
    for (int16_t h = 114; h < 130; ++h) dark += (screen.At(h, v) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_EQ(dark, 0);
  TbxMenuDelete(400);
  TbxMenuDispose(menu);
  TbxResourceFileClose(ref);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
