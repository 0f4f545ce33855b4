#include "grid/view/form_grid_view.h"

#include <algorithm>

#include "drawing/looks/appearance_manager.h"
#include "drawing/looks/look_handler.h"
#include "drawing/painters/vpainter.h"

VFormGridView::VFormGridView(VView* parent, VObject* owner) : VGridView(parent, owner) {
  // The list box draws its own highlight; the cell view's would cover it.
  SetSelectionShown(false);
  SetCurrentCellShown(false);
  columnFlags_.assign(size_t(CountColumns()) + 1, 0);
  columnSelection = &columnFlags_;
}

VFormGridView::~VFormGridView() = default;

// A list box on a form is drawn by its form object, outside the window's
// frames: its object knows whether it is the form's current one.
bool VFormGridView::IsCurrentInActiveWindow() const {
  if (runner_ != nullptr) return runner_->IsGridCurrent();
  return HasFocus() && IsParentActive();
}

uint32_t VFormGridView::ResolveBackColor(bool highlighted, int32_t color) const {
  if (highlighted) {
    return CurrentLookColor(IsCurrentInActiveWindow() ? kLookSelectedBack
                                                      : kLookInactiveSelectedBack);
  }
  return color < 0 ? 0xFFFFFF : uint32_t(color);
}

uint32_t VFormGridView::ResolveTextColor(bool highlighted, int32_t color) const {
  if (highlighted && IsCurrentInActiveWindow()) return CurrentLookColor(kLookSelectedText);
  return color < 0 ? 0 : uint32_t(color);
}

void VFormGridView::DrawCell(VPainter* painter, const VRegion*, VSplittedPane*, int32_t column,
                             int32_t row, const VRect& rect, bool, int16_t) {
  VGridColumn* c = GetColumn(column);
  if (c == nullptr) return;
  painter->SetPenPattern(6);
  const int32_t left = rect.GetLeft(), top = rect.GetTop();
  const int32_t width = rect.GetWidth(), height = rect.GetHeight();
  if (IsEditing() && IsCurrentCell(column, row)) {
    // The editor covers the cell: only its grid lines show around it.
    if (verticalLines != 0 || horizontalLines != 0) {
      DrawGridLines(painter, left, top, width, height, horizontalLines != 0,
                    verticalLines != 0 && column != GetLastVisibleColumn());
    }
    return;
  }
  const bool highlighted = row <= CountRows() && !IsEditing() && IsRowSelected(row);
  c->DrawCell(this, painter, column, row, left, top, width, height, highlighted, nullptr);
}

void VFormGridView::DrawColumnHeaderCell(VPainter* painter, int32_t column, const VRect& rect,
                                         int16_t) {
  VGridHeader* header = GetHeader(column);
  if (header == nullptr) return;
  painter->SetPenPattern(6);
  HeaderDrawing how;
  how.pressed =
      column >= 1 && size_t(column) < columnFlags_.size() && columnFlags_[size_t(column)] != 0;
  header->RefreshSortIndicator();
  header->Draw(painter, rect, how);
}

void VFormGridView::SelectOwnRows(int32_t first, int32_t count, int32_t mode, bool* changed) {
  const int32_t rows = CountRows();
  rowSelection_.resize(size_t(std::max(rows, 0)), 0);
  if (first <= 0) {
    first = 1;
    count = rows;
  }
  for (int32_t row = 1; row <= rows; ++row) {
    const bool inRange = row >= first && row < first + count;
    uint8_t flag = rowSelection_[size_t(row) - 1];
    if (mode == 0) flag = inRange ? 1 : 0;
    else if (inRange) flag = mode == 1 ? 1 : 0;
    if (flag != rowSelection_[size_t(row) - 1]) *changed = true;
    rowSelection_[size_t(row) - 1] = flag;
  }
}

void VFormGridView::DeselectAll(bool* changed) { SelectRows(0, 0, 2, changed); }
