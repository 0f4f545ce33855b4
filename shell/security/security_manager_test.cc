// Accounts read from a structure file, tokens and their group memberships,
// passwords written back through the resource layer, deletion rules, the
// token of each process, and the access answers without a token.
#include "shell/security/security_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/handle_state_saver.h"
#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/runtime/settings_store.h"
#include "processes/process_test_support.h"
#include "shell/security/security_keys.h"
#include "shell/security/security_test_support.h"

namespace {

using security_test::Account;
using security_test::AccountsBytes;
using security_test::Scrambled;

bool gStructureOpen = true;
std::vector<std::pair<int16_t, int16_t>> gReports;
void Report(int16_t number, int16_t code) { gReports.emplace_back(number, code); }
bool StructureOpenFlag() { return gStructureOpen; }

struct PStr {
  unsigned char b[256];
  explicit PStr(const std::string& s) {
    b[0] = uint8_t(s.size());
    std::memcpy(b + 1, s.data(), s.size());
  }
  operator const unsigned char*() const { return b; }
};

std::string NameOf(TbxHandle record) {
  unsigned char name[256];
  AccountNameOf(record, name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

const std::vector<Account> kUsers = {
    {"Designer", "secret", 0, 0}, {"Admin", "adm", 0, 0}, {"Clerk", "u3", 0, 42}};

class SecurityTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    SetIniFolder((std::filesystem::temp_directory_path() / "qz_no_such_settings_folder").string());
    ProcessManagerInit();
    SettingsStoreSetFolder(dir_ + "/settings");
    SecurityLoadKeySettings();
    StructureAccountHooks structure;
    structure.user_records = SecurityUserRecordsResource;
    structure.group_records = SecurityGroupRecordsResource;
    SetStructureAccountHooks(structure);
    SecurityHooks hooks;
    hooks.report_error = Report;
    hooks.structure_open = StructureOpenFlag;
    SetSecurityHooks(hooks);
    gStructureOpen = true;
    gReports.clear();
    ASSERT_GT(Create("S.QzB"), 0);
    std::vector<uint8_t> dir(78, 0);
    dir[4] = 15;
    Put(TbxFourCC("PRQz"), 0, dir);
    manager_ = SecurityManagerInit();
  }
  void TearDown() override {
    SecurityManagerExit();
    ProcessManagerShutdown();
    SetProcessShellHooks(ProcessShellHooks());
    SetProcessWindowHooks(ProcessWindowHooks());
    process_test::PendingBody() = nullptr;
    SetSecurityHooks(SecurityHooks{});
    SetStructureAccountHooks(StructureAccountHooks{});
    SecurityLoadKeySettings();  // the empty settings folder: the defaults again
    SettingsStoreSetFolder("");
    SetIniFolder("");
    PseudoTest::TearDown();
  }

  // Sets the data of (type, id) in the current file.
  static void Put(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    TbxHandle h = PseudoGet1Resource(type, id);
    if (h) {
      TbxHandleSetSize(h, int32_t(bytes.size()));
      const HandleStateSaver locked(h);
      if (!bytes.empty()) std::memcpy(locked.data(), bytes.data(), bytes.size());
      PseudoChangedResource(h);
      return;
    }
    h = TbxHandleNew(int32_t(bytes.size()));
    {
      const HandleStateSaver locked(h);
      if (!bytes.empty()) std::memcpy(locked.data(), bytes.data(), bytes.size());
    }
    ASSERT_EQ(PseudoAddResource(h, type, id), kNoErr);
  }
  static std::vector<uint8_t> Get(TbxResType type, int16_t id) {
    TbxHandle h = PseudoGet1Resource(type, id);
    std::vector<uint8_t> b(h ? size_t(TbxHandleGetSize(h)) : 0);
    if (!b.empty()) {
      const HandleStateSaver locked(h);
      std::memcpy(b.data(), locked.data(), b.size());
    }
    return b;
  }

  // Users in the current layout, groups in the older one (both as stored).
  void OpenDatabase(const std::vector<Account>& users,
                    const std::vector<std::vector<int16_t>>& userLists,
                    const std::vector<Account>& groups,
                    const std::vector<std::vector<int16_t>>& groupLists) {
    Put(kAccountsResType, 0, Scrambled(AccountsBytes(users, userLists, false)));
    Put(kAccountsResType, 1, Scrambled(AccountsBytes(groups, groupLists, true)));
    ASSERT_EQ(manager_->CreateProvider(false), 0);
    ASSERT_EQ(LoadSecurityTables(1), 0);
  }
  // The standard database: three users, groups -11 (reaches user 3 through
  // list -15012), -12 and -13, -14 (a cycle of lists without a user).
  void OpenStandard() {
    std::vector<std::vector<int16_t>> groupLists(14);
    groupLists[10] = {2, -15012};  // list 11
    groupLists[11] = {3};          // list 12
    groupLists[12] = {-15014};     // list 13
    groupLists[13] = {-15013};     // list 14
    OpenDatabase(kUsers, {{3}, {2}}, {{"Staff", "", 0, 0}, {"Clerks", "", 0, 0}}, groupLists);
  }

  VSecurityToken* Token(int16_t user, const char* password) {
    return password ? manager_->GetUserToken(user, PStr(password), false)
                    : manager_->GetUserToken(user, nullptr, false);
  }

  VSecurityManager* manager_ = nullptr;
};

TEST_F(SecurityTest, BothLayoutsLoadAndNamesFindTheirAccounts) {
  OpenStandard();
  EXPECT_EQ(NameOf(SecurityAccountRecord(3)), "Clerk");
  EXPECT_EQ(NameOf(SecurityAccountRecord(-11)), "Staff") << "groups came in the older layout";
  EXPECT_EQ(NameOf(SecurityAccountRecord(-12)), "Clerks");
  EXPECT_FALSE(SecurityAccountRecord(-10));
  EXPECT_TRUE(ExtIdLookup(-15014));
  EXPECT_FALSE(manager_->provider()->IsOpenAccess());
  int16_t id = 0;
  EXPECT_TRUE(manager_->provider()->FindAccountByName(PStr("Admin"), &id));
  EXPECT_EQ(id, 2);
  EXPECT_TRUE(manager_->provider()->FindAccountByName(PStr("Clerks"), &id));
  EXPECT_EQ(id, -12);
  EXPECT_FALSE(manager_->provider()->FindAccountByName(PStr("@"), &id)) << "a wildcard is no name";
  EXPECT_EQ(id, -1);
  EXPECT_FALSE(IsAccountNameUnique(PStr("Staff"), 3));
  EXPECT_TRUE(IsAccountNameUnique(PStr("Staff"), -11));
  EXPECT_EQ(AccountIdOfIndex(2), 1);
}

TEST_F(SecurityTest, MembershipFollowsNestedListsAndCyclesEnd) {
  OpenStandard();
  VSecurityToken* clerk = Token(3, "u3");
  ASSERT_NE(clerk, nullptr);
  struct Case {
    int16_t group;
    bool in;
  } cases[] = {{0, true},    {1, true},    {2, false},   {-11, true}, {-12, true},
               {-13, false}, {-14, false}, {-15, false}, {3, false},  {-1, false}};
  for (const Case& c : cases) EXPECT_EQ(clerk->IsInGroup(c.group), c.in) << c.group;
  EXPECT_EQ(clerk->UserInfo(), 42);
  EXPECT_FALSE(clerk->IsAdministrator());
  VSecurityToken* designer = Token(1, "secret");
  ASSERT_NE(designer, nullptr);
  EXPECT_TRUE(designer->IsInGroup(-14)) << "the Designer has all access";
  designer->Release();
  clerk->Release();
}

TEST_F(SecurityTest, PasswordsAreCheckedAndWrittenBackInTheStoredForm) {
  OpenStandard();
  EXPECT_EQ(Token(3, "wrong"), nullptr);
  VSecurityToken* clerk = Token(3, "u3");
  ASSERT_NE(clerk, nullptr);
  EXPECT_TRUE(clerk->CheckPassword(nullptr, false));
  EXPECT_FALSE(clerk->SetPassword(PStr("sixteen-letters!")));
  ASSERT_TRUE(clerk->SetPassword(PStr("fifteen-letters")));
  clerk->Release();
  // What the resource layer wrote: scrambled as a whole, the current layout.
  std::vector<uint8_t> users = Get(kAccountsResType, 0);
  const std::string stored(users.begin(), users.end());
  EXPECT_EQ(stored.find("Clerk"), std::string::npos) << "nothing in the clear";
  ScrambleBuffer(users.data(), int32_t(users.size()), SecurityAccountKey());
  EXPECT_EQ(users, AccountsBytes({kUsers[0], kUsers[1], {"Clerk", "fifteen-letters", 0, 42}},
                                 {{3}, {2}}, false));
  // Read again (groups now in the current layout too): the new password holds.
  manager_->Shutdown();
  ASSERT_EQ(manager_->CreateProvider(false), 0);
  ASSERT_EQ(LoadSecurityTables(1), 0);
  EXPECT_EQ(Token(3, "u3"), nullptr);
  VSecurityToken* again = Token(3, "fifteen-letters");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->IsInGroup(-11));
  again->Release();
}

TEST_F(SecurityTest, DamagedUsersResourceIsReportedAndThePreviousTablesStay) {
  OpenStandard();
  std::vector<uint8_t> damaged = AccountsBytes(kUsers, {{3}}, false);
  damaged.resize(damaged.size() - 3);
  Put(kAccountsResType, 0, Scrambled(damaged));
  EXPECT_EQ(LoadSecurityTables(1), kPseudoErrDamaged);
  EXPECT_EQ(gReports, (std::vector<std::pair<int16_t, int16_t>>{{7, kPseudoErrDamaged}}));
  EXPECT_TRUE(SecurityTablesReadFailed());
  EXPECT_EQ(NameOf(SecurityAccountRecord(3)), "Clerk");
  EXPECT_TRUE(ExtIdLookup(15002)) << "the previous lists stay";
  // A damaged groups resource is not reported: what it yielded is kept.
  Put(kAccountsResType, 0, Scrambled(AccountsBytes(kUsers, {}, false)));
  std::vector<uint8_t> groups =
      AccountsBytes({{"Staff", "", 0, 0}, {"Clerks", "", 0, 0}}, {}, false);
  groups.resize(groups.size() - 1);
  Put(kAccountsResType, 1, Scrambled(groups));
  gReports.clear();
  EXPECT_EQ(LoadSecurityTables(1), 0);
  EXPECT_TRUE(gReports.empty());
  EXPECT_FALSE(SecurityTablesReadFailed());
  EXPECT_EQ(NameOf(SecurityAccountRecord(-11)), "Staff");
  EXPECT_FALSE(SecurityAccountRecord(-12));
  EXPECT_EQ(LoadSecurityTables(3), 0) << "mode 3 reads nothing";
}

TEST_F(SecurityTest, AnOlderStructureKeepsALongUsersResourceInTheClear) {
  std::vector<uint8_t> dir(78, 0);
  dir[4] = 9;
  Put(TbxFourCC("PRQz"), 0, dir);
  std::vector<Account> many(300, Account{"User", "", 0, 0});
  many[299].name = "Last";
  Put(kAccountsResType, 0, AccountsBytes(many, {}, false));
  ASSERT_EQ(manager_->CreateProvider(false), 0);
  ASSERT_EQ(LoadSecurityTables(1), 0);
  EXPECT_EQ(NameOf(SecurityAccountRecord(300)), "Last");
}

TEST_F(SecurityTest, DeletionRules) {
  OpenStandard();
  struct Case {
    int16_t actor;
    const char* password;
    int16_t target;
    int16_t want;
  } cases[] = {
      {2, "adm", 3, kSecurityErrNotAllowed},   // the Administrator deletes no user
      {2, "adm", -11, 0},                      // but may delete a group
      {3, "u3", -12, kSecurityErrNotAllowed},  // a plain user deletes nothing
      {1, "secret", 3, 0},
      {1, "secret", 3, kSecurityErrNoAccount},  // already deleted
      {1, "secret", 0, kSecurityErrNoAccount},
  };
  for (const Case& c : cases) {
    VSecurityToken* actor = Token(c.actor, c.password);
    ASSERT_NE(actor, nullptr) << c.actor;
    ASSERT_TRUE(manager_->SetCurrentToken(actor, false));
    actor->Release();
    EXPECT_EQ(manager_->DeleteAccount(c.target), c.want) << c.actor << " " << c.target;
  }
  EXPECT_FALSE(manager_->AccountExists(3));
  EXPECT_TRUE(SecurityAccountIsDeleted(3));
  EXPECT_EQ(Token(3, "u3"), nullptr) << "a deleted user's password no longer passes";
  manager_->Shutdown();
  ASSERT_EQ(manager_->CreateProvider(false), 0);
  ASSERT_EQ(LoadSecurityTables(1), 0);
  EXPECT_EQ(AccountStateOf(SecurityAccountRecord(3)), kAccountDeletedState) << "saved";
  EXPECT_TRUE(SecurityAccountIsDeleted(-11));
}

TEST_F(SecurityTest, WithoutATokenOnlyAnUnprotectedDatabasePasses) {
  OpenStandard();
  EXPECT_FALSE(UserHasAccess(0, nullptr));
  EXPECT_FALSE(SecurityCurrentUserIsSuper());
  EXPECT_FALSE(SecurityCurrentUserIsDesigner());
  EXPECT_FALSE(SecurityCheckGroupAccess());
  EXPECT_TRUE(SecurityCheckSecondGroupAccess()) << "second group 0";
  gStructureOpen = false;
  EXPECT_TRUE(UserHasAccess(-11, nullptr));
  EXPECT_TRUE(SecurityCurrentUserIsSuper());
  EXPECT_FALSE(SecurityCheckGroupAccess()) << "no structure, nothing to check against";
  gStructureOpen = true;
  // No users: open access, every process runs as user 1.
  OpenDatabase({}, {}, {{"Staff", "", 0, 0}}, {});
  EXPECT_TRUE(manager_->provider()->IsOpenAccess());
  EXPECT_TRUE(UserHasAccess(-11, nullptr));
  EXPECT_EQ(SecurityCurrentUserId(), 1);
  VSecurityToken* one = Token(1, nullptr);
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(one->IsInGroup(-11));
  one->Release();
}

TEST_F(SecurityTest, ABoundPasswordModuleIsNeverLoaded) {
  EXPECT_EQ(LoadPasswordModule(false), 0);
  Put(TbxFourCC("PWxx"), 0, {5, 0});
  EXPECT_EQ(LoadPasswordModule(false), kSecurityErrModuleMismatch);
  EXPECT_EQ(LoadPasswordModule(true), 0);
  EXPECT_EQ(manager_->CreateProvider(false), kSecurityErrModuleMismatch);
  EXPECT_FALSE(PasswordModuleLoaded());
  unsigned char name[256] = {3, 'a', 'b', 'c'};
  int16_t value = 9;
  EXPECT_FALSE(ExternalUserInfo(1, name, &value));
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(value, 0);
}

TEST_F(SecurityTest, TheAccountKeyIsASetting) {
  ASSERT_EQ(SettingsSet(kAccountKeySetting, "AnotherKey"), 0);
  SecurityLoadKeySettings();
  EXPECT_EQ(
      std::string(reinterpret_cast<const char*>(SecurityAccountKey() + 1), SecurityAccountKey()[0]),
      "AnotherKey");
  OpenStandard();  // scrambled with the key in use
  VSecurityToken* clerk = Token(3, "u3");
  ASSERT_NE(clerk, nullptr);
  ASSERT_TRUE(clerk->SetPassword(PStr("next")));
  clerk->Release();
  manager_->Shutdown();
  ASSERT_EQ(manager_->CreateProvider(false), 0);
  ASSERT_EQ(LoadSecurityTables(1), 0) << "the writer used the same key";
  VSecurityToken* again = Token(3, "next");
  EXPECT_NE(again, nullptr);
  if (again) again->Release();
}

// ---- Tokens of processes ----

constexpr int kSlots = 4;
std::array<int16_t, kSlots> gSeenUser;
std::array<bool, kSlots> gSeenAccess;
bool gLoginNow = false;

// Records, every stretch, who the process runs as; slot 0 also logs user 3
// in for every process when asked.
void Watch(int slot) {
  for (;;) {
    if (slot == 0 && gLoginNow) {
      gLoginNow = false;
      VSecurityToken* token = GetSecurityManager()->GetUserToken(3, PStr("u3"), false);
      GetSecurityManager()->SetCurrentToken(token, true);
      token->Release();
    }
    gSeenUser[size_t(slot)] = SecurityCurrentUserId();
    gSeenAccess[size_t(slot)] = UserHasAccess(-11, nullptr);
    ProcessYield();
  }
}

class SecurityProcessTest : public SecurityTest {
 protected:
  int16_t Spawn(int slot, int32_t kind) {
    process_test::PendingBody() = [slot] { Watch(slot); };
    const int16_t task = NewProcess(&process_test::RunBody, -1, 0x40000, nullptr, false, kind);
    return TaskUserAt(task)->processNumber;
  }
  static void Rounds(int n) {
    for (int i = 0; i < n; ++i) ProcessScheduleRound(true);
  }
};

TEST_F(SecurityProcessTest, LoginReachesUserProcessesAndBackgroundOnesInheritFromTheirCreator) {
  OpenStandard();
  gSeenUser.fill(0);
  const int16_t app = Spawn(0, kTaskKindApplication);
  const int16_t flush = Spawn(1, kTaskKindCacheFlush);
  const int16_t other = Spawn(2, -2);
  Rounds(1);
  EXPECT_EQ(gSeenUser[0], kSecurityNoUser) << "no login yet";
  EXPECT_FALSE(gSeenAccess[0]);
  gLoginNow = true;
  Rounds(2);
  EXPECT_EQ(gSeenUser[0], 3);
  EXPECT_TRUE(gSeenAccess[0]);
  EXPECT_EQ(gSeenUser[2], 3) << "a user process gets the login";
  EXPECT_EQ(gSeenUser[1], kSecurityNoUser) << "the cache flush was started by nobody logged in";
  // What the process layer does for a process that the application process
  // starts, and when a process goes.
  const int16_t indexing = Spawn(3, kTaskKindIndexing);
  SecurityProcessStarted(indexing, app);
  Rounds(1);
  EXPECT_EQ(gSeenUser[3], 3);
  SecurityProcessStarted(indexing, flush);
  EXPECT_EQ(manager_->ProcessToken(indexing), nullptr) << "a reused number keeps nothing";
  VSecurityToken* token = manager_->ProcessToken(app);
  const int32_t before = token->GetRefCount();
  SecurityProcessEnded(other);
  EXPECT_EQ(token->GetRefCount(), before - 1);
  EXPECT_EQ(manager_->ProcessToken(other), nullptr);
}

TEST_F(SecurityProcessTest, AProcessStartedByALoggedInProcessCarriesItsToken) {
  OpenStandard();
  SetProcessCreatedHook(&SecurityProcessStarted);
  gSeenUser.fill(0);
  process_test::PendingBody() = [] {
    VSecurityToken* token = GetSecurityManager()->GetUserToken(3, PStr("u3"), false);
    GetSecurityManager()->SetCurrentToken(token, false);
    token->Release();
    // The background process the application process starts (as the cache
    // flush starts the indexing process) runs as the same user.
    process_test::PendingBody() = [] { Watch(3); };
    NewProcess(&process_test::RunBody, -1, 0x40000, nullptr, false, kTaskKindIndexing);
    for (;;) ProcessYield();
  };
  NewProcess(&process_test::RunBody, -1, 0x40000, nullptr, false, kTaskKindApplication);
  Rounds(3);
  EXPECT_EQ(gSeenUser[3], 3);
  SetProcessCreatedHook(nullptr);
}

}  // namespace
