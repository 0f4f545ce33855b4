// Clicks and keys on a list form.  On a row a click selects it (Shift
// extends the selection in mode 2, Control takes the row in or out); with
// rows entered in place, a second single click on the only selected row
// enters it, kept back for the double-click time so that a double click
// can still follow.  A double click runs the list's double-click action;
// below the last record a click clears the selection and a double click
// may add a row.
#include <cstdlib>
#include <cstring>

#include "engine/select/table_context.h"
#include "engine/select/user_set.h"
#include "forms/context/form_list_context.h"
#include "forms/entry/saisierec.h"
#include "forms/lists/form_scroller.h"
#include "forms/objects/form_object.h"
#include "gui/frames/key_switch.h"
#include "language/forms/object_records.h"
#include "platform/tbx_input.h"
#include "platform/tbx_time.h"

namespace {

constexpr int16_t kEventSelectionChanged = 31;
constexpr int16_t kEventClick = 4;
constexpr int16_t kEventDoubleClick = 13;
// The framework's codes of the keys the scroller takes and of Delete.
constexpr uint16_t kKeyPageUp = 142, kKeyEnd = 145, kKeyForwardDelete = 147;
constexpr uint32_t kTypeAheadPause = 45;

}  // namespace

void VFormListContext::DispatchListEvent(int16_t code) {
  if (saisierec* entry = GetEntryContext())
    entry->DispatchFormEvent(code, 0, nullptr, parent_ ? this : nullptr, true);
}

void VFormListContext::DropPendingClick() {
  delete pendingClick_;
  pendingClick_ = nullptr;
}

// The enterable object under point in row, the last in list order winning.
static VFormObject* EnterableObjectAt(VFormListContext* list, TbxPoint point, int32_t row) {
  const int32_t saved = list->drawing_row();
  list->set_drawing_row(row);
  VFormObject* hit = nullptr;
  for (TbxHandle h = list->page_list(); h; h = ObjectNext(h)) {
    VFormObject* o = FormObjectOfRecord(h);
    if (!o || !o->IsInDetailBand(false) || !o->HitTest(point, false)) continue;
    if (o->AcceptsFocus(2, row)) hit = o;
  }
  list->set_drawing_row(saved);
  return hit;
}

bool VFormListContext::HandleListClick(const FormClick& click) {
  int32_t row = -1;
  if (HitTestRow(click.where, &row) == kRowHitOutside) return false;
  HandleClick(click, false);
  return true;
}

void VFormListContext::HandleClick(const FormClick& click, bool replayed) {
  if (SyncWithTable()) return;
  int32_t row = -1;
  const int16_t hit = HitTestRow(click.where, &row);
  bool defer = false;
  saisierec* entry = GetEntryContext();
  if (hit == kRowHitRecord) {
    VFormObject* object = EnterableObjectAt(this, click.where, row);
    if (object && row == entryRow_) {
      object->DispatchClick(click);
    } else {
      VFormObject* current = entry ? entry->GetCurrentObject() : nullptr;
      if (current && current->context() == this && !current->LeaveObject(true, false)) return;
      if (click.clicks < 2 || (click.modifiers & kTbxCmdKey))
        defer = OnClickRow(click, row, replayed);
      else OnDoubleClickRow(row);
    }
  } else if (hit == kRowHitBelow) {
    OnClickBelowRows(click);
  } else {
    for (TbxHandle h = pageList_; h; h = ObjectNext(h)) {
      VFormObject* o = FormObjectOfRecord(h);
      if (o && !o->IsInDetailBand(true) && o->HitTest(click.where, false)) {
        o->DispatchClick(click);
        break;
      }
    }
  }
  DropPendingClick();
  if (defer) pendingClick_ = new FormClick(click);
}

bool VFormListContext::OnClickRow(const FormClick& click, int32_t row, bool replayed) {
  const bool valid = ValidateCurrent(true);
  VFormObject* object = EnterableObjectAt(this, click.where, row);
  if (!valid) return false;
  if ((click.modifiers & kTbxShiftKey) && selectionMode_ == 2) {
    SelectRow(row, kSelectExtend, true);
    return false;
  }
  if (click.modifiers & kTbxCmdKey) {
    SelectRow(row, kSelectToggle, true);
    return false;
  }
  if (!enterInList_ || !object) {
    SelectRow(row, kSelectPlain, true);
    return false;
  }
  if (selectionMode_ != 0 && (!IsRowSelected(row) || SelectedCount() > 1)) {
    SelectRow(row, kSelectPlain, true);
    return false;
  }
  // The only selected row: wait for a double click before entering it.
  if (!replayed) return true;
  if (!TableAccess(kGroupModify) || !EnterRow(row)) return false;
  object->DispatchClick(click);
  saisierec* entry = GetEntryContext();
  VFormObject* current = entry ? entry->GetCurrentObject() : nullptr;
  if (current && current->context() != this && AsFormListContext(current->context()))
    ValidateCurrent(true);
  return false;
}

void VFormListContext::Idle() {
  if (!pendingClick_) return;
  const uint32_t now = TbxTickCount();
  TbxPoint mouse = pendingClick_->where;
  if (now - pendingClick_->when <= TbxDoubleClickTicks()) {
    TbxMouseGetLocal(&mouse);
    if (mouse.h == pendingClick_->where.h && mouse.v == pendingClick_->where.v) return;
  }
  FormClick click = *pendingClick_;
  DropPendingClick();
  HandleClick(click, true);
}

void VFormListContext::OnDoubleClickRow(int32_t row) {
  saisierec* entry = GetEntryContext();
  if (IsRecordEventEnabled(form_, kEventDoubleClick, nullptr) ||
      (entry && IsRecordEventEnabled(entry->form_record(), kEventDoubleClick, nullptr))) {
    FormFlags().stop = false;
    if (tableContext_) tableContext_->LoadRecordAt(row, 1);
    DispatchListEvent(kEventDoubleClick);
    if (FormFlags().stop) return;
  }
  switch (doubleClickAction_) {
    case 12: EditRow(row, true, 1); break;
    case 30: EditRow(row, false, 1); break;
    case 29: EnterRowAt(row); break;
    default: break;
  }
}

void VFormListContext::OnClickBelowRows(const FormClick& click) {
  saisierec* entry = GetEntryContext();
  VFormObject* current = entry ? entry->GetCurrentObject() : nullptr;
  if (current && current->context() == this && !current->LeaveObject(true, false)) return;
  ValidateCurrent(true);
  if (SelectedCount() > 0) {
    ClearSelection(true);
    DispatchListEvent(kEventSelectionChanged);
  }
  if (click.clicks < 2) {
    DispatchListEvent(kEventClick);
    return;
  }
  if (IsRecordEventEnabled(form_, kEventDoubleClick, nullptr)) {
    FormFlags().stop = false;
    DispatchListEvent(kEventDoubleClick);
    if (FormFlags().stop) return;
  }
  if (emptyAreaAction_ == 14 || emptyAreaAction_ == 28) AddRow(1);
  else if (emptyAreaAction_ == 33) AddRowInList();
}

void VFormListContext::SelectAll() {
  if (selectionMode_ != 2 || !ValidateCurrent(true)) return;
  VUserSet* set = UserSet();
  if (!set) return;
  set->Clear();
  const int32_t count = RecordCount();
  if (count > 0) set->AddSelection(RecordAtRow(0), count - 1);
  savedSetCount_ = set->changeCount();
  InvalRect(GetDetailRect());
  DispatchListEvent(kEventSelectionChanged);
  DispatchListEvent(kEventClick);
}

// ---- keys ------------------------------------------------------------------------

void VFormListContext::HandleKey(const VKeySwitch& key) {
  DropPendingClick();
  if (SyncWithTable()) return;
  const uint16_t code = key.GetKey();
  if (code == kKeyUp || code == kKeyDown) {
    if (selectionMode_ == 0) {
      if (scroller_) scroller_->HandleKey(key);
    } else if (RecordCount() > 0 && ValidateCurrent(true)) {
      HandleListKey(key);
    }
    return;
  }
  if ((code >= kKeyLeft && code <= kKeyRight) || (code >= kKeyPageUp && code <= kKeyEnd)) {
    if (scroller_) scroller_->HandleKey(key);
    return;
  }
  if (code == kKeyBackspace || code == kKeyForwardDelete) {
    if (deleteKey_) DeleteSelection(true);
    return;
  }
  TypeAhead(uint8_t(key.GetChar()), TbxTickCount());
}

void VFormListContext::TypeAhead(uint8_t character, uint32_t tick) {
  const int64_t since = int64_t(tick) - int64_t(lastTypeTick_);
  if (std::llabs(since) > int64_t(kTypeAheadPause)) typeAhead_[0] = 0;
  if (character < 32) return;
  if (typeAhead_[0] < 255) typeAhead_[++typeAhead_[0]] = character;
  lastTypeTick_ = tick;
  FindRowByTypedText(typeAhead_);
}
