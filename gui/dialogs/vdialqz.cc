#include "gui/dialogs/vdialqz.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "commands/host/dialog_services.h"
#include "gui/engine/vengine.h"
#include "gui/frames/key_switch.h"
#include "gui/frames/vframe.h"
#include "kernel/files/resource_file.h"
#include "kernel/system/host_objects.h"
#include "kernel/values/vshape.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "shell/windows/scope_savers.h"

namespace {

// Limits of what the requests carry (characters).
constexpr int32_t kNameRoom = 81;       // the block's name field less its terminator
constexpr int32_t kFormNameRoom = 254;  // the form name, zero-terminated at +10
constexpr int32_t kTitleRoom = 79;
constexpr int32_t kTextRoom = 255;       // 212
constexpr int32_t kArrayTextRoom = 254;  // 229, 516
constexpr int32_t kRectNameRoom = 39;    // the router's rectangle request
constexpr int32_t kSortNameRoom = 41;
constexpr int32_t kSortMaxArrays = 20;

// The routines the host calls, registered once for the life of the program
// (their ids travel in the step and filter requests).
uint32_t RouterId() {
  static const uint32_t id = HostObjectRegister(
      HostObjectKind::kDialogEventRouter, reinterpret_cast<void*>(&VDialQz::RouteHostEvent), 0);
  return id;
}
uint32_t FilterId() {
  static const uint32_t id = HostObjectRegister(
      HostObjectKind::kDialogEventFilter, reinterpret_cast<void*>(&VDialQz::FilterHostEvent), 0);
  return id;
}

void PutName(uint8_t* out, const char* name, int32_t room) {
  int32_t n = 0;
  while (name != nullptr && n < room && name[n] != 0) {
    out[n] = uint8_t(name[n]);
    ++n;
  }
  out[n] = 0;
}

void PutPString(uint8_t* out, TbxConstPString text, int32_t room) {
  const int32_t n = text != nullptr ? std::min<int32_t>(text[0], room) : 0;
  out[0] = uint8_t(n);
  if (n > 0) std::memcpy(out + 1, text + 1, size_t(n));
}

void PutText(uint8_t* out, const VString& text, int32_t room) {
  text.ToPString(out, room, kEncodingMacRoman);
}

// The name an answer reports at +310 (a length-prefixed string).
VText AnsweredName(const PluginParamBlock& block) {
  uint8_t name[82] = {};
  PutPString(name, block.name, 81);
  VText text;
  text.FromPString(name, kEncodingMacRoman);
  return text;
}

// The handle's bytes appended to text; the handle is freed.
void AppendHandle(TbxHandle handle, VString* text) {
  if (!handle) return;
  const int32_t size = TbxHandleGetSize(handle);
  if (size > 0) {
    VText bytes;
    bytes.FromBlock(TbxHandleDeref(handle), 0, size, kEncodingMacRoman);
    text->AppendString(bytes);
  }
  TbxHandleDispose(handle);
}

bool StartsWithPlus(const PluginParamBlock& block) {
  return block.name[0] != 0 && block.name[1] == '+';
}

VChainListPtrOf<VObject*>* OpenDialogs() {
  return gEngine != nullptr ? gEngine->GetOpenDialogs() : nullptr;
}

}  // namespace

VDialQz::VDialQz(VFrame* owner, const VString& formName, bool ownVariables) : owner_(owner) {
  formName_.AssignString(formName);
  PluginParamBlock block{};
  Call(ownVariables ? kDialNewOwnContext : kDialNewSharedContext, &block);
  ref_ = block.paramA;
  objectId_ = HostObjectRegister(HostObjectKind::kDialogObject, this, 0);
  PluginParamBlock bind = Block();
  bind.paramB = int32_t(objectId_);
  Call(kDialBind, &bind);
  if (VChainListPtrOf<VObject*>* dialogs = OpenDialogs()) dialogs->AddLast(this);
}

VDialQz::~VDialQz() {
  PluginParamBlock block = Block();
  Call(kDialRelease, &block);
  if (VChainListPtrOf<VObject*>* dialogs = OpenDialogs()) dialogs->RemoveItem(this, true);
  if (objectId_ != 0) HostObjectRelease(objectId_);
  commandList_.clear();
  commandMgr_.RemoveAll();
}

// ----- The block -----

PluginParamBlock VDialQz::Block() const {
  PluginParamBlock block{};
  block.paramA = ref_;
  return block;
}

PluginParamBlock VDialQz::NamedBlock(const char* name) const {
  PluginParamBlock block = Block();
  PutName(block.name, name, kNameRoom);
  return block;
}

void VDialQz::Call(int16_t service, PluginParamBlock* block) const {
  if (gEngine != nullptr) gEngine->Call(service, block);
}

void VDialQz::Change(int16_t service, PluginParamBlock* block) {
  BeginUpdate();
  Call(service, block);
}

// ----- Hooks' defaults -----

bool VDialQz::CanCancel(const VString&, int16_t) { return true; }
bool VDialQz::CanAccept(const VString&, int16_t) { return true; }
VObject* VDialQz::CreateAreaObject(const VString&, int32_t*) { return nullptr; }
void VDialQz::OnObjectEvent(const VString&, int16_t) {}
void VDialQz::OnHostEvent27(int16_t) {}
void VDialQz::OnHostEvent29(int16_t) {}
void VDialQz::OnHostEvent20(const VString& name, int16_t page) { OnObjectEvent(name, page); }
void VDialQz::OnHostEvent14(const VString&, int16_t) {}
void VDialQz::OnHostEvent15(const VString&, int16_t) {}
void VDialQz::OnMenuItem(int16_t, int16_t) {}
void VDialQz::OnHostEvent17(const VString&, int16_t, const VKeySwitch&) {}
void VDialQz::OnHostEvent28(const VString&, int16_t, const VKeySwitch&) {}
void VDialQz::OnObjectClick(const VString&, int16_t, int16_t, int16_t, bool, bool, bool) {}
void VDialQz::OnObjectTrack(const VString&, int16_t, int16_t, int16_t, bool, bool, bool) {}
void VDialQz::OnHostEvent13(const VString&, int16_t, int16_t, int16_t) {}
void VDialQz::OnHostEvent21(const VString&, int16_t, const ListEvent&) {}
void VDialQz::OnHostEvent16(const VString&, int16_t, const ListEvent&) {}
void VDialQz::OnHostEvent31(const VString&, int16_t) {}

void VDialQz::ShowWindow(bool visible) {
  if (window_ == 0) return;
  if (visible) TbxWindowShow(window_);
  else TbxWindowHide(window_);
}

VCommand* VDialQz::FindCommand(int32_t key) const {
  for (const auto& [k, command] : commandList_)
    if (k == key) return command;
  return nullptr;
}

// ----- Updates, pages, placement -----

void VDialQz::BeginUpdate() {
  if (state_ != 2) return;
  PluginParamBlock block = Block();
  Call(kDialBeginUpdate, &block);
  state_ = 3;
}

void VDialQz::EndUpdate() {
  if (state_ < 3) return;
  PluginParamBlock block = Block();
  Call(kDialEndUpdate, &block);
  state_ = 2;
}

int16_t VDialQz::GetCurrentPage() {
  PluginParamBlock block = Block();
  Call(kDialCurrentPage, &block);
  return int16_t(block.paramB & 0xFFFF);
}

void VDialQz::SetCurrentPage(int16_t page) {
  PluginParamBlock block = Block();
  block.paramB = page;  // sign-extended: -1 goes as 0xFFFFFFFF
  Call(kDialSetPage, &block);
}

void VDialQz::Accept() {
  PluginParamBlock block = Block();
  block.pointer = uint32_t(ref_);
  block.paramA = 0;
  block.paramB = 0;
  Call(kDialEnd, &block);
  keepRunning_ = false;
  accepted_ = true;
}

void VDialQz::SetFormHook(int32_t value, int32_t routine) {
  PluginParamBlock block = Block();
  block.paramB = value;
  block.paramC = routine;
  Call(kDialFormHook, &block);
}

// type: 1 -> 1, 2 -> 5, 3 -> 2, 4 -> 3; 5 -> 0, 4, 8 or 12 by the flags;
// 6 and 7 -> 722 (726 with flagA), plus 8 with flagB.
void VDialQz::SetWindowType(int16_t type, bool flagA, bool flagB, uint8_t showByte) {
  if (state_ >= 2) return;
  showByte_ = showByte;
  switch (type) {
    case 1: windowKind_ = 1; break;
    case 2: windowKind_ = 5; break;
    case 3: windowKind_ = 2; break;
    case 4: windowKind_ = 3; break;
    case 5: windowKind_ = int16_t(flagA ? (flagB ? 8 : 0) : (flagB ? 12 : 4)); break;
    case 6:
    case 7: windowKind_ = int16_t((flagA ? 726 : 722) + (flagB ? 8 : 0)); break;
    default: break;
  }
}

void VDialQz::SetPlacement(int32_t left, int32_t top, int32_t width, int32_t height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

// ----- Runs -----

void VDialQz::Retag(int32_t value, bool restore) {
  PluginParamBlock block{};
  block.paramA = value;
  block.paramB = int32_t(GetSignature());
  block.flagA = restore ? 1 : 0;
  Call(kDialRetag, &block);
}

bool VDialQz::Show(int16_t kind, int16_t mode, bool modeless) {
  PluginParamBlock block = Block();
  char form[kFormNameRoom + 1] = {};
  formName_.ToCString(form, kFormNameRoom + 1, kEncodingMacRoman);
  PutName(block.text, form, kFormNameRoom);
  PutText(block.name, title_, kTitleRoom);
  TbxRect rect{int16_t(top_), int16_t(left_), int16_t(top_ + height_), int16_t(left_ + width_)};
  ScopedHostObject rectId(HostObjectKind::kRect, &rect, int32_t(sizeof rect));
  block.paramB = int32_t(rectId.id());
  block.paramD = ref_;
  block.paramC = kind;
  block.shortOut = mode;
  block.flagA = showByte_;
  block.flagB = 1;
  block.longOut = int32_t(kDialogLayerSignature);
  if (modeless) block.pointer = 0;
  Call(kDialOpenForm, &block);
  if (block.paramA == 0 || block.result != 0) return false;
  ref_ = block.paramA;
  return true;
}

void VDialQz::AfterShown() {
  shown_ = true;
  state_ = 2;
  PluginParamBlock block = Block();
  Call(kDialWindow, &block);
  window_ = TbxWindow(uint32_t(block.paramB));
  native_ = TbxWindowGetNative(window_);
  keepRunning_ = OnOpened();
  EndUpdate();
}

void VDialQz::EvaluateEnd(const PluginParamBlock& answer, const VString& name, int16_t page) {
  if (answer.flagB == 0) return;
  if (answer.flagA != 0) {
    accepted_ = false;
    keepRunning_ = !CanCancel(name, page);
  } else {
    accepted_ = true;
    keepRunning_ = !CanAccept(name, page);
  }
}

bool VDialQz::Open(int32_t value, int16_t mode) {
  if (owner_ != nullptr) owner_->Notify(nullptr, kNotifyDeactivated, 0);
  accepted_ = false;
  shown_ = false;
  state_ = 1;
  keepRunning_ = Init();
  state_ = 0;
  if (keepRunning_) {
    if (value != 0) Retag(value, false);
    const int16_t sent = (mode == 0 || mode == 1 || mode == 2) ? mode : 1;
    if (Show(windowKind_ == -1 ? 5 : windowKind_, sent, false)) {
      AfterShown();
      if (keepRunning_) {
        TbxWindowShow(window_);
        TbxWindowSelect(window_);
      }
      VText name;
      while (keepRunning_) {
        PluginParamBlock step = Block();
        step.paramB = int32_t(RouterId());
        step.paramC = 0;  // the engine's callback user word
        Call(kDialStep, &step);
        const int16_t page = GetCurrentPage();
        if (step.name[0] != 0) {
          name = AnsweredName(step);
          if (!StartsWithPlus(step)) OnObjectEvent(name, page);
        }
        if (keepRunning_) EvaluateEnd(step, name, page);
        EndUpdate();
        if (step.result != 0) keepRunning_ = false;  // the dialog is gone
      }
      if (accepted_) OnAccepted();
    }
    if (value != 0) Retag(value, true);
  }
  OnClosed();
  window_ = 0;
  native_ = 0;
  if (shown_) {
    PluginParamBlock close = Block();
    Call(kDialCloseForm, &close);
  }
  state_ = 0;
  if (owner_ != nullptr) owner_->Notify(nullptr, kNotifyActivated, 0);
  return accepted_;
}

bool VDialQz::OpenInHost(int32_t value, bool palette) {
  state_ = 1;
  keepRunning_ = Init();
  state_ = 0;
  if (keepRunning_) {
    const int16_t kind = windowKind_ != -1 ? windowKind_ : int16_t(palette ? 722 : 0);
    const int16_t mode = IsPersistent() ? 3 : (palette ? 2 : 0);
    if (!Show(kind, mode, true)) return false;
    AfterShown();
    if (keepRunning_) {
      TbxWindowShow(window_);
      TbxWindowSelect(window_);
      PluginParamBlock install = Block();
      install.paramB = int32_t(FilterId());
      install.paramC = int32_t(GetSignature());
      install.paramD = value;
      Call(kDialInstallFilter, &install);
      return true;
    }
  }
  PluginParamBlock close = Block();
  Call(shown_ ? kDialCloseRemembering : kDialCloseUnshown, &close);
  return false;
}

void VDialQz::CloseAndDelete() {
  OnClosed();
  OnDisposing();
  PluginParamBlock block = Block();
  Call(kDialCloseRemembering, &block);
  delete this;
}

// ----- The host's calls -----

VDialQz* FindDialogByRef(int32_t dialog) {
  if (dialog == 0 || gEngine == nullptr) return nullptr;
  PluginParamBlock block{};
  block.paramA = dialog;
  gEngine->Call(kDialBoundObject, &block);
  auto* object = static_cast<VDialQz*>(
      HostObjectResolve(uint32_t(block.paramB), HostObjectKind::kDialogObject));
  VChainListPtrOf<VObject*>* dialogs = OpenDialogs();
  if (object == nullptr || dialogs == nullptr || dialogs->IndexOf(object) <= 0) return nullptr;
  return object;
}

uint8_t VDialQz::FilterHostEvent(uint32_t dialog, int32_t value) {
  VDialQz* self = FindDialogByRef(int32_t(dialog));
  if (self == nullptr) return 0;
  PluginParamBlock block = self->Block();
  block.paramB = int32_t(RouterId());
  block.paramC = value;
  self->Call(kDialFilterStep, &block);
  if (block.longOut == 0) return 0;
  self->keepRunning_ = true;
  const int16_t page = self->GetCurrentPage();
  const VText name = AnsweredName(block);
  if (block.shortOut != 0 && block.name[0] != 0 && !StartsWithPlus(block)) {
    self->OnObjectEvent(name, page);
    self->EndUpdate();
  }
  self->EvaluateEnd(block, name, page);
  if (!self->keepRunning_ && !self->IsPersistent()) self->CloseAndDelete();
  return 1;
}

void VDialQz::RouteHostEvent(uint32_t dialog, const TbxEvent* event, TbxConstPString name,
                             int16_t number) {
  VDialQz* self = FindDialogByRef(int32_t(dialog));
  if (self == nullptr || event == nullptr) return;
  VText text;
  if (name != nullptr) text.FromPString(name, kEncodingMacRoman);
  const TbxPort saved = TbxPortGet();
  self->Route(event, text, number);
  TbxPortSet(saved);
  self->EndUpdate();
}

void VDialQz::Route(const TbxEvent* event, const VString& name, int16_t number) {
  const int16_t page = GetCurrentPage();
  switch (number & 0xFF) {
    case kHostEventClick:
    case kHostEventListClick:
    case kHostEventTrack:
    case 13: RoutePointEvent(event, name, page, int16_t(number & 0xFF)); break;
    case 10: OnHostEvent10(); break;
    case 11: OnHostEvent11(); break;
    case 12: OnHostEvent12(); break;
    case 14: OnHostEvent14(name, page); break;
    case 15: OnHostEvent15(name, page); break;
    case 20: OnHostEvent20(name, page); break;
    case 31: OnHostEvent31(name, page); break;
    case 27: OnHostEvent27(page); break;
    case 29: OnHostEvent29(page); break;
    case kHostEventKey:
    case 28: {
      VKeySwitch key(*event);
      if ((number & 0xFF) == kHostEventKey) OnHostEvent17(name, page, key);
      else OnHostEvent28(name, page, key);
      break;
    }
    case kHostEventMenu: RouteMenu(event); break;
    case 16:
    case 21: RouteListEvent(name, page, int16_t(number & 0xFF)); break;
    default: break;
  }
}

// The event's point in the object's rectangle, in the dialog's window.
void VDialQz::RoutePointEvent(const TbxEvent* event, const VString& name, int16_t page,
                              int16_t number) {
  TbxPoint where = event->where;
  TbxRect rect{0, 0, 0, 0};
  {
    StPortSetter port(TbxWindowGetPort(window_));
    TbxPointGlobalToLocal(&where);
    PluginParamBlock block = Block();
    ScopedHostObject rectId(HostObjectKind::kRect, &rect, int32_t(sizeof rect));
    block.paramB = int32_t(rectId.id());
    char cut[kRectNameRoom + 1] = {};
    name.ToCString(cut, kRectNameRoom + 1, kEncodingMacRoman);
    PutName(block.name, cut, kRectNameRoom);
    Call(kDialObjectRect, &block);
  }
  const int16_t h = int16_t(where.h - rect.left);
  const int16_t v = int16_t(where.v - rect.top);
  const bool f1000 = (event->modifiers & 0x1000) != 0;
  const bool f100 = (event->modifiers & 0x100) != 0;
  const bool f800 = (event->modifiers & 0x800) != 0;
  if (number == 13) OnHostEvent13(name, page, h, v);
  else if (number == kHostEventTrack) OnObjectTrack(name, page, h, v, f1000, f100, f800);
  else OnObjectClick(name, page, h, v, f1000, f100, f800);
}

void VDialQz::RouteMenu(const TbxEvent* event) {
  if (event->message == 0) return;
  const int16_t menu = int16_t(event->message >> 16);
  const int16_t item = int16_t(event->message & 0xFFFF);
  if (menu != kStandardCommandMenu) {
    OnMenuItem(menu, item);
    return;
  }
  switch (item) {
    case 1: OnStandardItem1(); break;
    case 3: OnStandardItem3(); break;
    case 4: OnStandardItem4(); break;
    case 5: OnStandardItem5(); break;
    case 6: OnStandardItem6(); break;
    case 7: OnStandardItem7(); break;
    default: break;
  }
}

void VDialQz::RouteListEvent(const VString& name, int16_t page, int16_t number) {
  PluginParamBlock block = Block();
  Call(kDialListEvent, &block);
  VText object = block.name[0] != 0 ? AnsweredName(block) : VText(name);
  ListEvent list;
  list.high = int16_t(uint32_t(block.paramB) >> 16);
  list.a = block.paramB;
  list.b = block.paramC;
  list.otherDialog = block.paramD;
  list.text.FromPString(block.text, kEncodingMacRoman);
  list.value = block.longOut;
  if (block.paramD != 0) {
    PluginParamBlock other{};
    other.paramA = block.paramD;
    Call(kDialCurrentPage, &other);
    list.otherPage = int16_t(other.paramB & 0xFFFF);
  }
  if (number == 16) OnHostEvent16(object, page, list);
  else OnHostEvent21(object, page, list);
}

// ----- Variables and objects -----

void VDialQz::SetObjectVisible(const char* name, bool visible) {
  PluginParamBlock block = NamedBlock(name);
  block.paramB = visible ? 1 : 0;
  Change(kDialShowVariableObjects, &block);
  Call(kDialShowNamedObjects, &block);
}

void VDialQz::SetVariableObjectsFlag(const char* name, bool on) {
  PluginParamBlock block = NamedBlock(name);
  block.flagA = on ? 1 : 0;
  Change(kDialEnterableFlag, &block);
}

void VDialQz::EnableObject(const char* name, bool enable) {
  PluginParamBlock block = NamedBlock(name);
  block.flagA = enable ? 1 : 0;
  Change(kDialEnableObject, &block);
}

void VDialQz::SetVariableLong(const char* name, int32_t value) {
  PluginParamBlock block = NamedBlock(name);
  block.longOut = value;
  Change(kDialSetLong, &block);
}

int32_t VDialQz::GetVariableNumber(const char* name) {
  PluginParamBlock block = NamedBlock(name);
  Call(kDialGetNumber, &block);
  return block.longOut;
}

void VDialQz::SetVariableReal(const char* name, double value) {
  PluginParamBlock block = NamedBlock(name);
  block.real = value;
  Change(kDialSetReal, &block);
}

void VDialQz::SetVariableFromText(const char* name, const VString& text) {
  PluginParamBlock block = NamedBlock(name);
  PutText(block.text, text, kTextRoom);
  Change(kDialSetText, &block);
}

void VDialQz::SetVariableFromPString(const char* name, TbxConstPString text) {
  PluginParamBlock block = NamedBlock(name);
  PutPString(block.text, text, kTextRoom);
  Change(kDialSetText, &block);
}

void VDialQz::GetVariableAsText(const char* name, VString* text) {
  PluginParamBlock block = NamedBlock(name);
  block.text[0] = 0;
  Call(kDialGetText, &block);
  text->FromPString(block.text, kEncodingMacRoman);
}

void VDialQz::SetVariableDate(const char* name, const DateRec& date) {
  PluginParamBlock block = NamedBlock(name);
  std::memcpy(block.date, &date, sizeof block.date);
  Change(kDialSetDate, &block);
}

void VDialQz::NewStringArray(const char* name) {
  PluginParamBlock block = NamedBlock(name);
  Change(kDialNewStringArray, &block);
}
void VDialQz::NewTextArray(const char* name) {
  PluginParamBlock block = NamedBlock(name);
  Change(kDialNewTextArray, &block);
}
void VDialQz::ResetArrayVariable(const char* name) {
  PluginParamBlock block = NamedBlock(name);
  Change(kDialResetArray, &block);
}
void VDialQz::NewPictureArray(const char* name) {
  PluginParamBlock block = NamedBlock(name);
  Change(kDialNewPictureArray, &block);
}

void VDialQz::AppendArrayText(const char* name, int32_t maxCount, const VString& text) {
  PluginParamBlock block = NamedBlock(name);
  block.paramB = maxCount;
  PutText(block.text, text, kArrayTextRoom);
  Change(kDialAppendText, &block);
}

void VDialQz::AppendArrayPString(const char* name, int32_t maxCount, TbxConstPString text) {
  PluginParamBlock block = NamedBlock(name);
  block.paramB = maxCount;
  PutPString(block.text, text, kArrayTextRoom);
  Change(kDialAppendText, &block);
}

void VDialQz::GetArrayText(const char* name, int32_t index, VString* text) {
  PluginParamBlock block = NamedBlock(name);
  block.paramB = index;
  Call(kDialArrayText, &block);
  text->FromPString(block.text, kEncodingMacRoman);
}

int32_t VDialQz::GetArrayNumber(const char* name, int32_t index) {
  PluginParamBlock block = NamedBlock(name);
  block.paramB = index;
  Call(kDialArrayNumber, &block);
  return block.paramC;
}

void VDialQz::GetArrayLongText(const char* name, int32_t index, VString* text) {
  PluginParamBlock block = NamedBlock(name);
  block.paramB = index;
  const TbxHandle handle = TbxHandleNew(0);
  if (!handle) return;
  block.pointer = handle.id;
  Change(kDialArrayLongText, &block);
  AppendHandle(handle, text);
}

void VDialQz::SetArrayNumber(const char* name, int32_t position, int32_t value) {
  PluginParamBlock block = NamedBlock(name);
  block.paramB = position;
  block.paramC = value;
  Change(kDialSetArrayNumber, &block);
}

void VDialQz::DeleteArrayElements(const char* name, int16_t position, int16_t count) {
  PluginParamBlock block = NamedBlock(name);
  block.paramB = position;
  block.paramC = count;
  Change(kDialDeleteElements, &block);
}

int32_t VDialQz::GetArraySize(const char* name) {
  PluginParamBlock block = NamedBlock(name);
  Call(kDialArraySize, &block);
  return block.paramB;
}

int32_t VDialQz::FindArrayText(const char* name, const VString& text, int32_t start) {
  PluginParamBlock block = NamedBlock(name);
  PutText(block.text, text, kArrayTextRoom);
  block.paramB = start;
  Call(kDialFindArrayText, &block);
  return block.paramB;
}

// The picture resource copied with room for the language's 6-byte trailer.
void VDialQz::SetPictureFromResource(const char* name, int32_t index, VResourceFile* file,
                                     int16_t id) {
  PluginParamBlock block = NamedBlock(name);
  block.paramB = index;
  TbxHandle copy{};
  bool found = false;
  const TbxHandle picture =
      file != nullptr ? file->GetResource(TbxFourCC("PICT"), id, &found) : TbxHandle{};
  if (picture) {
    const int32_t size = TbxHandleGetSize(picture);
    copy = size >= 0 ? TbxHandleNew(size + 6) : TbxHandle{};
    if (copy) {
      std::memcpy(TbxHandleDeref(copy), TbxHandleDeref(picture), size_t(size));
      std::memset(static_cast<uint8_t*>(TbxHandleDeref(copy)) + size, 0, 6);
    }
  }
  block.pointer = copy.id;
  Change(kDialSetPicture, &block);
  if (copy) TbxHandleDispose(copy);
}

void VDialQz::SetVariableLongText(const char* name, const VString& text, int32_t language) {
  const TbxHandle handle = VEngine::TextToHandle(text, language);
  if (!handle) return;
  PluginParamBlock block = NamedBlock(name);
  block.pointer = handle.id;
  Change(kDialSetLongText, &block);  // the host keeps the handle
}

void VDialQz::ClearVariableLongText(const char* name) {
  PluginParamBlock block = NamedBlock(name);
  block.pointer = 0;
  Change(kDialSetLongText, &block);
}

void VDialQz::GetVariableLongText(const char* name, VString* text) {
  PluginParamBlock block = NamedBlock(name);
  Call(kDialGetLongText, &block);
  VText empty;
  text->AssignString(empty);
  AppendHandle(TbxHandle{block.pointer}, text);
}

void VDialQz::GetObjectRect(const char* name, VShape* shape) {
  TbxRect rect{0, 0, 0, 0};
  PluginParamBlock block = NamedBlock(name);
  ScopedHostObject rectId(HostObjectKind::kRect, &rect, int32_t(sizeof rect));
  block.paramB = int32_t(rectId.id());
  Call(kDialObjectRect, &block);
  shape->SetLocation(rect.left, rect.top);
  shape->SetSize(rect.right - rect.left, rect.bottom - rect.top);
}

void SortDialogArrays(VDialQz* dialog, bool ascending, const std::vector<const char*>& names) {
  if (dialog == nullptr || gEngine == nullptr) return;
  PluginCriteriaBlock* block = new (std::nothrow) PluginCriteriaBlock{};
  if (block == nullptr) return;
  block->head.paramA = dialog->GetDialogRef();
  int16_t count = 0;
  for (const char* name : names) {
    if (name == nullptr || count == kSortMaxArrays) break;
    PluginCriterion& c = block->criteria[count];
    c.conjunction = 0;
    c.field = 1;
    c.table = -1;
    c.op = count == 0 ? (ascending ? 3 : 5) : 0;
    const size_t n = std::min<size_t>(std::strlen(name), kSortNameRoom);
    c.value[0] = uint8_t(n);
    std::memcpy(c.value + 1, name, n);
    ++count;
  }
  block->head.criteriaCount = count;
  gEngine->Call(kDialSortArrays, &block->head);
  delete block;
}
