#include "shell/app/quit_services.h"

#include "engine/records/record_reservations.h"
#include "engine/records/sort_criteria.h"
#include "engine/datafile/table_list.h"
#include "maintenance/database/open_database.h"
#include "maintenance/open/database_files.h"
#include "maintenance/progress/thermo.h"
#include "shell/app/process_end.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"

namespace {

// The task is current while this runs, so the engine's per-process calls
// work on its own state.
void TaskEnding(taskuser* task) {
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    TableClearSortOrder(t);
    if (task->processNumber > 0) ReleaseProcessReservations(t, task->processNumber);
  }
}

// The database's files are closed with update: the cache is written first.
// 0, or the code of the file that could not be written (the program's exit
// status reports it: DatabaseCloseFailures).
OSErr CloseOpenDatabase() {
  if (DatabaseOpen || gDatabaseFiles.structureRef != 0) return CloseDatabase().code;
  return kNoErr;
}

void ReleaseDatabase(bool /*final*/) { CloseOpenDatabase(); }

OSErr CloseStructure() { return CloseOpenDatabase(); }

}  // namespace

void InstallQuitServices() {
  QuitHooks hooks;
  hooks.task_ending = &TaskEnding;
  hooks.release_database_state = &ReleaseDatabase;
  hooks.close_structure_file = &CloseStructure;
  SetQuitHooks(hooks);
}

void RemoveQuitServices() { SetQuitHooks(QuitHooks{}); }
