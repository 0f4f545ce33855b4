// The process layer's calls into the engine and the application
// (ProcessShellHooks), installed whole by shell/app at start-up: the engine's
// exclusive section and the application's resource file.  The cache-flush
// request and the application's exit routines have no routine in this
// program yet; their entries stay absent and the process layer acts as
// process_hooks.h says.
#pragma once

#include <cstdint>

// Installs the table; programResFile is the program's own resource file (the
// platform file current after every switch-out).  Calling it again replaces
// the table whole.
void InstallProcessShellServices(int16_t programResFile);
// Takes the table out again (the end of the program, tests).
void RemoveProcessShellServices();
