#include "shell/dialogs/shell_dialogs_start.h"

#include "shell/app/about_box.h"
#include "shell/app/database_services.h"
#include "shell/dialogs/about_dialog.h"
#include "shell/dialogs/login_dialogs.h"

void InstallShellDialogs() {
  SetAboutDialogRunner(&RunAboutDialog);
  ShellDialogCommands commands;
  commands.menu_command = &AboutMenuCommand;
  commands.message = &HandleHelpMessage;
  SetShellDialogCommands(commands);
  SetLoginDialogRunner(&LoginDialogAtOpen);
}

void RemoveShellDialogs() {
  SetAboutDialogRunner(nullptr);
  SetShellDialogCommands(ShellDialogCommands{});
  SetLoginDialogRunner(nullptr);
}
