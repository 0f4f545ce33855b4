// Picture menus (variable sub-kind 17) and picture buttons (27): one cell
// of a picture cut into a grid of equal cells.  A picture menu shows the
// cell its variable holds (1-based) and pops the whole picture up as a menu;
// a picture button shows frame value + 1 (frames are 0-based) and steps
// through its frames while the mouse is held.
//
// The format text's fields, split at the language's parameter separator:
// columns; rows; the picture (":id" a 'PICT' and 'MASK' of the program's
// resource chain, "?id" of the structure file, else a picture variable's
// name); then for a menu the horizontal and vertical margins and the
// options, for a button the options and the animation ticks.  Numbers are
// bounded: columns and rows 0..256, margins 0..1000, ticks 0..36000.
#pragma once

#include <cstdint>
#include <string>

#include "forms/controls/form_control.h"
#include "platform/tbx_menus.h"

class VPictureButtonInfoBlock : public VObject {
 public:
  enum Option : int32_t {
    kContinuous = 1,
    kLoop = 2,
    kRollOver = 16,
    kSwitchBack = 32,
    kKeepBackground = 64,
    kDisabledCell = 128,
  };
  // Fills the block from the format text; the picture variable is read.
  void Parse(const std::string& format, bool menu);
  // Reads the picture variable again (nothing for an empty name).
  void ResolvePictureVariable();
  void CopyFrom(const VPictureButtonInfoBlock& other);

  uint8_t parsed = 0;
  TbxHandle picture{};
  TbxHandle mask{};
  int32_t hMargin = 0;
  int32_t vMargin = 0;
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t options = 0;
  int16_t currentItem = 0;
  int32_t ticks = 0;
  std::string variable;  // at most 255 characters
};

// The rectangle of cell n over a picture frame moved to 0,0 (neighbouring
// cells share an edge pixel when the width leaves 1 over); false outside
// 1..columns*rows.
bool PictureCellRect(int32_t n, const TbxRect& frame, int32_t columns, int32_t rows, TbxRect* out);
// Draws cell n of the block's picture into rect (a grey frame without a
// picture, nothing for an invalid cell), greyed when dimmed.
void DrawPictureCell(const TbxRect& rect, const VPictureButtonInfoBlock& block, int32_t n,
                     bool dimmed);
// The frame count of a picture button: columns*rows (2 when 1), one less
// with the disabled cell, one less again with roll-over when more than 2.
int32_t PictureButtonFrames(const VPictureButtonInfoBlock& block);
// The frame a press at a point inside gives: N = 2 without loop toggles,
// loop wraps, continuous steps from the shown frame, else from the value.
int32_t NextPictureFrame(const VPictureButtonInfoBlock& block, int32_t value, int32_t shown,
                         int32_t direction);
// The picture menu's pop-up on the platform's menus: its definition
// answers the size (the picture and its margins), the cell under the mouse
// and draws the picture with the item it opened on framed in grey and the
// hilited one framed in white and black.  block is the menu's copy.
void PictureMenuDefProc(const VPictureButtonInfoBlock& block, TbxMenuDefCall* call);
// The top left (global) of the pop-up for a click at where: the picture
// and margins plus 5, moved left and up by what would pass the right or
// bottom of the monitor under the click (the screen without one).
TbxPoint PictureMenuPlace(const VPictureButtonInfoBlock& block, TbxPoint where);
// Sub-kinds 2, 7, 8, 18, 27 (only with switch-back), 28 and 29.
bool IsPushButtonObject(VFormObject_Control* control);

class VFormObject_PictureMenuButtonBase : public VFormObject_Control {
 public:
  VFormObject_PictureMenuButtonBase(VFormContext* context, TbxHandle record, int16_t page,
                                    bool menu);
  void SetFormat(TbxConstPString format) override;
  void Draw(bool force) override;
  void Click(const FormClick& click) override;
  VPictureButtonInfoBlock& info() { return info_; }
  bool is_menu() const { return menu_; }
  bool mouse_over() const { return mouseOver_; }

  // The draw entry: the value's cell (dimmed without value, or the disabled
  // cell), the roll-over cell while the mouse is over the button.
  void DrawCells(const TbxRect& rect);
  // The trackers: true when the value changed or the click counts.
  bool TrackPictureButton(const FormClick* click);
  bool TrackPictureMenu(const FormClick& click);
  // The idle step of an animated button: true when it must be redrawn.
  bool AnimatePictureButton();
  void OnIdle() override;

 protected:
  void Parse();
  VPictureButtonInfoBlock info_;
  bool menu_;
  bool mouseOver_ = false;
  uint32_t lastStep_ = 0;
};

VFormObject* MakePictureMenu(VFormContext* context, TbxHandle record, int16_t page);
VFormObject* MakePictureButton(VFormContext* context, TbxHandle record, int16_t page);
