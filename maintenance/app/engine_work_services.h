// What the engine's sort, query, table contexts and cache flush ask of the
// program: the progress indicator of the running process (thermo.h; the
// flush's follows its phases), the stop request
// (OperationInterrupted), alerts through Questions(), and the display of
// engine errors (the process's collect flag).  The Order By dialog and the
// formulas' values come with the forms and the language; until then those
// routines stay absent (a cancelled dialog, formulas without a value).
#pragma once

// Installs the routines in the engine (once, at start-up).
void InstallEngineWorkServices();
