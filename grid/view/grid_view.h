// The grid view: a cell view whose columns are grid columns (each the cell
// view's record of its column, with a header, a font, a format, colours and
// a language array for its cells).  The last visible column is stretched to
// the pane's right edge and keeps its own width for storage; a cell is edited
// in place by a cell editor the view owns while the edit lasts; rows are
// sorted through the language's multi-array sort.
//
// Columns and rows are numbered from 1; a number outside 1..count designates
// nothing, and setters ignore it while getters answer their none value.
// GUI thread only.  May yield: the sorts (the multi-array sort yields).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/model/grid_column.h"
#include "grid/storage/grid_settings.h"
#include "gui/split/cell_view.h"

class VKeySwitch;
class VPainter;
class VStream;
struct IFFContext;

// The editor of one cell while it is being edited (the cell editors give it
// their own shape); the view keeps it from OpenCellEditor to EndCellEdit.
class VGridCellEditor {
 public:
  virtual ~VGridCellEditor() = default;
  // The starting value (taken over) and the format to show it in.
  virtual void SetValue(VValue* value, const VGridFormat& format) = 0;
  virtual bool HasChanged() const = 0;
  // A new value the caller owns.
  virtual VValue* GetValue() const = 0;
  virtual const VValue* GetStartValue() const = 0;
  virtual void ValueSaved() = 0;
  virtual void EndEditing() = 0;
  // A key while the edit is open: 0 taken, 1 not taken, 2 and 3 the edit
  // is full and asks to move on forwards or backwards.
  virtual int16_t HandleKey(const VKeySwitch&) { return 1; }
  // Selects the whole text; false when the editor has none.
  virtual bool SelectAll() { return false; }
};

// Where a form event of the grid goes: the method of a column, of a
// column's header, or of the list box itself.
enum class GridEventTarget { kColumn, kHeader, kListBox };

class VGridView : public VCellView {
 public:
  VGridView(VView* parent, VObject* owner);
  ~VGridView() override;

  // --- Stored settings (the settings stream and the 'GRID' chunks) --------------------------
  // Each read builds its columns apart and replaces the view's only when it
  // succeeded; on a failure the view is as it was.
  int32_t ReadFromStream(VStream* stream, uint32_t tag) override;
  int32_t WriteToStream(VStream* stream, uint32_t tag) override;
  // reversed: every value in the other byte order (a layout written for a
  // machine of the other order).
  int32_t WriteGridChunks(IFFContext* context, bool reversed = false);
  int32_t ReadGridChunks(IFFContext* context);
  // The view's settings apart from its columns, and their application.
  GridSettings GetSettings() const;
  void ApplySettings(GridSettings* settings);

  // --- Columns -------------------------------------------------------------------------------
  VGridColumn* GetColumn(int32_t column) const;
  VGridHeader* GetHeader(int32_t column) const;
  // Inserts a column at position at (taken over); the view relayouts
  // without redraw.
  void AddColumn(VGridColumn* column, int32_t at);
  void InsertColumns(int32_t at, int32_t count, bool adjust) override;
  void DeleteColumns(int32_t first, int32_t count, bool deleteCells, bool adjust) override;
  void MoveColumn(int32_t from, int32_t to);
  void MoveRow(int32_t from, int32_t to);
  void SetSize(int32_t width, int32_t height, int16_t redraw) override;
  void Relayout(bool redraw);
  void RestoreStretchedColumn();
  int32_t GetStretchedColumn() const { return stretchedColumn_; }
  int16_t GetStretchedWidth() const { return stretchedWidth_; }
  int32_t GetLastVisibleColumn() const;
  void ShowColumn(int32_t column, bool shown);
  bool IsColumnShown(int32_t column) const;
  virtual bool IsLayoutView() const { return false; }
  virtual bool IsListBoxView() const { return false; }

  // --- Scrolling and geometry ------------------------------------------------------------------
  virtual void ScrollBy(int32_t dx, int32_t dy, bool horizontalBar, bool verticalBar, bool redraw);
  int32_t ScrollColumnIntoView(VSplittedPane* pane, int32_t column, bool redraw);
  int32_t ScrollRowIntoView(VSplittedPane* pane, int32_t row, bool alignTop, bool redraw);
  void GetColumnRect(int32_t column, VRect* rect) const;
  void GetHeaderRect(int32_t column, VRect* rect) const;
  void DrawGridLines(VPainter* painter, int32_t left, int32_t top, int32_t width, int32_t height,
                     bool horizontal, bool vertical) const;
  virtual uint32_t ResolveBackColor(bool highlighted, int32_t color) const;
  virtual uint32_t ResolveTextColor(bool highlighted, int32_t color) const;
  // Best sizes: a header's title and picture, a column's widest and tallest
  // cell text over all its rows.
  void MeasureHeader(int32_t column, int32_t* width, int32_t* height) const;
  void MeasureColumn(int32_t column, int32_t* width, int32_t* height) const;
  // The character filter (a language) the cells' text edits take; -1 none.
  void SetColumnsCharFilter(int32_t language) { charFilterLanguage_ = language; }
  int32_t GetColumnsCharFilter() const { return charFilterLanguage_; }
  // The row's text colour and style attributes (when set) over a font.
  void ApplyRowAttributes(int32_t row, VGridFont* font) const;
  // The help tip of the header under point (view coordinates), shown at
  // the header's rectangle; the current port is the view's window's.  True
  // when the tip shows.
  bool ShowHeaderTip(const VPoint& point);

  // --- The cell edit ---------------------------------------------------------------------------
  bool GetCurrentCell(int32_t* column, int32_t* row) const;
  bool IsCurrentCell(int32_t column, int32_t row) const {
    return column == editColumn_ && row == editRow_ && column != 0;
  }
  bool IsEditing() const { return editor_ != nullptr && editColumn_ != 0 && editRow_ != 0; }
  void OpenCellEditor(int32_t column, int32_t row, bool onlyIfEnterable);
  bool CommitCellEdit();
  bool EndCellEdit(int32_t column, bool commit);
  bool FinishCellEdit(int32_t column, bool commit);
  // Starts the edit of a cell (the cell view's own current cell is another
  // thing: the selection's, set through VCellView::SetCurrentCell).
  using VCellView::SetCurrentCell;
  void SetCurrentCell(int32_t column, int32_t row, bool startEdit);
  void EditCell(int32_t column, int32_t row);
  bool FindNextEditableCell(int32_t column, int32_t row, int32_t* outColumn, int32_t* outRow,
                            bool backwards, bool upwards) const;
  VGridCellEditor* GetEditor() const { return editor_.get(); }
  // The editor is being deleted by another owner (its frame tree).
  void ForgetEditor(VGridCellEditor* editor) {
    if (editor_.get() == editor) editor_.release();
  }
  // Raises a form event (a cell edit's 14, 15 and 20, the list box's clicks
  // and keys) and runs it at once; answers the method's result.  The list
  // box object that owns the view runs the form's methods; a view without
  // one has none to run and answers 0.
  virtual int32_t RaiseEvent(GridEventTarget target, int32_t event, int32_t column);
  // The variable reference of the edited cell's column data; false without.
  bool GetCurrentColumnDataRef(GridVariableDesignation* out) const;

  // --- Sorting -----------------------------------------------------------------------------------
  // directions: 1 ascending, 2 descending, -1 the other of the header's.
  void SortRows(const std::vector<int32_t>& columns, const std::vector<int32_t>& directions,
                bool carrySelection);
  void SortByColumn(int32_t column, int32_t direction);
  void SortByColumns(const std::vector<int32_t>& columns, const std::vector<int32_t>& directions);
  int32_t GetSortedColumn() const { return sortedColumn_; }
  void SetSortedColumn(int32_t column) { sortedColumn_ = column; }
  // The rows no longer follow a sort (a row was moved by hand).
  void ForgetSort() { sortedColumn_ = 0; }

  // --- Accessors (column 0 = every column where the setter allows it) --------------------------
  void SetColumnName(int32_t column, const std::string& text);
  void GetColumnName(int32_t column, std::string* out) const;
  void SetColumnWidth(int32_t column, int32_t width);
  void SetColumnMinWidth(int32_t column, int32_t width);
  void SetColumnMaxWidth(int32_t column, int32_t width);
  int32_t GetColumnShownWidth(int32_t column) const;
  void SetColumnEnterable(int32_t column, bool flag);
  void SetColumnEntryFilter(int32_t column, const std::string& text);
  void GetColumnEntryFilter(int32_t column, std::string* out) const;
  void SetColumnList1(int32_t column, int16_t number);
  void SetColumnList2(int32_t column, int16_t number);
  void SetColumnList3(int32_t column, int16_t number);
  int16_t GetColumnList1(int32_t column) const;
  int16_t GetColumnList2(int32_t column) const;
  int16_t GetColumnList3(int32_t column) const;
  void SetColumnMethodNumber(int32_t column, int16_t number);
  int16_t GetColumnMethodNumber(int32_t column) const;
  void SetColumnEventMask(int32_t column, uint32_t low, uint32_t high);
  void GetColumnEventMask(int32_t column, uint32_t out[2]) const;
  void SetColumnFont(int32_t column, const VGridFont& font, int32_t mask);
  void GetColumnFont(int32_t column, VGridFont* out) const;
  void SetColumnFormat(int32_t column, const VGridFormat& format, int32_t mask);
  void GetColumnFormat(int32_t column, VGridFormat* out) const;
  void SetColumnColors(int32_t column, const VGridColor& pair, int32_t which);
  void GetColumnColors(int32_t column, VGridColor* out) const;
  void SetColumnVariable(int32_t column, const std::string& name, int32_t kind);
  void SetColumnDataKind(int32_t column, uint8_t kind);
  void SetColumnReference(int32_t column, const unsigned char* bytes, int32_t length);
  void GetColumnVariableName(int32_t column, std::string* out) const;
  void GetColumnVariableDisplayName(int32_t column, std::string* out) const;
  int32_t GetColumnVariableKind(int32_t column) const;
  bool GetColumnVariableRef(int32_t column, GridVariableDesignation* out) const;
  int32_t GetColumnValueKind(int32_t column) const;
  bool IsColumnEditable(int32_t column) const;
  void ApplyColumnDefaults(int32_t column);

  void SetHeaderName(int32_t column, const std::string& text);
  void GetHeaderName(int32_t column, std::string* out) const;
  void SetHeaderTitle(int32_t column, const std::string& text);
  void SetHeaderVariable(int32_t column, const std::string& name, int32_t kind);
  void GetHeaderVariableName(int32_t column, std::string* out) const;
  void GetHeaderVariableDisplayName(int32_t column, std::string* out) const;
  int32_t GetHeaderVariableKind(int32_t column) const;
  bool GetHeaderVariableRef(int32_t column, GridVariableDesignation* out) const;
  void SetHeaderReference(int32_t column, const unsigned char* bytes, int32_t length);
  void SetHeaderIconReference(int32_t column, const unsigned char* bytes, int32_t length);
  uint8_t GetHeaderIconSource(int32_t column) const;
  int32_t GetHeaderIconVariable(int32_t column, std::string* out) const;
  void SetHeaderFont(int32_t column, const VGridFont& font, int32_t mask);
  void GetHeaderFont(int32_t column, VGridFont* out) const;
  void ApplyGridFontToHeader(int32_t column);
  void SetHeaderTipRef(int32_t column, int16_t reference);
  int16_t GetHeaderTipRef(int32_t column) const;

  void GetRowBindingName(int32_t kind, std::string* out) const;
  int32_t GetRowBindingKind(int32_t kind) const;
  void SetRowBindingReference(int32_t kind, const unsigned char* bytes, int32_t length);
  void SetSelectionReference(const unsigned char* bytes, int32_t length);
  VGridVarData* GetRowBinding(int32_t kind) const;
  // Takes a row binding (kind 0 style, 1 text colour, 2 background colour).
  void SetRowBinding(int32_t kind, VGridVarData* binding) {
    if (kind >= 0 && kind < kGridRowBindings) rowBindings_[kind].reset(binding);
  }
  VGridVarData* GetSelectionBinding() const { return selection_.get(); }
  void SetSelectionBinding(VGridVarData* binding) { selection_.reset(binding); }

  static void GetDefaultColumnFont(VGridFont* out);
  static void GetDefaultHeaderFont(VGridFont* out);
  static void GetDefaultColumnFormat(VGridFormat* out);
  // A text value beginning with ':' is replaced by the string list item it
  // names.
  static void ExpandTextReference(VValue* value);
  // The alignment a column of a value kind gets by default: right (2) for
  // numbers, times and dates; for texts right when the language is written
  // right to left; left (1) otherwise.
  static int32_t DefaultAlignmentForKind(int32_t valueKind, int32_t language);

  // --- Settings the stored forms carry ------------------------------------------------------
  uint8_t sortOnHeaderClick = 1;
  uint8_t rowDragAllowed = 1;
  int32_t layoutCurrentColumn = 1;
  uint8_t horizontalLines = 1;
  uint8_t verticalLines = 1;
  int32_t horizontalLineColor = -1;
  int32_t verticalLineColor = -1;
  VGridFont gridFont;
  VGridColor gridColors;
  int32_t fixedColumns = 0;
  // One flag per column (made by the list box and layout views).
  std::vector<uint8_t>* columnSelection = nullptr;
  std::vector<uint8_t>* headerSelection = nullptr;

 protected:
  // The editor for a cell of a text-entry column: the column's text box.
  virtual VGridCellEditor* MakeCellEditor(int32_t column, int32_t row);

 private:
  template <class Fn>
  void ForColumns(int32_t column, bool all, Fn fn) {
    if (column == 0 && all) {
      for (int32_t k = 1; k <= CountColumns(); ++k) {
        if (VGridColumn* c = GetColumn(k)) fn(*c, k);
      }
    } else if (VGridColumn* c = GetColumn(column)) {
      fn(*c, column);
    }
  }
  VCellScrolledView* CurrentCells() const;
  void ResizeSelectionArrays();
  void ClearEdit(VGridColumn* column);

  VObject* owner_;
  int32_t sortedColumn_ = 0;
  int32_t editColumn_ = 0, editRow_ = 0;
  std::unique_ptr<VGridCellEditor> editor_;
  std::unique_ptr<VGridVarData> selection_;
  std::unique_ptr<VGridVarData> rowBindings_[kGridRowBindings];
  int32_t stretchedColumn_ = -1;
  int32_t charFilterLanguage_ = -1;
  int16_t stretchedWidth_ = -1;
  std::vector<uint8_t> ownColumnSelection_, ownHeaderSelection_;
};
