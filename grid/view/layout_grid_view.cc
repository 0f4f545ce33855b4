#include "grid/view/layout_grid_view.h"

#include "drawing/painters/vpainter.h"

VLayoutGridView::VLayoutGridView(VView* parent, VObject* owner) : VGridView(parent, owner) {
  SetSelectionShown(false);
  SetCurrentCellShown(false);
  headerFlags_.assign(size_t(CountColumns()) + 1, 0);
  headerSelection = &headerFlags_;
}

VLayoutGridView::~VLayoutGridView() = default;

void VLayoutGridView::DrawCell(VPainter* painter, const VRegion*, VSplittedPane*, int32_t column,
                               int32_t row, const VRect& rect, bool, int16_t) {
  VGridColumn* c = GetColumn(column);
  if (c == nullptr) return;
  painter->SetPenPattern(6);
  const bool highlighted =
      column >= 1 && size_t(column) < headerFlags_.size() && headerFlags_[size_t(column)] != 0;
  c->DrawCell(this, painter, column, row, rect.GetLeft(), rect.GetTop(), rect.GetWidth(),
              rect.GetHeight(), highlighted, nullptr);
}

void VLayoutGridView::SetHeaderSelected(int32_t column, bool on) {
  if (column >= 1 && size_t(column) < headerFlags_.size()) headerFlags_[size_t(column)] = on;
}

void VLayoutGridView::DrawColumnHeaderCell(VPainter* painter, int32_t column, const VRect& rect,
                                           int16_t) {
  VGridHeader* header = GetHeader(column);
  if (header == nullptr) return;
  HeaderDrawing how;
  how.layoutView = true;
  header->Draw(painter, rect, how);
}
