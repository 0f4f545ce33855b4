#include "maintenance/app/maintenance_services.h"

#include "engine/index/index_build.h"
#include "engine/index/index_layer.h"
#include "engine/select/selection.h"
#include "engine/sort/alternate_titles.h"
#include "engine/sort/selection_access.h"
#include "engine/store/cache_flush.h"
#include "engine/transaction/transaction.h"
#include "maintenance/database/table_names.h"
#include "maintenance/open/open_data_file.h"
#include "maintenance/open/prefs_xml_data.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/reindex/structure_fields.h"
#include "maintenance/segments/data_segments.h"
#include "maintenance/ui/questions.h"
#include "resources/pseudo/structure_resources.h"

void InstallMaintenanceServices() {
  InstallDamageRegisterHooks();
  InstallMissingSegmentHook();
  InstallSegmentServices();
  InstallQuestionAlerts();
  StructureResourceHooks hooks = GetStructureResourceHooks();
  const StructurePrefRoutines prefs = StructurePrefHooks();
  hooks.get_pref_structure_path = prefs.get_pref_structure_path;
  hooks.set_pref_structure_path = prefs.set_pref_structure_path;
  SetStructureResourceHooks(hooks);
  InstallIndexLayer();
  InstallSelectionLayer();
  InstallSelectionAccess();
  InstallTransactionLayer();
  SetTableNameProc(&StructureTableName);
  // The index builds mark their fields in the engine's descriptors; the marks
  // are written back to the structure so the next opening sees them.
  IndexProgressHooks index = GetIndexProgressHooks();
  index.field_marks_changed = WriteTableFieldsToStructure;
  SetIndexProgressHooks(index);
  CacheFlushInstallZoneProc();
}
