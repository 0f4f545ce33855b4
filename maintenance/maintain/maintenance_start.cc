// The start of the maintenance once a database is open: the context, the
// damages recorded by earlier runs, and the unattended command-line
// compaction.
#include <string>

#include "maintenance/check/check_log.h"
#include "maintenance/compact/compact_from_command_line.h"
#include "maintenance/maintain/maintenance_context.h"
#include "maintenance/maintain/maintenance_window_hooks.h"
#include "maintenance/open/database_files.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"
#include "resources/pseudo/pseudo_manager_calls.h"

MaintenanceContext gMaintenanceContext;
UnattendedOutcome gUnattendedOutcome;

namespace {

constexpr TbxResType kCompiledMarkType = TbxFourCC("VART");
// The context's damage level of a data file that was not closed cleanly.
constexpr int32_t kNotClosedCleanly = 3;

std::string DamagesMessage(const MaintenanceContext& c) {
  return "Damage is recorded in this database (structure " + std::to_string(c.structureLevel) +
         ", records " + std::to_string(c.recordLevel) + ", indexes " +
         std::to_string(c.indexLevel) +
         (gDatabaseFiles.openedDamaged         ? ", the data file cannot be read as one"
          : c.recordLevel == kNotClosedCleanly ? ", the data file was not closed cleanly"
                                               : "") +
         "): check and repair it before other work.";
}

}  // namespace

bool MaintenanceStart() {
  MaintenanceContext& c = gMaintenanceContext;
  c = MaintenanceContext{};
  LoadToolPreferences();
  if (gDatabaseFiles.structureRef != 0) {
    PseudoSetCurResFile(gDatabaseFiles.structureRef);
    c.compiled = PseudoGet1Resource(kCompiledMarkType, 0).id != 0 ? 1 : 0;
  }
  int16_t structure = 0, records = 0, indexes = 0;
  ReadDamageRegisters(&structure, &records, &indexes);
  c.structureLevel = structure;
  c.recordLevel = records;
  c.indexLevel = indexes;
  // Recorded damage is shown first: in the damages dialog, which offers
  // the repairs; without the windows the only answers are go on or stop.
  const MaintenanceWindowHooks& window = GetMaintenanceWindowHooks();
  const bool windows = !gCommandLine.unattended && window.run_damages_dialog != nullptr;
  if (structure != 0 || records != 0 || indexes != 0) {
    c.damagesResult =
        windows ? window.run_damages_dialog(&c)
                : (Questions().Confirm(QuestionKind::kDamages, DamagesMessage(c)) ? 2 : 0);
    if (c.damagesResult == 0) {
      if (gCommandLine.unattended && gCommandLine.haveParams) {
        gUnattendedOutcome.ran = true;
        gUnattendedOutcome.result = kDamagesRecordedRefusal;
      }
      return false;
    }
  }
  if (gCommandLine.unattended) {
    if (gCommandLine.haveParams && gCommandLine.params.compaction) {
      gUnattendedOutcome.ran = true;
      gUnattendedOutcome.result = CompactFromCommandLine(c, &gUnattendedOutcome.counts);
    }
    return false;
  }
  return window.open_maintain_dialog != nullptr && window.open_maintain_dialog(&c);
}
