#include "maintenance/app/maintenance_services.h"

#include <cstring>
#include <string>

#include "engine/index/index_build.h"
#include "engine/index/index_read_ahead.h"
#include "engine/sort/alternate_titles.h"
#include "engine/context/engine_services.h"
#include "maintenance/app/engine_reporter.h"
#include "maintenance/app/engine_work_services.h"
#include "maintenance/database/table_names.h"
#include "maintenance/open/open_data_file.h"
#include "maintenance/open/prefs_xml_data.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/reindex/structure_fields.h"
#include "maintenance/segments/data_segments.h"
#include "maintenance/ui/questions.h"
#include "maintenance/open/database_files.h"
#include "platform/mac_roman.h"
#include "platform/tbx_files.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources.h"

namespace {

// The open structure's full path in Mac Roman, as the data file's
// preferences keep it; false when none is open or the path does not fit.
bool OpenStructurePath(TbxPString out) {
  out[0] = 0;
  if (gDatabaseFiles.structureSpec.name[0] == 0) return false;
  std::string native, stored;
  if (TbxFileSpecToPath(gDatabaseFiles.structureSpec, &native) != kNoErr) return false;
  if (!tbx::Utf8ToMacRoman(native, &stored) || stored.empty() || stored.size() > 255) return false;
  out[0] = uint8_t(stored.size());
  std::memcpy(out + 1, stored.data(), stored.size());
  return true;
}

// Called once the structure's path was stored in the data file's
// preferences.
void FlushAllVolumes() { FlushPrefsWrites(); }

bool gInstalled = false;

// The end of the indexing work writes the structure's resource map, so the
// field marks written meanwhile are in the file.
void UpdateStructureFile() {
  if (gDatabaseFiles.structureRef != 0) PseudoUpdateResFile(gDatabaseFiles.structureRef);
}

}  // namespace

void InstallMaintenanceServices() {
  // The engine's table of the maintenance operations, installed whole.
  EngineMaintenanceServices engine;
  engine.register_damaged_record = &RegisterDamagedRecordEntry;
  engine.add_data_segment = &AddSegmentForEngine;
  engine.locate_missing_segment = &LocateMissingSegment;
  SetEngineMaintenanceServices(engine);
  InstallQuestionAlerts();
  StructureResourceHooks hooks;
  const StructurePrefRoutines prefs = StructurePrefHooks();
  hooks.get_pref_structure_path = prefs.get_pref_structure_path;
  hooks.set_pref_structure_path = prefs.set_pref_structure_path;
  hooks.structure_path = &OpenStructurePath;
  hooks.flush_all_volumes = &FlushAllVolumes;
  SetStructureResourceHooks(hooks);
  SetIndexReadAheadDefault(true);
  SetTableNameProc(&StructureTableName);
  // The index builds mark their fields in the engine's descriptors; the marks
  // are written back to the structure so the next opening sees them.
  IndexProgressHooks index;
  index.field_marks_changed = WriteTableFieldsToStructure;
  index.update_structure = UpdateStructureFile;
  SetIndexProgressHooks(index);
  InstallEngineReporter();
  InstallEngineWorkServices();
  gInstalled = true;
}

bool MaintenanceServicesInstalled() { return gInstalled; }
