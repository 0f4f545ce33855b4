// VFormListContext: the form context of a list form, which shows the
// records of its table's selection as rows.  Four limits cut the form into
// bands (form coordinates, stored F, H, D, B):
//
//   header  above H        drawn once, at the top of the visible rectangle
//   detail  H .. D         drawn once per record, row r at r x R (R = D - H)
//   break   D .. B         drawn once, above the footer
//   footer  B .. F         drawn once, at the bottom of the visible rectangle
//
// This part maps rows and band objects to the window: the bands' rectangles,
// a row's rectangle, the rows meeting a rectangle, an object's rectangle in
// a row, hit tests of rows, the vertical step and the content height.  A
// row height of 0 (D equal to H) counts as 1 wherever a division or a step
// needs one; the vertical step answers it as it is.
#pragma once

#include <cstdint>

#include "forms/context/form_context.h"

class VFormObject;
struct FormClick;
class VKeySwitch;
class VUserSet;

// What HitTestRow found under a point.
enum : int16_t {
  kRowHitOutside = 0,  // outside the detail area
  kRowHitRecord = 1,   // on a row that holds a record
  kRowHitBelow = 2,    // in the detail area, below the last record
};

class VFormListContext : public VFormContext {
 public:
  VFormListContext(TbxHandle tableDescriptor, VFormContext* parent);
  ~VFormListContext() override;

  VFormListContext* AsListContext() override { return this; }

  // The limits F, H, D and B, put in order as a loaded form's are.
  void SetBandLimits(const int16_t limits[4]);

  // ---- band geometry ----
  // With form: the limit H, D, B or F; else the window position of the
  // band's lower edge (header bottom, detail area bottom, break bottom,
  // the visible rectangle's bottom).
  int16_t GetHeaderEdge(bool form);
  int16_t GetDetailEdge(bool form);
  int16_t GetBreakEdge(bool form);
  int16_t GetFooterEdge(bool form);
  // With form the row height R, else the detail area's height.
  int16_t GetDetailHeight(bool form);
  TbxRect GetHeaderRect();
  TbxRect GetDetailRect();
  TbxRect GetBreakRect();
  // Row r's rectangle clipped to the detail area; all zero when the row
  // lies wholly outside it.
  TbxRect GetRowRect(int32_t row);
  // The rows meeting rect: the first, how many of them hold one of count
  // records, and how many row slots meet it.
  void GetVisibleRows(const TbxRect& rect, int32_t count, int32_t* first, int32_t* withRecords,
                      int32_t* slots);
  // The row under point (kRowHit...); *row is -1 unless on a record.
  int16_t HitTestRow(TbxPoint point, int32_t* row);
  // An object's form rectangle in the window, in row (the drawing row when
  // negative); by the band its top lies in.
  TbxRect ConvertRectInRow(const TbxRect& formRect, int32_t row);

  // ---- replaced operations of the form context ----
  // Without horizontal: the detail area; with it, the visible rectangle
  // down to the break band's bottom.
  void GetVisibleRect(TbxRect* out, bool horizontal, bool vertical) override;
  void GetScrollExtent(int32_t* width, int32_t* height) override;
  int16_t GetScrollStepV() override { return RowHeight(); }
  void ConvertRect(TbxRect* out, const TbxRect& formRect) override;

  // ---- row drawing ----
  // Row-drawing bits of an object (its state bits, tested by the drawing
  // filters' upper half).
  enum : uint32_t {
    kDrawnInRows = 1,       // ordinary rows
    kDrawnOnce = 2,         // once over the whole detail area
    kDrawnInSelected = 4,   // selected rows
    kDrawnInEmptyRows = 8,  // the rows below the last record
  };
  // Gives every object of the current page its row-drawing bits: detail
  // objects are drawn in rows (controls only while rows are entered in
  // place), the others once; an opaque object over the detail band hands
  // its bits to the objects drawn over it.  Record byte 11 limits an object
  // to selected (1) or unselected (2) rows.
  void ClassifyObjects();
  bool enter_in_list() const { return enterInList_ != 0; }
  void set_enter_in_list(bool on) { enterInList_ = on ? 1 : 0; }

  // ---- the selection of rows (form_list_selection.cc) ----
  // How a row is selected: plain (it alone), toggled (mode 2: in or out of
  // the set; mode 1: a second selection of the row clears it), extended
  // (mode 2: from the set's first record to the row).
  enum : int16_t { kSelectPlain = 0, kSelectToggle = 1, kSelectExtend = 2 };
  int32_t selection_mode() const { return selectionMode_; }
  void set_selection_mode(int32_t mode) { selectionMode_ = mode; }
  bool IsRowSelected(int32_t row);
  // How many rows are selected.
  int32_t SelectedCount();
  // The first and last selected rows, -1 when none (the first is the row
  // count when the set holds no record the list shows).
  int32_t GetFirstSelectedRow();
  int32_t GetLastSelectedRow();
  void ClearSelection(bool redraw);
  // Selects row by kind; with raiseEvents the data entry hears event 31
  // when the selection changed, then the click (4).
  void SelectRow(int32_t row, int16_t kind, bool raiseEvents);
  // Scrolls the detail area so that row lies in it (10 pixels of margin).
  void ScrollRowIntoView(int32_t row);
  // Up and Down move the selection (Shift extends it in mode 2); true when
  // the list took the key.
  bool HandleListKey(const VKeySwitch& key);
  // A click in the list's window (form_list_clicks.cc): on a row it selects
  // (Shift extends in mode 2, Control toggles), a double click loads the
  // row's record and raises event 13; below the last record it clears the
  // selection.  False when the click is outside the detail area.
  bool HandleListClick(const FormClick& click);
  // The list's set of records (mode 2), made on first use.
  VUserSet* UserSet();

  // ---- rows ----
  int32_t drawing_row() const { return drawingRow_; }
  void set_drawing_row(int32_t row) { drawingRow_ = row; }
  int32_t entry_row() const { return entryRow_; }
  // The number of records the list shows (the table context's count).
  int32_t RecordCount();

 private:
  // R as stored (may be 0), and R where 0 counts as 1.
  int16_t RowHeight() const { return int16_t(bandLimits_[2] - bandLimits_[1]); }
  int32_t RowStep() const { return RowHeight() > 0 ? RowHeight() : 1; }
  // The context's visible rectangle V (the form context's own).
  TbxRect Visible();

  int32_t drawingRow_ = -1;
  void OnClickRow(const FormClick& click, int32_t row);
  void OnDoubleClickRow(int32_t row);
  void OnClickBelowRows(const FormClick& click);
  // Raises a form event of the list through the enclosing data entry.
  void DispatchListEvent(int16_t code);
  // The record number at a row of the table's selection, -1 none.
  int32_t RecordAtRow(int32_t row);
  void InvalidateRow(int32_t row);
  bool SelectRowInSet(int32_t row, int16_t kind);
  bool SelectRowAsCurrent(int32_t row, int16_t kind);

  int32_t entryRow_ = -1;
  uint8_t enterInList_ = 0;
  int32_t selectionMode_ = 1;
  int32_t selectedRow_ = -1;
  VUserSet* userSet_ = nullptr;
  int32_t savedSetCount_ = 0;
};
