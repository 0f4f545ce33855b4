#include "maintenance/database/database_open_hooks.h"

namespace {
DatabaseOpenHooks gHooks;
}  // namespace

void SetDatabaseOpenHooks(const DatabaseOpenHooks& hooks) { gHooks = hooks; }
const DatabaseOpenHooks& GetDatabaseOpenHooks() { return gHooks; }

int16_t DbCreateProvider() { return gHooks.create_provider ? gHooks.create_provider() : 0; }
int16_t DbLoadSecurityTables() {
  return gHooks.load_security_tables ? gHooks.load_security_tables() : 0;
}
bool DbAccountTablesUnreadable() {
  return gHooks.account_tables_unreadable && gHooks.account_tables_unreadable();
}
bool DbDesignerHasPassword() {
  return gHooks.designer_has_password && gHooks.designer_has_password();
}
bool DbLoginDesigner(const char* password) {
  return gHooks.login_designer && gHooks.login_designer(password);
}
bool DbLoginAtOpen() { return gHooks.login_at_open && gHooks.login_at_open(); }
bool DbHasToken() { return gHooks.has_token && gHooks.has_token(); }
bool DbIsSuperUser() { return gHooks.is_super_user && gHooks.is_super_user(); }
void DbLogout() {
  if (gHooks.logout) gHooks.logout();
}

void DbStructureClosed() {
  if (gHooks.structure_closed) gHooks.structure_closed();
}

bool DbStartCache() { return gHooks.start_cache ? gHooks.start_cache() : true; }

void DbStructureOpened() {
  if (GetDatabaseOpenHooks().structure_opened) GetDatabaseOpenHooks().structure_opened();
}
