// Method code of forms, objects and tables, and the process-wide switches of
// the forms runtime.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// A method's code as the language runs it: a lines array and its line count
// (its kind: below 0 the structured layout, above 0 the linked one).
struct FormMethodCode {
  TbxHandle lines;
  int16_t kind = 0;
  int16_t number = 0;
  // Disposes the lines (nothing for none).
  void Dispose();
  // Loads method number when none is loaded; false without code.
  bool Load(int16_t methodNumber);
};

// Runs a loaded method for an event with the owner and object given to the
// language.  Code of a kind the language does not run (no lines count) is
// refused: reported on standard error, never called.  With result (not
// null) the method's result cell is converted to a long integer into it.
// May yield.
void RunFormMethodCode(const FormMethodCode& code, void* owner, void* object, int16_t event,
                       int32_t* result);

// Process-wide switches of the forms runtime (one user-interface thread):
// the stop flag of object walks, the suspend flag of the active test, the
// reload-methods-on-use setting, the list-band option of the process.
struct FormRuntimeFlags {
  bool stop = false;
  bool suspend = false;
  bool reloadMethods = false;
  bool listBandOption = false;
  bool tableMethods = true;
  // The structure's form option that groups radio buttons by their group
  // identifier rather than by the first letter of their variables.
  bool radioGroupsById = false;
};
FormRuntimeFlags& FormFlags();
