#include "grid/view/layout_grid_view.h"

#include "drawing/painters/vpainter.h"
#include "grid/view/grid_cell_controls.h"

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

bool VLayoutGridView::Notify(VFrame* sender, int32_t code, intptr_t data) {
  const int32_t n = layoutCurrentColumn;
  switch (code) {
    case 101: InsertColumns(n, 1, true); return true;
    case 102: {
      InsertColumns(n, 1, true);
      VGridColumn* copy = GetColumn(n);
      VGridColumn* from = GetColumn(n + 1);
      if (copy != nullptr && from != nullptr) copy->CopySettings(*from);
      Relayout(true);
      return true;
    }
    case 103: DeleteColumns(n, 1, true, true); return true;
    case 104:
      hiddenShown_ = !hiddenShown_;
      for (int32_t k = 1; k <= CountColumns(); ++k) {
        VGridColumn* c = GetColumn(k);
        if (c != nullptr && c->storedVisibility == 0) c->visible = hiddenShown_ ? 1 : 0;
      }
      Relayout(true);
      return true;
    default: return VGridView::Notify(sender, code, data);
  }
}
