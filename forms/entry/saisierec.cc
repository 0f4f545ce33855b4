#include "forms/entry/saisierec.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/records/record_buffer.h"
#include "forms/context/form_split_context.h"
#include "forms/context/form_window.h"
#include "forms/controls/form_control.h"
#include "forms/entry/entry_choices.h"
#include "forms/entry/external_controls.h"
#include "forms/objects/form_object.h"
#include "forms/objects/form_object_ref.h"
#include "forms/objects/object_lists.h"
#include "gui/split/form_splitters.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_object_events.h"
#include "language/dialogs/dialog_open.h"
#include "language/tokens/tokenizer.h"
#include "language/variables/language_task.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/secondary_click.h"
#include "shell/windows/window_searches.h"

namespace {

// Whether the entered object keeps Return (or Enter) for itself: a key it
// does not leave to the form.
bool KeepsReturn(VFormObject* current, uint8_t c) {
  if (!current) return false;
  FormKeySet keys;
  current->GetNavigationKeys(&keys);
  return !keys.Has(c);
}

// The entry contexts that are handling an event, innermost last, and every
// live one (for Resolve).
std::vector<saisierec*>& Handling() {
  static std::vector<saisierec*> stack;
  return stack;
}
std::vector<saisierec*>& LiveEntries() {
  static std::vector<saisierec*> entries;
  return entries;
}

constexpr uint16_t kShiftModifier = 0x0200;
constexpr uint8_t kTabKey = 9;
constexpr uint8_t kReturnKey = 13;
constexpr uint8_t kEnterKey = 3;
constexpr uint16_t kEventWheel = 39;
constexpr uint8_t kPictureButtonPushOption = 32;
constexpr int32_t kFormFixedWidthByte = 112;
constexpr int32_t kFormFixedHeightByte = 113;
// Two clicks on one object within this many ticks make a double click.
constexpr uint32_t kDoubleClickTicks = 30;

// Form event codes of the form-wide load and close.
constexpr int16_t kOnLoad = 1;
constexpr int16_t kOnTimer = 27;
constexpr int16_t kOnClose = 3;
constexpr int16_t kOnOutsideCall = 10;

bool IsPushButtonLike(TbxHandle record) {
  if (ObjectType(record) != kFormObjVariable) return false;
  switch (ObjGet8(record, kVarSubKind)) {
    case kVarKindButton:
    case kVarKindClickArea:
    case kVarKindInvisibleButton:
    case kVarKindBevelButton:
    case kVarKindDefaultButton:
    case kVarKindSplitter: return true;
    case kVarKindPictureButton:
      return (ObjGet8(record, kVarOption) & kPictureButtonPushOption) != 0;
    default: return false;
  }
}

void CopyName(const unsigned char* from, unsigned char out[32]) {
  out[0] = std::min<uint8_t>(from[0], 31);
  std::memcpy(out + 1, from + 1, out[0]);
}

// The name a dialog hears an object by: its object name, else a variable
// object's variable name.
void ReportedObjectName(VFormObject* object, unsigned char out[32]) {
  unsigned char name[32];
  ObjectName(object->record(), name);
  if (name[0] == 0 && ObjectType(object->record()) == kFormObjVariable &&
      TbxHandleGetSize(object->record()) >= kVarName + 32)
    CopyName(static_cast<const uint8_t*>(TbxHandleDeref(object->record())) + kVarName, name);
  CopyName(name, out);
}

}  // namespace

saisierec::EventScope::EventScope(saisierec* entry)
    : entry_(entry), window_(CurrentFormWindow()), table_(RunningDefaultTable()) {
  Handling().push_back(entry);
  ++entry->fields.eventInProgress;
  if (entry->window()) SetCurrentFormWindow(entry->window()->GetHWND());
  if (entry->table_number() > 0) SetRunningDefaultTable(entry->table_number());
}

saisierec::EventScope::~EventScope() {
  SetRunningDefaultTable(table_);
  SetCurrentFormWindow(window_);
  --entry_->fields.eventInProgress;
  Handling().pop_back();
}

saisierec::saisierec(DialogContext* owner, TbxHandle tableDescriptor)
    : VFormContext(tableDescriptor, uint8_t(0)), owner_(owner) {
  LiveEntries().push_back(this);
}

saisierec::~saisierec() {
  SetGotoObjectRef(nullptr);
  DeleteExternalControls(this);
  // The live objects go with the form; nothing may point at them after.
  current_ = nullptr;
  lastClicked_ = nullptr;
  auto& live = LiveEntries();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  DisposeForm();
}

VQzVariables* saisierec::DialogVariables() const { return owner_ ? owner_->variables : nullptr; }

TbxHandle saisierec::current_record() const { return current_ ? current_->record() : TbxHandle{}; }

void saisierec::ClearFieldFlags(TbxHandle record) {
  if (record) RecordClearFieldFlags(record);
}

void saisierec::SetGotoObjectRef(VFormObjectRef* ref) {
  if (ref) ref->Retain();
  if (gotoRef_) gotoRef_->Release();
  gotoRef_ = ref;
}

saisierec* saisierec::Resolve(saisierec* context) {
  if (context) return context;
  if (!Handling().empty()) return Handling().back();
  return ForWindow(CurrentProcessWindow());
}

saisierec* saisierec::ForWindow(TbxNativeWindow window) {
  if (!window) return nullptr;
  for (auto it = LiveEntries().rbegin(); it != LiveEntries().rend(); ++it)
    if ((*it)->window() && (*it)->window()->GetHWND() == window) return *it;
  return nullptr;
}

// ---- dispatch ----

int32_t saisierec::DispatchFormEvent(int16_t code, int16_t /*method*/, VFormObject* object,
                                     VFormContext* subform, bool /*flag*/) {
  VFormContext* formContext = subform ? subform : (object ? object->context() : this);
  LanguageTaskState* task = CurrentLanguageTask();
  void* const self = task->selfObject;
  int32_t result = 0;
  if (object) {
    task->selfObject = object;
    result = object->RunObjectMethod(code);
  }
  if (IsRecordEventEnabled(formContext->form_record(), code, nullptr)) {
    task->selfObject = nullptr;
    int32_t formResult = 0;
    formContext->RunFormMethod(code, &formResult);
    if (!object) result = formResult;
  }
  CurrentLanguageTask()->selfObject = self;
  // The dialog keeps the last object event and its caller hears of it (the
  // methods have run).
  if (object && owner_) {
    unsigned char name[32];
    ReportedObjectName(object, name);
    DialogReportObjectEvent(owner_, code, name);
  }
  return result;
}

void RaiseClickEvent(saisierec* entry, TbxHandle record, int16_t code) {
  VFormObject* object = FormObjectOfRecord(record);
  if (!entry || !object) return;
  entry->ClearFieldFlags(object->context()->CurrentRecord());
  entry->DispatchFormEvent(code, 0, object,
                           object->context()->parent() ? object->context() : nullptr, true);
  if (IsPushButtonLike(record) && !entry->accepted) {
    if (auto* control = dynamic_cast<VFormObject_Control*>(FormObjectOfRecord(record)))
      control->SetLongValue(0, false);
  }
}

int32_t ClampStyleIndex(const saisierec* form) {
  const int32_t rate = form ? form->fields.idleRate : 0;
  if (rate == -1) return 0;
  if (rate <= 0 || rate >= 5) return 5;
  return rate;
}

// ---- focus ----

bool saisierec::MakeCurrentObject(VFormObject* object, bool /*flag*/) {
  if (!object || object == current_) return true;
  if (!object->AcceptsFocus(2, -1)) return true;  // clicked, but not entered
  return GoToObject(object, 2);
}

bool saisierec::GoToObject(VFormObject* object, int16_t mode) {
  if (mode == 0 || mode == 1) {
    const TbxHandle from = current_record();
    const TbxHandle to = mode == 1 ? NextFocusRecord(from) : PreviousFocusRecord(from);
    object = FormObjectOfRecord(to);
  }
  if (!object) return false;
  if (object == current_) return true;
  if (current_ && !current_->LeaveObject(true, false)) return false;
  entry_how = (mode == 0 || mode == 1) ? 2 : 0;
  object->EnterObject(true);
  entry_how = 0;
  return true;
}

void saisierec::FormLeaveAll() {
  if (current_) current_->LeaveObject(false, true);
  current_ = nullptr;
  RedrawRoot();
}

bool saisierec::ComputeWindowSize(TbxPoint* least, TbxPoint* greatest) {
  const TbxHandle form = form_record();
  if (!form) return false;
  const bool fixedWidth = ObjGet8(form, kFormFixedWidthByte) != 0;
  const bool fixedHeight = ObjGet8(form, kFormFixedHeightByte) != 0;
  if (!fixedWidth && !fixedHeight) return false;
  int16_t width = 0, height = 0;
  ComputeFormRecordSize(form, &width, &height);
  // A fixed side is the form's size; a free one keeps the form's limits.
  least->h = fixedWidth ? width : std::max<int16_t>(ObjGet16(form, kFormWidthMin), 0);
  greatest->h = fixedWidth ? width : ObjGet16(form, kFormWidthMax);
  least->v = fixedHeight ? height : std::max<int16_t>(ObjGet16(form, kFormHeightMin), 0);
  greatest->v = fixedHeight ? height : ObjGet16(form, kFormHeightMax);
  if (greatest->h < least->h) greatest->h = least->h;
  if (greatest->v < least->v) greatest->v = least->v;
  return true;
}

// ---- events ----

void saisierec::ShowPageObjects() {
  int32_t guard = 0;
  for (TbxHandle h = page_list(); h && ++guard < 100000; h = ObjectNext(h))
    if (VFormObject* object = FormObjectOfRecord(h)) object->ShowClipped();
  ShowExternalControlsOfPage(this, int16_t(current_page()));
}

void saisierec::SetHitName(VFormObject* object) { ReportedObjectName(object, fields.hitName); }

void saisierec::ClickObject(VFormObject* object, const FormClick& click) {
  acted = TbxHandle{};
  const TbxHandle record = object->record();
  if (!object->DispatchClick(click)) return;
  NoteHit(object, record);
}

void saisierec::PressObject(VFormObject* object) {
  acted = TbxHandle{};
  const TbxHandle record = object->record();
  object->ActivateClipped(true);
  NoteHit(object, record);
}

void saisierec::NoteHit(VFormObject* object, TbxHandle record) {
  // The dialog hears of an object whose event or action ran when it is a
  // push button or has a standard action.
  if (acted != record || FormObjectOfRecord(record) != object) return;
  const uint8_t action = ObjectType(record) == kFormObjVariable ? ObjGet8(record, kVarAction) : 0;
  if (IsPushButtonLike(record) || action != 0) SetHitName(object);
}

void saisierec::OnMouseDown(const ProcessEventRecord& event) {
  TbxPoint local = event.where;
  if (window()) TbxPointGlobalToLocal(&local);
  VFormObject* object = FindObjectAt(local, true);
  if (!object) return;
  // A splitter follows the mouse while the button is down, moving and
  // stretching the other objects; its method hears each step.
  if (ObjectType(object->record()) == kFormObjVariable &&
      ObjGet8(object->record(), kVarSubKind) == kVarKindSplitter) {
    VFormSplitContext split(this);
    TrackFormSplitter(&split, object, false);
    return;
  }
  FormClick click;
  click.where = local;
  click.modifiers = event.modifiers;
  click.when = event.when;
  const uint32_t now = event.when ? event.when : TbxTickCount();
  click.clicks = (object == lastClicked_ && now - lastClickTick_ <= kDoubleClickTicks) ? 2 : 1;
  lastClicked_ = click.clicks == 2 ? nullptr : object;
  lastClickTick_ = now;
  const uint8_t wasPressing = pressing;
  const TbxPoint wasAt = press_point;
  pressing = 1;
  press_point = local;
  ClickObject(object, click);
  pressing = wasPressing;
  press_point = wasAt;
}

void saisierec::OnKey(const ProcessEventRecord& event) {
  const uint8_t c = uint8_t(event.message & 0xFF);
  if (c == kTabKey) {
    GoToObject(nullptr, (event.modifiers & kShiftModifier) ? 0 : 1);
    return;
  }
  if (VFormObject* shortcut = FindShortcutObject(event, false)) {
    PressObject(shortcut);
    return;
  }
  if ((c == kReturnKey || c == kEnterKey) && !KeepsReturn(current_, c)) {
    if (VFormObject* deflt = FindShortcutObject(event, true)) {
      PressObject(deflt);
      return;
    }
  }
  // An object the page no longer shows (its page changed under it) keeps the
  // focus until another takes it, but hears no keys: it would draw itself
  // over the page shown.
  if (current_ && current_->IsVisibleOnPage()) current_->HandleKeyClipped(event);
}

void saisierec::OnLoad() {
  // Pop-ups show their stored choices, or their choice list's, from the
  // start; the load event may replace them.
  FillChoiceArrays(this);
  NotifyPluginAreas(0);
  ShowPageObjects();
  RunEventOnForm(kOnLoad, false);
  if (!current_) GoToObject(nullptr, 1);
}

void saisierec::OnClose() {
  if (current_) current_->LeaveObject(false, false);
  current_ = nullptr;
  RunEventOnForm(kOnClose, false);
  NotifyPluginAreas2(2);
  // The language windows take back the setting they had when the form's
  // window opened.
  if (fields.window) SetLanguageWindowSetting(fields.windowSetting);
}

void saisierec::RaiseTimerIfDue() {
  if (timer_period == 0) return;
  const uint32_t now = TbxTickCount();
  if (timer_period != -1 && now - timer_start <= uint32_t(timer_period)) return;
  timer_start = now;
  RunEventOnForm(kOnTimer, false);
}

void saisierec::TrackPointer() {
  VFormObject* tracked = pointerRecord_ ? FormObjectOfRecord(pointerRecord_) : nullptr;
  const TbxWindow native = window() ? window()->GetPort() : TbxWindow{};
  if (native == 0 || TbxWindowActive() != native) {
    pointerRecord_ = TbxHandle{};
    if (tracked) {
      tracked->MouseLeaveClipped(pointerAt_);
      SetFormCursor(this, 0);
    }
    pointerAt_ = TbxPoint{-32768, -32768};
    return;
  }
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowPort(native));
  TbxPoint p{};
  TbxMouseGetLocal(&p);
  const TbxRect port = TbxPortRect();
  if (TbxPortExists(saved)) TbxPortSet(saved);
  if (p.h == pointerAt_.h && p.v == pointerAt_.v) return;
  const bool inside = p.v >= port.top && p.v < port.bottom && p.h >= port.left && p.h < port.right;
  VFormObject* under = inside ? FindObjectAt(p, true) : nullptr;
  pointerAt_ = p;
  if (under == tracked) {
    if (under) under->MouseMoveClipped(p);
    return;
  }
  pointerRecord_ = under ? under->record() : TbxHandle{};
  if (tracked) tracked->MouseLeaveClipped(p);
  // Over no object, or out of the window, the arrow.
  if (VFormObject* entered = pointerRecord_ ? FormObjectOfRecord(pointerRecord_) : nullptr)
    entered->MouseEnterClipped(p);
  else SetFormCursor(this, 0);
}

void saisierec::OnIdle() {
  RaiseTimerIfDue();
  for (TbxHandle h = page_list(); h; h = ObjectNext(h))
    if (VFormObject* object = FormObjectOfRecord(h)) object->IdleIfVisible();
  TrackPointer();
  UpdateMarkedObjects();
  // An outside call asked of the process: the form hears of it once, and
  // so does the dialog's caller.
  LanguageTaskState* task = CurrentLanguageTask();
  if (task->outsideCall) {
    task->outsideCall = 0;
    RunEventOnForm(kOnOutsideCall, false);
    if (owner_) DialogReportObjectEvent(owner_, kOnOutsideCall, nullptr);
  }
}

void saisierec::OnGoto() {
  if (fields.gotoPage > 0 && fields.gotoPage <= FormPageCount(form_record()))
    SetCurrentPage(fields.gotoPage);
  fields.gotoPage = 0;
  VFormObject* target = nullptr;
  if (fields.gotoObject[0]) {
    if (!goto_by_variable)
      target = FormObjectOfRecord(FindObjectByReference(page_list(), fields.gotoObject));
    if (!target)
      target = FormObjectOfRecord(FindVariableObjectByName(page_list(), fields.gotoObject));
    fields.gotoObject[0] = 0;
    goto_by_variable = 0;
  } else if (gotoRef_) {
    for (TbxHandle h = page_list(); h && !target; h = ObjectNext(h)) {
      VFormObject* object = FormObjectOfRecord(h);
      if (object && object->MatchesRef(gotoRef_)) target = object;
    }
    SetGotoObjectRef(nullptr);
  }
  if (target) GoToObject(target, 2);
}

void saisierec::PostGoToObject(TbxConstPString name, bool byVariable) {
  const uint8_t n = name[0] > 31 ? 31 : name[0];
  fields.gotoObject[0] = n;
  std::memcpy(fields.gotoObject + 1, name + 1, n);
  goto_by_variable = byVariable ? 1 : 0;
  if (fields.eventInProgress) {
    goto_posted = 1;
    return;
  }
  EventScope scope(this);
  OnGoto();
}

void saisierec::HandleEvent(ProcessEventRecord* event) {
  if (!event) return;
  HandleEventInScope(event);
  // A go-to a method posted runs once the outermost event is over.
  if (goto_posted && !fields.eventInProgress) {
    goto_posted = 0;
    EventScope scope(this);
    OnGoto();
  }
}

void saisierec::HandleEventInScope(ProcessEventRecord* event) {
  EventScope scope(this);
  switch (event->kind) {
    case kEventMouseDown:
      OnMouseDown(*event);
      ClearSecondaryClickFlags();  // the click is taken
      break;
    case kEventKeyDown:
    case kEventAutoKey:
    case 44: OnKey(*event); break;
    case kEventUpdate:
      // A window sized since the form was fitted to it takes the form along.
      if (WindowSizeChanged()) AdjustToWindow(false);
      UpdateMarkedObjects();
      RedrawRoot();
      break;
    case kFormEventFitWindow: AdjustToWindow(true); break;
    case kFormEventRefresh: UpdateMarkedObjects(); break;
    case kEventActivate:
    case kEventActivationChange:
      if (current_) current_->SetActiveClipped((event->modifiers & kEventActiveBit) != 0, true);
      break;
    case kEventWheel: {
      TbxPoint local = event->where;
      if (window()) TbxPointGlobalToLocal(&local);
      if (VFormObject* object = FindObjectAt(local, true)) object->MouseWheelClipped(*event);
      break;
    }
    case kFormEventLoad: OnLoad(); break;
    case kFormEventClose: OnClose(); break;
    case kFormEventIdle: OnIdle(); break;
    case kFormEventValidate: {
      const bool leaves = !current_ || current_->CanLeaveClipped(1);
      if (leaves) event->message = (event->message & 0xFFFF0000u) | 1u;
      break;
    }
    case kFormEventGoto: OnGoto(); break;
    default: break;
  }
}
