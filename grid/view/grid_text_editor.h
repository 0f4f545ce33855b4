// The text editors of a grid's cells: VGridTextEditor, the text edit of
// the grid's own kind ('LBTE') that keeps the cell's value type and list
// ids, and VGridInputTextBox, the box over the edited cell that hosts it and
// turns the cell's value into its text and the text back into a value.
// GUI thread only.  May yield: no.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/view/grid_cell_controls.h"
#include "grid/view/grid_cell_values.h"
#include "grid/view/grid_view.h"
#include "gui/frames/vview.h"
#include "forms/entry/filtered_text_edit.h"

// The longest text a cell stores; a longer one is cut (with a beep).
constexpr int32_t kGridCellTextMax = 32000;

// A cell's text edit applies the column's entry filter as a form's entry
// area does: a mask shows its template, takes only what its positions
// allow, and gives back the text of its positions.
class VGridTextEditor : public VFilteredTextEdit {
 public:
  VGridTextEditor(VView* parent, uint32_t options, int32_t valueKind);
  int32_t GetKind() const override { return kGridTextEditorKind; }
  // The whole text as Mac Roman bytes, as it shows.
  std::string GetAllText() { return AllText(); }
  // Takes a grid font's family, size, style bits, colour (0 when negative)
  // and alignment (0: right).
  void ApplyFont(const VGridFont& font);

  int32_t valueKind;
  int16_t lists[3] = {-1, -1, -1};
};

class VGridInputTextBox : public VView, public VGridCellEditor {
 public:
  VGridInputTextBox(VGridView* grid, VGridColumn* column, int32_t valueKind);
  ~VGridInputTextBox() override;

  VGridTextEditor* GetTextEdit() const { return edit_; }
  void SetListIds(int16_t first, int16_t second, int16_t third);
  // The column's entry filter (its text; empty: none).
  void SetEntryFormat(const std::string& filter);
  // The value's text in the column's format; the selection follows the old
  // one (all when it covered all, else kept; the caret at the end after an
  // empty text), or all with selectAll.
  void SetValue(VValue* value, const VGridFormat& format, bool selectAll);

  // --- The grid's cell editor -----------------------------------------------------------------
  void SetValue(VValue* value, const VGridFormat& format) override {
    SetValue(value, format, false);
  }
  bool HasChanged() const override;
  VValue* GetValue() const override;
  const VValue* GetStartValue() const override { return start_.get(); }
  void ValueSaved() override;
  void EndEditing() override;
  int16_t HandleKey(const VKeySwitch& key) override;
  bool SelectAll() override;

  void SetSize(int32_t width, int32_t height, int16_t redraw) override;
  void SetPosition(int32_t left, int32_t top, int16_t redraw) override;
  void DrawContent(VPainter* painter) override;

  // Where the text goes: the whole box here.
  virtual VRect GetTextRect() const { return VRect(0, 0, GetWidth(), GetHeight()); }

  uint8_t drawHorizontalLine = 0;
  uint8_t drawVerticalLine = 0;
  int32_t verticalPlacement = 2;

 private:
  void PlaceTextEdit(int16_t redraw);

 private:
  VGridView* grid_;
  VGridColumn* column_;
  VGridTextEditor* edit_ = nullptr;  // a child frame of the box
  std::unique_ptr<VValue> start_;
};

// A text box with the items of the column's first list beside its text:
// the up and down arrows step through the items and the chosen item's text
// becomes the box's text.
class VGridInputTextBoxWithDropDown : public VGridInputTextBox {
 public:
  VGridInputTextBoxWithDropDown(VGridView* grid, VGridColumn* column, int32_t valueKind,
                                const std::vector<std::string>& items, const VGridFormat& format);
  // The item whose text is the value's becomes the current one (none when
  // no item has it).
  void SetValue(VValue* value, const VGridFormat& format) override;
  int16_t HandleKey(const VKeySwitch& key) override;
  int32_t GetCurrentItem() const { return current_; }
  int32_t CountItems() const { return int32_t(items_.size()); }

  // The button at the right opens the items in a pop-up; the choice
  // (20000 from the pop-up) becomes the text.
  VRect GetTextRect() const override;
  VCommand* GetCommand(int32_t number) override;
  bool DispatchClick(VClic& click) override;
  bool Notify(VFrame* sender, int32_t code, intptr_t data) override;
  void DrawContent(VPainter* painter) override;
  VGridDropDownList* GetList() const { return list_; }

 private:
  void ShowItem(int32_t item);

  std::vector<std::string> items_;
  VGridFormat format_;
  int32_t current_ = 0;  // 0: none
  std::unique_ptr<VCommand> choice_;
  VGridDropDownList* list_;  // a child frame of the box
};

// The text a value shows while it is edited: texts as they are, numbers
// as plain numbers, dates and times in the column's date and time formats.
std::string EditText(const VValue& value, const VGridFormat& format);
