#include "maintenance/window/maintenance_window_start.h"

#include "maintenance/app/engine_work_services.h"
#include "maintenance/maintain/maintenance_window_hooks.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/ui/questions.h"
#include "maintenance/window/cadran_ecran.h"
#include "maintenance/window/damages_dial.h"
#include "maintenance/window/maintain_dial.h"
#include "maintenance/window/order_by_dial.h"
#include "maintenance/window/structure_check_host.h"
#include "maintenance/window/window_questions.h"

namespace {

WindowQuestions gQuestions;
FormCheckHost gCheckHost;

void EditPreferencesOfWindow() {
  if (AMaintainDial* d = CurrentMaintainDialog()) d->EditPreferences();
}

}  // namespace

void InstallMaintenanceWindow() {
  MaintenanceWindowHooks hooks;
  hooks.run_damages_dialog = &RunDamagesDialog;
  hooks.open_maintain_dialog = &OpenMaintainDialog;
  hooks.dispatch_event = &DispatchMaintainEvent;
  hooks.edit_preferences = &EditPreferencesOfWindow;
  hooks.forget_dialog = &ForgetMaintainDialog;
  SetMaintenanceWindowHooks(hooks);
  SetMaintenanceQuestions(&gQuestions);
  SetProgressFactory(&NewWindowProgressObject);
  SetStructureCheckHost(&gCheckHost);
  SetOrderByDialogProc(&RunOrderByDialog);
}

void RemoveMaintenanceWindow() {
  ForgetMaintainDialog();
  SetMaintenanceWindowHooks({});
  SetProgressFactory(nullptr);
  SetStructureCheckHost(nullptr);
  SetOrderByDialogProc(nullptr);
}
