// The engine's calls into the windowing layer (EngineProcessServices),
// installed whole by shell/app at start-up: a window entry's active flag, the
// checked disposal of a window and the current drawing port.  The dialog
// step, the object bounds and the per-process modal window stack have no
// routine in this program yet; their entries stay absent and the engine
// falls back as engine_services.h says.
#pragma once

// Installs the table (replaced whole when called again).
void InstallEngineWindowServices();
// Takes it out again (the end of the program, tests).
void RemoveEngineWindowServices();
