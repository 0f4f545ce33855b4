// Security tokens: who a process runs as.
//
// A token stands for one logged-in user of the built-in account tables.  It
// answers whether that user is the Designer (user 1) or the Administrator
// (user 2), checks and changes the user's password, and answers group
// membership from a VSecurityToken_QzInfo computed from the member lists.
// Tokens are shared (IRefCountable, counting from 1): the manager's cache,
// every process that runs as the user and each caller hold one reference.
// A token holds one reference to its provider, so the tables it reads stay
// alive as long as the token.
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

class AccountTables;
class VSecurityProvider_Qz;

// The security data version: raised whenever account tables are loaded or an
// account changes, so that computed memberships are rebuilt.
int32_t SecurityDataVersion();
void SecurityDataChanged();

// The group memberships of one user.
class VSecurityToken_QzInfo : public VObject {
 public:
  VSecurityToken_QzInfo() = default;

  // Recomputes for userId from tables at the current version.  All access
  // for users 0 and 1 and for tables without users; else bit i of the first
  // (second) set when userId can be reached from user-side (group-side)
  // member list i, through nested lists, each list visited at most once per
  // search (so cycles end).  False when memory is short (the info is then
  // unusable).
  bool Build(int16_t userId, const AccountTables& tables);
  // Group 0 and all access pass; g >= 1 tests bit g of the first set, g <= -1
  // bit -g of the second; a bit beyond a set's size is clear.
  bool Test(int16_t group) const;
  int32_t version() const { return version_; }

 private:
  int16_t userId_ = 0;
  std::vector<bool> userSide_;  // index = list number (0 unused)
  std::vector<bool> groupSide_;
  bool allAccess_ = false;
  int32_t version_ = -1;
};

class VSecurityToken : public VObject, public IRefCountable {
 public:
  explicit VSecurityToken(int16_t userId) : userId_(userId) {}
  ~VSecurityToken() override = default;

  int16_t UserId() const { return userId_; }

  virtual bool IsDesigner() = 0;
  virtual bool IsAdministrator() = 0;
  virtual int32_t UserInfo() = 0;
  // A null password passes.  Otherwise the typed password (scrambled here
  // unless already scrambled) must equal the stored one of an existing,
  // non-deleted account.
  virtual bool CheckPassword(TbxConstPString password, bool scrambled) = 0;
  // Stores a new password (plain text, at most 15 characters) and saves the
  // accounts; false when too long or the account has no record.
  virtual bool SetPassword(TbxConstPString password) = 0;
  virtual bool IsInGroup(int16_t group) = 0;

 protected:
  int16_t userId_;
};

class VSecurityToken_Qz : public VSecurityToken {
 public:
  // Takes one reference to provider.  With computeGroups the memberships are
  // computed now; when that fails the token has none and passes group 0 only.
  VSecurityToken_Qz(VSecurityProvider_Qz* provider, int16_t userId, bool computeGroups);
  ~VSecurityToken_Qz() override;

  bool IsDesigner() override;       // user 0 or 1
  bool IsAdministrator() override;  // user 0, 1 or 2
  int32_t UserInfo() override;      // the record's information value; 0 without one
  bool CheckPassword(TbxConstPString password, bool scrambled) override;
  bool SetPassword(TbxConstPString password) override;
  bool IsInGroup(int16_t group) override;

 private:
  VSecurityProvider_Qz* provider_;
  VSecurityToken_QzInfo* info_ = nullptr;  // owned; null: group 0 only
};
