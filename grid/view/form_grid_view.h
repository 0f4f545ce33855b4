// The list box's grid view: the grid view a form's list box shows.  It draws
// its cells with the list box's highlight (the selected rows, in the look's
// selection colour while the list box is current in the active window) and
// its headers pressed while they are clicked.
// GUI thread only.  May yield: no.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grid/view/grid_view.h"
#include "kernel/system/vclic.h"

class VKeySwitch;

// The owner of a list box view: runs a form event of a column, a header or
// the list box itself, and answers the method's result.
class IGridEventRunner {
 public:
  virtual ~IGridEventRunner() = default;
  virtual int32_t RunGridEvent(GridEventTarget target, int32_t event, int32_t column) = 0;
  // The list box is its form's current object.
  virtual bool IsGridCurrent() const = 0;
  // The last result of the method of that number (a column's or header's
  // script), 0 when none ran.
  virtual int32_t GetMethodResult(int16_t /*method*/) const { return 0; }
  // The form is redrawn at once (a click changed the selection).
  virtual void RedrawForm() {}
  // The screen position of the view's left-top: the view lies outside
  // its window's frames, so only its owner knows; false when it cannot tell.
  virtual bool GetViewOrigin(VPoint* /*out*/) const { return false; }
  // Runs the drag of the rows pressed by click (view coordinates): true
  // when the pointer left the press as a drag; row then is where it was
  // dropped (-1 nowhere) and movedHere whether the drop fell on this very
  // list box, whose rows are to move there.
  virtual bool DragRows(const VClic& /*click*/, int32_t* row, bool* movedHere) {
    *row = -1;
    *movedHere = false;
    return false;
  }
};

// What a cell's drop-down list (message 20000) or control (20001) tells
// the list box it chose.
class VGridChoiceSource {
 public:
  virtual ~VGridChoiceSource() = default;
  // A new value the caller owns: the chosen entry or the control's value.
  virtual VValue* GetChosenValue() const = 0;
};

class VFormGridView : public VGridView {
 public:
  VFormGridView(VView* parent, VObject* owner);
  ~VFormGridView() override;

  bool IsListBoxView() const override { return true; }
  // Where the owner shows the view (its children's pop-ups open there).
  VPoint GetGlobalOrigin() override;
  // The list box is its form's current object (it holds the focus) and the
  // form's window is active.
  bool IsCurrentInActiveWindow() const;

  // --- Drawing ---------------------------------------------------------------------------------
  void DrawCell(VPainter* painter, const VRegion* region, VSplittedPane* pane, int32_t column,
                int32_t row, const VRect& rect, bool currentPane, int16_t layer) override;
  void DrawColumnHeaderCell(VPainter* painter, int32_t column, const VRect& rect,
                            int16_t layer) override;
  uint32_t ResolveBackColor(bool highlighted, int32_t color) const override;
  uint32_t ResolveTextColor(bool highlighted, int32_t color) const override;

  // --- Rows selected in the list box -----------------------------------------------------------
  // The list box's selection is its own variable, a boolean array bound as
  // the selection binding: element i true means row i is selected (not the
  // cell view's range selection, which the list box does not draw).  A
  // view without the binding keeps one flag per row of its own.
  bool IsRowSelected(int32_t row) const;
  // first > 0: rows first .. first + count - 1 (cut at the array's size);
  // first <= 0: every row (row 1 alone for mode 1 in one-row mode).  mode 0:
  // these rows become the only selected ones; 1 adds them (one-row mode
  // clears first, and changed then tells whether a row was selected
  // before); 2 removes them.  grow first makes the array hold the range.
  void SelectRows(int32_t first, int32_t count, int32_t mode, bool* changed, bool grow = false);
  void DeselectAll(bool* changed);
  // The selection array's element count; 0 when it is not a boolean array.
  int32_t GetSelectionArraySize() const;
  // The selection variable by name (a "<>" prefix or kind 2 interprocess);
  // an empty name leaves none.
  void SetSelectionVariable(const std::string& name, int32_t kind);
  int32_t GetCurrentRow() const { return currentRow_; }
  void SetCurrentRow(int32_t row) { currentRow_ = row; }
  // Makes row the current element of the selection array, of every
  // column's array and of the three row arrays.
  void SetCurrentRow(int32_t row, bool refresh);
  void SetCurrentRowIfValid(int32_t row);
  int32_t GetAnchorRow() const { return anchor_; }
  void SetLastClickedCell(int32_t column, int32_t row) {
    lastClickColumn_ = column;
    lastClickRow_ = row;
  }

  // --- The arrays behind the rows ------------------------------------------------------------
  // Brings the rows in step with the arrays (the shortest column array sets
  // the row count; the selection and the row arrays follow it); true when
  // anything changed.
  bool SyncRowCount();
  // Gives the selection a boolean array and each named row array a
  // long-integer array when the variable holds anything else.
  void EnsureRowVariables();
  // One element at position (0 means 1, past the selection's size appends)
  // in every bound array; the new row attributes read -255 (not set).
  void InsertRow(int32_t position);
  void DeleteRowFromArrays(int32_t row);
  // The row-selection operation on the column selection (modes 0, 1, 2).
  void SelectColumns(int32_t first, int32_t count, int32_t mode, bool* changed);

  // --- Where form events go ----------------------------------------------------------------------
  // The list box object that owns the view runs the methods of its columns,
  // headers and of itself (not owned).
  void SetEventRunner(class IGridEventRunner* runner) { runner_ = runner; }
  int32_t RaiseEvent(GridEventTarget target, int32_t event, int32_t column) override;

  // --- Keys and the mouse --------------------------------------------------------------------
  // 0 when the list box took or ignored the key, else the cell editor's
  // answer (1 not taken).
  int16_t HandleKeyDown(const VKeySwitch& key) override;
  void ClickCell(VCellScrolledView* pane, int32_t column, int32_t row, VClic& click) override;
  void ClickColumnHeader(VCellScrolledView* pane, int32_t column, int32_t row,
                         VClic& click) override;
  void ClickHeader(VCellScrolledView* pane, int32_t column, VClic& click);
  // The pointer moved over the view (view coordinates) or left it.
  void TrackHeaderHover(const VPoint& point);
  void EndHeaderHover();
  int32_t GetHoveredHeader() const { return hoveredHeader_; }
  // The periodic pass: the delayed edit start, the pending header press.
  void OnIdle(bool flag) override;
  void Activated(int32_t flag);
  // -972 ends an open edit keeping its text; 20000 and 20001 take the
  // choice of a cell's drop-down list or control.
  bool Notify(VFrame* sender, int32_t code, intptr_t data) override;
  // Focus moves to frame: an edit that loses it to another frame than the
  // grid's own editors ends without storing its text.
  void EndEditing(VFrame* frame);
  bool SelectAll();
  // The cell of the last click or control key, which 20000 and 20001 act on.
  void SetControlCell(int32_t column, int32_t row) {
    controlColumn_ = column;
    controlRow_ = row;
  }
  int32_t GetLastClickedColumn() const { return lastClickColumn_; }
  int32_t GetLastClickedRow() const { return lastClickRow_; }
  uint32_t GetPendingFlags() const { return pending_; }
  void GetLastRowMove(int32_t* from, int32_t* to) const {
    *from = lastRowMove_[0];
    *to = lastRowMove_[1];
  }
  void GetLastColumnMove(int32_t* from, int32_t* to) const {
    *from = lastColumnMove_[0];
    *to = lastColumnMove_[1];
  }
  // The column selection's flag of a column (its header is drawn pressed).
  bool IsHeaderPressed(int32_t column) const {
    return column >= 1 && size_t(column) < columnFlags_.size() && columnFlags_[size_t(column)];
  }

  // --- Something dragged over the list box ------------------------------------------------------
  // The row a drop at point (view coordinates) would go to, and its column
  // (-1 for none).  cellOnly: the row and column alone, no feedback and no
  // scrolling.  mode 2 inserts between rows (the nearer boundary: the lower
  // half of row k answers k + 1, and an insertion line is drawn there),
  // mode 1 drops on a row (which is framed).  While the button is held with
  // the pointer in a band along an edge, the view scrolls a row or 30
  // pixels a step.  shape: the feedback's rectangle, empty for none.
  void TrackDropPosition(VPoint point, bool cellOnly, int32_t mode, int32_t* row, int32_t* column,
                         VRect* shape);
  void ClearDropPosition() {
    dropRow_ = -1;
    dropFeedback_ = 0;
  }
  int32_t GetDropRow() const { return dropRow_; }
  uint8_t GetDropFeedback() const { return dropFeedback_; }
  void DrawDropFeedback(VPainter* painter) const;
  // The band across the cells of the row under v (view coordinates), in
  // view coordinates; empty where there is no row.
  VRect GetRowBandAt(int32_t v) const;
  void Draw(VPainter* painter) override;
  // Told when the drop tracking scrolled the view (the list box redraws).
  class IDropOwner {
   public:
    virtual ~IDropOwner() = default;
    virtual void DropScrolled() = 0;
  };
  void SetDropOwner(IDropOwner* owner) { dropOwner_ = owner; }

  // Pending flags of the periodic pass.
  enum : uint32_t { kPendingHeaderPress = 1, kPendingEdit = 8, kPendingRedraw = 0x10 };

 protected:
  // The mouse, through the platform; the tests of the list box give their
  // own.
  virtual bool IsMouseButtonDown() const;
  virtual VPoint GetMouseInView() const;
  // Follows the mouse while a row is dragged: the position it was dropped
  // on (1 .. rows + 1), 0 when it was not dragged.
  virtual int32_t TrackRowDrag(VCellScrolledView* pane, int32_t row, const VClic& click);
  // The same for a column's header: the column it was dropped on, 0 none.
  virtual int32_t TrackColumnDrag(VCellScrolledView* pane, int32_t column, const VClic& click);
  // Resizes the column when the click fell on its right border.
  virtual bool TrackColumnResize(VCellScrolledView* pane, int32_t column, const VClic& click);
  // The current row of the bound arrays (their current element).
  void SetDataCurrentRow(int32_t row);
  // The current keystroke while event 17 runs: the method may change it.
  uint8_t currentKeystroke_ = 0;

 private:
  void MoveByKey(bool up, bool shift);
  // The edit a click on the selected row asked for, once the double-click
  // time after it has passed.
  void StartPendingEdit();
  void MoveToNextCell(int32_t column, int32_t row, bool backwards);
  void ApplyChoice(int32_t message, const VValue& chosen);
  void ClickWithModifiers(int32_t row, const VClic& click, bool* changed);
  void ClearColumnFlags();
  void SetHeaderState(int32_t column, uint8_t state);
  bool PointerInHeader(int32_t column) const;
  void SelectOwnRows(int32_t first, int32_t count, int32_t mode, bool* changed);
  bool HeaderMethodRefusedSort(int32_t column) const;
  void GrowSelection(int32_t size);
  void SyncSelectionArray(int32_t rows, bool* changed);
  void SyncRowArrays(int32_t rows, bool* changed);
  VPoint DropScrollStep(const VPoint& point) const;
  void LocateDrop(const VPoint& point, bool cellOnly, int32_t mode, int32_t* row, int32_t* column,
                  VRect* shape);

  int32_t dropRow_ = -1;
  uint8_t dropFeedback_ = 0;
  IDropOwner* dropOwner_ = nullptr;

  IGridEventRunner* runner_ = nullptr;
  int32_t resizedColumn_ = 0;

  int32_t anchor_ = 0;
  int32_t lastClickColumn_ = 0, lastClickRow_ = 0;
  int32_t controlColumn_ = 0, controlRow_ = 0;
  int32_t hoveredHeader_ = -1;
  uint32_t pending_ = 0;
  struct {
    int32_t column = 0, row = 0;
    VCellScrolledView* pane = nullptr;
    uint32_t ticks = 0;
  } recorder_;
  int32_t lastColumnMove_[2] = {0, 0};
  int32_t lastRowMove_[2] = {0, 0};

 protected:
  std::vector<uint8_t> rowSelection_;
  // The column selection, indexed by column number: a set flag draws the
  // column's header pressed.
  std::vector<uint8_t> columnFlags_;
  int32_t currentRow_ = 0;
};
