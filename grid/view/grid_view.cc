#include "grid/view/grid_view.h"

#include <algorithm>

#include "drawing/looks/appearance_manager.h"
#include "drawing/painters/vpainter.h"
#include "gui/split/view_splitter.h"
#include "kernel/values/vstring_kinds.h"
#include "language/runtime/language_errors.h"
#include "language/values/array_sort.h"
#include "language/values/array_storage.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_memory.h"

namespace {

constexpr uint32_t kGridLineGrey = 0xAAAAAA;  // RGB (170, 170, 170)

}  // namespace

VGridView::VGridView(VView* parent, VObject* owner)
    : VCellView(parent, false, false, false, false, 0, 0, false, false, false), owner_(owner) {
  SetSelectionMode(3);
  SetEmptyRowsDrawn(true);
  const int32_t metric = CurrentLookOrDefault().GetMetric(kMetricHeaderHeight);
  SetHeaderHeight(metric > 0 ? metric : 20);
  gridColors.first = gridColors.second = kGridWhite;
}

VGridView::~VGridView() {
  editor_.reset();
  if (!IsClosing()) Close();
}

VCellScrolledView* VGridView::CurrentCells() const { return CellsOf(GetCurrentPane()); }

VGridColumn* VGridView::GetColumn(int32_t column) const {
  if (column < 1 || column > CountColumns()) return nullptr;
  return dynamic_cast<VGridColumn*>(GetColumnRecord(column));
}

VGridHeader* VGridView::GetHeader(int32_t column) const {
  VGridColumn* c = GetColumn(column);
  return c != nullptr ? c->GetHeader() : nullptr;
}

VGridCellEditor* VGridView::MakeCellEditor(int32_t column, int32_t row) {
  VGridColumn* c = GetColumn(column);
  return c != nullptr ? c->MakeCellEditor(this, row) : nullptr;
}

// --- Columns ---------------------------------------------------------------------------------

void VGridView::AddColumn(VGridColumn* column, int32_t at) {
  if (column == nullptr) return;
  if (at < 1 || at > CountColumns() + 1) at = CountColumns() + 1;
  RestoreStretchedColumn();
  VCellView::InsertColumns(at, 1, true);
  if (!PutColumnRecord(at, column)) {
    delete column;
    VCellView::DeleteColumns(at, 1, true, true);
  }
  ResizeSelectionArrays();
  Relayout(false);
}

void VGridView::InsertColumns(int32_t at, int32_t count, bool adjust) {
  if (count < 1 || at < 1) return;
  if (at > CountColumns() + 1) at = CountColumns() + 1;
  RestoreStretchedColumn();
  VCellView::InsertColumns(at, count, adjust);
  for (int32_t k = at; k < at + count; ++k) {
    auto* column = new VGridColumn(-1);
    column->SetFont(gridFont, kFontMaskAll);
    column->colors = gridColors;
    auto* header = new VGridHeader(column, nullptr);
    VGridFont headerFont;
    header->GetEffectiveFont(&headerFont);
    headerFont.alignment = 0;
    header->SetFont(headerFont, kFontMaskAll);
    column->SetHeader(header);
    if (!PutColumnRecord(k, column)) delete column;
  }
  if (editColumn_ >= at) editColumn_ += count;
  ResizeSelectionArrays();
  Relayout(true);
}

void VGridView::DeleteColumns(int32_t first, int32_t count, bool deleteCells, bool adjust) {
  if (first > CountColumns() || first < 1 || count < 1) return;
  if (editColumn_ != 0) {
    if (editColumn_ >= first && editColumn_ < first + count) {
      EndCellEdit(editColumn_, true);
    } else if (editColumn_ >= first + count) {
      editColumn_ -= count;
    }
  }
  RestoreStretchedColumn();
  count = std::min(count, CountColumns() - first + 1);
  VCellView::DeleteColumns(first, count, deleteCells, adjust);
  ResizeSelectionArrays();
  Relayout(true);
}

void VGridView::MoveColumn(int32_t from, int32_t to) {
  if (from == to || GetColumn(from) == nullptr || to < 1 || to > CountColumns()) return;
  RestoreStretchedColumn();
  MoveColumnRecord(from, to);
  if (editColumn_ == from) {
    editColumn_ = to;
  } else if (editColumn_ != 0) {
    if (from < editColumn_ && to >= editColumn_) --editColumn_;
    if (from > editColumn_ && to <= editColumn_) ++editColumn_;
  }
  Relayout(false);
}

void VGridView::MoveRow(int32_t from, int32_t to) {
  if (from == to) return;
  for (int32_t k = 1; k <= CountColumns(); ++k) {
    VGridColumn* c = GetColumn(k);
    if (c == nullptr || !c->data) continue;
    std::unique_ptr<VValue> value(c->data->GetElement(from));
    c->data->DeleteElements(from, 1);
    c->data->InsertElements(to, 1);
    c->data->SetElement(to, value.get());
  }
  for (auto& binding : rowBindings_) {
    if (!binding) continue;
    const int32_t value = binding->GetLongElement(from);
    binding->DeleteElements(from, 1);
    binding->InsertElements(to, 1);
    binding->SetLongElement(to, value);
  }
  for (int32_t k = 1; k <= CountColumns(); ++k) {
    VGridColumn* c = GetColumn(k);
    if (c != nullptr && c->data) {
      c->data->Refresh();
      c->data->SetCurrentElement(to, false);
    }
  }
}

void VGridView::SetSize(int32_t width, int32_t height, int16_t redraw) {
  VCellView::SetSize(width, height, redraw);
  Relayout(false);
}

int32_t VGridView::GetLastVisibleColumn() const {
  for (int32_t k = CountColumns(); k >= 1; --k) {
    VGridColumn* c = GetColumn(k);
    if (c != nullptr && c->visible != 0) return k;
  }
  return 0;
}

void VGridView::RestoreStretchedColumn() {
  if (stretchedColumn_ != -1 && stretchedWidth_ != -1 && GetColumn(stretchedColumn_) != nullptr) {
    SuspendUpdates();
    VCellView::SetColumnWidth(stretchedWidth_, stretchedColumn_, false);
    ResumeUpdates();
  }
  stretchedColumn_ = -1;
  stretchedWidth_ = -1;
}

void VGridView::Relayout(bool redraw) {
  const int32_t last = GetLastVisibleColumn();
  if (stretchedColumn_ != -1) {
    const bool restored = stretchedWidth_ != -1 && GetColumn(stretchedColumn_) != nullptr;
    RestoreStretchedColumn();
    if (restored) UpdateHorizontalExtent(0);
  }
  VSplittedPane* pane = GetCurrentPane();
  if (last > 0 && pane != nullptr) {
    const int32_t space = pane->GetWidth() - GetColumnLeft(last, false);
    VGridColumn* c = GetColumn(last);
    if (int16_t(space) > int16_t(GetColumnWidth(last, false))) {
      stretchedColumn_ = last;
      stretchedWidth_ = c->width;
      SuspendUpdates();
      VCellView::SetColumnWidth(int16_t(space), last, false);
      ResumeUpdates();
    }
  }
  UpdateHorizontalExtent(redraw ? 1 : 0);
}

void VGridView::ShowColumn(int32_t column, bool shown) {
  ForColumns(column, true, [&](VGridColumn& c, int32_t k) {
    SuspendUpdates();
    VCellView::SetColumnVisible(k, shown, false);
    ResumeUpdates();
    c.visible = shown ? 1 : 0;
  });
  Relayout(true);
}

bool VGridView::IsColumnShown(int32_t column) const {
  VGridColumn* c = GetColumn(column);
  return c != nullptr && c->visible != 0;
}

void VGridView::ResizeSelectionArrays() {
  const size_t n = size_t(CountColumns());
  if (columnSelection != nullptr) columnSelection->resize(n + 1, 0);
  if (headerSelection != nullptr) headerSelection->resize(n + 1, 0);
}

// --- Scrolling and geometry --------------------------------------------------------------------

void VGridView::ScrollBy(int32_t dx, int32_t dy, bool, bool, bool redraw) {
  VSplittedPane* pane = GetCurrentPane();
  if (pane == nullptr) return;
  ScrollPane(dx, dy, pane->GetColumn(), pane->GetRow(), redraw ? 2 : 0, true);
}

int32_t VGridView::ScrollColumnIntoView(VSplittedPane* pane, int32_t column, bool redraw) {
  VCellScrolledView* cells = CellsOf(pane);
  if (cells == nullptr || GetColumn(column) == nullptr) return 0;
  const int32_t L = GetColumnLeft(column, true), R = GetColumnRight(column, true);
  const int32_t S = cells->GetScrollOffset().h, W = cells->GetWidth();
  int32_t by = 0;
  if (R > S + W) {
    by = L < R - W ? L - S : R - S - W;
  } else if (L < S) {
    by = L - S;
  }
  if (by != 0) ScrollBy(by, 0, true, false, redraw);
  return by;
}

int32_t VGridView::ScrollRowIntoView(VSplittedPane* pane, int32_t row, bool alignTop, bool redraw) {
  VCellScrolledView* cells = CellsOf(pane);
  if (cells == nullptr) return 0;
  if (row == -1) {
    row = 0;
    for (const VCellRange& range : GetSelection()) {
      if (row == 0 || range.GetTop() < row) row = range.GetTop();
    }
  }
  if (row < 1 || row > CountRows()) return 0;
  const int32_t T = GetRowTop(row, true), B = GetRowBottom(row, true);
  const int32_t S = cells->GetScrollOffset().v, H = cells->GetHeight();
  int32_t by = 0;
  if (alignTop) {
    by = T - S;
    const int32_t d = GetRowHeight(0, true);
    if (by > 0 && d > 0) by -= by % d;
  } else if (T < S) {
    by = T - S;
  } else if (B > S + H) {
    // A row taller than the pane shows its top.
    by = std::min(B - (S + H), T - S);
  }
  if (by != 0) ScrollBy(0, by, false, true, redraw);
  return by;
}

void VGridView::GetColumnRect(int32_t column, VRect* rect) const {
  VCellScrolledView* cells = CurrentCells();
  if (cells == nullptr || GetColumn(column) == nullptr) {
    rect->SetBounds(0, 0, 0, 0);
    return;
  }
  const int32_t S = cells->GetScrollOffset().h, W = cells->GetWidth();
  int32_t left = GetColumnLeft(column, true) - S;
  int32_t right = left + GetColumnWidth(column, true);
  left = std::clamp(left, 0, W);
  right = std::clamp(right, 0, W);
  const int32_t top = AreColumnHeadersShown() ? GetHeaderHeight(true) : 0;
  rect->SetBounds(left, top, right - left, cells->GetHeight());
}

void VGridView::GetHeaderRect(int32_t column, VRect* rect) const {
  VCellScrolledView* cells = CurrentCells();
  const int32_t S = cells != nullptr ? cells->GetScrollOffset().h : 0;
  VGridColumn* c = GetColumn(column);
  rect->SetBounds(GetColumnLeft(column, true) - S, 0,
                  c != nullptr && c->visible ? GetColumnWidth(column, true) : 0,
                  GetHeaderHeight(true));
}

void VGridView::DrawGridLines(VPainter* painter, int32_t left, int32_t top, int32_t width,
                              int32_t height, bool horizontal, bool vertical) const {
  const int32_t right = left + width - 1, bottom = top + height - 1;
  if (vertical) {
    painter->SetPenColorRGB(verticalLineColor < 0 ? kGridLineGrey : uint32_t(verticalLineColor));
    painter->DrawLine(right, top, right, bottom);
  }
  if (horizontal) {
    painter->SetPenColorRGB(horizontalLineColor < 0 ? kGridLineGrey
                                                    : uint32_t(horizontalLineColor));
    painter->DrawLine(left, bottom, right, bottom);
  }
}

uint32_t VGridView::ResolveBackColor(bool highlighted, int32_t color) const {
  if (highlighted) return CurrentLookColor(kLookSelectedBack);
  return color < 0 ? 0xFFFFFF : uint32_t(color);
}

uint32_t VGridView::ResolveTextColor(bool highlighted, int32_t color) const {
  if (highlighted) return CurrentLookColor(kLookSelectedText);
  return color < 0 ? 0 : uint32_t(color);
}

// --- The cell edit -------------------------------------------------------------------------------

bool VGridView::GetCurrentCell(int32_t* column, int32_t* row) const {
  *column = editColumn_;
  *row = editRow_;
  return editColumn_ != 0 && editRow_ != 0;
}

void VGridView::OpenCellEditor(int32_t column, int32_t row, bool onlyIfEnterable) {
  VGridColumn* c = GetColumn(column);
  if (editor_ || c == nullptr || !c->data || (onlyIfEnterable && c->enterable == 0)) return;
  if (row == -1) row = c->data->GetCurrentElement();
  if (row == 0) row = 1;
  if (row < 1 || row > CountRows()) return;
  VGridCellEditor* editor = MakeCellEditor(column, row);
  if (editor == nullptr) return;
  editor_.reset(editor);
  // A frame editor (the text box) sits over its cell.
  if (auto* frame = dynamic_cast<VFrame*>(editor)) AttachObject(column, row, frame, true, false);
  VGridFormat format;
  c->GetEffectiveFormat(&format);
  editor_->SetValue(c->data->GetElement(row), format);
  editColumn_ = column;
  editRow_ = row;
}

bool VGridView::CommitCellEdit() {
  if (!editor_ || editColumn_ == 0 || editRow_ == 0 || !editor_->HasChanged()) return false;
  VGridColumn* c = GetColumn(editColumn_);
  if (c == nullptr || !c->IsEditable()) return false;
  std::unique_ptr<VValue> value(editor_->GetValue());
  const VValue* start = editor_->GetStartValue();
  if (value && start != nullptr) {
    const bool texts =
        value->GetValueKind() == kValueKindString && start->GetValueKind() == kValueKindString;
    bool equal;
    if (texts) {
      VMacText a, b;
      value->GetString(&a);
      start->GetString(&b);
      equal = a.CompareTo(&b, true) == 0;
    } else {
      equal = value->CompareTo(start) == 0;
    }
    if (equal) return false;
  }
  c->data->SetElement(editRow_, value.get());
  c->data->SetElement(0, start);
  c->data->SetCurrentElement(editRow_, false);
  editor_->ValueSaved();
  return true;
}

void VGridView::ClearEdit(VGridColumn* column) {
  if (column != nullptr) column->editing = 0;
  editColumn_ = editRow_ = 0;
  Invalidate(0);
}

bool VGridView::EndCellEdit(int32_t column, bool commit) {
  VGridColumn* c = GetColumn(column);
  if (c == nullptr || !c->IsEditable() || c->editing == 0 || editColumn_ == 0) return false;
  bool committed = false;
  if (editor_) {
    if (commit) committed = CommitCellEdit();
    editor_->EndEditing();
    editor_.reset();
  }
  ClearEdit(c);
  return committed;
}

int32_t VGridView::RaiseEvent(GridEventTarget, int32_t, int32_t) { return 0; }

// Ending an edit raises the data change (20) when a changed value was
// stored, then the leaving of the entry (14).
bool VGridView::FinishCellEdit(int32_t column, bool commit) {
  VGridColumn* c = GetColumn(column);
  const bool open = c != nullptr && c->editing != 0 && editColumn_ != 0;
  const bool committed = EndCellEdit(column, commit);
  if (committed) RaiseEvent(GridEventTarget::kColumn, 20, column);
  if (open) RaiseEvent(GridEventTarget::kColumn, 14, column);
  return committed;
}

void VGridView::SetCurrentCell(int32_t column, int32_t row, bool startEdit) {
  VGridColumn* c = GetColumn(column);
  if (!startEdit || c == nullptr || !c->IsEditable() || c->editing != 0 || IsEditing()) return;
  if (row < 1 || row > CountRows()) return;
  if (c->IsTextEntryColumn()) OpenCellEditor(column, row, false);
  c->editing = 1;
  editColumn_ = column;
  editRow_ = row;
  Invalidate(0);
}

bool VGridView::GetCurrentColumnDataRef(GridVariableDesignation* out) const {
  VGridColumn* c = GetColumn(editColumn_);
  return c != nullptr && c->data && c->data->GetVariableRef(out);
}

// Opening an edit raises the entry's start (15).
void VGridView::EditCell(int32_t column, int32_t row) {
  const bool was = IsCurrentCell(column, row);
  SetCurrentCell(column, row, true);
  if (!was && IsCurrentCell(column, row)) RaiseEvent(GridEventTarget::kColumn, 15, column);
}

bool VGridView::FindNextEditableCell(int32_t column, int32_t row, int32_t* outColumn,
                                     int32_t* outRow, bool backwards, bool upwards) const {
  *outColumn = *outRow = -1;
  const int32_t n = CountColumns();
  if (column < 1 || column > n || row < 1 || row > CountRows()) return false;
  int32_t k = column, r = row;
  do {
    k += backwards ? -1 : 1;
    if (k > n || k < 1) {
      k = k > n ? 1 : n;
      r += upwards ? -1 : 1;
    }
    VGridColumn* c = GetColumn(k);
    if (c != nullptr && c->IsEditable()) break;
  } while (k != column);
  if (r < 1 || r > CountRows()) r = upwards ? CountRows() : 1;
  *outColumn = k;
  *outRow = r;
  return true;
}

// --- Sorting ---------------------------------------------------------------------------------

namespace {

// The array cell a binding names, when its type takes part in a sort.
bool SortableArray(const VGridVarData* data, ValueCell* cell) {
  return data != nullptr && data->IsDefined(cell) && IsIndexedArrayType(cell->type);
}

}  // namespace

void VGridView::SortRows(const std::vector<int32_t>& columns,
                         const std::vector<int32_t>& directions, bool carrySelection) {
  std::vector<ValueCell> arrays;
  ArraySortRequest request;
  std::vector<bool> isKey(size_t(CountColumns()) + 1, false);
  for (size_t i = 0; i < columns.size() && request.keyCount < kMaxArraySortKeys; ++i) {
    VGridColumn* c = GetColumn(columns[i]);
    ValueCell cell;
    if (c == nullptr || !SortableArray(c->GetVarData(), &cell) || isKey[size_t(columns[i])]) {
      continue;
    }
    int32_t direction = i < directions.size() ? directions[i] : 1;
    VGridHeader* header = c->GetHeader();
    if (direction == -1) direction = header != nullptr && header->sortIndicator == 1 ? 2 : 1;
    request.keys[request.keyCount].array = int16_t(arrays.size());
    // The sort takes non-zero for ascending and 0 for descending.
    request.keys[request.keyCount].ascending = direction == 2 ? 0 : 1;
    ++request.keyCount;
    arrays.push_back(cell);
    isKey[size_t(columns[i])] = true;
    if (header != nullptr) header->SetSortIndicator(direction, true);
  }
  if (request.keyCount == 0) return;
  for (int32_t k = 1; k <= CountColumns(); ++k) {
    VGridColumn* c = GetColumn(k);
    ValueCell cell;
    if (c == nullptr || isKey[size_t(k)] || !SortableArray(c->GetVarData(), &cell)) continue;
    arrays.push_back(cell);
    if (VGridHeader* header = c->GetHeader()) header->SetSortIndicator(0, true);
  }
  ValueCell cell;
  if (carrySelection && SortableArray(selection_.get(), &cell)) arrays.push_back(cell);
  for (auto& binding : rowBindings_) {
    if (SortableArray(binding.get(), &cell)) arrays.push_back(cell);
  }
  if (RuntimeErrorCode != 0) return;
  request.arrayCount = int16_t(arrays.size());
  request.arrays = TbxHandleNew(int32_t(arrays.size()) * kCompactCellBytes);
  if (!request.arrays) return;
  {
    StorageLock lock(request.arrays);
    for (size_t i = 0; i < arrays.size(); ++i) {
      StoreCompactCell(arrays[i], lock.bytes() + i * kCompactCellBytes);
    }
  }
  SortMultipleArrays(&request);
  TbxHandleDispose(request.arrays);
  for (int32_t k = 1; k <= CountColumns(); ++k) {
    if (VGridColumn* c = GetColumn(k); c != nullptr && c->data) c->data->Refresh();
  }
}

void VGridView::SortByColumn(int32_t column, int32_t direction) {
  if (editColumn_ != 0) FinishCellEdit(editColumn_, true);
  VGridColumn* c = GetColumn(column);
  if (c == nullptr) return;
  if (c->data) c->data->Refresh();
  if (c->data && c->data->GetCount() > 0) {
    SortRows({column}, {direction}, true);
    sortedColumn_ = column;
  } else if (VGridHeader* header = c->GetHeader()) {
    header->SetSortIndicator(0, true);
  }
  Invalidate(0);
}

void VGridView::SortByColumns(const std::vector<int32_t>& columns,
                              const std::vector<int32_t>& directions) {
  SortRows(columns, directions, true);
  if (!columns.empty()) sortedColumn_ = columns[0];
}
