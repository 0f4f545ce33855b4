#include "maintenance/database/open_database.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/cache/cache_flush.h"
#include "engine/cache/cache_manager.h"
#include "engine/cache/index_page_cache.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/table_list.h"
#include "engine/records/table_list_load.h"
#include "maintenance/database/data_file_choice.h"
#include "maintenance/database/database_open_hooks.h"
#include "maintenance/database/indexed_fields.h"
#include "maintenance/check/check_log.h"
#include "maintenance/database/structure_check_hook.h"
#include "maintenance/database/structure_modules.h"
#include "maintenance/database/structure_settings.h"
#include "maintenance/database/login_for_database.h"
#include "maintenance/database/missing_tables.h"
#include "maintenance/database/net_components.h"
#include "maintenance/database/opening_run_settings.h"
#include "maintenance/open/database_files.h"
#include "maintenance/open/open_data_file.h"
#include "maintenance/open/prefs_xml_data.h"
#include "maintenance/registers/companion_files.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_windows.h"
#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/string_lists.h"

int16_t DatabaseOpen = 0;

namespace {

constexpr TbxResType kDescriptionType = TbxFourCC("PRQz");
constexpr TbxResType kNamesType = TbxFourCC("WNQz");
constexpr TbxResType kLookType = TbxFourCC("Look");
constexpr TbxResType kVersionRangeType = TbxFourCC("VEQz");
constexpr TbxResType kComparisonType = TbxFourCC("cmps");
constexpr TbxResType kFlushWindowType = TbxFourCC("WFSH");
constexpr TbxResType kTableFieldsType = TbxFourCC("FIQz");
constexpr TbxResType kMenuBarType = TbxFourCC("BAQz");
constexpr OSType kStructureType = TbxFourCC("BAS5");
constexpr OSType kApplicationType = TbxFourCC("APPL");

constexpr int32_t kDescriptionMinBytes = 78;
constexpr int32_t kDescriptionVersion = 4;
constexpr int32_t kDescriptionFormatMark = 10;
constexpr int32_t kDescriptionOptions = 3;
constexpr uint8_t kCurrentStructureVersion = 15;
constexpr uint8_t kOldStructureVersion = 9;
constexpr int16_t kFormatMark = 4444;
constexpr uint8_t kNewLookValue = 3;

bool gComparisonDiffered = false;
bool gIndexesToRebuild = false;
// The files closes could not write (DatabaseCloseFailures).
std::vector<DatabaseCloseFailure> gCloseFailures;

std::string ListItem(int16_t list, int16_t item) {
  unsigned char text[256] = {};
  GetIndString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// An attention alert with item `item` of 'STR#' list `list` (empty when the
// utility's resource file lacks the list).
void Attention(int16_t list, int16_t item) { Questions().Alert(ListItem(list, item)); }

std::string NameOf(const TbxFileSpec& fileSpec) {
  return std::string(reinterpret_cast<const char*>(fileSpec.name + 1), fileSpec.name[0]);
}

void ReportError(int16_t err, const TbxFileSpec* file) {
  if (err == kFBsyErr && gDatabaseFiles.inUseFile.name[0] != 0) {
    Questions().Alert("The file \"" + NameOf(gDatabaseFiles.inUseFile) +
                      "\" is in use by another run of the program; it was left alone (error " +
                      std::to_string(err) + ").");
    return;
  }
  std::string text = file ? "The file \"" + NameOf(*file) + "\" could not be opened"
                          : std::string("The database could not be opened");
  Questions().Alert(text + " (error " + std::to_string(err) + ").");
}

// The codes of a structure file whose own bytes cannot be read as one (its
// header, map or space table), as against a file that could not be opened.
bool StructureUnreadable(int16_t err) {
  return err == kPseudoErrNotPseudoFile || err == kPseudoErrMapUnreadable ||
         err == kPseudoErrDamaged || err == kPseudoErrSpaceCheck;
}

// Ends a failed opening: reports err (unless told), closes what is open.
int16_t Fail(int16_t err, bool report, const TbxFileSpec* file = nullptr) {
  if (report) ReportError(err, file);
  CloseDatabaseAfterFailure();
  LastOSError = err;
  return err;
}

// A structure the opening cannot load because part of it is damaged: the
// damage is registered in the structure's companion (made when it has none)
// so that the next start offers the repair, and the refusal names it and
// the structure repair, which works on the structure file alone.
bool gRefusedForDamage = false;

int16_t RefuseDamagedStructure(int16_t err, TbxResType type, const std::string& what) {
  gRefusedForDamage = true;
  const std::string name = NameOf(gDatabaseFiles.structureSpec);
  unsigned char pname[256];
  pname[0] = uint8_t(std::min<size_t>(what.size(), 255));
  std::memcpy(pname + 1, what.data(), pname[0]);
  RegisterDamagedStructure(type, 0, 0, pname);
  Questions().Alert("The structure \"" + name + "\" is damaged: " + what + " (error " +
                    std::to_string(err) +
                    "). The structure repair, run on the structure file alone, mends it.");
  return Fail(err, false);
}

// Whether a code of the loading of a structure's tables or menus says that
// the structure is damaged (not that memory ran short).
bool StructureDamage(int16_t err) { return err != kMemFullErr && err != kEngineErrMemory; }

std::vector<uint8_t> BytesOf(TbxHandle h) {
  std::vector<uint8_t> bytes;
  if (!h) return bytes;
  const int32_t size = TbxHandleGetSize(h);
  const void* data = TbxHandleDeref(h);
  if (size > 0 && data)
    bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  return bytes;
}

int16_t Get16(const std::vector<uint8_t>& b, size_t at) {
  int16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

// 'VEQz' 128 of the companion: this program's version must lie in its range.
bool VersionInRange(int16_t companion) {
  if (companion <= 0) return true;
  const int16_t previous = TbxResourceFileCurrent();
  TbxResourceFileUse(companion);
  const std::vector<uint8_t> range = BytesOf(TbxResourceGetLocal(kVersionRangeType, 128));
  if (previous > 0) TbxResourceFileUse(previous);
  if (range.size() < 4) return true;
  return kApplicationVersionNumber >= Get16(range, 0) &&
         kApplicationVersionNumber <= Get16(range, 2);
}

}  // namespace

void EnsureLookResource() {
  if (PseudoGet1Resource(kLookType, 128)) return;
  const TbxHandle h = TbxHandleNew(1);
  if (!h) return;
  *static_cast<uint8_t*>(TbxHandleDeref(h)) = kNewLookValue;
  if (PseudoAddResource(h, kLookType, 128) != kNoErr) TbxHandleDispose(h);
}

namespace {

// Key code 55 of the keyboard map: the Command key.
bool CommandKeyDown() {
  uint8_t keys[16] = {};
  TbxGetKeys(keys);
  return (keys[55 / 8] >> (55 % 8)) & 1;
}

int16_t OpeningStructureCheck() {
  if (gToolPreferences.openingCheck != 2 && !CommandKeyDown()) return 0;
  StructureCheckRequest request;
  request.runAtOnce = 1;
  request.logInFirst = 1;
  request.kind = kStructureCheckKind;
  const int16_t result = CallCheckRepairStructure(request);
  return result == 0 || result == -128 ? int16_t(0) : int16_t(kOpenRefused);
}

// The version and login step: 0, 3 (refused, already told) or 5.
int16_t CheckVersionAndLogin(const std::vector<uint8_t>& description) {
  const uint8_t version = description[kDescriptionVersion];
  if (version == kOldStructureVersion) return kOpenOldVersion;
  if (version == kCurrentStructureVersion) {
    EnsureLookResource();
    if (!LoginForDatabase()) return kOpenRefused;
  } else {
    // No conversion of other versions exists: the super user is refused
    // silently, anyone else is told that the Designer must convert it.
    if (!LoginForDatabase()) return kOpenRefused;
    if (!(DbIsSuperUser() && DbHasToken())) Attention(1012, 23);
    return kOpenRefused;
  }
  if (!DbHasToken() || DbAccountTablesUnreadable()) return kOpenRefused;
  return 0;
}

}  // namespace

bool ComparisonSettingsDiffered() { return gComparisonDiffered; }
bool StructureRefusedForDamage() { return gRefusedForDamage; }
bool DatabaseIndexesToRebuild() { return gIndexesToRebuild; }

int16_t LoadTableFields(TbxHandle* out, int16_t id) {
  *out = TbxHandle{};
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    const TableListEntry* entry = EngineTable(t);
    if (entry && entry->descriptorId == id) *out = entry->descriptor;
  }
  if (!*out) *out = EngineSubtableDescriptor(id);
  return *out ? int16_t(0) : EngineSetError(kOpenRefused);
}

int16_t OpenDatabase(uint8_t, const TbxFileSpec& structure) {
  if (DatabaseOpen) CloseDatabase();
  else if (gDatabaseFiles.structureRef != 0) CloseDatabaseAfterFailure();
  DatabaseOpen = 0;
  gRefusedForDamage = false;
  gComparisonDiffered = false;
  gIndexesToRebuild = false;
  gDatabaseFiles.structureSpec = structure;
  gDatabaseFiles.dataFileUnusable = 0;
  gDatabaseFiles.openedDamaged = 0;
  gDatabaseFiles.inUseFile = TbxFileSpec{};
  gDatabaseFiles.triedDataSpec = TbxFileSpec{};
  EngineClearError();

  // The structure, the manager's structure file.
  const int16_t ref = PseudoOpenResFile(structure, false);
  if (ref <= 0) {
    const int16_t err = ResErrorCode ? ResErrorCode : int16_t(kFnfErr);
    if (err == kFBsyErr) gDatabaseFiles.inUseFile = structure;
    if (StructureUnreadable(err)) {
      // The file opened but its header or map is not a structure file's.
      Questions().Alert("The file \"" + NameOf(structure) +
                        "\" is damaged or is not a structure file (error " + std::to_string(err) +
                        ").");
    } else {
      ReportError(err, &structure);
    }
    LastOSError = err;
    return err;
  }
  gDatabaseFiles.structureRef = ref;
  CPseudoResFile* file = PseudoFindFileByRef(ref);
  OSType type = 0, creator = 0;
  TbxFileGetInfo(structure, &type, &creator);
  if (file) {
    PseudoSetStructureFile(file);
    file->GetCustResFile(kStructureType, creator ? creator : kQzCreator);
  }

  // The companion resource file and the range of versions it allows.
  PseudoSetCurResFile(ref);
  gDatabaseFiles.structureCompanionRef = -1;
  if (type != kApplicationType) {
    const bool readOnly = file && file->readOnly();
    const int16_t companion =
        OpenStructureResourceFile(structure, readOnly ? kTbxReadPerm : kTbxReadWritePerm);
    if (companion > 0) gDatabaseFiles.structureCompanionRef = companion;
  }
  if (!VersionInRange(gDatabaseFiles.structureCompanionRef)) {
    Attention(400, 10);
    return Fail(kOpenOldFormat, false);
  }

  // The security provider and the accounts.
  if (const int16_t err = DbCreateProvider())
    return Fail(err, err != kOpenOldFormat && err != -128);
  // The structure check of every opening ('TOOL' setting 2) or while the
  // Command key is held: damage, or a failed run, ends the opening.
  if (const int16_t err = OpeningStructureCheck()) return Fail(err, false);
  // The cache again, now sized by this structure's 'mem!' settings.
  if (!DbStartCache()) return Fail(kMemFullErr, false);
  EngineClearError();
  DbLoadSecurityTables();

  // The comparison the indexes were built with and the current one.
  const int32_t indexComparison = ResGetLong(kComparisonType, -1, 0);
  const int32_t currentComparison = ResGetLong(kComparisonType, -2, 0);
  gComparisonDiffered = indexComparison != currentComparison;
  gDatabaseFiles.comparisonChanged = gComparisonDiffered ? 1 : 0;

  // The description, its version, the login.
  const std::vector<uint8_t> description = BytesOf(PseudoGet1Resource(kDescriptionType, 0));
  const bool haveNames = PseudoGet1Resource(kNamesType, 0).id != 0;
  if (description.size() < size_t(kDescriptionMinBytes) || !haveNames) {
    Questions().Alert(ListItem(400, 1) + " " + NameOf(structure));
    return Fail(kOpenRefused, false);
  }
  if (const int16_t err = CheckVersionAndLogin(description)) return Fail(err, err != kOpenRefused);
  if (!DbIsSuperUser()) {
    Attention(8007, 1);
    return Fail(kOpenRefused, false);
  }
  if (Get16(description, kDescriptionFormatMark) != kFormatMark)
    return Fail(kOpenBadFormatMark, true);
  // The language's strict conditions: bit 0 of byte 3, inverted (a set bit
  // lets a condition that is no boolean count as false).
  gDatabaseFiles.strictConditions = (description[kDescriptionOptions] & 1) == 0 ? 1 : 0;

  // The structure's modules.
  if (const int16_t err = LoadStructureModules()) return Fail(err, false);

  // The menus' style flags, once per structure.
  if (const int16_t err = UpdateMenuStyleFlags()) return Fail(err, true);

  // The engine's tables and fields.  They are loaded before the data file is
  // opened (which may write the pairing into it), so that a structure whose
  // tables cannot be loaded leaves the data file untouched.
  LastOSError = 0;
  EngineClearError();
  if (const int16_t err = EngineLoadTables(ref)) {
    if (StructureDamage(err))
      return RefuseDamagedStructure(err, kTableFieldsType, "a table's fields cannot be loaded");
    return Fail(err, true);
  }
  PseudoSetCurResFile(ref);

  // The data file.
  uint8_t reindex = 0;
  if (const int16_t err = OpenDatabaseDataFile(structure, &reindex)) {
    if (err == 1 || err == kOpenRefused) return Fail(err, false);
    // The file that failed: the open one, else the one the opening tried.
    const TbxFileSpec& data =
        gDatabaseFiles.dataSpec.name[0] ? gDatabaseFiles.dataSpec : gDatabaseFiles.triedDataSpec;
    return Fail(err, true, data.name[0] ? &data : nullptr);
  }
  PseudoSetCurResFile(ref);
  gIndexesToRebuild = reindex != 0;

  EngineSizeLockAreas(EngineTableCount(), gDataFile.indexCount, int32_t(gDataFile.segments.size()));
  MarkIndexedFields();
  if (!gDatabaseFiles.dataFileUnusable) {
    if (const int16_t err = AddMissingTables()) return Fail(err, true);
    if (gComparisonDiffered) {
      if (const int16_t err = ResPutLong(kComparisonType, -1, currentComparison))
        return Fail(err, true);
    }
  }

  // The table properties, the menu bars, the database and language settings.
  if (const int16_t err = LoadTableProperties()) return Fail(err, false);
  if (const int16_t err = LoadMenuBars()) {
    if (StructureDamage(err))
      return RefuseDamagedStructure(err, kMenuBarType, "its menu bars cannot be loaded");
    return Fail(err, false);
  }
  if (const int16_t err = EnsureDatabaseProperties()) return Fail(err, true);

  // The settings the engine reads at run time ('SGGA' it reads itself), the
  // per-table states, the appearance and the off-screen drawing mode.
  gCacheFlush.showProgress = ResGetByte(kFlushWindowType, -1, 1) != 0;
  ApplyOpeningRunSettings(description);

  PseudoSetCurResFile(ref);
  DbStructureOpened();
  PseudoSetCurResFile(ref);
  ApplyTemporaryFolderSetting();
  ApplyNetworkSettings();
  // The compaction's old data file is only read: the new one remembers the
  // structure once it is in place.
  RememberDatabaseFiles(!UnattendedCompaction());
  DatabaseOpen = 1;
  LastOSError = 0;
  return 0;
}

namespace {

// The data file and its segments, the companion resource file and the
// structure file (written when updateStructure is set).  The structure's
// close result: 0, or the code of the update that could not be written.
OSErr CloseDatabaseFiles(bool updateStructure) {
  ForgetDatabaseLocations();
  DbStructureClosed();
  // The cached index pages are the closing file's: none may outlive it.
  IndexPageCacheDiscard();
  CloseDataSegments();
  DisposeDataPrefs();
  if (gDatabaseFiles.structureCompanionRef > 0)
    TbxResourceFileClose(gDatabaseFiles.structureCompanionRef);
  gDatabaseFiles.structureCompanionRef = -1;
  OSErr result = kNoErr;
  if (gDatabaseFiles.structureRef != 0)
    result = PseudoCloseResFile(gDatabaseFiles.structureRef, updateStructure);
  gDatabaseFiles.structureRef = 0;
  gDatabaseFiles.dataSpec = TbxFileSpec{};
  gDatabaseFiles.strictConditions = 0;
  return result;
}

// What the engine and the opening kept of the database.
void ForgetDatabaseState() {
  EngineClearTables();
  EngineFreeLockAreas();
  ClearFieldRunFlags();
  ForgetStructureSettings();
  ForgetStructureModules();
  DatabaseOpen = 0;
}

}  // namespace

void CloseDatabaseAfterFailure() {
  // Registrations are written as they would have been at once: the damage
  // was met whatever made the opening fail.
  WriteDamageRegisters();
  DbLogout();
  CloseDatabaseFiles(false);
  ForgetDatabaseState();
}

DatabaseCloseFailure CloseDatabase() {
  DatabaseCloseFailure failure;
  // Damage met since the last write of the registers is written down.
  WriteDamageRegisters();
  if (!gDataFile.segments.empty()) {
    CacheFlushNow(true);
    // A flush that failed leaves the data-modified flag raised: the file
    // keeps its unfinished flush state and misses what the cache held.
    if (gDataFile.dataModified && CacheFlushLastResult() != 0) {
      failure.file = gDataFile.segments[0].fileSpec;
      failure.code = CacheFlushLastResult();
    }
  }
  const TbxFileSpec structure = gDatabaseFiles.structureSpec;
  const OSErr structureErr = CloseDatabaseFiles(true);
  if (structureErr != kNoErr && failure.code == 0) {
    failure.file = structure;
    failure.code = structureErr;
    failure.structure = true;
  }
  DbLogout();
  ForgetDatabaseState();
  if (failure.code != 0) gCloseFailures.push_back(failure);
  return failure;
}

const std::vector<DatabaseCloseFailure>& DatabaseCloseFailures() { return gCloseFailures; }
void ClearDatabaseCloseFailures() { gCloseFailures.clear(); }
