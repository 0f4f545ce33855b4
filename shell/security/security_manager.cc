#include "shell/security/security_manager.h"

#include <cstring>
#include <new>

#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/runtime/alerts.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/pstring.h"
#include "resources/runtime/string_lists.h"
#include "processes/process_table.h"
#include "processes/task_user.h"
#include "shell/security/security_keys.h"

namespace {

SecurityHooks gHooks;
VSecurityManager* gManager = nullptr;
int16_t gPendingAbortCode = 0;

constexpr TbxResType kBoundModuleRes = TbxFourCC("PWxx");
constexpr int16_t kAbortAlertList = 56;

bool StructureOpen() {
  if (gHooks.structure_open) return gHooks.structure_open();
  const CPseudoResManager* pseudo = CPseudoResManager::Get();
  return pseudo != nullptr && pseudo->structureFile() != nullptr;
}

// Nothing to protect: no structure open, or one of open access.  A structure
// open before its provider exists counts as protected.
bool Unprotected() {
  if (!StructureOpen()) return true;
  VSecurityProvider_Qz* provider = gManager ? gManager->provider() : nullptr;
  return provider != nullptr && provider->IsOpenAccess();
}

// The kinds of process a login reaches: windows of the language, the
// application process and the other user processes.
bool KindTakesLoginToken(int32_t kind) {
  switch (kind) {
    case 2:
    case 3:
    case 4:
    case -1:
    case -2:
    case -6:
    case -7:
    case -8:
    case -9: return true;
    default: return false;
  }
}

bool ProcessIsEnding(int16_t process) {
  if (process == 0) return false;
  const taskuser* task = ProcessFindTaskUser(process);
  return task == nullptr || task->ending != 0;
}

AccountTables* Tables() {
  return gManager && gManager->provider() ? &gManager->provider()->tables() : nullptr;
}

void ReleaseAll(std::vector<VSecurityToken*>* tokens) {
  for (VSecurityToken* token : *tokens) token->Release();
  tokens->clear();
}

}  // namespace

void SetSecurityHooks(const SecurityHooks& hooks) { gHooks = hooks; }
const SecurityHooks& GetSecurityHooks() { return gHooks; }

// ---- VSecurityManager ----

VSecurityManager::~VSecurityManager() { Shutdown(); }

int16_t VSecurityManager::CreateProvider(bool doNotBind) {
  const int16_t result = LoadPasswordModule(doNotBind);
  auto* fresh = new (std::nothrow) VSecurityProvider_Qz(doNotBind);
  // Tokens of the previous provider belong to another database.
  ReleaseAll(&cache_);
  if (provider_) provider_->Release();
  provider_ = fresh;
  return result;
}

VSecurityToken* VSecurityManager::GetUserToken(int16_t userId, TbxConstPString password,
                                               bool scrambled) {
  for (VSecurityToken* token : cache_) {
    if (token->UserId() != userId) continue;
    if (!token->CheckPassword(password, scrambled)) return nullptr;
    token->Retain();
    return token;
  }
  if (provider_ == nullptr) return nullptr;
  VSecurityToken* token = provider_->MakeToken(userId, password, scrambled);
  if (token == nullptr) return nullptr;
  try {
    cache_.push_back(token);
    token->Retain();
  } catch (const std::bad_alloc&) {
    // Not cached: the caller holds the only reference.
  }
  return token;
}

bool VSecurityManager::SetCurrentToken(VSecurityToken* token, bool toAllProcesses) {
  if (token == nullptr) return false;
  const int16_t current = GetCurrentProcessNum();
  SetProcessToken(current, token);
  if (toAllProcesses) {
    for (int16_t n = 1; n <= ProcessEntryCount(); ++n) {
      if (n == current || ProcessIsEnding(n)) continue;
      const taskuser* task = ProcessFindTaskUser(n);
      if (task != nullptr && KindTakesLoginToken(task->kindCode)) SetProcessToken(n, token);
    }
  }
  if (provider_) provider_->TokenChanged(token);
  return true;
}

int16_t VSecurityManager::DeleteAccount(int16_t id) {
  if (provider_ == nullptr) return -1;
  const int16_t code = provider_->DeleteAccount(id);
  if (code != 0) return code;
  for (size_t i = 0; i < cache_.size(); ++i) {
    if (cache_[i]->UserId() == id) {
      cache_[i]->Release();
      cache_.erase(cache_.begin() + std::ptrdiff_t(i));
      break;
    }
  }
  return 0;
}

bool VSecurityManager::AccountExists(int16_t id) {
  return provider_ != nullptr && provider_->AccountExists(id);
}

void VSecurityManager::Shutdown() {
  ReleaseAll(&cache_);
  for (auto& [process, token] : processTokens_) token->Release();
  processTokens_.clear();
  if (provider_) provider_->Release();
  provider_ = nullptr;
}

VSecurityToken* VSecurityManager::ProcessToken(int16_t process) const {
  const auto it = processTokens_.find(process);
  return it == processTokens_.end() ? nullptr : it->second;
}

void VSecurityManager::SetProcessToken(int16_t process, VSecurityToken* token) {
  const auto it = processTokens_.find(process);
  if (it != processTokens_.end()) {
    if (it->second == token) return;
    it->second->Release();
    processTokens_.erase(it);
  }
  if (token == nullptr) return;
  try {
    processTokens_.emplace(process, token);
    token->Retain();
  } catch (const std::bad_alloc&) {
    // The process stays without a token: it passes no access check.
  }
}

VSecurityManager* SecurityManagerInit() {
  if (gManager == nullptr) gManager = new (std::nothrow) VSecurityManager;
  return gManager;
}

void SecurityManagerExit() {
  delete gManager;
  gManager = nullptr;
}

VSecurityManager* GetSecurityManager() { return gManager; }

// ---- The process layer ----

void SecurityProcessStarted(int16_t process, int16_t creator) {
  if (gManager == nullptr) return;
  gManager->SetProcessToken(process,
                            creator == process ? nullptr : gManager->ProcessToken(creator));
}

void SecurityProcessEnded(int16_t process) {
  if (gManager) gManager->SetProcessToken(process, nullptr);
}

// ---- The current user ----

VSecurityToken* SecurityCurrentToken() {
  if (gManager == nullptr) return nullptr;
  const int16_t current = GetCurrentProcessNum();
  if (ProcessIsEnding(current)) return nullptr;
  return gManager->ProcessToken(current);
}

int16_t SecurityCurrentUserId() {
  if (VSecurityToken* token = SecurityCurrentToken()) return token->UserId();
  if (Unprotected() || TaskLiveCount() == 0) return 1;
  return kSecurityNoUser;
}

bool SecurityCurrentUserIsSuper() {
  if (VSecurityToken* token = SecurityCurrentToken()) return token->IsAdministrator();
  return Unprotected();
}

bool SecurityCurrentUserIsDesigner() {
  if (VSecurityToken* token = SecurityCurrentToken()) return token->IsDesigner();
  return Unprotected();
}

bool UserHasAccess(int16_t group, VSecurityToken* token) {
  if (token == nullptr) token = SecurityCurrentToken();
  if (token == nullptr) return Unprotected();
  return token->IsInGroup(group);
}

bool SecurityCheckGroupAccess() {
  if (!StructureOpen()) return false;
  const int16_t group = gHooks.structure_access_group ? gHooks.structure_access_group() : 0;
  return UserHasAccess(group, nullptr);
}

bool SecurityCheckSecondGroupAccess() {
  const int16_t group = gHooks.second_access_group ? gHooks.second_access_group() : 0;
  if (group == 0 || SecurityCurrentUserIsSuper()) return true;
  return UserHasAccess(group, nullptr);
}

// ---- The tables ----

int16_t LoadSecurityTables(int16_t mode) {
  if (mode == 3) return 0;
  AccountTables* tables = Tables();
  return tables ? ReadAccountTables(tables) : 0;
}

TbxHandle SecurityAccountRecord(int16_t id) {
  const AccountTables* tables = Tables();
  return tables ? tables->AccountRecord(id) : TbxHandle{};
}

bool SecurityAccountIsDeleted(int16_t id) {
  const TbxHandle record = SecurityAccountRecord(id);
  return !record || AccountIsDeleted(record);
}

bool IsAccountNameUnique(TbxConstPString name, int16_t exceptId) {
  const AccountTables* tables = Tables();
  if (tables == nullptr) return true;
  unsigned char accountName[256];
  auto clashes = [&](TbxHandle record, int16_t id) {
    if (id == exceptId || AccountIsDeleted(record)) return false;
    AccountNameOf(record, accountName);
    return PStrCompare(name, accountName) == 0;
  };
  for (size_t i = 0; i < tables->users.size(); ++i)
    if (clashes(tables->users[i], int16_t(i + 1))) return false;
  for (size_t k = 1; k <= tables->groups.size(); ++k)
    if (clashes(tables->groups[k - 1], GroupIdOfIndex(int32_t(k)))) return false;
  return true;
}

TbxHandle ExtIdLookup(int16_t id) {
  const AccountTables* tables = Tables();
  return tables ? tables->MemberList(id) : TbxHandle{};
}

int16_t AccountIdOfIndex(int16_t position) {
  const AccountTables* tables = Tables();
  const int32_t users = tables ? tables->UserCount() : 0;
  return int16_t(position <= users + 1 ? position - 1 : users - position + 1);
}

// ---- The external password module ----

int16_t LoadPasswordModule(bool doNotBind) {
  int16_t bound = 0;
  if (!doNotBind) {
    const int16_t saved = PseudoCurResFile();
    const TbxHandle h = PseudoGetResource(kBoundModuleRes, 0, true);
    if (h && TbxHandleGetSize(h) >= 2) {
      const HandleStateSaver locked(h);
      std::memcpy(&bound, locked.data(), 2);
    }
    if (saved > 0) PseudoUseResFile(saved);
  }
  LastOSError = 0;
  // The module would be code from outside the program; it is never loaded,
  // so a bound database is refused as when its module is missing.
  return bound != 0 ? kSecurityErrModuleMismatch : 0;
}

bool PasswordModuleLoaded() { return false; }

bool ExternalUserInfo(int16_t /*index*/, TbxPString name, int16_t* value) {
  if (name) name[0] = 0;
  if (value) *value = 0;
  return false;
}

void ShowAbortAlert() {
  unsigned char first[256], second[256], message[256];
  GetIndString(first, kAbortAlertList, 5);
  GetIndString(second, kAbortAlertList, 6);
  PStrConcat(message, first, second);
  AlertAttention(message);
  gPendingAbortCode = kSecurityErrNotAllowed;
}

int16_t SecurityPendingAbortCode() { return gPendingAbortCode; }
