// Where something dragged over a list box would land: the row under the
// pointer (or, between rows, the boundary nearest it), the feedback the view
// draws for it, and the scrolling while the pointer rests near an edge.
#include <algorithm>

#include "drawing/painters/vpainter.h"
#include "grid/view/form_grid_view.h"
#include "gui/scroll/scrolled_view.h"
#include "gui/split/view_splitter.h"

namespace {

// The bands along the pane's edges that scroll while the pointer is in them.
constexpr int32_t kScrollBand = 12;
// A scroll to the side moves this far a step.
constexpr int32_t kSideStep = 30;
// The feedback's colour, as the column dragger's marker.
constexpr uint32_t kDropFeedbackColor = 0x000080;

VScrolledView* CellsOfPane(VSplittedPane* pane) {
  auto* splitter = dynamic_cast<VViewSplitter*>(pane);
  return splitter != nullptr ? splitter->GetScrolledView(false) : nullptr;
}

}  // namespace

// One step of the scrolling near the edges: the distance the view would
// scroll for a point in one of the four bands (view coordinates), 0 when the
// content cannot go further that way.
VPoint VFormGridView::DropScrollStep(const VPoint& point) const {
  VScrolledView* cells = CellsOfPane(GetCurrentPane());
  if (cells == nullptr) return VPoint{};
  const VPoint scroll = cells->GetScrollOffset();
  const int32_t top = AreColumnHeadersShown() ? GetHeaderHeight(false) : 0;
  const int32_t bottom = top + cells->GetHeight();
  const int32_t rows = CountRows();
  const int32_t contentHeight = rows > 0 ? GetRowBottom(rows, false) : 0;
  const int32_t last = GetLastVisibleColumn();
  const int32_t contentWidth = last > 0 ? GetColumnRight(last, false) : 0;
  VPoint step;
  if (point.v >= top && point.v < top + kScrollBand && scroll.v > 0) {
    step.v = -GetRowHeight(0, false);
  } else if (point.v < bottom && point.v >= bottom - kScrollBand &&
             scroll.v + cells->GetHeight() < contentHeight) {
    step.v = GetRowHeight(0, false);
  }
  if (point.h >= 0 && point.h < kScrollBand && scroll.h > 0) {
    step.h = -kSideStep;
  } else if (point.h < cells->GetWidth() && point.h >= cells->GetWidth() - kScrollBand &&
             scroll.h + cells->GetWidth() < contentWidth) {
    step.h = kSideStep;
  }
  return step;
}

void VFormGridView::TrackDropPosition(VPoint point, bool cellOnly, int32_t mode, int32_t* row,
                                      int32_t* column, VRect* shape) {
  dropRow_ = -1;
  dropFeedback_ = 0;
  *row = -1;
  *column = -1;
  shape->SetBounds(0, 0, 0, 0);
  VScrolledView* cells = CellsOfPane(GetCurrentPane());
  if (cells == nullptr) return;
  for (;;) {
    bool scrolled = false;
    if (!cellOnly && IsMouseButtonDown()) {
      const VPoint step = DropScrollStep(point);
      if (step.h != 0 || step.v != 0) {
        ScrollBy(step.h, step.v, step.h != 0, step.v != 0, true);
        scrolled = true;
      }
    }
    LocateDrop(point, cellOnly, mode, row, column, shape);
    // The loop goes on only while the view scrolls under a held button.
    if (!scrolled || !IsMouseButtonDown()) return;
    if (dropOwner_ != nullptr) dropOwner_->DropScrolled();
    point = GetMouseInView();
  }
}

void VFormGridView::LocateDrop(const VPoint& point, bool cellOnly, int32_t mode, int32_t* row,
                               int32_t* column, VRect* shape) {
  dropRow_ = -1;
  dropFeedback_ = 0;
  VScrolledView* cells = CellsOfPane(GetCurrentPane());
  if (cells == nullptr) return;
  const VPoint scroll = cells->GetScrollOffset();
  const int32_t top = AreColumnHeadersShown() ? GetHeaderHeight(false) : 0;
  const int32_t y = point.v - top + scroll.v;
  const int32_t found = y >= 0 ? GetRowAtPosition(y, false) : 0;
  const int32_t x = point.h + scroll.h;
  const int32_t at = x >= 0 ? GetColumnAtPosition(x, false) : 0;
  *column = at >= 1 && at <= CountColumns() ? at : -1;
  *row = -1;
  shape->SetBounds(0, 0, 0, 0);
  if (found < 1 || found > CountRows()) return;
  const int32_t height = GetRowHeight(0, false);
  const int32_t rowTop = GetRowTop(found, false) - scroll.v + top;
  const int32_t width = cells->GetWidth();
  if (cellOnly) {
    *row = found;
    return;
  }
  if (mode == 2) {
    const int32_t half = height / 2;
    const bool upper = point.v < rowTop + half;
    shape->SetBounds(0, upper ? rowTop : rowTop + half, width, half - 1);
    *row = upper ? found : found + 1;
  } else if (mode == 1) {
    shape->SetBounds(0, rowTop, width, height);
    *row = found;
  } else {
    return;
  }
  dropRow_ = *row;
  dropFeedback_ = uint8_t(mode);
}

VRect VFormGridView::GetRowBandAt(int32_t v) const {
  VScrolledView* cells = CellsOfPane(GetCurrentPane());
  if (cells == nullptr) return VRect(0, 0, 0, 0);
  const int32_t header = AreColumnHeadersShown() ? GetHeaderHeight(false) : 0;
  const int32_t scroll = cells->GetScrollOffset().v;
  const int32_t y = v - header + scroll;
  const int32_t row = y >= 0 ? GetRowAtPosition(y, false) : 0;
  if (row < 1 || row > CountRows()) return VRect(0, 0, 0, 0);
  return VRect(0, header + GetRowTop(row, false) - scroll, cells->GetWidth(),
               GetRowHeight(row, false));
}

void VFormGridView::DrawDropFeedback(VPainter* painter) const {
  if (dropRow_ < 1 || dropRow_ > CountRows() || dropFeedback_ == 0) return;
  VScrolledView* cells = CellsOfPane(GetCurrentPane());
  if (cells == nullptr) return;
  const int32_t top = (AreColumnHeadersShown() ? GetHeaderHeight(false) : 0) +
                      GetRowTop(dropRow_, false) - cells->GetScrollOffset().v;
  const int32_t width = cells->GetWidth();
  if (dropFeedback_ == 1) {
    const int32_t height = GetRowHeight(0, false) - (horizontalLines != 0 ? 1 : 0);
    painter->SetPenColorRGB(kDropFeedbackColor);
    painter->FrameRectWH(0, top, width, height);
  } else {
    painter->SetFillColorRGB(kDropFeedbackColor);
    painter->FillShape(VRect(0, top, width, 2));
  }
}

// The feedback lies over the panes, which draw after the view's own
// content: it is drawn once the whole view is.
void VFormGridView::Draw(VPainter* painter) {
  VGridView::Draw(painter);
  if (!IsVisible() || dropFeedback_ == 0) return;
  painter->PushClip();
  painter->ClipToFrame(*this);
  DrawDropFeedback(painter);
  painter->PopClip();
}
