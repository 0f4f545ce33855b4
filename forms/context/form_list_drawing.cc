// Drawing a list form: the header band once, the break and footer bands
// once, and the detail band once per row slot that meets the update
// region, each row through the objects whose row-drawing bits match the
// row's state (ordinary, selected, or empty below the last record).  A row
// costs one record load and one filtered pass over the page list.
#include <algorithm>
#include <cstring>

#include "drawing/looks/look_handler.h"
#include "engine/records/record_buffer.h"
#include "engine/select/selection.h"
#include "engine/select/table_context.h"
#include "engine/select/user_set.h"
#include "forms/context/form_list_context.h"
#include "forms/context/offscreen_drawing.h"
#include "forms/objects/form_object.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int16_t kEventDisplayHeader = 5;
constexpr int16_t kEventDisplayRow = 8;
// Object filters (form_object.cc, MatchesFilter): bands, overlap tests and
// the row-drawing bits wanted in the upper half.
constexpr int32_t kFilterHeader = 0x21;
constexpr int32_t kFilterBreakFooter = 0x2C;
constexpr int32_t kFilterBreak = 0x24;
constexpr int32_t kFilterOnce = 0x2010F;
constexpr int32_t kFilterRow = 0x1010F;
constexpr int32_t kFilterSelectedRow = 0x4010F;
constexpr int32_t kFilterEmptyRow = 0x8010F;
constexpr int32_t kFilterDetail = 2;

bool Empty(const TbxRect& r) { return r.bottom <= r.top || r.right <= r.left; }

TbxRect Meet(const TbxRect& a, const TbxRect& b) {
  return TbxRect{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                 std::min(a.right, b.right)};
}

// The port's clip narrowed to rect for the scope's life.
class ClipTo {
 public:
  explicit ClipTo(const TbxRect& rect) : saved_(TbxPortGetClip()) {
    TbxPortSetClip(TbxRegionIntersect(saved_, TbxRegion::FromRect(rect)));
  }
  ~ClipTo() { TbxPortSetClip(saved_); }
  ClipTo(const ClipTo&) = delete;
  ClipTo& operator=(const ClipTo&) = delete;

 private:
  TbxRegion saved_;
};

}  // namespace

// ---- row iterators ---------------------------------------------------------

void VDrawListFormIterator::Step(int32_t row) {
  if (row < first_ + count_) LoadRow(row);
  list_->NotifyPluginAreas(1);
  if (!raiseEvents_ || aborted_ != 0) return;
  FormFlags().stop = false;
  RaiseRowEvent();
  if (FormFlags().stop) aborted_ = 1;
  FormFlags().stop = false;
}

void VDrawListFormIterator_Table::LoadRow(int32_t row) {
  VDBTableContext* table = list_->table_context();
  if (!table) return;
  if (!table->LoadRecordAt(row, 1)) table->ReleaseCurrent(false);
  if (const TbxHandle record = table->GetCurrentRecord()) RecordClearFieldFlags(record);
}

void VDrawListFormIterator_Table::UnloadRow(int32_t /*row*/) {
  if (VDBTableContext* table = list_->table_context()) table->ReleaseCurrent(true);
}

void VDrawListFormIterator_Table::RaiseRowEvent() {
  list_->SendEventToObjects(kEventDisplayRow, kFilterDetail);
  if (IsRecordEventEnabled(list_->form_record(), kEventDisplayRow, nullptr))
    list_->RunFormMethod(kEventDisplayRow, nullptr);
}

VDrawListFormIterator* VFormListContext::NewDrawIterator(int32_t first, int32_t count,
                                                         bool raiseEvents) {
  return new VDrawListFormIterator_Table(this, first, count, raiseEvents);
}

// ---- the visible selection ----------------------------------------------------

void VFormListContext::RebuildVisibleSelection() {
  const TbxRect detail = GetDetailRect();
  int32_t first = 0, withRecords = 0, slots = 0;
  GetVisibleRows(detail, RecordCount(), &first, &withRecords, &slots);
  firstVisibleRow_ = std::max(first, 0);
  visibleRowCount_ = withRecords;
  if (selectionMode_ != 2) return;
  const int32_t bytes = (visibleRowCount_ + 15) / 16 * 2;
  if (!visibleSelection_) visibleSelection_ = TbxHandleNew(bytes);
  else TbxHandleSetSize(visibleSelection_, bytes);
  if (!visibleSelection_ || TbxHandleGetSize(visibleSelection_) < bytes) {
    // Without the bitmap every row draws unselected.
    firstVisibleRow_ = 0;
    visibleRowCount_ = 0;
    return;
  }
  auto* bits = static_cast<uint8_t*>(TbxHandleDeref(visibleSelection_));
  std::memset(bits, 0, size_t(bytes));
  for (int32_t i = 0; i < visibleRowCount_; ++i)
    if (IsRowSelected(firstVisibleRow_ + i)) bits[i >> 3] |= uint8_t(1u << (i & 7));
}

void VFormListContext::InvertRowRect(int32_t row) {
  const TbxRect r = GetRowRect(row);
  if (!Empty(r)) TbxRectInvert(r);
}

// ---- DrawList -------------------------------------------------------------------

void VFormListContext::DrawList(const TbxRegion* update, bool raiseEvents, bool wholeWindow) {
  FormFlags().stop = false;
  DropPendingClick();
  const TbxRect visible = Visible();
  const TbxRegion area = update ? TbxRegionIntersect(*update, TbxRegion::FromRect(visible))
                                : TbxRegion::FromRect(visible);
  if (area.Empty()) return;
  const bool fromCache = UsesValueCache() || entryRow_ >= 0;
  if (!fromCache) {
    if (const TbxHandle record = CurrentRecord()) RecordClearFieldFlags(record);
  }
  if (raiseEvents && !fromCache && !eventsSuspended_) {
    FormFlags().stop = false;
    RunFormMethod(kEventDisplayHeader, nullptr);
    if (IsRecordEventEnabled(form_, kEventDisplayHeader, nullptr))
      SendEventToObjects(kEventDisplayHeader, -1);
    if (FormFlags().stop) eventsSuspended_ = 1;
    FormFlags().stop = false;
  }
  const TbxColor48 white = Color48Of(0xFFFFFF);
  TbxRGBBackColor(white);
  const TbxRect bounds = area.Bounds();
  // Header.
  const TbxRect header = Meet(GetHeaderRect(), bounds);
  if (!Empty(header)) {
    ClipTo clip(header);
    TbxRectErase(header);
    const TbxRegion r = TbxRegionIntersect(area, TbxRegion::FromRect(header));
    DrawObjects(&r, true, kFilterHeader);
  }
  // Break and footer.
  TbxRect lower = GetBreakRect();
  lower.bottom = wholeWindow ? int16_t(32000) : visible.bottom;
  lower = Meet(lower, bounds);
  if (!Empty(lower)) {
    ClipTo clip(lower);
    TbxRectErase(lower);
    const TbxRegion r = TbxRegionIntersect(area, TbxRegion::FromRect(lower));
    DrawObjects(&r, true, kFilterBreakFooter);
    DrawObjects(&r, true, kFilterBreak);
  }
  if (!fromCache) {
    // What is drawn now is the table as it is.
    NoteTableChanges();
    if (selectionMode_ == 2)
      if (VUserSet* set = UserSet()) savedSetCount_ = set->changeCount();
    RebuildVisibleSelection();
  }
  const TbxRect detail = Meet(GetDetailRect(), bounds);
  if (Empty(detail)) return;
  DrawRows(detail, fromCache, raiseEvents);
}

void VFormListContext::DrawRows(const TbxRect& box, bool fromCache, bool raiseEvents) {
  ClipTo clip(box);
  TbxRectErase(box);
  const int32_t count = fromCache ? firstVisibleRow_ + visibleRowCount_ : RecordCount();
  int32_t first = 0, withRecords = 0, slots = 0;
  GetVisibleRows(box, count, &first, &withRecords, &slots);
  first = std::max(first, 0);
  ClassifyObjects();
  const int32_t savedRow = drawingRow_;
  drawingRow_ = -1;
  const TbxRegion whole = TbxRegion::FromRect(box);
  DrawObjects(&whole, true, kFilterOnce);
  VDrawListFormIterator* rows = nullptr;
  int32_t savedPosition = -1;
  if (!fromCache && tableContext_) {
    savedPosition = tableContext_->GetCurrentPosition();
    rows = NewDrawIterator(first, withRecords, raiseEvents && !eventsSuspended_);
  }
  const auto* bits =
      visibleSelection_ ? static_cast<const uint8_t*>(TbxHandleDeref(visibleSelection_)) : nullptr;
  for (int32_t i = first; i < first + slots; ++i) {
    const TbxRect rect = GetRowRect(i);
    if (Empty(Meet(rect, box))) continue;
    drawingRow_ = i;
    if (rows) rows->Step(i);
    bool selected = false;
    int32_t filter = kFilterEmptyRow;
    if (i < count) {
      if (selectionMode_ == 2) {
        const int32_t at = i - firstVisibleRow_;
        selected = bits && at >= 0 && at < visibleRowCount_ && (bits[at >> 3] >> (at & 7) & 1u);
      } else {
        selected = IsRowSelected(i);
      }
      filter = selected ? kFilterSelectedRow : kFilterRow;
    }
    const TbxRegion row = TbxRegion::FromRect(Meet(rect, box));
    DrawObjects(&row, i < count, filter);
    if (!highlightInDrawing_ && selected && i != enteringRow_ && i != entryRow_)
      TbxRectInvert(rect);
    if (rows) {
      NotifyPluginAreas2(1);
      if (i < first + withRecords) rows->UnloadRow(i);
    }
    if (FormFlags().stop) break;
  }
  if (rows) {
    if (rows->aborted() && !eventsSuspended_) eventsSuspended_ = 1;
    delete rows;
    tableContext_->SetCurrentPosition(savedPosition);
    if (savedPosition >= 0) tableContext_->LoadRecordAt(savedPosition, 1);
  }
  drawingRow_ = savedRow;
}

void VFormListContext::Draw(const TbxRegion* update) {
  const TbxRegion visible = TbxPortGetVis();
  const TbxRegion area = update ? TbxRegionIntersect(*update, visible) : visible;
  if (area.Empty()) return;
  ++drawCount_;
  const TbxRect drawn = Meet(Visible(), area.Bounds());
  if (Empty(drawn)) return;
  const TbxPort port = TbxPortGet();
  BeginOffscreenDrawingInPort(port, drawn);
  DrawList(&area, true, true);
  EndOffscreenDrawing();
  if (TbxPortExists(port)) TbxPortSet(port);
}
