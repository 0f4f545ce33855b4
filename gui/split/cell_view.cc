#include "gui/split/cell_view.h"

#include <algorithm>
#include <new>
#include <string>

namespace {

constexpr int32_t kCursorColumnResize = 9008;
constexpr int32_t kCursorRowResize = 9009;

void CloseAndDelete(VFrame* frame) {
  if (frame == nullptr) return;
  frame->Close();
  delete frame;
}

}  // namespace

std::string CellColumnLetters(int32_t column) {
  std::string letters;
  int64_t n = column;
  while (n > 0) {
    --n;
    letters.insert(letters.begin(), char('A' + n % 26));
    n /= 26;
  }
  return letters;
}

// --- Cells
// ----------------------------------------------------------------------------------------

VFrame* VCell::ObjectIn(const VView* view) const {
  for (VFrame* object : objects_) {
    if (object->GetParent() == view) return object;
  }
  return nullptr;
}

bool VCell::Holds(const VFrame* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

void VCell::Forget(const VFrame* object) {
  objects_.erase(std::remove(objects_.begin(), objects_.end(), object), objects_.end());
}

void VCell::Release(VCellView* view, int32_t column, int32_t row) {
  WillRelease(view, column, row);
  Released(view, column, row);
  std::vector<VFrame*> objects;
  objects.swap(objects_);
  for (VFrame* object : objects) CloseAndDelete(object);
}

VCellColumn::~VCellColumn() {
  if (cells_ != nullptr) {
    cells_->RemoveAll(false);
    delete cells_;
  }
  delete headerCell;
  delete footerCell;
}

void VCellColumn::SetCell(VCell* cell, int32_t row) {
  if (cells_ == nullptr) cells_ = new (std::nothrow) VIndexedList;
  if (cells_ != nullptr) cells_->Set(cell, row);
}

VCell* VCellColumn::GetCell(int32_t row) const {
  if (row == -1) return headerCell;
  if (row == -2) return footerCell;
  return cells_ != nullptr ? static_cast<VCell*>(cells_->Get(row)) : nullptr;
}

void VCellColumn::SetHeaderCell(VCell* cell) {
  if (headerCell != cell) delete headerCell;
  headerCell = cell;
}

void VCellColumn::RemoveCell(int32_t row) {
  VCell* cell = GetCell(row);
  if (cell == nullptr || !cell->CanDelete()) return;
  if (row == -1) {
    delete headerCell;
    headerCell = nullptr;
  } else if (row == -2) {
    delete footerCell;
    footerCell = nullptr;
  } else {
    cells_->Remove(row, false);
  }
  if (cells_ != nullptr && cells_->IsEmpty()) {
    delete cells_;
    cells_ = nullptr;
  }
}

void VCellColumn::RemoveCells(VCellView* view, int32_t column, int32_t first, int32_t count) {
  if (cells_ == nullptr || count < 1) return;
  for (int32_t row = first; row < first + count; ++row) {
    if (auto* cell = static_cast<VCell*>(cells_->Get(row))) cell->Release(view, column, row);
  }
  cells_->DeleteRange(first, count, false);
  if (cells_->IsEmpty()) {
    delete cells_;
    cells_ = nullptr;
  }
}

void VCellColumn::InsertRows(int32_t row, int32_t count) {
  if (cells_ != nullptr) cells_->InsertGap(row, count);
}

void VCellColumn::DeleteAllCells(VCellView* view, int32_t column) {
  if (cells_ != nullptr) {
    VIndexedIterator it(cells_);
    while (auto* cell = static_cast<VCell*>(it.Next())) cell->Release(view, column, it.GetIndex());
    cells_->RemoveAll(false);
    delete cells_;
    cells_ = nullptr;
  }
  if (footerCell != nullptr) {
    footerCell->Release(view, column, -2);
    delete footerCell;
    footerCell = nullptr;
  }
  if (headerCell != nullptr) {
    headerCell->Release(view, column, -1);
    delete headerCell;
    headerCell = nullptr;
  }
}

bool VCellColumn::IsAtDefaults() {
  if (cells_ != nullptr && cells_->IsEmpty()) {
    delete cells_;
    cells_ = nullptr;
  }
  return width == -1 && minimumWidth == -1 && maximumWidth == -1 && visible != 0 &&
         headerCell == nullptr && footerCell == nullptr && cells_ == nullptr;
}

VCellRow::~VCellRow() { delete headerCell; }

// --- The cell scrolled view ------------------------------------------------------------------

VCellScrolledView::VCellScrolledView(VView* pane, VCellView* cellView)
    : VScrolledView(pane), cellView_(cellView) {}

VCellScrolledView::~VCellScrolledView() = default;

VSplittedPane* VCellScrolledView::GetPane() const { return dynamic_cast<VSplittedPane*>(parent_); }

CellViewPart VCellScrolledView::GetPart() const {
  VSplittedPane* pane = GetPane();
  if (pane == nullptr) return kPartNone;
  if (pane->GetScrolledView(false) == this) return kPartCells;
  if (pane->GetAttached(kAttachTopBand) == this) return kPartColumnHeader;
  if (pane->GetAttached(kAttachBottomBand) == this) return kPartColumnFooter;
  if (pane->GetAttached(kAttachLeftBand) == this) return kPartRowHeader;
  return kPartNone;
}

void VCellScrolledView::DrawContent(VPainter* painter) {
  const VPoint scroll = GetScrollOffset();
  painter->MoveOrigin(-scroll.h, -scroll.v);
  DrawCells(painter, nullptr);
  painter->RestoreOrigin();
}

void VCellScrolledView::DrawCells(VPainter* painter, const VRegion* region) {
  VCellView* cv = cellView_;
  const CellViewPart part = GetPart();
  const VPoint scroll = GetScrollOffset();
  const int32_t h = scroll.h, v = scroll.v, W = GetWidth(), H = GetHeight();
  int32_t firstRow = 1, lastRow = 1;
  if (part != kPartColumnHeader && part != kPartColumnFooter) {
    firstRow = cv->GetRowAtPosition(v, true);
    if (firstRow == 0) firstRow = 1;
    lastRow = cv->GetRowAtPosition(v + H, true);
    if (lastRow == 0) {
      lastRow = cv->emptyRowsDrawn_ ? cv->rowCount_ : cv->laidOutRows_;
      if (lastRow == 0) {
        if (cv->emptyRowsDrawn_) {
          lastRow = firstRow;
        } else {
          firstRow = 0;
        }
      }
    }
    // Past the last row nothing is drawn, unless empty rows fill the view.
    if (firstRow > lastRow && !cv->emptyRowsDrawn_) firstRow = 0;
  }
  int32_t firstColumn = 1, lastColumn = 1;
  if (part != kPartRowHeader) {
    firstColumn = cv->GetColumnAtPosition(h, true);
    if (firstColumn == 0) firstColumn = 1;
    lastColumn = cv->GetColumnAtPosition(h + W, true);
    if (lastColumn == 0) lastColumn = cv->laidOutColumns_;
    if (lastColumn == 0) firstColumn = 0;
  }
  if (cv->emptyRowsDrawn_ && firstRow != 0) {
    VSplittedPane* first = cv->PaneAt(1, 1);
    const bool bandOfFirst = first != nullptr && (first->GetAttached(kAttachTopBand) == this ||
                                                  first->GetAttached(kAttachBottomBand) == this);
    VCellScrolledView* cells = VCellView::CellsOf(first);
    const int32_t d = cv->defaultHeight_;
    if (!bandOfFirst && d != 0 && cells != nullptr) {
      const int32_t q = (cells->GetHeight() - lastRow * d) / d;
      if (q >= 0) lastRow += q + 1;
    }
  }
  DrawLayers(painter, region, firstColumn, lastColumn, firstRow, lastRow);
}

void VCellScrolledView::DrawCellsOfRange(VPainter* painter, const VRegion* region,
                                         const VCellRange& range) {
  VCellRange visible;
  cellView_->GetVisibleRange(this, &visible);
  visible.IntersectWith(range);
  if (visible.IsEmpty()) return;
  DrawLayers(painter, region, visible.GetLeft(), visible.GetRight(), visible.GetTop(),
             visible.GetBottom());
}

void VCellScrolledView::DrawLayers(VPainter* painter, const VRegion* region, int32_t firstColumn,
                                   int32_t lastColumn, int32_t firstRow, int32_t lastRow) {
  VCellView* cv = cellView_;
  const CellViewPart part = GetPart();
  VSplittedPane* pane = GetPane();
  const bool current = pane != nullptr && pane->IsCurrent();
  const VPoint scroll = GetScrollOffset();
  const bool any =
      firstRow != 0 && firstColumn != 0 && firstRow <= lastRow && firstColumn <= lastColumn;
  for (int16_t layer = 1; layer <= cv->layerCount_; ++layer) {
    switch (part) {
      case kPartCells: cv->BeginCellLayer(painter, region, pane, layer); break;
      case kPartColumnHeader: cv->BeginColumnHeaderLayer(painter, region, pane, layer); break;
      case kPartColumnFooter: cv->BeginColumnFooterLayer(painter, region, pane, layer); break;
      case kPartRowHeader: cv->BeginRowHeaderLayer(painter, region, pane, layer); break;
      default: break;
    }
    if (any && layer >= cv->firstCellLayer_ && layer <= cv->lastCellLayer_) {
      const auto drawOne = [&](int32_t column, int32_t row) {
        int32_t left = cv->GetColumnLeft(column, true), top = cv->GetRowTop(row, true);
        int32_t width = cv->GetColumnWidth(column, true), height = cv->GetRowHeight(row, true);
        if (part == kPartColumnHeader) {
          top = 0;
          height = cv->GetHeaderHeight(true);
        } else if (part == kPartColumnFooter) {
          top = 0;
          height = cv->GetFooterHeight(true);
        } else if (part == kPartRowHeader) {
          left = 0;
          width = cv->GetRowHeaderWidth(true);
        }
        if (column == lastColumn && cv->lastColumnFills_ && part != kPartRowHeader) {
          width = std::max(width, scroll.h + GetWidth() - left);
        }
        if (width <= 0 || height <= 0) return;
        const VRect rect(left, top, width, height);
        if (region != nullptr) {
          VRegion meet = *region;
          meet.Intersect(rect);
          if (meet.IsEmpty()) return;
        } else if (!painter->IsRectVisible(rect)) {
          return;
        }
        switch (part) {
          case kPartCells:
            cv->DrawCell(painter, region, pane, column, row, rect, current, layer);
            break;
          case kPartColumnHeader: cv->DrawColumnHeaderCell(painter, column, rect, layer); break;
          case kPartColumnFooter: cv->DrawColumnFooterCell(painter, column, rect, layer); break;
          case kPartRowHeader: cv->DrawRowHeaderCell(painter, row, rect, layer); break;
          default: break;
        }
      };
      if (cv->drawingOrder_ == 0) {
        for (int32_t row = firstRow; row <= lastRow; ++row) {
          for (int32_t column = firstColumn; column <= lastColumn; ++column) drawOne(column, row);
        }
      } else {
        for (int32_t column = firstColumn; column <= lastColumn; ++column) {
          for (int32_t row = firstRow; row <= lastRow; ++row) drawOne(column, row);
        }
      }
    }
    switch (part) {
      case kPartCells: cv->EndCellLayer(painter, region, pane, this, layer); break;
      case kPartColumnHeader: cv->EndColumnHeaderLayer(painter, region, pane, layer); break;
      case kPartColumnFooter: cv->EndColumnFooterLayer(painter, region, pane, layer); break;
      case kPartRowHeader: cv->EndRowHeaderLayer(painter, region, pane, layer); break;
      default: break;
    }
  }
}

// The frame's notifications, without its 6-pixel minimum height.
void VCellScrolledView::DoWheel(VClic& click) {
  Notify(this, kNotifyScrollBegin, 0);
  Notify(this, click.IsShift() ? kNotifyScrollH : kNotifyScrollV,
         -kWheelPixelsPerNotch * click.GetWheelDelta());
  Notify(this, kNotifyScrollEnd, 0);
}

int32_t VCellScrolledView::GetCursorIdAt(const VPoint& point) const {
  const VPoint scroll = GetScrollOffset();
  const VPoint content{point.h + scroll.h, point.v + scroll.v};
  switch (GetPart()) {
    case kPartCells: return cellView_->GetCellCursor(content);
    case kPartColumnHeader: return cellView_->GetColumnHeaderCursor(content);
    case kPartRowHeader: return cellView_->GetRowHeaderCursor(content);
    case kPartColumnFooter: return cellView_->GetColumnFooterCursor(content);
    default: return 0;
  }
}

void VCellScrolledView::OnDragTracking(VClic& click) {
  switch (GetPart()) {
    case kPartCells: cellView_->TrackInCells(this, click); break;
    case kPartColumnHeader: cellView_->TrackInColumnHeader(this, click); break;
    case kPartRowHeader: cellView_->TrackInRowHeader(this, click); break;
    case kPartColumnFooter: cellView_->TrackInColumnFooter(this, click); break;
    default: break;
  }
}

bool VCellScrolledView::DispatchClick(VClic& click) {
  const VPoint scroll = GetScrollOffset();
  click.Offset(scroll.h, scroll.v);
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    VFrame* child = *it;
    if (!child->IsClickable() || !child->IsVisible() || !child->ContainsPoint(click)) continue;
    click.Offset(-child->GetLeft(), -child->GetTop());
    child->DispatchClick(click);
    click.Offset(child->GetLeft() - scroll.h, child->GetTop() - scroll.v);
    return true;
  }
  int32_t column = 0, row = 0;
  cellView_->CellAtPosition(click.h, click.v, &column, &row, true);
  switch (GetPart()) {
    case kPartCells: cellView_->ClickCell(this, column, row, click); break;
    case kPartColumnHeader: cellView_->ClickColumnHeader(this, column, row, click); break;
    case kPartRowHeader: cellView_->ClickRowHeader(this, column, row, click); break;
    case kPartColumnFooter: cellView_->ClickColumnFooter(this, column, row, click); break;
    default: break;
  }
  click.Offset(-scroll.h, -scroll.v);
  return true;
}

VFrame* VCellScrolledView::Clone(VView* parent, VPainter* painter) {
  auto* copy = new (std::nothrow) VCellScrolledView(parent, cellView_);
  if (copy != nullptr) copy->CopyFrom(*this, painter);
  return copy;
}

void VCellScrolledView::CopyFrom(const VFrame& source, VPainter* painter) {
  VScrolledView::CopyFrom(source, painter);
  const auto* other = dynamic_cast<const VCellScrolledView*>(&source);
  if (other == nullptr) return;
  firstScrollable_ = other->firstScrollable_;
  for (VFrame* child : other->Children()) {
    int32_t column = 0, row = 0;
    if (cellView_->FindCellOf(child, &column, &row) == nullptr) continue;
    VFrame* copy = child->Clone(this, painter);
    if (copy != nullptr) cellView_->AttachObjectInView(this, column, row, copy, false);
  }
}

void VCellScrolledView::RemoveChild(VFrame* frame) {
  VScrolledView::RemoveChild(frame);
  if (cellView_ != nullptr && !cellView_->IsClosing()) {
    int32_t column = 0, row = 0;
    if (VCell* cell = cellView_->FindCellOf(frame, &column, &row)) {
      cell->Forget(frame);
      if (cell->CanDelete() && row > 0) cellView_->RemoveEmptyCell(column, row);
    }
  }
}

int32_t VCellScrolledView::GetVerticalLineStep(bool up) const {
  if (!cellView_->scrollByRows_) return 20;
  const int32_t v = GetScrollOffset().v;
  const int32_t row = cellView_->GetRowAtPosition(v, true);
  if (row < 1) return cellView_->defaultHeight_;
  VCellRow* record = cellView_->GetRowRecord(row);
  if (record != nullptr && !record->visible) return 0;
  const int32_t height = cellView_->GetRowHeight(row, true);
  return up ? height - 1 : height;
}

int32_t VCellScrolledView::GetHorizontalLineStep(bool left) const {
  if (!cellView_->scrollByColumns_) return 20;
  const int32_t h = GetScrollOffset().h;
  const int32_t column = cellView_->GetColumnAtPosition(h, true);
  if (column < 1) return cellView_->defaultWidth_;
  VCellColumn* record = cellView_->GetColumnRecord(column);
  if (record != nullptr && !record->visible) return 0;
  const int32_t width = cellView_->GetColumnWidth(column, true);
  return left ? width - 1 : width;
}

// Scrolling by whole rows (columns) widens every amount to whole rows.
int32_t VCellScrolledView::AdjustVerticalScroll(int32_t amount) {
  if (!cellView_->scrollByRows_) return amount;
  return cellView_->SnapVerticalScroll(this, amount);
}

int32_t VCellScrolledView::AdjustHorizontalScroll(int32_t amount) {
  if (!cellView_->scrollByColumns_) return amount;
  return cellView_->SnapHorizontalScroll(this, amount);
}

void VCellScrolledView::GetHorizontalScrollInfo(int32_t* position, int32_t* largest,
                                                int32_t* page) {
  if (firstScrollable_ < 2) {
    VScrolledView::GetHorizontalScrollInfo(position, largest, page);
    return;
  }
  const int32_t F = cellView_->GetColumnLeft(firstScrollable_, false);
  int32_t current = GetScrollOffset().h;
  if (FitsWidth()) {
    SetHorizontalExtent(GetWidth(), 0);
    current = 0;
  }
  const int32_t usable = GetHorizontalExtent() - F - 2;
  const int32_t width = GetWidth();
  int32_t p = current;
  if (p + width > usable) p = usable - width;
  if (p < F) p = F;
  if (p != GetScrollOffset().h) MoveBy(p - GetScrollOffset().h, 0);
  *position = p - F;
  *largest = std::max(0, usable - width);
  *page = width;
}

void VCellScrolledView::SetSize(int32_t width, int32_t height, int16_t redraw) {
  const int32_t oldWidth = GetWidth(), oldHeight = GetHeight();
  VScrolledView::SetSize(width, height, redraw);
  VCellView* cv = cellView_;
  if (cv == nullptr || GetPart() != kPartCells) return;
  if (width != oldWidth && oldWidth > 0) {
    if (cv->columnFitting_ != 0 && cv->columnCount_ > 0) {
      cv->columnFitting_ = 0;
      cv->SuspendUpdates();
      int64_t total = 0;
      for (int32_t k = 1; k <= cv->laidOutColumns_; ++k) total += cv->GetColumnWidth(k, false);
      cv->FitAfter(cv->Columns(), 1, width - oldWidth, total);
      cv->ResumeUpdates();
      cv->columnFitting_ = 1;
      cv->UpdateHorizontalExtent(1);
    } else if (cv->scrollByColumns_) {
      cv->UpdateHorizontalExtent(1);
    }
  }
  if (height != oldHeight && oldHeight > 0) {
    if (cv->rowFitting_ != 0 && cv->rowCount_ > 0) {
      cv->rowFitting_ = 0;
      cv->SuspendUpdates();
      int64_t total = 0;
      for (int32_t r = 1; r <= cv->laidOutRows_; ++r) total += cv->GetRowHeight(r, false);
      cv->FitAfter(cv->Rows(), 1, height - oldHeight, total);
      cv->ResumeUpdates();
      cv->rowFitting_ = 1;
      cv->UpdateVerticalExtent(1);
    } else if (cv->scrollByRows_) {
      cv->UpdateVerticalExtent(1);
    }
  }
}

// --- The cell view: construction
// ------------------------------------------------------------------

VCellView::VCellView(VView* parent, bool verticalBar, bool horizontalBar, bool verticalSplitArea,
                     bool horizontalSplitArea, int32_t columns, int32_t rows, bool rowHeaders,
                     bool columnHeaders, bool columnFooters)
    : VPaneSplitter(parent) {
  SetMinimumPaneSize(16);
  SetRegionDrawing(true);
  auto* pane = new (std::nothrow) VSplittedPane(this);
  if (pane != nullptr) {
    pane->SetScrolledView(new (std::nothrow) VCellScrolledView(nullptr, this), false);
    SetFirstPane(pane, false);
    pane->SetRegionDrawing(true);
    pane->ShowVScrollBar(verticalBar, false);
    pane->ShowHScrollBar(horizontalBar, false);
    pane->ShowVSplitArea(verticalSplitArea, false);
    pane->ShowHSplitArea(horizontalSplitArea, false);
  }
  AppendColumns(columns);
  AppendRows(rows);
  ShowHeaders(columnHeaders, false);
  ShowRowHeaders(rowHeaders, false);
  ShowColumnFooters(columnFooters);
  ResizePanes(0, 0);
}

VCellView::~VCellView() {
  if (!IsClosing()) Close();
}

VCellScrolledView* VCellView::CellsOf(VSplittedPane* pane) {
  return pane != nullptr ? dynamic_cast<VCellScrolledView*>(pane->GetScrolledView(false)) : nullptr;
}

void VCellView::ForEachCellsView(
    const std::function<void(VSplittedPane*, VCellScrolledView*)>& fn) {
  for (VSplittedPane* pane : std::vector<VSplittedPane*>(panes_)) {
    if (VCellScrolledView* cells = CellsOf(pane)) fn(pane, cells);
  }
}

void VCellView::Close() {
  if (IsClosing()) return;
  closing_ = true;
  {
    VIndexedIterator it(&columnsList_);
    while (auto* column = static_cast<VCellColumn*>(it.Next())) {
      column->DeleteAllCells(this, it.GetIndex());
    }
  }
  {
    VIndexedIterator it(&rowsList_);
    while (auto* row = static_cast<VCellRow*>(it.Next())) {
      if (row->headerCell != nullptr) {
        row->headerCell->Release(this, 0, it.GetIndex());
        delete row->headerCell;
        row->headerCell = nullptr;
      }
    }
  }
  columnsList_.RemoveAll(false);
  rowsList_.RemoveAll(false);
  RecordsChanged();
  RowRecordsChanged();
  selection_.clear();
  closing_ = false;
  VPaneSplitter::Close();
}

// --- Records
// ---------------------------------------------------------------------------------------

template <class Record>
Record* VCellView::GetOrCreateRecord(const Axis<Record>& axis, int32_t index) {
  Record* record = RecordOf(axis, index);
  if (record != nullptr) return record;
  record = new (std::nothrow) Record;
  if (record == nullptr) return nullptr;
  if (!axis.list.Set(record, index)) {
    delete record;
    return nullptr;
  }
  AxisRecordsChanged(axis);
  return record;
}

template <class Record>
void VCellView::DropRecordIfDefault(const Axis<Record>& axis, int32_t index) {
  Record* record = RecordOf(axis, index);
  if (record != nullptr && record->IsAtDefaults()) {
    axis.list.Remove(index, false);
    AxisRecordsChanged(axis);
  }
}

VCellColumn* VCellView::GetColumnRecord(int32_t column) const {
  return RecordOf(Columns(), column);
}

VCellRow* VCellView::GetRowRecord(int32_t row) const { return RecordOf(Rows(), row); }

bool VCellView::PutColumnRecord(int32_t column, VCellColumn* record) {
  if (column < 1 || record == nullptr) return false;
  if (RecordOf(Columns(), column) == record) return true;
  columnsList_.Remove(column, false);
  const bool placed = columnsList_.Set(record, column);
  RecordsChanged();
  return placed;
}

void VCellView::MoveColumnRecord(int32_t from, int32_t to) {
  if (from == to || from < 1 || to < 1) return;
  VObject* record = columnsList_.Get(from);
  if (!columnsList_.DeleteRange(from, 1, true)) return;
  if (!columnsList_.InsertGap(to, 1) || (record != nullptr && !columnsList_.Set(record, to))) {
    delete record;
  }
  RecordsChanged();
}

// --- Sizes and positions
// ---------------------------------------------------------------------------

template <class Record>
int32_t VCellView::SizeOf(const Axis<Record>& axis, int32_t index, bool scaled) const {
  if (index == 0) return Scale(axis.defaultSize, scaled);
  if (index < 0) return 0;
  if (index > axis.laidOut) return DrawsPastLaidOut(axis) ? Scale(axis.defaultSize, scaled) : 0;
  Record* record = RecordOf(axis, index);
  if (record == nullptr) return Scale(axis.defaultSize, scaled);
  if (!record->visible) return 0;
  const int16_t size = record->*axis.size;
  return Scale(size == -1 ? axis.defaultSize : size, scaled);
}

int32_t VCellView::GetColumnWidth(int32_t k, bool scaled) const {
  return SizeOf(Columns(), k, scaled);
}

int32_t VCellView::GetRowHeight(int32_t r, bool scaled) const { return SizeOf(Rows(), r, scaled); }

template <class Record>
void VCellView::LimitsOf(const Axis<Record>& axis, int32_t* minimum, int32_t* maximum,
                         int32_t index, bool scaled) const {
  Record* record = index > 0 ? RecordOf(axis, index) : nullptr;
  int32_t low = record != nullptr ? record->*axis.minimum : axis.minimumSize;
  int32_t high = record != nullptr ? record->*axis.maximum : axis.maximumSize;
  if (scaled) {
    if (low != -1) low = Scale(low, true);
    if (high != -1) high = std::min(Scale(high, true), 32000);
  }
  *minimum = low;
  *maximum = high;
}

void VCellView::GetColumnWidthLimits(int32_t* minimum, int32_t* maximum, int32_t column,
                                     bool scaled) const {
  LimitsOf(Columns(), minimum, maximum, column, scaled);
}

void VCellView::GetRowHeightLimits(int32_t* minimum, int32_t* maximum, int32_t row,
                                   bool scaled) const {
  LimitsOf(Rows(), minimum, maximum, row, scaled);
}

bool VCellView::IsColumnVisible(int32_t column) const {
  VCellColumn* record = GetColumnRecord(column);
  return record == nullptr || record->visible != 0;
}

// The records in index order with their edges: a record's start is
// (index - 1) * d plus what the records before it add over the default.
template <class Record>
const VCellView::Prefix& VCellView::PrefixOf(const Axis<Record>& axis, bool scaled) const {
  Prefix& p = axis.prefix[scaled ? 1 : 0];
  if (p.valid) return p;
  p.index.clear();
  p.start.clear();
  p.size.clear();
  const int64_t d = Scale(axis.defaultSize, scaled);
  int64_t extra = 0;
  VIndexedIterator it(&axis.list);
  while (auto* record = static_cast<Record*>(it.Next())) {
    const int32_t g = it.GetIndex();
    const int16_t own = record->*axis.size;
    const int64_t size = !record->visible ? 0 : Scale(own == -1 ? axis.defaultSize : own, scaled);
    p.index.push_back(g);
    p.start.push_back(int32_t(std::clamp<int64_t>((g - 1) * d + extra, INT32_MIN, INT32_MAX)));
    p.size.push_back(int32_t(size));
    extra += size - d;
  }
  p.valid = true;
  return p;
}

// The edge of index k: the default run since the last record before k.
int32_t VCellView::EdgeAt(const Prefix& p, int32_t k, int32_t d) {
  const auto at = std::lower_bound(p.index.begin(), p.index.end(), k);
  if (at == p.index.begin()) return int32_t(int64_t(k - 1) * d);
  const size_t j = size_t(at - p.index.begin()) - 1;
  const int64_t end = int64_t(p.start[j]) + p.size[j];
  return int32_t(end + int64_t(k - 1 - p.index[j]) * d);
}

// The index whose span holds x (x >= 0): the first record that ends after x
// either holds it or has the default run before it that does; past the
// last record the default run after it.  0 when no span holds it.
int32_t VCellView::IndexAt(const Prefix& p, int32_t x, int32_t d) {
  size_t lo = 0, hi = p.index.size();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (int64_t(p.start[mid]) + p.size[mid] > x) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  int32_t f = 0;
  int64_t e = 0;
  if (lo > 0) {
    f = p.index[lo - 1];
    e = int64_t(p.start[lo - 1]) + p.size[lo - 1];
  }
  if (lo < p.index.size() && x >= p.start[lo]) return p.index[lo];
  if (d == 0) return 0;
  return int32_t(std::min<int64_t>(f + (x - e) / d + 1, INT32_MAX));
}

template <class Record>
int32_t VCellView::StartOf(const Axis<Record>& axis, int32_t index, bool scaled) const {
  if (index < 0 || (index > axis.laidOut && !DrawsPastLaidOut(axis))) return 0;
  const int32_t d = Scale(axis.defaultSize, scaled);
  if (axis.list.IsEmpty()) return int32_t(int64_t(index - 1) * d);
  return EdgeAt(PrefixOf(axis, scaled), index, d);
}

int32_t VCellView::GetColumnLeft(int32_t k, bool scaled) const {
  return StartOf(Columns(), k, scaled);
}

int32_t VCellView::GetRowTop(int32_t r, bool scaled) const { return StartOf(Rows(), r, scaled); }

template <class Record>
int32_t VCellView::IndexAtPosition(const Axis<Record>& axis, int32_t x, bool scaled) const {
  if (x < 0 || axis.count == 0) return 0;
  const int32_t k = IndexAt(PrefixOf(axis, scaled), x, Scale(axis.defaultSize, scaled));
  return k > axis.laidOut ? 0 : k;
}

int32_t VCellView::GetColumnAtPosition(int32_t x, bool scaled) const {
  return IndexAtPosition(Columns(), x, scaled);
}

int32_t VCellView::GetRowAtPosition(int32_t y, bool scaled) const {
  return IndexAtPosition(Rows(), y, scaled);
}

void VCellView::CellAtPosition(int32_t x, int32_t y, int32_t* column, int32_t* row,
                               bool scaled) const {
  *column = GetColumnAtPosition(x, scaled);
  *row = GetRowAtPosition(y, scaled);
}

// The scroll by whole columns (rows) nearest amount from the scroll offset.
template <class Record>
int32_t VCellView::SnapScroll(const Axis<Record>& axis, int32_t offset, int32_t amount) const {
  if (amount == 0) return 0;
  int32_t index = IndexAtPosition(axis, offset, true);
  int32_t sum = 0;
  if (amount < 0) {
    if (index == 0) index = axis.laidOut + 1;
    // The ones before the offset, the one it falls in first when it starts
    // before it.
    if (StartOf(axis, index, true) < offset) ++index;
    for (int32_t i = index - 1; i >= 1 && sum < -amount; --i) sum += SizeOf(axis, i, true);
    return -sum;
  }
  if (index == 0) return amount;
  for (int32_t i = index; i <= axis.laidOut && sum < amount; ++i) sum += SizeOf(axis, i, true);
  return sum;
}

int32_t VCellView::SnapVerticalScroll(VCellScrolledView* view, int32_t amount) {
  return SnapScroll(Rows(), view->GetScrollOffset().v, amount);
}

int32_t VCellView::SnapHorizontalScroll(VCellScrolledView* view, int32_t amount) {
  return SnapScroll(Columns(), view->GetScrollOffset().h, amount);
}

// --- Changes
// ------------------------------------------------------------------------------------------

template <class Record, class Change>
void VCellView::ChangeRecord(const Axis<Record>& axis, int32_t index, bool relayout, bool unchanged,
                             Change change) {
  const int32_t before = axis.fitting != 0 ? SizeOf(axis, index, false) : 0;
  if (Record* record = RecordOf(axis, index)) {
    change(*record);
    AxisRecordsChanged(axis);
    DropRecordIfDefault(axis, index);
  } else {
    if (unchanged) return;
    Record* fresh = GetOrCreateRecord(axis, index);
    if (fresh == nullptr) return;
    change(*fresh);
    AxisRecordsChanged(axis);
  }
  if (axis.fitting != 0) {
    const int32_t after = SizeOf(axis, index, false);
    if (after != before && index < axis.count) FitAxisAfter(axis, index, before, after);
  }
  if (suspended_ == 0) UpdateExtent(axis.rows, relayout ? 1 : 0);
}

template <class Record>
void VCellView::SetAxisSize(const Axis<Record>& axis, int32_t size, int32_t index, bool relayout) {
  if (index == 0) {
    axis.defaultSize = int16_t(size);
    AxisRecordsChanged(axis);
    if (suspended_ == 0) UpdateExtent(axis.rows, relayout ? 1 : 0);
    return;
  }
  ChangeRecord(axis, index, relayout, size == -1 || size == axis.defaultSize,
               [&](Record& record) { record.*axis.size = int16_t(size); });
}

void VCellView::SetColumnWidth(int32_t width, int32_t k, bool relayout) {
  SetAxisSize(Columns(), width, k, relayout);
}

void VCellView::SetRowHeight(int32_t height, int32_t r, bool relayout) {
  SetAxisSize(Rows(), height, r, relayout);
}

void VCellView::SetColumnVisible(int32_t k, bool visible, bool relayout) {
  if (k < 1) return;
  ChangeRecord(Columns(), k, relayout, visible,
               [&](VCellColumn& record) { record.visible = visible; });
}

// Spreads change (the amount the parts from `from` on must take, b) over
// the parts from `from` to the last, each by its share of total; the last
// part, or one the running average says should take the rest, takes what
// is left.  A total of 0 has no shares: the last part takes all of it.
template <class Record>
void VCellView::FitAfter(const Axis<Record>& axis, int32_t from, int32_t change, int64_t total) {
  const int32_t last = axis.count;
  int64_t b = change;
  int64_t a = 0;
  for (int32_t i = from; i <= last && b != 0; ++i) {
    const int32_t h = SizeOf(axis, i, false);
    if (i == last || (b < 0 && a < b) || (b > 0 && b < a) || total == 0) {
      if (total == 0 && i != last) continue;
      SetAxisSize(axis, int32_t(std::max<int64_t>(0, h + b)), i, false);
      return;
    }
    int64_t wanted = h + b * h / total;
    int32_t low = 0, high = 0;
    LimitsOf(axis, &low, &high, i, false);
    if (low != -1 && low > wanted) {
      wanted = low;
    } else if (high != -1 && high < wanted) {
      wanted = high;
    }
    SetAxisSize(axis, int32_t(wanted), i, false);
    b -= wanted - h;
    a = b / std::max(1, last - i);
  }
}

template <class Record>
void VCellView::FitAxisAfter(const Axis<Record>& axis, int32_t index, int32_t oldSize,
                             int32_t newSize) {
  const int16_t fitting = axis.fitting;
  axis.fitting = 0;
  SuspendUpdates();
  int64_t total = 0;
  for (int32_t i = index + 1; i <= axis.count; ++i) total += SizeOf(axis, i, false);
  FitAfter(axis, index + 1, oldSize - newSize, total);
  ResumeUpdates();
  axis.fitting = fitting;
}

void VCellView::FitColumnsAfter(int32_t column, int32_t oldWidth, int32_t newWidth) {
  FitAxisAfter(Columns(), column, oldWidth, newWidth);
}

void VCellView::FitRowsAfter(int32_t row, int32_t oldHeight, int32_t newHeight) {
  FitAxisAfter(Rows(), row, oldHeight, newHeight);
}

void VCellView::InsertColumns(int32_t at, int32_t count, bool adjust) {
  if (count < 1 || at < 1) return;
  if (at > columnCount_ + 1) at = columnCount_ + 1;
  if (at <= columnCount_) {
    columnsList_.InsertGap(at, count);
    RecordsChanged();
  }
  if (adjust) {
    for (VCellRange& range : selection_) range.AdjustForColumnInsertion(at, count);
    if (currentColumnCell_ >= at) currentColumnCell_ += count;
  }
  if (WantsColumnHeaderHooks() || WantsColumnFooterHooks()) {
    for (int32_t i = 0; i < count; ++i) {
      ++columnCount_;
      for (VSplittedPane* pane : panes_) {
        if (auto* top = dynamic_cast<VCellScrolledView*>(pane->GetAttached(kAttachTopBand))) {
          ColumnHeaderBandHook(top);
        }
        if (auto* bottom = dynamic_cast<VCellScrolledView*>(pane->GetAttached(kAttachBottomBand))) {
          ColumnFooterBandHook(bottom);
        }
      }
    }
  } else {
    columnCount_ += count;
  }
  if (!countsFrozen_) laidOutColumns_ = columnCount_;
  UpdateHorizontalExtent(1);
}

void VCellView::InsertRows(int32_t at, int32_t count, bool adjust) {
  if (count < 1 || at < 1) return;
  if (at > rowCount_ + 1) at = rowCount_ + 1;
  if (at <= rowCount_) {
    rowsList_.InsertGap(at, count);
    RowRecordsChanged();
    VIndexedIterator it(&columnsList_);
    while (auto* column = static_cast<VCellColumn*>(it.Next())) column->InsertRows(at, count);
  }
  if (adjust) {
    for (VCellRange& range : selection_) range.AdjustForRowInsertion(at, count);
    if (currentRowCell_ >= at) currentRowCell_ += count;
  }
  if (WantsRowHeaderHooks()) {
    for (int32_t i = 0; i < count; ++i) {
      ++rowCount_;
      for (VSplittedPane* pane : panes_) {
        if (auto* left = dynamic_cast<VCellScrolledView*>(pane->GetAttached(kAttachLeftBand))) {
          RowHeaderBandHook(left);
        }
      }
    }
  } else {
    rowCount_ += count;
  }
  if (!countsFrozen_) laidOutRows_ = rowCount_;
  UpdateVerticalExtent(1);
}

void VCellView::LeaveDeletedCurrentCell(int32_t* current, int32_t first, int32_t count) {
  if (*current >= first + count) {
    *current -= count;
  } else if (*current >= first) {
    SetCurrentCellAndSelect(0, 0, false, false);
  }
}

void VCellView::CutSelection(void (VCellRange::*adjust)(int32_t, int32_t), int32_t first,
                             int32_t count) {
  VCellRangeList old;
  old.swap(selection_);
  for (VCellRange range : old) {
    (range.*adjust)(first, count);
    if (!range.IsEmpty()) range.AddToList(&selection_);
  }
}

void VCellView::DeleteColumns(int32_t a, int32_t n, bool closeObjects, bool adjust) {
  if (a > columnCount_ || a < 1 || n < 1) return;
  if (adjust) LeaveDeletedCurrentCell(&currentColumnCell_, a, n);
  n = std::min(n, columnCount_ - a + 1);
  for (int32_t k = a; k < a + n; ++k) {
    VCellColumn* record = GetColumnRecord(k);
    if (record == nullptr) continue;
    if (!closeObjects) {
      // The objects survive, detached from their cells.
      if (VIndexedList* cells = record->GetCells()) {
        VIndexedIterator it(cells);
        while (auto* cell = static_cast<VCell*>(it.Next())) cell->Objects().clear();
      }
      if (record->headerCell != nullptr) record->headerCell->Objects().clear();
      if (record->footerCell != nullptr) record->footerCell->Objects().clear();
    }
    record->DeleteAllCells(this, k);
  }
  columnsList_.DeleteRange(a, n, false);
  RecordsChanged();
  columnCount_ -= n;
  if (adjust) CutSelection(&VCellRange::AdjustForColumnDeletion, a, n);
  if (!countsFrozen_) laidOutColumns_ = columnCount_;
  UpdateHorizontalExtent(1);
}

void VCellView::DeleteRows(int32_t a, int32_t n, bool closeObjects, bool adjust) {
  if (a > rowCount_ || a < 1 || n < 1) return;
  if (adjust) LeaveDeletedCurrentCell(&currentRowCell_, a, n);
  n = std::min(n, rowCount_ - a + 1);
  {
    VIndexedIterator it(&columnsList_);
    std::vector<int32_t> emptied;
    while (auto* column = static_cast<VCellColumn*>(it.Next())) {
      column->RemoveCells(this, it.GetIndex(), a, n);
      if (column->IsAtDefaults()) emptied.push_back(it.GetIndex());
    }
    for (int32_t k : emptied) columnsList_.Remove(k, false);
    if (!emptied.empty()) RecordsChanged();
  }
  for (int32_t r = a; r < a + n; ++r) {
    VCellRow* record = GetRowRecord(r);
    if (record == nullptr || record->headerCell == nullptr) continue;
    if (!closeObjects) record->headerCell->Objects().clear();
    record->headerCell->Release(this, 0, r);
  }
  rowsList_.DeleteRange(a, n, false);
  RowRecordsChanged();
  rowCount_ -= n;
  if (adjust) CutSelection(&VCellRange::AdjustForRowDeletion, a, n);
  if (!countsFrozen_) laidOutRows_ = rowCount_;
  UpdateVerticalExtent(1);
}

void VCellView::SetColumnCountByInsertDelete(int32_t count, bool closeObjects) {
  if (count == columnCount_) return;
  if (count < columnCount_) {
    DeleteColumns(count + 1, columnCount_ - count, closeObjects, true);
  } else {
    AppendColumns(count - columnCount_);
  }
}

void VCellView::SetRowCountByInsertDelete(int32_t count, bool closeObjects) {
  if (count == rowCount_) return;
  if (count < rowCount_) {
    DeleteRows(count + 1, rowCount_ - count, closeObjects, true);
  } else {
    AppendRows(count - rowCount_);
  }
}

void VCellView::UpdateHorizontalExtent(int16_t redraw) {
  int32_t E = laidOutColumns_ > 0 ? GetColumnRight(laidOutColumns_, true) : 0;
  VCellScrolledView* first = CellsOf(PaneAt(1, 1));
  if (scrollByColumns_ && first != nullptr) {
    const int32_t W = first->GetWidth();
    const int32_t k = GetColumnAtPosition(E - W, false);
    if (k > 0 && GetColumnLeft(k, false) != E - W) {
      int32_t R = 0;
      for (int32_t i = k + 1; i <= laidOutColumns_; ++i) R += GetColumnWidth(i, true);
      E += W - R;
    }
  }
  ForEachCellsView(
      [&](VSplittedPane*, VCellScrolledView* view) { view->SetHorizontalExtent(E, 0); });
  const auto moveObjects = [&](VCell* cell, int32_t column) {
    if (cell == nullptr) return;
    for (VFrame* object : cell->Objects()) {
      object->SetPosition(GetColumnLeft(column, true), object->GetTop(), 0);
    }
  };
  VIndexedIterator it(&columnsList_);
  while (auto* column = static_cast<VCellColumn*>(it.Next())) {
    const int32_t k = it.GetIndex();
    if (VIndexedList* cells = column->GetCells()) {
      VIndexedIterator cellIt(cells);
      while (auto* cell = static_cast<VCell*>(cellIt.Next())) moveObjects(cell, k);
    }
    moveObjects(column->headerCell, k);
    moveObjects(column->footerCell, k);
  }
  Invalidate(redraw);
}

void VCellView::UpdateVerticalExtent(int16_t redraw) {
  int32_t E = laidOutRows_ > 0 ? GetRowBottom(laidOutRows_, true) : 0;
  VCellScrolledView* first = CellsOf(PaneAt(1, 1));
  if (scrollByRows_ && first != nullptr) {
    const int32_t H = first->GetHeight();
    const int32_t r = GetRowAtPosition(E - H, false);
    if (r > 0 && GetRowTop(r, false) != E - H) {
      int32_t R = 0;
      for (int32_t i = r + 1; i <= laidOutRows_; ++i) R += GetRowHeight(i, true);
      E += H - R;
    }
  }
  ForEachCellsView([&](VSplittedPane*, VCellScrolledView* view) { view->SetVerticalExtent(E, 0); });
  VIndexedIterator it(&columnsList_);
  while (auto* column = static_cast<VCellColumn*>(it.Next())) {
    if (VIndexedList* cells = column->GetCells()) {
      VIndexedIterator cellIt(cells);
      while (auto* cell = static_cast<VCell*>(cellIt.Next())) {
        for (VFrame* object : cell->Objects()) {
          object->SetPosition(object->GetLeft(), GetRowTop(cellIt.GetIndex(), true), 0);
        }
      }
    }
  }
  Invalidate(redraw);
}

// --- Headers
// -------------------------------------------------------------------------------------------

void VCellView::ShowHeaders(bool show, bool force) {
  if (show == (columnHeadersShown_ != 0) && !force) return;
  for (VSplittedPane* pane : std::vector<VSplittedPane*>(panes_)) {
    if (pane->GetRow() != 1) continue;
    if (show && pane->GetAttached(kAttachTopBand) == nullptr) {
      const VRect rect(0, 0, 0, GetHeaderHeight(true));
      auto* band = new (std::nothrow) VCellScrolledView(nullptr, this);
      if (band == nullptr) continue;
      band->SetSize(0, GetHeaderHeight(true), 0);
      pane->SetAttached(kAttachTopBand, band, true);
      ColumnHeaderBandHook(band);
    }
    if (pane->GetAttached(kAttachTopBand) != nullptr)
      pane->ShowAttached(kAttachTopBand, show, true);
  }
  columnHeadersShown_ = show;
}

void VCellView::ShowRowHeaders(bool show, bool force) {
  if (show == (rowHeadersShown_ != 0) && !force) return;
  for (VSplittedPane* pane : std::vector<VSplittedPane*>(panes_)) {
    if (pane->GetColumn() != 1) continue;
    if (show && pane->GetAttached(kAttachLeftBand) == nullptr) {
      auto* band = new (std::nothrow) VCellScrolledView(nullptr, this);
      if (band == nullptr) continue;
      band->SetSize(GetRowHeaderWidth(true), 0, 0);
      pane->SetAttached(kAttachLeftBand, band, true);
      RowHeaderBandHook(band);
    }
    if (pane->GetAttached(kAttachLeftBand) != nullptr) {
      pane->ShowAttached(kAttachLeftBand, show, true);
    }
  }
  rowHeadersShown_ = show;
}

void VCellView::ShowColumnFooters(bool show) {
  if (show == (columnFootersShown_ != 0)) return;
  for (VSplittedPane* pane : std::vector<VSplittedPane*>(panes_)) {
    if (pane->GetRow() != rows_) continue;
    if (show && pane->GetAttached(kAttachBottomBand) == nullptr) {
      auto* band = new (std::nothrow) VCellScrolledView(nullptr, this);
      if (band == nullptr) continue;
      band->SetSize(0, footerHeight_, 0);
      pane->SetAttached(kAttachBottomBand, band, true);
      ColumnFooterBandHook(band);
    }
    if (pane->GetAttached(kAttachBottomBand) != nullptr) {
      pane->ShowAttached(kAttachBottomBand, show, true);
    }
  }
  columnFootersShown_ = show;
}

void VCellView::SetHeaderHeight(int32_t height) {
  headerHeight_ = int16_t(height);
  for (VSplittedPane* pane : panes_) {
    if (VFrame* band = pane->GetAttached(kAttachTopBand)) {
      band->SetSize(band->GetWidth(), height, 0);
      pane->Layout(1);
    }
  }
}

bool VCellView::AreColumnHeadersShown() const {
  VSplittedPane* pane = PaneAt(1, 1);
  VFrame* band = pane != nullptr ? pane->GetAttached(kAttachTopBand) : nullptr;
  return band != nullptr && band->IsVisible();
}

bool VCellView::AreRowHeadersShown() const {
  VSplittedPane* pane = PaneAt(1, 1);
  VFrame* band = pane != nullptr ? pane->GetAttached(kAttachLeftBand) : nullptr;
  return band != nullptr && band->IsVisible();
}

void VCellView::GetMinimumSizes(int16_t column, int16_t row, int32_t* left, int32_t* top,
                                int32_t* right, int32_t* bottom) {
  VPaneSplitter::GetMinimumSizes(column, row, left, top, right, bottom);
  if (column == 1 && AreRowHeadersShown()) *left += GetRowHeaderWidth(true);
  if (row == 1 && AreColumnHeadersShown()) *top += GetHeaderHeight(true);
}

// --- Cells and objects ---------------------------------------------------------------------------

VCell* VCellView::GetCell(int32_t column, int32_t row) const {
  if (row == 0 || column < 0) return nullptr;
  if (column == 0) {
    VCellRow* record = GetRowRecord(row);
    return record != nullptr ? record->headerCell : nullptr;
  }
  VCellColumn* record = GetColumnRecord(column);
  return record != nullptr ? record->GetCell(row) : nullptr;
}

VCell* VCellView::GetOrCreateCell(int32_t column, int32_t row) {
  if (VCell* cell = GetCell(column, row)) return cell;
  if (row == 0 || column < 0) return nullptr;
  VCell* cell = CreateCell();
  if (cell == nullptr) return nullptr;
  if (column == 0) {
    VCellRow* record = GetOrCreateRecord(Rows(), row);
    if (record == nullptr) {
      delete cell;
      return nullptr;
    }
    record->headerCell = cell;
    return cell;
  }
  VCellColumn* record = GetOrCreateRecord(Columns(), column);
  if (record == nullptr) {
    delete cell;
    return nullptr;
  }
  if (row == -1) {
    record->SetHeaderCell(cell);
  } else if (row == -2) {
    record->footerCell = cell;
  } else {
    record->SetCell(cell, row);
  }
  return cell;
}

VCell* VCellView::CreateCell() { return new (std::nothrow) VCell; }

void VCellView::RemoveEmptyCell(int32_t column, int32_t row) {
  VCell* cell = GetCell(column, row);
  if (cell == nullptr || !cell->CanDelete()) return;
  if (column == 0) {
    VCellRow* record = GetRowRecord(row);
    delete record->headerCell;
    record->headerCell = nullptr;
    DropRecordIfDefault(Rows(), row);
    return;
  }
  GetColumnRecord(column)->RemoveCell(row);
  DropRecordIfDefault(Columns(), column);
}

VCell* VCellView::FindCellOf(const VFrame* object, int32_t* column, int32_t* row) const {
  *column = *row = 0;
  VIndexedIterator it(const_cast<VIndexedList*>(&columnsList_));
  while (auto* record = static_cast<VCellColumn*>(it.Next())) {
    const int32_t k = it.GetIndex();
    if (record->headerCell != nullptr && record->headerCell->Holds(object)) {
      *column = k;
      *row = -1;
      return record->headerCell;
    }
    if (record->footerCell != nullptr && record->footerCell->Holds(object)) {
      *column = k;
      *row = -2;
      return record->footerCell;
    }
    if (VIndexedList* cells = record->GetCells()) {
      VIndexedIterator cellIt(cells);
      while (auto* cell = static_cast<VCell*>(cellIt.Next())) {
        if (cell->Holds(object)) {
          *column = k;
          *row = cellIt.GetIndex();
          return cell;
        }
      }
    }
  }
  VIndexedIterator rowIt(const_cast<VIndexedList*>(&rowsList_));
  while (auto* record = static_cast<VCellRow*>(rowIt.Next())) {
    if (record->headerCell != nullptr && record->headerCell->Holds(object)) {
      *column = 0;
      *row = rowIt.GetIndex();
      return record->headerCell;
    }
  }
  return nullptr;
}

void VCellView::RemoveObject(VFrame* object) {
  int32_t column = 0, row = 0;
  VCell* cell = FindCellOf(object, &column, &row);
  if (cell == nullptr) return;
  cell->Forget(object);
  RemoveEmptyCell(column, row);
}

void VCellView::AttachObjectInView(VCellScrolledView* view, int32_t k, int32_t r, VFrame* object,
                                   bool closePrevious) {
  if (view == nullptr) return;
  const auto dropFormer = [&](VFrame* former) {
    if (former == nullptr) return;
    if (closePrevious) {
      former->Close();
    } else if (former->GetParent() == view) {
      delete former;
    }
  };
  if (object == nullptr) {
    VCell* cell = GetCell(k, r);
    if (cell == nullptr) return;
    dropFormer(cell->ObjectIn(view));
    return;
  }
  RemoveObject(object);
  VCell* cell = GetOrCreateCell(k, r);
  if (cell == nullptr) return;
  VFrame* former = cell->ObjectIn(view);
  if (former == object) return;
  cell->Objects().push_back(object);
  if (object->GetParent() != view) object->SetParent(view);
  object->SetPosition(GetColumnLeft(k, true), GetRowTop(r, true), 0);
  object->SetSize(GetColumnWidth(k, true), GetRowHeight(r, true), 0);
  dropFormer(former);
}

void VCellView::AttachObject(int32_t k, int32_t r, VFrame* object, bool currentPaneOnly,
                             bool closePrevious) {
  if (currentPaneOnly || panes_.size() == 1) {
    VSplittedPane* pane = GetCurrentPane();
    if (pane == nullptr) pane = PaneAt(1, 1);
    AttachObjectInView(CellsOf(pane), k, r, object, closePrevious);
    return;
  }
  VComputingPainter measuring;
  bool first = true;
  for (VSplittedPane* pane : std::vector<VSplittedPane*>(panes_)) {
    VCellScrolledView* cells = CellsOf(pane);
    if (cells == nullptr) continue;
    VFrame* shown = object;
    if (!first && object != nullptr) shown = object->Clone(cells, &measuring);
    first = false;
    AttachObjectInView(cells, k, r, shown, closePrevious);
  }
}

// --- Drawing of the cells
// -----------------------------------------------------------------------------

void VCellView::BeginCellLayer(VPainter* painter, const VRegion*, VSplittedPane*, int16_t) {
  // The cells are painted in the background colour whatever the painter
  // drew last (a header's element leaves its own fill).
  painter->SetBackColorIndex(kLookBackground);
  painter->SetFillColorIndex(kLookBackground);
  painter->SetPenPattern(kPatternGrey);
  painter->SetPenColorIndex(kLookFrame);
  painter->SetPenSize(1);
}

void VCellView::EndCellLayer(VPainter* painter, const VRegion*, VSplittedPane* pane,
                             VCellScrolledView* view, int16_t layer) {
  painter->SetPenPattern(kPatternSolid);
  if (layer != layerCount_) return;
  if (!selectionShown_) return;
  if (!selection_.empty() && selectionDisplay_ != 2) {
    VRegion region;
    GetSelectionRegion(view, selection_, &region);
    if (!region.IsEmpty()) DrawSelection(view, selection_, painter, region);
  }
  if (pane != nullptr && IsCurrentPane(pane) && currentCellShown_ && currentColumnCell_ != 0 &&
      currentRowCell_ != 0) {
    VRect rect;
    GetCurrentCellRect(view, currentColumnCell_, currentRowCell_, &rect, true);
    if (!rect.IsEmpty()) DrawCurrentCellFrame(painter, currentColumnCell_, currentRowCell_, rect);
  }
}

void VCellView::DrawCell(VPainter* painter, const VRegion*, VSplittedPane*, int32_t, int32_t,
                         const VRect& rect, bool, int16_t) {
  painter->PaintRect(rect.GetLeft(), rect.GetTop(), rect.GetWidth(), rect.GetHeight());
  const int32_t right = rect.GetRight(), bottom = rect.GetBottom();
  painter->DrawTwoLines(rect.GetLeft(), bottom - 1, right - 1 - rect.GetLeft(), 0, 0,
                        rect.GetTop() - (bottom - 1));
}

void VCellView::DrawColumnHeaderCell(VPainter* painter, int32_t column, const VRect& rect,
                                     int16_t) {
  const int16_t state = headerHighlighting_ && IsColumnSelected(column) ? 156 : 0;
  const std::string letters = CellColumnLetters(column);
  painter->DrawPlaceholder(44, state, rect.GetLeft(), rect.GetTop(), rect.GetWidth(),
                           rect.GetHeight(), letters.c_str());
}

void VCellView::DrawRowHeaderCell(VPainter* painter, int32_t row, const VRect& rect, int16_t) {
  const int16_t state = headerHighlighting_ && IsRowSelected(row) ? 156 : 0;
  const std::string number = std::to_string(row);
  painter->DrawPlaceholder(44, state, rect.GetLeft(), rect.GetTop(), rect.GetWidth(),
                           rect.GetHeight(), number.c_str());
}

void VCellView::DrawColumnFooterCell(VPainter* painter, int32_t, const VRect& rect, int16_t) {
  painter->DrawPlaceholder(4, 0, rect.GetLeft(), rect.GetTop(), rect.GetWidth(), rect.GetHeight(),
                           nullptr);
}

int32_t VCellView::GetColumnHeaderCursor(const VPoint& point) const {
  if (!columnsResizable_) return 0;
  const int32_t k = GetColumnAtPosition(point.h, true);
  if (k == 0) return 0;
  const int32_t x = point.h;
  if (k > 1 && x < GetColumnLeft(k, true) + 4) return kCursorColumnResize;
  if (lastColumnFills_ && k == laidOutColumns_) return 0;
  if (x >= GetColumnRight(k, true) - 3) {
    if (k >= columnCount_ && columnFitting_ != 0) return 0;
    return kCursorColumnResize;
  }
  return 0;
}

int32_t VCellView::GetRowHeaderCursor(const VPoint& point) const {
  if (!rowsResizable_) return 0;
  const int32_t r = GetRowAtPosition(point.v, true);
  if (r == 0) return 0;
  const int32_t y = point.v;
  if (r > 1 && y < GetRowTop(r, true) + 4) return kCursorRowResize;
  if (y >= GetRowBottom(r, true) - 3) {
    if (r >= rowCount_ && rowFitting_ != 0) return 0;
    return kCursorRowResize;
  }
  return 0;
}

// --- Clicks
// -------------------------------------------------------------------------------------------

void VCellView::CellAtPoint(const VPoint& point, int32_t* column, int32_t* row) const {
  *column = *row = 0;
  for (VSplittedPane* pane : panes_) {
    const VPoint inPane{point.h - pane->GetLeft(), point.v - pane->GetTop()};
    for (auto it = pane->Children().rbegin(); it != pane->Children().rend(); ++it) {
      VFrame* child = *it;
      if (!child->IsVisible() || !child->ContainsPoint(inPane)) continue;
      auto* view = dynamic_cast<VCellScrolledView*>(child);
      if (view == nullptr) return;
      const VPoint scroll = view->GetScrollOffset();
      const int32_t x = inPane.h - child->GetLeft() + scroll.h;
      const int32_t y = inPane.v - child->GetTop() + scroll.v;
      switch (view->GetPart()) {
        case kPartCells: CellAtPosition(x, y, column, row, true); break;
        case kPartColumnHeader: *column = GetColumnAtPosition(x, true); break;
        case kPartRowHeader: *row = GetRowAtPosition(y, true); break;
        case kPartColumnFooter:
          *column = GetColumnAtPosition(x, true);
          *row = GetRowAtPosition(inPane.v - child->GetTop(), true);
          break;
        default: break;
      }
      return;
    }
  }
}

bool VCellView::DispatchClick(VClic& click) {
  for (VSplittedPane* pane : std::vector<VSplittedPane*>(panes_)) {
    click.Offset(-pane->GetLeft(), -pane->GetTop());
    const std::vector<VFrame*> children = pane->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      VFrame* child = *it;
      if (!child->IsClickable() || !child->IsVisible() || !child->ContainsPoint(click)) continue;
      click.Offset(-child->GetLeft(), -child->GetTop());
      auto* view = dynamic_cast<VCellScrolledView*>(child);
      bool taken = false;
      if (view != nullptr && view->GetPart() != kPartNone) {
        const CellViewPart part = view->GetPart();
        if (part == kPartCells && !click.IsButtonUp() && !IsCurrentPane(pane)) {
          SetCurrentPane(pane);
        }
        const VPoint before = view->GetScrollOffset();
        click.Offset(before.h, before.v);
        bool previewed = false;
        switch (part) {
          case kPartCells: previewed = PreviewCellClick(view, click); break;
          case kPartColumnHeader: previewed = PreviewColumnHeaderClick(view, click); break;
          case kPartRowHeader: previewed = PreviewRowHeaderClick(view, click); break;
          case kPartColumnFooter: previewed = PreviewColumnFooterClick(view, click); break;
          default: break;
        }
        const VPoint after = view->GetScrollOffset();
        click.Offset(-after.h, -after.v);
        if (!previewed) taken = view->DispatchClick(click);
        click.Offset(after.h - before.h, after.v - before.v);
      } else {
        taken = child->DispatchClick(click);
      }
      click.Offset(child->GetLeft(), child->GetTop());
      if (taken) {
        click.Offset(pane->GetLeft(), pane->GetTop());
        return true;
      }
    }
    click.Offset(pane->GetLeft(), pane->GetTop());
  }
  return VPaneSplitter::DispatchClick(click);
}

// --- Selection
// -----------------------------------------------------------------------------------------

bool VCellView::IsRangeSelected(const VCellRange& range) const {
  return ListCoversRange(selection_, range);
}

void VCellView::CopySelectionTo(VCellRangeList* list) const {
  list->insert(list->end(), selection_.begin(), selection_.end());
}

void VCellView::ClampSelectionToCounts() {
  VCellRangeList kept;
  for (VCellRange range : selection_) {
    if (range.GetLeft() > columnCount_ || range.GetTop() > rowCount_) continue;
    int32_t right = range.GetRight(), bottom = range.GetBottom();
    if (right != VCellRange::kOpen && right > columnCount_) right = columnCount_;
    if (bottom != VCellRange::kOpen && bottom > rowCount_) bottom = rowCount_;
    range.Set(range.GetLeft(), range.GetTop(), right, bottom);
    kept.push_back(range);
  }
  selection_.swap(kept);
}

void VCellView::UpdateCurrentCell(int32_t k, int32_t r) {
  if (k == -1 && r == -1) {
    if (currentColumnCell_ != 0 && currentRowCell_ != 0 &&
        IsCellSelected(currentColumnCell_, currentRowCell_)) {
      k = currentColumnCell_;
      r = currentRowCell_;
    } else {
      int64_t best = INT64_MAX;
      for (const VCellRange& range : selection_) {
        const int64_t sum = int64_t(range.GetLeft()) + range.GetTop();
        if (sum < best) {
          best = sum;
          k = range.GetLeft();
          r = range.GetTop();
        }
      }
    }
  }
  if (k != currentColumnCell_ || r != currentRowCell_) {
    if (k == -1) {
      SetCurrentCell(0, 0);
    } else {
      SetCurrentCell(k, r);
    }
  }
}

void VCellView::SelectRange(const VCellRange& R, int32_t k, int32_t r, bool redraw) {
  if (!redraw || !selectionShown_) {
    R.AddToList(&selection_);
    UpdateCurrentCell(k, r);
  } else {
    int32_t oldK = 0, oldR = 0, newK = 0, newR = 0;
    if (currentCellShown_ && !IsCurrentCell(k, r)) {
      oldK = currentColumnCell_;
      oldR = currentRowCell_;
      UpdateCurrentCell(k, r);
      newK = currentColumnCell_;
      newR = currentRowCell_;
    } else {
      UpdateCurrentCell(k, r);
    }
    VCellRangeList changed{R};
    if (selection_.empty()) {
      selection_.push_back(R);
    } else {
      for (const VCellRange& b : selection_) {
        if (b.Contains(R)) {
          changed.clear();
          break;
        }
        if (R.Contains(b)) {
          b.SubtractFromList(&changed);
        } else if (R.Intersects(b)) {
          VCellRange I = R;
          I.IntersectWith(b);
          I.SubtractFromList(&changed);
        }
      }
      R.AddToList(&selection_);
    }
    if (oldK != 0 || newK != 0 || !changed.empty())
      ToggleHighlight(&changed, oldK, oldR, newK, newR);
  }
  ClampSelectionToCounts();
}

void VCellView::DeselectRange(const VCellRange& R, int32_t k, int32_t r, bool redraw) {
  if (redraw && selectionShown_) {
    VCellRangeList changed;
    for (const VCellRange& b : selection_) {
      if (!R.Intersects(b)) continue;
      VCellRange I = R;
      I.IntersectWith(b);
      changed.push_back(I);
    }
    R.SubtractFromList(&selection_);
    int32_t oldK = 0, oldR = 0, newK = 0, newR = 0;
    if (currentCellShown_ && !IsCurrentCell(k, r)) {
      oldK = currentColumnCell_;
      oldR = currentRowCell_;
      UpdateCurrentCell(k, r);
      newK = currentColumnCell_;
      newR = currentRowCell_;
    } else {
      UpdateCurrentCell(k, r);
    }
    if (oldK != 0 || newK != 0 || !changed.empty())
      ToggleHighlight(&changed, oldK, oldR, newK, newR);
  } else {
    R.SubtractFromList(&selection_);
  }
  if (selection_.size() > 1) {
    VCellRangeList fragments;
    fragments.swap(selection_);
    for (const VCellRange& range : fragments) range.AddToList(&selection_);
  }
  ClampSelectionToCounts();
}

// The header ranges whose highlight changes with a selection.
void VCellView::HeaderRangesOf(const VCellRange& R, int16_t kind, VCellRangeList* H,
                               VCellRangeList* W) const {
  H->clear();
  W->clear();
  const auto wholeColumns = [](const VCellRange& range) {
    return VCellRange(range.GetLeft(), 1, range.GetRight(), VCellRange::kOpen);
  };
  const auto wholeRows = [](const VCellRange& range) {
    return VCellRange(1, range.GetTop(), VCellRange::kOpen, range.GetBottom());
  };
  if (kind == 1 || kind == 2) {
    if (R.IsBottomOpen()) H->push_back(wholeColumns(R));
    if (R.IsRightOpen()) W->push_back(wholeRows(R));
    return;
  }
  if (kind != 0) return;
  const auto differ = [&](bool columns, VCellRangeList* out) {
    VCellRangeList selected;
    for (const VCellRange& range : selection_) {
      if (columns ? range.IsBottomOpen() : range.IsRightOpen()) {
        (columns ? wholeColumns(range) : wholeRows(range)).AddToList(&selected);
      }
    }
    VCellRangeList mine;
    if (columns ? R.IsBottomOpen() : R.IsRightOpen())
      mine.push_back(columns ? wholeColumns(R) : wholeRows(R));
    VCellRangeList a = selected;
    for (const VCellRange& m : mine) m.SubtractFromList(&a);
    VCellRangeList b = mine;
    for (const VCellRange& s : selected) s.SubtractFromList(&b);
    out->insert(out->end(), a.begin(), a.end());
    out->insert(out->end(), b.begin(), b.end());
  };
  differ(true, H);
  differ(false, W);
}

void VCellView::Select(const VCellRange& R, int16_t kind, int32_t k, int32_t r, bool redraw) {
  VCellRangeList headerColumns, headerRows;
  const bool headers =
      redraw && headerHighlighting_ && (AreColumnHeadersShown() || AreRowHeadersShown());
  if (headers) HeaderRangesOf(R, kind, &headerColumns, &headerRows);
  if (kind == 0) {
    if (redraw && selectionShown_ && !selection_.empty()) {
      VCellRangeList changed = selection_;
      R.SubtractFromList(&changed);
      VCellRangeList added{R};
      for (const VCellRange& s : selection_) s.SubtractFromList(&added);
      changed.insert(changed.end(), added.begin(), added.end());
      selection_.clear();
      selection_.push_back(R);
      int32_t oldK = 0, oldR = 0, newK = 0, newR = 0;
      if (currentCellShown_ && !IsCurrentCell(k, r)) {
        oldK = currentColumnCell_;
        oldR = currentRowCell_;
        UpdateCurrentCell(k, r);
        newK = currentColumnCell_;
        newR = currentRowCell_;
      } else {
        UpdateCurrentCell(k, r);
      }
      if (oldK != 0 || newK != 0 || !changed.empty()) {
        ToggleHighlight(&changed, oldK, oldR, newK, newR);
      }
    } else {
      selection_.clear();
      SelectRange(R, k, r, redraw);
    }
  } else if (kind == 1) {
    SelectRange(R, k, r, redraw);
  } else if (kind == 2) {
    DeselectRange(R, k, r, redraw);
  }
  if (headers) {
    if (!headerColumns.empty() && AreColumnHeadersShown()) {
      RedrawRangesInPanes(headerColumns, false, true, false, false, 3);
    }
    if (!headerRows.empty() && AreRowHeadersShown()) {
      RedrawRangesInPanes(headerRows, false, false, true, false, 3);
    }
  }
}

void VCellView::SetSelection(const VCellRangeList& ranges, int16_t kind, int32_t k, int32_t r,
                             bool redraw) {
  const int32_t oldK = currentColumnCell_, oldR = currentRowCell_;
  const VCellRangeList before = selection_;
  if (kind == 0) selection_.clear();
  for (const VCellRange& range : ranges) {
    if (kind == 2) {
      DeselectRange(range, -1, -1, false);
    } else {
      SelectRange(range, -1, -1, false);
    }
  }
  SetCurrentCell(oldK, oldR);
  UpdateCurrentCell(k, r);
  if (redraw) {
    VCellRangeList changed;
    SelectionChangedRanges(before, &changed);
    ToggleHighlight(&changed, oldK, oldR, currentColumnCell_, currentRowCell_);
  }
}

void VCellView::SelectionChangedRanges(const VCellRangeList& before,
                                       VCellRangeList* changed) const {
  VCellRangeList gone = before;
  for (const VCellRange& range : selection_) range.SubtractFromList(&gone);
  VCellRangeList added = selection_;
  for (const VCellRange& range : before) range.SubtractFromList(&added);
  changed->insert(changed->end(), gone.begin(), gone.end());
  changed->insert(changed->end(), added.begin(), added.end());
}

void VCellView::SetCurrentCellAndSelect(int32_t k, int32_t r, bool scroll, bool redraw) {
  if (!IsCurrentCell(k, r)) {
    RemoveEmptyCell(currentColumnCell_, currentRowCell_);
    if ((k == 0 && r == 0) || IsCellSelected(k, r)) {
      if (redraw) {
        MoveCurrentCell(k, r);
      } else {
        UpdateCurrentCell(k, r);
      }
    } else {
      Select(VCellRange(k, r, k, r), 0, k, r, redraw);
    }
  }
  if (scroll) ScrollToCurrentCell(0, false, redraw ? kScrollDrawNow : int16_t(1));
}

void VCellView::ScrollToCurrentCell(int16_t kind, bool force, int16_t mode) {
  if (currentColumnCell_ == 0 || currentRowCell_ == 0) return;
  VSplittedPane* pane = GetCurrentPane();
  VCellScrolledView* view = CellsOf(pane);
  if (view == nullptr) return;
  const VPoint at = view->GetScrollOffset();
  const int32_t w = view->GetWidth(), ht = view->GetHeight();
  const int32_t left = GetColumnLeft(currentColumnCell_, true);
  const int32_t right = GetColumnRight(currentColumnCell_, true);
  const int32_t top = GetRowTop(currentRowCell_, true);
  const int32_t bottom = GetRowBottom(currentRowCell_, true);
  const bool inside = left >= at.h && right <= at.h + w && top >= at.v && bottom <= at.v + ht;
  if (inside && !force) return;
  int32_t th = at.h, tv = at.v;
  if (kind == 1) {
    th = left;
    tv = top;
  } else if (kind == 2) {
    th = left - ((w - (right - left)) >> 1);
    tv = top - ((ht - (bottom - top)) >> 1);
  } else {
    const auto axis = [](int32_t start, int32_t end, int32_t position, int32_t size) {
      if (start >= position && end > position + size) return std::min(end - size, start);
      if (start >= position) return position;
      return start;
    };
    th = axis(left, right, at.h, w);
    tv = axis(top, bottom, at.v, ht);
  }
  if (th != at.h || tv != at.v) {
    ScrollPane(th - at.h, tv - at.v, pane->GetColumn(), pane->GetRow(), mode, true);
  }
}

// --- Selection display
// ----------------------------------------------------------------------------

void VCellView::GetVisibleRange(VCellScrolledView* view, VCellRange* range) const {
  const VPoint at = view->GetScrollOffset();
  int32_t left = GetColumnAtPosition(at.h, true);
  int32_t right = GetColumnAtPosition(at.h + view->GetWidth(), true);
  if (right == 0) right = laidOutColumns_;
  int32_t top = GetRowAtPosition(at.v, true);
  int32_t bottom = GetRowAtPosition(at.v + view->GetHeight(), true);
  if (bottom == 0) bottom = laidOutRows_;
  if (left == 0) left = right != 0 ? 1 : 0;
  if (top == 0) top = bottom != 0 ? 1 : 0;
  range->Set(left, top, right, bottom);
}

void VCellView::GetSelectionRegion(VCellScrolledView* view, const VCellRangeList& ranges,
                                   VRegion* region) const {
  region->SetRect(VRect());
  if (ranges.empty() || view == nullptr) return;
  VCellRange visible;
  GetVisibleRange(view, &visible);
  const VPoint at = view->GetScrollOffset();
  const int32_t h = at.h, v = at.v, W = view->GetWidth(), H = view->GetHeight();
  for (const VCellRange& range : ranges) {
    if (!range.Intersects(visible)) continue;
    const int32_t left = std::max(0, GetColumnLeft(range.GetLeft(), true) - h);
    const int32_t top = std::max(0, GetRowTop(range.GetTop(), true) - v);
    const int32_t rightColumn =
        range.IsRightOpen() ? visible.GetRight() : std::min(range.GetRight(), laidOutColumns_);
    const int32_t bottomRow =
        range.IsBottomOpen() ? visible.GetBottom() : std::min(range.GetBottom(), laidOutRows_);
    const int32_t width = std::min(W, GetColumnRight(rightColumn, true) - (left + h));
    const int32_t height = std::min(H + v, GetRowBottom(bottomRow, true) - (top + v));
    if (width > 0 && height > 0) region->Union(VRect(left, top, width, height));
  }
  region->Offset(h, v);
}

void VCellView::GetCurrentCellRect(VCellScrolledView* view, int32_t k, int32_t r, VRect* rect,
                                   bool scaled) const {
  *rect = VRect();
  if (!currentCellShown_ || k == 0 || r == 0 || view == nullptr) return;
  VCellRange visible;
  GetVisibleRange(view, &visible);
  if (!visible.ContainsCell(k, r)) return;
  const int32_t left = GetColumnLeft(k, scaled), top = GetRowTop(r, scaled);
  *rect = VRect(left, top, GetColumnRight(k, scaled) - left, GetRowBottom(r, scaled) - top);
}

void VCellView::DrawSelection(VCellScrolledView* view, const VCellRangeList& ranges,
                              VPainter* painter, const VRegion& region) {
  if (selectionDisplay_ == 1) {
    painter->InvertRegion(region);
  } else if (selectionDisplay_ == 2) {
    RedrawRanges(view, painter, ranges);
  }
}

void VCellView::DrawCurrentCellFrame(VPainter* painter, int32_t, int32_t, const VRect& rect) {
  const int32_t inset = selectionDisplay_ == 2 ? 1 : 2;
  VRegion frame;
  frame.SetRect(rect);
  VRect inner = rect;
  inner.Inset(inset, inset);
  if (!inner.IsEmpty()) frame.Subtract(inner);
  painter->InvertRegion(frame);
}

// With the painter's origin at the cell view: each pane's cells area in
// content coordinates, clipped to what shows of it.
namespace {

void EnterView(VPainter* painter, VCellView* cellView, VCellScrolledView* view) {
  const VPoint at = view->GetWindowPosition();
  const VPoint mine = cellView->GetWindowPosition();
  const VPoint scroll = view->GetScrollOffset();
  VRegion visible;
  view->GetVisibleRegion(&visible);
  visible.Offset(-mine.h, -mine.v);
  painter->PushClip();
  painter->SetClipRegion(visible);
  painter->MoveOrigin(at.h - mine.h - scroll.h, at.v - mine.v - scroll.v);
}

void LeaveView(VPainter* painter) {
  painter->RestoreOrigin();
  painter->PopClip();
}

}  // namespace

void VCellView::ToggleHighlight(VCellRangeList* changed, int32_t oldK, int32_t oldR, int32_t newK,
                                int32_t newR) {
  if (!selectionShown_) return;
  VPainter* painter = GetPainter();
  if (painter == nullptr) return;
  if (oldK == newK && oldR == newR) oldK = oldR = newK = newR = 0;
  if (selectionDisplay_ == 2) {
    if (oldK > 0 && oldR > 0) VCellRange(oldK, oldR, oldK, oldR).AddToList(changed);
    if (newK > 0 && newR > 0) VCellRange(newK, newR, newK, newR).AddToList(changed);
  }
  for (VSplittedPane* pane : std::vector<VSplittedPane*>(panes_)) {
    VCellScrolledView* view = CellsOf(pane);
    if (view == nullptr || !view->IsVisible()) continue;
    EnterView(painter, this, view);
    VCellRange visible;
    GetVisibleRange(view, &visible);
    const bool frames = currentCellShown_ && IsCurrentPane(pane) && selectionDisplay_ != 2;
    VRect rect;
    if (frames && oldK > 0 && oldR > 0 && visible.ContainsCell(oldK, oldR)) {
      GetCurrentCellRect(view, oldK, oldR, &rect, true);
      if (!rect.IsEmpty()) DrawCurrentCellFrame(painter, oldK, oldR, rect);
    }
    if (!changed->empty()) {
      VRegion region;
      GetSelectionRegion(view, *changed, &region);
      if (!region.IsEmpty()) DrawSelection(view, *changed, painter, region);
    }
    if (frames && newK > 0 && newR > 0 && visible.ContainsCell(newK, newR)) {
      GetCurrentCellRect(view, newK, newR, &rect, true);
      if (!rect.IsEmpty()) DrawCurrentCellFrame(painter, newK, newR, rect);
    }
    LeaveView(painter);
  }
  EndDrawing();
}

void VCellView::MoveCurrentCell(int32_t k, int32_t r) {
  if (!selectionShown_ || !currentCellShown_) {
    UpdateCurrentCell(k, r);
    return;
  }
  VPainter* painter = GetPainter();
  if (painter == nullptr) {
    UpdateCurrentCell(k, r);
    return;
  }
  const int32_t oldK = currentColumnCell_, oldR = currentRowCell_;
  UpdateCurrentCell(k, r);
  const int32_t newK = currentColumnCell_, newR = currentRowCell_;
  for (VSplittedPane* pane : std::vector<VSplittedPane*>(panes_)) {
    if (!IsCurrentPane(pane)) continue;
    VCellScrolledView* view = CellsOf(pane);
    if (view == nullptr) break;
    VCellRange visible;
    GetVisibleRange(view, &visible);
    if (!visible.ContainsCell(oldK, oldR) && !visible.ContainsCell(k, r)) break;
    EnterView(painter, this, view);
    if (selectionDisplay_ == 2) {
      VCellRangeList scratch;
      if (oldK > 0 && oldR > 0) scratch.push_back(VCellRange(oldK, oldR, oldK, oldR));
      if (newK > 0 && newR > 0) VCellRange(newK, newR, newK, newR).AddToList(&scratch);
      RedrawRanges(view, painter, scratch);
    } else {
      VRect rect;
      GetCurrentCellRect(view, oldK, oldR, &rect, true);
      if (!rect.IsEmpty()) DrawCurrentCellFrame(painter, oldK, oldR, rect);
      GetCurrentCellRect(view, newK, newR, &rect, true);
      if (!rect.IsEmpty()) DrawCurrentCellFrame(painter, newK, newR, rect);
    }
    LeaveView(painter);
    break;
  }
  EndDrawing();
}

void VCellView::RedrawRanges(VCellScrolledView* view, VPainter* painter,
                             const VCellRangeList& ranges) {
  VCellRange visible;
  GetVisibleRange(view, &visible);
  for (const VCellRange& range : ranges) {
    VCellRange part = range;
    part.IntersectWith(visible);
    if (part.IsEmpty()) continue;
    VRegion region;
    GetSelectionRegion(view, VCellRangeList{part}, &region);
    painter->PushClip();
    const VPoint origin = painter->GetOrigin();
    (void)origin;
    painter->ClipToShape(region.Bounds());
    view->DrawCellsOfRange(painter, &region, part);
    painter->PopClip();
  }
}

void VCellView::RedrawRangesIn(VPainter* painter, VCellScrolledView* view,
                               const VCellRangeList& ranges) {
  EnterView(painter, this, view);
  RedrawRanges(view, painter, ranges);
  LeaveView(painter);
}

void VCellView::RedrawRangesInPanes(const VCellRangeList& ranges, bool cells, bool columnHeaders,
                                    bool rowHeaders, bool footers, int16_t panes) {
  VPainter* painter = GetPainter();
  if (painter == nullptr) return;
  for (VSplittedPane* pane : std::vector<VSplittedPane*>(panes_)) {
    const bool current = IsCurrentPane(pane);
    if ((panes == 1 && !current) || (panes == 2 && current)) continue;
    const auto redraw = [&](VFrame* frame) {
      auto* view = dynamic_cast<VCellScrolledView*>(frame);
      if (view != nullptr && view->IsVisible()) RedrawRangesIn(painter, view, ranges);
    };
    if (cells) redraw(CellsOf(pane));
    if (columnHeaders) redraw(pane->GetAttached(kAttachTopBand));
    if (rowHeaders) redraw(pane->GetAttached(kAttachLeftBand));
    if (footers) redraw(pane->GetAttached(kAttachBottomBand));
  }
  EndDrawing();
}
