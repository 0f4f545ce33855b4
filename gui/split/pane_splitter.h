// Pane splitters: a view divided into a grid of columns by rows of panes
// (VSplittedPane), separated by the dividers one VMultiSplitBar holds and
// draws over the whole splitter.  The panes of a column scroll together
// horizontally and those of a row vertically; the horizontal scroll bars
// sit in the panes of the last row, the vertical ones in the panes of the
// last column.  A resize shares the change among the columns (rows) in
// proportion to their sizes, except those marked fixed.
//
// Invariants: each place (column k, row r) within the counts holds exactly
// one pane, whose column and row say so; the bar holds columns - 1 column
// dividers and rows - 1 row dividers; pane (k, r) spans from the end of
// column divider k - 1 (0 for k = 1) to the start of column divider k (the
// splitter's width for the last column), and likewise vertically.
//
// Dividers come and go at run time: dragging a pane's split area adds one
// (the new panes are clones of the old, the edge frames stay at the grid's
// outer edges), dragging one on the bar moves it or, past its limits,
// removes it, and a double click removes it.
//
// GUI thread only.  May yield: no (drags poll the input).
#pragma once

#include <cstdint>
#include <vector>

#include "gui/frames/vview.h"
#include "gui/split/split_bars.h"

class VSplittedPane;
class VSplitArea;

class VPaneSplitter : public VView {
 public:
  explicit VPaneSplitter(VView* parent, const VShape* rect = nullptr);
  ~VPaneSplitter() override;

  // Scrolls the panes of a column by dx and of a row by dy; mode 2 draws at
  // once (through the shared painter when there is one), others invalidate
  // with the mode.
  virtual void ScrollPane(int32_t dx, int32_t dy, int16_t column, int16_t row, int16_t mode,
                          bool clamp);
  // Splits row (column) index o pixels from its start; whether it did.
  virtual bool AddDivider(bool rows, int16_t index, int32_t offset, bool adjust, bool fixed);
  // The position unchanged; for subclasses.
  virtual int32_t AdjustDividerPosition(bool rows, int16_t index, int32_t position);
  // Called after every divider drag; nothing here.
  virtual void DividerDragged() {}
  // Removes the divider between row (column) index and index + 1, merging
  // the two.
  virtual void RemoveDivider(bool rows, int16_t index);
  // The smallest sizes of pane (column, row) on each side.
  virtual void GetMinimumSizes(int16_t column, int16_t row, int32_t* left, int32_t* top,
                               int32_t* right, int32_t* bottom);
  virtual void SetCurrentPane(VSplittedPane* pane);

  void SetFirstPane(VSplittedPane* pane, bool relayout);
  VSplittedPane* PaneAt(int16_t column, int16_t row) const;
  VSplittedPane* GetCurrentPane() const { return PaneAt(currentColumn_, currentRow_); }
  bool IsCurrentPane(const VSplittedPane* pane) const;
  // Adds the pane to the list once.
  void AddPane(VSplittedPane* pane);
  const std::vector<VSplittedPane*>& Panes() const { return panes_; }
  void GetPanesExtent(int32_t* right, int32_t* bottom) const;
  int32_t GetColumnWidth(int16_t column) const;
  int32_t GetRowHeight(int16_t row) const;
  int16_t GetBarThickness() const { return thickness_; }
  void SetBarThickness(int16_t thickness) { thickness_ = thickness; }
  bool IsColumnFixed(int16_t column) const;
  bool IsRowFixed(int16_t row) const;
  // The columns and rows of panes.
  int16_t CountPaneColumns() const { return columns_; }
  int16_t CountPaneRows() const { return rows_; }
  int16_t GetCurrentColumn() const { return currentColumn_; }
  int16_t GetCurrentRow() const { return currentRow_; }
  VMultiSplitBar* GetMultiSplitBar() const { return bar_; }
  void SetMinimumPaneSize(int16_t size) { minimumPane_ = size; }
  int16_t GetMinimumPaneSize() const { return minimumPane_; }
  void SetRegionDrawing(bool on) { regionDrawing_ = on; }

  void ShowHScrollBars(bool show, bool relayout);
  void ShowVScrollBars(bool show, bool relayout);
  bool IsHScrollBarShown() const;
  bool IsVScrollBarShown() const;
  void ScrollPaneBy(VSplittedPane* pane, int32_t dx, int32_t dy);
  void BeginSharedDrawing();
  void EndSharedDrawing();
  VPainter* GetSharedPainter() const { return sharedPainter_; }

  // Lays the panes out from the dividers.
  void LayoutPanes();
  // Shares the change from the old size (both 0: the panes' extent) among
  // the columns and rows, then lays the panes out.
  void ResizePanes(int32_t oldWidth, int32_t oldHeight);
  // The packed data of -976: the divider's signed position (negative for a
  // row divider) and the displacement.
  void MoveDivider(intptr_t data);
  // Negative: the row divider at the negated position; positive: the column
  // divider there.
  void RemoveDividerAt(int32_t position);
  bool DragSplitArea(VSplitArea* area, VClic& click);

  void SetSize(int32_t width, int32_t height, int16_t redraw) override;
  bool Notify(VFrame* sender, int32_t code, intptr_t data) override;
  void Close() override;

 protected:
  // The new sizes of n parts from old sizes when the whole goes from
  // oldTotal to newTotal, the fixed parts kept and t between parts.
  static void ShareResize(std::vector<int32_t>* sizes, const std::vector<bool>& fixed,
                          int32_t oldTotal, int32_t newTotal, int32_t t);

  VMultiSplitBar* bar_ = nullptr;
  std::vector<VSplittedPane*> panes_;
  int16_t columns_ = 0, rows_ = 0;
  int16_t currentColumn_ = 0, currentRow_ = 0;
  int16_t thickness_ = 5;
  int16_t minimumPane_ = 0;
  VPainter* sharedPainter_ = nullptr;
  uint8_t regionDrawing_ = 0;
};
