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
class VFormListContext;

// Walks the rows of a list while they are drawn: each row's record is
// loaded before its objects draw and the per-row display event raised.
class VDrawListFormIterator {
 public:
  VDrawListFormIterator(VFormListContext* list, int32_t first, int32_t count, bool raiseEvents)
      : list_(list), first_(first), count_(count), raiseEvents_(raiseEvents) {}
  virtual ~VDrawListFormIterator() = default;
  // Loads row (when it holds a record), begins the detail band's plug-in
  // areas and raises the row's display event; a script that aborts stops
  // the row events of the rest of this drawing.
  void Step(int32_t row);
  virtual void RaiseRowEvent() = 0;
  virtual void LoadRow(int32_t row) = 0;
  virtual void UnloadRow(int32_t row) = 0;
  bool aborted() const { return aborted_ != 0; }

 protected:
  VFormListContext* list_;
  int32_t first_;
  int32_t count_;
  int16_t aborted_ = 0;
  bool raiseEvents_;
};

// Rows read from the form's table: the record at each selection position.
class VDrawListFormIterator_Table : public VDrawListFormIterator {
 public:
  using VDrawListFormIterator::VDrawListFormIterator;
  void RaiseRowEvent() override;
  void LoadRow(int32_t row) override;
  void UnloadRow(int32_t row) override;
};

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
  // The list's own rule after the form's: the highlight-in-drawing flag
  // from the form's entry.
  void NormalizeBandLimits(int16_t limits[4]) override;
  // A list shown as a window of its own draws its bands and rows.
  void Draw(const TbxRegion* update) override;
  void CheckLeaveEntry() override;
  bool OnEntryPhase(int16_t phase) override;
  bool UsesValueCache() override;
  void ScrollBy(int32_t dh, int32_t dv, bool redraw) override;

  // ---- own virtual operations ----
  virtual VDrawListFormIterator* NewDrawIterator(int32_t first, int32_t count, bool raiseEvents);
  // Keeps the list in step with its table; true when it redrew the list.
  virtual bool SyncWithTable();
  // Opens the row's record in the input form (modify: for change), or a
  // new one; false when refused.
  virtual bool EditRow(int32_t row, bool modify, int16_t option);
  virtual bool AddRow(int16_t option);
  virtual bool BeginEditRow(int32_t /*row*/, int16_t /*option*/) { return false; }
  virtual bool BeginNewRow() { return false; }

  // ---- drawing (form_list_drawing.cc) ----
  // Draws the header, break and footer bands and the rows that meet the
  // update region (null: everything).  With raiseEvents the header and row
  // display events run; wholeWindow extends the lower bands to the window.
  void DrawList(const TbxRegion* update, bool raiseEvents, bool wholeWindow);
  // The first visible row, the rows with records among them and, in mode 2,
  // which of them are selected, computed again from the detail area.
  void RebuildVisibleSelection();
  void InvertRowRect(int32_t row);
  bool highlight_in_drawing() const { return highlightInDrawing_ != 0; }
  void set_highlight_in_drawing(bool on) { highlightInDrawing_ = on ? 1 : 0; }
  bool display_events_suspended() const { return eventsSuspended_ != 0; }
  // How many scrolls moved pixels instead of drawing the rows again.
  int32_t pixel_scrolls() const { return pixelScrolls_; }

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
  // Clicks by the list's own rules (form_list_entry.cc): with replayed a
  // kept single click comes back after the double-click time.
  void HandleClick(const FormClick& click, bool replayed);
  // Keys: Up and Down move the selection, the navigation keys go to the
  // scroller, Backspace and Delete delete (when asked), others type ahead.
  void HandleKey(const VKeySwitch& key);
  // A kept click is replayed once the double-click time has passed or the
  // mouse moved.
  void Idle();
  bool has_pending_click() const { return pendingClick_ != nullptr; }
  void DropPendingClick();
  void SelectAll();

  // ---- row entry (form_list_entry.cc) ----
  // Ends the entry of the entry row (with save its record is stored);
  // false when the current object refuses to be left.
  bool ValidateCurrent(bool save);
  bool EnterRow(int32_t row);
  bool EnterRowAt(int32_t row);
  // Row n (1-based), or below 1 the first selected row, entered.
  bool GoToRow(int32_t n);
  // Stores the record of the entry row when it changed (a new one joins
  // the selection); false when it could not be stored.
  bool SaveEnteredRow();
  bool AddRowInList();
  bool DeleteSelection(bool confirm);
  bool DeleteRowAt(int32_t row);
  void AfterRowsChanged();
  // A scroll asked for the end of the next synchronisation: a 1-based row
  // (-1 the selection) made visible, or with toTop scrolled to the top.
  void RequestScrollToRow(int32_t row, bool toTop);
  void RevealSelection();
  // The first row whose record an index of a detail field finds for the
  // typed text is selected and scrolled into view; true when found.
  bool FindRowByTypedText(const unsigned char* text);
  // What a double click on a row, and on the empty area, does.
  void set_double_click_action(uint8_t action) { doubleClickAction_ = action; }
  void set_empty_area_action(uint8_t action) { emptyAreaAction_ = action; }
  void set_delete_key(bool on) { deleteKey_ = on ? 1 : 0; }
  bool delete_key() const { return deleteKey_ != 0; }
  // Whether the current user belongs to the table's access group (load,
  // addition, modification): adding and changing rows ask for them here,
  // whatever the data entry checks later.
  enum : int16_t { kGroupLoad = 0, kGroupAdd = 1, kGroupModify = 2 };
  bool TableAccess(int16_t group);
  // The typed text so far (length-prefixed).
  const unsigned char* type_ahead() const { return typeAhead_; }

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
  // Returns whether the click is to be kept back for a double click.
  bool OnClickRow(const FormClick& click, int32_t row, bool replayed);
  void OnDoubleClickRow(int32_t row);
  void OnClickBelowRows(const FormClick& click);
  // Raises a form event of the list through the enclosing data entry.
  void DispatchListEvent(int16_t code);
  // The record number at a row of the table's selection, -1 none.
  int32_t RecordAtRow(int32_t row);
  void InvalidateRow(int32_t row);
  bool SelectRowInSet(int32_t row, int16_t kind);
  bool ChangeSet(VUserSet* set, int32_t row, int32_t record, int16_t kind);
  bool SelectRowAsCurrent(int32_t row, int16_t kind);

  void DrawRows(const TbxRect& box, bool fromCache, bool raiseEvents);
  // Takes the table's change count when it moved (the content height and
  // the bars follow); true when it had.
  bool NoteTableChanges();
  // Whether the objects of the detail band paint the whole band between
  // the leftmost's left and the rightmost's right.
  bool DetailObjectsCoverTheirBand();

 protected:
  // True when the rows are the subrecords of a subtable field.
  bool IsSubtableContext();

 private:
  void TypeAhead(uint8_t character, uint32_t tick);
  // Every object within the detail band shown for, or taken out of, entry.
  void ShowDetailObjects(bool show);

  int32_t entryRow_ = -1;
  int32_t enteringRow_ = -1;
  uint16_t entryStamp_ = 0;
  int32_t savedChangeCount_ = -1;
  uint8_t highlightInDrawing_ = 1;
  uint8_t doubleClickAction_ = 12;
  uint8_t emptyAreaAction_ = 0;
  uint8_t deleteKey_ = 0;
  uint8_t eventsSuspended_ = 0;
  int32_t pixelScrolls_ = 0;
  TbxHandle visibleSelection_;
  int32_t visibleRowCount_ = 0;
  int32_t firstVisibleRow_ = 0;
  int32_t pendingScrollKind_ = 0;
  int32_t pendingScrollRow_ = -1;
  FormClick* pendingClick_ = nullptr;
  unsigned char typeAhead_[256] = {};
  uint32_t lastTypeTick_ = 0;
  uint8_t enterInList_ = 0;
  int32_t selectionMode_ = 1;
  int32_t selectedRow_ = -1;
  VUserSet* userSet_ = nullptr;
  int32_t savedSetCount_ = 0;
};
