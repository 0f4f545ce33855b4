// What the engine's sort, query, table contexts and cache flush ask of the
// program: the progress indicator of the running process (thermo.h; the
// flush's follows its phases), the stop request
// (OperationInterrupted), alerts through Questions(), and the display of
// engine errors (the process's collect flag).  The Order By dialog comes with
// the maintenance window, which sets it; the formulas' values come with the
// language, and until then stay absent (formulas without a value).  Without
// a dialog the sort asks nothing and is cancelled.
#pragma once

#include <cstdint>

// Installs the routines in the engine (once, at start-up).
void InstallEngineWorkServices();
// The Order By dialog of the sort (null: none), kept for the installation
// and given to the engine at once.
using OrderByDialogProc = bool (*)(int16_t table);
void SetOrderByDialogProc(OrderByDialogProc dialog);
