// What opening a database asks of the security layer, which lies above the
// maintenance operations (the shell installs these routines at start-up).
//
// Every routine is optional.  Absent, the provider and the tables are taken as
// made and read, but nobody is logged in: without the security layer no login,
// token or super user is available, so an opening is refused.
#pragma once

#include <cstdint>

struct DatabaseOpenHooks {
  // Makes the security provider of the structure just opened.  0 or the code;
  // 4 and -128 end the opening without a report.  Absent: 0.
  int16_t (*create_provider)() = nullptr;
  // Reads the users and groups of the structure.  0 or the code.  Absent: 0.
  int16_t (*load_security_tables)() = nullptr;
  // True when the account tables could not be read.  Absent: false.
  bool (*account_tables_unreadable)() = nullptr;
  // True when the structure has users and the Designer (user 1) has a
  // non-empty password.  Absent: false.
  bool (*designer_has_password)() = nullptr;
  // Asks for the Designer's token, with password (zero-terminated, the
  // caller's; null: without a password), and makes it the token of every
  // process.  True when a token was given.  The password is neither kept nor
  // shown.  Absent: false (no login is available).
  bool (*login_designer)(const char* password) = nullptr;
  // The login dialog of an opening: a person names a user and a password.
  // True when someone logged in.  Absent: false.
  bool (*login_at_open)() = nullptr;
  // Whether the running process holds a security token.  Absent: false.
  bool (*has_token)() = nullptr;
  // Whether the running process's user is the super user.  Absent: false.
  bool (*is_super_user)() = nullptr;
  // Releases the running process's token and logs the security manager out
  // (the end of the database's use).  Absent: nothing.
  void (*logout)() = nullptr;
  // The structure's own settings of the layers above, read once every opening
  // step has succeeded (the scheduler preset, the fonts, the constants),
  // each written with its default when missing.  Absent: nothing.
  void (*structure_opened)() = nullptr;
  // Starts the database cache again, sized by the structure's 'mem!'
  // settings (the structure is the current file); on failure the cache
  // memory is released and false returned (the person was told).  Absent:
  // the cache stays as it is (true).
  bool (*start_cache)() = nullptr;
  // The structure's files are being closed: what the layers above keep of
  // them goes.  Absent: nothing.
  void (*structure_closed)() = nullptr;
  // The sort table set in use (stored in the table header block when tables
  // are added to the data file).  Absent: the block keeps its value.
  bool (*current_sort_table_set)(int16_t* setId) = nullptr;
};

void SetDatabaseOpenHooks(const DatabaseOpenHooks& hooks);
const DatabaseOpenHooks& GetDatabaseOpenHooks();

// The calls opening makes, each falling back as described above.
int16_t DbCreateProvider();
int16_t DbLoadSecurityTables();
bool DbAccountTablesUnreadable();
bool DbDesignerHasPassword();
bool DbLoginDesigner(const char* password);
bool DbLoginAtOpen();
bool DbHasToken();
bool DbIsSuperUser();
void DbLogout();
void DbStructureOpened();
bool DbStartCache();
void DbStructureClosed();
