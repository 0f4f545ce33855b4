#include "shell/security/account_changes.h"

#include <cstddef>
#include <new>
#include <vector>

#include "resources/runtime/pstring.h"
#include "shell/security/security_manager.h"
#include "shell/security/security_provider.h"
#include "shell/security/security_token.h"

namespace {

constexpr int16_t kTableLimit = 32767 - kMemberListIdBase;

VSecurityProvider_Qz* Provider() {
  VSecurityManager* manager = GetSecurityManager();
  return manager ? manager->provider() : nullptr;
}

bool Append(std::vector<TbxHandle>* side, TbxHandle h) {
  try {
    side->push_back(h);
    return true;
  } catch (const std::bad_alloc&) {
    DisposeWipedHandle(h);
    return false;
  }
}

}  // namespace

AccountTables* SecurityTables() {
  VSecurityProvider_Qz* provider = Provider();
  return provider ? &provider->tables() : nullptr;
}

bool ExternalPasswordModuleActive() { return PasswordModuleLoaded(); }

bool SecurityAccountIsLive(int16_t id) {
  VSecurityManager* manager = GetSecurityManager();
  return manager != nullptr && manager->AccountExists(id);
}

int16_t SecurityDeleteAccount(int16_t id) {
  VSecurityManager* manager = GetSecurityManager();
  return manager ? manager->DeleteAccount(id) : int16_t(-1);
}

bool SecurityNameIsFree(TbxConstPString name, int16_t id) { return IsAccountNameUnique(name, id); }

bool SecurityFirstUserTest() { return SecurityCurrentUserIsDesigner(); }

int16_t SecurityNewUser(bool secondTable) {
  AccountTables* tables = SecurityTables();
  if (tables == nullptr) return 0;
  std::vector<TbxHandle>& side = secondTable ? tables->groups : tables->users;
  // Ids beyond the member lists' base would read as member lists: the first
  // table's run 1..15000, the second's -11..-15000.
  const size_t limit = secondTable ? size_t(kMemberListIdBase - 10) : size_t(kMemberListIdBase);
  if (side.size() >= limit) return 0;
  const TbxHandle record = NewAccountRecord();
  if (!record || !Append(&side, record)) return 0;
  return secondTable ? GroupIdOfIndex(int32_t(side.size())) : int16_t(side.size());
}

int16_t SecurityNewGroup(bool secondTable) {
  AccountTables* tables = SecurityTables();
  if (tables == nullptr) return 0;
  std::vector<TbxHandle>& side = secondTable ? tables->groupLists : tables->userLists;
  if (side.size() >= size_t(kTableLimit)) return 0;
  const TbxHandle list = NewMemberList();
  if (!list || !Append(&side, list)) return 0;
  const int16_t id = int16_t(kMemberListIdBase + int32_t(side.size()));
  return secondTable ? int16_t(-id) : id;
}

int16_t SecurityGroupNumberFromPosition(int16_t position) {
  const AccountTables* tables = SecurityTables();
  const int32_t first = tables ? int32_t(tables->userLists.size()) : 0;
  if (position <= 1) return 0;
  return int16_t(position <= first + 1 ? position - 1 : first - position + 1);
}

int16_t SecurityGroupPositionOfName(TbxConstPString name) {
  const AccountTables* tables = SecurityTables();
  if (tables == nullptr) return 0;
  unsigned char listName[256];
  auto named = [&](TbxHandle list) {
    RecordStringOf(list, 0, kAccountNameSlot, listName);
    return PStrCompare(name, listName) == 0;
  };
  const size_t first = tables->userLists.size();
  for (size_t i = 0; i < first; ++i)
    if (named(tables->userLists[i])) return int16_t(i + 2);
  for (size_t i = 0; i < tables->groupLists.size() && first + i + 2 <= 32767; ++i)
    if (named(tables->groupLists[i])) return int16_t(first + i + 2);
  return 0;
}

int16_t SecurityGroupIdOfNumber(int16_t number) {
  if (number == 0) return 0;
  const int32_t id = number > 0 ? kMemberListIdBase + number : -kMemberListIdBase + number;
  return id > 32767 || id < -32768 ? int16_t(0) : int16_t(id);
}

int16_t SecuritySaveAccounts() {
  VSecurityProvider_Qz* provider = Provider();
  if (provider == nullptr) return -1;
  SecurityDataChanged();
  return provider->SaveAccounts();
}

int16_t SecurityRewriteAccounts() {
  VSecurityProvider_Qz* provider = Provider();
  return provider ? provider->WriteAccountResources() : int16_t(-1);
}

bool SecurityTablesBackup::Take() {
  const AccountTables* tables = SecurityTables();
  taken_ = tables != nullptr && CopyAccountTables(*tables, &copy_);
  return taken_;
}

void SecurityTablesBackup::Restore() {
  AccountTables* tables = SecurityTables();
  if (!taken_ || tables == nullptr) return;
  tables->Swap(copy_);
  copy_.Clear();
  taken_ = false;
  SecurityDataChanged();
}
