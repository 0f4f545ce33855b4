// The About box's form ("About") as a host-form dialog, the menu commands of
// the About box and help, and the application messages 'HELP' and 'CHTB'.
#pragma once

#include <cstdint>

#include "maintenance/window/host_dialog.h"

constexpr int16_t kAboutMenu = 1;
constexpr int16_t kAboutItem = 1;
constexpr uint32_t kHelpMessage = 0x48454C50;  // 'HELP'

class VAboutDialog : public VDialQz {
 public:
  VAboutDialog();
};

// Runs the About form modally (the About box's dialog branch).  May yield:
// yes.
void RunAboutDialog();
// Menu 1 item 1 shows the About box; menu -16490 goes to help.  True when
// handled.  May yield: yes.
bool AboutMenuCommand(int32_t command);
// An application message: 'HELP' opens the help menu's item (the
// argument), 'CHTB' goes to the toolbar in process 1.  True when handled.
bool HandleHelpMessage(uint32_t code, int16_t argument);
