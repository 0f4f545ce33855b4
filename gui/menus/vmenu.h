// Menus of the framework over the platform's menus.  An item may show a
// command: the menu attaches to the command, and each time the command
// changes the item takes the command's enabled state and its check mark
// (the command's value not 0).  A command that goes away clears its items'
// links; the items stay.
//
// Menu ids come from the menus module (menus_module.h), so that the menus
// the framework makes never take an id of another menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/values/object.h"
#include "platform/tbx_menus.h"

class VCommand;

class VMenu : public VObject {
 public:
  // A new platform menu under an id of the menus module; without the
  // module, or when the platform makes none, the menu has no platform menu
  // (GetMenu 0) and its operations do nothing.
  explicit VMenu(const std::string& title);
  // Detaches from every command it shows and disposes of the platform menu.
  ~VMenu() override;
  VMenu(const VMenu&) = delete;
  VMenu& operator=(const VMenu&) = delete;

  TbxMenu GetMenu() const { return menu_; }
  int16_t GetMenuId() const { return id_; }
  int16_t CountItems() const;
  // Appends an item of the text (Mac Roman, at most 255 characters); its
  // number, 0 when there is no platform menu.
  int16_t AppendItem(const std::string& text);
  // Appends an item showing the command, named by the command, in its
  // state; 0 when there is no platform menu or no command.
  int16_t AppendCommandItem(VCommand* command);
  // The item showing the command, 0 when none.
  int16_t FindCommandItem(const VCommand* command) const;
  // The item of the command takes its enabled state and its check mark.
  virtual void UpdateCommandItem(VCommand* command);
  // The command goes away: its item no longer shows it.
  void ClearCommand(VCommand* command);

 private:
  TbxMenu menu_ = 0;
  int16_t id_ = 0;
  // The command of each item (index item - 1; null for a plain item).
  std::vector<VCommand*> commands_;
};
