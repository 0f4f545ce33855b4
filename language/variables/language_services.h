// What the program installs of the language at its start, before the main
// routine runs: the per-task records and the switch of the language's
// globals (language_task.h), the interprocess table's start and release, and
// the engine's variable services (get_variable, set_variable), on which the
// engine's dialogs, selection arrays and ValueMakeTyped rest.
#pragma once

#include <cstdint>

void InstallLanguageVariableServices();
// Takes them out again (tests; the end of the program).
void RemoveLanguageVariableServices();

// The engine's variable services, installed by InstallLanguageVariableServices.  The
// engine passes compact cells (12 bytes): a variable holding a string or a
// fixed string, which do not fit, reads as not found and cannot be set from
// there.  Names are zero-terminated.
struct ValueCell;
bool EngineGetVariable(int16_t kind, const char* name, ValueCell* out);
bool EngineSetVariable(int16_t kind, const char* name, ValueCell* value);
