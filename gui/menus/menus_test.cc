// Menus: ids from the menus module, items that show commands and follow
// them, a command or a menu going first, and a frame's pop-up text menu
// under scripted input.
#include <gtest/gtest.h>

#include <string>

#include "drawing/looks/appearance_manager.h"
#include "gui/frames/command.h"
#include "gui/frames/key_switch.h"
#include "gui/frames/vwindow.h"
#include "gui/menus/menus_module.h"
#include "gui/menus/text_menu.h"
#include "gui/menus/vmenu.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vstring.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

class Menus : public testing::Test {
 protected:
  void SetUp() override {
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    tbx::ResetInput();
    tbx::ResetScript();
    tbx::SetClock(&clock_);
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    MenusModuleStart();
  }
  void TearDown() override {
    MenusModuleStop();
    if (madeMgr_) DeleteGlobalMemoryMgr();
    tbx::ResetScript();
    tbx::ResetInput();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
  }
  tbx::FakeClock clock_;
  bool madeMgr_ = false;
};

TEST_F(Menus, IdsComeFromTheModuleAndSkipThoseInUse) {
  const unsigned char title[] = {1, 'R'};
  const TbxMenu resource = TbxMenuNew(1000, title);  // a menu the program made
  {
    VMenu first("one");
    VMenu second("two");
    EXPECT_EQ(first.GetMenuId(), 1001);
    EXPECT_EQ(second.GetMenuId(), 1002);
    EXPECT_NE(first.GetMenu(), 0u);
  }
  VMenu again("three");  // the ids of deleted menus come back
  EXPECT_EQ(again.GetMenuId(), 1001);
  TbxMenuDispose(resource);
  MenusModuleStop();
  VMenu without("none");  // without the module there is no platform menu
  EXPECT_EQ(without.GetMenu(), 0u);
  EXPECT_EQ(without.AppendItem("x"), 0);
}

TEST_F(Menus, AnItemFollowsItsCommand) {
  VCommand command(5, "Bold", false);
  VMenu menu("Style");
  EXPECT_EQ(menu.AppendItem("Plain (not a style)"), 1);
  ASSERT_EQ(menu.AppendCommandItem(&command), 2);
  EXPECT_EQ(TbxMenuItemGetText(menu.GetMenu(), 1), "Plain (not a style)");  // taken as it is
  EXPECT_EQ(TbxMenuItemGetText(menu.GetMenu(), 2), "Bold");
  EXPECT_TRUE(TbxMenuItemIsEnabled(menu.GetMenu(), 2));
  EXPECT_EQ(TbxMenuItemGetMark(menu.GetMenu(), 2), 0);
  command.SetEnabled(false, 0);
  EXPECT_FALSE(TbxMenuItemIsEnabled(menu.GetMenu(), 2));
  command.SetLongValue(nullptr, 1, 1);
  EXPECT_EQ(TbxMenuItemGetMark(menu.GetMenu(), 2), kTbxCheckMark);
  command.SetLongValue(nullptr, 0, 1);
  EXPECT_EQ(TbxMenuItemGetMark(menu.GetMenu(), 2), 0);
  EXPECT_EQ(menu.FindCommandItem(&command), 2);
}

TEST_F(Menus, EitherTheCommandOrTheMenuMayGoFirst) {
  auto* command = new VCommand(7, "Italic", false);
  VMenu menu("Style");
  menu.AppendCommandItem(command);
  delete command;  // the item stays, without its command
  EXPECT_EQ(menu.CountItems(), 1);
  EXPECT_EQ(menu.FindCommandItem(command), 0);

  VCommand kept(8, "Underline", false);
  {
    VMenu gone("Gone");
    gone.AppendCommandItem(&kept);
  }
  kept.SetEnabled(false, 1);  // tells no menu that has gone
  kept.SetLongValue(nullptr, 1, 1);
  EXPECT_FALSE(kept.IsEnabled());
}

TEST_F(Menus, AKeysNameIsItsCharacterKeypadDigitsIncluded) {
  struct Case {
    uint16_t key;
    const char* name;
  };
  for (const Case& c : {Case{133, "5"}, Case{128, "0"}, Case{137, "9"}, Case{'A', "A"}}) {
    VKeySwitch key(0, c.key, false, false, false);
    VText name;
    key.GetKeyName(&name);
    char text[8];
    name.ToCString(text, sizeof text, kEncodingMacRoman);
    EXPECT_STREQ(text, c.name) << c.key;
    EXPECT_EQ(key.GetKeyNameIndex(), 0);
  }
}

// A frame in a window pops a menu up at its left-top plus an offset; the
// item under the release is the answer.
class PopUpMenus : public Menus {
 protected:
  void SetUp() override {
    Menus::SetUp();
    VI_CreateManager();
    window_ = new VWindow(nullptr, kWindowDocument, true, false, true);
    window_->SetPosition(40, 60, 0);
    window_->SetSize(200, 160, 0);
    window_->SetVisible(true);
    const VRect rect(10, 20, 80, 30);
    frame_ = new VFrame(window_, &rect);
  }
  void TearDown() override {
    delete window_;
    DeleteVIManager();
    Menus::TearDown();
  }
  // Presses at the pop-up's place and releases at the screen point.
  int16_t PopUpAndReleaseAt(const VTextMenuDescription& menu, int32_t x, int32_t y) {
    const VPoint at = frame_->GetGlobalPosition();
    const std::string press =
        std::to_string(at.h + menu.offsetX + 4) + " " + std::to_string(at.v + menu.offsetY + 4);
    const std::string release = std::to_string(x) + " " + std::to_string(y);
    tbx::ResetScript();
    tbx::ResetInput();
    std::string error;
    EXPECT_TRUE(tbx::ScriptLoad(
        "down " + press + "\nwait 2\nmove " + release + "\nwait 2\nup " + release + "\n", &error))
        << error;
    tbx::PollInput();
    return frame_->PopUpTextMenu(menu);
  }
  VWindow* window_ = nullptr;
  VFrame* frame_ = nullptr;
};

TEST_F(PopUpMenus, TheReleasedItemIsChosenAndTheSelectedOneSitsAtThePoint) {
  VTextMenuDescription menu;
  menu.items = {"Left", "Center", "Right"};
  menu.offsetX = 5;
  menu.offsetY = 7;
  menu.selected = 2;
  const VPoint at = frame_->GetGlobalPosition();
  const int32_t x = at.h + menu.offsetX + 10;
  // The selected item (2) lies at the point, so item 3 is one row below it.
  constexpr int32_t kRow = 16;
  EXPECT_EQ(PopUpAndReleaseAt(menu, x, at.v + menu.offsetY + kRow + kRow / 2), 3);
  EXPECT_EQ(PopUpAndReleaseAt(menu, x, at.v + menu.offsetY + kRow / 2), 2);
  EXPECT_EQ(PopUpAndReleaseAt(menu, x, at.v + menu.offsetY - kRow / 2), 1);
  // Released beside the menu: nothing is chosen.
  EXPECT_EQ(PopUpAndReleaseAt(menu, x + 300, at.v + menu.offsetY), 0);
  // The menu is gone afterwards: its id is free again.
  VMenu next("next");
  EXPECT_EQ(next.GetMenuId(), 1000);
}

TEST_F(PopUpMenus, TheTextMenuChecksOnlyTheSelectedItem) {
  VTextMenu menu(frame_, nullptr, {"a", "b", "c"});
  menu.SelectItem(2);
  menu.SelectItem(3);
  EXPECT_EQ(TbxMenuItemGetMark(menu.GetMenu(), 2), 0);
  EXPECT_EQ(TbxMenuItemGetMark(menu.GetMenu(), 3), kTbxCheckMark);
  menu.SelectItem(9);  // beyond the items: none
  EXPECT_EQ(menu.GetSelectedItem(), 0);
  EXPECT_EQ(TbxMenuItemGetMark(menu.GetMenu(), 3), 0);
}

TEST_F(PopUpMenus, AMenuOpensUnderTheMenuBarOfTheMainFrame) {
  int32_t x = 0, y = 0;
  frame_->GetMenuPosition(&x, &y);
  const VPoint global = frame_->GetGlobalPosition();
  // Without a main frame the window is its own top-level window.
  TbxRect outer{};
  if (TbxNativeWindowGetFrame(window_->GetHWND(), &outer)) {
    EXPECT_EQ(x, global.h - outer.left);
    EXPECT_EQ(y, global.v - outer.top);
  }
}

}  // namespace
