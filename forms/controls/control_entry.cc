#include "forms/controls/control_entry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "forms/context/form_context.h"
#include "forms/context/form_window.h"
#include "forms/controls/form_control.h"
#include "forms/controls/picture_clipboard.h"
#include "forms/controls/text_scroll.h"
#include "forms/controls/shared_text_edit.h"
#include "forms/entry/entry_display.h"
#include "forms/entry/entry_filter.h"
#include "forms/entry/entry_unique.h"
#include "forms/entry/entry_validation.h"
#include "forms/entry/filtered_text_edit.h"
#include "forms/entry/saisierec.h"
#include "forms/entry/text_buffer_iterator.h"
#include "forms/layout/entry_info.h"
#include "forms/records/form_records.h"
#include "gui/frames/key_switch.h"
#include "gui/text/native_text_edit.h"
#include "kernel/intl/intl_root.h"
#include "language/forms/object_records.h"
#include "language/values/value_cell.h"
#include "platform/mac_roman.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_events.h"
#include "processes/process_table.h"

namespace {

// Mac modifier bits of an event record.
constexpr uint16_t kCommandBit = 0x0100, kShiftBit = 0x0200, kOptionBit = 0x0800;
constexpr uint16_t kKindModified = 44;
// The modified byte of field and variable object records.
constexpr int32_t kFieldModified = 96;
constexpr int32_t kVarModified = 114;

// Sub-kinds whose entry is their focus look only.
bool EntersWithoutText(uint8_t k) {
  return k == kVarKindButton || k == kVarKindRadio || k == kVarKindCheckBox ||
         k == kVarKindDropDown || k == kVarKindDefaultButton || k == kVarKindPopupMenu;
}

// The framework key of a typed character (key_switch.h), so that a key a
// method changed, or one made without a key code, edits as typed.
uint16_t FrameworkKeyOf(uint8_t c) {
  switch (c) {
    case 1: return 144;
    case 4: return 145;
    case 8: return kKeyBackspace;
    case 11: return 142;
    case 12: return 143;
    case 28: return kKeyLeft;
    case 29: return kKeyRight;
    case 30: return kKeyUp;
    case 31: return kKeyDown;
    case 127: return 147;
    default: return c < 32 ? c : 0;
  }
}

VKeySwitch KeyOf(uint8_t c, uint16_t modifiers) {
  const uint16_t unit = c >= 128 ? uint16_t(tbx::MacRomanToUnicode(c)) : c;
  return VKeySwitch(unit, FrameworkKeyOf(c), (modifiers & kCommandBit) != 0,
                    (modifiers & kOptionBit) != 0, (modifiers & kShiftBit) != 0);
}

// COLORREF (0x00BBGGRR) of a record's 0x00RRGGBB colour.
uint32_t ColorRef(int32_t rgb) {
  const uint32_t v = uint32_t(rgb);
  return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

struct ObjectFont {
  int16_t font = 0, size = 12;
  uint8_t style = 0;
  int32_t fore = -1, back = -1;
  bool transparent = false, byTab = false;
};

ObjectFont FontOf(VFormObject_Control* c) {
  const TbxHandle r = c->record();
  ObjectFont f;
  if (c->type() == kFormObjField) {
    f.font = ObjGet16(r, kFieldFontNumber);
    f.size = ObjGet16(r, kFieldFontSize);
    f.style = ObjGet8(r, kFieldStyle);
    f.fore = ObjGet32(r, kFieldForeColor);
    f.back = ObjGet32(r, kFieldBackColor);
    f.transparent = ObjGet8(r, kFieldTransparent) != 0;
    f.byTab = ObjGet8(r, kFieldTabFocus) != 0;
  } else {
    f.font = ObjGet16(r, kVarFontNumber);
    f.size = ObjGet16(r, kVarFontSize);
    f.style = ObjGet8(r, kVarStyle);
    f.fore = ObjGet32(r, kVarForeColor);
    f.back = ObjGet32(r, kVarBackColor);
    f.transparent = ObjGet8(r, kVarTransparent) != 0;
    f.byTab = ObjGet8(r, kVarTabFocus) != 0;
  }
  if (f.size <= 0) f.size = 12;
  return f;
}

// The option word of the object's entry edit over r.
uint32_t EditOptionsFor(VFormObject_Control* c, const TbxRect& r) {
  const ObjectFont f = FontOf(c);
  const TbxFontMetrics m = TbxFontMetricsOf(f.font, f.size, f.style & 0x0F);
  EntryEditShape shape;
  shape.byTab = f.byTab;
  shape.transparent = f.transparent;
  shape.takesFocus = c->AcceptsFocus(1, -1);
  shape.font = f.font;
  shape.height = r.bottom - r.top;
  shape.lineHeight = m.ascent + m.descent + m.leading;
  shape.shown = false;  // drawn with the form, not in a window of its own
  return EntryEditOptions(shape);
}

// The selection an entry starts with: all of a one-line edit's text; in a
// multi-line edit (options 0x80000 or 8) nothing selected, the caret after
// the text, when the text fits the height, else the caret at the start, so
// that a long text shows from its beginning.
void SelectLoadedText(VFilteredTextEdit* edit, uint32_t options, int32_t height) {
  NativeTextEdit* native = edit->GetNativeEdit();
  if (!native || !(options & (0x80000u | 8u))) {
    edit->SelectAll();
    return;
  }
  int32_t lineHeight = 0;
  native->PointFromChar(0, &lineHeight);
  if (native->LayoutLineCount() * lineHeight <= height) edit->SetSelection(-1, -1);
  else edit->SetSelection(0, 0);
}

// The bar of a text area follows its edit's view.
void FollowEditScroll(VFormObject_Control* c) {
  VFilteredTextEdit* edit = c->entry_edit();
  if (const TbxControl bar = TextScrollBarOf(c); bar && edit)
    SyncTextScrollBar(edit->GetNativeEdit(), bar, c);
}

}  // namespace

VFilteredTextEdit* CreateEditForObject(VFormObject_Control* c, const TbxRect& area) {
  const ObjectFont f = FontOf(c);
  const uint32_t options = EditOptionsFor(c, area);
  // Beside a text area's scroll bar, not under it.
  const TbxRect r = TextRectBesideBar(c, area);
  const VRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  const VPoint inset{1, 1};
  auto* edit = new (std::nothrow) VFilteredTextEdit(nullptr, options, &rect, &inset, c);
  if (!edit) return nullptr;
  VNoDrawFrameTextEdit quiet(edit);
  UseFormPixelSizes(edit);
  edit->SetFontByNumber(f.font, 0);
  edit->SetFontSize(f.size, 0);
  edit->SetBold((f.style & 1) != 0, 0);
  edit->SetItalic((f.style & 2) != 0, 0);
  edit->SetUnderline((f.style & 4) != 0, 0);
  edit->SetTextColor(f.fore >= 0 ? ColorRef(f.fore) : 0, 0);
  if (!f.transparent) edit->SetBackgroundColor(f.back >= 0 ? ColorRef(f.back) : 0xFFFFFF);
  if (NativeTextEdit* native = edit->GetNativeEdit()) native->SetRect(rect);
  return edit;
}

bool IsMultiLineEdit(VFormObject_Control* c) {
  TbxRect r;
  c->GetDisplayRect(&r);
  return (EditOptionsFor(c, r) & (0x80000u | 8u)) != 0;
}

uint32_t EntryEditOptions(const EntryEditShape& s) {
  uint32_t o = s.byTab ? 0x1000 : 0;
  if (s.transparent) o |= 0x40;
  if (s.takesFocus) o |= 0x8000;
  if (s.font == 102) o |= 0x200;
  const bool oneLine = 2 * s.height < 3 * s.lineHeight;
  if (s.verticalBar) o |= s.rightToLeft ? 0x800A7 : 0x80087;
  else o |= oneLine ? 0x10 : 0x80085;
  if (s.horizontalBar) o = (o | 0x98) & ~0x80000u;
  if (s.shown) o |= 0x40000;
  o |= 0x30000;
  if (!s.takesFocus) o |= 0x400;
  o |= 0x400000;
  if (s.rightToLeft) o |= 0x100;
  // Lower than 1.5 lines: one line, no wrap.
  if (oneLine) o = (o & ~0x80000u) | 0x1 | 0x10;
  return o;
}

bool TakesTextEntry(VFormObject_Control* c) {
  const uint8_t t = c->GetValueType();
  if (c->type() == kFormObjField) return t != kValPicture && t != kValBoolean && t != 7;
  // A combo box edits the text of its array's element 0.
  if (c->type() == kFormObjVariable && c->SubKind() == kVarKindComboBox)
    return (t >= kValRealArray && t <= kValTextArray) || t == kValFixedStringArray;
  if (c->type() != kFormObjVariable || c->SubKind() != kVarKindEnterable) return false;
  switch (t) {
    case kValString:
    case kValReal:
    case kValText:
    case kValDate:
    case kValUndefined:
    case kValBoolean:
    case kValInteger:
    case kValLong:
    case kValTime:
    case kValFixedString:
    case kValWide: return true;
    default: return false;
  }
}

bool DrawEntryEdit(VFormObject_Control* c, const TbxRect& area) {
  VFilteredTextEdit* edit = c->entry_edit();
  if (!edit || !edit->GetNativeEdit()) return false;
  const TbxRect r = TextRectBesideBar(c, area);
  NativeTextEdit* native = edit->GetNativeEdit();
  const VRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  native->SetRect(rect);
  native->DrawAt(rect);
  return true;
}

bool AcceptEnteredValue(VFormObject_Control* c, bool quiet, const std::string& text) {
  ValueCell cell;
  c->GetValue(&cell, nullptr, false);
  const bool whole = cell.type == kValDate || cell.type == kValTime;
  const std::string typed = whole ? text : ExtractMaskedText(c->entry_filter(), text);
  const bool undefined = cell.type == kValUndefined;
  bool ok = ConvertEnteredText(typed, &cell, quiet, c->GetEntryInfo(false));
  // A unique field refuses the value another record holds.
  int16_t table = 0, field = 0;
  if (ok && !quiet && EntryFieldOf(c, &table, &field))
    ok = CheckUniqueEntry(c, cell, EntryCurrentRecordNumber(table));
  if (ok && undefined && c->type() == kFormObjVariable) {
    // A variable without a value takes the text as it is (taken over).
    c->ReplaceValue(&cell);
    return true;
  }
  if (ok) c->SetValueFromCell(&cell, true);
  ValueClear(&cell);
  return ok;
}

// ---- the control's entry ----

VFormObject_Control::~VFormObject_Control() {
  DisposeTextScrollBar(this);
  if (keptRowEdit_ != edit_) delete keptRowEdit_;
  delete edit_;
  DisposeEntryFilter(entryFilter_);
}

void* VFormObject_Control::GetTextEdit() { return entry_edit(); }

// The object record's modified byte: an object without an edit (a picture,
// a boolean field) keeps its state there.
namespace {
int32_t ModifiedByteOf(VFormObject_Control* c) {
  if (c->type() == kFormObjField) return kFieldModified;
  return c->type() == kFormObjVariable ? kVarModified : -1;
}
}  // namespace

void VFormObject_Control::SetModified(bool on) {
  // With an edit the edit's flag is the entry's; the record's byte then
  // records what was stored (a combo box's choice), and is left to that.
  const uint8_t byte = on ? 1 : 0;
  const int32_t at = ModifiedByteOf(this);
  if (!entry_edit() && at >= 0) ObjPutBytes(record_, at, &byte, 1);
  if (edit_) edit_->SetModified(on);
}

bool VFormObject_Control::IsModified() {
  if (entry_edit()) return edit_->IsModified();
  const int32_t at = ModifiedByteOf(this);
  return at >= 0 && ObjGet8(record_, at) != 0;
}

void VFormObject_Control::BeginEntry(bool flag) {
  VFormObject::BeginEntry(flag);  // event 15
  saisierec* entry = context_->GetEntryContext();
  if (type() == kFormObjVariable && EntersWithoutText(SubKind())) {
    InvalidateIfShown(true);
    return;
  }
  if (!TakesTextEntry(this)) {
    InvalidateIfShown(true);
    return;
  }
  unsigned char filter[256] = {0}, templ[256] = {0};
  if (const TbxHandle info = GetEntryInfo(false)) EntryGetFilter(info, filter);
  SetEntryFilterLogScope(context_);
  DisposeEntryFilter(entryFilter_);
  entryFilter_ = ParseEntryFilter(filter, templ);
  TbxRect area;
  GetDisplayRect(&area);
  if (!edit_ || edit_ == keptRowEdit_) {
    // A row in entry types into an edit of its own; the kept row edit
    // goes on drawing the other rows.
    if (VFilteredTextEdit* made = CreateEditForObject(this, area)) edit_ = made;
  } else {
    // The display edit becomes the entry's, with the entry's options; it
    // takes its display settings again when the entry is over.
    edit_->SetStyleFlags(EditOptionsFor(this, area));
    displaySettings_.changed = 1;
    if (NativeTextEdit* native = edit_->GetNativeEdit()) native->SetUndoEnabled(true);
  }
  entered_ = edit_ != nullptr && edit_ != keptRowEdit_;
  if (entered_) {
    edit_->SetOwnerFilter(&entryFilter_, templ);
    // The value's entry text: a date in full through a mask of eight
    // placeholders.
    ValueCell value;
    GetValue(&value, nullptr, false);
    const std::string text = EntryTextOfValue(value, entryFilter_);
    ValueClear(&value);
    {
      VNoDrawFrameTextEdit quiet(edit_);
      edit_->SetValueBytes(text);
      TbxRect r;
      GetDisplayRect(&r);
      if (!FilterHasMask(entryFilter_))
        SelectLoadedText(edit_, EditOptionsFor(this, r), r.bottom - r.top);
    }
    edit_->SetModified(false);
    // The edit holds the value as it is now: only a later change of it
    // replaces what is typed.
    HasValueChanged(true);
    if (NativeTextEdit* native = edit_->GetNativeEdit()) native->Activate();
    EnterTextScroll(this);
  }
  if (entry) entry->undo_flag = edit_ && edit_->CanUndo() ? 1 : 0;
  InvalidateIfShown(true);
}

bool VFormObject_Control::CanLeave(int16_t /*mode*/) {
  if (!entry_edit() || !IsModified()) return true;
  saisierec* entry = context_->GetEntryContext();
  const std::string text = edit_->AllText();
  bool accepted = true;
  if (entry == nullptr || entry->list_row_entry == 0) {
    if (entry) entry->ClearFieldFlags(context_->CurrentRecord());
    accepted = AcceptEnteredValue(this, false, text);
    if (accepted && entry && IsCurrent()) {
      RaiseEvent(20, 0);
      if (entry->IsRejectedField(this)) accepted = false;
    }
    if (!accepted && IsCurrent() && !FilterHasMask(entryFilter_)) {
      edit_->SetAllText(text);
      edit_->SelectAll();
      InvalidateIfShown(true);
    }
  }
  SetModified(!accepted);
  return accepted;
}

bool VFormObject_Control::EndEntry(bool raise) {
  if (!entry_edit()) return VFormObject::EndEntry(raise);
  saisierec* entry = context_->GetEntryContext();
  if (raise) {
    RaiseEvent(14, 0);
    if (!CanLeave(0)) return false;
  }
  // The area goes on showing its text from the edit's first line.
  const int32_t line = LiveFirstLine(this);
  entered_ = false;
  if (WantsDisplayEdit()) ShowDisplayTextAfterEntry(this);
  else DisposeEdit();  // back to the kept row edit, if any
  FollowTextAfterEntry(this, line);
  DisposeEntryFilter(entryFilter_);
  entryFilter_ = TbxHandle{};
  InvalidateIfShown(true);
  if (entry) {
    entry->ClearUndo();
    entry->FinishEntry();
  }
  return true;
}

int16_t VFormObject_Control::HandleEntryKey(const ProcessEventRecord& event) {
  if (!entry_edit()) return 0;
  if (event.kind == kKindModified) {
    SetModified(true);
    return 1;
  }
  saisierec* entry = context_->GetEntryContext();
  int32_t start, end;
  edit_->GetSelection(&start, &end);
  uint8_t key = uint8_t(event.message & 0xFF);
  if (entry) {
    entry->current_key = key;
    RaiseEvent(17, 1);
    key = entry->current_key;
  }
  if (key == 3) {
    SetModified(true);
    if (entry) entry->GoToObject(nullptr, 0);
    return 1;
  }
  bool moveOn = false;
  if (key != 0 && entry_edit()) {
    edit_->SetSelection(start, end);
    moveOn = edit_->HandleKeyDown(KeyOf(key, event.modifiers)) == 2;
    edit_->GetSelection(&start, &end);
  }
  if (entry) {
    entry->current_key = key;
    RaiseEvent(28, 1);
  }
  if (entry_edit()) edit_->SetSelection(start, end);
  if (!IsNavigationChar(key)) {
    if (entry) {
      RaiseEvent(45, 0);
      key = entry->current_key;
    }
    SetModified(true);
  }
  FollowEditScroll(this);
  InvalidateIfShown(true);
  if (entry && entry_edit()) entry->undo_flag = edit_->CanUndo() ? 1 : 0;
  if (moveOn && entry) entry->GoToObject(nullptr, 1);
  return 1;
}

bool VFormObject_Control::ClickEntryEdit(const FormClick& click) {
  if (!entry_edit()) return false;
  edit_->ClickAt(click.where, click.clicks, (click.modifiers & kShiftBit) != 0);
  FollowEditScroll(this);
  InvalidateIfShown(true);
  return true;
}

namespace {

// The caret blinks only in the window a person types into: the form's, when
// it is the active window and no platform modal dialog of the process runs
// over it.
bool CaretMayBlink(VFormObject_Control* c) {
  VFormWindow* window = FindFormWindow(c->context());
  if (window == nullptr || TbxWindowActive() != window->GetPort()) return false;
  const ProcessEntry* process = ProcessEntryAt(GetCurrentProcessNum());
  return process == nullptr || process->modalDepth == 0;
}

}  // namespace

void VFormObject_Control::OnIdle() {
  NativeTextEdit* native = entry_edit() ? edit_->GetNativeEdit() : nullptr;
  if (native == nullptr || !CaretMayBlink(this)) return;
  ObjectClipBracket clip(this, false);
  const bool shown = native->CaretShown();
  edit_->OnIdle(false);
  if (native->CaretShown() != shown) InvalidateIfShown(true);
}

void VFormObject_Control::SetActive(bool active, bool fromWindow) {
  // A text area's bar shows whether its window is the active one: dimmed
  // only when the window goes to the back, lit whenever it comes forward.
  if (const TbxControl bar = TextScrollBarOf(this); bar && (active || fromWindow))
    TbxControlHilite(bar, active ? 0 : 255);
  if (!entry_edit() || !edit_->GetNativeEdit()) return;
  if (active) edit_->GetNativeEdit()->Activate();
  else edit_->GetNativeEdit()->Deactivate();
  InvalidateIfShown(true);
}

// ---- edit commands: each ends with event 45 ----

namespace {

void AfterEditCommand(VFormObject_Control* c) {
  saisierec* entry = c->context()->GetEntryContext();
  if (entry && c->entry_edit()) entry->undo_flag = c->entry_edit()->CanUndo() ? 1 : 0;
  if (entry && entry->GetCurrentObject() == c) UpdateTextScrollAfterEdit(entry);
  else FollowEditScroll(c);
  c->InvalidateIfShown(true);
  c->RaiseEvent(45, 0);
}

}  // namespace

void VFormObject_Control::Undo() {
  saisierec* entry = context_->GetEntryContext();
  if (!entry_edit() || (entry && !entry->undo_flag)) return;
  edit_->Undo();
  AfterEditCommand(this);
}

void VFormObject_Control::Cut() {
  if (!entry_edit()) {
    // Without an edit a cut is a copy and a clear.
    Copy();
    Clear();
    return;
  }
  // A mask keeps its literals: its text is only copied.
  if (FilterHasMask(entryFilter_)) edit_->Copy();
  else edit_->Cut();
  AfterEditCommand(this);
}

void VFormObject_Control::Copy() {
  if (entry_edit()) edit_->Copy();
  else CopyPictureValue(this);
}

void VFormObject_Control::Paste() {
  // A picture on the clipboard goes into a picture value, edit or not.
  if (PastePictureValue(this)) return;
  if (!entry_edit()) return;
  edit_->Paste();
  AfterEditCommand(this);
}

void VFormObject_Control::Clear() {
  if (!entry_edit()) {
    if (ClearValueWithoutEdit(this)) RaiseEvent(45, 0);
    return;
  }
  if (!FilterHasMask(entryFilter_)) {
    VNoDrawFrameTextEdit quiet(edit_);
    edit_->Clear();
  }
  SetModified(true);
  AfterEditCommand(this);
}

void VFormObject_Control::SelectAll() {
  if (!entry_edit()) return;
  edit_->SelectAll();
  InvalidateIfShown(true);
}

void VFormObject_Control::RefreshEntryText() {
  if (!entry_edit()) return;
  ValueCell value;
  GetValue(&value, nullptr, false);
  const std::string text = EntryTextOfValue(value, entryFilter_);
  ValueClear(&value);
  std::string shown;
  edit_->GetValueText(&shown);
  if (shown == text) return;
  int32_t start = 0, end = 0;
  edit_->GetSelection(&start, &end);
  {
    VNoDrawFrameTextEdit quiet(edit_);
    edit_->SetValueBytes(text);
    RestoreSelection(int32_t(shown.size()), start, end);
  }
  FollowEditScroll(this);
  InvalidateIfShown(true);
}

void VFormObject_Control::RestoreSelection(int32_t length, int32_t start, int32_t end) {
  if (!edit_) return;
  if (IsCurrent()) {
    if (length == 0) edit_->SetSelection(-1, -1);
    else if (start <= 0 && end >= length) edit_->SelectAll();
    else edit_->SetSelection(start, end);
    return;
  }
  if (IsMultiLineEdit(this)) {
    edit_->SetSelection(0, 0);
    edit_->ScrollToSelection(false);
  }
}

void VFormObject_Control::SetSelection(int32_t start, int32_t end) {
  if (!entry_edit()) return;
  // A method counts a double-byte text in bytes, the edit in characters;
  // positions that cannot be converted are used as they are.
  if (NativeTextEdit* native = edit_->GetNativeEdit(); native && IsDoubleByteLanguage(LanguageId()))
    ByteOffsetsToCharIndexes(native->GetText(), LanguageId(), &start, &end);
  edit_->SetSelection(start, end);
  FollowEditScroll(this);
  InvalidateIfShown(true);
}
