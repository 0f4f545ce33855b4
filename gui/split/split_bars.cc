#include "gui/split/split_bars.h"

#include <new>

#include "drawing/looks/look_handler.h"
#include "gui/split/pane_splitter.h"

// --- Split areas -----------------------------------------------------------------

VSplitArea::VSplitArea(VView* parent, bool horizontal)
    : VFrame(parent, nullptr), horizontal_(horizontal) {
  SetCursorId(horizontal ? kCursorSplitUpDown : kCursorSplitLeftRight);
}

void VSplitArea::DrawContent(VPainter* painter) {
  painter->DrawPlaceholder(horizontal_ ? 24 : 25, 0, 0, 0, GetWidth(), GetHeight(), nullptr);
}

bool VSplitArea::DoClick(VClic& click) {
  if (parent_ != nullptr) {
    parent_->Notify(this, kNotifySplitAreaClicked, reinterpret_cast<intptr_t>(&click));
  }
  return true;
}

VFrame* VSplitArea::Clone(VView* parent, VPainter* painter) {
  auto* copy = new (std::nothrow) VSplitArea(parent, horizontal_ != 0);
  if (copy != nullptr) copy->CopyFrom(*this, painter);
  return copy;
}

// --- Split bars -------------------------------------------------------------------

VSplitBar::VSplitBar(VView* parent, bool horizontal)
    : VFrame(parent, nullptr), horizontal_(horizontal) {
  SetCursorId(horizontal ? kCursorSplitUpDown : kCursorSplitLeftRight);
}

void VSplitBar::DrawContent(VPainter* painter) {
  const int32_t w = GetWidth(), h = GetHeight();
  const int32_t faceW = horizontal_ ? w - 1 : w;
  const int32_t faceH = horizontal_ ? h : h - 1;
  painter->DrawPlaceholder(0, 0, 0, 0, faceW, faceH, nullptr);
  painter->DrawPlaceholder(16, 0, 0, 0, faceW, faceH, nullptr);
  painter->SetPenColorIndex(kLookFrame);
  painter->SetPenSize(1);
  if (horizontal_) {
    painter->FrameRectWH(w - 1, 0, 0, h);
  } else {
    painter->FrameRectWH(0, h - 1, w, 0);
  }
}

bool VSplitBar::DoClick(VClic& click) {
  if (click.IsMultiClick()) {
    Notify(this, kNotifySplitBarMultiClick, 0);
  } else {
    Notify(this, kNotifySplitBarClicked, reinterpret_cast<intptr_t>(&click));
  }
  return true;
}

VFrame* VSplitBar::Clone(VView* parent, VPainter* painter) {
  auto* copy = new (std::nothrow) VSplitBar(parent, horizontal_ != 0);
  if (copy != nullptr) copy->CopyFrom(*this, painter);
  return copy;
}

// --- The multiple split bar ---------------------------------------------------------

VMultiSplitBar::VMultiSplitBar(VPaneSplitter* parent) : VFrame(parent, nullptr) {
  rows_.SetSorted(true);
  columns_.SetSorted(true);
  rowLocks_.LinkTo(&rows_);
  columnLocks_.LinkTo(&columns_);
}

int32_t VMultiSplitBar::Thickness() const {
  auto* owner = dynamic_cast<VPaneSplitter*>(parent_);
  return owner != nullptr ? owner->GetBarThickness() : kSplitBarThickness;
}

// The linked lock array gets its element with the position; positions come
// in increasing order, so the new one is the last after the sort.
void VMultiSplitBar::AddRowDivider(int16_t position, bool fixed) {
  const int32_t index = rows_.AppendWord(position, true);
  if (index > 0) rowLocks_.FromBoolean(fixed, rows_.Find(position, 1, true, 0));
}

void VMultiSplitBar::AddColumnDivider(int16_t position, bool fixed) {
  const int32_t index = columns_.AppendWord(position, true);
  if (index > 0) columnLocks_.FromBoolean(fixed, columns_.Find(position, 1, true, 0));
}

void VMultiSplitBar::MoveRowDivider(int16_t oldPosition, int16_t newPosition) {
  const int32_t index = FindRowDivider(oldPosition);
  if (index > 0) rows_.FromWord(newPosition, index);
}

void VMultiSplitBar::MoveColumnDivider(int16_t oldPosition, int16_t newPosition) {
  const int32_t index = FindColumnDivider(oldPosition);
  if (index > 0) columns_.FromWord(newPosition, index);
}

void VMultiSplitBar::SetRowDividerPosition(int32_t index, int16_t position) {
  rows_.FromWord(position, index);
}

void VMultiSplitBar::SetColumnDividerPosition(int32_t index, int16_t position) {
  columns_.FromWord(position, index);
}

int16_t VMultiSplitBar::GetRowDividerPosition(int32_t index) const { return rows_.GetWord(index); }

int16_t VMultiSplitBar::GetColumnDividerPosition(int32_t index) const {
  return columns_.GetWord(index);
}

int32_t VMultiSplitBar::FindRowDivider(int16_t position) const {
  return rows_.Find(position, 1, true, 0);
}

int32_t VMultiSplitBar::FindColumnDivider(int16_t position) const {
  return columns_.Find(position, 1, true, 0);
}

// Deleting does not follow the links: both arrays lose the element.
void VMultiSplitBar::DeleteRowDivider(int32_t index) {
  if (index < 1 || index > rows_.GetCount()) return;
  rows_.DeleteElements(index, 1);
  rowLocks_.DeleteElements(index, 1);
}

void VMultiSplitBar::DeleteColumnDivider(int32_t index) {
  if (index < 1 || index > columns_.GetCount()) return;
  columns_.DeleteElements(index, 1);
  columnLocks_.DeleteElements(index, 1);
}

bool VMultiSplitBar::IsRowFixed(int32_t index) const {
  if (index == rows_.GetCount() + 1) return lastRowFixed_ != 0;
  return rowLocks_.GetBoolean(index);
}

bool VMultiSplitBar::IsColumnFixed(int32_t index) const {
  if (index == columns_.GetCount() + 1) return lastColumnFixed_ != 0;
  return columnLocks_.GetBoolean(index);
}

void VMultiSplitBar::SetKeptSorted(bool flag) {
  rows_.SetSorted(flag);
  columns_.SetSorted(flag);
}

int32_t VMultiSplitBar::RowDividerAt(const VPoint& point) const {
  const int32_t t = Thickness();
  for (int32_t i = 1; i <= rows_.GetCount(); ++i) {
    const int32_t p = rows_.GetWord(i);
    if (p <= point.v && point.v <= p + t) return p;
  }
  return 0;
}

int32_t VMultiSplitBar::ColumnDividerAt(const VPoint& point) const {
  const int32_t t = Thickness();
  for (int32_t i = 1; i <= columns_.GetCount(); ++i) {
    const int32_t p = columns_.GetWord(i);
    if (p > point.h) break;
    if (point.h <= p + t) return p;
  }
  return 0;
}

bool VMultiSplitBar::ContainsLocalPoint(const VPoint& point) const {
  if (!VFrame::ContainsLocalPoint(point)) return false;
  return RowDividerAt(point) != 0 || ColumnDividerAt(point) != 0;
}

bool VMultiSplitBar::ContainsPoint(const VPoint& point) const {
  if (!VFrame::ContainsPoint(point)) return false;
  const VPoint local{point.h - left_, point.v - top_};
  return RowDividerAt(local) != 0 || ColumnDividerAt(local) != 0;
}

VFrame* VMultiSplitBar::HitTest(const VClic& click, bool) {
  if (!IsVisible()) return nullptr;
  const VPoint at{click.h, click.v};
  if (RowDividerAt(at) != 0 || ColumnDividerAt(at) != 0) return this;
  return nullptr;
}

// A divider can be dragged when its lock is clear and it is not the last
// one while the last row (column) keeps its size.
bool VMultiSplitBar::CanDragRow(int32_t index) const {
  if (index < 1 || rowLocks_.GetBoolean(index)) return false;
  return !(index == rows_.GetCount() && lastRowFixed_ != 0);
}

bool VMultiSplitBar::CanDragColumn(int32_t index) const {
  if (index < 1 || columnLocks_.GetBoolean(index)) return false;
  return !(index == columns_.GetCount() && lastColumnFixed_ != 0);
}

int32_t VMultiSplitBar::GetCursorIdAt(const VPoint& point) const {
  const int32_t row = RowDividerAt(point);
  if (row != 0) return CanDragRow(FindRowDivider(int16_t(row))) ? kCursorSplitUpDown : 0;
  const int32_t column = ColumnDividerAt(point);
  if (column != 0) {
    return CanDragColumn(FindColumnDivider(int16_t(column))) ? kCursorSplitLeftRight : 0;
  }
  return 0;
}

void VMultiSplitBar::DrawContent(VPainter* painter) {
  const int32_t t = Thickness(), w = GetWidth(), h = GetHeight();
  const auto drawOne = [&](int32_t left, int32_t top, int32_t width, int32_t height, bool row) {
    if (t > 3) {
      painter->DrawPlaceholder(0, 0, left, top, width, height, nullptr);
      painter->DrawPlaceholder(16, 0, left, top, width, height, nullptr);
      painter->SetPenColorIndex(kLookFrame);
      painter->SetPenSize(1);
      if (row) {
        painter->FrameRectWH(w - 1, top, 0, t);
      } else {
        painter->FrameRectWH(left, h - 1, t, 0);
      }
    } else {
      painter->SetFillColorIndex(kLookFrame);
      painter->PaintRect(left, top, width, height);
    }
  };
  for (int32_t i = 1; i <= rows_.GetCount(); ++i) drawOne(0, rows_.GetWord(i), w - 1, t, true);
  for (int32_t i = 1; i <= columns_.GetCount(); ++i) {
    drawOne(columns_.GetWord(i), 0, t, h - 1, false);
  }
}

bool VMultiSplitBar::DoClick(VClic& click) {
  const VPoint at{click.h, click.v};
  bool horizontal = true;
  int32_t position = RowDividerAt(at);
  int32_t index = 0, count = 0;
  if (position != 0) {
    index = FindRowDivider(int16_t(position));
    count = rows_.GetCount();
    if (!CanDragRow(index)) return true;
  } else {
    position = ColumnDividerAt(at);
    if (position == 0) return false;
    horizontal = false;
    index = FindColumnDivider(int16_t(position));
    count = columns_.GetCount();
    if (!CanDragColumn(index)) return true;
  }
  const int32_t signedPosition = horizontal ? -position : position;
  if (click.IsMultiClick()) {
    Notify(this, kNotifySplitBarMultiClick, signedPosition);
    return true;
  }
  const int32_t t = Thickness();
  const auto at_index = [&](int32_t i) -> int32_t {
    return horizontal ? rows_.GetWord(i) : columns_.GetWord(i);
  };
  const int32_t minimum = index == 1 ? 0 : at_index(index - 1) + t;
  int32_t maximum;
  if (index == count) {
    maximum = (horizontal ? GetHeight() : GetWidth()) - t;
    auto* owner = dynamic_cast<VPaneSplitter*>(parent_);
    const bool bar =
        owner != nullptr && (horizontal ? owner->IsHScrollBarShown() : owner->IsVScrollBarShown());
    if (bar) {
      VLookHandler* look = GetColorTable();
      maximum -= look != nullptr ? look->GetMetric(kMetricVScrollWidth) : 0;
    }
  } else {
    maximum = at_index(index + 1) - t;
  }
  const int32_t d = VSplitDragger::RunDrag(this, click, position, minimum, maximum, horizontal);
  const intptr_t packed =
      intptr_t(int32_t(uint32_t(signedPosition) << 16 | (uint32_t(d) & 0xFFFF)));
  Notify(this, kNotifyDividerDragged, packed);
  return true;
}

// --- The split dragger ----------------------------------------------------------------

VSplitDragger::VSplitDragger(VFrame* source, const VClic& click, int32_t start, int32_t minimum,
                             int32_t maximum, bool horizontal)
    : VDragger(source, click),
      horizontal_(horizontal),
      current_(start),
      drawn_(start),
      minimum_(minimum),
      maximum_(maximum) {
  if (horizontal) {
    feedback_ = VRect(0, start, source->GetWidth(), kSplitBarThickness);
  } else {
    feedback_ = VRect(start, 0, kSplitBarThickness, source->GetHeight());
  }
}

VSplitDragger::~VSplitDragger() = default;

int32_t VSplitDragger::RunDrag(VFrame* source, const VClic& click, int32_t start, int32_t minimum,
                               int32_t maximum, bool horizontal) {
  VSplitDragger drag(source, click, start, minimum, maximum, horizontal);
  drag.Run();

  const VPoint from = drag.GetSourcePosition(2);
  const VPoint to = drag.GetMousePosition(2);
  return horizontal ? to.v - from.v : to.h - from.h;
}

void VSplitDragger::TrackDrag(VFrame*, VFrame*, int32_t dx, int32_t dy, DragDropInfo*) {
  const int32_t delta = horizontal_ ? dy : dx;
  current_ += delta;
  if (drawn_ <= minimum_ && delta < 0) return;
  if (drawn_ >= maximum_ && delta >= 1) return;
  const int32_t next = current_ < minimum_ ? minimum_ : (current_ < maximum_ ? current_ : maximum_);
  if (next == drawn_) return;
  HideFeedback(true);
  drawn_ = next;
  if (horizontal_) {
    feedback_.SetLocation(0, next);
  } else {
    feedback_.SetLocation(next, 0);
  }
  HideFeedback(false);
}

void VSplitDragger::HideFeedback(bool) {
  VFrame* source = GetSourceFrame();
  VPainter* painter = source->GetPainter();
  if (painter == nullptr) return;
  painter->SetFillColorIndex(kLookFrame);
  painter->SetFillPattern(kPatternGrey);
  painter->SetLineStyle(kLineNotXor);
  painter->FillShape(feedback_);
  painter->SetFillPattern(kPatternSolid);
  painter->SetLineStyle(kLineCopy);
  source->EndDrawing();
}
