#include "shell/app/database_services.h"

#include <algorithm>
#include <cstring>

#include "maintenance/database/database_open_hooks.h"
#include "maintenance/database/login_for_database.h"
#include "maintenance/open/data_pairing.h"
#include "maintenance/open/open_data_file.h"
#include "maintenance/segments/data_segments.h"
#include "shell/app/runtime_services.h"
#include "shell/app/special_folders.h"
#include "resources/pseudo/resource_access.h"
#include "shell/app/cache_settings.h"
#include "maintenance/open/database_files.h"
#include "resources/runtime/event_log.h"
#include "shell/app/sort_tables.h"
#include "shell/app/startup_settings.h"
#include "shell/tips/tips_manager.h"
#include "shell/constants/load_constants.h"
#include "processes/schd_resource.h"
#include "shell/security/account_tables.h"
#include "shell/security/security_keys.h"
#include "shell/security/security_manager.h"
#include "shell/security/security_token.h"

namespace {

VSecurityManager* Manager() {
  VSecurityManager* m = GetSecurityManager();
  return m ? m : SecurityManagerInit();
}

int16_t CreateProvider() { return Manager()->CreateProvider(false); }
int16_t LoadTables() { return LoadSecurityTables(0); }
bool TablesUnreadable() { return SecurityTablesReadFailed(); }

bool DesignerHasPassword() {
  const TbxHandle designer = SecurityAccountRecord(1);
  if (!designer.id || AccountIsDeleted(designer)) return false;
  unsigned char password[256] = {};
  AccountPasswordOf(designer, password);
  const bool has = password[0] != 0;
  SecurityWipe(password, sizeof password);
  return has;
}

// The password comes from the environment or a person; it is copied only
// into a length-prefixed buffer that is wiped before it goes.
bool LoginDesigner(const char* password) {
  unsigned char p[256] = {};
  if (password) {
    const size_t n = std::min<size_t>(std::strlen(password), 255);
    p[0] = uint8_t(n);
    std::memcpy(p + 1, password, n);
  }
  VSecurityToken* token = Manager()->GetUserToken(1, password ? p : nullptr, false);
  SecurityWipe(p, sizeof p);
  if (!token) return false;
  const bool made = Manager()->SetCurrentToken(token, true);
  token->Release();
  return made;
}

bool HasToken() { return SecurityCurrentToken() != nullptr; }

// The pairing asks for the opening's login when nobody is logged in yet.
void LoginOnce() {
  if (!HasToken()) LoginForDatabase();
}
bool IsSuper() { return SecurityCurrentUserIsSuper(); }

void Logout() {
  if (VSecurityManager* m = GetSecurityManager()) m->Shutdown();
}

}  // namespace

namespace {

constexpr TbxResType kSchedulerType = TbxFourCC("schd");
constexpr int16_t kSchedulerId = -1;
constexpr int16_t kDefaultSchedulerPreset = 1;
// The event posted when a database has opened, with its name.
constexpr uint32_t kDatabaseOpenedEvent = 2;

// The structure's scheduler preset ('schd' -1), written as preset 1 when the
// structure has none; its fonts ('xfon' 0), saved with the defaults when
// missing; the constants of its 'QzK#' resources; the data side's sort
// tables; the tips of its forms; the opening in the system's event log.
void ReadStructureSettings() {
  UpdateSortTables(true);
  uint8_t stored[kSchdResourceSize] = {};
  if (ResReadInto(kSchedulerType, kSchedulerId, stored, 8, true) == -2) {
    SchdValues values;
    SchdPresetValues(kDefaultSchedulerPreset, &values);
    uint8_t encoded[kSchdResourceSize];
    SchdEncode(values, encoded);
    ResWrite(kSchedulerType, kSchedulerId, encoded, kSchdResourceSize, true);
  }
  if (LoadFontSettings() == -2) SaveFontSettings();
  LoadConstantResources();
  ReadStructureComparisonSettings();
  if (GetDesignTipsManager() == nullptr)
    SetDesignTipsManager(new DesignTipsManager(gDatabaseFiles.structureRef));
  LogEvent(kDatabaseOpenedEvent, {LogArg(gDatabaseFiles.structureSpec.name)});
}

// The tips of a structure that is closed go with it.
void StructureClosed() { SetDesignTipsManager(nullptr); }

// The cache sized by the structure just opened; without one nothing can be
// read, so a failure gives the memory back.
bool StartCache() {
  if (CacheStart()) return true;
  ReleaseCacheMemory();
  return false;
}

// The open database's locations for the special folders, and the data
// file's path remembered in the structure.
void RememberDataPath(const TbxFileSpec& structure, const TbxFileSpec& data) {
  SetDatabaseLocations(&structure, &data);
  RememberDataFilePath();
}
void ForgetLocations() { SetDatabaseLocations(nullptr, nullptr); }

// A data file whose header cannot be read: its segments are defined anew,
// the ones added initialised (or taken back when the dialog is cancelled).
bool DefineSegments() { return SelectSegmentsDialog(true, false); }

bool (*gLoginDialog)() = nullptr;
bool LoginDialog() { return gLoginDialog != nullptr && gLoginDialog(); }

}  // namespace

void InstallDatabaseServices() {
  DatabaseOpenHooks hooks;
  hooks.create_provider = &CreateProvider;
  hooks.load_security_tables = &LoadTables;
  hooks.account_tables_unreadable = &TablesUnreadable;
  hooks.designer_has_password = &DesignerHasPassword;
  hooks.login_designer = &LoginDesigner;
  hooks.has_token = &HasToken;
  if (gLoginDialog != nullptr) hooks.login_at_open = &LoginDialog;
  hooks.is_super_user = &IsSuper;
  hooks.logout = &Logout;
  hooks.structure_opened = &ReadStructureSettings;
  hooks.start_cache = &StartCache;
  hooks.structure_closed = &StructureClosed;
  SetDatabaseOpenHooks(hooks);
  PairingHooks pairing;
  pairing.run_login_once = &LoginOnce;
  pairing.has_login_token = &HasToken;
  pairing.current_user_is_super = &IsSuper;
  SetPairingHooks(pairing);
  OpenDataFileHooks files;
  files.remember_data_path = &RememberDataPath;
  files.forget_locations = &ForgetLocations;
  files.select_segments = &DefineSegments;
  SetOpenDataFileHooks(files);
}

void SetLoginDialogRunner(bool (*run)()) { gLoginDialog = run; }

void RemoveDatabaseServices() {
  SetDatabaseOpenHooks(DatabaseOpenHooks{});
  SetOpenDataFileHooks(OpenDataFileHooks{});
  SetPairingHooks(PairingHooks{});
}
