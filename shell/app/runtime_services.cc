#include "shell/app/runtime_services.h"

#include <unistd.h>

#include <string>

#include "kernel/intl/keyboard_host.h"
#include "kernel/intl/keyboard_mapping_file.h"
#include "kernel/system/shared_memory.h"
#include "maintenance/ui/questions.h"
#include "platform/tbx_files.h"
#include "processes/object_watchers.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/resource_access.h"
#include "resources/pseudo/resource_access_utilities.h"
#include "resources/pseudo/table_arrangement.h"
#include "maintenance/progress/thermo.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/runtime/event_log.h"
#include "resources/runtime/resource_wrappers.h"
#include "resources/runtime/settings_store.h"
#include "resources/runtime/string_lists.h"
#include "resources/runtime/text_compare_tables.h"
#include "shell/app/special_folders.h"
#include "shell/security/security_manager.h"
#include "shell/security/security_provider.h"

namespace {

// The event source ('STR#' 33 item 5) and the file of the event texts.
constexpr int16_t kProgramNamesList = 33;
constexpr int16_t kEventSourceItem = 5;
const unsigned char kDefaultEventSource[] = "\007QzTools";
const unsigned char kEventMessageFile[] = "\011QzMSG.DLL";

// The question of an open mark that could not be written ('STR#' 1017 item 39).
constexpr int16_t kResourceQuestionsList = 1017;
constexpr int16_t kOpenUnmarkedItem = 39;

// The extensions folder, the keyboard file's home.
constexpr int16_t kExtensionsFolderKind = 6;

constexpr TbxResType kComparisonType = TbxFourCC("cmps");

std::string ListItem(int16_t list, int16_t item) {
  unsigned char text[256] = {};
  GetIndString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// A file the user may not write opens read-only, so that the open neither
// fails on the permission nor pretends it can write.
bool FileIsNotWritable(const TbxFileSpec& fileSpec) {
  std::string path;
  if (TbxFileSpecToPath(fileSpec, &path) != kNoErr) return false;
  return ::access(path.c_str(), W_OK) != 0;
}

// Unattended, the question is refused, and the opening stops (-128).
bool ConfirmOpenUnmarked() {
  std::string text = ListItem(kResourceQuestionsList, kOpenUnmarkedItem);
  if (text.empty()) text = "The structure file could not be marked as open. Open it anyway?";
  return Questions().Confirm(QuestionKind::kConfirm, text);
}

int16_t StructureSaveChangesHook() { return StructureSaveChanges(); }

TbxHandle CurrentUserRecord() { return SecurityAccountRecord(SecurityCurrentUserId()); }

// The arrangement of the tables shows its progress in the running process's
// indicator.
void ArrangementThermoStart(TbxConstPString text, int16_t kind, int16_t style, int16_t look) {
  ThermoStart(text, kind, uint32_t(uint16_t(style)), uint8_t(look));
}
void ArrangementThermoUpdate(int32_t value, int32_t maximum) {
  ThermoUpdate(value, maximum, false);
}

// The keyboard file lives in the extensions folder, made when it is missing.
void UseKeyboardFolder() {
  const std::string folder = SpecialFolderPath(kExtensionsFolderKind, true);
  if (!folder.empty()) SetKeyboardMappingFolderOverride(folder.substr(0, folder.size() - 1));
}

}  // namespace

void AppHostServiceEntry(int16_t service, PluginParamBlock* block) {
  if (block == nullptr) return;
  const int16_t selector = service < 0 ? int16_t(-service) : service;
  if (selector == 598 || selector == 592) UseKeyboardFolder();
  if (!ServeKeyboardHostService(service, block)) block->result = -1;
}

namespace {
HostServiceEntry framework_host_entry = nullptr;
}  // namespace

void SetFrameworkHostEntry(HostServiceEntry entry) { framework_host_entry = entry; }

HostServiceEntry FrameworkHostEntry() {
  return framework_host_entry != nullptr ? framework_host_entry : &AppHostServiceEntry;
}

namespace {

// The watchers of a resource type hear of its changes: the id and the
// event (1 written, 2 added, 3 removed).
void NotifyResourceWatchers(TbxResType type, int16_t id, int16_t event) {
  NotifyObjectWatchers(int32_t(type), id, event);
}

}  // namespace

void InstallRuntimeServices() {
  LoadBuiltInCollationPair();
  LoadScriptWildcard();

  unsigned char source[256] = {};
  GetIndString(source, kProgramNamesList, kEventSourceItem);
  NewEventLogger(source[0] != 0 ? source : kDefaultEventSource, kEventMessageFile);

  InstallSettingsStore();

  // Each table is the shell's alone and installed whole.
  PseudoManagerHooks pseudo;
  pseudo.file_is_not_writable = &FileIsNotWritable;
  pseudo.confirm_open_unmarked = &ConfirmOpenUnmarked;
  pseudo.notify_watchers = &NotifyResourceWatchers;
  SetPseudoManagerHooks(pseudo);

  StructureAccountHooks accounts;
  accounts.user_records = &SecurityUserRecordsResource;
  accounts.group_records = &SecurityGroupRecordsResource;
  SetStructureAccountHooks(accounts);

  SecurityHooks security;
  security.structure_save_changes = &StructureSaveChangesHook;
  SetSecurityHooks(security);

  ResourceAccessHooks access;
  access.current_user_record = &CurrentUserRecord;
  SetResourceAccessHooks(access);

  TableArrangementHooks arrangement;
  arrangement.thermo_start = &ArrangementThermoStart;
  arrangement.thermo_update = &ArrangementThermoUpdate;
  arrangement.thermo_end = &ThermoEnd;
  SetTableArrangementHooks(arrangement);
}

void RemoveRuntimeServices() {
  DeleteEventLogger();
  SetSharedMemoryNameDeleter(nullptr);
  SetPseudoManagerHooks({});
  SetStructureAccountHooks({});
  SetSecurityHooks({});
  SetResourceAccessHooks({});
  SetTableArrangementHooks({});
  SetKeyboardMappingFolderOverride("");
}

void ReadStructureComparisonSettings() {
  CurrentTextCompareSettings().wildcardAtEndsOnly = ResGetLong(kComparisonType, -1, 0) != 0;
}
