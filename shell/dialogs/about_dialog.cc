#include "shell/dialogs/about_dialog.h"

#include "processes/process_table.h"
#include "shell/app/about_box.h"
#include "shell/dialogs/help.h"
#include "shell/toolbar/toolbar.h"

namespace {
// 'STR#' 8012 item 48: the program's name, the About window's title.
constexpr int16_t kAboutTitleItem = 48;
}  // namespace

VAboutDialog::VAboutDialog() : VDialQz("About", kAboutTitleItem) {}

void RunAboutDialog() {
  VAboutDialog dialog;
  dialog.RunModal();
}

bool AboutMenuCommand(int32_t command) {
  const int16_t menu = int16_t(command >> 16), item = int16_t(command & 0xFFFF);
  if (menu == kAboutMenu && item == kAboutItem) {
    ShowAboutDialogOnce();
    return true;
  }
  if (menu == -kHelpMenuId) return HelpMenuCommand(command);
  return false;
}

bool HandleHelpMessage(uint32_t code, int16_t argument) {
  if (code == kHelpMessage)
    return HelpMenuCommand(int32_t(uint32_t(uint16_t(-kHelpMenuId)) << 16 | uint16_t(argument)));
  if (code == kToolBarMessage) {
    if (GetCurrentProcessNum() != 1) return false;
    ToolBarQz* bar = GetToolBar();
    if (bar == nullptr) return false;
    bar->HandleMessage(code, argument);
    return true;
  }
  return false;
}
