// The two error dialogs as requests: the error dialog (forms "ErrorAction",
// "ErrorRuntime" and their "1" forms, variables "Mess0" to "Mess3") and the
// runtime error window (form "s_mess", "mess0" the message, "mess1" the
// line).  The forms run as modal dialogs in a dialog context of their own
// (language/dialogs); when a form cannot run, or nobody is there to answer
// it (NobodyAnswersDialogs: an unattended run), a request is refused with
// one line on standard error, as an unattended question is.
#pragma once

#include <cstdint>
#include <string>

struct ErrorDialogRequest {
  std::string form;
  std::string mess[4];  // the error window uses mess[0] and mess[1]
  int16_t code = 0;
  bool shown = false;  // the form was opened
};

// Runs the error dialog; true when it was closed without being cancelled.
// The emergency reserve is released for the dialog and made again after it;
// the process's per-table states are put aside while it runs.
bool RunErrorDialog(ErrorDialogRequest* request);
// Frees the emergency reserve (the final release of the application's state
// and the language's end); the next error dialog makes it again.
void ReleaseErrorDialogReserve();
// "bAdd" ends the error dialog (answering false) and runs the segments dialog
// in its adding mode: when it adds a segment, the grown segment table is
// written in a new place, the old one's blocks are freed and the cache is
// flushed at once.  True when a segment was added.
bool AddSegmentAfterFullDataFile();
// Runs the runtime error window; true when "bContinue" was clicked.
bool RunRuntimeErrorWindow(ErrorDialogRequest* request);

// The last request (the tests' view).
ErrorDialogRequest LastErrorDialogRequest();
void ClearLastErrorDialogRequest();
