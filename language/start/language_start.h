// What the program installs of the language at its start: the structure's
// procedure table as the method directory of the module manager (which the
// opening of a database loads) and as the debug log's method names, and the
// application's procedure directory,
// read from the program's resource file on first use and released at the end;
// the interpreter's methods by name for the call processes and its nesting
// depth for the debug log.
#pragma once

#include "platform/tbx_types.h"

// Installs them; done once by the program at its start.
void InstallLanguageServices();
// Releases the application's procedure directory and takes the hooks out.
void RemoveLanguageServices();

// The application's procedure directory ('TPQz' 0 of the program's resource
// chain), loaded on first use; null when the resource is missing.
TbxHandle AppProcedureDirectory();
