// VFormGrid: the live form object of a list box (object type 22).  It owns
// its grid view (a VFormGridView built from the record's stored settings),
// binds the row selection to the list box's own variable, runs the methods
// of its columns, headers and of itself for the view's events, answers the
// list box commands of the language on the view, and keeps the requests
// that wait for the next refresh.
//
// A designation (VFormObjectRef) names the list box itself, one of its
// columns (by name or by a pointer to its array) or one of its headers (by
// name or by a pointer to its variable); VGridItemIterator finds them.
// GUI thread only.  May yield: the methods it runs may.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/objects/form_frame.h"
#include "gui/split/list_box_insert.h"
#include "language/values/value_cell.h"
#include "grid/view/form_grid_items.h"
#include "grid/view/form_grid_view.h"

class VFormGrid : public VFormFrame,
                  public IGridEventRunner,
                  public VFormGridView::IDropOwner,
                  public ListBoxColumnInserter {
 public:
  VFormGrid(VFormContext* context, TbxHandle record, int16_t page);
  ~VFormGrid() override;
  VFormGrid(const VFormGrid&) = delete;
  VFormGrid& operator=(const VFormGrid&) = delete;

  VFormGridView* GetGridView() const { return static_cast<VFormGridView*>(view()); }
  // The column the rows are sorted by; -1 when none.
  int32_t GetSortColumn() const override;

  // --- Form object operations ------------------------------------------------------------------
  void Show() override;
  void Hide() override;
  bool RefreshValue() override;
  void SetRecordState(bool on) override;
  bool CanLeave(int16_t mode) override;
  void Click(const FormClick& click) override;
  int16_t HandleKey(const ProcessEventRecord& event) override;
  // Idle: the periodic pass of the view, and the help tip of the header
  // under a pointer that has rested over it.
  void OnIdle() override;
  // The help tip of the header under the mouse.
  void ShowTip() override;
  void MouseMove(TbxPoint point) override;
  void MouseLeave(TbxPoint point) override;
  void GetNavigationKeys(FormKeySet* out) override;
  bool MatchesRef(const VFormObjectRef* ref) override;
  void GetPointerDesc(VPointerDesc* out) override;
  void SelectAll() override;

  // --- Designated items ----------------------------------------------------------------------
  void SetHiddenByRef(bool hidden, bool noRedraw, const VFormObjectRef* ref) override;
  void SetFormatByRef(TbxConstPString text, const VFormObjectRef* ref);
  // The format text of the first designated column ("" otherwise).
  void GetFormatByRef(unsigned char out[256], const VFormObjectRef* ref);
  void SetHeaderTitleByRef(const std::string& title, const VFormObjectRef* ref);
  void SetEnterableByRef(bool on, const VFormObjectRef* ref);
  // row < 0: the selection's current element (1 without one); 0 means 1.
  void SelectItemByRef(int32_t row, const VFormObjectRef* ref);
  // Queues a scroll to row for the next refresh.
  void SetElementStateByRef(int32_t row, int32_t alignTop, const VFormObjectRef* ref);
  void QueueAsyncOperation(VGridAsyncOperation* operation);
  // Justification codes 8 left, 9 right, 11 centred, 0 the default; the
  // list box means every column and header, and answers for column 1.
  void SetJustificationByRef(int16_t code, const VFormObjectRef* ref) override;
  int16_t GetJustificationByRef(const VFormObjectRef* ref);
  void SetFontIdByRef(int16_t family, const VFormObjectRef* ref);
  void SetFontSizeByRef(int16_t size, const VFormObjectRef* ref);
  // Bits 0 bold, 1 italic, 2 underline.
  void SetFontStyleByRef(uint8_t bits, const VFormObjectRef* ref);
  // Colour indexes (negative values pass as they are): the text colour of
  // the columns and headers, the even and odd rows' colours of the columns.
  void SetColorsByRef(int32_t text, int32_t background, int32_t even, int32_t odd,
                      const VFormObjectRef* ref);
  void SetEntryFilterByRef(const std::string& filter, const VFormObjectRef* ref);
  void SetChoiceListByRef(int16_t list, const VFormObjectRef* ref);
  // 1 shows, 0 and 2 hide; only the list box itself has scroll bars.
  void SetScrollBarsByRef(int32_t horizontal, int32_t vertical, const VFormObjectRef* ref);

  // The same on the list box itself (the form object operations).
  void SetJustification(int16_t code) override;
  int16_t GetJustification() override;
  void SetFontId(int16_t family) override;
  void SetFontSize(int16_t size) override;
  void SetFontStyle(uint8_t bits) override;
  void SetEntryFilter(TbxConstPString filter) override;
  void SetChoiceList(int16_t list) override;
  void SetScrollBars(bool horizontal, bool vertical) override;

  // --- The list box actions (the list box commands) ------------------------------------------
  void GetLastMoveByRef(int32_t kind, int32_t* from, int32_t* to, const VFormObjectRef* ref);
  void SortByColumnsByRef(const std::vector<int32_t>& columns,
                          const std::vector<int32_t>& directions, const VFormObjectRef* ref);
  void DeleteRowByRef(int32_t row, const VFormObjectRef* ref);
  void InsertRowByRef(int32_t row, const VFormObjectRef* ref);
  void InsertColumnByRef(int32_t position, const std::string& columnName,
                         const std::string& headerName, const std::string& columnVariable,
                         int32_t columnKind, const std::string& headerVariable, int32_t headerKind,
                         const VFormObjectRef* ref);
  // The windows layer's insertion (ListBoxInsertColumn): the request's
  // names and variables through InsertColumnByRef.
  void InsertColumnByDesignation(const ListBoxColumnRequest& request,
                                 const FormObjectRefBase* designation) override;
  void DeleteColumnsByRef(int32_t first, int32_t count, const VFormObjectRef* ref);
  int32_t CountColumnsByRef(const VFormObjectRef* ref);
  void SetRowHeightByRef(int32_t height, const VFormObjectRef* ref);
  int32_t GetRowHeightByRef(const VFormObjectRef* ref);
  int32_t GetSelectionSizeByRef(const VFormObjectRef* ref);
  void SelectRowByRef(int32_t row, int32_t mode, const VFormObjectRef* ref);
  void SetViewOptionsByRef(bool horizontal, bool vertical, const VFormObjectRef* ref);
  void SetViewColorsByRef(int32_t color, bool horizontal, bool vertical, const VFormObjectRef* ref);
  void GetCurrentCellByRef(int32_t* column, int32_t* row, GridVariableDesignation* variable,
                           const VFormObjectRef* ref);
  int32_t GetPropertyByRef(int32_t code, const VFormObjectRef* ref);
  void SetColumnWidthByRef(int32_t width, const VFormObjectRef* ref);
  int32_t GetColumnWidthByRef(const VFormObjectRef* ref);
  void GetBestSizeByRef(int32_t* width, int32_t* height, const VFormObjectRef* ref);
  int32_t GetDropColumn() const { return dropColumn_; }
  // The six arrays of command 832, appended to the empty arrays given: the
  // column names and the header names (fixed strings), the columns' and
  // the headers' variables (pointers), one flag a column, true when it
  // shows, and the three row variables (pointers).  False when the
  // designation does not name the list box itself or memory ran short.
  enum : int32_t {
    kArraysColumnNames = 0,
    kArraysHeaderNames = 1,
    kArraysColumnVariables = 2,
    kArraysHeaderVariables = 3,
    kArraysShown = 4,
    kArraysRowVariables = 5,
    kArraysCount = 6
  };
  bool GetArraysByRef(ValueCell* arrays, const VFormObjectRef* ref);
  // Something from dragSource (an object record) dragged over the list box
  // at point (window coordinates): the row it would go to (-1 none) and the
  // feedback's rectangle (view coordinates).  Rows of this very list box,
  // when its view lets rows be dragged, go between rows; anything else goes
  // onto a row.  The column under the point becomes the drop column.
  void TrackDropPosition(TbxPoint point, bool cellOnly, TbxHandle dragSource, int32_t* row,
                         VRect* shape);
  void ClearDropPosition();
  void DropScrolled() override { Redraw(); }
  // A drag released over the list box at point (window coordinates): the
  // row it lands on, or between rows when the rows of this list box are
  // dragged; the feedback is cleared.
  int32_t DropRowAt(TbxPoint point) override;
  // The rows pressed by click are dragged with the flavour of form objects
  // (see form_grid_drag.cc).
  bool DragRows(const VClic& click, int32_t* row, bool* movedHere) override;

  // IGridEventRunner: the view's events go to the methods.
  int32_t RunGridEvent(GridEventTarget target, int32_t event, int32_t column) override;
  bool IsGridCurrent() const override { return const_cast<VFormGrid*>(this)->IsCurrent(); }
  int32_t GetMethodResult(int16_t method) const override;
  void RedrawForm() override;
  bool GetViewOrigin(VPoint* out) const override;
  // A shown list box takes the focus (its view is outside the window's
  // frames, which would refuse it).
  bool AcceptsFocusNow(int16_t mode) override;
  // The last variable name resolution (the list box's own variable).
  void GetSelectionName(std::string* out) const;

 private:
  void BuildView();
  void ResolveVariableNames();
  void MakeColumnScripts();
  bool IsSelf(const VFormObjectRef* ref);
  // fn(kind, column) for each designated item, or once for the list box
  // itself (kind 0, column 0: every column) without a designation.
  template <class Fn>
  void ForDesignated(const VFormObjectRef* ref, bool headers, Fn fn);
  void SetFontFieldsByRef(const VGridFont& font, int32_t mask, const VFormObjectRef* ref);
  // The grid with the record's name and rectangle drawn again.
  void Redraw();

  std::vector<std::unique_ptr<VGridAsyncOperation>> queue_;
  bool hasQueue_ = false;
  int32_t dropColumn_ = -1;
  // While rows are dragged: what the list box's drag-and-drop properties
  // gave for the object flavour, and whether its view lets rows move.
  struct DragData {
    bool provides = false, accepts = false, rowDrag = false;
  };
  std::unique_ptr<DragData> drag_;
};

// The factory's constructor for list boxes (object type 22).
VFormObject* MakeFormGrid(VFormContext* context, TbxHandle record, int16_t page);
