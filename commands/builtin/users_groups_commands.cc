#include "commands/builtin/users_groups_commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/builtin/command_frame_arrays.h"
#include "commands/host/plugin_table.h"
#include "language/interpreter/error_reports.h"
#include "language/runtime/command_call.h"
#include "language/runtime/language_errors.h"
#include "language/values/array_elements.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variable_refs.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/resource_access.h"
#include "shell/security/account_changes.h"
#include "shell/security/security_keys.h"
#include "shell/security/security_manager.h"
#include "shell/security/security_token.h"

namespace {

// Messages of string list 91 and their codes.
constexpr int16_t kMsgChange = 106;
constexpr int16_t kMsgReadUser = 107;
constexpr int16_t kMsgReadGroup = 108;
constexpr int16_t kErrNoRight = -9937;
constexpr int16_t kErrNoAccount = -9979;
constexpr int16_t kErrCannotType = 61;

constexpr TbxResType kGroupAccessType = TbxFourCC("grac");
constexpr int32_t kGroupAccessSize = 4;
constexpr OSType kNoPluginCode = TbxFourCC("0000");

bool Inert() { return ExternalPasswordModuleActive(); }

int16_t ShortParam(const CommandFrame* f, int16_t n) {
  return int16_t(std::clamp<int32_t>(CmdGetParamLong(f, n), INT16_MIN, INT16_MAX));
}

bool IsUserId(int16_t id) { return id >= 1 || id <= kFirstGroupId; }
bool IsGroupId(int16_t id) { return id > kMemberListIdBase || id < -kMemberListIdBase; }

// A user or group that exists and, for a user, is not deleted.
bool Designates(int16_t id) {
  if (IsGroupId(id)) return bool(ExtIdLookup(id));
  return IsUserId(id) && SecurityAccountIsLive(id);
}

// Every group id, first side then second, with its list.
template <typename Visit>
void ForEachGroup(Visit visit) {
  const AccountTables* tables = SecurityTables();
  if (tables == nullptr) return;
  for (size_t i = 0; i < tables->userLists.size(); ++i)
    visit(int16_t(kMemberListIdBase + int32_t(i) + 1), tables->userLists[i]);
  for (size_t i = 0; i < tables->groupLists.size(); ++i)
    visit(int16_t(-kMemberListIdBase - int32_t(i) - 1), tables->groupLists[i]);
}

bool Lists(TbxHandle list, int16_t member) {
  std::vector<int16_t> members;
  MemberListMembers(list, &members);
  return std::find(members.begin(), members.end(), member) != members.end();
}

// The numbers of numeric array parameter n; false when it is none (with the
// host's routine, error 61).
bool NumbersOfArrayParam(const CommandFrame* f, int16_t n, std::vector<int16_t>* out) {
  out->clear();
  const CommandRefParam* p = CmdFetchVarParam(f, n);
  if (p == nullptr) return false;
  ValueCell* fetched = CmdFetchedCell();
  const bool numeric = fetched->type == kValRealArray || fetched->type == kValLongArray ||
                       fetched->type == kValIntegerArray;
  if (numeric) {
    for (int32_t i = 1; i <= CellCount(*fetched); ++i)
      out->push_back(int16_t(std::clamp<double>(ArrayGetReal(fetched, i), INT16_MIN, INT16_MAX)));
  }
  // Only an element's copy is owned here.
  if (VariableParamElement(p) != -1 && !IsIndexedArrayType(fetched->type)) ValueClear(fetched);
  *fetched = ValueCell{};
  if (!numeric && HostRuntimeHook != nullptr) CmdReportError(kErrCannotType, f);
  return numeric;
}

// Numeric array parameter n becomes the numbers.
void StoreNumbers(const CommandFrame* f, int16_t n, const std::vector<int16_t>& numbers) {
  ValueCell cell;
  if (CmdPrepareNumericArrayParam(f, n, int32_t(numbers.size()), &cell)) return;
  for (size_t i = 0; i < numbers.size(); ++i) {
    const ValueCell v = MakeLongCell(numbers[i]);
    ArraySetElementAt(&cell, int32_t(i + 1), -1, &v);
  }
  CmdStoreArrayCell(f, n, &cell);
}

void StoreNames(const CommandFrame* f, int16_t n,
                const std::vector<std::vector<unsigned char>>& names) {
  if (!CmdPrepareTextArrayParam(f, n, int32_t(names.size()))) return;
  for (size_t i = 0; i < names.size(); ++i) CmdSetTextArrayElement(int32_t(i + 1), names[i].data());
  CmdStoreArrayParam(f, n);
}

std::vector<unsigned char> Name(TbxConstPString s) { return {s, s + size_t(s[0]) + 1}; }

// Saves the tables; on failure reports it and puts the tables (and the
// resources written from them) back.
bool Saved(SecurityTablesBackup* backup) {
  const int16_t code = SecuritySaveAccounts();
  if (code == 0) return true;
  backup->Restore();
  SecurityRewriteAccounts();
  lang::SignalError(kMsgChange, code);
  return false;
}

// The entry a plug-in number or four-character code names, null when none.
PluginEntry* PluginParam(const CommandFrame* f, int16_t n) {
  const ValueCell* v = CmdValueParam(f, n);
  const bool byCode = v->type == kValText || v->type == kValFixedString;
  OSType code = 0;
  int16_t number = 0;
  if (byCode) {
    unsigned char text[256];
    CmdGetParamPString(f, n, text);
    if (text[0] < 4) return nullptr;
    code = OSType(text[1]) << 24 | OSType(text[2]) << 16 | OSType(text[3]) << 8 | OSType(text[4]);
  } else {
    number = ShortParam(f, n);
  }
  for (PluginEntry& e : PluginTable())
    if (byCode ? e.code == code && code != kNoPluginCode : e.pluginId == number) return &e;
  return nullptr;
}

// Wipes a buffer that held a password on every way out of its scope.
struct WipedOnExit {
  unsigned char* bytes;
  size_t size;
  ~WipedOnExit() { SecurityWipe(bytes, size); }
};

// Whether the groups list names a group that does not list the user yet.
bool JoinsAGroup(int16_t user, const std::vector<int16_t>& groups) {
  bool joins = false;
  ForEachGroup([&](int16_t group, TbxHandle list) {
    if (std::find(groups.begin(), groups.end(), group) != groups.end() && !Lists(list, user))
      joins = true;
  });
  return joins;
}

void SetOK(int16_t value) {
  CurrentLanguageTask()->okWord = value;
  PublishOKVariable();
}

}  // namespace

void CmdListUsers(CommandFrame* f, int16_t) {
  std::vector<std::vector<unsigned char>> names;
  std::vector<int16_t> ids;
  const AccountTables* tables = Inert() ? nullptr : SecurityTables();
  if (tables != nullptr) {
    unsigned char name[256];
    auto add = [&](TbxHandle record, int16_t id) {
      if (AccountIsDeleted(record)) return;
      AccountNameOf(record, name);
      names.push_back(Name(name));
      ids.push_back(id);
    };
    for (size_t i = 0; i < tables->users.size(); ++i) add(tables->users[i], int16_t(i + 1));
    for (size_t k = 1; k <= tables->groups.size(); ++k)
      add(tables->groups[k - 1], GroupIdOfIndex(int32_t(k)));
  }
  StoreNames(f, 1, names);
  StoreNumbers(f, 2, ids);
}

void CmdListGroups(CommandFrame* f, int16_t) {
  std::vector<std::vector<unsigned char>> names;
  std::vector<int16_t> ids;
  if (!Inert()) {
    unsigned char name[256];
    ForEachGroup([&](int16_t id, TbxHandle list) {
      RecordStringOf(list, 0, kAccountNameSlot, name);
      names.push_back(Name(name));
      ids.push_back(id);
    });
  }
  StoreNames(f, 1, names);
  StoreNumbers(f, 2, ids);
}

void CmdGetUserProperties(CommandFrame* f, int16_t) {
  if (Inert()) return;
  const int16_t id = ShortParam(f, 1);
  const TbxHandle record = IsUserId(id) ? SecurityAccountRecord(id) : TbxHandle{};
  const bool found = record && !AccountIsDeleted(record);
  unsigned char name[256] = {0}, startup[256] = {0};
  const unsigned char empty[1] = {0};
  CmdDateTime last;
  int32_t logins = 0, value = 0;
  std::vector<int16_t> groups;
  if (found) {
    AccountNameOf(record, name);
    RecordStringOf(record, kAccountSecondText, kAccountNameSlot, startup);
    logins = RecordShortAt(record, kAccountLogins);
    last.day = RecordShortAt(record, kAccountLastLogin);
    last.month = RecordShortAt(record, kAccountLastLogin + 2);
    last.year = RecordShortAt(record, kAccountLastLogin + 4);
    value = AccountInfoOf(record);
    ForEachGroup([&](int16_t group, TbxHandle list) {
      if (Lists(list, id)) groups.push_back(group);
    });
  }
  CmdSetVarParamPString(f, 2, name);
  CmdSetVarParamPString(f, 3, startup);
  CmdSetVarParamPString(f, 4, empty);
  CmdSetVarParamLong(f, 5, logins);
  CmdSetVarParamDate(f, 6, last);
  if (f->count >= 7) StoreNumbers(f, 7, groups);
  if (f->count >= 8) CmdSetVarParamLong(f, 8, value);
  if (!found) lang::SignalError(kMsgReadUser, kErrNoAccount);
}

void CmdSetUserProperties(CommandFrame* f, int16_t) {
  CmdSetResultLong(f, 0);
  if (Inert()) return;
  int16_t id = ShortParam(f, 1);
  const bool isNew = id == -1 || id == -2;
  const int16_t current = SecurityCurrentUserId();
  const bool allowed = (!isNew && id == current) ||
                       (id == 1 ? SecurityFirstUserTest() : SecurityCurrentUserIsSuper());
  if (!allowed) {
    lang::SignalError(kMsgChange, kErrNoRight);
    return;
  }
  unsigned char name[256], startup[256], password[256];
  password[0] = 0;
  const WipedOnExit wiped{password, sizeof password};
  CmdGetParamPString(f, 2, name);
  name[0] = std::min(name[0], kAccountNameMax);
  CmdGetParamPString(f, 3, startup);
  const bool keepPassword = CmdIsNameMarker(f, 4);
  if (!keepPassword) CmdGetParamPString(f, 4, password);
  std::vector<int16_t> groups;
  const bool withGroups = f->count >= 7 && NumbersOfArrayParam(f, 7, &groups);
  if (f->count >= 7 && !withGroups && RuntimeErrorCode != 0) return;
  // Below the highest level a user changing himself may keep or leave his
  // groups, never join one: a membership is an access right.
  if (withGroups && !SecurityCurrentUserIsSuper() && JoinsAGroup(id, groups)) {
    lang::SignalError(kMsgChange, kErrNoRight);
    return;
  }

  const bool valid =
      isNew ? SecurityNameIsFree(name, 0)
            : IsUserId(id) && !SecurityAccountIsDeleted(id) && SecurityNameIsFree(name, id);
  SecurityTablesBackup backup;
  if (!valid || !backup.Take()) {
    lang::SignalError(kMsgChange, valid ? int16_t(kMemFullErr) : kErrNoAccount);
    return;
  }
  if (isNew) id = SecurityNewUser(id == -2);
  const TbxHandle record = id != 0 ? SecurityAccountRecord(id) : TbxHandle{};
  if (!record) {
    backup.Restore();
    lang::SignalError(kMsgChange, kErrNoAccount);
    return;
  }
  SetRecordString(record, kAccountName, kAccountNameSlot, name);
  SetRecordString(record, kAccountSecondText, kAccountNameSlot, startup);
  if (!keepPassword) {
    password[0] = std::min<uint8_t>(password[0], kMaxPasswordLength);
    ScramblePString(password, password);
    SetAccountPassword(record, password);
    SecurityWipe(password, sizeof password);
  }
  SetRecordShortAt(record, kAccountLogins, ShortParam(f, 5));
  CmdDateTime last;
  if (CmdGetOptionalParamDate(f, 6, &last)) {
    SetRecordShortAt(record, kAccountLastLogin, last.day);
    SetRecordShortAt(record, kAccountLastLogin + 2, last.month);
    SetRecordShortAt(record, kAccountLastLogin + 4, last.year);
  }
  if (f->count >= 8) SetRecordLongAt(record, kAccountInfo, CmdGetParamLong(f, 8));
  if (withGroups) {
    bool stored = true;
    ForEachGroup([&](int16_t group, TbxHandle list) {
      std::vector<int16_t> members;
      MemberListMembers(list, &members);
      const auto end = std::remove(members.begin(), members.end(), id);
      const bool listed = std::find(groups.begin(), groups.end(), group) != groups.end();
      const bool wasIn = end != members.end();
      members.erase(end, members.end());
      if (listed) members.push_back(id);
      if ((wasIn || listed) && !SetMemberListMembers(list, members)) stored = false;
    });
    if (!stored) {
      backup.Restore();
      lang::SignalError(kMsgChange, kMemFullErr);
      return;
    }
  }
  if (Saved(&backup)) CmdSetResultLong(f, id);
}

void CmdGetGroupProperties(CommandFrame* f, int16_t) {
  if (Inert()) return;
  const int16_t id = ShortParam(f, 1);
  const TbxHandle list = IsGroupId(id) ? ExtIdLookup(id) : TbxHandle{};
  unsigned char name[256] = {0};
  int16_t owner = 0;
  std::vector<int16_t> shown;
  if (list) {
    RecordStringOf(list, 0, kAccountNameSlot, name);
    owner = RecordShortAt(list, kMemberListOwnerAt);
    std::vector<int16_t> members;
    MemberListMembers(list, &members);
    for (int16_t m : members)
      if (IsGroupId(m) || !SecurityAccountIsDeleted(m)) shown.push_back(m);
  }
  CmdSetVarParamPString(f, 2, name);
  CmdSetVarParamLong(f, 3, owner);
  if (f->count >= 4) StoreNumbers(f, 4, shown);
  if (!list) lang::SignalError(kMsgReadGroup, kErrNoAccount);
}

void CmdSetGroupProperties(CommandFrame* f, int16_t) {
  CmdSetResultLong(f, 0);
  if (Inert()) return;
  int16_t id = ShortParam(f, 1);
  const bool isNew = id == -1 || id == -2;
  if (isNew && !SecurityCurrentUserIsSuper()) {
    lang::SignalError(kMsgChange, kErrNoRight);
    return;
  }
  const TbxHandle existing = !isNew && IsGroupId(id) ? ExtIdLookup(id) : TbxHandle{};
  const bool allowed =
      isNew ||
      (existing && (RecordShortAt(existing, kMemberListOwnerAt) == SecurityCurrentUserId() ||
                    SecurityCurrentUserIsSuper()));
  SecurityTablesBackup backup;
  if (!allowed || !backup.Take()) {
    lang::SignalError(kMsgChange, allowed ? int16_t(kMemFullErr) : kErrNoAccount);
    return;
  }
  unsigned char name[256];
  CmdGetParamPString(f, 2, name);
  const int16_t owner = ShortParam(f, 3);
  std::vector<int16_t> members;
  const bool withMembers = f->count >= 4 && NumbersOfArrayParam(f, 4, &members);
  if (f->count >= 4 && !withMembers && RuntimeErrorCode != 0) return;
  if (isNew) id = SecurityNewGroup(id == -2);
  const TbxHandle list = id != 0 ? ExtIdLookup(id) : TbxHandle{};
  if (!list) {
    backup.Restore();
    lang::SignalError(kMsgChange, kMemFullErr);
    return;
  }
  if (isNew) SetRecordShortAt(list, kMemberListOwnerAt, SecurityCurrentUserId());
  SetRecordString(list, 0, kAccountNameSlot, name);
  if (SecurityAccountIsLive(owner)) SetRecordShortAt(list, kMemberListOwnerAt, owner);
  if (withMembers) {
    members.erase(
        std::remove_if(members.begin(), members.end(), [](int16_t m) { return !Designates(m); }),
        members.end());
    if (!SetMemberListMembers(list, members)) {
      backup.Restore();
      lang::SignalError(kMsgChange, kMemFullErr);
      return;
    }
  }
  if (Saved(&backup)) CmdSetResultLong(f, id);
}

void CmdDeleteUser(CommandFrame* f, int16_t) {
  if (Inert()) return;
  const int16_t id = ShortParam(f, 1);
  if (id == 1 || id == 2 || !SecurityCurrentUserIsSuper()) {
    lang::SignalError(kMsgChange, kErrNoRight);
    return;
  }
  if (!IsUserId(id)) {
    lang::SignalError(kMsgChange, kErrNoAccount);
    return;
  }
  const int16_t code = SecurityDeleteAccount(id);
  if (code != 0) lang::SignalError(kMsgChange, code);
}

void CmdIsUserDeleted(CommandFrame* f, int16_t) {
  if (Inert()) {
    CmdSetResultBoolean(f, false);
    return;
  }
  CmdSetResultBoolean(f, !SecurityAccountIsLive(ShortParam(f, 1)));
}

void CmdValidatePassword(CommandFrame* f, int16_t) {
  if (Inert()) return;
  unsigned char text[256];
  CmdGetParamPString(f, 1, text);
  VSecurityToken* token = SecurityCurrentToken();
  VSecurityManager* manager = GetSecurityManager();
  if (token != nullptr && manager != nullptr && token->CheckPassword(text, false)) {
    // The manager's cache keeps the token with this password.
    if (VSecurityToken* held = manager->GetUserToken(token->UserId(), text, false)) held->Release();
  }
  SecurityWipe(text, sizeof text);
}

void CmdSetPluginAccess(CommandFrame* f, int16_t) {
  SetOK(0);
  if (!SecurityCurrentUserIsSuper()) {
    lang::SignalError(kMsgChange, kErrNoRight);
    return;
  }
  const PluginEntry* plugin = PluginParam(f, 1);
  unsigned char name[256];
  CmdGetParamPString(f, 2, name);
  int16_t number = 0;
  if (name[0] > 0) {
    const int16_t position = SecurityGroupPositionOfName(name);
    if (position == 0) return;
    number = SecurityGroupNumberFromPosition(position);
  }
  if (plugin == nullptr) return;
  // The resource keeps its length and its other bytes; a new one has 4.
  std::vector<uint8_t> data(size_t(kGroupAccessSize), 0);
  TbxHandle old;
  if (ResGetCopy(kGroupAccessType, plugin->pluginId, &old, true) == 0 && old) {
    const int32_t size = TbxHandleGetSize(old);
    data.assign(size_t(std::max<int32_t>(size, 2)), 0);
    if (size > 0) std::memcpy(data.data(), TbxHandleDeref(old), size_t(size));
    TbxHandleDispose(old);
  }
  std::memcpy(data.data(), &number, 2);
  const int32_t length = int32_t(data.size());
  const int16_t code = ResWrite(kGroupAccessType, plugin->pluginId, data.data(), length, true);
  if (code != 0) {
    lang::SignalError(kMsgChange, code);
    return;
  }
  SetOK(1);
}

void CmdGetPluginAccess(CommandFrame* f, int16_t) {
  SetOK(0);
  unsigned char name[256] = {0};
  const PluginEntry* plugin = PluginParam(f, 1);
  if (plugin != nullptr) {
    int16_t number = 0;
    if (ResReadInto(kGroupAccessType, plugin->pluginId, &number, 2, true) == 0 && number != 0) {
      const TbxHandle list = ExtIdLookup(SecurityGroupIdOfNumber(number));
      RecordStringOf(list, 0, kAccountNameSlot, name);
    }
  }
  CmdSetResultPString(f, name);
  if (plugin != nullptr) SetOK(1);
}

void CmdListPlugins(CommandFrame* f, int16_t) {
  std::vector<std::vector<unsigned char>> names;
  std::vector<int32_t> ids;
  for (const PluginEntry& e : PluginTable()) {
    unsigned char name[256];
    name[0] = std::min<uint8_t>(e.name[0], kAccountNameMax);
    std::memcpy(name + 1, e.name + 1, name[0]);
    names.push_back(Name(name));
    ids.push_back(e.code != kNoPluginCode ? int32_t(e.code) : e.pluginId);
  }
  ValueCell cell;
  if (!CmdPrepareNumericArrayParam(f, 1, int32_t(ids.size()), &cell)) {
    for (size_t i = 0; i < ids.size(); ++i) {
      const ValueCell v = MakeLongCell(ids[i]);
      ArraySetElementAt(&cell, int32_t(i + 1), -1, &v);
    }
    CmdStoreArrayCell(f, 1, &cell);
  }
  StoreNames(f, 2, names);
}
