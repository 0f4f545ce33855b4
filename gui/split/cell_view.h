// Cell views: a pane splitter that shows a grid of cells, numbered columns
// and rows from 1 with their own widths and heights, optional column
// headers (the top band of the panes of the first row), column footers (the
// bottom band of the panes of the last row) and row headers (the left band
// of the panes of the first column), a selection of disjoint cell ranges
// with a current cell, and per-cell objects (editors) that follow their
// cell in every pane.  Every pane and band shows the cells through a
// VCellScrolledView.
//
// Sizes: a column or row without a record has the default size, is
// visible and has no cells; records exist only while something differs
// from the defaults.  Index 0 names the defaults in size operations.
// Positions are in the coordinates of the cells' content (before
// scrolling); column 1 starts at 0.  Positions, hit tests and extents use
// the laid-out counts, which follow the counts unless frozen.
//
// The position queries keep a cache of the records' running sums, made
// again after any change of a record or a default, so that finding the
// column at a position costs a bisection of the records rather than a walk.
//
// Selection display 1 inverts the selection and a frame round the current
// cell (two inversions restore the screen); 2 redraws the cells, whose own
// drawing shows them selected.  Nothing is drawn while the selection (the
// frame: the current cell) is not shown.
//
// Column and row changes (widths, visibility, insertion, deletion) renumber
// the records, the cells, the selection and the current cell, and recompute
// the scroll extents of the panes.  With column (row) fitting on, a change
// of one column's width is absorbed by the columns after it so that the
// total stays; when those are all 0 wide the last one takes it.
//
// GUI thread only.  May yield: no.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/scroll/scrolled_view.h"
#include "gui/split/cell_range.h"
#include "gui/split/pane_splitter.h"
#include "gui/split/view_splitter.h"
#include "kernel/containers/indexed_list.h"

class VCellView;
class VCellScrolledView;

// A column header's letters: base 26 without a zero (1 A, 26 Z, 27 AA, 28 AB,
// 702 ZZ, 703 AAA); empty for 0 and below.
std::string CellColumnLetters(int32_t column);

// A cell: the frames shown in it, one per scrolled view that shows the
// cell.  A cell with no objects left may go.
class VCell : public VObject {
 public:
  VCell() = default;
  ~VCell() override = default;
  // Whether the cell may be deleted now: no objects left.
  virtual bool CanDelete() const { return objects_.empty(); }
  // Called with the cell's place before its objects are deleted.
  virtual void WillRelease(VCellView*, int32_t /*column*/, int32_t /*row*/) {}
  virtual void Released(VCellView*, int32_t /*column*/, int32_t /*row*/) {}

  std::vector<VFrame*>& Objects() { return objects_; }
  const std::vector<VFrame*>& Objects() const { return objects_; }
  // The object shown in view (whose parent it is), or null.
  VFrame* ObjectIn(const VView* view) const;
  bool Holds(const VFrame* object) const;
  void Forget(const VFrame* object);
  // The release hooks, then every object closed and deleted.
  void Release(VCellView* view, int32_t column, int32_t row);

 private:
  std::vector<VFrame*> objects_;
};

class VCellColumn : public VObject {
 public:
  ~VCellColumn() override;
  int16_t width = -1;
  int16_t minimumWidth = -1, maximumWidth = -1;
  uint8_t visible = 1;
  VCell* headerCell = nullptr;
  VCell* footerCell = nullptr;

  void SetCell(VCell* cell, int32_t row);
  VCell* GetCell(int32_t row) const;
  VIndexedList* GetCells() const { return cells_; }
  // The previous header cell is deleted.
  void SetHeaderCell(VCell* cell);
  // Removes and deletes the cell when it may go; the list goes when empty.
  void RemoveCell(int32_t row);
  // Releases the cells of rows first .. first + count - 1 and takes them out,
  // the later cells moving up.
  void RemoveCells(VCellView* view, int32_t column, int32_t first, int32_t count);
  // Makes room for count rows at row (the cells there and after move down).
  void InsertRows(int32_t row, int32_t count);
  // Releases and deletes every cell, then the footer and the header cell.
  void DeleteAllCells(VCellView* view, int32_t column);
  // A record at its defaults goes from the view; a subclass whose records
  // carry more than sizes keeps them.
  virtual bool IsAtDefaults();

 private:
  VIndexedList* cells_ = nullptr;
};

class VCellRow : public VObject {
 public:
  ~VCellRow() override;
  uint8_t visible = 1;
  VCell* headerCell = nullptr;
  int16_t height = -1;
  int16_t minimumHeight = -1, maximumHeight = -1;
  bool IsAtDefaults() const {
    return height == -1 && minimumHeight == -1 && maximumHeight == -1 && visible != 0 &&
           headerCell == nullptr;
  }
};

// The part of a pane a cell scrolled view shows.
enum CellViewPart : int16_t {
  kPartCells = 0,
  kPartColumnHeader = 1,
  kPartColumnFooter = 2,
  kPartRowHeader = 3,
  kPartNone = 4,
};

class VCellScrolledView : public VScrolledView {
 public:
  VCellScrolledView(VView* pane, VCellView* cellView);
  ~VCellScrolledView() override;

  VCellView* GetCellView() const { return cellView_; }
  VSplittedPane* GetPane() const;
  CellViewPart GetPart() const;
  void SetFirstScrollableColumn(int32_t column) { firstScrollable_ = column; }
  int32_t GetFirstScrollableColumn() const { return firstScrollable_; }

  // The visible cells in layers; with a region (content coordinates) only
  // the cells that meet it, otherwise those the painter reports visible.
  // The painter's origin stands at the content's (0, 0).
  void DrawCells(VPainter* painter, const VRegion* region);
  // Layer drawing limited to a range's cells (selection display 2).
  void DrawCellsOfRange(VPainter* painter, const VRegion* region, const VCellRange& range);
  void DrawContent(VPainter* painter) override;
  void DoWheel(VClic& click) override;
  int32_t GetCursorIdAt(const VPoint& point) const override;
  bool WantsDragTracking() const override { return true; }
  void OnDragTracking(VClic& click) override;
  bool DispatchClick(VClic& click) override;
  VFrame* Clone(VView* parent, VPainter* painter) override;
  void CopyFrom(const VFrame& source, VPainter* painter) override;
  void RemoveChild(VFrame* frame) override;
  int32_t GetVerticalLineStep(bool up) const override;
  int32_t GetHorizontalLineStep(bool left) const override;
  int32_t AdjustVerticalScroll(int32_t amount) override;
  int32_t AdjustHorizontalScroll(int32_t amount) override;
  void GetHorizontalScrollInfo(int32_t* position, int32_t* largest, int32_t* page) override;
  void SetSize(int32_t width, int32_t height, int16_t redraw) override;

 private:
  void DrawLayers(VPainter* painter, const VRegion* region, int32_t firstColumn, int32_t lastColumn,
                  int32_t firstRow, int32_t lastRow);

  VCellView* cellView_;
  int32_t firstScrollable_ = 1;
};

class VCellView : public VPaneSplitter {
 public:
  VCellView(VView* parent, bool verticalBar, bool horizontalBar, bool verticalSplitArea,
            bool horizontalSplitArea, int32_t columns, int32_t rows, bool rowHeaders,
            bool columnHeaders, bool columnFooters);
  ~VCellView() override;

  // --- Virtual operations --------------------------------------------------------------
  virtual int32_t SnapVerticalScroll(VCellScrolledView* view, int32_t amount);
  virtual int32_t SnapHorizontalScroll(VCellScrolledView* view, int32_t amount);
  virtual int32_t GetDefaultColumnWidthRaw(int32_t, int32_t, int32_t) { return defaultWidth_; }
  virtual void InsertColumns(int32_t at, int32_t count, bool adjust);
  virtual void DeleteColumns(int32_t first, int32_t count, bool closeObjects, bool adjust);
  virtual void UpdateHorizontalExtent(int16_t redraw);
  virtual int32_t GetDefaultRowHeightRaw(int32_t, int32_t, int32_t) { return defaultHeight_; }
  virtual void InsertRows(int32_t at, int32_t count, bool adjust);
  virtual void DeleteRows(int32_t first, int32_t count, bool closeObjects, bool adjust);
  virtual void UpdateVerticalExtent(int16_t redraw);
  virtual VCell* CreateCell();
  virtual void Select(const VCellRange& range, int16_t kind, int32_t column, int32_t row,
                      bool redraw);
  virtual void SetSelection(const VCellRangeList& ranges, int16_t kind, int32_t column, int32_t row,
                            bool redraw);
  virtual void SetCurrentCell(int32_t column, int32_t row) {
    currentColumnCell_ = column;
    currentRowCell_ = row;
  }
  // Layer hooks and the drawing of one cell, for each part.
  virtual void BeginCellLayer(VPainter* painter, const VRegion* region, VSplittedPane* pane,
                              int16_t layer);
  virtual void EndCellLayer(VPainter* painter, const VRegion* region, VSplittedPane* pane,
                            VCellScrolledView* view, int16_t layer);
  virtual void DrawCell(VPainter* painter, const VRegion* region, VSplittedPane* pane,
                        int32_t column, int32_t row, const VRect& rect, bool currentPane,
                        int16_t layer);
  virtual void BeginColumnHeaderLayer(VPainter*, const VRegion*, VSplittedPane*, int16_t) {}
  virtual void EndColumnHeaderLayer(VPainter*, const VRegion*, VSplittedPane*, int16_t) {}
  virtual void DrawColumnHeaderCell(VPainter* painter, int32_t column, const VRect& rect,
                                    int16_t layer);
  virtual void BeginColumnFooterLayer(VPainter*, const VRegion*, VSplittedPane*, int16_t) {}
  virtual void EndColumnFooterLayer(VPainter*, const VRegion*, VSplittedPane*, int16_t) {}
  virtual void DrawColumnFooterCell(VPainter* painter, int32_t column, const VRect& rect,
                                    int16_t layer);
  virtual void BeginRowHeaderLayer(VPainter*, const VRegion*, VSplittedPane*, int16_t) {}
  virtual void EndRowHeaderLayer(VPainter*, const VRegion*, VSplittedPane*, int16_t) {}
  virtual void DrawRowHeaderCell(VPainter* painter, int32_t row, const VRect& rect, int16_t layer);
  virtual bool WantsColumnHeaderHooks() const { return false; }
  virtual bool WantsRowHeaderHooks() const { return false; }
  virtual bool WantsColumnFooterHooks() const { return false; }
  virtual void ColumnHeaderBandHook(VCellScrolledView*) {}
  virtual void RowHeaderBandHook(VCellScrolledView*) {}
  virtual void ColumnFooterBandHook(VCellScrolledView*) {}
  virtual bool PreviewCellClick(VCellScrolledView*, VClic&) { return false; }
  virtual bool PreviewColumnHeaderClick(VCellScrolledView*, VClic&) { return false; }
  virtual bool PreviewRowHeaderClick(VCellScrolledView*, VClic&) { return false; }
  virtual bool PreviewColumnFooterClick(VCellScrolledView*, VClic&) { return false; }
  virtual void ClickCell(VCellScrolledView*, int32_t, int32_t, VClic&) {}
  virtual void ClickColumnHeader(VCellScrolledView*, int32_t, int32_t, VClic&) {}
  virtual void ClickRowHeader(VCellScrolledView*, int32_t, int32_t, VClic&) {}
  virtual void ClickColumnFooter(VCellScrolledView*, int32_t, int32_t, VClic&) {}
  virtual void TrackInCells(VCellScrolledView*, VClic&) {}
  virtual void TrackInColumnHeader(VCellScrolledView*, VClic&) {}
  virtual void TrackInRowHeader(VCellScrolledView*, VClic&) {}
  virtual void TrackInColumnFooter(VCellScrolledView*, VClic&) {}
  virtual int32_t GetCellCursor(const VPoint&) const { return 0; }
  virtual int32_t GetColumnHeaderCursor(const VPoint& point) const;
  virtual int32_t GetRowHeaderCursor(const VPoint& point) const;
  virtual int32_t GetColumnFooterCursor(const VPoint&) const { return 0; }
  virtual void DrawSelection(VCellScrolledView* view, const VCellRangeList& ranges,
                             VPainter* painter, const VRegion& region);
  virtual void DrawCurrentCellFrame(VPainter* painter, int32_t column, int32_t row,
                                    const VRect& rect);

  // --- Counts and sizes ------------------------------------------------------------------
  int32_t CountColumns() const { return columnCount_; }
  int32_t CountRows() const { return rowCount_; }
  int32_t GetLaidOutColumns() const { return laidOutColumns_; }
  int32_t GetLaidOutRows() const { return laidOutRows_; }
  void AppendColumns(int32_t count) { InsertColumns(columnCount_ + 1, count, true); }
  void AppendRows(int32_t count) { InsertRows(rowCount_ + 1, count, true); }
  void SetColumnCountByInsertDelete(int32_t count, bool closeObjects);
  void SetRowCountByInsertDelete(int32_t count, bool closeObjects);
  int32_t GetColumnWidth(int32_t column, bool scaled) const;
  int32_t GetRowHeight(int32_t row, bool scaled) const;
  void GetColumnWidthLimits(int32_t* minimum, int32_t* maximum, int32_t column, bool scaled) const;
  void GetRowHeightLimits(int32_t* minimum, int32_t* maximum, int32_t row, bool scaled) const;
  bool IsColumnVisible(int32_t column) const;
  int32_t GetHeaderHeight(bool scaled) const { return Scale(headerHeight_, scaled); }
  int32_t GetFooterHeight(bool scaled) const { return Scale(footerHeight_, scaled); }
  int32_t GetRowHeaderWidth(bool scaled) const { return Scale(rowHeaderWidth_, scaled); }

  // --- Positions ---------------------------------------------------------------------------
  int32_t GetColumnLeft(int32_t column, bool scaled) const;
  int32_t GetColumnRight(int32_t column, bool scaled) const {
    return GetColumnLeft(column, scaled) + GetColumnWidth(column, scaled);
  }
  int32_t GetRowTop(int32_t row, bool scaled) const;
  int32_t GetRowBottom(int32_t row, bool scaled) const {
    return GetRowTop(row, scaled) + GetRowHeight(row, scaled);
  }
  int32_t GetColumnAtPosition(int32_t x, bool scaled) const;
  int32_t GetRowAtPosition(int32_t y, bool scaled) const;
  void CellAtPosition(int32_t x, int32_t y, int32_t* column, int32_t* row, bool scaled) const;

  // --- Changes --------------------------------------------------------------------------------
  void SetColumnWidth(int32_t width, int32_t column, bool relayout);
  void SetRowHeight(int32_t height, int32_t row, bool relayout);
  void SetColumnVisible(int32_t column, bool visible, bool relayout);
  void FitColumnsAfter(int32_t column, int32_t oldWidth, int32_t newWidth);
  void FitRowsAfter(int32_t row, int32_t oldHeight, int32_t newHeight);
  void SuspendUpdates() { ++suspended_; }
  void ResumeUpdates() {
    if (suspended_ > 0) --suspended_;
  }
  void SetColumnFitting(int16_t on) { columnFitting_ = on; }
  void SetRowFitting(int16_t on) { rowFitting_ = on; }
  int16_t GetColumnFitting() const { return columnFitting_; }
  int16_t GetRowFitting() const { return rowFitting_; }
  void SetScrollByColumns(bool on) { scrollByColumns_ = on; }
  void SetScrollByRows(bool on) { scrollByRows_ = on; }
  bool ScrollsByColumns() const { return scrollByColumns_ != 0; }
  bool ScrollsByRows() const { return scrollByRows_ != 0; }
  void SetEmptyRowsDrawn(bool on) { emptyRowsDrawn_ = on; }
  bool AreEmptyRowsDrawn() const { return emptyRowsDrawn_ != 0; }
  void SetLastColumnFills(bool on) { lastColumnFills_ = on; }
  bool LastColumnFills() const { return lastColumnFills_ != 0; }
  void SetCountsFrozen(bool on) { countsFrozen_ = on; }
  void SetColumnsResizable(bool on) { columnsResizable_ = on; }
  bool AreColumnsResizable() const { return columnsResizable_ != 0; }
  void SetRowsResizable(bool on) { rowsResizable_ = on; }
  int16_t GetSelectionMode() const { return optionWord_; }
  void SetSelectionMode(int16_t mode) { optionWord_ = mode; }
  void SetDrawingOrder(int16_t order) { drawingOrder_ = order; }
  void SetLayers(int16_t count, int16_t firstCell, int16_t lastCell) {
    layerCount_ = count;
    firstCellLayer_ = firstCell;
    lastCellLayer_ = lastCell;
  }

  // --- Headers
  // ------------------------------------------------------------------------------------
  void ShowHeaders(bool show, bool force);
  void ShowRowHeaders(bool show, bool force);
  void ShowColumnFooters(bool show);
  void SetHeaderHeight(int32_t height);
  bool AreColumnHeadersShown() const;
  bool AreRowHeadersShown() const;
  void SetHeaderHighlighting(bool on) { headerHighlighting_ = on; }

  // --- Cells and objects
  // --------------------------------------------------------------------------
  VCell* GetCell(int32_t column, int32_t row) const;
  VCell* GetOrCreateCell(int32_t column, int32_t row);
  void RemoveEmptyCell(int32_t column, int32_t row);
  VCell* FindCellOf(const VFrame* object, int32_t* column, int32_t* row) const;
  void RemoveObject(VFrame* object);
  void AttachObject(int32_t column, int32_t row, VFrame* object, bool currentPaneOnly,
                    bool closePrevious);
  void AttachObjectInView(VCellScrolledView* view, int32_t column, int32_t row, VFrame* object,
                          bool closePrevious);
  VCellColumn* GetColumnRecord(int32_t column) const;
  // Places a record for a column (any record there before is deleted); false
  // when the list cannot take it (the record stays the caller's).
  bool PutColumnRecord(int32_t column, VCellColumn* record);
  // Moves the record at from to to, the records between shifting by one.
  void MoveColumnRecord(int32_t from, int32_t to);
  VCellRow* GetRowRecord(int32_t row) const;

  // --- Selection ------------------------------------------------------------------------------
  bool IsRangeSelected(const VCellRange& range) const;
  bool IsCellSelected(int32_t column, int32_t row) const {
    return IsRangeSelected(VCellRange(column, row, column, row));
  }
  bool IsColumnSelected(int32_t column) const {
    return IsRangeSelected(VCellRange(column, 1, column, VCellRange::kOpen));
  }
  bool IsRowSelected(int32_t row) const {
    return IsRangeSelected(VCellRange(1, row, VCellRange::kOpen, row));
  }
  bool IsCurrentCell(int32_t column, int32_t row) const {
    return column == currentColumnCell_ && row == currentRowCell_;
  }
  int32_t GetCurrentColumnOfCell() const { return currentColumnCell_; }
  int32_t GetCurrentRowOfCell() const { return currentRowCell_; }
  const VCellRangeList& GetSelection() const { return selection_; }
  void CopySelectionTo(VCellRangeList* list) const;
  void ClampSelectionToCounts();
  void UpdateCurrentCell(int32_t column, int32_t row);
  void SetCurrentCellAndSelect(int32_t column, int32_t row, bool scroll, bool redraw);
  void SelectRange(const VCellRange& range, int32_t column, int32_t row, bool redraw);
  void DeselectRange(const VCellRange& range, int32_t column, int32_t row, bool redraw);
  void ScrollToCurrentCell(int16_t kind, bool force, int16_t mode);
  void HeaderRangesOf(const VCellRange& range, int16_t kind, VCellRangeList* columns,
                      VCellRangeList* rows) const;
  void SetSelectionShown(bool on) { selectionShown_ = on; }
  void SetCurrentCellShown(bool on) { currentCellShown_ = on; }
  bool IsSelectionShown() const { return selectionShown_ != 0; }
  bool IsCurrentCellShown() const { return currentCellShown_ != 0; }
  void SetSelectionDisplay(int16_t display) { selectionDisplay_ = display; }
  int16_t GetSelectionDisplay() const { return selectionDisplay_; }

  // --- Selection display ---------------------------------------------------------------------
  void GetVisibleRange(VCellScrolledView* view, VCellRange* range) const;
  void GetSelectionRegion(VCellScrolledView* view, const VCellRangeList& ranges,
                          VRegion* region) const;
  void GetCurrentCellRect(VCellScrolledView* view, int32_t column, int32_t row, VRect* rect,
                          bool scaled) const;
  void ToggleHighlight(VCellRangeList* changed, int32_t oldColumn, int32_t oldRow,
                       int32_t newColumn, int32_t newRow);
  void MoveCurrentCell(int32_t column, int32_t row);
  void RedrawRanges(VCellScrolledView* view, VPainter* painter, const VCellRangeList& ranges);
  void RedrawRangesIn(VPainter* painter, VCellScrolledView* view, const VCellRangeList& ranges);
  void RedrawRangesInPanes(const VCellRangeList& ranges, bool cells, bool columnHeaders,
                           bool rowHeaders, bool footers, int16_t panes);

  // --- Clicks ------------------------------------------------------------------------------------
  void CellAtPoint(const VPoint& point, int32_t* column, int32_t* row) const;
  bool DispatchClick(VClic& click) override;
  void GetMinimumSizes(int16_t column, int16_t row, int32_t* left, int32_t* top, int32_t* right,
                       int32_t* bottom) override;
  void Close() override;

  // The cells area of a pane, or null.
  static VCellScrolledView* CellsOf(VSplittedPane* pane);

 private:
  friend class VCellScrolledView;
  // The deletion of count columns or rows from first: the current cell's
  // number (*current, a column or a row) moves down past them, or the
  // current cell is left when it was among them; and every selected range
  // is cut by its deletion (adjust), the ranges left empty dropped.
  void LeaveDeletedCurrentCell(int32_t* current, int32_t first, int32_t count);
  void CutSelection(void (VCellRange::*adjust)(int32_t, int32_t), int32_t first, int32_t count);
  int32_t Scale(int32_t value, bool scaled) const {
    return scaled ? int32_t(value * scale_) : value;
  }
  // The running sums of one axis's records: for each record in index
  // order its index, its left (top) edge and its size.
  struct Prefix {
    std::vector<int32_t> index, start, size;
    bool valid = false;
  };
  // One axis of the view, the columns or the rows: its records (Record is
  // VCellColumn or VCellRow, size, minimum and maximum its fields), its
  // default size and limits, its counts, its fitting and its running sums.
  // Both halves of the view read and change their sizes through it.
  template <class Record>
  struct Axis {
    VIndexedList& list;
    int16_t Record::* size;
    int16_t Record::* minimum;
    int16_t Record::* maximum;
    int16_t& defaultSize;
    int16_t& minimumSize;
    int16_t& maximumSize;
    int16_t& fitting;
    int32_t& count;
    int32_t& laidOut;
    Prefix* prefix;  // unscaled, scaled
    bool rows;
  };
  const Axis<VCellColumn>& Columns() const { return columnAxis_; }
  const Axis<VCellRow>& Rows() const { return rowAxis_; }
  // Indexes past the laid-out ones that still have the default size: the
  // empty rows drawn below the last one.
  template <class Record>
  bool DrawsPastLaidOut(const Axis<Record>& axis) const {
    return axis.rows && emptyRowsDrawn_ != 0;
  }
  template <class Record>
  Record* RecordOf(const Axis<Record>& axis, int32_t index) const {
    return static_cast<Record*>(axis.list.Get(index));
  }
  template <class Record>
  Record* GetOrCreateRecord(const Axis<Record>& axis, int32_t index);
  template <class Record>
  void DropRecordIfDefault(const Axis<Record>& axis, int32_t index);
  template <class Record>
  void AxisRecordsChanged(const Axis<Record>& axis) {
    axis.prefix[0].valid = axis.prefix[1].valid = false;
  }
  template <class Record>
  int32_t SizeOf(const Axis<Record>& axis, int32_t index, bool scaled) const;
  template <class Record>
  void LimitsOf(const Axis<Record>& axis, int32_t* minimum, int32_t* maximum, int32_t index,
                bool scaled) const;
  template <class Record>
  const Prefix& PrefixOf(const Axis<Record>& axis, bool scaled) const;
  template <class Record>
  int32_t StartOf(const Axis<Record>& axis, int32_t index, bool scaled) const;
  template <class Record>
  int32_t IndexAtPosition(const Axis<Record>& axis, int32_t x, bool scaled) const;
  template <class Record>
  int32_t SnapScroll(const Axis<Record>& axis, int32_t offset, int32_t amount) const;
  // Changes index's record with change (a default-sized index gets one
  // unless unchanged says the change leaves it at its defaults), then fits
  // the following ones and updates the extent.
  template <class Record, class Change>
  void ChangeRecord(const Axis<Record>& axis, int32_t index, bool relayout, bool unchanged,
                    Change change);
  template <class Record>
  void SetAxisSize(const Axis<Record>& axis, int32_t size, int32_t index, bool relayout);
  template <class Record>
  void FitAxisAfter(const Axis<Record>& axis, int32_t index, int32_t oldSize, int32_t newSize);
  template <class Record>
  void FitAfter(const Axis<Record>& axis, int32_t from, int32_t change, int64_t total);
  void UpdateExtent(bool rows, int16_t redraw) {
    if (rows) {
      UpdateVerticalExtent(redraw);
    } else {
      UpdateHorizontalExtent(redraw);
    }
  }
  void RecordsChanged() { AxisRecordsChanged(Columns()); }
  void RowRecordsChanged() { AxisRecordsChanged(Rows()); }
  static int32_t EdgeAt(const Prefix& prefix, int32_t k, int32_t d);
  static int32_t IndexAt(const Prefix& prefix, int32_t x, int32_t d);
  void ForEachCellsView(const std::function<void(VSplittedPane*, VCellScrolledView*)>& fn);
  void SelectionChangedRanges(const VCellRangeList& before, VCellRangeList* changed) const;

  double scale_ = 1.0;
  int32_t columnCount_ = 0, rowCount_ = 0;
  int32_t currentColumnCell_ = 0, currentRowCell_ = 0;
  VIndexedList columnsList_;
  VIndexedList rowsList_;
  VCellRangeList selection_;
  int16_t drawingOrder_ = 0;
  int16_t layerCount_ = 1, firstCellLayer_ = 1, lastCellLayer_ = 1;
  int16_t minimumWidth_ = 0, maximumWidth_ = 32000, defaultWidth_ = 80;
  uint8_t columnsResizable_ = 1, scrollByColumns_ = 0;
  uint8_t columnHeadersShown_ = 0, columnFootersShown_ = 0;
  int16_t columnFitting_ = 0;
  int16_t headerHeight_ = 20, footerHeight_ = 20;
  int16_t minimumHeight_ = 0, maximumHeight_ = 32000, defaultHeight_ = 20;
  uint8_t rowsResizable_ = 1, scrollByRows_ = 0, rowHeadersShown_ = 0;
  int16_t rowFitting_ = 0;
  int16_t rowHeaderWidth_ = 50;
  int16_t optionWord_ = 0;
  uint8_t selectionShown_ = 0, currentCellShown_ = 0;
  int16_t suspended_ = 0;
  uint8_t emptyRowsDrawn_ = 0, lastColumnFills_ = 0;
  int32_t laidOutColumns_ = 0, laidOutRows_ = 0;
  uint8_t countsFrozen_ = 0;
  int16_t selectionDisplay_ = 1;
  uint8_t headerHighlighting_ = 0;
  mutable Prefix columnPrefix_[2], rowPrefix_[2];
  // The two axes over the members above (a cell view is never copied).
  const Axis<VCellColumn> columnAxis_{.list = columnsList_,
                                      .size = &VCellColumn::width,
                                      .minimum = &VCellColumn::minimumWidth,
                                      .maximum = &VCellColumn::maximumWidth,
                                      .defaultSize = defaultWidth_,
                                      .minimumSize = minimumWidth_,
                                      .maximumSize = maximumWidth_,
                                      .fitting = columnFitting_,
                                      .count = columnCount_,
                                      .laidOut = laidOutColumns_,
                                      .prefix = columnPrefix_,
                                      .rows = false};
  const Axis<VCellRow> rowAxis_{.list = rowsList_,
                                .size = &VCellRow::height,
                                .minimum = &VCellRow::minimumHeight,
                                .maximum = &VCellRow::maximumHeight,
                                .defaultSize = defaultHeight_,
                                .minimumSize = minimumHeight_,
                                .maximumSize = maximumHeight_,
                                .fitting = rowFitting_,
                                .count = rowCount_,
                                .laidOut = laidOutRows_,
                                .prefix = rowPrefix_,
                                .rows = true};
};
