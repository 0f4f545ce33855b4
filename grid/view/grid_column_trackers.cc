#include "grid/view/grid_column_trackers.h"

#include <algorithm>
#include <cstdlib>

#include "drawing/painters/offscreen_painter.h"
#include "grid/view/grid_view.h"

namespace {

constexpr int32_t kBorderSlack = 3;    // pixels either side of a border
constexpr int32_t kDragThreshold = 4;  // a move beyond this starts a drag
constexpr int16_t kNoMaximumWidth = 32000;
constexpr uint32_t kMarkerColor = 0x000080;
constexpr int32_t kMarkerWidth = 2;
constexpr int32_t kImageBlend = 128;

bool Grabbable(const VGridView& view, int32_t column, bool resizableOnly) {
  const VGridColumn* c = view.GetColumn(column);
  return c != nullptr && view.IsColumnVisible(column) && (!resizableOnly || c->resizable != 0);
}

}  // namespace

int32_t FindResizedColumn(const VGridView& view, int32_t x, bool resizableOnly) {
  int32_t d = view.GetColumnAtPosition(x, false);
  if (d < 1 || d > view.CountColumns()) return 0;
  const int32_t left = view.GetColumnLeft(d, false);
  const int32_t width = view.GetColumnWidth(d, false);
  if (d > 1 && x - left <= kBorderSlack) {
    // The border on d's left belongs to the nearest visible column before
    // it; hidden columns there have no width of their own.
    const int32_t stop = std::max(1, view.GetColumnAtPosition(left - 1, false));
    int32_t k = d - 1;
    while (k >= stop && !Grabbable(view, k, resizableOnly)) --k;
    if (k < stop) return 0;
    d = k;
  } else if (left + width - x > kBorderSlack) {
    return 0;
  }
  if (resizableOnly && view.GetColumn(d)->resizable == 0) return 0;
  return d;
}

// ---- sizer ----

VGridColumnSizer::VGridColumnSizer(VGridView* view, int32_t column, int32_t x)
    : view_(view), column_(column), pointerX_(x) {
  const VGridColumn* c = view->GetColumn(column);
  width_ = view->IsColumnVisible(column) ? int16_t(view->GetColumnWidth(column, false)) : 0;
  minimumWidth_ = c != nullptr && c->minimumWidth >= 0 ? c->minimumWidth : 0;
  maximumWidth_ = c != nullptr && c->maximumWidth >= 0 ? c->maximumWidth : kNoMaximumWidth;
}

void VGridColumnSizer::Start(int32_t scroll, int32_t paneWidth, int32_t contentWidth) {
  const int32_t left = view_->GetColumnLeft(column_, false);
  minimumX_ = left + minimumWidth_ - scroll;
  maximumX_ = left + maximumWidth_ - scroll;
  keepRightEdge_ = scroll != 0 && scroll + paneWidth == contentWidth;
}

bool VGridColumnSizer::Track(int32_t dx) {
  pointerX_ += dx;
  int32_t width = width_ + dx;
  if (pointerX_ < minimumX_) width = minimumWidth_;
  else if (pointerX_ > maximumX_) width = maximumWidth_;
  width = std::clamp<int32_t>(width, minimumWidth_, maximumWidth_);
  if (width == width_) return false;
  width_ = int16_t(width);
  view_->SetColumnWidth(column_, width_);
  view_->Invalidate(0);
  return true;
}

// ---- dragger ----

VGridColumnDragger::VGridColumnDragger(VGridView* view, int32_t column, int32_t fixedColumns,
                                       int32_t x)
    : view_(view), column_(column), fixedColumns_(fixedColumns), startX_(x), pointerX_(x) {}

VGridColumnDragger::~VGridColumnDragger() = default;

void VGridColumnDragger::Start(int32_t scroll, int32_t paneWidth, int32_t contentWidth) {
  scroll_ = scroll;
  minimumX_ = 0;
  maximumX_ = std::min(paneWidth, contentWidth);
  const int32_t header = view_->GetHeaderHeight(false);
  imageRect_ = VRect(view_->GetColumnLeft(column_, false) - scroll, 0,
                     view_->GetColumnWidth(column_, false), header);
  MakeImages();
}

void VGridColumnDragger::MakeImages() {
  const int32_t header = view_->GetHeaderHeight(false);
  if (header <= 0 || maximumX_ <= 0 || imageRect_.GetWidth() <= 0) return;
  headerImage_ = std::make_unique<VOffscreenPainter>(imageRect_.GetWidth(), header, 32);
  view_->DrawColumnHeaderCell(headerImage_.get(), column_,
                              VRect(0, 0, imageRect_.GetWidth(), header), 0);
  rowImage_ = std::make_unique<VOffscreenPainter>(maximumX_, header, 32);
  for (int32_t k = 1; k <= view_->CountColumns(); ++k) {
    if (!view_->IsColumnVisible(k)) continue;
    const int32_t left = view_->GetColumnLeft(k, false) - scroll_;
    const int32_t width = view_->GetColumnWidth(k, false);
    if (left + width <= 0 || left >= maximumX_) continue;
    view_->DrawColumnHeaderCell(rowImage_.get(), k, VRect(left, 0, width, header), 0);
  }
}

void VGridColumnDragger::Track(int32_t dx) {
  pointerX_ += dx;
  if (!moved_) {
    if (std::abs(pointerX_ - startX_) <= kDragThreshold) return;
    moved_ = true;
    // The image follows the pointer from where the drag started.
    dx = pointerX_ - startX_;
  }
  imageRect_ = VRect(imageRect_.GetLeft() + dx, imageRect_.GetTop(), imageRect_.GetWidth(),
                     imageRect_.GetHeight());
}

int32_t VGridColumnDragger::GetDropPosition() const {
  if (pointerX_ <= minimumX_ || pointerX_ >= maximumX_) return 0;
  const int32_t x = pointerX_ + scroll_;
  int32_t n = view_->GetColumnAtPosition(x, false);
  if (n < 1) return view_->CountColumns() + 1;
  const int32_t middle = view_->GetColumnLeft(n, false) + view_->GetColumnWidth(n, false) / 2;
  return x > middle ? n + 1 : n;
}

int32_t VGridColumnDragger::GetNewPosition() const {
  if (!moved_ || column_ <= fixedColumns_) return 0;
  const int32_t p = GetDropPosition();
  if (p == 0 || p == column_ || p == column_ + 1) return 0;
  const int32_t position = p > column_ ? p - 1 : p;
  return position > fixedColumns_ ? position : 0;
}

void VGridColumnDragger::DrawFeedback(VPainter& target, int32_t left, int32_t top) const {
  if (!moved_ || !rowImage_ || !headerImage_) return;
  const int32_t header = view_->GetHeaderHeight(false);
  if (imageRect_.GetLeft() + imageRect_.GetWidth() <= minimumX_ ||
      imageRect_.GetLeft() >= maximumX_)
    return;
  // A working copy of the row, the marker, then the column's image over it
  // half transparent.
  VOffscreenPainter work(maximumX_, header, 32);
  const VRect whole(0, 0, maximumX_, header);
  rowImage_->CopyToPainter(whole, work, whole, kOffscreenCopy);
  const int32_t p = GetDropPosition();
  if (p > fixedColumns_ && p >= 1) {
    const int32_t last = view_->GetLastVisibleColumn();
    const int32_t x = p > view_->CountColumns() ? view_->GetColumnRight(last, false) - 3 - scroll_
                                                : view_->GetColumnLeft(p, false) - scroll_;
    work.SetFillColorRGB(kMarkerColor);
    work.PaintRect(x, 0, kMarkerWidth, header);
  }
  headerImage_->SetBlendOption(kImageBlend);
  headerImage_->CopyToPainter(VRect(0, 0, imageRect_.GetWidth(), header), work, imageRect_,
                              kOffscreenBlend);
  work.CopyToPainter(whole, target, VRect(left, top, maximumX_, header), kOffscreenCopy);
}
