// Clicks on a list form's detail area: on a row they select it (Shift
// extends the selection in mode 2, Control takes the row in or out), a
// double click loads the row's record and raises the double-click event;
// below the last record they clear the selection.
#include "engine/select/table_context.h"
#include "forms/context/form_list_context.h"
#include "forms/entry/saisierec.h"
#include "platform/tbx_input.h"

namespace {

constexpr int16_t kEventSelectionChanged = 31;
constexpr int16_t kEventClick = 4;
constexpr int16_t kEventDoubleClick = 13;

}  // namespace

void VFormListContext::DispatchListEvent(int16_t code) {
  if (saisierec* entry = GetEntryContext())
    entry->DispatchFormEvent(code, 0, nullptr, parent_ ? this : nullptr, true);
}

bool VFormListContext::HandleListClick(const FormClick& click) {
  int32_t row = -1;
  switch (HitTestRow(click.where, &row)) {
    case kRowHitRecord:
      // Control makes any click a toggle, never a double click.
      if (click.clicks >= 2 && !(click.modifiers & kTbxCmdKey)) OnDoubleClickRow(row);
      else OnClickRow(click, row);
      return true;
    case kRowHitBelow: OnClickBelowRows(click); return true;
    default: return false;
  }
}

void VFormListContext::OnClickRow(const FormClick& click, int32_t row) {
  if ((click.modifiers & kTbxShiftKey) && selectionMode_ == 2) SelectRow(row, kSelectExtend, true);
  else if (click.modifiers & kTbxCmdKey) SelectRow(row, kSelectToggle, true);
  else SelectRow(row, kSelectPlain, true);
}

void VFormListContext::OnDoubleClickRow(int32_t row) {
  if (tableContext_) tableContext_->LoadRecordAt(row, 1);
  DispatchListEvent(kEventDoubleClick);
}

void VFormListContext::OnClickBelowRows(const FormClick& click) {
  if (SelectedCount() > 0) {
    ClearSelection(true);
    DispatchListEvent(kEventSelectionChanged);
  }
  DispatchListEvent(click.clicks >= 2 ? kEventDoubleClick : kEventClick);
}
