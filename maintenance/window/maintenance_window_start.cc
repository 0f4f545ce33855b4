#include "maintenance/window/maintenance_window_start.h"

#include "language/dialogs/dialog_step.h"
#include "maintenance/app/engine_work_services.h"
#include "maintenance/maintain/maintenance_window_hooks.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/ui/questions.h"
#include "maintenance/window/cadran_ecran.h"
#include "maintenance/window/clipboard_window.h"
#include "maintenance/window/damages_dial.h"
#include "maintenance/window/index_progress.h"
#include "maintenance/window/maintain_dial.h"
#include "maintenance/window/order_by_dial.h"
#include "maintenance/window/query_editor_dial.h"
#include "maintenance/window/structure_check_host.h"
#include "maintenance/window/window_questions.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

WindowQuestions gQuestions;
FormCheckHost gCheckHost;

void EditPreferencesOfWindow() {
  if (AMaintainDial* d = CurrentMaintainDialog()) d->EditPreferences();
}

bool WindowCommand(int32_t command) {
  if (command != kCommandShowClipboard) return false;
  ShowClipboardWindow();
  return true;
}

// The pages menu: the page shown, and the window drawn again whole.
void ShowPageOfWindow(int16_t page) {
  AMaintainDial* d = CurrentMaintainDialog();
  if (d == nullptr) return;
  d->ShowPage(page);
  if (d->Window() != 0) TbxWindowInvalRect(d->Window(), TbxRect{0, 0, 32767, 32767});
}

}  // namespace

void InstallMaintenanceWindow() {
  MaintenanceWindowHooks hooks;
  hooks.run_damages_dialog = &RunDamagesDialog;
  hooks.run_structure_damages_dialog = &RunStructureDamagesDialog;
  hooks.open_maintain_dialog = &OpenMaintainDialog;
  hooks.dispatch_event = &DispatchMaintainEvent;
  hooks.edit_preferences = &EditPreferencesOfWindow;
  hooks.show_page = &ShowPageOfWindow;
  hooks.standard_command = &WindowCommand;
  hooks.forget_dialog = &ForgetMaintainDialog;
  SetMaintenanceWindowHooks(hooks);
  SetMaintenanceQuestions(&gQuestions);
  SetProgressFactory(&NewWindowProgressObject);
  SetStructureCheckHost(&gCheckHost);
  SetOrderByDialogProc(&RunOrderByDialog);
  SetQueryEditorProc(&QueryEditorDialog);
  // A dialog of the forms (the error dialogs among them) ends cancelled
  // once nobody is left to answer it.
  SetNobodyAnswersCheck(&NobodyAnswers);
  // The index builds show their progress and ask a person's Stop.
  InstallIndexProgressWindow();
}

void RemoveMaintenanceWindow() {
  ForgetMaintainDialog();
  CloseClipboardWindow();
  SetMaintenanceWindowHooks({});
  SetProgressFactory(nullptr);
  SetStructureCheckHost(nullptr);
  SetOrderByDialogProc(nullptr);
  SetQueryEditorProc(nullptr);
  SetNobodyAnswersCheck(nullptr);
  RemoveIndexProgressWindow();
}
