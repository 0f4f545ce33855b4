// What the program installs of the command library at its start: the
// dispatcher as the language's command executor, and the command-name list
// of the program's resource file, through which the tokenizer knows the
// commands by name; the host service entry; the routine that makes the top
// file of the resource commands' list current (the language's
// UseTopResFile); and the binding of a loaded form's variables.
#pragma once

#include <cstdint>

// The 'STR#' of the program's resource file whose item n names command n.
constexpr int16_t kCommandNameList = 7000;

// Installs them; done once by the program at its start.
void InstallCommands();
// Takes them out again (the end of the program; tests).
void RemoveCommands();
