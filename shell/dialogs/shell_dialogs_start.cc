#include "shell/dialogs/shell_dialogs_start.h"

#include "forms/objects/plugin_area_call.h"
#include "language/tokens/name_tables.h"
#include "shell/app/about_box.h"
#include "shell/app/database_services.h"
#include "shell/app/process_end.h"
#include "shell/dialogs/about_dialog.h"
#include "shell/dialogs/area_windows.h"
#include "shell/dialogs/language_window_services.h"
#include "shell/dialogs/login_dialogs.h"
#include "shell/windows/window_table.h"

namespace {

int16_t AreaSlot(TbxConstPString name) { return VariableSlotByName(name, false); }

TbxNativeWindow WindowOf(int16_t index) {
  const LanguageWindowEntry* e = LanguageWindowAt(index);
  return e ? e->window : 0;
}

// The quit sequence closes the language windows through the language's
// quit table; the window table is this library's.
void InstallQuitWindowMembers() {
  QuitLanguageHooks quit = GetQuitLanguageHooks();
  quit.language_window_count = &LanguageWindowCount;
  quit.language_window_owner = [](int16_t i) { return ProcessOfWindow(WindowOf(i)); };
  quit.language_window_state = [](int16_t i) {
    const LanguageWindowEntry* e = LanguageWindowAt(i);
    return e ? int16_t(e->closeState) : int16_t(0);
  };
  quit.language_window_request_close = [](int16_t i) {
    if (LanguageWindowEntry* e = LanguageWindowAt(i)) e->closeState = 1;
  };
  quit.language_window_close = [](int16_t i) { LanguageWindowClose(WindowOf(i), true); };
  SetQuitLanguageHooks(quit);
}

}  // namespace

void InstallShellDialogs() {
  SetAboutDialogRunner(&RunAboutDialog);
  ShellDialogCommands commands;
  commands.menu_command = &AboutMenuCommand;
  commands.message = &HandleHelpMessage;
  SetShellDialogCommands(commands);
  SetLoginDialogRunner(&LoginDialogAtOpen);
  SetLanguageAreaServices({&AreaSlot, &CallPluginArea});
  InstallLanguageWindowServices();
  InstallQuitWindowMembers();
}

void RemoveShellDialogs() {
  SetAboutDialogRunner(nullptr);
  SetShellDialogCommands(ShellDialogCommands{});
  SetLoginDialogRunner(nullptr);
  SetLanguageAreaServices({});
  RemoveLanguageWindowServices();
}
