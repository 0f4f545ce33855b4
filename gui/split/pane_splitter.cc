#include "gui/split/pane_splitter.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "drawing/looks/look_handler.h"
#include "gui/split/view_splitter.h"

namespace {

int32_t ScrollBarWidthOf(const VFrame* frame) {
  VLookHandler* look = frame->GetColorTable();
  return look != nullptr ? look->GetMetric(kMetricVScrollWidth) : 0;
}

// The edge frames that stay at the grid's outer edges when a row (column)
// of panes is split or merged: those along the top (left) edge and those
// along the bottom (right) edge.
constexpr SplitterAttachment kTopEdge[] = {kAttachTopLeftCorner, kAttachTopBand,
                                           kAttachTopRightCorner, kAttachVBarBox};
constexpr SplitterAttachment kBottomEdge[] = {kAttachBottomLeftCorner, kAttachBottomBand,
                                              kAttachBottomRightCorner, kAttachHBarBox};
constexpr SplitterAttachment kLeftEdge[] = {kAttachTopLeftCorner, kAttachLeftBand,
                                            kAttachBottomLeftCorner, kAttachHBarBox};
constexpr SplitterAttachment kRightEdge[] = {kAttachTopRightCorner, kAttachRightBand,
                                             kAttachBottomRightCorner, kAttachVBarBox};

}  // namespace

VPaneSplitter::VPaneSplitter(VView* parent, const VShape* rect) : VView(parent, rect) {
  bar_ = new (std::nothrow) VMultiSplitBar(this);
}

VPaneSplitter::~VPaneSplitter() {
  EndSharedDrawing();
  panes_.clear();
}

void VPaneSplitter::Close() {
  EndSharedDrawing();
  panes_.clear();
  VView::Close();
  bar_ = nullptr;
}

// --- Panes -----------------------------------------------------------------------------------

void VPaneSplitter::AddPane(VSplittedPane* pane) {
  if (pane == nullptr) return;
  if (std::find(panes_.begin(), panes_.end(), pane) == panes_.end()) panes_.push_back(pane);
}

void VPaneSplitter::SetFirstPane(VSplittedPane* pane, bool relayout) {
  columns_ = rows_ = 1;
  currentColumn_ = currentRow_ = 1;
  pane->SetPlace(1, 1);
  AddPane(pane);
  if (relayout) ResizePanes(0, 0);
}

VSplittedPane* VPaneSplitter::PaneAt(int16_t column, int16_t row) const {
  for (VSplittedPane* pane : panes_) {
    if (pane->GetColumn() == column && pane->GetRow() == row) return pane;
  }
  return nullptr;
}

void VPaneSplitter::SetCurrentPane(VSplittedPane* pane) {
  if (pane == nullptr) return;
  currentColumn_ = pane->GetColumn();
  currentRow_ = pane->GetRow();
}

bool VPaneSplitter::IsCurrentPane(const VSplittedPane* pane) const {
  return pane != nullptr && pane->GetColumn() == currentColumn_ && pane->GetRow() == currentRow_;
}

void VPaneSplitter::GetPanesExtent(int32_t* right, int32_t* bottom) const {
  *right = *bottom = 0;
  if (VSplittedPane* last = PaneAt(columns_, rows_)) {
    *right = last->GetLeft() + last->GetWidth();
    *bottom = last->GetTop() + last->GetHeight();
  }
}

int32_t VPaneSplitter::GetColumnWidth(int16_t column) const {
  VSplittedPane* pane = PaneAt(column, 1);
  return pane != nullptr ? pane->GetWidth() : 0;
}

int32_t VPaneSplitter::GetRowHeight(int16_t row) const {
  VSplittedPane* pane = PaneAt(1, row);
  return pane != nullptr ? pane->GetHeight() : 0;
}

bool VPaneSplitter::IsColumnFixed(int16_t column) const {
  return bar_ != nullptr && bar_->IsColumnFixed(column);
}

bool VPaneSplitter::IsRowFixed(int16_t row) const {
  return bar_ != nullptr && bar_->IsRowFixed(row);
}

void VPaneSplitter::ShowHScrollBars(bool show, bool relayout) {
  for (VSplittedPane* pane : panes_) {
    if (pane->GetRow() == rows_) pane->ShowHScrollBar(show, relayout);
  }
}

void VPaneSplitter::ShowVScrollBars(bool show, bool relayout) {
  for (VSplittedPane* pane : panes_) {
    if (pane->GetColumn() == columns_) pane->ShowVScrollBar(show, relayout);
  }
}

bool VPaneSplitter::IsHScrollBarShown() const {
  VSplittedPane* pane = PaneAt(1, rows_);
  VScrollBar* bar = pane != nullptr ? pane->GetHorizontalBar() : nullptr;
  return bar != nullptr && bar->IsVisible();
}

bool VPaneSplitter::IsVScrollBarShown() const {
  VSplittedPane* pane = PaneAt(columns_, 1);
  VScrollBar* bar = pane != nullptr ? pane->GetVerticalBar() : nullptr;
  return bar != nullptr && bar->IsVisible();
}

void VPaneSplitter::GetMinimumSizes(int16_t column, int16_t row, int32_t* left, int32_t* top,
                                    int32_t* right, int32_t* bottom) {
  *left = *top = *right = *bottom = minimumPane_;
  if (column == columns_ && IsVScrollBarShown()) *right += ScrollBarWidthOf(this);
  if (row == rows_ && IsHScrollBarShown()) *bottom += ScrollBarWidthOf(this);
}

int32_t VPaneSplitter::AdjustDividerPosition(bool, int16_t, int32_t position) { return position; }

// --- Layout and resizing ------------------------------------------------------------------------

void VPaneSplitter::LayoutPanes() {
  const int32_t t = thickness_;
  for (VSplittedPane* pane : std::vector<VSplittedPane*>(panes_)) {
    const int16_t k = pane->GetColumn(), r = pane->GetRow();
    const int32_t left = k == 1 ? 0 : bar_->GetColumnDividerPosition(k - 1) + t;
    const int32_t width = (k == columns_ ? GetWidth() : bar_->GetColumnDividerPosition(k)) - left;
    const int32_t top = r == 1 ? 0 : bar_->GetRowDividerPosition(r - 1) + t;
    const int32_t height = (r == rows_ ? GetHeight() : bar_->GetRowDividerPosition(r)) - top;
    pane->SetPosition(left, top, 0);
    pane->SetSize(std::max(0, width), std::max(0, height), 0);
  }
  Invalidate(1);
}

// Each part that is not fixed takes (new - F) / (old - F) of its size, F
// the fixed parts and the dividers; the first such part takes up what the
// truncation lost.  When the parts that are not fixed are all 0 wide there
// is nothing to share by: the last part takes the whole change.
void VPaneSplitter::ShareResize(std::vector<int32_t>* sizes, const std::vector<bool>& fixed,
                                int32_t oldTotal, int32_t newTotal, int32_t t) {
  const int32_t n = int32_t(sizes->size());
  const int32_t dividers = t * (n - 1);
  int32_t F = dividers;
  for (int32_t i = 0; i < n; ++i) {
    if (fixed[i]) F += (*sizes)[i];
  }
  if (F == oldTotal) F = dividers;
  bool anyFree = false;
  if (oldTotal - F != 0) {
    const long double factor = static_cast<long double>(newTotal - F) / (oldTotal - F);
    for (int32_t i = 0; i < n; ++i) {
      if (fixed[i]) continue;
      anyFree = true;
      (*sizes)[i] = static_cast<int32_t>(factor * (*sizes)[i]);
    }
  }
  int32_t total = dividers;
  for (int32_t size : *sizes) total += size;
  if (oldTotal - F == 0) {
    (*sizes)[n - 1] = std::max(0, (*sizes)[n - 1] + newTotal - total);
    return;
  }
  if (!anyFree) return;
  for (int32_t i = 0; i < n; ++i) {
    if (fixed[i]) continue;
    (*sizes)[i] += newTotal - total;
    break;
  }
}

void VPaneSplitter::ResizePanes(int32_t oldWidth, int32_t oldHeight) {
  if (oldWidth == 0 && oldHeight == 0) GetPanesExtent(&oldWidth, &oldHeight);
  const int32_t W = GetWidth(), H = GetHeight(), t = thickness_;
  if (bar_ != nullptr) {
    bar_->SetPosition(0, 0, 0);
    bar_->SetSize(W, H, 0);
  }
  if (panes_.size() == 1) {
    panes_.front()->SetPosition(0, 0, 0);
    panes_.front()->SetSize(W, H, 0);
    return;
  }
  if (bar_ == nullptr || panes_.empty()) return;
  bar_->SetKeptSorted(false);
  if (columns_ >= 2 && oldWidth != W) {
    std::vector<int32_t> widths;
    std::vector<bool> fixed;
    for (int16_t k = 1; k <= columns_; ++k) {
      widths.push_back(GetColumnWidth(k));
      fixed.push_back(IsColumnFixed(k));
    }
    ShareResize(&widths, fixed, oldWidth, W, t);
    int32_t sum = 0;
    for (int16_t i = 1; i < columns_; ++i) {
      sum += widths[i - 1];
      bar_->SetColumnDividerPosition(i, int16_t(sum + t * (i - 1)));
    }
  }
  if (rows_ >= 2 && oldHeight != H) {
    std::vector<int32_t> heights;
    std::vector<bool> fixed;
    for (int16_t r = 1; r <= rows_; ++r) {
      heights.push_back(GetRowHeight(r));
      fixed.push_back(IsRowFixed(r));
    }
    ShareResize(&heights, fixed, oldHeight, H, t);
    int32_t sum = 0;
    for (int16_t i = 1; i < rows_; ++i) {
      sum += heights[i - 1];
      bar_->SetRowDividerPosition(i, int16_t(sum + t * (i - 1)));
    }
  }
  bar_->SetKeptSorted(true);
  LayoutPanes();
}

void VPaneSplitter::SetSize(int32_t width, int32_t height, int16_t redraw) {
  const int32_t oldWidth = GetWidth(), oldHeight = GetHeight();
  VView::SetSize(width, height, redraw);
  if (width != oldWidth || height != oldHeight) ResizePanes(oldWidth, oldHeight);
}

// --- Scrolling
// ------------------------------------------------------------------------------------

void VPaneSplitter::ScrollPaneBy(VSplittedPane* pane, int32_t dx, int32_t dy) {
  if (pane == nullptr) return;
  ScrollPane(dx, dy, pane->GetColumn(), pane->GetRow(), kScrollDrawNow, true);
}

void VPaneSplitter::ScrollPane(int32_t dx, int32_t dy, int16_t column, int16_t row, int16_t mode,
                               bool clamp) {
  VSplittedPane* named = PaneAt(column, row);
  if (named == nullptr) return;
  VScrolledView* view = named->GetScrolledView(false);
  if (view != nullptr) {
    dx = view->ClampHorizontalDelta(dx);
    if (clamp) dy = view->ClampVerticalDelta(dy);
  }
  const int16_t barMode = mode == kScrollDrawNow ? int16_t(0) : mode;
  if (dx != 0) {
    VSplittedPane* last = PaneAt(column, rows_);
    VScrollBar* bar = last != nullptr ? last->GetHorizontalBar() : nullptr;
    if (bar != nullptr) bar->SetValue(bar->GetValue() + dx, barMode);
  }
  if (dy != 0) {
    VSplittedPane* last = PaneAt(columns_, row);
    VScrollBar* bar = last != nullptr ? last->GetVerticalBar() : nullptr;
    if (bar != nullptr) bar->SetValue(bar->GetValue() + dy, barMode);
  }
  struct Affected {
    VSplittedPane* pane;
    int32_t dx, dy;
  };
  std::vector<Affected> affected;
  for (VSplittedPane* pane : panes_) {
    const int32_t pdx = dx != 0 && pane->GetColumn() == column ? dx : 0;
    const int32_t pdy = dy != 0 && pane->GetRow() == row ? dy : 0;
    if (pdx != 0 || pdy != 0) affected.push_back({pane, pdx, pdy});
  }
  if (affected.empty()) return;
  VPainter* painter = nullptr;
  const bool shared = sharedPainter_ != nullptr;
  if (mode == kScrollDrawNow) {
    painter = sharedPainter_;
    if (painter == nullptr) {
      painter = GetPainter();
      if (painter != nullptr) {
        VRegion visible;
        GetVisibleRegion(&visible);
        visible.Offset(-GetWindowPosition().h, -GetWindowPosition().v);
        painter->PushClip();
        painter->SetClipRegion(visible);
        painter->BeginBuffering(VRect(0, 0, GetWidth(), GetHeight()));
      }
    }
  }
  // Without anything to draw through (no window yet), the scroll is drawn
  // at the next update, as the other modes leave it.
  if (painter == nullptr) {
    const int16_t invalidate = mode == kScrollDrawNow ? int16_t(1) : mode;
    for (const Affected& a : affected) {
      VScrolledView* own = a.pane->GetScrolledView(false);
      int32_t pdx = a.dx, pdy = a.dy;
      if (own != nullptr) {
        pdx = own->ClampHorizontalDelta(pdx);
        if (clamp) pdy = own->ClampVerticalDelta(pdy);
      }
      a.pane->ScrollBy(pdx, pdy);
      a.pane->Invalidate(invalidate);
    }
    return;
  }
  VRegion update;
  for (const Affected& a : affected) {
    VSplittedPane* pane = a.pane;
    painter->MoveOrigin(pane->GetLeft(), pane->GetTop());
    if (regionDrawing_ != 0) {
      for (VFrame* child : pane->Children()) {
        const bool still = (child == pane->GetHorizontalBar() && a.dx == 0) ||
                           (child == pane->GetVerticalBar() && a.dy == 0);
        child->SetRedrawAfterScroll(child->IsVisible() && !still);
      }
      const int16_t table =
          GetColorTableIndex() != -2 ? GetColorTableIndex() : painter->GetColorTableIndex();
      painter->SetColorTable(table);
      pane->ScrollWithPainter(painter, a.dx, a.dy);
      for (VFrame* child : pane->Children()) {
        if (!child->GetRedrawAfterScroll()) continue;
        child->SetRedrawAfterScroll(false);
        if (!child->IsVisible()) continue;
        painter->MoveOrigin(child->GetLeft(), child->GetTop());
        child->Draw(painter);
        painter->RestoreOrigin();
        update.Union(VRect(pane->GetLeft() + child->GetLeft(), pane->GetTop() + child->GetTop(),
                           child->GetWidth(), child->GetHeight()));
      }
    } else {
      pane->ScrollBy(a.dx, a.dy);
      pane->Draw(painter);
      update.Union(VRect(pane->GetLeft(), pane->GetTop(), pane->GetWidth(), pane->GetHeight()));
    }
    painter->RestoreOrigin();
  }
  // Only what was drawn goes to the screen: the buffer, older than the
  // pixels the scrolls moved, is never copied back over them (an empty
  // region ends the buffering and copies nothing).
  painter->FlushRegion(update, shared);
  if (!shared) {
    painter->PopClip();
    EndDrawing();
  }
}

void VPaneSplitter::BeginSharedDrawing() {
  if (sharedPainter_ != nullptr) return;
  VPainter* painter = GetPainter();
  if (painter == nullptr) return;
  painter->PushClip();
  painter->ClipToFrame(*this);
  painter->BeginBuffering(VRect(0, 0, GetWidth(), GetHeight()));
  sharedPainter_ = painter;
}

void VPaneSplitter::EndSharedDrawing() {
  if (sharedPainter_ == nullptr) return;
  VPainter* painter = sharedPainter_;
  sharedPainter_ = nullptr;
  // Each scroll of the sequence flushed what it drew; the rest of the buffer
  // is older than the pixels they moved.
  painter->FlushRegion(VRegion(), false);
  painter->PopClip();
  EndDrawing();
}

// --- Dividers
// --------------------------------------------------------------------------------------

void VPaneSplitter::MoveDivider(intptr_t data) {
  const int32_t packed = int32_t(data);
  const int32_t signedPosition = int16_t(uint32_t(packed) >> 16);
  const int32_t d = int16_t(uint32_t(packed) & 0xFFFF);
  const bool rows = signedPosition < 0;
  const int32_t p = std::abs(signedPosition);
  const int32_t t = thickness_;
  const int32_t index =
      rows ? bar_->FindRowDivider(int16_t(p)) : bar_->FindColumnDivider(int16_t(p));
  if (index < 1) {
    DividerDragged();
    return;
  }
  const int32_t count = rows ? bar_->CountRowDividers() : bar_->CountColumnDividers();
  const auto position = [&](int32_t i) -> int32_t {
    return rows ? bar_->GetRowDividerPosition(i) : bar_->GetColumnDividerPosition(i);
  };
  const int32_t lower = index == 1 ? 0 : position(index - 1);
  int32_t upper;
  if (index < count) {
    upper = position(index + 1) - t;
  } else {
    upper = (rows ? GetHeight() : GetWidth()) - t;
    if (rows ? IsHScrollBarShown() : IsVScrollBarShown()) upper -= ScrollBarWidthOf(this);
  }
  int32_t minLeft = 0, minTop = 0, minRight = 0, minBottom = 0;
  if (rows) {
    GetMinimumSizes(1, int16_t(index), &minLeft, &minTop, &minRight, &minBottom);
  } else {
    GetMinimumSizes(int16_t(index), 1, &minLeft, &minTop, &minRight, &minBottom);
  }
  const int32_t nearMinimum = rows ? minTop : minLeft;
  const int32_t farMinimum = rows ? minBottom : minRight;
  const int32_t moved = AdjustDividerPosition(rows, int16_t(index), p + d);
  if (moved != p) {
    const int32_t low = lower + (index == 1 ? 0 : t) + nearMinimum;
    if (low <= moved && moved <= upper - farMinimum) {
      if (rows) {
        bar_->MoveRowDivider(int16_t(p), int16_t(moved));
      } else {
        bar_->MoveColumnDivider(int16_t(p), int16_t(moved));
      }
      LayoutPanes();
    } else {
      RemoveDivider(rows, int16_t(index));
    }
  }
  DividerDragged();
}

void VPaneSplitter::RemoveDividerAt(int32_t position) {
  if (bar_ == nullptr || position == 0) return;
  if (position < 0) {
    const int32_t index = bar_->FindRowDivider(int16_t(-position));
    if (index > 0) RemoveDivider(true, int16_t(index));
  } else {
    const int32_t index = bar_->FindColumnDivider(int16_t(position));
    if (index > 0) RemoveDivider(false, int16_t(index));
  }
}

bool VPaneSplitter::AddDivider(bool rows, int16_t n, int32_t o, bool adjust, bool fixed) {
  if (bar_ == nullptr) return false;
  if (adjust) o = AdjustDividerPosition(rows, n, o);
  if (o < 1) return false;
  const int32_t t = thickness_;
  VSplittedPane* first = rows ? PaneAt(1, n) : PaneAt(n, 1);
  if (first == nullptr) return false;
  const int32_t size = rows ? first->GetHeight() : first->GetWidth();
  const int32_t minimum = rows ? first->GetMinimumPaneHeight() : first->GetMinimumPaneWidth();
  if (size < o || (minimum != -1 && (size - t) / 2 < minimum)) return false;
  if (rows) {
    bar_->AddRowDivider(int16_t(first->GetTop() + o), fixed);
  } else {
    bar_->AddColumnDivider(int16_t(first->GetLeft() + o), fixed);
  }
  VFrame* focused = GetFocusedFrame();
  const bool active = IsParentActive();
  VComputingPainter measuring;
  for (VSplittedPane* pane : panes_) {
    if (rows && pane->GetRow() >= n) pane->SetPlace(pane->GetColumn(), int16_t(pane->GetRow() + 1));
    if (!rows && pane->GetColumn() >= n) {
      pane->SetPlace(int16_t(pane->GetColumn() + 1), pane->GetRow());
    }
  }
  if (rows) {
    ++rows_;
    if (currentRow_ >= n) ++currentRow_;
  } else {
    ++columns_;
    if (currentColumn_ >= n) ++currentColumn_;
  }
  const int16_t across = rows ? columns_ : rows_;
  for (int16_t k = 1; k <= across; ++k) {
    VSplittedPane* s = rows ? PaneAt(k, int16_t(n + 1)) : PaneAt(int16_t(n + 1), k);
    if (s == nullptr) continue;
    const SplitterAttachment* nearEdge = rows ? kTopEdge : kLeftEdge;
    const SplitterAttachment* farEdge = rows ? kBottomEdge : kRightEdge;
    VFrame* nearFrames[4];
    VFrame* farFrames[4];
    for (int i = 0; i < 4; ++i) {
      nearFrames[i] = s->DetachAttached(nearEdge[i]);
      farFrames[i] = s->DetachAttached(farEdge[i]);
    }
    const bool hadNearBand = nearFrames[1] != nullptr;
    const int32_t nearBandSize =
        hadNearBand ? (rows ? nearFrames[1]->GetHeight() : nearFrames[1]->GetWidth()) : 0;
    auto* fresh = static_cast<VSplittedPane*>(s->Clone(this, &measuring));
    if (fresh != nullptr) {
      if (rows) {
        VScrollBar* vBar = s->GetVerticalBar();
        fresh->ShowVScrollBar(vBar != nullptr && vBar->IsVisible(), false);
        fresh->ShowHScrollBar(false, false);
      } else {
        VScrollBar* hBar = s->GetHorizontalBar();
        fresh->ShowHScrollBar(hBar != nullptr && hBar->IsVisible(), false);
        fresh->ShowVScrollBar(false, false);
      }
      for (int i = 0; i < 4; ++i) {
        if (nearFrames[i] != nullptr) fresh->SetAttached(nearEdge[i], nearFrames[i], false);
      }
    }
    for (int i = 0; i < 4; ++i) {
      if (farFrames[i] != nullptr) s->SetAttached(farEdge[i], farFrames[i], false);
    }
    if (fresh != nullptr) {
      if (rows) {
        fresh->SetPlace(k, n);
        fresh->SetPosition(s->GetLeft(), s->GetTop(), 0);
        fresh->SetSize(s->GetWidth(), o, 0);
      } else {
        fresh->SetPlace(n, k);
        fresh->SetPosition(s->GetLeft(), s->GetTop(), 0);
        fresh->SetSize(o, s->GetHeight(), 0);
      }
      fresh->SetActiveState(active);
      AddPane(fresh);
    }
    const int32_t step = t + o;
    const int32_t scroll = step - (n == 1 && hadNearBand ? nearBandSize : 0);
    if (rows) {
      s->SetPosition(s->GetLeft(), s->GetTop() + step, 0);
      s->SetSize(s->GetWidth(), s->GetHeight() - step, 0);
      s->VViewScroller::ScrollBy(0, scroll, int16_t(1));
    } else {
      s->SetPosition(s->GetLeft() + step, s->GetTop(), 0);
      s->SetSize(s->GetWidth() - step, s->GetHeight(), 0);
      s->VViewScroller::ScrollBy(scroll, 0, int16_t(1));
    }
  }
  if (focused != nullptr && GetFocusedFrame() != focused) focused->FocusGained();
  return true;
}

void VPaneSplitter::RemoveDivider(bool rows, int16_t i) {
  if (bar_ == nullptr) return;
  const int16_t count = rows ? rows_ : columns_;
  if (i < 1 || i >= count) return;
  // The removed row (column) is i + 1: the current place drops with those
  // after it and stays on a pane that exists.
  int16_t& current = rows ? currentRow_ : currentColumn_;
  if (current > i) --current;
  if (rows) {
    bar_->DeleteRowDivider(i);
  } else {
    bar_->DeleteColumnDivider(i);
  }
  const int16_t across = rows ? columns_ : rows_;
  const SplitterAttachment* nearEdge = rows ? kTopEdge : kLeftEdge;
  const SplitterAttachment* farEdge = rows ? kBottomEdge : kRightEdge;
  const bool removedIsLast = i + 1 == count;
  for (int16_t k = 1; k <= across; ++k) {
    VSplittedPane* r = rows ? PaneAt(k, int16_t(i + 1)) : PaneAt(int16_t(i + 1), k);
    VSplittedPane* s = rows ? PaneAt(k, i) : PaneAt(i, k);
    if (r == nullptr || s == nullptr) continue;
    const auto moveEdge = [&](const SplitterAttachment* edge) {
      for (int e = 0; e < 4; ++e) {
        VFrame* frame = r->DetachAttached(edge[e]);
        if (frame != nullptr) s->SetAttached(edge[e], frame, false);
      }
    };
    if (i == 1) moveEdge(nearEdge);
    // The removed pane's far-edge frames (footers, the boxes of its bar)
    // stay at the grid's far edge with the pane that takes its place.
    if (removedIsLast) moveEdge(farEdge);
    VScrollBar* bar = rows ? r->GetHorizontalBar() : r->GetVerticalBar();
    const bool hadBar = bar != nullptr;
    panes_.erase(std::remove(panes_.begin(), panes_.end(), r), panes_.end());
    r->Close();
    delete r;
    if (hadBar) {
      if (rows) {
        s->ShowHScrollBar(true, false);
      } else {
        s->ShowVScrollBar(true, false);
      }
    }
  }
  for (VSplittedPane* pane : panes_) {
    if (rows && pane->GetRow() > i + 1)
      pane->SetPlace(pane->GetColumn(), int16_t(pane->GetRow() - 1));
    if (!rows && pane->GetColumn() > i + 1) {
      pane->SetPlace(int16_t(pane->GetColumn() - 1), pane->GetRow());
    }
  }
  if (rows) {
    --rows_;
  } else {
    --columns_;
  }
  LayoutPanes();
}

bool VPaneSplitter::DragSplitArea(VSplitArea* area, VClic& click) {
  if (area == nullptr) return false;
  auto* pane = dynamic_cast<VSplittedPane*>(area->GetParent());
  if (pane == nullptr) return false;
  int32_t minLeft = 0, minTop = 0, minRight = 0, minBottom = 0;
  GetMinimumSizes(pane->GetColumn(), pane->GetRow(), &minLeft, &minTop, &minRight, &minBottom);
  const int32_t t = thickness_;
  click.Set(area->GetLeft() + pane->GetLeft(), area->GetTop() + pane->GetTop());
  if (area->IsHorizontal()) {
    const int32_t start = area->GetTop() + pane->GetTop();
    const int32_t f = VSplitDragger::RunDrag(this, click, start, pane->GetTop(),
                                             pane->GetTop() + pane->GetHeight() - t, true);
    if (f > minTop && start + f > pane->GetTop() + minTop &&
        start + f < pane->GetTop() + pane->GetHeight() - minBottom) {
      return AddDivider(true, pane->GetRow(), f, false, false);
    }
    return false;
  }
  const int32_t start = area->GetLeft() + pane->GetLeft();
  const int32_t f = VSplitDragger::RunDrag(this, click, start, pane->GetLeft(),
                                           pane->GetLeft() + pane->GetWidth() - t, false);
  if (f > minLeft && start + f > pane->GetLeft() + minLeft &&
      start + f < pane->GetLeft() + pane->GetWidth() - minRight) {
    return AddDivider(false, pane->GetColumn(), f, false, false);
  }
  return false;
}

// --- Notifications
// --------------------------------------------------------------------------------

bool VPaneSplitter::Notify(VFrame* sender, int32_t code, intptr_t data) {
  if (parent_ == nullptr) return false;
  switch (code) {
    case kNotifyScrollH:
      ScrollPaneBy(dynamic_cast<VSplittedPane*>(sender), int32_t(data), 0);
      return true;
    case kNotifyScrollV:
      ScrollPaneBy(dynamic_cast<VSplittedPane*>(sender), 0, int32_t(data));
      return true;
    case kNotifyScrollDrag:
      ScrollPaneBy(dynamic_cast<VSplittedPane*>(sender), int16_t(uint32_t(data) >> 16),
                   int16_t(uint32_t(data) & 0xFFFF));
      return true;
    case kNotifyRelayout: ResizePanes(0, 0); return true;
    case kNotifySplitAreaClicked:
      return DragSplitArea(dynamic_cast<VSplitArea*>(sender), *reinterpret_cast<VClic*>(data));
    case kNotifyDividerDragged: MoveDivider(data); return data != 0;
    case kNotifySplitBarMultiClick: RemoveDividerAt(int32_t(data)); return data != 0;
    case kNotifyWhichViewHasFocus: {
      auto* answer = reinterpret_cast<VScrolledView**>(data);
      for (VSplittedPane* pane : panes_) {
        pane->Notify(this, code, data);
        if (*answer != nullptr) break;
      }
      return true;
    }
    case kNotifyScrollBegin: BeginSharedDrawing(); return true;
    case kNotifyScrollEnd: EndSharedDrawing(); return true;
    default: return VView::Notify(sender, code, data);
  }
}
