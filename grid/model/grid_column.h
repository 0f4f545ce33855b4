// A grid's columns and their headers.  A VGridColumn is the cell view's
// record of its column (gui/split/cell_view.h) and carries the column's
// settings, its data binding and its header; the header is a cell of the
// cell view bound to the language variable that holds the column's sort
// indicator (0 none, 1 ascending, 2 descending).
//
// Ownership: a column owns its header, data, font, format and choice array;
// a header owns its font.  The view owns its columns.
// GUI thread only.  May yield: no.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/model/grid_data.h"
#include "grid/model/grid_style.h"
#include "gui/split/cell_view.h"
#include "platform/tbx_types.h"

class VGridCellEditor;
class VGridColumn;
class VGridControlView;
class VGridView;
class VPainter;
class VPictData;
class VRect;
struct StyledTextAttributes;

// What the header drawing takes of its view.
struct HeaderDrawing {
  bool pressed = false;         // the caller asks for the pressed look
  bool layoutView = false;      // the layout editor's grid: fonts follow their style sheets
  uint32_t unsetTextColor = 0;  // the view's text colour for a font colour not set
  const StyledTextAttributes* options = nullptr;
};

// Deletes a column's cell control (the control views are the view's).
void DeleteCellControl(VGridControlView* control);

// A picture's frame size (0 by 0 for a damaged or short one).
void GridPictureSize(TbxHandle picture, int16_t* width, int16_t* height);

constexpr size_t kGridNameMax = 63;
constexpr size_t kGridFilterMax = 255;

class VGridHeader : public VCell, public VGridVarObject {
 public:
  VGridHeader(VGridColumn* column, const std::string* title);
  ~VGridHeader() override;

  void SetFont(const VGridFont& font, int32_t mask);
  void GetEffectiveFont(VGridFont* out) const;
  void SetVariableName(const std::string& name, int32_t kind);
  void SetVariableRef(const unsigned char reference[32], int32_t kind) override;
  void CreateVariableIfUndefined() override;
  bool GetVariableRef(GridVariableDesignation* out) const;
  // Takes a change of the header variable made by a script; true when the
  // variable changed since it was last read.
  bool RefreshSortIndicator();
  // Writes the indicator back into the variable in the variable's own type.
  void SetSortIndicator(int32_t value, bool restamp);
  void ReleaseFontAndPicture();
  void CopyFrom(const VGridHeader& header);
  // The icon's picture: an icon variable (source 1), a structure picture by
  // name or number (2), or an application picture by number (3); none else.
  std::unique_ptr<VPictData> GetPicture() const;
  // Draws the header in rect; its picture is made again after a reload mark.
  void Draw(VPainter* painter, const VRect& rect, const HeaderDrawing& how);
  // Resolves the variable name into the reference (process or interprocess).
  void ResolveReference();

  VGridColumn* column;
  std::string name;
  std::string variableName;
  int32_t variableKind = kGridVarNone;
  unsigned char reference[32] = {};
  unsigned char iconReference[32] = {};
  std::string title;
  std::unique_ptr<VGridFont> font;
  uint8_t iconSource = 1;
  std::string icon;
  int32_t iconVariableKind = kGridVarNone;
  uint8_t iconPlacement = 1;
  int16_t tipReference = 0;
  int16_t derived[2] = {0, 0};
  uint8_t state = 0;
  int32_t pictureReload = 0;
  int32_t sortIndicator = 0;
  int32_t stamp = -1;

 private:
  std::unique_ptr<VPictData> picture_;
};

class VGridColumn : public VCellColumn {
 public:
  explicit VGridColumn(int16_t initialWidth = 0);
  ~VGridColumn() override;

  // A grid column's record stays in the cell view whatever it holds.
  bool IsAtDefaults() override { return false; }

  // Deletes the header, font, format, data and choice array.
  void ReleaseParts();
  VGridHeader* GetHeader() const { return static_cast<VGridHeader*>(headerCell); }
  // Takes the header (the previous one is deleted) and points it here.
  void SetHeader(VGridHeader* header);
  VGridVarData* GetVarData() const { return dynamic_cast<VGridVarData*>(data.get()); }
  bool IsEditable() const;
  bool HasSecondList() const { return secondList != -1 || !choices.empty(); }
  bool IsTextEntryColumn() const;
  void GetEffectiveFont(VGridFont* out) const;
  void GetEffectiveFormat(VGridFormat* out) const;
  // Gives the column its own font (made on demand) with the masked fields.
  void SetFont(const VGridFont& source, int32_t mask);
  void SetFormat(const VGridFormat& source, int32_t mask);
  // Draws the cell of row in the rectangle: its background (the row's
  // colour or the column's odd and even colours), its grid lines and its
  // value in the column's font with the row's colour and style.
  void DrawCell(VGridView* view, VPainter* painter, int32_t column, int32_t row, int32_t left,
                int32_t top, int32_t width, int32_t height, bool highlighted,
                const StyledTextAttributes* option);

  // --- Cell controls and the cell editor (the settings that rebuild them) --------------------
  // Makes the cell control for the column's data and format (a check box
  // or a drop-down), or drops it.
  void EnableCellControl(bool on);
  void SetFirstListId(int16_t id);
  void SetSecondListId(int16_t id);
  // A copy of the array (null or empty: none).
  void SetChoiceArray(const std::vector<std::string>* array);
  bool IsEnterableTextColumn() const;
  // Every setting of from, with no method of its own.
  void CopySettings(const VGridColumn& from);
  // A text box for the row, or none for a column that does not take text.
  VGridCellEditor* MakeCellEditor(VGridView* view, int32_t row);
  // The cell control over the cell of row: a click at point (the cell's
  // coordinates) when it falls on the control, or the control's own action
  // (the box toggles, the drop-down opens); true when the control acted.
  bool ClickCellControl(VGridView* view, int32_t column, int32_t row, const VPoint& point);
  bool ActivateCellControl(VGridView* view, int32_t column, int32_t row);

  std::string name;
  std::unique_ptr<VGridData> data;
  uint8_t enterable = 1;
  std::string entryFilter;
  int16_t firstList = -1;
  int16_t secondList = -1;
  std::vector<std::string> choices;  // the choice array
  int16_t thirdList = -1;
  uint8_t choiceMapping = 0;
  uint8_t cellKind = 1;
  uint8_t resizable = 1;
  std::unique_ptr<VGridFont> font;
  std::unique_ptr<VGridFormat> format;
  VGridColor colors;
  uint8_t storedVisibility = 1;
  uint8_t cellControlsEnabled = 0;
  int16_t methodNumber = 0;
  uint32_t eventMask[2] = {0, 0};
  uint8_t editing = 0;
  VGridControlView* cellControl = nullptr;  // owned

 private:
  void ReplaceCellControl(VGridControlView* control);
  bool ListItems(std::vector<std::string>* items) const;
  VGridControlView* MakeBooleanControl() const;
  void RebuildDropDown();
  void FollowFont();
  void FollowFormat(int32_t mask);
  // Puts the control over the cell with the cell's value; false without
  // one or without the row's value.
  bool PlaceCellControl(VGridView* view, int32_t column, int32_t row);
  void TakeBackCellControl(VGridView* view);
};
