// What the maintenance needs of its windows, which lie above it on the
// forms: the damages dialog at start, the maintenance dialog the loop runs,
// and the loop's hand-over of each event to it.  The program installs them
// at start when it runs with a display or a script; without them the
// maintenance runs as an unattended run does (the damages question is
// refused and no maintenance dialog opens).
#pragma once

#include <cstdint>

#include "platform/tbx_files.h"
#include "processes/process_events.h"

struct MaintenanceContext;

struct MaintenanceWindowHooks {
  // The damages dialog: 0 quit, 1 repaired with damage left, 2 other
  // operations (or repaired with nothing left).
  int32_t (*run_damages_dialog)(MaintenanceContext* context) = nullptr;
  // The damages dialog of a structure the opening refused for damage (no
  // database open): false when the person quit (QuitRequested is set), true
  // to go back to the choice of a database.
  bool (*run_structure_damages_dialog)(const TbxFileSpec& structure) = nullptr;
  // Opens the maintenance dialog (modeless); false when its form cannot be
  // had.
  bool (*open_maintain_dialog)(MaintenanceContext* context) = nullptr;
  // Hands one event of the loop to the maintenance dialog; false once no
  // maintenance dialog is open (it closed, or none was opened).
  bool (*dispatch_event)(ProcessEventRecord* event) = nullptr;
  // The preferences dialog of the open maintenance dialog ('PREF').
  void (*edit_preferences)() = nullptr;
  // The maintenance dialog's page 1 to 4 (the pages menu).
  void (*show_page)(int16_t page) = nullptr;
  // A menu command the windows take themselves (the clipboard's); true when
  // taken.
  bool (*standard_command)(int32_t command) = nullptr;
  // Closes and forgets the maintenance dialog at the loop's end.
  void (*forget_dialog)() = nullptr;
};

void SetMaintenanceWindowHooks(const MaintenanceWindowHooks& hooks);
const MaintenanceWindowHooks& GetMaintenanceWindowHooks();
