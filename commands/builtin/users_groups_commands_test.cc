// The users and groups commands over a structure file's accounts: lists and
// reads, who may change what (error 106 with -9937 or -9979), changes saved
// into the structure and read back, a failed save answered 0 with the tables
// as the file holds them, and the plug-ins' access groups.
#include "commands/builtin/users_groups_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "commands/host/plugin_table.h"
#include "language/interpreter/error_reports.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_script.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/resource_access.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/runtime/settings_store.h"
#include "processes/process_test_support.h"
#include "shell/security/account_changes.h"
#include "shell/security/security_keys.h"
#include "shell/security/security_manager.h"
#include "shell/security/security_test_support.h"

namespace {

using command_test::P;
using security_test::Account;
using security_test::AccountsBytes;
using security_test::Scrambled;

struct StructureFiles : pseudo_test::PseudoTest {
  void TestBody() override {}
  using PseudoTest::Create;
  using PseudoTest::dir_;
  using PseudoTest::SetUp;
  using PseudoTest::TearDown;
};

int16_t gSaveFailure = 0;
int16_t SaveChanges() { return gSaveFailure; }

std::string NameOf(TbxHandle record, int32_t at = kAccountName) {
  unsigned char name[256];
  RecordStringOf(record, at, kAccountNameSlot, name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

void Put(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
  TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  ASSERT_EQ(PseudoAddResource(h, type, id), kNoErr);
}

// Users Designer (1), Admin (2), Clerk (3), Gone (4, deleted); second-table
// user Guest (-11).  Groups: Staff (15001: Clerk, Gone and group -15001,
// owned by Clerk), Board (15002: Admin); Outside (-15001: Guest, owned by 2).
class UsersGroupsTest : public command_test::CommandTest {
 protected:
  void SetUp() override {
    tbx::ResetScript();
    lang::SignalError(106, -1);  // the first error dialog keeps a handle of its own
    RuntimeErrorCode = 0;
    // Everything below is made after the handles are counted and freed
    // before they are counted again.
    CommandTest::SetUp();
    files_.SetUp();
    SetIniFolder((std::filesystem::temp_directory_path() / "qz_no_such_settings_folder").string());
    ProcessManagerInit();
    SettingsStoreSetFolder(files_.dir_ + "/settings");
    SecurityLoadKeySettings();
    StructureAccountHooks structure;
    structure.user_records = SecurityUserRecordsResource;
    structure.group_records = SecurityGroupRecordsResource;
    SetStructureAccountHooks(structure);
    SecurityHooks hooks;
    hooks.structure_save_changes = SaveChanges;
    SetSecurityHooks(hooks);
    gSaveFailure = 0;
    ref_ = files_.Create("S.QzB");
    ASSERT_GT(ref_, 0);
    std::vector<uint8_t> dir(78, 0);
    dir[4] = 15;
    Put(TbxFourCC("PRQz"), 0, dir);
    std::vector<uint8_t> users = AccountsBytes({{"Designer", "secret"},
                                                {"Admin", "adm"},
                                                {"Clerk", "u3", 0, 42},
                                                {"Gone", "", kAccountDeletedState}},
                                               {{3, 4, -15001}, {2}}, false);
    NameList(&users, 0, "Staff", 3);
    NameList(&users, 1, "Board", 0);
    Put(kAccountsResType, 0, Scrambled(users));
    std::vector<uint8_t> groups = AccountsBytes({{"Guest", "g"}}, {{-11}}, false);
    NameList(&groups, 0, "Outside", 2);
    Put(kAccountsResType, 1, Scrambled(groups));
    manager_ = SecurityManagerInit();
    ASSERT_EQ(manager_->CreateProvider(false), 0);
    ASSERT_EQ(LoadSecurityTables(1), 0);
    PluginTable().clear();
    SetVar("OK", MakeLongCell(-1));
  }
  void TearDown() override {
    RuntimeErrorCode = 0;
    PluginTable().clear();
    SecurityManagerExit();
    ProcessManagerShutdown();
    SetSecurityHooks(SecurityHooks{});
    SetStructureAccountHooks(StructureAccountHooks{});
    SecurityLoadKeySettings();
    SettingsStoreSetFolder("");
    SetIniFolder("");
    PseudoCloseResFile(ref_, false);
    files_.TearDown();
    CommandTest::TearDown();
    tbx::ResetScript();
  }

  // Names member list `index` (0-based, in the unscrambled bytes) and sets
  // its owner.
  static void NameList(std::vector<uint8_t>* b, int index, const std::string& name, int16_t owner) {
    size_t at = 6 + size_t(b->at(2) | b->at(3) << 8) * kAccountRecordSize;
    for (int i = 0; i < index; ++i) {
      const uint16_t n = uint16_t(b->at(at) | b->at(at + 1) << 8);
      at += 2 + kMemberListHeadSize + 2 * n;
    }
    (*b)[at + 2] = uint8_t(name.size());
    std::memcpy(b->data() + at + 3, name.data(), name.size());
    std::memcpy(b->data() + at + 2 + kMemberListOwnerAt, &owner, 2);
  }

  void LogIn(int16_t user, const char* password) {
    VSecurityToken* token = manager_->GetUserToken(user, P(password).data(), false);
    ASSERT_NE(token, nullptr) << user;
    ASSERT_TRUE(manager_->SetCurrentToken(token, false));
    token->Release();
  }
  // The tables as the structure file holds them.
  void Reload() {
    manager_->Shutdown();
    ASSERT_EQ(manager_->CreateProvider(false), 0);
    ASSERT_EQ(LoadSecurityTables(1), 0);
  }
  std::vector<int16_t> Members(int16_t group) {
    std::vector<int16_t> m;
    MemberListMembers(ExtIdLookup(group), &m);
    return m;
  }
  void* Long(int32_t v) { return Value(MakeLongCell(v)); }
  void* Text(const std::string& s) { return TextValue(s); }
  void* Date(int16_t d, int16_t m, int16_t y) {
    DateRec r;
    r.day = d;
    r.month = m;
    r.year = y;
    return Value(MakeDateCell(r));
  }
  void LongArray(const std::string& name, const std::vector<int32_t>& values) {
    ValueCell a;
    ASSERT_TRUE(ValueMakeArray(&a, kValLongArray, int32_t(values.size()), false, 0, true));
    for (size_t i = 0; i < values.size(); ++i) {
      const ValueCell v = MakeLongCell(values[i]);
      ArraySetElementAt(&a, int32_t(i + 1), -1, &v);
    }
    SetVar(name, a);
  }
  std::string Elements(const std::string& name) {
    return command_test::ArrayElementsText(Var(name));
  }
  std::string Text(const ValueCell& v) {
    const std::string d = value_test::Describe(v);
    return d.substr(d.find(':') + 1);
  }
  // 612 on user id with the given name and password (the marker when null).
  std::string SetUser(int16_t id, const std::string& name, const char* password,
                      std::vector<void*> more = {}) {
    std::vector<void*> slots = {
        Long(id),      Text(name),
        Text("Start"), password ? Text(password) : Marker(kMarkerObjectName),
        Long(7),       Date(3, 4, 2005)};
    slots.insert(slots.end(), more.begin(), more.end());
    return RunCommand(612, slots, MakeLongCell(-1));
  }

  StructureFiles files_;
  int16_t ref_ = 0;
  VSecurityManager* manager_ = nullptr;
};

TEST_F(UsersGroupsTest, ListsAndReadsLeaveOutDeletedUsersAndNeverShowAPassword) {
  RunCommand(609, {VarParam("names"), VarParam("ids")});
  EXPECT_EQ(Elements("names"), "Designer Admin Clerk Guest");
  EXPECT_EQ(Elements("ids"), "1 2 3 -11");
  RunCommand(610, {VarParam("names"), VarParam("ids")});
  EXPECT_EQ(Elements("names"), "Staff Board Outside");
  EXPECT_EQ(Elements("ids"), "15001 15002 -15001");

  RunCommand(611, {Long(3), VarParam("name"), VarParam("start"), VarParam("pw"), VarParam("logins"),
                   VarParam("last"), VarParam("groups"), VarParam("info")});
  EXPECT_EQ(Text(Var("name")), "Clerk");
  EXPECT_EQ(Text(Var("pw")), "") << "the password is set, but never read back";
  EXPECT_EQ(Elements("groups"), "15001");
  EXPECT_EQ(Text(Var("info")), "42");
  EXPECT_EQ(RuntimeErrorCode, 0);

  RunCommand(613, {Long(15001), VarParam("gname"), VarParam("owner"), VarParam("members")});
  EXPECT_EQ(Text(Var("gname")), "Staff");
  EXPECT_EQ(Text(Var("owner")), "3");
  EXPECT_EQ(Elements("members"), "3 -15001") << "the deleted user is left out";

  // Unknown accounts: empty values and the error.
  for (int16_t unknown : {4, 0, -5, 15001}) {
    RuntimeErrorCode = 0;
    RunCommand(611, {Long(unknown), VarParam("name"), VarParam("start"), VarParam("pw"),
                     VarParam("logins"), VarParam("last")});
    EXPECT_EQ(Text(Var("name")), "") << unknown;
    EXPECT_EQ(RuntimeErrorCode, -9979) << unknown;
  }
  RuntimeErrorCode = 0;
  RunCommand(613, {Long(15009), VarParam("gname"), VarParam("owner")});
  EXPECT_EQ(Text(Var("gname")), "");
  EXPECT_EQ(RuntimeErrorCode, -9979);
  RuntimeErrorCode = 0;

  struct Live {
    int16_t id;
    bool notLive;
  } live[] = {{1, false}, {3, false}, {4, true}, {-11, false}, {-12, true}, {0, true}};
  for (const Live& c : live) {
    EXPECT_EQ(RunCommand(616, {Long(c.id)}), c.notLive ? "6:1" : "6:0") << c.id;
  }
}

TEST_F(UsersGroupsTest, ANewUserIsSavedScrambledAndJoinsTheListedGroups) {
  LogIn(1, "secret");
  LongArray("groups", {15002, -15001, 15009});
  const std::string longName(40, 'n');
  EXPECT_EQ(SetUser(-1, longName, "a-password-longer-than-15", {VarParam("groups"), Long(99)}),
            "9:5");
  EXPECT_EQ(RuntimeErrorCode, 0);
  EXPECT_EQ(SetUser(-2, "Second", "x"), "9:-12");
  Reload();
  const TbxHandle record = SecurityAccountRecord(5);
  EXPECT_EQ(NameOf(record), std::string(31, 'n'));
  EXPECT_EQ(NameOf(record, kAccountSecondText), "Start");
  EXPECT_EQ(RecordShortAt(record, kAccountLogins), 7);
  EXPECT_EQ(RecordShortAt(record, kAccountLastLogin + 4), 2005);
  EXPECT_EQ(AccountInfoOf(record), 99);
  VSecurityToken* user = manager_->GetUserToken(5, P("a-password-long").data(), false);
  ASSERT_NE(user, nullptr) << "the password is kept cut to 15 characters";
  user->Release();
  EXPECT_EQ(Members(15002), (std::vector<int16_t>{2, 5}));
  EXPECT_EQ(Members(-15001), (std::vector<int16_t>{-11, 5}));
  EXPECT_EQ(Members(15001), (std::vector<int16_t>{3, 4, -15001}));
  EXPECT_EQ(NameOf(SecurityAccountRecord(-12)), "Second");

  // The marker keeps the password; the groups array moves the user.
  LongArray("groups", {15001});
  EXPECT_EQ(SetUser(5, "Renamed", nullptr, {VarParam("groups")}), "9:5");
  Reload();
  user = manager_->GetUserToken(5, P("a-password-long").data(), false);
  ASSERT_NE(user, nullptr);
  user->Release();
  EXPECT_EQ(Members(15001), (std::vector<int16_t>{3, 4, -15001, 5}));
  EXPECT_EQ(Members(15002), (std::vector<int16_t>{2}));

  // A name taken, a deleted or unknown user: 0 and -9979, nothing changed.
  struct Refused {
    int16_t id;
    const char* name;
  } refused[] = {{-1, "Clerk"}, {5, "Admin"}, {4, "Gone"}, {6, "Nobody"}, {15001, "X"}};
  for (const Refused& c : refused) {
    RuntimeErrorCode = 0;
    EXPECT_EQ(SetUser(c.id, c.name, "p"), "9:0") << c.id;
    EXPECT_EQ(RuntimeErrorCode, -9979) << c.id;
  }
  RuntimeErrorCode = 0;
  EXPECT_EQ(NameOf(SecurityAccountRecord(5)), "Renamed");
  EXPECT_FALSE(SecurityAccountRecord(-13));
}

TEST_F(UsersGroupsTest, WhoMayChangeWhat) {
  struct Case {
    int16_t actor;
    const char* password;
    int command;  // 612, 614 or 615
    int16_t target;
    int16_t error;  // 0: allowed
  } cases[] = {
      {3, "u3", 612, 3, 0},           // a user changes himself
      {3, "u3", 612, 2, -9937},       // but nobody else
      {3, "u3", 612, -1, -9937},      // and makes no user
      {2, "adm", 612, 3, 0},          // the Administrator changes others
      {2, "adm", 612, 1, -9937},      // but not the Designer
      {1, "secret", 612, 1, 0},       // who changes himself
      {3, "u3", 614, -1, -9937},      // a new group needs the highest level
      {3, "u3", 614, 15001, 0},       // the owner changes his group
      {3, "u3", 614, -15001, -9979},  // nobody else's
      {2, "adm", 614, 15001, 0},      // the highest level changes any
      {2, "adm", 614, -2, 0},
      {3, "u3", 615, -11, -9937},    // deleting needs the highest level
      {1, "secret", 615, 2, -9937},  // users 1 and 2 stay
      {1, "secret", 615, 1, -9937},
      {2, "adm", 615, -11, 0},
  };
  for (const Case& c : cases) {
    LogIn(c.actor, c.password);
    RuntimeErrorCode = 0;
    std::string result;
    if (c.command == 612) {
      unsigned char name[256];
      AccountNameOf(SecurityAccountRecord(c.target), name);
      const std::string keep =
          c.target > 0 ? std::string(reinterpret_cast<char*>(name + 1), name[0]) : "Fresh";
      result = SetUser(c.target, keep, nullptr);
    } else if (c.command == 614) {
      result = RunCommand(614, {Long(c.target), Text("G"), Long(0)}, MakeLongCell(-1));
    } else {
      RunCommand(615, {Long(c.target)});
    }
    EXPECT_EQ(RuntimeErrorCode, c.error) << c.actor << " " << c.command << " " << c.target;
    if (c.command != 615) {
      EXPECT_EQ(result == "9:0", c.error != 0) << c.actor << " " << c.command << " " << c.target;
    }
  }
  RuntimeErrorCode = 0;
  EXPECT_TRUE(SecurityAccountIsDeleted(-11));
  EXPECT_FALSE(SecurityAccountIsDeleted(2));
  // The new group is the Administrator's; its members are the accounts that
  // exist.
  LongArray("members", {3, 4, 77, -15001, 15099});
  EXPECT_EQ(RunCommand(614, {Long(-15002), Text("Mixed"), Long(1), VarParam("members")},
                       MakeLongCell(-1)),
            "9:-15002");
  Reload();
  EXPECT_EQ(NameOf(ExtIdLookup(-15002), 0), "Mixed");
  EXPECT_EQ(RecordShortAt(ExtIdLookup(-15002), kMemberListOwnerAt), 1);
  EXPECT_EQ(Members(-15002), (std::vector<int16_t>{3, -15001}));
}

TEST_F(UsersGroupsTest, BelowTheHighestLevelAUserChangingHimselfJoinsNoGroup) {
  // Clerk (3) is in Staff (15001), not in Board (15002).
  struct Case {
    int16_t actor;
    const char* password;
    std::vector<int32_t> groups;
    int16_t error;
    std::vector<int16_t> staff, board;  // the members afterwards
  } cases[] = {
      {3, "u3", {15001, 15002}, -9937, {3, 4, -15001}, {2}},  // joining Board: refused
      {3, "u3", {15002}, -9937, {3, 4, -15001}, {2}},         // nothing changes
      {3, "u3", {15001}, 0, {4, -15001, 3}, {2}},             // keeping Staff
      {3, "u3", {}, 0, {4, -15001}, {2}},                     // leaving it
      {3, "u3", {15001}, -9937, {4, -15001}, {2}},            // and not back
      {2, "adm", {15001, 15002}, 0, {4, -15001, 3}, {2, 3}},  // the highest level adds him
  };
  for (const Case& c : cases) {
    LogIn(c.actor, c.password);
    RuntimeErrorCode = 0;
    LongArray("groups", c.groups);
    const std::string result = SetUser(3, "Clerk", nullptr, {VarParam("groups")});
    EXPECT_EQ(RuntimeErrorCode, c.error) << c.actor << " " << c.groups.size();
    EXPECT_EQ(result, c.error != 0 ? "9:0" : "9:3");
    EXPECT_EQ(Members(15001), c.staff) << c.actor << " " << c.groups.size();
    EXPECT_EQ(Members(15002), c.board) << c.actor << " " << c.groups.size();
  }
  RuntimeErrorCode = 0;
}

TEST_F(UsersGroupsTest, UserIdsStopBelowTheMemberLists) {
  LogIn(1, "secret");
  int16_t last = 0;
  for (int16_t id; (id = SecurityNewUser(false)) != 0;) last = id;
  EXPECT_EQ(last, 15000);
  for (int16_t id; (id = SecurityNewUser(true)) != 0;) last = id;
  EXPECT_EQ(last, -15000);
  for (int16_t table : {-1, -2}) {
    RuntimeErrorCode = 0;
    EXPECT_EQ(SetUser(table, "Overflow", "p"), "9:0");
    EXPECT_EQ(RuntimeErrorCode, -9979);
  }
  RuntimeErrorCode = 0;
}

TEST_F(UsersGroupsTest, AFailedSaveIsReportedAnsweredZeroAndChangesNothing) {
  LogIn(1, "secret");
  gSaveFailure = -34;
  LongArray("groups", {15002});
  EXPECT_EQ(SetUser(3, "Clark", "new", {VarParam("groups")}), "9:0");
  EXPECT_EQ(RuntimeErrorCode, -34);
  EXPECT_EQ(NameOf(SecurityAccountRecord(3)), "Clerk") << "memory keeps what the file holds";
  EXPECT_EQ(Members(15002), (std::vector<int16_t>{2}));
  RuntimeErrorCode = 0;
  EXPECT_EQ(SetUser(-1, "Newcomer", "p"), "9:0");
  EXPECT_FALSE(SecurityAccountRecord(5)) << "no user was added";
  RuntimeErrorCode = 0;
  EXPECT_EQ(RunCommand(614, {Long(-1), Text("G"), Long(0)}, MakeLongCell(-1)), "9:0");
  EXPECT_EQ(RuntimeErrorCode, -34);
  EXPECT_FALSE(ExtIdLookup(15003));
  RuntimeErrorCode = 0;
  RunCommand(615, {Long(3)});
  EXPECT_EQ(RuntimeErrorCode, -34);
  EXPECT_FALSE(SecurityAccountIsDeleted(3)) << "a deletion that could not be saved";
  RuntimeErrorCode = 0;
  gSaveFailure = 0;
  VSecurityToken* clerk = manager_->GetUserToken(3, P("u3").data(), false);
  ASSERT_NE(clerk, nullptr) << "the old password still holds";
  clerk->Release();

  // The next save of any structure change writes the resources as they are
  // now: they hold the accounts as memory does, never the failed changes.
  Reload();
  EXPECT_EQ(NameOf(SecurityAccountRecord(3)), "Clerk");
  EXPECT_EQ(Members(15002), (std::vector<int16_t>{2}));
  EXPECT_FALSE(SecurityAccountRecord(5));
  EXPECT_FALSE(ExtIdLookup(15003));
  EXPECT_FALSE(SecurityAccountIsDeleted(3));
  clerk = manager_->GetUserToken(3, P("u3").data(), false);
  ASSERT_NE(clerk, nullptr) << "the old password is in the file";
  clerk->Release();
}

TbxHandle NoRecords() { return TbxHandle{}; }

TEST_F(UsersGroupsTest, WhenOneSideCannotBeMadeNeitherIsWritten) {
  LogIn(1, "secret");
  StructureAccountHooks structure;
  structure.user_records = SecurityUserRecordsResource;
  structure.group_records = NoRecords;
  SetStructureAccountHooks(structure);
  EXPECT_EQ(SetUser(3, "Clark", "new"), "9:0");
  EXPECT_NE(RuntimeErrorCode, 0);
  RuntimeErrorCode = 0;
  structure.group_records = SecurityGroupRecordsResource;
  SetStructureAccountHooks(structure);
  Reload();
  EXPECT_EQ(NameOf(SecurityAccountRecord(3)), "Clerk") << "the users' side was left as it was";
}

TEST_F(UsersGroupsTest, PluginAccessGroupsAreKeptInTheStructure) {
  PluginEntry a;
  a.name[0] = 5;
  std::memcpy(a.name + 1, "Chart", 5);
  a.pluginId = 3;
  PluginEntry b;
  b.name[0] = 3;
  std::memcpy(b.name + 1, "Zip", 3);
  b.pluginId = 9;
  b.code = TbxFourCC("ZipP");
  PluginTable() = {a, b};
  LongArray("ids", {});
  RunCommand(847, {VarParam("ids"), VarParam("names")});
  EXPECT_EQ(Elements("names"), "Chart Zip");
  EXPECT_EQ(Elements("ids"), "3 " + std::to_string(int32_t(TbxFourCC("ZipP"))));

  // Without the highest level nothing is set.
  LogIn(3, "u3");
  RunCommand(845, {Long(3), Text("Board")});
  EXPECT_EQ(RuntimeErrorCode, -9937);
  EXPECT_EQ(Text(Var("OK")), "0");
  RuntimeErrorCode = 0;

  LogIn(2, "adm");
  struct Case {
    void* plugin;
    int16_t id;  // its number
    const char* group;
    int16_t stored;  // -100: nothing stored
    const char* ok;
  } cases[] = {
      {Long(3), 3, "Board", 2, "1"},           // the second group of the first side
      {Text("ZipP"), 9, "Outside", -1, "1"},   // the first of the second side
      {Long(3), 3, "", 0, "1"},                // no group
      {Long(4), 3, "Board", -100, "0"},        // no such plug-in
      {Text("ZipP"), 9, "Nobody", -100, "0"},  // no such group
  };
  for (const Case& c : cases) {
    int16_t before = 77;
    ResReadInto(TbxFourCC("grac"), c.id, &before, 2, true);
    RunCommand(845, {c.plugin, Text(c.group)});
    EXPECT_EQ(Text(Var("OK")), c.ok) << c.group;
    int16_t stored = 77;
    ResReadInto(TbxFourCC("grac"), c.id, &stored, 2, true);
    EXPECT_EQ(stored, c.stored == -100 ? before : c.stored) << c.group;
  }
  TbxHandle grac;
  ASSERT_EQ(ResGetCopy(TbxFourCC("grac"), 9, &grac, true), 0);
  EXPECT_EQ(TbxHandleGetSize(grac), 4) << "made with 4 bytes";
  TbxHandleDispose(grac);

  // Reading back: -2 names group -15002, which does not exist (empty); -1
  // names Outside.
  EXPECT_EQ(RunCommand(846, {Text("ZipP")}), "2:Outside");
  EXPECT_EQ(Text(Var("OK")), "1");
  const int16_t minusTwo = -2;
  ASSERT_EQ(ResWrite(TbxFourCC("grac"), 9, &minusTwo, 2, true), 0);
  LogIn(1, "secret");
  RunCommand(614, {Long(-2), Text("Second"), Long(0)}, MakeLongCell(-1));
  EXPECT_EQ(RunCommand(846, {Long(9)}), "2:Second");
  EXPECT_EQ(RunCommand(846, {Long(3)}), "2:");
  EXPECT_EQ(Text(Var("OK")), "1");
  RunCommand(846, {Long(5)});
  EXPECT_EQ(Text(Var("OK")), "0");
}

}  // namespace
