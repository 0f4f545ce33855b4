// Operation 1: the users ('PAQz' 0) and groups ('PAQz' 1), stored scrambled
// with the account key (shell/security/account_tables.h gives the layout).
// A copy is descrambled, its counts checked against its size and every
// member of a member list against the accounts both resources define; every
// descrambled copy is wiped before it is freed.
//
// When either is damaged a repair writes fresh ones that keep the Designer,
// and only when his record could be read whole; otherwise it asks for a new
// Designer password (unattended: the resources are left as they were and
// reported as not repaired).  Never an empty password by default.
#include <cstring>

#include "structure/check_dialog.h"
#include "structure/checked_resources.h"
#include "structure/structure_operations.h"
#include "maintenance/ui/questions.h"
#include "shell/security/account_tables.h"
#include "shell/security/security_keys.h"

namespace {

struct AccountsShape {
  bool present = false;
  bool sound = false;
  bool marked = false;
  int32_t accounts = 0, lists = 0;
  std::vector<uint8_t> bytes;  // descrambled
  ~AccountsShape() { SecurityWipe(bytes.data(), bytes.size()); }
};

void ReadCounts(AccountsShape* s);

// The shape of one resource: its counts (sizes checked later).
void ReadShape(StructureCheckContext& c, int16_t which, AccountsShape* s) {
  LoadedResource r;
  if (!LoadStructureResource(c, kAccountsResType, which, &r)) return;
  s->present = true;
  s->bytes = std::move(r.data);
  ScrambleBuffer(s->bytes.data(), int32_t(s->bytes.size()), SecurityAccountKey());
  ReadCounts(s);
}

void ReadCounts(AccountsShape* s) {
  if (s->bytes.empty()) return;
  size_t at = 0;
  s->marked = uint16_t(Get16(s->bytes, 0)) == kAccountsCurrentMark;
  if (s->marked) at = 2;
  s->accounts = Get16(s->bytes, at);
  s->lists = Get16(s->bytes, at + 2);
}

bool KnownAccount(int16_t id, const AccountsShape& users, const AccountsShape& groups) {
  if (id >= 1 && id <= users.accounts) return true;
  if (id <= kFirstGroupId && id >= GroupIdOfIndex(groups.accounts)) return true;
  if (id > kMemberListIdBase && id <= kMemberListIdBase + users.lists) return true;
  if (id < -kMemberListIdBase && id >= -(kMemberListIdBase + groups.lists)) return true;
  return false;
}

// Sizes, counts and members of one resource.
bool ShapeSound(const AccountsShape& s, const AccountsShape& users, const AccountsShape& groups) {
  if (s.bytes.empty()) return true;
  if (s.accounts < 0 || s.lists < 0) return false;
  const size_t head = s.marked ? 6 : 4;
  const size_t record = s.marked ? size_t(kAccountRecordSize) : size_t(kOldAccountRecordSize);
  size_t at = head + record * size_t(s.accounts);
  if (at > s.bytes.size()) return false;
  for (int32_t l = 0; l < s.lists; ++l) {
    if (at + 2 + size_t(kMemberListHeadSize) > s.bytes.size()) return false;
    const int16_t n = Get16(s.bytes, at);
    if (n < 0 || Get16(s.bytes, at + 2 + kMemberListCountAt) != n) return false;
    const size_t members = at + 2 + size_t(kMemberListHeadSize);
    if (members + 2 * size_t(n) > s.bytes.size()) return false;
    for (int16_t m = 0; m < n; ++m)
      if (!KnownAccount(Get16(s.bytes, members + 2 * size_t(m)), users, groups)) return false;
    at = members + 2 * size_t(n);
  }
  return at == s.bytes.size();
}

// The Designer's record, when the users resource holds it whole.
bool DesignerRecord(const AccountsShape& users, std::vector<uint8_t>* out) {
  const size_t head = users.marked ? 6 : 4;
  const size_t record = users.marked ? size_t(kAccountRecordSize) : size_t(kOldAccountRecordSize);
  if (users.accounts < 1 || head + record > users.bytes.size()) return false;
  out->assign(kAccountRecordSize, 0);
  std::memcpy(out->data(), users.bytes.data() + head, record);
  return true;
}

void WriteScrambled(StructureCheckContext& c, std::vector<uint8_t> bytes, int16_t id) {
  ScrambleBuffer(bytes.data(), int32_t(bytes.size()), SecurityAccountKey());
  WriteRepairedBytes(bytes, kAccountsResType, id, c);
  SecurityWipe(bytes.data(), bytes.size());
}

// New users holding the Designer (his name and stored password) and no groups.
void RepairUsersAndGroups(StructureCheckContext& c, const std::vector<uint8_t>& designer) {
  std::vector<uint8_t> users = c.replacements.users;
  std::memcpy(users.data() + 6 + kAccountName, designer.data() + kAccountName, kAccountNameSlot);
  users[6 + kAccountName] = std::min<uint8_t>(users[6 + kAccountName], 31);
  std::memcpy(users.data() + 6 + kAccountPassword, designer.data() + kAccountPassword,
              kAccountPasswordSlot);
  users[6 + kAccountPassword] = std::min<uint8_t>(users[6 + kAccountPassword], kMaxPasswordLength);
  WriteScrambled(c, users, kUsersResId);
  SecurityWipe(users.data(), users.size());
  if (c.status == kStatusRunning) WriteScrambled(c, c.replacements.groups, kGroupsResId);
}

// A new Designer record when his own cannot be read: named by 'STR#' 133,
// with a password the person gives.  False when none was given.
bool NewDesignerRecord(std::vector<uint8_t>* out) {
  std::string password;
  if (!Questions().EnterText(QuestionKind::kLogin,
                             "The Designer's account cannot be read: give the Designer of the "
                             "repaired structure a new password.",
                             &password) ||
      password.empty())
    return false;
  out->assign(kAccountRecordSize, 0);
  unsigned char pw[256];
  pw[0] = uint8_t(std::min<size_t>(password.size(), kMaxPasswordLength));
  std::memcpy(pw + 1, password.data(), pw[0]);
  ScramblePString(pw, pw);
  SecurityWipe(password.data(), password.size());
  const std::string name = ListText(133, 1);
  (*out)[kAccountName] = uint8_t(std::min<size_t>(name.size(), 31));
  std::memcpy(out->data() + kAccountName + 1, name.data(), (*out)[kAccountName]);
  std::memcpy(out->data() + kAccountPassword, pw, size_t(pw[0]) + 1);
  SecurityWipe(pw, sizeof pw);
  return true;
}

}  // namespace

void CheckAccountsBytes(const std::vector<uint8_t>& users, const std::vector<uint8_t>& groups,
                        bool* usersSound, bool* groupsSound) {
  AccountsShape u, g;
  u.present = g.present = true;
  u.bytes = users;
  g.bytes = groups;
  ReadCounts(&u);
  ReadCounts(&g);
  *usersSound = ShapeSound(u, u, g);
  *groupsSound = ShapeSound(g, u, g);
}

int16_t ReadFirstUsers(StructureCheckContext& c, std::vector<uint8_t>* first, int16_t* count,
                       std::vector<uint8_t>* second) {
  AccountsShape users;
  ReadShape(c, kUsersResId, &users);
  first->clear();
  second->clear();
  *count = 0;
  if (!users.present) return 50;
  *count = int16_t(std::max<int32_t>(users.accounts, 0));
  const size_t head = users.marked ? 6 : 4;
  const size_t record = users.marked ? size_t(kAccountRecordSize) : size_t(kOldAccountRecordSize);
  for (int32_t i = 0; i < std::min<int32_t>(*count, 2); ++i) {
    const size_t at = head + record * size_t(i);
    if (at + record > users.bytes.size()) break;
    std::vector<uint8_t>* out = i == 0 ? first : second;
    out->assign(kAccountRecordSize, 0);
    std::memcpy(out->data(), users.bytes.data() + at, record);
  }
  return 0;
}

void CheckUsersAndGroups(StructureCheckContext& c) {
  LogEmptyLine(c);
  LogItem(c, kCheckTextsList, 8);
  if (c.host) c.host->SetValue("vTherm", 0);
  AccountsShape users, groups;
  ReadShape(c, kUsersResId, &users);
  ReadShape(c, kGroupsResId, &groups);
  FindCheckedResource(kAccountsResType, kUsersResId, c).referenced = 1;
  FindCheckedResource(kAccountsResType, kGroupsResId, c).referenced = 1;
  const bool usersSound = users.present && ShapeSound(users, users, groups);
  StructureCheckProgress(50, 100, c);
  const bool groupsSound = groups.present && ShapeSound(groups, users, groups);
  StructureCheckProgress(100, 100, c);
  LogItem(c, kCheckTextsList, usersSound && groupsSound ? 10 : 11);
  LogEmptyLine(c);
  if (!users.present || !groups.present) {
    c.status = kStatusBaseMissing;
    c.sound = 0;
    return;
  }
  if (!usersSound || !groupsSound) {
    c.sound = 0;
    for (int16_t id : {kUsersResId, kGroupsResId})
      if (!(id == kUsersResId ? usersSound : groupsSound))
        LogResourceProblem(c, kAccountsResType, id,
                           FindCheckedResource(kAccountsResType, id, c).name, 21);
  }
  if (!c.repair) return;
  if (usersSound && groupsSound) {
    WriteRepairedResource(nullptr, kAccountsResType, kUsersResId, c);
    if (c.status == kStatusRunning)
      WriteRepairedResource(nullptr, kAccountsResType, kGroupsResId, c);
    LogItem(c, kCheckTextsList, 17);
    return;
  }
  std::vector<uint8_t> designer;
  const bool whole = DesignerRecord(users, &designer);
  if (!whole && !NewDesignerRecord(&designer)) {
    // Nothing to keep the Designer from: the users stay as they were.
    WriteRepairedResource(nullptr, kAccountsResType, kUsersResId, c);
    if (c.status == kStatusRunning)
      WriteRepairedResource(nullptr, kAccountsResType, kGroupsResId, c);
    LogItem(c, kLogNoticesList, 21, {"", ListText(kCheckTextsList, 8), "PAQz", "0"});
    return;
  }
  c.usersRepaired = 1;
  RepairUsersAndGroups(c, designer);
  SecurityWipe(designer.data(), designer.size());
  LogItem(c, kCheckTextsList, 16);
}
