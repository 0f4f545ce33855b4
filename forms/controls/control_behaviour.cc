// What the controls of variable objects do with clicks, keys and a form
// load, by sub-kind: presses and their standard actions, radio groups, the
// value check, the focus tests and the keys the form keeps for itself.
// Entry editing (enterable areas and fields taking text) and the pop-up,
// tab, grid and indicator kinds are the entry's and those kinds' own.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "drawing/appearance/vi_obj.h"
#include "drawing/looks/appearance_manager.h"
#include "forms/context/form_context.h"
#include "forms/controls/combo_popup.h"
#include "forms/controls/control_clicks.h"
#include "forms/controls/control_drawing.h"
#include "forms/controls/form_control.h"
#include "forms/controls/text_scroll.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_cursors.h"
#include "forms/controls/indicator_tracking.h"
#include "forms/controls/picture_buttons.h"
#include "forms/controls/tab_control.h"
#include "forms/entry/filtered_text_edit.h"
#include "forms/entry/saisierec.h"
#include "gui/text/native_text_edit.h"
#include "forms/entry/standard_actions.h"
#include "forms/objects/object_lists.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_time.h"

namespace {

constexpr int16_t kClickEvent = 4;
constexpr int16_t kDoubleClickEvent = 13;
constexpr uint8_t kSpace = 32, kReturn = 13, kEnter = 3, kTab = 9;
constexpr uint8_t kLeftArrow = 28, kRightArrow = 29, kUpArrow = 30, kDownArrow = 31;
constexpr uint32_t kKeyPressTicks = 3;
constexpr uint8_t kHighestStandardAction = 34;
constexpr uint8_t kGoToPageAction = 15;
constexpr int16_t kAfterEditEvent = 45;
// The group identifier of a radio button (32-bit; the place linked areas
// keep their link in).
constexpr int32_t kVarGroupId = kVarLink;
// The entry information's enterable byte.
constexpr int32_t kEntryInfoEnterable = 34;

bool IsOneOf(uint8_t v, std::initializer_list<uint8_t> set) {
  for (uint8_t s : set)
    if (s == v) return true;
  return false;
}

// Sub-kinds whose value is a number the form keeps in range.
bool IsValueKind(uint8_t k) {
  return IsOneOf(k, {2, 3, 4, 7, 8, 9, 12, 13, 14, 18, 19, 20, 22, 27, 28, 29});
}
// Of those, the ones that may hold a boolean.
bool TakesBoolean(uint8_t k) { return IsOneOf(k, {2, 3, 4, 7, 8, 9, 18, 20, 28}); }

bool IsRadioKind(uint8_t k) { return k == kVarKindRadio || k == 9 || k == kVarKindBevelRadio; }

// The first character of a variable name, upper-cased.
unsigned char GroupLetter(TbxHandle record) {
  const uint8_t length = ObjGet8(record, kVarName);
  if (length == 0) return 0;
  unsigned char c = ObjGet8(record, kVarName + 1);
  if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
  return c;
}

}  // namespace

uint8_t VFormObject_Control::SubKind() {
  return type() == kFormObjVariable ? ObjGet8(record_, kVarSubKind) : 0;
}

uint8_t VFormObject_Control::StandardAction() {
  if (type() != kFormObjVariable) return 0;
  if (!IsOneOf(SubKind(), {2, 6, 7, 8, 16, 17, 18, 21, 22, 25, 26, 27, 28})) return 0;
  const uint8_t action = ObjGet8(record_, kVarAction);
  return action <= kHighestStandardAction ? action : 0;
}

bool VFormObject_Control::IsTextEntryKind() {
  if (type() != kFormObjVariable) return false;
  return IsOneOf(SubKind(), {2, 7, 8, 16, 21, 25, 26, 28, 30, 31});
}

bool VFormObject_Control::IsEnterable() {
  if (const TbxHandle info = GetEntryInfo(false)) return ObjGet8(info, kEntryInfoEnterable) != 0;
  return type() == kFormObjField || (type() == kFormObjVariable && SubKind() == kVarKindEnterable);
}

void VFormObject_Control::SetEnterable(bool on) {
  if (const TbxHandle info = GetEntryInfo(true)) {
    const uint8_t b = on ? 1 : 0;
    ObjPutBytes(info, kEntryInfoEnterable, &b, 1);
  }
  if (type() == kFormObjVariable) {
    const uint8_t k = SubKind();
    uint8_t now = k;
    if (!on && k == kVarKindEnterable) now = kVarKindNonEnterable;
    if (on && k == kVarKindNonEnterable) now = kVarKindEnterable;
    if (now != k) ObjPutBytes(record_, kVarSubKind, &now, 1);
  }
  MarkForRedraw(false);
}

void VFormObject_Control::GetNavigationKeys(FormKeySet* out) {
  *out = FormKeySet{};
  out->Set(kTab);
  out->Set(kReturn);
  out->Set(kEnter);
}

bool VFormObject_Control::IsSameRadioGroup(VFormObject* other) {
  if (!other || type() != kFormObjVariable || other->type() != kFormObjVariable) return false;
  const uint8_t k = SubKind();
  if (!IsRadioKind(k) || VariableSubKind(other->record()) != k) return false;
  if (FormFlags().radioGroupsById) {
    const int32_t a = ObjGet32(record_, kVarGroupId), b = ObjGet32(other->record(), kVarGroupId);
    return a != 0 && a == b;
  }
  const unsigned char a = GroupLetter(record_), b = GroupLetter(other->record());
  return a != 0 && a == b;
}

// ---- values at load ----

void VFormObject_Control::ReplaceValue(const ValueCell* cell) {
  unsigned char name[32];
  if (type() != kFormObjVariable || !VariableName(name)) return;
  StoreVariableValue(name, cell);
  row_cache().Clear();
  HasValueChanged(false);
}

void VFormObject_Control::InitialiseValue(bool reset) {
  if (type() != kFormObjVariable || !IsValueKind(SubKind())) return;
  ValueCell zero;
  zero.type = kValLong;
  SetCellLong(zero, 0);
  if (reset) {
    ReplaceValue(&zero);
    return;
  }
  ValueCell v;
  bool missing = false;
  if (!GetValue(&v, &missing, false) || missing) return;
  const uint8_t t = v.type;
  ValueClear(&v);
  if (t == kValReal || t == kValLong || t == kValWide) return;
  if (t == kValBoolean && TakesBoolean(SubKind())) return;
  ReplaceValue(&zero);
}

void VFormObject_Control::ApplyDefaultValue() {
  // The default value text of the entry information: evaluated by the
  // entry support with the entry editing of these objects.
}

void VFormObject_Control::SetRecordState(bool withDefaults) {
  if (withDefaults) ApplyDefaultValue();
  // Forms run here, never in design: the values are reset.
  InitialiseValue(true);
}

void VFormObject_Control::Show() {
  InitialiseValue(false);
  // The bar first: the display edit lays its text out beside it.
  if (WantsTextScrollBar(this)) CreateTextScrollBar(this);
  CreateDisplayEdit();
}

void VFormObject_Control::Hide() {
  DisposeTextScrollBar(this);
  // A list's rows go on drawing through the kept row edit while the row
  // objects are hidden between two row entries: only an edit of its own
  // goes.  The kept edit goes with the object.
  if (!keptRowEdit_) DisposeEdit();
  else if (edit_ != keptRowEdit_) DisposeEdit();
  VFormObject::Hide();
}

bool VFormObject_Control::IsActiveKind() {
  if (type() == kFormObjField) return true;
  if (type() != kFormObjVariable) return false;
  if (SubKind() == kVarKindNonEnterable) return true;
  return !LacksValue();
}

// ---- focus ----

bool VFormObject_Control::IsFocusCandidate(int16_t mode) {
  saisierec* entry = context_->GetEntryContext();
  if (!entry) return false;
  const bool byTab = mode == 2;
  if (type() == kFormObjField) {
    if (byTab && !ObjGet8(record_, kFieldTabFocus)) return false;
    return IsEnterable();
  }
  if (type() != kFormObjVariable || entry->list_row_entry) return false;
  const uint8_t k = SubKind();
  if (!IsOneOf(k, {0, 23, 25}) && !ObjGet8(record_, kVarFocusable)) return false;
  if (byTab && !ObjGet8(record_, kVarTabFocus)) return false;
  if (ObjGet8(record_, kVarName) == 0) return false;
  if (IsOneOf(k, {2, 3, 4, 28})) {
    // Buttons take the focus only in a look whose buttons do.
    const VI_Handler* h = VI_CurrentHandler();
    return h && h->ButtonsTakeFocus();
  }
  return IsOneOf(k, {0, 10, 11, 21, 23, 25}) || (k == 26 && IsTextInputObject(record_));
}

bool VFormObject_Control::AcceptsFocusNow(int16_t mode) {
  if (!IsFocusCandidate(mode)) return false;
  return type() == kFormObjField || !LacksValue();
}

bool VFormObject_Control::AcceptsFocusOnRow(int16_t mode, int32_t /*row*/) {
  return IsFocusCandidate(mode);
}

// ---- clicks, keys and presses ----

void VFormObject_Control::RunObjectAction(int16_t code) {
  if (type() != kFormObjVariable) return;
  saisierec* entry = context_->GetEntryContext();
  if (!entry || entry->list_row_entry) return;
  const uint8_t action = StandardAction();
  VFormContext* subform = context_->parent() ? context_ : nullptr;
  const TbxHandle record = record_;
  if (action == kActionNone) {
    entry->acted = record;
    RaiseClickEvent(entry, record, code);
    return;
  }
  if (StandardActionRaisesFirst(action)) {
    entry->acted = record;
    RaiseClickEvent(entry, record, code);
    PerformStandardAction(action, entry, record, subform);
    return;
  }
  if (!PerformStandardAction(action, entry, record, subform)) return;
  entry->acted = record;
  RaiseClickEvent(entry, record, code);
}

void VFormObject_Control::Click(const FormClick& click) {
  if (ClickTextScrollBar(this, click.where)) return;
  if (type() == kFormObjField && !entry_edit() &&
      ClickBooleanFieldCheckBox(this, click.where, false)) {
    // A boolean field is a check box.
    if (saisierec* entry = context_->GetEntryContext())
      RaiseClickEvent(entry, record_, click.clicks > 1 ? kDoubleClickEvent : kClickEvent);
    return;
  }
  ClickEntryEdit(click);
  if (type() != kFormObjVariable) return;
  saisierec* entry = context_->GetEntryContext();
  const bool twice = click.clicks > 1;
  if (entry) entry->double_click = twice ? 1 : 0;
  const int16_t code = twice ? kDoubleClickEvent : kClickEvent;
  const TbxPoint at = click.where;
  switch (SubKind()) {
    case kVarKindNonEnterable: RunObjectAction(code); break;
    case kVarKindButton:
    case kVarKindDefaultButton:
      if (ClickPushButton(this, at)) RunObjectAction(code);
      break;
    case kVarKindRadio:
      if (ClickRadioButton(this, at)) RunObjectAction(code);
      break;
    case kVarKindCheckBox:
      if (ClickCheckBox(this, at)) RunObjectAction(code);
      break;
    case kVarKindClickArea:
      if (LacksValue()) break;
      SetBooleanValue(true);
      RunObjectAction(code);
      break;
    case kVarKindInvisibleButton:
      if (ClickInvisibleButton(this, at, false)) RunObjectAction(code);
      break;
    case 9:
      if (ClickHighlightButton(this, at, false)) RunObjectAction(code);
      break;
    case kVarKindSplitter:
      if (twice) RunObjectAction(kDoubleClickEvent);
      break;
    case kVarKindEnterable:
      if (GetValueType() == kValPicture) {
        ClickPictureObject(this, at, click.when);
        DragWhileHeld(click);
      }
      break;
    case 5:
    case kVarKindDropDown:
    case kVarKindPopupMenu: {
      unsigned char format[256];
      GetFormat(format);
      const bool list =
          (SubKind() == kVarKindDropDown || IsTextInputObject(record_)) && !FormatIsMarker(format);
      if (list ? ComboPopupRun(this) : ArrayPopupMenu(this) != 0) RunObjectAction(code);
      break;
    }
    case kVarKindComboBox:
      if (IsClickOnComboArrow(this, at) && ComboPopupRun(this)) {
        RunObjectAction(code);
        RunObjectAction(kAfterEditEvent);
      }
      break;
    case 12:
    case 13:
    case 14:
      if (!LacksValue() && IsEnterable()) {
        TrackIndicator(this, at);
        RunObjectAction(code);
      }
      break;
    case 16:
      if (ClickTabControl(this, at)) RunObjectAction(code);
      break;
    case 22:
      if (ClickButtonGrid(this, at)) {
        if (StandardAction() == kGoToPageAction && entry) {
          entry->double_click = 0;
          PerformStandardAction(kGoToPageAction, entry, record_,
                                context_->parent() ? context_ : nullptr);
        }
        if (entry) RaiseClickEvent(entry, record_, twice ? kDoubleClickEvent : kClickEvent);
      }
      break;
    default: break;
  }
}

namespace {

// Draws the control pressed for a moment, as a key press shows it.
void ShowPressed(VFormObject_Control* control) {
  VIObj o;
  BindControlIObj(control, &o);
  o.state |= kVIPressed;
  o.Draw();
  TbxDelay(kKeyPressTicks, nullptr);
}

}  // namespace

void VFormObject_Control::Activate(bool on) {
  if (!on || type() != kFormObjVariable || IsHidden() || LacksValue()) return;
  const uint8_t k = SubKind();
  switch (k) {
    case kVarKindButton:
    case kVarKindDefaultButton:
      ShowPressed(this);
      SetBooleanValue(true);
      break;
    case kVarKindRadio:
      SetBooleanValue(true);
      UncheckOtherGroupMembers(this);
      break;
    case kVarKindCheckBox: SetBooleanValue(!GetValueAsBoolean()); break;
    case kVarKindClickArea: SetBooleanValue(true); break;
    case kVarKindInvisibleButton:
      if (!ClickInvisibleButton(this, TbxPoint{}, true)) return;
      break;
    case 9:
      if (!ClickHighlightButton(this, TbxPoint{}, true)) return;
      break;
    case kVarKindBevelButton:
      ShowPressed(this);
      SetBooleanValue(true);
      break;
    case kVarKindBevelCheckBox:
      ShowPressed(this);
      SetBooleanValue(!GetValueAsBoolean());
      break;
    case kVarKindBevelRadio:
      ShowPressed(this);
      SetBooleanValue(true);
      UncheckOtherGroupMembers(this);
      break;
    case kVarKindPictureButton: {
      auto* button = dynamic_cast<VFormObject_PictureMenuButtonBase*>(this);
      if (!button || !button->TrackPictureButton(nullptr)) return;
      break;
    }
    default: return;
  }
  InvalidateIfShown(false);
  RunObjectAction(kClickEvent);
}

void VFormObject_Control::MouseWheel(const ProcessEventRecord& event) {
  // A text area turns its lines, by the wheel's turn.
  if (TextScrollBarOf(this)) {
    AdjustTextScrollBar(this, int16_t(event.message & 0xFFFF));
    return;
  }
  if (type() != kFormObjVariable) return;
  const uint8_t k = SubKind();
  if (k != 5 && k != kVarKindDropDown && k != kVarKindComboBox && k != kVarKindPopupMenu) return;
  const int16_t delta = int16_t(event.message & 0xFFFF);
  if (delta == 0) return;
  ComboPopupPrepare(this);
  if (delta > 0 ? ComboPopupPrevious(this) : ComboPopupNext(this)) RunObjectAction(kClickEvent);
}

int16_t VFormObject_Control::HandleKey(const ProcessEventRecord& event) {
  if (entry_edit()) return HandleEntryKey(event);
  const uint8_t c = uint8_t(event.message & 0xFF);
  if (type() == kFormObjField && c == kSpace && ClickBooleanFieldCheckBox(this, TbxPoint{}, true)) {
    if (saisierec* entry = context_->GetEntryContext())
      RaiseClickEvent(entry, record_, kClickEvent);
    return 1;
  }
  if (type() != kFormObjVariable) return 0;
  const uint8_t k = SubKind();
  if (k > kVarKindDefaultButton) return 0;
  if (k == kVarKindDropDown || (k == kVarKindPopupMenu && IsTextInputObject(record_))) {
    if (!ComboPopupKey(this, event)) return 0;
    RunObjectAction(kClickEvent);
    return 1;
  }
  switch (k) {
    case kVarKindButton:
    case kVarKindDefaultButton:
      if (c != kSpace && c != kReturn) return 0;
      Activate(true);
      return 1;
    case kVarKindCheckBox:
      if (c != kSpace) return 0;
      Activate(true);
      return 1;
    case kVarKindRadio: {
      if (c == kSpace) {
        Activate(true);
        return 1;
      }
      const bool previous = c == kLeftArrow || c == kUpArrow;
      if (!previous && c != kRightArrow && c != kDownArrow) return 0;
      const TbxHandle to = FindAdjacentRadioButton(record_, context_->page_list(), previous);
      saisierec* entry = context_->GetEntryContext();
      if (to && entry) entry->GoToObject(FormObjectOfRecord(to), 2);
      return 1;
    }
    default: return 0;
  }
}

bool VFormObject_Control::ContainsPoint(TbxPoint point, bool flag) {
  TbxRect r;
  GetDisplayRect(&r);
  bool vertical = false;
  if (GetOrientation(&vertical)) {
    // A splitter is hit 2 pixels to either side across its length.
    TbxRect visible;
    context_->GetVisibleRect(&visible, true, true);
    r = TbxRect{std::max(r.top, visible.top), std::max(r.left, visible.left),
                std::min(r.bottom, visible.bottom), std::min(r.right, visible.right)};
    if (vertical) {
      r.left = int16_t(r.left - 2);
      r.right = int16_t(r.right + 2);
    } else {
      r.top = int16_t(r.top - 2);
      r.bottom = int16_t(r.bottom + 2);
    }
  }
  (void)flag;
  return point.v >= r.top && point.v < r.bottom && point.h >= r.left && point.h < r.right;
}

namespace {

// Cursors of the program's resource file: the row cursor of a list form's
// rows in entry, and the splitters' (taller than wide, and across).
constexpr int16_t kListRowCursor = 306;
constexpr int16_t kVerticalSplitterCursor = 500;
constexpr int16_t kHorizontalSplitterCursor = 352;

// Field types typed as text: alpha, real, text, date, integer, long
// integer, time, and 24 and 25.
bool TypedAsText(uint8_t type) {
  return type == kValString || type == kValReal || type == kValText || type == kValDate ||
         type == kValInteger || type == kValLong || type == kValTime || type == 24 || type == 25;
}

}  // namespace

void VFormObject_Control::ResetCursor(TbxPoint point) {
  saisierec* entry = context_->GetEntryContext();
  int16_t cursor = entry && entry->list_row_entry ? kListRowCursor : 0;
  bool vertical = false;
  NativeTextEdit* native = current_edit() ? current_edit()->GetNativeEdit() : nullptr;
  if (native != nullptr && AcceptsFocus(1, -1)) {
    // The edit's own cursor: the text cursor over its text.
    const VRect& frame = native->GetRect();
    const bool over = point.h >= frame.GetLeft() && point.h < frame.GetRight() &&
                      point.v >= frame.GetTop() && point.v < frame.GetBottom();
    cursor = over ? kTbxIBeamCursor : 0;
  } else if (IsInDetailBand(true) && !(entry && entry->list_row_entry)) {
    cursor = 0;  // the list's rows keep the standard cursor
  } else if (type() == kFormObjField) {
    if (IsEnterable() && TypedAsText(GetValueType())) cursor = kTbxIBeamCursor;
  } else if (type() == kFormObjVariable && SubKind() == kVarKindEnterable) {
    if (IsEnterable() && !LacksValue() && GetValueType() != kValPicture) cursor = kTbxIBeamCursor;
  }
  // Splitters that have a value: the buttons have an orientation too, but a
  // button under the pointer keeps the arrow.
  if (type() == kFormObjVariable && SubKind() == kVarKindSplitter && GetOrientation(&vertical) &&
      !LacksValue()) {
    cursor = vertical ? kVerticalSplitterCursor : kHorizontalSplitterCursor;
  }
  SetFormCursor(context_, cursor);
}

void VFormObject_Control::MouseMove(TbxPoint point) {
  ResetCursor(point);
  VFormObject::MouseMove(point);
}

bool VFormObject_Control::RefreshValue() {
  if (type() == kFormObjVariable) {
    unsigned char format[256];
    GetFormat(format);
    if (SubKind() == 5 && FormatIsMarker(format)) return false;
  }
  if (!HasValueChanged(true)) return false;
  if (entry_edit()) {
    RefreshEntryText();
  } else {
    RefreshDisplayText();
    MeasureTextScrollBar(this);
  }
  InvalidateIfShown(false);
  return true;
}

void VFormObject_Control::Draw(bool force) {
  DrawControlByKind(this, force);
  if (const TbxControl bar = TextScrollBarOf(this); bar && !IsHidden())
    TbxControlDrawInCurrentPort(bar);
}
