#include "forms/objects/plugin_area.h"

#include <cstring>
#include <new>

#include "commands/host/plugin_commands.h"
#include "commands/host/plugin_table.h"
#include "drawing/appearance/vi_obj.h"
#include "drawing/looks/appearance_manager.h"
#include "drawing/painters/vpainter.h"
#include "engine/datafile/table_list.h"
#include "gui/clipboard/drag_drop.h"
#include "forms/context/form_context.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object_ref.h"
#include "forms/objects/plugin_area_call.h"
#include "forms/records/form_records.h"
#include "kernel/system/host_objects.h"
#include "language/forms/object_records.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"

namespace {

constexpr uint16_t kAreaInfoTag = 1542;
constexpr uint8_t kNoRequestedEvent = 19;
constexpr uint32_t kAreaEndMessage = 130;
// Record fields of a plug-in area besides the variable object's own.
constexpr int32_t kAreaSecondAnswer = 112;
constexpr int32_t kAreaNoDraw = 115;
constexpr int32_t kAreaState = 120;
constexpr int32_t kAreaStamp = 198;
constexpr int32_t kAreaValueField = 108;

void Put16(uint8_t* at, uint16_t v) {
  at[0] = uint8_t(v);
  at[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}
void PutByte(TbxHandle record, int32_t at, uint8_t v) { ObjPutBytes(record, at, &v, 1); }

// The plug-in entry of the area's command, null when none.
const PluginEntry* AreaPlugin(TbxHandle record) {
  const int16_t command = PluginAreaCommand(record);
  if (command < 1) return nullptr;
  const int16_t plugin = PluginCommandTable()[size_t(command - 1)].pluginIndex;
  if (plugin < 1 || size_t(plugin) > PluginTable().size()) return nullptr;
  return &PluginTable()[size_t(plugin - 1)];
}

// Bytes 34 and 35 of the information block: whether the area's drag-and-drop
// properties (a block in a handle the record keeps) accept a flavour and
// allow action 1024; 0 without properties or for a damaged block.
void PutDropFlags(TbxHandle record, uint8_t info[kAreaInfoSize]) {
  const TbxHandle block{uint32_t(ObjGet32(record, kVarDragDrop))};
  if (!block || !TbxHandleIsValid(block)) return;
  VDragDropProperties properties;
  const uint8_t state = TbxHandleGetState(block);
  TbxHandleLock(block);
  const bool read = properties.SetFrom(static_cast<const uint8_t*>(TbxHandleDeref(block)),
                                       TbxHandleGetSize(block));
  TbxHandleSetState(block, state);
  if (!read) return;
  info[34] = properties.CountFlavors(false, true) > 0 ? 1 : 0;
  info[35] = properties.HasAction(1024) ? 1 : 0;
}

// The area's copy of the process's plug-in area fields.
taskuser::FormsAreaState* AreaState() {
  return CurrentTaskUser ? &CurrentTaskUser->formsArea : nullptr;
}

}  // namespace

uint8_t& PluginAreaEventCode() {
  static uint8_t code = kNoRequestedEvent;
  return code;
}

void GetPluginAreaInfo(TbxHandle record, uint8_t info[kAreaInfoSize]) {
  std::memset(info, 0, kAreaInfoSize);
  Put16(info, kAreaInfoTag);
  Put16(info + 2, uint16_t(ObjGet16(record, kVarFontNumber)));
  Put16(info + 4, ObjGet8(record, kVarJustification));
  info[6] = uint8_t(ObjGet16(record, kVarFontSize));
  info[7] = ObjGet8(record, kVarStyle);
  Put32(info + 8, uint32_t(ObjGet32(record, kVarForeColor)));
  Put32(info + 12, uint32_t(ObjGet32(record, kVarBackColor)));
  // The choice list goes by its handle's id, never its block's address.
  const TbxHandle list = ObjGetHandle(record, kVarChoiceList);
  if (list && TbxHandleIsValid(list)) {
    Put32(info + 16, list.id);
    Put32(info + 20, uint32_t(TbxHandleGetSize(list)));
  }
  const int32_t handler = ObjGet32(record, kVarHandler);
  Put32(info + 30, uint32_t(handler));
  PutDropFlags(record, info);
  Put16(info + 36, uint16_t(handler >= kFirstAppearanceIndex && handler <= kLastAppearanceIndex
                                ? handler
                                : VI_GetAppearanceIndex(VI_CurrentHandler())));
  const TbxPort port = TbxPortGet();
  const uint32_t window = TbxPortWindow(port);
  Put32(info + 38, window != 0 ? port : 0);
  Put32(info + 42, port);
  Put32(info + 46, window);
  Put32(info + 50, 0);  // no device context: the port is the drawing surface
}

TbxHandle CallAreaFromEntry(saisierec* entry, TbxHandle record, int16_t callType) {
  taskuser::FormsAreaState* state = AreaState();
  taskuser::FormsAreaState saved;
  if (state) {
    saved = *state;
    state->currentArea = record;
    state->inAreaCall = 1;
  }
  CallPluginArea(record, callType);
  if (state) {
    if (entry && state->redrawAfterArea) {
      state->redrawAfterArea = 0;
      entry->RedrawRoot();
    }
    state->currentArea = saved.currentArea;
    state->inAreaCall = saved.inAreaCall;
  }
  return saved.currentArea;
}

VFormObject* MakePluginAreaObject(VFormContext* context, TbxHandle record, int16_t page) {
  return new (std::nothrow) VFormObject_Plugin(context, record, page);
}

VFormObject_Plugin::VFormObject_Plugin(VFormContext* context, TbxHandle record, int16_t page)
    : VFormObject(context, record, page) {
  ObjPut32(record_, kAreaValueField, 0);
}

VFormObject_Plugin::~VFormObject_Plugin() = default;

void VFormObject_Plugin::Send(uint16_t what, uint32_t message, uint32_t when, TbxPoint where,
                              uint16_t modifiers) {
  ProcessEventRecord& e = PluginAreaEvent();
  e.kind = what;
  e.message = message;
  e.when = when;
  e.where = where;
  e.modifiers = modifiers;
  CallAreaFromEntry(context_->GetEntryContext(), record_, kAreaCallEvent);
}

int16_t VFormObject_Plugin::TableNumberOrOne() {
  return context_->table_context() ? context_->table_number() : int16_t(1);
}

int32_t VFormObject_Plugin::RecordStamp() {
  const int16_t table = context_->table_number();
  if (!context_->table_context() || table < 1 || table > EngineTableCount()) return -1;
  const TableState* s = CurrentTableState(table);
  return s ? s->changeCount : -1;
}

void VFormObject_Plugin::NoteAreaRect() {
  taskuser::FormsAreaState* state = AreaState();
  if (!state) return;
  TbxRect visible{};
  context_->GetVisibleRect(&visible, true, true);
  state->areaRect = visible;
}

void VFormObject_Plugin::RaiseRequestedEvent() {
  if (PluginAreaEvent().message != kAreaAnswerFormEvent) return;
  RaiseEvent(PluginAreaEventCode(), 0);
  PluginAreaEventCode() = kNoRequestedEvent;
}

// ---- start and end ------------------------------------------------------

void VFormObject_Plugin::InitArea(int16_t initKind, int16_t table) {
  const uint8_t lockState = TbxHandleGetState(record_);
  TbxHandleLock(record_);
  ProcessEventRecord& e = PluginAreaEvent();
  e.modifiers = 0;
  e.where.v = ObjGet8(record_, kVarScope);
  const PluginEntry* plugin = AreaPlugin(record_);
  // A plug-in that reported a recent version takes the information block
  // before the start itself (602, and 607 when it asks again).
  if (plugin && plugin->versionAbove1631) {
    uint8_t info[kAreaInfoSize];
    GetPluginAreaInfo(record_, info);
    info[24] = uint8_t(initKind);
    info[25] = 0;
    Put16(info + 26, uint16_t(page_));
    Put16(info + 28, uint16_t(table));
    ScopedHostObject block(HostObjectKind::kBuffer, info, kAreaInfoSize);
    e.kind = kAreaBeforeStart;
    e.message = block.id();
    e.where.v = ObjGet8(record_, kVarScope);
    e.modifiers = 0;
    CallAreaFromEntry(context_->GetEntryContext(), record_, kAreaCallEvent);
    if (PluginAreaEvent().modifiers == kAreaModifiersAgain) {
      PluginAreaEvent().kind = kAreaBeforeStartAgain;
      PluginAreaEvent().message = block.id();
      CallAreaFromEntry(context_->GetEntryContext(), record_, kAreaCallEvent);
    }
  }
  if (PluginAreaEvent().modifiers != kAreaModifiersNoStart) {
    ProcessEventRecord& start = PluginAreaEvent();
    start.message = 0;
    start.modifiers = uint16_t(initKind);
    start.when = uint32_t(table);
    start.where.h = page_;
    CallAreaFromEntry(context_->GetEntryContext(), record_, kAreaCallInit);
  }
  if (gDatabaseFiles.structureRef != 0 && table >= 1 && table <= EngineTableCount())
    ObjPut32(record_, kAreaStamp, RecordStamp());
  TbxHandleSetState(record_, lockState);
}

void VFormObject_Plugin::BeginArea(int16_t kind) {
  redrawPending_ = 0;
  if (kind == 1) {
    if (!IsInDetailBand(false)) return;
    active_ = 1;
    uint8_t info[kAreaInfoSize];
    GetPluginAreaInfo(record_, info);
    ScopedHostObject block(HostObjectKind::kBuffer, info, kAreaInfoSize);
    ProcessEventRecord& e = PluginAreaEvent();
    e.message = block.id();
    e.when = uint32_t(TableNumberOrOne());
    e.where = TbxPoint{0, 1};
    e.modifiers = 0;
    CallPluginArea(record_, kAreaCallInit);
    set_idle(true);
    return;
  }
  if (IsInDetailBand(true)) return;
  active_ = 1;
  PutByte(record_, kVarFocusable, 0);
  PutByte(record_, kAreaSecondAnswer, 0);
  // The data entry offers no read-only mode: every start is for change.
  const int16_t initKind = 1;
  InitArea(initKind, TableNumberOrOne());
  Send(kAreaStarted);
  const uint32_t answer = PluginAreaEvent().message;
  if ((answer & 0xFF) == kAreaAnswerTakesFocus) PutByte(record_, kVarFocusable, 1);
  if ((answer >> 8 & 0xFF) == 1) PutByte(record_, kAreaSecondAnswer, 1);
  set_idle(true);
}

void VFormObject_Plugin::EndArea(int16_t kind) {
  const bool rowArea = IsInDetailBand(kind == 1 ? false : true);
  if (kind == 1 ? !rowArea : rowArea) return;
  if (!active_) return;
  active_ = 0;
  set_idle(false);
  PluginAreaEvent().message = kAreaEndMessage;
  CallPluginArea(record_, kAreaCallEnd);
}

// ---- drawing ----------------------------------------------------------

void VFormObject_Plugin::Draw(bool /*flag*/) {
  TbxRect r{};
  GetDrawRect(&r);
  if (active_ && ObjGet8(record_, kAreaNoDraw) == 0) {
    uint16_t modifiers = 0;
    if (nesting_ == 0 && redrawPending_) {
      modifiers = 2;
      redrawPending_ = 0;
    }
    Send(kAreaDraw, TbxPortGet(), 0, {0, 0}, modifiers);
    if (modifiers == 2 && PluginAreaEvent().message == kAreaAnswerDrawAgain)
      Send(kAreaDraw, TbxPortGet(), 0, {0, 0}, 0);
  }
  const bool current = IsCurrent();
  if (GetBorderStyle() != 0 || current) {
    VScreenPainter painter(TbxPortGet());
    VIObj frame(kVIFrameOnly, VRect(r.left, r.top, r.right - r.left, r.bottom - r.top), "");
    frame.DrawFrame(&painter, current && FormContextIsActive(context_));
  }
}

// ---- activation and entry ------------------------------------------------

void VFormObject_Plugin::SetActive(bool activate, bool force) {
  if (!IsCurrent()) return;
  const int16_t wish = activate ? 1 : 0;
  if (ObjGet16(record_, kAreaState) == wish && !force) return;
  NoteAreaRect();
  Send(activate ? kAreaActivate : kAreaDeactivate, 0, force ? 1 : 0);
  ObjPut16(record_, kAreaState, wish);
}

bool VFormObject_Plugin::CanLeave(int16_t final) {
  if (ObjGet16(record_, kAreaState) == 0) return true;
  ObjectClipBracket clip(this, false);
  NoteAreaRect();
  Send(kAreaDeactivate, final ? 0 : 1);
  ObjPut16(record_, kAreaState, 0);
  if (PluginAreaEvent().message == kAreaAnswerRefuseLeave) return false;
  if (final) {
    Send(kAreaLeft);
  } else if (ObjGet16(record_, kAreaState) == 0) {
    Send(kAreaActivate, 1);
    ObjPut16(record_, kAreaState, 1);
  }
  return true;
}

void VFormObject_Plugin::BeginEntry(bool flag) {
  VFormObject::BeginEntry(flag);
  if (ObjGet16(record_, kAreaState) == 0) {
    ObjPut16(record_, kAreaState, 1);
    NoteAreaRect();
    Send(kAreaActivate, 0);
    Send(kAreaEntryBegun);
  }
}

bool VFormObject_Plugin::AcceptsFocusNow(int16_t how) {
  return active_ && ObjGet8(record_, kVarFocusable) != 0 &&
         (ObjGet8(record_, kVarTabFocus) != 0 || how != 2);
}

// ---- events ------------------------------------------------------------

void VFormObject_Plugin::OnIdle() {
  ObjectClipBracket clip(this, true);
  Send(kAreaIdle);
  RaiseRequestedEvent();
}

void VFormObject_Plugin::Click(const FormClick& click) {
  ProcessEventRecord& e = PluginAreaEvent();
  e.kind = kEventMouseDown;
  e.message = 0;
  e.when = click.when;
  e.where = click.where;  // the form's coordinates are its window's
  e.modifiers = click.modifiers;
  const int32_t before = RecordStamp();
  ++nesting_;
  CallAreaFromEntry(context_->GetEntryContext(), record_, kAreaCallEvent);
  --nesting_;
  const int32_t after = RecordStamp();
  if (after != before) ObjPut32(record_, kAreaStamp, after);
  if (ObjGet8(record_, kVarFocusable) == 0) RaiseEvent(4, 0);
  else RaiseRequestedEvent();
}

int16_t VFormObject_Plugin::HandleKey(const ProcessEventRecord& event) {
  ProcessEventRecord& e = PluginAreaEvent();
  e = event;
  if (e.message < 256) e.message |= 0x80000000u;
  const int32_t before = RecordStamp();
  ++nesting_;
  CallAreaFromEntry(context_->GetEntryContext(), record_, kAreaCallEvent);
  --nesting_;
  const int32_t after = RecordStamp();
  if (after != before) ObjPut32(record_, kAreaStamp, after);
  const uint32_t answer = PluginAreaEvent().message;
  if (answer == kAreaAnswerFormEvent) {
    if (saisierec* entry = context_->GetEntryContext()) {
      entry->DispatchFormEvent(PluginAreaEventCode(), 0, this,
                               context_->parent() ? context_ : nullptr, true);
    }
    PluginAreaEventCode() = kNoRequestedEvent;
  }
  return int16_t(answer);
}

void VFormObject_Plugin::MouseWheel(const ProcessEventRecord& event) {
  PluginAreaEvent() = event;
  CallAreaFromEntry(context_->GetEntryContext(), record_, kAreaCallEvent);
}

void VFormObject_Plugin::MouseMove(TbxPoint point) {
  if (active_) {
    ProcessEventRecord& e = PluginAreaEvent();
    e.message = 0;
    e.where = point;
    CallAreaFromEntry(context_->GetEntryContext(), record_, kAreaCallMouseMove);
    RaiseRequestedEvent();
  }
  VFormObject::MouseMove(point);
}

void VFormObject_Plugin::GetEditCommandInfo(int32_t* out) {
  Send(kAreaEditMenu, 262);
  if (!out) return;
  // 255: the Edit menu's own item states, as the area left them, decide.
  for (int i = 0; i < 8; ++i) out[i] = 255;
}

void VFormObject_Plugin::GetPointerDesc(VPointerDesc* out) {
  unsigned char name[32] = {};
  if (TbxHandleGetSize(record_) >= kVarName + 32)
    std::memcpy(name, static_cast<const uint8_t*>(TbxHandleDeref(record_)) + kVarName, 32);
  name[0] = name[0] > 31 ? 31 : name[0];
  *out = VariablePointerDesc(name, ObjGet8(record_, kVarScope) != 0);
}

// ---- showing and bounds -------------------------------------------------

void VFormObject_Plugin::Show() {
  if (IsInDetailBand(false)) return;
  NoteAreaRect();
  Send(kAreaShowHide, uint32_t(0), uint32_t(context_->current_page()), TbxPoint{0, 1});
}

void VFormObject_Plugin::Hide() {
  if (IsInDetailBand(false)) return;
  NoteAreaRect();
  Send(kAreaShowHide, 0, 1, TbxPoint{0, int16_t(context_->current_page())});
}

void VFormObject_Plugin::BoundsChanged(const TbxRect& /*old*/, const TbxRect& /*now*/) {
  if (!active_ || !IsVisibleOnPage()) return;
  NoteAreaRect();
  Send(kAreaBounds);
}

// ---- record changes -------------------------------------------------------

void VFormObject_Plugin::NotifyRecordChange() {
  if (!active_ || !context_->table_context()) return;
  const int32_t stamp = RecordStamp();
  if (stamp == ObjGet32(record_, kAreaStamp)) return;
  Send(kAreaRecordChanged, uint32_t(context_->current_page()), uint32_t(page_));
  if (PluginAreaEvent().modifiers == 1) {
    ObjPut32(record_, kAreaStamp, stamp);
    redrawPending_ = 0;
  }
}

bool VFormObject_Plugin::AskRedraw() {
  if (!active_) return false;
  const ProcessEventRecord saved = PluginAreaEvent();
  Send(kAreaAskRedraw, uint32_t(context_->current_page()), uint32_t(page_));
  const bool redraw = PluginAreaEvent().modifiers == 1;
  PluginAreaEvent() = saved;
  return redraw;
}

void VFormObject_Plugin::NotifyRecordState(bool flag) {
  if (RecordStamp() != ObjGet32(record_, kAreaStamp) || redrawPending_) return;
  Send(kAreaRecordState, 0, flag ? 1 : 0);
}

bool VFormObject_Plugin::RefreshValue() {
  const ProcessEventRecord saved = PluginAreaEvent();
  const bool changed = VFormObject::RefreshValue();
  NotifyRecordChange();
  const int32_t stamp = RecordStamp();
  bool stale = false;
  if (stamp != ObjGet32(record_, kAreaStamp)) {
    ObjPut32(record_, kAreaStamp, stamp);
    redrawPending_ = 1;
    stale = true;
  }
  const bool asked = AskRedraw();
  PluginAreaEvent() = saved;
  if (changed || stale || asked) {
    InvalidateIfShown(false);
    return true;
  }
  return false;
}

void VFormObject_Plugin::OffPageUpdate() {
  NotifyRecordChange();
  AskRedraw();
}
