// Security providers: the owners of the account tables, which make tokens.
//
// VSecurityProvider is the interface; VSecurityProvider_Qz serves the
// built-in tables of the structure file ('PAQz' 0 and 1, account_tables.h).
// The external password module is never loaded (security_manager.h), so no
// provider of that module exists.  Providers are shared (IRefCountable): the
// manager and every token of the provider hold one reference each.
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"
#include "shell/security/account_tables.h"

class VSecurityToken;

enum : int16_t {
  kSecurityErrNotAllowed = -9991,
  kSecurityErrNoAccount = -9979,
  kSecurityErrModuleMismatch = -9936,
};

class VSecurityProvider : public VObject, public IRefCountable {
 public:
  VSecurityProvider() = default;
  ~VSecurityProvider() override = default;

  virtual bool IsOpenAccess() = 0;
  // A new token (one reference, the caller's) for userId; null when a
  // password is given and the token refuses it.
  virtual VSecurityToken* MakeToken(int16_t userId, TbxConstPString password, bool scrambled) = 0;
  virtual bool FindAccountByName(TbxConstPString name, int16_t* id) = 0;
  virtual bool TokensComputeGroups() = 0;
  virtual int16_t DeleteAccount(int16_t id) = 0;
  virtual bool AccountExists(int16_t id) = 0;
  virtual void TokenChanged(VSecurityToken* /*token*/) {}
  virtual void Reserved() {}
};

class VSecurityProvider_Qz : public VSecurityProvider {
 public:
  // With empty, four empty tables; otherwise, when a process is running, the
  // tables of the open structure (ReadAccountTables; on failure empty ones).
  explicit VSecurityProvider_Qz(bool empty);
  // Wipes and frees the tables.
  ~VSecurityProvider_Qz() override;

  // No users, or user 1 with an empty password.
  bool IsOpenAccess() override;
  VSecurityToken* MakeToken(int16_t userId, TbxConstPString password, bool scrambled) override;
  // The first non-deleted user whose name equals name (collated comparison,
  // never a pattern), else the first such group; *id -1 and false when none.
  bool FindAccountByName(TbxConstPString name, int16_t* id) override;
  bool TokensComputeGroups() override { return true; }
  // 0; -9991 when the running process's user has no full access, or is the
  // Administrator and id is a user; -9979 when id names no live account.  On
  // 0 the account is marked deleted and the accounts are saved; when the
  // save fails the account is live again and the save's code is answered.
  int16_t DeleteAccount(int16_t id) override;
  // True for an account of the tables that is not deleted.
  bool AccountExists(int16_t id) override;

  AccountTables& tables() { return tables_; }
  // Writes both account resources (scrambled) through the resource layer's
  // SaveUsersAndGroups, then the structure's changes (SecurityHooks).  0, or
  // the code of the first step that failed.
  int16_t SaveAccounts();
  // Writes both account resources from the tables as they are, without the
  // structure's changes: after a failed save and a restore, the resource map
  // holds what memory holds again.  0 or the code of the failed write.
  int16_t WriteAccountResources();

 private:
  AccountTables tables_;
};

// Reads 'PAQz' 0 and 1 of the open structure into *into (replacing what it
// held only on success).  0; a code when 'PAQz' 0 cannot be read or parsed:
// the error is reported (report_error hook with number 7), the partial data
// are wiped and *into is left as it was.  Faults in 'PAQz' 1 are not
// reported: what it yielded is kept.  Raises the security data version on
// success.  The descrambled bytes are wiped before return.
int16_t ReadAccountTables(AccountTables* into);

// The users ('PAQz' 0) and groups ('PAQz' 1) resources of the tables being
// saved (or of the manager's provider), unscrambled, in new handles for the
// resource layer's SaveUsersAndGroups (its StructureAccountHooks); null when
// there is no provider or memory is short.
TbxHandle SecurityUserRecordsResource();
TbxHandle SecurityGroupRecordsResource();
