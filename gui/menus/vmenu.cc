#include "gui/menus/vmenu.h"

#include <algorithm>
#include <cstring>

#include "gui/frames/command.h"
#include "gui/menus/menus_module.h"

namespace {

// A length-prefixed copy of at most 255 bytes of text.
void ToPString(const std::string& text, unsigned char out[256]) {
  const size_t n = std::min<size_t>(text.size(), 255);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
}

}  // namespace

VMenu::VMenu(const std::string& title) {
  unsigned char name[256];
  ToPString(title, name);
  menu_ = NewFrameworkMenu(name, &id_);
}

VMenu::~VMenu() {
  for (VCommand* command : commands_) {
    if (command != nullptr) command->DetachMenu(this);
  }
  if (menu_ != 0) TbxMenuDispose(menu_);
  if (id_ != 0) ReleaseMenuId(id_);
}

int16_t VMenu::CountItems() const { return menu_ != 0 ? TbxMenuCountItems(menu_) : int16_t(0); }

int16_t VMenu::AppendItem(const std::string& text) {
  if (menu_ == 0) return 0;
  // The platform reads metacharacters in appended text; a plain text item
  // is appended empty and then named.
  const unsigned char blank[2] = {1, ' '};
  TbxMenuAppend(menu_, blank);
  const int16_t item = TbxMenuCountItems(menu_);
  unsigned char name[256];
  ToPString(text, name);
  TbxMenuItemSetText(menu_, item, name);
  commands_.resize(size_t(item), nullptr);
  return item;
}

int16_t VMenu::AppendCommandItem(VCommand* command) {
  if (command == nullptr) return 0;
  const int16_t item = AppendItem(command->GetName());
  if (item == 0) return 0;
  commands_[size_t(item - 1)] = command;
  command->AttachMenu(this);
  UpdateCommandItem(command);
  return item;
}

int16_t VMenu::FindCommandItem(const VCommand* command) const {
  if (command == nullptr) return 0;
  const auto it = std::find(commands_.begin(), commands_.end(), command);
  return it == commands_.end() ? int16_t(0) : int16_t(it - commands_.begin() + 1);
}

void VMenu::UpdateCommandItem(VCommand* command) {
  const int16_t item = FindCommandItem(command);
  if (item == 0) return;
  if (command->IsEnabled()) {
    TbxMenuItemEnable(menu_, item);
  } else {
    TbxMenuItemDisable(menu_, item);
  }
  TbxMenuItemCheck(menu_, item, command->GetLongValue() != 0);
}

void VMenu::ClearCommand(VCommand* command) {
  std::replace(commands_.begin(), commands_.end(), command, static_cast<VCommand*>(nullptr));
}
