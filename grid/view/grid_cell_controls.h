// The controls a grid column shows in its cells in place of text: a check
// box (booleans shown as a box, and numbers of control cells with three
// states) and a drop-down of items (booleans shown as their true and false
// texts, and values chosen from the column's lists).  A column keeps one
// control view; the cell drawing places it over each cell it draws and the
// list box places it over the cell that is clicked.  The control view
// holds the command whose value is the control's value (20001 check box,
// 20000 drop-down, whose parameter array holds the items).
// GUI thread only.  May yield: the pop-up's loop takes the events itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/model/grid_column.h"
#include "grid/view/form_grid_view.h"
#include "grid/view/grid_cell_values.h"
#include "gui/controls/drop_down.h"
#include "gui/frames/command.h"
#include "gui/frames/vview.h"

class VGridControlView;

// The command numbers of the two controls.
constexpr int32_t kGridCheckBoxCommand = 20001;
constexpr int32_t kGridChoiceCommand = 20000;

class VGridControl : public VObject {
 public:
  VGridControl(VGridControlView* owner, VCommand* command);
  // Activates the control when the point (the owner's coordinates) lies in
  // it; false otherwise.
  virtual bool Click(const VPoint& point);
  virtual void Draw(VPainter* painter);
  virtual bool Activate(VClic& click) = 0;
  // The control's rectangle: its size placed in the owner's rectangle
  // inset by 2.
  void GetRect(VRect* out) const;
  bool HitTest(const VPoint& point) const;
  void SetFont(const VGridFont& value) { font.CopyFrom(value, kFontMaskAll); }

  VGridControlView* owner;
  VCommand* command;
  std::string title;
  VGridFont font;
  VGridColumn* column = nullptr;
  uint8_t focusMark = 0;
  int32_t horizontalPlacement = 0;  // 0 left, 1 centred, 2 right
  int32_t verticalPlacement = 2;    // 0 top, 1 centred, 2 bottom
  int16_t width = 0, height = 0;
};

class VGridCheckBox : public VGridControl {
 public:
  VGridCheckBox(VGridControlView* owner, bool threeState);
  // Turns a boolean over, a three-state number 0 to 1 to 2 to 0, and tells
  // the owner (20001).
  bool Activate(VClic& click) override;
  void Draw(VPainter* painter) override;
  // The look's state of the check box element: 0, 1, 2, or -96, -95, -94
  // while the command is disabled.
  int16_t GetAppearanceState() const;

  uint8_t threeState;
};

// The pop-up of a drop-down: the drop-down's own loop with the grid's line
// height (10 points at 96 pixels per inch, and 4) and a maximum height.
class VGridDropDownList : public VDropDown, public VGridChoiceSource {
 public:
  explicit VGridDropDownList(VView* parent);
  int32_t GetKind() const override { return kGridDropDownKind; }
  int32_t GetListHeight() const override;
  VValue* GetChosenValue() const override;

  int32_t maxListHeight = -1;
};

class VGridDropDown : public VGridControl {
 public:
  explicit VGridDropDown(VGridControlView* owner);
  bool Activate(VClic& click) override;
  void Draw(VPainter* painter) override;
  VGridDropDownList* GetList() const { return list_; }

 private:
  VGridDropDownList* list_;  // a child frame of the owner
};

class VGridControlView : public VView, public VGridChoiceSource {
 public:
  explicit VGridControlView(VView* parent);
  ~VGridControlView() override;

  virtual bool Click(const VPoint& point);
  virtual bool Activate(VClic& click);
  // Takes the value (adopted) into the command.
  void SetValue(VValueSingle* value);
  VValueSingle* GetValue() const { return command_ ? command_->GetValue() : nullptr; }
  virtual bool IsCheckBox() const { return false; }
  virtual bool IsDropDown() const { return false; }
  void SetEnabled(bool on) {
    if (command_) command_->SetEnabled(on, 0);
  }
  void SetColumn(VGridColumn* column) {
    if (control_) control_->column = column;
  }
  VGridControl* GetControl() const { return control_.get(); }
  VCommand* GetOwnCommand() const { return command_.get(); }
  // The part of a cell's area beside the control, where the cell's text goes.
  void GetTextArea(VRect* area) const;
  // Draws the control over a cell's rectangle (the painter's coordinates).
  void DrawInCell(VPainter* painter, const VRect& cell);

  bool ContainsPoint(const VPoint& point) const override;
  void DrawContent(VPainter* painter) override;
  void SetTitle(const std::string& text) override;
  VValue* GetChosenValue() const override;

 protected:
  std::unique_ptr<VCommand> command_;
  std::unique_ptr<VGridControl> control_;
};

class VGridCheckBoxView : public VGridControlView {
 public:
  VGridCheckBoxView(VView* parent, bool threeState);
  VCommand* GetCommand(int32_t number) override;
  bool IsCheckBox() const override { return true; }
};

class VGridDropDownView : public VGridControlView {
 public:
  VGridDropDownView(VView* parent, const std::vector<std::string>& items);
  VCommand* GetCommand(int32_t number) override;
  bool IsDropDown() const override { return true; }
  VGridDropDownList* GetList() const;
};

// The item array of a drop-down (texts in order).
VArrayString* MakeItemArray(const std::vector<std::string>& items);
