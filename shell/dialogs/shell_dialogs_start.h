// Installs the shell's dialogs in the layers beneath that call them: the
// About box's dialog, the menu commands and messages of the About box and
// help, the login dialog of an opening.  The program calls it at start,
// before the main routine installs the database services.
#pragma once

void InstallShellDialogs();
void RemoveShellDialogs();
