// The display edit of a text area, a field or a combo box: outside entry an
// area or a field holding a textual value, and every combo box, shows it
// through an edit of its own, made when the object is shown and gone when
// it is hidden.  When the object is
// entered the same edit becomes the entry's (control_entry.cc); when the
// entry is over it shows the display text again, from the first character
// that was in view.
#include <string>

#include "forms/context/form_list_context.h"
#include "forms/controls/control_entry.h"
#include "forms/controls/form_control.h"
#include "forms/controls/text_scroll.h"
#include "forms/entry/filtered_text_edit.h"
#include "gui/text/native_text_edit.h"
#include "language/values/value_cell.h"
#include "platform/tbx_controls.h"

namespace {

// Pictures, booleans, subtables and picture values are drawn, not shown as
// text.
bool IsTextualValue(uint8_t type) { return type != 3 && type != 6 && type != 7 && type != 10; }

// The display text goes in with the drawing suppressed; a display edit
// keeps no changes (undo belongs to the entry).
void LoadDisplayText(VFilteredTextEdit* edit, const std::string& text) {
  VNoDrawFrameTextEdit quiet(edit);
  edit->SetAllText(text);
  if (NativeTextEdit* native = edit->GetNativeEdit()) native->SetUndoEnabled(false);
}

}  // namespace

bool VFormObject_Control::WantsDisplayEdit() {
  if (!record_) return false;
  if (type() == kFormObjVariable) {
    const uint8_t kind = SubKind();
    // A combo box's edit is always there, whatever its variable holds.
    if (kind == kVarKindComboBox) return !IsInDetailBand(false);
    if (kind != kVarKindEnterable && kind != kVarKindNonEnterable) return false;
  } else if (type() != kFormObjField) {
    return false;
  }
  // A list form's rows share their objects: they draw row after row
  // without an edit of their own.
  if (IsInDetailBand(false)) return false;
  bool missing = false;
  ValueCell value;
  if (!GetValue(&value, &missing, false) || missing) {
    ValueClear(&value);
    return false;
  }
  const uint8_t valueType = value.type;
  ValueClear(&value);
  return IsTextualValue(valueType);
}

bool VFormObject_Control::WantsKeptRowEdit() {
  if (!record_) return false;
  if (type() == kFormObjField) {
    // Booleans and pictures are drawn, not shown as text.
    if (!IsTextualValue(GetValueType())) return false;
  } else if (type() == kFormObjVariable) {
    const uint8_t kind = SubKind();
    if (kind != kVarKindEnterable && kind != kVarKindNonEnterable && kind != kVarKindComboBox)
      return false;
  } else {
    return false;
  }
  const auto* list = dynamic_cast<const VFormListContext*>(context_);
  return list && list->entry_row() < 0 && IsInDetailBand(false);
}

std::string VFormObject_Control::DisplayEditText() {
  std::string text;
  GetValueAsDisplayText(&text, nullptr, true);
  return text;
}

void VFormObject_Control::CreateDisplayEdit() {
  if (edit_) return;
  if (IsHidden()) {
    // Made when the object shows (HiddenChanged).
    editWhenShown_ = WantsKeptRowEdit() || WantsDisplayEdit();
    return;
  }
  editWhenShown_ = false;
  TbxRect area;
  GetDisplayRect(&area);
  if (WantsKeptRowEdit()) {
    // Offscreen: each row's drawing gives it the row's text and place.
    edit_ = keptRowEdit_ = CreateEditForObject(this, area);
    displaySettings_.changed = 1;
    return;
  }
  if (!WantsDisplayEdit()) return;
  edit_ = CreateEditForObject(this, area);
  if (!edit_) return;
  LoadDisplayText(edit_, DisplayEditText());
  // Its font, colours, alignment and shape follow the object at each draw.
  displaySettings_.changed = 1;
  HasValueChanged(true);
}

void VFormObject_Control::HiddenChanged(bool hidden, int32_t /*argument*/) {
  if (const TbxControl bar = TextScrollBarOf(this)) TbxControlSetVisibility(bar, !hidden, false);
  if (!hidden && !edit_ && editWhenShown_) CreateDisplayEdit();
}

void VFormObject_Control::DisposeEdit() {
  if (edit_ == keptRowEdit_) keptRowEdit_ = nullptr;
  delete edit_;
  edit_ = keptRowEdit_;
  entered_ = false;
  displaySettings_.changed = 1;
}

void VFormObject_Control::RefreshDisplayText() {
  // The kept row edit takes each row's text when the row is drawn.
  if (entered_ || (keptRowEdit_ && edit_ == keptRowEdit_)) return;
  if (!WantsDisplayEdit()) {
    DisposeEdit();
    return;
  }
  if (!edit_) {
    CreateDisplayEdit();
    return;
  }
  const std::string text = DisplayEditText();
  if (edit_->AllText() == text) return;
  LoadDisplayText(edit_, text);
  // Not entered: a wrapping text shows from its start.
  if (IsMultiLineEdit(this)) {
    edit_->SetSelection(0, 0);
    edit_->ScrollToSelection(false);
  }
}

void ShowDisplayTextAfterEntry(VFormObject_Control* c) {
  VFilteredTextEdit* edit = c->current_edit();
  NativeTextEdit* native = edit ? edit->GetNativeEdit() : nullptr;
  if (!native) return;
  const int32_t first = native->GetFirstVisibleChar();
  const unsigned char none[1] = {0};
  edit->SetOwnerFilter(nullptr, none);
  edit->SetFormat(none);
  LoadDisplayText(edit, c->DisplayEditText());
  const bool multiLine = IsMultiLineEdit(c);
  const int32_t caret = multiLine ? first : 0;
  edit->SetSelection(caret, caret);
  edit->ScrollToSelection(false);
  // A single line shows from its top, as it did before the entry (its
  // line may be taller than the area), and a text area with a bar from
  // its kept first line.
  if (!multiLine || TextScrollBarOf(c)) native->SetScrollTop(0);
  native->Deactivate();
  c->display_settings()->changed = 1;
}
