// The selection of a list form's rows and the keys that move it.  Mode 1
// keeps one selected row, which is the table context's current record;
// mode 2 keeps any number of rows in the list's set of records; mode 0
// selects nothing.
#include <algorithm>

#include "engine/select/selection.h"
#include "engine/select/table_context.h"
#include "engine/select/user_set.h"
#include "forms/context/form_list_context.h"
#include "forms/entry/saisierec.h"
#include "gui/frames/key_switch.h"

namespace {

constexpr int16_t kEventSelectionChanged = 31;
constexpr int16_t kEventClick = 4;
constexpr int32_t kRevealMargin = 10;

}  // namespace

VUserSet* VFormListContext::UserSet() {
  if (!userSet_ && tableNumber_ > 0) {
    userSet_ = new VUserSet(tableNumber_);
    userSet_->FitToTable();
  }
  return userSet_;
}

int32_t VFormListContext::RecordAtRow(int32_t row) {
  if (row < 0 || tableNumber_ <= 0 || row >= SelectionCount(tableNumber_)) return -1;
  return SelectionGetAt(row, tableNumber_);
}

bool VFormListContext::IsRowSelected(int32_t row) {
  if (row < 0 || row >= RecordCount()) return false;
  switch (selectionMode_) {
    case 0: return row == entryRow_;
    case 1: return row == selectedRow_;
    default: {
      VUserSet* set = UserSet();
      const int32_t record = RecordAtRow(row);
      return set && record >= 0 && set->Contains(record);
    }
  }
}

int32_t VFormListContext::SelectedCount() {
  if (selectionMode_ == 2) {
    VUserSet* set = UserSet();
    return set ? set->Count() : 0;
  }
  return (selectionMode_ == 0 ? entryRow_ : selectedRow_) >= 0 ? 1 : 0;
}

int32_t VFormListContext::GetFirstSelectedRow() {
  if (selectionMode_ != 2) return selectionMode_ == 0 ? entryRow_ : selectedRow_;
  VUserSet* set = UserSet();
  if (!set || set->Count() == 0) return -1;
  const int32_t count = RecordCount();
  for (int32_t row = 0; row < count; ++row)
    if (set->Contains(RecordAtRow(row))) return row;
  return count;
}

int32_t VFormListContext::GetLastSelectedRow() {
  if (selectionMode_ != 2) return selectionMode_ == 0 ? entryRow_ : selectedRow_;
  VUserSet* set = UserSet();
  if (!set || set->Count() == 0) return -1;
  for (int32_t row = RecordCount() - 1; row >= 0; --row)
    if (set->Contains(RecordAtRow(row))) return row;
  return -1;
}

void VFormListContext::InvalidateRow(int32_t row) {
  if (row >= 0) InvalRect(GetRowRect(row));
}

void VFormListContext::ClearSelection(bool redraw) {
  if (selectionMode_ == 2) {
    if (VUserSet* set = UserSet()) {
      set->Clear();
      savedSetCount_ = set->changeCount();
    }
    if (redraw) InvalRect(GetDetailRect());
    return;
  }
  if (selectedRow_ < 0) return;
  if (tableContext_) tableContext_->ReleaseCurrent(false);
  if (redraw) InvalidateRow(selectedRow_);
  selectedRow_ = -1;
}

bool VFormListContext::SelectRowInSet(int32_t row, int16_t kind) {
  VUserSet* set = UserSet();
  const int32_t record = RecordAtRow(row);
  if (!set || record < 0) return false;
  // A set changed from elsewhere is left for SyncWithTable to notice.
  const bool seen = set->changeCount() == savedSetCount_;
  const bool changed = ChangeSet(set, row, record, kind);
  if (seen) savedSetCount_ = set->changeCount();
  return changed;
}

bool VFormListContext::ChangeSet(VUserSet* set, int32_t row, int32_t record, int16_t kind) {
  if (kind == kSelectToggle) {
    if (set->Contains(record)) set->Remove(record);
    else set->Add(record);
  } else if (kind == kSelectExtend) {
    // From the first record of the set (the anchor) to the row.
    const int32_t anchor = set->NextRecord(0, true);
    set->Clear();
    if (anchor >= 0) set->AddSelection(anchor, row);
    else set->Add(record);
  } else {
    if (set->Count() == 1 && set->Contains(record)) return false;
    set->Clear();
    set->Add(record);
  }
  InvalRect(GetDetailRect());
  return true;
}

bool VFormListContext::SelectRowAsCurrent(int32_t row, int16_t kind) {
  if (!tableContext_) return false;
  if (row == selectedRow_) {
    if (kind == kSelectToggle) {
      ClearSelection(true);
      return true;
    }
    tableContext_->LoadRecordAt(row, 1);
    return false;
  }
  if (selectedRow_ >= 0) tableContext_->ReleaseCurrent(false);
  InvalidateRow(selectedRow_);
  InvalidateRow(row);
  selectedRow_ = row;
  tableContext_->LoadRecordAt(row, 1);
  return true;
}

void VFormListContext::SelectRow(int32_t row, int16_t kind, bool raiseEvents) {
  if (row < 0 || row >= RecordCount()) return;
  bool changed = false;
  if (selectionMode_ == 2) changed = SelectRowInSet(row, kind);
  else if (selectionMode_ == 1) changed = SelectRowAsCurrent(row, kind);
  if (!raiseEvents) return;
  if (saisierec* entry = GetEntryContext()) {
    VFormContext* subform = parent_ ? this : nullptr;
    if (changed) entry->DispatchFormEvent(kEventSelectionChanged, 0, nullptr, subform, true);
    entry->DispatchFormEvent(kEventClick, 0, nullptr, subform, true);
  }
}

void VFormListContext::ScrollRowIntoView(int32_t row) {
  const int32_t count = RecordCount();
  if (row < 0 || row > count) return;
  const TbxRect detail = GetDetailRect();
  const int32_t height = detail.bottom - detail.top;
  const int32_t top = row * RowHeight(), bottom = top + RowHeight();
  int32_t scroll = scrollV_;
  if (top < scroll) scroll = std::max(0, top - kRevealMargin);
  else if (bottom > scroll + height) scroll = bottom - height + kRevealMargin;
  scroll = std::clamp(scroll, 0, std::max(0, count * RowHeight() - height));
  if (scroll == scrollV_) return;
  scrollV_ = scroll;
  InvalRect(detail);
}

bool VFormListContext::HandleListKey(const VKeySwitch& key) {
  const uint16_t code = key.GetKey();
  if (code != kKeyUp && code != kKeyDown) return false;
  const int32_t count = RecordCount();
  if (selectionMode_ == 0 || count == 0) return true;
  int32_t row;
  if (code == kKeyUp) {
    const int32_t first = GetFirstSelectedRow();
    if (first < 0 || first >= count) row = count - 1;
    else row = first > 0 ? first - 1 : 0;
  } else {
    const int32_t last = GetLastSelectedRow();
    if (last < 0) {
      row = 0;
    } else if (last >= count - 1) {
      // At the last row the list only scrolls.
      ScrollRowIntoView(count - 1);
      return true;
    } else {
      row = last + 1;
    }
  }
  SelectRow(row, key.IsShift() ? kSelectExtend : kSelectPlain, true);
  ScrollRowIntoView(row);
  return true;
}
