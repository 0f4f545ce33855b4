// Entering a list form's rows in place, and keeping the list in step with
// its table.  One row at a time is in entry: its record is the table's
// current record and the detail objects take the focus over it; leaving the
// row (a click or key on another row, a vertical scroll, a change of the
// table under it) stores the record first.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/datafile/table_list.h"
#include "engine/records/record_buffer.h"
#include "engine/context/engine_services.h"
#include "engine/records/record_save.h"
#include "engine/select/selection.h"
#include "engine/select/table_context.h"
#include "engine/select/user_set.h"
#include "engine/zone/cache_handle_scope.h"
#include "forms/context/form_list_context.h"
#include "forms/context/form_window.h"
#include "forms/entry/saisierec.h"
#include "forms/lists/form_scroller.h"
#include "forms/objects/form_object.h"
#include "language/forms/object_records.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/runtime/alerts.h"

namespace {

constexpr int16_t kEventEnterRow = 40;
constexpr int32_t kRecordStampOffset = 148;
constexpr int32_t kNewRecord = -3;
// The questions before rows are deleted (string list 27): one row, several.
constexpr int16_t kDeleteTexts = 27, kDeleteOne = 11, kDeleteMany = 10;

// The stamp of a record buffer (a new one per buffer), 0 for none.
int32_t RecordStamp(TbxHandle record) {
  return record ? CacheWordAt(record, kRecordStampOffset / 4) : 0;
}

}  // namespace

bool VFormListContext::IsSubtableContext() {
  TbxHandle states;
  int16_t field = 0;
  return tableContext_ && tableContext_->GetSubtableInfo(&states, &field);
}

// ---- the form context's hooks ---------------------------------------------

bool VFormListContext::TableAccess(int16_t group) {
  // A subtable's rows are its parent table's: the parent's groups rule.
  int16_t table = tableNumber_;
  for (VFormContext* c = parent_; table <= 0 && c; c = c->parent()) table = c->table_number();
  const TableListEntry* entry = table > 0 ? EngineTable(table) : nullptr;
  return !entry || UserHasAccess(entry->accessGroups[group]);
}

void VFormListContext::CheckLeaveEntry() {
  saisierec* entry = GetEntryContext();
  if (!entry || entry->leaving_entry) return;
  ValidateCurrent(true);
}

bool VFormListContext::OnEntryPhase(int16_t phase) {
  if (phase == 1) ValidateCurrent(true);
  return true;
}

bool VFormListContext::UsesValueCache() {
  if (entryRow_ >= 0 && entryRow_ != drawingRow_) return true;
  return parent_ ? parent_->UsesValueCache() : false;
}

bool VFormListContext::DetailObjectsCoverTheirBand() {
  int32_t left = 32767, right = -32768;
  TbxRegion painted;
  for (TbxHandle h = pageList_; h; h = ObjectNext(h)) {
    VFormObject* o = FormObjectOfRecord(h);
    if (!o || o->IsHidden() || !o->IsInDetailBand(false)) continue;
    const TbxRect r = o->GetDefinitionRect();
    left = std::min<int32_t>(left, r.left);
    right = std::max<int32_t>(right, r.right);
    o->GetRegion(TbxRegion::FromRect(r), &painted);
  }
  if (left >= right) return false;
  const TbxRect band{bandLimits_[1], int16_t(left), bandLimits_[2], int16_t(right)};
  return TbxRegionDiff(TbxRegion::FromRect(band), painted).Empty();
}

void VFormListContext::ScrollBy(int32_t dh, int32_t dv, bool redraw) {
  if (dv != 0 && !ValidateCurrent(true)) return;
  scrollH_ += dh;
  scrollV_ += dv;
  if (dh != 0 || entryRow_ >= 0)
    for (TbxHandle h = pageList_; h; h = ObjectNext(h))
      if (VFormObject* o = FormObjectOfRecord(h)) o->UpdateBounds();
  TbxRect area;
  GetVisibleRect(&area, dh != 0, true);
  VFormWindow* window = FindFormWindow(this);
  // A short vertical scroll over rows that paint all of their band moves
  // the pixels; only the strip they uncover is drawn again.
  if (window && dh == 0 && std::abs(dv) < area.bottom - area.top && redraw && highlightInDrawing_ &&
      DetailObjectsCoverTheirBand()) {
    const TbxPort saved = TbxPortGet();
    TbxPortSet(TbxWindowPort(window->GetPort()));
    const TbxRegion clip = TbxPortGetClip();
    TbxPortSetClip(TbxRegion::FromRect(area));
    TbxRegion uncovered;
    TbxRectScroll(area, 0, int16_t(-dv), &uncovered);
    TbxPortSetClip(clip);
    if (TbxPortExists(saved)) TbxPortSet(saved);
    InvalRegion(uncovered);
    ++pixelScrolls_;
  } else {
    InvalRect(area);
  }
  if (redraw) RedrawRoot();
}

// ---- entering rows ------------------------------------------------------------

void VFormListContext::ShowDetailObjects(bool show) {
  for (TbxHandle h = pageList_; h; h = ObjectNext(h)) {
    VFormObject* o = FormObjectOfRecord(h);
    if (!o || !o->IsInDetailBand(false)) continue;
    if (show) o->ShowClipped();
    else o->HideClipped();
  }
}

bool VFormListContext::ValidateCurrent(bool save) {
  if (entryRow_ < 0) return true;
  saisierec* entry = GetEntryContext();
  VFormObject* current = entry ? entry->GetCurrentObject() : nullptr;
  if (current && current->context() == this && !current->LeaveObject(save, false)) return false;
  // A record that could not be stored keeps its row in entry: releasing it
  // would drop what was typed.
  if (save && !SaveEnteredRow()) return false;
  if (tableContext_) tableContext_->ReleaseCurrent(true);
  const int32_t was = entryRow_;
  ShowDetailObjects(false);
  entryStamp_ = 0;
  entryRow_ = -1;
  drawingRow_ = -1;
  InvalidateRow(was);
  return true;
}

bool VFormListContext::SaveEnteredRow() {
  if (!tableContext_ || IsSubtableContext()) return true;
  const TbxHandle record = tableContext_->GetCurrentRecord();
  if (!record || !RecordIsModified(tableDescriptor_, record)) return true;
  const TableState* s = CurrentTableState(tableNumber_);
  const bool isNew = s && s->currentRecord == kNewRecord;
  if (FinishCurrentRecord(tableNumber_, true) != 0) return false;
  if (!isNew) return true;
  s = CurrentTableState(tableNumber_);
  if (!s || s->currentRecord < 0) return false;
  // A new record joins the selection in the place kept for it.
  const int32_t count = SelectionCount(tableNumber_);
  if (count == 0 || SelectionGetAt(count - 1, tableNumber_) != kNewRecord)
    SetSelectionSize(tableNumber_, count + 1);
  SelectionSetAt(SelectionCount(tableNumber_) - 1, tableNumber_, s->currentRecord);
  return true;
}

bool VFormListContext::EnterRow(int32_t row) {
  if (!tableContext_ || row < 0 || row >= RecordCount()) return false;
  enteringRow_ = row;
  SelectRow(row, kSelectPlain, true);
  RedrawRoot();
  RebuildVisibleSelection();
  if (!tableContext_->LoadRecordAt(row, 1)) {
    enteringRow_ = -1;
    return false;
  }
  entryStamp_ = uint16_t(RecordStamp(tableContext_->GetCurrentRecord()));
  entryRow_ = row;
  drawingRow_ = row;
  ShowDetailObjects(true);
  RunEventOnForm(kEventEnterRow, true);
  for (TbxHandle h = pageList_; h; h = ObjectNext(h))
    if (VFormObject* o = FormObjectOfRecord(h)) o->UpdateIfMarked();
  InvalidateRow(row);
  enteringRow_ = -1;
  return true;
}

bool VFormListContext::EnterRowAt(int32_t row) {
  if (row < 0 || row >= RecordCount() || !ValidateCurrent(true)) return false;
  if (!TableAccess(kGroupModify)) return false;
  VFormObject* first = nullptr;
  for (TbxHandle h = pageList_; h && !first; h = ObjectNext(h)) {
    VFormObject* o = FormObjectOfRecord(h);
    if (o && o->IsInDetailBand(false)) first = o;
  }
  ScrollRowIntoView(row);
  if (!EnterRow(row)) return false;
  // The row's first object becomes the current one; the list's object
  // stays entered around it.
  if (GetEntryContext() && first && first->AcceptsFocus(2, row)) first->EnterObject(true);
  return true;
}

bool VFormListContext::GoToRow(int32_t n) {
  int32_t row = n < 1 ? GetFirstSelectedRow() : n - 1;
  row = std::max(row, 0);
  return row < RecordCount() && EnterRowAt(row);
}

// ---- keeping in step with the table ---------------------------------------------

void VFormListContext::RequestScrollToRow(int32_t row, bool toTop) {
  pendingScrollKind_ = toTop ? 3 : (row == -1 ? 1 : 2);
  pendingScrollRow_ = row;
}

bool VFormListContext::NoteTableChanges() {
  const int32_t changes = tableContext_ ? tableContext_->GetChangeCount() : 0;
  if (changes == savedChangeCount_) return false;
  savedChangeCount_ = changes;
  contentHeight_ = std::max(0, RecordCount() * RowHeight());
  if (scroller_) scroller_->UpdateValues();
  return true;
}

bool VFormListContext::SyncWithTable() {
  if (!tableContext_) return false;
  if (entryRow_ >= 0 && uint16_t(RecordStamp(tableContext_->GetCurrentRecord())) != entryStamp_)
    ValidateCurrent(false);
  const bool changed = NoteTableChanges();
  bool redraw = false;
  int32_t kind = 0;
  if (selectionMode_ == 1) {
    const int32_t position = tableContext_->GetCurrentPosition();
    if (changed) {
      selectedRow_ = position;
      redraw = true;
    } else if (position != selectedRow_) {
      InvalidateRow(selectedRow_);
      InvalidateRow(position);
      selectedRow_ = position;
    }
  } else {
    VUserSet* set = selectionMode_ == 2 ? UserSet() : nullptr;
    if (set && set->changeCount() != savedSetCount_) {
      savedSetCount_ = set->changeCount();
      redraw = true;
      kind = 1;
    } else if (changed) {
      redraw = true;
      ClearSelection(false);
      kind = 3;
      pendingScrollRow_ = 1;
    }
  }
  if (redraw) {
    DropPendingClick();
    TbxRect all;
    GetVisibleRect(&all, true, true);
    InvalRect(all);
  }
  if (pendingScrollKind_ != 0) kind = pendingScrollKind_;
  int32_t row = pendingScrollRow_;
  pendingScrollKind_ = 0;
  pendingScrollRow_ = -1;
  if (row == -1) row = GetFirstSelectedRow() + 1;
  if (kind == 1) {
    RevealSelection();
  } else if (kind == 2) {
    if (row != 0) ScrollRowIntoView(row - 1);
  } else if (kind == 3) {
    if (row >= 1 && row <= RecordCount()) SetScrollV((row - 1) * RowHeight(), true, false);
  }
  return redraw;
}

void VFormListContext::RevealSelection() {
  if (selectionMode_ == 1) {
    ScrollRowIntoView(selectedRow_);
    return;
  }
  if (selectionMode_ != 2) return;
  const TbxRect detail = GetDetailRect();
  int32_t first = 0, withRecords = 0, slots = 0;
  GetVisibleRows(detail, RecordCount(), &first, &withRecords, &slots);
  int32_t partly = -1;
  for (int32_t r = std::max(first, 0); r < first + withRecords; ++r) {
    if (!IsRowSelected(r)) continue;
    const TbxRect rect = GetRowRect(r);
    if (rect.bottom - rect.top == RowHeight()) return;  // wholly inside
    if (partly < 0) partly = r;
  }
  const int32_t row = partly >= 0 ? partly : GetFirstSelectedRow();
  if (row >= 0 && row < RecordCount()) SetScrollV(RowStep() * row, true, false);
}

// ---- adding and deleting rows ------------------------------------------------------

bool VFormListContext::EditRow(int32_t row, bool modify, int16_t option) {
  if (!ValidateCurrent(true)) return false;
  if (modify && !TableAccess(kGroupModify)) return false;
  return BeginEditRow(row, option);
}

bool VFormListContext::AddRow(int16_t /*option*/) {
  if (!ValidateCurrent(true) || !TableAccess(kGroupAdd)) return false;
  return BeginNewRow();
}

bool VFormListContext::AddRowInList() {
  if (!ValidateCurrent(true) || !tableContext_ || !TableAccess(kGroupAdd)) return false;
  const WindowHandlers saved = SetWindowHandlers(WindowHandlers{});
  const bool made = tableContext_->NewRecord();
  SyncWithTable();
  bool entered = false;
  if (made && RecordCount() > 0) {
    FormFlags().stop = false;
    RunTableMethod(1);
    if (!FormFlags().stop) RunFormMethod(1, nullptr);
    if (!FormFlags().stop) SendEventToObjects(1, 2);
    if (!FormFlags().stop) entered = EnterRowAt(RecordCount() - 1);
  }
  SetWindowHandlers(saved);
  return entered;
}

bool VFormListContext::DeleteSelection(bool confirm) {
  const int32_t n = SelectedCount();
  if (n < 1 || !ValidateCurrent(true) || !tableContext_) return false;
  if (confirm) {
    VFormWindow* window = FindFormWindow(this);
    const uint32_t owner = window ? uint32_t(window->GetHWND()) : 0;
    if (!AlertConfirmIndString(owner, kDeleteTexts, n == 1 ? kDeleteOne : kDeleteMany, {}))
      return false;
  }
  bool done = false;
  if (selectionMode_ == 2) {
    auto* table = dynamic_cast<VDBTableContext_Table*>(tableContext_);
    VUserSet* set = UserSet();
    done = table && set && table->DeleteSetRecords(set);
  } else {
    const int32_t row = selectionMode_ == 0 ? entryRow_ : selectedRow_;
    done = row >= 0 && tableContext_->DeleteRecordAt(row, false);
  }
  if (done) AfterRowsChanged();
  return done;
}

bool VFormListContext::DeleteRowAt(int32_t row) {
  if (!ValidateCurrent(true) || !tableContext_) return false;
  if (!tableContext_->DeleteRecordAt(row, false)) return false;
  AfterRowsChanged();
  return true;
}

void VFormListContext::AfterRowsChanged() {
  if (saisierec* entry = GetEntryContext()) entry->redraw[0] = entry->redraw[1] = 1;
  if (selectionMode_ == 2) {
    if (VUserSet* set = UserSet()) {
      set->Clear();
      savedSetCount_ = set->changeCount();
    }
  } else if (selectedRow_ >= 0) {
    if (tableContext_) tableContext_->ReleaseCurrent(false);
    selectedRow_ = -1;
  }
  DispatchListEvent(31);
  UpdateMarkedObjects();
}
