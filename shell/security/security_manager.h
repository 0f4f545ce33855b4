// The security manager: the application's one cache of tokens, the provider
// of the open database, and the token each process runs with.
//
// Every process carries its own token (one reference), kept here by process
// number (process_table.h).  The process layer tells the manager when a
// process starts (SecurityProcessStarted: the new process carries its
// creator's token, or none) and when its entry is freed
// (SecurityProcessEnded).  A process without a token passes no access check
// while a protected database is open; while none is open, or the open one is
// of open access, every check passes.
//
// The external password module is never loaded: LoadPasswordModule answers
// as when the module is missing (-9936 for a database bound to a module, 0
// otherwise), so the built-in provider always serves.
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"
#include "shell/security/security_provider.h"
#include "shell/security/security_token.h"

// What security asks of the layers above it.  Absent members answer as noted.
struct SecurityHooks {
  // Reports error `number` with a code (the language's ReportErrorNumber) and
  // sets the runtime's error flags.  Absent: nobody is told.
  void (*report_error)(int16_t number, int16_t code) = nullptr;
  // Writes the structure's changed resources: 0 or the code.  Absent:
  // nothing, 0.
  int16_t (*structure_save_changes)() = nullptr;
  // Whether a structure is open.  Absent: whether the pseudo resource manager
  // has a structure file.
  bool (*structure_open)() = nullptr;
  // The structure's access group and the second access group taken from it
  // at opening.  Absent: 0.
  int16_t (*structure_access_group)() = nullptr;
  int16_t (*second_access_group)() = nullptr;
};
void SetSecurityHooks(const SecurityHooks& hooks);
const SecurityHooks& GetSecurityHooks();

// The user id answered for a process without a token in a protected database:
// it names no account.
constexpr int16_t kSecurityNoUser = -1;

class VSecurityManager : public VObject {
 public:
  VSecurityManager() = default;
  // Releases the cached tokens, the process tokens and the provider.
  ~VSecurityManager() override;
  VSecurityManager(const VSecurityManager&) = delete;
  VSecurityManager& operator=(const VSecurityManager&) = delete;

  // LoadPasswordModule(doNotBind), then a new built-in provider (replacing
  // the old one; with doNotBind its tables start empty).  The module's result.
  int16_t CreateProvider(bool doNotBind);
  // A token of userId with one reference for the caller, or null: a cached
  // one when it accepts the password, else a new one from the provider (then
  // cached).  Null without a provider.
  VSecurityToken* GetUserToken(int16_t userId, TbxConstPString password, bool scrambled);
  // Makes token the running process's (the previous one released); with
  // toAllProcesses also that of every other process that is not ending and
  // whose kind is 2, 3, 4, -1, -2, -6, -7, -8 or -9.  False for null.
  bool SetCurrentToken(VSecurityToken* token, bool toAllProcesses);
  // The provider's code (-1 without one); on 0 the cached token of id goes.
  int16_t DeleteAccount(int16_t id);
  bool AccountExists(int16_t id);
  // The end of the database's use: releases every cached token, every
  // process's token (they belong to that database) and the provider.
  void Shutdown();

  VSecurityProvider_Qz* provider() const { return provider_; }
  // The token of process n (not retained), null when it has none.
  VSecurityToken* ProcessToken(int16_t process) const;
  // Gives process n the token (retained; null takes its token away).
  void SetProcessToken(int16_t process, VSecurityToken* token);

  // The login dialog's context while one runs (the login dialogs' own).
  VObject* loginDialog = nullptr;

 private:
  std::vector<VSecurityToken*> cache_;                // one reference each
  std::map<int16_t, VSecurityToken*> processTokens_;  // one reference each
  VSecurityProvider_Qz* provider_ = nullptr;          // one reference
};

// The application's manager: made once by SecurityManagerInit (later calls
// return the same one), deleted by SecurityManagerExit; null in between.
VSecurityManager* SecurityManagerInit();
void SecurityManagerExit();
VSecurityManager* GetSecurityManager();

// ---- What the process layer calls ----

// Process `process` has been created by process `creator` (0: the
// scheduler): it carries the creator's token (another reference), or none.
// Call for every new process, before it first runs, so that a reused process
// number never keeps an earlier process's token.
void SecurityProcessStarted(int16_t process, int16_t creator);
// Process `process` is gone: its token is released.
void SecurityProcessEnded(int16_t process);

// ---- The current user ----

// The running process's token (not retained); null when it has none or is
// ending.
VSecurityToken* SecurityCurrentToken();
// The user id of the running process's token; else 1 when the database is of
// open access, no protected database is open or no process exists; else
// kSecurityNoUser.
int16_t SecurityCurrentUserId();
// IsAdministrator / IsDesigner of the running process's token; without one,
// true only when no protected database is open.
bool SecurityCurrentUserIsSuper();
bool SecurityCurrentUserIsDesigner();
// Whether the token (null: the running process's) belongs to group.  Without
// a token: true only when no protected database is open.
bool UserHasAccess(int16_t group, VSecurityToken* token);
// False without an open structure; else UserHasAccess(the structure's group).
bool SecurityCheckGroupAccess();
// True for second group 0 and for a super user; else UserHasAccess(it).
bool SecurityCheckSecondGroupAccess();

// ---- The tables of the open database ----

// LoadSecurityTables(mode): mode 3 does nothing; otherwise the provider's
// tables are read again (ReadAccountTables).  The code (0 for mode 3 or
// without a provider).
int16_t LoadSecurityTables(int16_t mode);
// Whether the last reading of 'PAQz' 0 failed (the login then does nothing).
bool SecurityTablesReadFailed();
TbxHandle SecurityAccountRecord(int16_t id);
// True outside the tables (0 and -1..-10 included) and for a deleted record.
bool SecurityAccountIsDeleted(int16_t id);
// False when a non-deleted user or group other than exceptId has that name
// (byte comparison).
bool IsAccountNameUnique(TbxConstPString name, int16_t exceptId);
TbxHandle ExtIdLookup(int16_t id);
// position - 1 while position <= U + 1, else U - position + 1.
int16_t AccountIdOfIndex(int16_t position);

// ---- The external password module (never loaded) ----

// Reads the bound module code 'PWxx' 0 of the structure unless doNotBind;
// -9936 when the database is bound to a module, else 0.  Loads nothing;
// clears LastOSError.
int16_t LoadPasswordModule(bool doNotBind);
// Always false: no module is loaded.
bool PasswordModuleLoaded();
// Clears the outputs (name empty, value 0) and answers false: no module.
bool ExternalUserInfo(int16_t index, TbxPString name, int16_t* value);

// Shows items 5 and 6 of 'STR#' 56 in the attention alert and sets the
// pending abort code to -9991.
void ShowAbortAlert();
int16_t SecurityPendingAbortCode();
