#include "shell/dialogs/login_dialogs.h"

#include <cstring>

#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_objects.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_step.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_sound.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/runtime/modifier_keys.h"
#include "shell/security/security_keys.h"
#include "shell/security/security_manager.h"
#include "shell/security/security_provider.h"
#include "shell/security/security_token.h"

namespace {

constexpr TbxResType kDefaultUserType = TbxFourCC("dusr");
constexpr TbxResType kUserModeType = TbxFourCC("umod");
constexpr int16_t kPropertyId = -1;
constexpr int16_t kBeepTicks = 8;
constexpr uint8_t kPasswordChangeBit = 0x02;
constexpr int16_t kModalKind = 1;
constexpr int16_t kWindowDefinition = 5;
constexpr int16_t kModuleAbsent = -1;

unsigned char gPresetName[256] = {};
unsigned char gPresetPassword[256] = {};

// Wipes a buffer when it goes, however the function is left.
struct Wiped {
  unsigned char bytes[256] = {};
  ~Wiped() { SecurityWipe(bytes, sizeof bytes); }
};

bool Property(TbxResType type, std::vector<uint8_t>* out) {
  if (gDatabaseFiles.structureRef <= 0) return false;
  const int16_t saved = PseudoCurResFile();
  PseudoUseResFile(gDatabaseFiles.structureRef);
  const TbxHandle h = PseudoGet1Resource(type, kPropertyId);
  if (h) {
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
    out->assign(p, p + TbxHandleGetSize(h));
  }
  PseudoUseResFile(saved);
  return bool(h);
}

bool ProcessAskedToEnd() {
  const taskuser* task = CurrentTaskUser;
  return task != nullptr && (task->ending != 0 || task->abortRequested != 0);
}

VSecurityProvider* Provider() {
  VSecurityManager* m = GetSecurityManager();
  return m ? m->provider() : nullptr;
}

bool FindAccount(TbxConstPString name, int16_t* id) {
  VSecurityProvider* p = Provider();
  return p != nullptr && name[0] != 0 && p->FindAccountByName(name, id);
}

VSecurityToken* TokenOf(int16_t id, TbxConstPString password, bool scrambled) {
  VSecurityManager* m = GetSecurityManager();
  return m ? m->GetUserToken(id, password, scrambled) : nullptr;
}

void SetLoginDialogOfManager(DialogContext* context) {
  if (VSecurityManager* m = GetSecurityManager())
    m->loginDialog = reinterpret_cast<VObject*>(context);
}

// The name the person chose: the list's selected item, or the typed name.
void ChosenName(DialogContext* context, bool listForm, unsigned char out[256]) {
  out[0] = 0;
  if (listForm) {
    TbxHandle item;
    int16_t number = 0;
    unsigned char text[81];
    if (DialogGetSelectedListItem(context, "listpass", &item, &number, text))
      std::memcpy(out, text, size_t(text[0]) + 1);
  } else {
    DialogGetStringVariable(context, "username", out);
  }
}

void ClearTypedPassword(DialogContext* context) {
  const unsigned char empty[1] = {0};
  DialogSetStringVariable(context, "password", empty);
}

}  // namespace

LoginOptions ReadLoginOptions() {
  LoginOptions o;
  std::vector<uint8_t> b;
  if (Property(kDefaultUserType, &b) && b.size() >= 4) {
    int32_t user = 0;
    std::memcpy(&user, b.data(), 4);
    o.defaultUser = int16_t(user);
  }
  if (Property(kUserModeType, &b)) {
    if (b.size() >= 1) o.passwordChangeAllowed = (b[0] & kPasswordChangeBit) != 0;
    if (b.size() >= 2) o.listForm = b[1] == 0;
    if (b.size() >= 3) o.sortedList = b[2] != 0;
  }
  return o;
}

void SetLoginPresets(TbxConstPString name, TbxConstPString password) {
  SecurityWipe(gPresetName, sizeof gPresetName);
  SecurityWipe(gPresetPassword, sizeof gPresetPassword);
  if (name) std::memcpy(gPresetName, name, size_t(name[0]) + 1);
  if (password) std::memcpy(gPresetPassword, password, size_t(password[0]) + 1);
}

int16_t ExternalLogin() { return kModuleAbsent; }

int16_t LoginAtOpen(bool useDefaultUser) {
  if (PasswordModuleLoaded()) return ExternalLogin();
  const LoginOptions options = ReadLoginOptions();
  unsigned char name[256] = {};
  bool enterable = true;
  bool listForm = options.listForm;
  VSecurityToken* token = nullptr;
  if (gPresetName[0] != 0) {
    int16_t id = 0;
    if (FindAccount(gPresetName, &id)) token = TokenOf(id, gPresetPassword, true);
    if (token == nullptr) {
      std::memcpy(name, gPresetName, size_t(gPresetName[0]) + 1);
      listForm = false;
    }
    SetLoginPresets(nullptr, nullptr);
  } else if (!IsShiftKeyDown() && useDefaultUser && options.defaultUser != 0) {
    const unsigned char empty[1] = {0};
    token = TokenOf(options.defaultUser, empty, true);
    if (token == nullptr) {
      const TbxHandle record = SecurityAccountRecord(options.defaultUser);
      if (!record || SecurityAccountIsDeleted(options.defaultUser)) return 0;
      AccountNameOf(record, name);
      enterable = false;
      listForm = false;
    }
  }
  if (token == nullptr) {
    token = RunLoginDialog(name[0] ? name : nullptr, enterable, listForm);
    if (token == nullptr) return kLoginCancelled;
  }
  VSecurityManager* m = GetSecurityManager();
  const bool made = m != nullptr && m->SetCurrentToken(token, true);
  token->Release();
  return made ? 0 : kLoginNotCurrent;
}

void FillLoginList(HListRec* list, DialogContext* context) {
  HListInit(list, false, 255);
  list->sublistsIndependent = 1;
  for (int16_t id = 1; SecurityAccountRecord(id); ++id) {
    if (SecurityAccountIsDeleted(id)) continue;
    unsigned char name[256];
    AccountNameOf(SecurityAccountRecord(id), name);
    HListAppendItem(list, name, id, 0, 0, 0, true, false, 0, &list->rootItem, &list->lastRootItem);
  }
  for (int16_t id = -11; SecurityAccountRecord(id); --id) {
    if (SecurityAccountIsDeleted(id)) continue;
    unsigned char name[256];
    AccountNameOf(SecurityAccountRecord(id), name);
    HListAppendItem(list, name, id, 0, 0, 0, true, false, 0, &list->rootItem, &list->lastRootItem);
  }
  if (ReadLoginOptions().sortedList) HListSort(list, true);
  HListMarkDirty(list);
  DialogSetLongVariable(context, "listpass", int32_t(list->id));
}

VSecurityToken* RunLoginDialog(TbxConstPString name, bool enterable, bool listForm) {
  DialogContext* context = NewDialogContext(true);
  if (context == nullptr) return nullptr;
  const unsigned char empty[1] = {0};
  DialogSetStringVariable(context, "password", empty);
  HListRec* list = nullptr;
  const TbxRect unplaced{0, 0, 0, 0};
  if (listForm) {
    list = static_cast<HListRec*>(TbxPtrNew(int32_t(sizeof(HListRec))));
    if (list) FillLoginList(list, context);
    OpenDialogByName("PassBootList", unplaced, kModalKind, kWindowDefinition, false, context,
                     false);
  } else {
    DialogSetStringVariable(context, "username", name ? name : empty);
    OpenDialogByName("PassBootNoList", unplaced, kModalKind, kWindowDefinition, false, context,
                     false);
    RetainDialogContext(context);
    SetObjectsEnabledByName(context, "username", enterable);
    if (name && name[0] != 0) DialogGotoObjectByName(context, "password");
    ReleaseDialogContext(context);
  }
  if (!ReadLoginOptions().passwordChangeAllowed) SetObjectsVisibleByName(context, "bChange", false);
  SetLoginDialogOfManager(context);

  VSecurityToken* token = nullptr;
  bool cancelled = false;
  for (bool closed = false; !closed;) {
    unsigned char hit[32] = {};
    cancelled = false;
    closed = DialogStep(context, hit, &cancelled, nullptr);
    const bool accepted = closed && !cancelled;
    const bool ending = ProcessAskedToEnd();
    const bool check = accepted || (hit[0] == 5 && std::memcmp(hit + 1, "bSave", 5) == 0);
    if (check) {
      Wiped user, password;
      ChosenName(context, listForm, user.bytes);
      DialogGetStringVariable(context, "password", password.bytes);
      if (token) token->Release();
      token = nullptr;
      int16_t id = 0;
      if (FindAccount(user.bytes, &id)) token = TokenOf(id, password.bytes, false);
      if (accepted && token == nullptr && !ending) {
        // Wrong: the dialog stays open with what was typed.
        TbxBeep(kBeepTicks);
        if (DialogEntryFields* f = DialogFields(context)) f->closed = 0;
        closed = false;
      }
    }
    if (ending) break;
  }
  if (cancelled || ProcessAskedToEnd()) {
    if (token) token->Release();
    token = nullptr;
  }
  ClearTypedPassword(context);
  if (list && HListDispose(list) != nullptr) TbxPtrDispose(list);
  CloseDialogContext(context, false);
  SetLoginDialogOfManager(nullptr);
  return token;
}

bool LoginDialogAtOpen() { return LoginAtOpen(true) == 0; }
