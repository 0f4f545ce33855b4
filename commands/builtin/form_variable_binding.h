// Binding the variables of a loaded form to the references of the host's
// runtime: while a host-driven dialog context runs the language (its request
// routine, HostRuntimeHook, installed), the host may resolve a variable
// object's name once, when the form loads, into a reference the language
// then uses in place of the name.
//
// An encoded reference replaces the 32-byte name of a variable object
// record (language/forms/object_records.h, kVarName):
//   0  length 5       1  kind 3       2  the 32-bit reference (native order)
//   6  the name's first character, kept
// The request is 13 (an object variable) when bit 0x04 of the record's flag
// byte (16) is set, else 4 (a variable).  The host answers with a non-zero
// reference, or 0 for a name it does not know (the name stays).
//
// Without the request routine nothing changes.  The program installs
// BindFormVariables as the form loader's binding (InstallCommands).
// May yield: as the host's routine does.
#pragma once

#include "platform/tbx_types.h"

// Binds one variable object record; true when its name was replaced.
bool BindObjectVariable(TbxHandle record);
// Binds every variable object (kind 9) of every page of a form record whose
// display type is not 11 (a plug-in area); each record's lock state is kept.
void BindFormVariables(TbxHandle form);
