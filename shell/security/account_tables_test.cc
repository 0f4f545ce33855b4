// The stored form of users and groups: both layouts, damage, the writer's
// layout read back, and the scrambling routine.
#include "shell/security/account_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_errors.h"
#include "shell/security/security_keys.h"
#include "shell/security/security_test_support.h"

namespace {

using namespace security_test;

std::string NameOf(TbxHandle record) {
  unsigned char name[256];
  AccountNameOf(record, name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

struct Parsed {
  std::vector<TbxHandle> accounts, lists;
  ~Parsed() {
    for (TbxHandle h : accounts) DisposeWipedHandle(h);
    for (TbxHandle h : lists) DisposeWipedHandle(h);
  }
};

TEST(ScrambleBufferTest, XorsWithKeyBytesInTurnAndUndoesItself) {
  const unsigned char key[] =
      "\x03"
      "abc";
  uint8_t data[5] = {0, 0, 0, 0, 0xFF};
  ScrambleBuffer(data, 5, key);
  EXPECT_EQ(data[0], 'a');
  EXPECT_EQ(data[2], 'c');
  EXPECT_EQ(data[3], 'a') << "the key starts over after its last byte";
  EXPECT_EQ(data[4], 0xFF ^ 'b');
  ScrambleBuffer(data, 5, key);
  EXPECT_EQ(std::vector<uint8_t>(data, data + 5), (std::vector<uint8_t>{0, 0, 0, 0, 0xFF}));
  const unsigned char empty[] = "\x00";
  ScrambleBuffer(data, 5, empty);
  ScrambleBuffer(data, 0, key);
  EXPECT_EQ(data[4], 0xFF) << "an empty key or length 0 changes nothing";
}

TEST(AccountTablesTest, BothLayoutsReadIntoFullRecords) {
  const std::vector<Account> accounts = {{"Designer", "pw", 0, 7}, {"Admin", "", 0, -3}};
  const std::vector<std::vector<int16_t>> lists = {{1, 2}, {15001}};
  for (bool old : {false, true}) {
    const std::vector<uint8_t> bytes = AccountsBytes(accounts, lists, old);
    Parsed p;
    ASSERT_EQ(ParseAccountsResource(bytes.data(), int32_t(bytes.size()), &p.accounts, &p.lists), 0)
        << old;
    ASSERT_EQ(p.accounts.size(), 2u);
    ASSERT_EQ(p.lists.size(), 2u);
    EXPECT_EQ(TbxHandleGetSize(p.accounts[0]), kAccountRecordSize);
    EXPECT_EQ(NameOf(p.accounts[1]), "Admin");
    EXPECT_EQ(AccountInfoOf(p.accounts[0]), 7) << "the information value is at 108 in both";
    EXPECT_EQ(AccountInfoOf(p.accounts[1]), -3);
    std::vector<int16_t> members;
    ASSERT_TRUE(MemberListMembers(p.lists[1], &members));
    EXPECT_EQ(members, std::vector<int16_t>{15001});
    // The written layout (current) reads back to the same records.
    TbxHandle built = BuildAccountsResource(p.accounts, p.lists);
    ASSERT_TRUE(built);
    std::vector<uint8_t> again(size_t(TbxHandleGetSize(built)));
    {
      const HandleStateSaver locked(built);
      std::memcpy(again.data(), locked.data(), again.size());
    }
    DisposeWipedHandle(built);
    EXPECT_EQ(again, AccountsBytes(accounts, lists, false)) << old;
  }
}

TEST(AccountTablesTest, DamagedDataGivesTheDamageCodeAndKeepsWhatCameBefore) {
  const std::vector<uint8_t> good = AccountsBytes({{"A", "", 0, 0}}, {{1}, {1, 1}}, false);
  struct Case {
    const char* name;
    size_t cutTo;  // 0: keep the size
    size_t at;     // byte to set (with value) when cutTo is 0
    uint8_t value;
    size_t accounts;  // what stays parsed
    size_t lists;
  } cases[] = {
      {"head cut short", 5, 0, 0, 0, 0},
      {"negative account count", 0, 3, 0x80, 0, 0},
      {"account record cut", 6 + 100, 0, 0, 0, 0},
      {"list count word disagrees with the record", 0, 6 + 112, 2, 1, 0},
      {"second list runs past the end", good.size() - 1, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    if (c.cutTo) bytes.resize(c.cutTo);
    else bytes[c.at] = c.value;
    Parsed p;
    EXPECT_EQ(ParseAccountsResource(bytes.data(), int32_t(bytes.size()), &p.accounts, &p.lists),
              kPseudoErrDamaged)
        << c.name;
    EXPECT_EQ(p.accounts.size(), c.accounts) << c.name;
    EXPECT_EQ(p.lists.size(), c.lists) << c.name;
  }
  Parsed empty;
  EXPECT_EQ(ParseAccountsResource(nullptr, 0, &empty.accounts, &empty.lists), 0);
}

TEST(AccountTablesTest, IdsMapToRecordsAndLists) {
  AccountTables t;
  const std::vector<uint8_t> users =
      AccountsBytes({{"U1", "", 0, 0}, {"U2", "", 0, 0}}, {{1}}, false);
  const std::vector<uint8_t> groups = AccountsBytes({{"G1", "", 0, 0}}, {{2}, {1}}, false);
  ASSERT_EQ(ParseAccountsResource(users.data(), int32_t(users.size()), &t.users, &t.userLists), 0);
  ASSERT_EQ(ParseAccountsResource(groups.data(), int32_t(groups.size()), &t.groups, &t.groupLists),
            0);
  EXPECT_EQ(NameOf(t.AccountRecord(2)), "U2");
  EXPECT_EQ(NameOf(t.AccountRecord(-11)), "G1");
  for (int16_t none : {0, -1, -10, 3, -12}) EXPECT_FALSE(t.AccountRecord(none)) << none;
  EXPECT_TRUE(t.MemberList(15001));
  EXPECT_TRUE(t.MemberList(-15002));
  for (int16_t none : {15000, 15002, -15000, -15003}) EXPECT_FALSE(t.MemberList(none)) << none;
}

}  // namespace
