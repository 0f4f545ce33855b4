#include "shell/app/shell_globals.h"

namespace {

ShellGlobals gShellGlobals;

}  // namespace

ShellGlobals* GetShellGlobals() { return &gShellGlobals; }

void ResetShellGlobals() { gShellGlobals = ShellGlobals{}; }
