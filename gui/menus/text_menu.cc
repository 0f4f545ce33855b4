#include "gui/menus/text_menu.h"

#include "drawing/painters/vpainter.h"

VTextMenu::VTextMenu(VFrame* frame, VPainter* painter, const std::vector<std::string>& items)
    : VMenu(std::string()), frame_(frame) {
  if (painter != nullptr) colorTable_ = painter->GetColorTableIndex();
  for (const std::string& item : items) AppendItem(item);
}

void VTextMenu::SelectItem(int16_t item) {
  if (GetMenu() == 0) return;
  if (selected_ != 0) TbxMenuItemCheck(GetMenu(), selected_, false);
  selected_ = item >= 1 && item <= CountItems() ? item : int16_t(0);
  if (selected_ != 0) TbxMenuItemCheck(GetMenu(), selected_, true);
}

int16_t VTextMenu::PopUp(int32_t x, int32_t y) {
  if (GetMenu() == 0 || CountItems() == 0) return 0;
  const int32_t chosen = TbxMenuPopUpSelect(GetMenu(), int16_t(y), int16_t(x), selected_);
  return int16_t(chosen & 0xFFFF);
}
