#include "forms/controls/combo_box.h"

#include <cstring>
#include <new>

#include "forms/controls/combo_popup.h"
#include "forms/controls/control_clicks.h"
#include "forms/controls/control_entry.h"
#include "forms/entry/entry_choices.h"
#include "forms/entry/entry_validation.h"
#include "forms/entry/filtered_text_edit.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/object_lists.h"
#include "language/forms/object_records.h"
#include "language/values/array_elements.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int16_t kClickEvent = 4;
constexpr int16_t kDoubleClickEvent = 13;
constexpr int16_t kBeforeKeystroke = 17;
constexpr int16_t kDataChange = 20;
constexpr int16_t kAfterEdit = 45;
constexpr uint8_t kUpArrowChar = 30, kDownArrowChar = 31;
constexpr int32_t kVarModified = 114;

bool IsComboArrayType(uint8_t t) {
  return (t >= kValRealArray && t <= kValTextArray) || t == kValFixedStringArray;
}

// The element cell a text converts to for an array of type, false when it
// does not convert.
bool ElementCellOfText(uint8_t arrayType, const std::string& text, ValueCell* cell) {
  switch (arrayType) {
    case kValRealArray:
    case kValIntegerArray:
    case kValLongArray: cell->type = kValReal; break;
    case kValDateArray: cell->type = kValDate; break;
    default: {
      unsigned char p[256];
      p[0] = uint8_t(text.size() > 255 ? 255 : text.size());
      std::memcpy(p + 1, text.data(), p[0]);
      cell->type = kValString;
      ValueSetStr255(p, cell);
      return true;
    }
  }
  return ConvertEnteredText(text, cell, true, TbxHandle{});
}

}  // namespace

VFormObject* MakeComboBox(VFormContext* context, TbxHandle record, int16_t page) {
  return new (std::nothrow) VFormObject_ComboBox(context, record, page);
}

VFormObject_ComboBox::VFormObject_ComboBox(VFormContext* context, TbxHandle record, int16_t page)
    : VFormObject_Control(context, record, page) {
  MarkForRedraw(true);
}

bool ComboStoreTypedText(VFormObject_Control* control, const std::string& text) {
  ValueCell array;
  if (!control->GetValue(&array, nullptr, false) || !IsComboArrayType(array.type) ||
      ArrayCount(&array) < 0) {
    ValueClear(&array);
    return false;
  }
  unsigned char format[256] = {0};
  std::string before;
  GetObjectDisplayText(format, 0, array, &before);
  ValueCell element;
  bool stored = ElementCellOfText(array.type, text, &element);
  if (stored) {
    ArraySetElementAt(&array, 0, -1, &element);
    std::string after;
    GetObjectDisplayText(format, 0, array, &after);
    if (after != before && ObjGet8(control->record(), kVarModified) == 0) {
      const uint8_t on = 1;
      ObjPutBytes(control->record(), kVarModified, &on, 1);
    }
    control->SetValueFromCell(&array, true);
  }
  ValueClear(&element);
  ValueClear(&array);
  return stored;
}

std::string VFormObject_ComboBox::GetComboText() {
  ValueCell array;
  std::string text;
  if (PeekVariableValue(&array, nullptr) && IsComboArrayType(array.type)) {
    unsigned char format[256];
    GetFormat(format);
    GetObjectDisplayText(format, 0, array, &text);
  }
  return text;
}

int16_t ComboDrawingJustification(VFormObject_Control* control) {
  const uint8_t j = ObjGet8(control->record(), kVarJustification);
  return j ? RecordJustificationToAlign(j) : int16_t(-2);
}

void VFormObject_ComboBox::Show() {
  VFormObject_Control::Show();
  MarkForRedraw(true);
}

void VFormObject_ComboBox::SetRecordState(bool withDefaults) {
  VFormObject_Control::SetRecordState(withDefaults);
  FillChoiceArray(this);
}

bool VFormObject_ComboBox::RefreshValue() {
  if (!HasValueChanged(true)) return false;
  InvalidateIfShown(true);
  // The kept row edit takes each row's text when the row is drawn.
  VFilteredTextEdit* edit = current_edit();
  if (!edit || edit == kept_row_edit()) return true;
  VNoDrawFrameTextEdit quiet(edit);
  edit->SetAllText(GetComboText());
  if (IsCurrent()) edit->SelectAll();
  else edit->SetSelection(0, 0);
  return true;
}

void VFormObject_ComboBox::ShowComboText(bool modified) {
  VFilteredTextEdit* edit = entry_edit();
  if (!edit) return;
  {
    VNoDrawFrameTextEdit quiet(edit);
    edit->SetAllText(GetComboText());
    edit->SelectAll();
  }
  edit->SetModified(modified);
}

void VFormObject_ComboBox::BeginEntry(bool flag) {
  VFormObject_Control::BeginEntry(flag);
  ShowComboText(false);
  InvalidateIfShown(true);
}

bool VFormObject_ComboBox::CanLeave(int16_t /*mode*/) {
  VFilteredTextEdit* edit = entry_edit();
  if (!edit || !IsModified()) return true;
  // A mask's literal characters are not part of the typed text.
  std::string text;
  if (entry_filter()) edit->GetValueText(&text);
  else text = edit->AllText();
  saisierec* entry = context_->GetEntryContext();
  if (entry) entry->ClearFieldFlags(context_->CurrentRecord());
  ComboStoreTypedText(this, text);
  SetModified(false);
  if (entry && IsCurrent()) RaiseEvent(kDataChange, 0);
  return true;
}

int16_t VFormObject_ComboBox::HandleKey(const ProcessEventRecord& event) {
  const uint8_t c = uint8_t(event.message & 0xFF);
  if (c != kUpArrowChar && c != kDownArrowChar) return VFormObject_Control::HandleKey(event);
  // The arrows step through the elements without opening the list.
  if (!ComboPopupKey(this, event)) return 1;
  ShowComboText(true);
  if (saisierec* entry = context_->GetEntryContext()) entry->current_key = c;
  InvalidateIfShown(true);
  RaiseEvent(kBeforeKeystroke, 0);
  RaiseEvent(kAfterEdit, 0);
  return 1;
}

void VFormObject_ComboBox::Click(const FormClick& click) {
  if (!IsClickOnComboArrow(this, click.where)) {
    ClickEntryEdit(click);
    return;
  }
  if (!ComboPopupRun(this)) return;
  ShowComboText(true);
  InvalidateIfShown(true);
  RunObjectAction(click.clicks >= 2 ? kDoubleClickEvent : kClickEvent);
  RunObjectAction(kAfterEdit);
}

void VFormObject_ComboBox::SelectAll() {
  if (VFilteredTextEdit* edit = entry_edit()) edit->SelectAll();
}

bool VFormObject_ComboBox::AcceptsFocusNow(int16_t mode) {
  if (!VFormObject_Control::AcceptsFocusNow(mode)) return false;
  ValueCell array;
  return PeekVariableValue(&array, nullptr) && IsComboArrayType(array.type);
}
