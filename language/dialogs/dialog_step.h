// The modal loop of a dialog, turned by its caller one step at a time, and
// the form calls that act on a running dialog (idle rate, pages, the object
// to go to, values, validation, the fit to its window).
#pragma once

#include <cstdint>

#include "language/dialogs/dialog_context.h"
#include "processes/process_events.h"

// The hit name a step gives when the dialog's window was resized: the
// caller lays its dialog out again.
constexpr char kDialogResizedHit[] = "+++";

// One turn of the modal loop: events of the running process go to the
// dialog (idle events while none comes; updates of other windows paint
// those windows; registered modeless dialogs take theirs) until an object is
// hit, the form closes or the window's size changes.  The menu bar is
// disabled at the first step and enabled again when the dialog closes.
// hitName gets the hit object's name (length-prefixed, at most 31
// characters), *cancelled the form's cancelled flag; each may be null.
// Returns the form's closed flag.  A context that is not open (no forms
// layer, a form that did not load, a stopped dialog) answers true at once,
// cancelled, so no caller waits on a dialog that cannot run.  May yield: yes.
bool DialogStep(DialogContext* context, unsigned char hitName[32], bool* cancelled,
                DialogEventCallback callback);
// Whether nobody is there to answer a dialog: a run without a person (the
// unattended command line, no display and no script) or one whose person
// has gone (the script has run out, the window was closed).  A step that
// finds no event while the check answers true cancels its dialog, and the
// error dialogs are refused without opening.  The program installs it at
// start; without one, a person is taken to be there (a test's forms layer
// answers for itself).
using NobodyAnswersCheck = bool (*)();
void SetNobodyAnswersCheck(NobodyAnswersCheck check);
bool NobodyAnswersDialogs();
// Hands one event to the dialog's form inside its context; false (nothing
// done) for an update or activate event of another window or a context
// without a form.  *hit: an object was hit, or the form was cancelled by a
// event other than an update or an activation.
bool RunDialogWithCallback(DialogContext* context, ProcessEventRecord* event,
                           unsigned char hitName[32], bool* hit, DialogEventCallback callback);
// RunDialogWithCallback with a private hit name; *closed then gets the form's
// closed flag.
struct DialogOneEvent {
  DialogContext* context = nullptr;
  ProcessEventRecord* event = nullptr;
  DialogEventCallback callback = nullptr;
  uint8_t* closed = nullptr;
};
bool DialogHandleOneEvent(const DialogOneEvent& request);
// The last event of the last step, kept for later queries.
const ProcessEventRecord& LastDialogStepEvent();

// The form's idle rate; a non-zero rate also its start tick (now when tick is 0).
void DialogSetIdleRate(DialogForm* form, int32_t rate, uint32_t tick);
// The step's wait for an idle rate: -1 gives 0, 0 gives 5, 1 to 4 stay, 5
// and above give 5 ticks.
int32_t DialogIdleWait(int32_t rate);
// Fits the form to its window (event 35); while the dialog is closed the
// value is kept for later.
void DialogAdjustToWindow(DialogContext* context, int32_t ignored1, int32_t ignored2,
                          uint8_t value);
// Sends event 36 with value.
void DialogSendValue(DialogContext* context, int32_t value);
// Asks the entered object whether it may be left (event 34); hitName gets
// the form's hit name.  True.
bool DialogValidateEntry(DialogContext* context, unsigned char hitName[32]);
// A closed dialog: its start page; else the page to go to, sent at once
// (event 37) unless the form is inside an event.
void DialogGotoPage(DialogContext* context, int16_t page);
// Nothing while closed; else the object to go to, sent at once unless the
// form is inside an event (the form moves the focus when it ends).
void DialogGotoObjectByName(DialogContext* context, const char* objectName);
