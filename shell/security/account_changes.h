// What the users and groups commands ask of the security layer: the live
// test, deletion, name and right checks, new accounts, the group numbers of
// the plug-in access groups, and saving with a way back.
//
// Account ids as in account_tables.h; "groups" here are the member lists
// (15001 ... and -15001 ...), whose group number is the list's position on
// its side, negative for the group side (group number n names list
// 15000 + n, or -15000 + n for n < 0).
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"
#include "shell/security/account_tables.h"

// The open database's tables (the manager's provider's); null without one.
AccountTables* SecurityTables();

// Whether the external password module has taken over logins: never, since
// the module is never loaded (security_manager.h).
bool ExternalPasswordModuleActive();

// The manager's test: a user or group of the tables that is not deleted.
bool SecurityAccountIsLive(int16_t id);
// The manager's deletion (VSecurityProvider_Qz::DeleteAccount): 0 or its
// code; -1 without a manager or provider.
int16_t SecurityDeleteAccount(int16_t id);
// True when no other live user or group (other than id; 0 for a new
// account) has that name.
bool SecurityNameIsFree(TbxConstPString name, int16_t id);
// The right to change user 1: the running process's user is the Designer
// (or nothing is protected).
bool SecurityFirstUserTest();

// A new user record appended to the first table (ids 1 ...) or the second
// (-11 ...); its id, 0 without tables, when memory is short or the table is
// full (ids stay below the member lists: 1..15000 and -11..-15000).
int16_t SecurityNewUser(bool secondTable);
// A new group (member list) appended to the first side (15001 ...) or the
// second (-15001 ...); its id, 0 as above.
int16_t SecurityNewGroup(bool secondTable);

// The group of a position among the groups, first side then second
// (position 2 is the first group of the first side): 1 ... for the first
// side, -1 ... for the second; 0 for positions 0 and 1.
int16_t SecurityGroupNumberFromPosition(int16_t position);
// The position (as above) of the first group whose name equals name (byte
// comparison); 0 when none.
int16_t SecurityGroupPositionOfName(TbxConstPString name);
// The account id of a group number (15000 + n, or -15000 + n), 0 for 0.
int16_t SecurityGroupIdOfNumber(int16_t number);

// Writes both account resources (scrambled) and the structure's changes,
// and marks the security data changed (memberships are computed again).
// 0, or the code of the step that failed; -1 without tables.
int16_t SecuritySaveAccounts();
// After a failed save and SecurityTablesBackup::Restore: writes both account
// resources again from the restored tables (not the structure's changes), so
// that a later save of anything writes the old accounts, not the failed
// change.  0, or the code of the failed write; -1 without tables.
int16_t SecurityRewriteAccounts();

// A copy of the tables taken before a change; Restore puts it back (when a
// save failed, so that memory keeps what the file holds).  Taking it fails
// only when memory is short or there are no tables.
class SecurityTablesBackup {
 public:
  SecurityTablesBackup() = default;
  SecurityTablesBackup(const SecurityTablesBackup&) = delete;
  SecurityTablesBackup& operator=(const SecurityTablesBackup&) = delete;

  bool Take();
  void Restore();

 private:
  AccountTables copy_;
  bool taken_ = false;
};
