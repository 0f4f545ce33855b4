#include "shell/dialogs/app_dialog.h"

#include <cstring>

#include "language/dialogs/dialog_objects.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_registered.h"
#include "language/dialogs/dialog_step.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"
#include "shell/toolbar/toolbar.h"
#include "shell/windows/typed_windows.h"
#include "shell/windows/window_table.h"

namespace {

constexpr uint8_t kDeleteKey = 127;
constexpr uint8_t kBackspaceKey = 8;
constexpr int16_t kFormEventDoubleClick = 13;
constexpr int16_t kFormEventDrop = 16;
constexpr int16_t kFormEventKeys = 4;

bool Equals(const unsigned char* pname, const char* name) {
  if (pname == nullptr || name == nullptr) return false;
  const size_t n = std::strlen(name);
  return pname[0] == n && std::memcmp(pname + 1, name, n) == 0;
}

bool ProcessAskedToEnd() {
  const taskuser* task = CurrentTaskUser;
  return task != nullptr && (task->ending != 0 || task->abortRequested != 0);
}

ADialQz* OwnerOf(DialogContext* context) {
  return context ? static_cast<ADialQz*>(context->owner) : nullptr;
}

}  // namespace

ADialQz::ADialQz(const char* formName) {
  dialog_ = NewDialogContext(true);
  if (dialog_) dialog_->owner = this;
  std::strncpy(formName_, formName ? formName : "", sizeof formName_ - 1);
}

ADialQz::~ADialQz() {
  if (dialog_) {
    dialog_->owner = nullptr;
    CloseDialogContext(dialog_, false);
  }
}

int32_t ADialQz::Run() { return OpenModal(formName_) ? RunModalLoop() : 0; }

void ADialQz::EnableObjects(const char* variableName, bool enable) {
  if (dialog_) SetObjectsEnabledByName(dialog_, variableName, enable);
}

bool ADialQz::HitIs(const char* name) const { return hitName_ && Equals(hitName_, name); }

bool ADialQz::OpenModal(const char* formName) {
  TbxRect rect{};
  GetInitialRect(&rect);
  return Open(formName, rect, kDialogKindModal, windowDefinition_, false);
}

bool ADialQz::OpenModeless(const char* formName) {
  TbxRect rect{};
  GetInitialRect(&rect);
  if (!Open(formName, rect, kDialogKindModeless, windowDefinition_, true)) return false;
  if (dialog_->closed) return true;
  // The context's owner field leads back here; no pointer goes in the
  // window's 32-bit reference.
  const TbxNativeWindow w = DialogWindow(dialog_);
  RegisterCallbackRecord(dialog_, &ADialQzEventCallback);
  if (w) WindowSendEvent(w, kDialogWindowType);
  return true;
}

bool ADialQz::Open(const char* formName, const TbxRect& rect, int16_t windowKind,
                   int16_t windowDefinition, bool closeBox) {
  if (dialog_ == nullptr) return false;
  if (windowKind == kDialogKindModal) SetNextWindowKind(4);
  BeforeOpen();
  if (OpenDialogByName(formName, rect, windowKind, windowDefinition, closeBox, dialog_, false) &&
      !dialog_->closed) {
    RetainDialogContext(dialog_);
    AfterOpen();
    ReleaseDialogContext(dialog_);
  }
  return true;
}

int32_t ADialQz::RunModalLoop() {
  if (dialog_ == nullptr) return 0;
  unsigned char hit[32] = {};
  hitName_ = hit;
  int32_t result = 0;
  bool cancelled = false;
  bool closed = false;
  do {
    closeRequested_ = false;
    cancelled = false;
    if (DialogEntryFields* f = DialogFields(dialog_)) f->cancelled = 0;
    hit[0] = 0;
    closed = DialogStep(dialog_, hit, &cancelled, &ADialQzFormEventHook);
    if (ProcessAskedToEnd()) {
      hitName_ = nullptr;
      return 0;
    }
    if (closed) {
      result = OnObjectHit(DialogCurrentPage(dialog_), hit, cancelled, &closed);
      OnLoopEnd(cancelled);
      if (!closed) {
        // The hit keeps the dialog open.
        if (DialogEntryFields* f = DialogFields(dialog_)) f->closed = 0;
      }
    } else if (!closeRequested_ && hit[0] != 0) {
      RetainDialogContext(dialog_);
      result = OnObjectHit(DialogCurrentPage(dialog_), hit, cancelled, &closed);
      ReleaseDialogContext(dialog_);
    }
  } while (!closed);
  hitName_ = nullptr;
  return cancelled ? 0 : result;
}

bool ADialQz::OnFormEvent(int32_t, int32_t, int16_t eventCode, int32_t) {
  if (eventCode == kFormEventClose) closeRequested_ = true;
  if (eventCode == kFormEventIdle && dialog_) OnMenu(dialog_->pendingMenu, dialog_->pendingItem, 0);
  return true;
}

int32_t ADialQz::OnObjectHit(int16_t, const unsigned char*, bool, bool*) { return 0; }
void ADialQz::OnMenu(int16_t, int16_t, int16_t) {}

bool ADialQzFormEventHook(DialogContext* context, ProcessEventRecord* event) {
  ADialQz* owner = OwnerOf(context);
  if (owner && event) owner->OnFormEvent(0, 0, int16_t(event->kind), 0);
  return false;
}

bool ADialQzEventCallback(DialogContext* context, ProcessEventRecord* event) {
  ADialQz* owner = OwnerOf(context);
  if (event == nullptr) return true;
  TbxWindow at = 0;
  if (event->kind == kEventMouseDown && TbxWindowFind(event->where, &at) == kTbxInMenuBar) {
    const int32_t choice = TbxMenuSelect(event->where);
    const int16_t menu = int16_t(choice >> 16), item = int16_t(choice & 0xFFFF);
    if (menu == 0) return true;
    if ((menu != kEditMenuId && menu != kFormEditMenuId) || item > kFormMenuItemsUpTo) {
      if (owner) owner->OnMenu(menu, item, int16_t(event->modifiers));
    } else {
      DialogSendValue(context, choice);
    }
    return true;
  }
  unsigned char hitName[32] = {};
  bool hit = false;
  RunDialogWithCallback(context, event, hitName, &hit, &ADialQzFormEventHook);
  DialogEntryFields* fields = DialogFields(context);
  if (hit && owner && fields) {
    RetainDialogContext(context);
    bool closed = fields->closed != 0;
    owner->OnObjectHit(DialogCurrentPage(context), hitName, fields->cancelled != 0, &closed);
    fields->closed = closed ? 1 : 0;
    ReleaseDialogContext(context);
  }
  if (fields && fields->closed && owner) delete owner;
  return true;
}

bool ADialOrderBy::ClassifyListEvent(const ProcessEventRecord& event, const char* hitName,
                                     int16_t eventCode, const char* listName, const char* orderName,
                                     const OrderByDrop& drop, int16_t* position, bool* flag) {
  *flag = false;
  const auto same = [](const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
  };
  switch (eventCode) {
    case kFormEventKeys:
    case kFormEventClose: {
      const bool key = event.kind == kEventKeyDown || event.kind == kEventAutoKey;
      const uint8_t c = uint8_t(event.message & 0xFF);
      if (key && (c == kDeleteKey || c == kBackspaceKey) && same(hitName, orderName)) {
        *flag = true;
        *position = -2;
        return true;
      }
      return false;
    }
    case kFormEventDoubleClick:
      if (!same(hitName, listName)) return false;
      *position = -1;
      return true;
    case kFormEventDrop:
      if (!same(hitName, orderName)) return false;
      *position = drop.position;
      if (!drop.fromSameForm) return false;
      if (same(drop.sourceVariable, listName)) return true;
      if (same(drop.sourceVariable, orderName)) {
        *flag = true;
        return true;
      }
      return false;
    default: return false;
  }
}
