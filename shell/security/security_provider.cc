#include "shell/security/security_provider.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/runtime/pstring.h"
#include "resources/runtime/text_compare.h"
#include "processes/process_table.h"
#include "shell/security/security_keys.h"
#include "shell/security/security_manager.h"

namespace {

// The tables SaveAccounts is writing; the manager's provider's otherwise.
const AccountTables* gSavingTables = nullptr;
bool gReadFailed = false;

constexpr TbxResType kTableDirectoryRes = TbxFourCC("PRQz");
constexpr int32_t kDirectoryVersionAt = 4;
constexpr uint8_t kCurrentStructureVersion = 15;
constexpr int32_t kOldUnscrambledLimit = 32767;

// An older structure (no 'PRQz' 0, or a version byte below 15) stores a long
// users resource unscrambled.
bool StructureIsOld() {
  const TbxHandle dir = PseudoGetResource(kTableDirectoryRes, 0, true);
  if (!dir || TbxHandleGetSize(dir) <= kDirectoryVersionAt) return true;
  const HandleStateSaver locked(dir);
  return locked.as<const uint8_t>()[kDirectoryVersionAt] < kCurrentStructureVersion;
}

// Reads 'PAQz' id: a copy of its bytes, unscrambled (unless an old structure
// stored it in the clear), parsed into the two tables.  A missing resource is
// an empty table.
int16_t ReadOne(int16_t id, bool old, std::vector<TbxHandle>* accounts,
                std::vector<TbxHandle>* lists) {
  const TbxHandle h = PseudoGetResource(kAccountsResType, id, true);
  if (!h) return ResErrorCode == kPseudoErrNotFound ? 0 : ResErrorCode;
  const int32_t size = TbxHandleGetSize(h);
  if (size <= 0) return 0;
  std::vector<uint8_t> copy;
  try {
    copy.resize(size_t(size));
  } catch (const std::bad_alloc&) {
    return kPseudoErrMemory;
  }
  {
    const HandleStateSaver locked(h);
    std::memcpy(copy.data(), locked.data(), copy.size());
  }
  if (!(old && size > kOldUnscrambledLimit))
    ScrambleBuffer(copy.data(), size, SecurityAccountKey());
  const int16_t code = ParseAccountsResource(copy.data(), size, accounts, lists);
  SecurityWipe(copy.data(), copy.size());
  return code;
}

// 'PAQz' 0 or 1 of the tables being saved.
TbxHandle RecordsResource(bool users) {
  const AccountTables* tables = gSavingTables;
  if (tables == nullptr) {
    const VSecurityManager* manager = GetSecurityManager();
    if (manager == nullptr || manager->provider() == nullptr) return TbxHandle{};
    tables = &manager->provider()->tables();
  }
  return users ? BuildAccountsResource(tables->users, tables->userLists)
               : BuildAccountsResource(tables->groups, tables->groupLists);
}

bool ReadTablesAtConstruction() { return GetCurrentProcessNum() != 0; }

}  // namespace

int16_t ReadAccountTables(AccountTables* into) {
  const bool old = StructureIsOld();
  AccountTables fresh;
  const int16_t code = ReadOne(kUsersResId, old, &fresh.users, &fresh.userLists);
  gReadFailed = code != 0;
  if (code != 0) {
    fresh.Clear();
    if (GetSecurityHooks().report_error) GetSecurityHooks().report_error(7, code);
    return code;
  }
  // Errors of the groups resource are not reported: whatever it yielded counts.
  ReadOne(kGroupsResId, old, &fresh.groups, &fresh.groupLists);
  into->Swap(fresh);
  SecurityDataChanged();
  return 0;
}

VSecurityProvider_Qz::VSecurityProvider_Qz(bool empty) {
  if (!empty && ReadTablesAtConstruction()) ReadAccountTables(&tables_);
}

VSecurityProvider_Qz::~VSecurityProvider_Qz() { tables_.Clear(); }

bool VSecurityProvider_Qz::IsOpenAccess() {
  if (tables_.users.empty()) return true;
  unsigned char password[256];
  AccountPasswordOf(tables_.users[0], password);
  const bool open = password[0] == 0;
  SecurityWipe(password, sizeof password);
  return open;
}

VSecurityToken* VSecurityProvider_Qz::MakeToken(int16_t userId, TbxConstPString password,
                                                bool scrambled) {
  auto* token = new (std::nothrow) VSecurityToken_Qz(this, userId, TokensComputeGroups());
  if (token == nullptr) return nullptr;
  if (password != nullptr && !token->CheckPassword(password, scrambled)) {
    token->Release();
    return nullptr;
  }
  return token;
}

bool VSecurityProvider_Qz::FindAccountByName(TbxConstPString name, int16_t* id) {
  unsigned char accountName[256];
  // The name is compared as an ordered text, never as a pattern: a typed
  // wildcard must not match somebody else's account.
  auto matches = [&](TbxHandle record) {
    if (AccountIsDeleted(record)) return false;
    AccountNameOf(record, accountName);
    return PStrCompareCollated(name, accountName, false) == 0;
  };
  for (size_t i = 0; i < tables_.users.size(); ++i) {
    if (matches(tables_.users[i])) {
      *id = int16_t(i + 1);
      return true;
    }
  }
  for (size_t k = 1; k <= tables_.groups.size(); ++k) {
    if (matches(tables_.groups[k - 1])) {
      *id = GroupIdOfIndex(int32_t(k));
      return true;
    }
  }
  *id = -1;
  return false;
}

int16_t VSecurityProvider_Qz::DeleteAccount(int16_t id) {
  if (!SecurityCurrentUserIsSuper()) return kSecurityErrNotAllowed;
  if (SecurityCurrentUserId() == 2 && id > 0) return kSecurityErrNotAllowed;
  const TbxHandle record = tables_.AccountRecord(id);
  if (!record || AccountIsDeleted(record)) return kSecurityErrNoAccount;
  const int32_t state = AccountStateOf(record);
  SetAccountState(record, kAccountDeletedState);
  SecurityDataChanged();
  const int16_t saved = SaveAccounts();
  if (saved != 0) {
    // What the file holds is what counts: the account stays.
    SetAccountState(record, state);
    SecurityDataChanged();
    WriteAccountResources();
  }
  return saved;
}

bool VSecurityProvider_Qz::AccountExists(int16_t id) {
  const TbxHandle record = tables_.AccountRecord(id);
  return record && !AccountIsDeleted(record);
}

int16_t VSecurityProvider_Qz::WriteAccountResources() {
  const AccountTables* previous = gSavingTables;
  gSavingTables = &tables_;
  const int16_t written = SaveUsersAndGroups(true);
  gSavingTables = previous;
  return written;
}

int16_t VSecurityProvider_Qz::SaveAccounts() {
  const int16_t written = WriteAccountResources();
  if (written != 0) return written;
  const auto save = GetSecurityHooks().structure_save_changes;
  return save ? save() : int16_t(0);
}

TbxHandle SecurityUserRecordsResource() { return RecordsResource(true); }
TbxHandle SecurityGroupRecordsResource() { return RecordsResource(false); }

bool SecurityTablesReadFailed() { return gReadFailed; }
