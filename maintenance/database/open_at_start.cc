#include "maintenance/database/open_at_start.h"

#include <cstring>
#include <string>

#include "engine/datafile/data_file.h"
#include "maintenance/check/check_log.h"
#include "maintenance/database/database_open_hooks.h"
#include "maintenance/database/open_database.h"
#include "maintenance/maintain/maintenance_window_hooks.h"
#include "maintenance/open/data_paths.h"
#include "maintenance/open/prefs_xml_data.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"
#include "platform/mac_roman.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

constexpr OSType kStructureFileType = TbxFourCC("BAS5");
constexpr OSType kCompiledFileType = TbxFourCC("BASY");

// What followed a failed opening: nothing offered, the person quit in the
// damages dialog, or the choice of a database is to follow.
enum class AfterRefusal { kNotOffered, kQuit, kChoose };

// A structure refused for damage, with a person there: the damages dialog
// offers its repair (the refused structure is already closed).
AfterRefusal OfferRefusedStructureRepair(const TbxFileSpec& structure) {
  const auto offer = GetMaintenanceWindowHooks().run_structure_damages_dialog;
  if (offer == nullptr || gCommandLine.unattended || !StructureRefusedForDamage())
    return AfterRefusal::kNotOffered;
  return offer(structure) ? AfterRefusal::kChoose : AfterRefusal::kQuit;
}

}  // namespace

int32_t& StartCounter() {
  static int32_t counter = 0;
  return counter;
}

bool FindStructureOfDataFile(TbxFileSpec* fileSpec) {
  bool found = false;
  if (OpenDataFileAndHeader(*fileSpec) == 0) {
    // A new preferences object that reads the data file itself (its
    // segments are not open).
    NewDataPrefs(false);
    unsigned char path[256] = {};
    TbxFileSpec structure;
    OSType type = 0, creator = 0;
    // The preferences keep the path in Mac Roman; the file system's is UTF-8.
    const bool remembered = GetPrefStructurePath(path) == 0 && path[0] != 0;
    const std::string native = remembered ? tbx::MacRomanToUtf8(path + 1, path[0]) : std::string();
    if (remembered && PathToFileSpec(native.c_str(), &structure) == kNoErr &&
        TbxFileGetInfo(structure, &type, &creator) == kNoErr &&
        (type == kStructureFileType || type == kCompiledFileType)) {
      *fileSpec = structure;
      found = true;
    }
  }
  DisposeDataPrefs();
  CloseDataFile();
  gDataFile.header = DataFileHeader{};
  LastOSError = 0;
  return found;
}

bool OpenDatabaseAtStart() {
  const int32_t start = ++StartCounter();
  TbxFileSpec structure;
  LoadToolPreferences();
  bool taken = false;
  if (start == 1) taken = PrepareCommandLineFiles(&structure);
  if (gCommandLine.unattended && !taken) return false;
  // Files dropped meanwhile stand for the choice, as launch documents do.
  if (!taken) taken = TakeDroppedDocuments(&structure);

  if (taken) {
    OpenDatabase(0, structure);
    if (DatabaseOpen != 0) return DbHasToken();
    // A refused structure that the person repaired goes on to the choice,
    // where the repaired one can be opened; any other failure ends here.
    if (OfferRefusedStructureRepair(structure) != AfterRefusal::kChoose) return false;
  }
  for (;;) {
    TbxFileSpec chosen;
    if (!Questions().ChooseFile(kAnyStructureKind, "Open which database?", &chosen) ||
        chosen.name[0] == 0)
      return false;
    OpenDatabase(0, chosen);
    if (DatabaseOpen) return DbHasToken();
    if (OfferRefusedStructureRepair(chosen) == AfterRefusal::kQuit) return false;
  }
}
