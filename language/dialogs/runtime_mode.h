// The running process's three runtime-mode flags, kept in its task record
// (taskuser's runtime record, so a process switch carries them along) and,
// without a process, in the program's own record:
//   1. dialog form mode: a dialog's form and its code run (the loader of
//      compiled form code and the host service entry read it);
//   2. in dialog context: the process's current variables are a dialog's;
//      while it is set and the third is clear, the error dialogs are not
//      shown and code that needs the process's own variables takes the outer
//      table;
//   3. stepped out: the process left its dialog's variables for its own for
//      the length of a call.
// A save area holds the three, in that order, each as 0 or 1.
#pragma once

#include <cstdint>

struct RuntimeModeFlags {
  uint8_t formMode = 0;
  uint8_t inDialog = 0;
  uint8_t steppedOut = 0;
};

// The running process's flags (the program's own without a process).
RuntimeModeFlags CurrentRuntimeModeFlags();
void SetRuntimeModeFlags(bool formMode, bool inDialog, bool steppedOut);

// Stores the three present flags into save and sets the new values.
void SaveRuntimeModeFlags(uint8_t save[3], bool formMode, bool inDialog, bool steppedOut);
// Sets the flags back from a save area.
void RestoreRuntimeModeFlags(const uint8_t save[3]);

// Shorthands of the readers: the first flag, and "the current variables are
// a dialog's and the process has not stepped out" (the second set, the third clear).
bool InDialogFormMode();
bool InsideDialogVariables();
