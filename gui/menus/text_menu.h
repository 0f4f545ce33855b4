// A pop-up menu of texts made for a frame: it pops up at a screen point with
// one item selected (checked and placed under the point) and answers the
// item chosen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/menus/vmenu.h"

class VFrame;
class VPainter;

class VTextMenu : public VMenu {
 public:
  // The items in order (Mac Roman texts).  The painter is the frame's,
  // whose colour table the menu takes unless SetColorTable says otherwise.
  VTextMenu(VFrame* frame, VPainter* painter, const std::vector<std::string>& items);

  // The appearance index of the colours the menu is shown in.
  void SetColorTable(int16_t index) { colorTable_ = index; }
  int16_t GetColorTable() const { return colorTable_; }
  // Checks item (1..count) and unchecks the former one; 0: none.
  void SelectItem(int16_t item);
  int16_t GetSelectedItem() const { return selected_; }
  // Shows the menu with the selected item at the point (screen) and tracks
  // the mouse until the button is up: the item chosen, 0 when none.
  int16_t PopUp(int32_t x, int32_t y);

 private:
  VFrame* frame_;
  int16_t colorTable_ = -1;
  int16_t selected_ = 0;
};

// What a frame's PopUpTextMenu shows: the items, the offset of the menu from
// the frame's left-top, and the item selected (0: none).
struct VTextMenuDescription {
  std::vector<std::string> items;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int16_t selected = 0;
};
