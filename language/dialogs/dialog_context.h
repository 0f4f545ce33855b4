// Dialog contexts: the record through which a dialog form runs by name on
// its own language variables, and the switch of the running process into and
// out of those variables while the form and its code run.
//
// A context lives in memory only and is passed around as a pointer.  Where a
// record or a variable keeps a dialog in 32 bits it keeps the context's id
// (DialogIdOf); DialogFromId answers null for 0, for an id never given and
// for the id of a context already closed, even when its slot was reused, so
// a stale id is never dereferenced.
//
// Entering (DialogEnterContext) makes the context's variables the process's
// current table (kind 1) and its resource file current, and sets the three
// runtime-mode flags (runtime_mode.h) to (1, 1, 0); leaving puts back what
// the matching enter changed.  The frame of each enter lives on the caller's
// stack and is chained in the context, innermost first.  Contexts nest: a
// dialog entered from inside another dialog's code enters over it, and the
// outer table stays the process's own.
//
// Everything runs on the program's one thread; contexts belong to the
// process that made them, and the tables and flags switched here are the
// running process's own (a process switch carries them).
#pragma once

#include <cstdint>

#include "language/dialogs/dialog_form_engine.h"
#include "language/dialogs/dialog_object_events.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_types.h"

class VQzVariables;
struct DialogFrame;

struct DialogContext {
  uint32_t id = 0;                              // in the registry while the context lives
  DialogForm* form = nullptr;                   // owned; null without a forms layer
  DialogFormEngine* engine = nullptr;           // the engine that made form
  VQzVariables* variables = nullptr;            // one reference owned
  DialogEventCallback eventCallback = nullptr;  // a registered dialog's events
  DialogContext* nextRegistered = nullptr;
  DialogContext* previousRegistered = nullptr;
  void* owner = nullptr;           // the dialog object driving it, or null
  int16_t windowKind = 0;          // 1 modal; 2, 3 floating; 0 plain modeless
  uint8_t closed = 1;              // not open: set at creation and by the stop
  uint8_t pendingAdjustValue = 0;  // DialogAdjustToWindow's value while closed
  uint8_t menusWanted = 1;
  uint8_t menusDisabled = 0;  // the step holds the menu bar disabled
  TbxHandle savedMenuState;   // the disabled (menu, item) pairs, 8 bytes each
  int16_t nesting = 0;        // Retain calls not yet released
  int16_t pendingItem = 0;
  int16_t pendingMenu = 0;
  int16_t resourceFile = -1;  // current while the dialog's code runs
  int16_t formNumber = 0;
  unsigned char formName[32] = {};    // also the name of the saved position
  DialogFrame* frameChain = nullptr;  // innermost frame of the calls inside
  // The caller's sink of the form's object events while it turns the
  // dialog (dialog_object_events.h), and the value it gets back.
  DialogObjectEventSink objectEventSink = nullptr;
  uint32_t objectEventValue = 0;
  // The object of the last event the form raised for one (service 237).
  unsigned char lastEventName[32] = {};
};

// One call inside a context, on the caller's stack.
struct DialogFrame {
  VQzVariables* savedVariables = nullptr;
  int16_t savedResourceFile = -1;
  uint8_t savedModeFlags[3] = {};
  uint8_t switched = 0;         // the enter really switched
  DialogFrame* link = nullptr;  // next outer frame of the same context
};

// A new closed context: its data-entry context from the installed forms
// layer (start page 1, none without a forms layer), a new variables table
// when freshVariables is set, else the process's current table with one more
// reference; menus wanted, no saved menu state, nesting 0, the current
// resource file.  Null when memory is short (nothing left).
DialogContext* NewDialogContext(bool freshVariables);
// Stops the dialog, disposes its window unless keepWindow, releases the
// variables, deletes the data-entry context and frees the record; its id is
// stale from then on.  Null does nothing.
void CloseDialogContext(DialogContext* context, bool keepWindow);
// Ends a running dialog: the menus it disabled come back, the form gets its
// close event inside the context, a registered dialog is unregistered and
// the context is closed.  Nothing when it is closed already.
void StopDialogContext(DialogContext* context);
// StopDialogContext, then disposes the window; the context stays.
void CloseDialogWindow(DialogContext* context);

// The context's id, and the context of an id (null for 0 or a stale id).
uint32_t DialogIdOf(const DialogContext* context);
DialogContext* DialogFromId(uint32_t id);

// The data-entry context's fields (null without a form).
DialogEntryFields* DialogFields(DialogContext* context);
// The dialog's window (0 none), and its port (the current port without a window).
TbxNativeWindow DialogWindow(DialogContext* context);
TbxPort DialogPort(DialogContext* context);

// Adds 1 to the nesting count; returns the context.
DialogContext* RetainDialogContext(DialogContext* context);
// Subtracts 1 and, inside the context, sends the refresh event (32) whatever
// the count, so the objects whose variables changed redraw.
void ReleaseDialogContext(DialogContext* context);

// The switch of the running process into and out of a context (see above).
// Every call that runs form or language code for a dialog is bracketed by
// Enter and Leave with a frame on its stack.
void DialogEnterContext(DialogContext* context, DialogFrame* frame);
void DialogLeaveContext(DialogContext* context, DialogFrame* frame);
// Leave a dialog's variables for the process's own for the length of a call
// (flags cleared), and come back.  Neither touches the resource file or the
// frame chain.
void DialogStepOut(DialogContext* context, DialogFrame* frame);
void DialogStepBack(DialogContext* context, DialogFrame* frame);
// One data-entry context forwarding an event to another (the forms layer):
// enters the target's dialog when the target belongs to one, else steps out
// of the current one's dialog when only that one does, else nothing; Leave
// undoes the same choice.
void SubformEnterContext(DialogForm* current, DialogForm* target, DialogFrame* frame);
void SubformLeaveContext(DialogForm* current, DialogForm* target, DialogFrame* frame);

// Sends one form event (its code, a 32-bit value after it) to the dialog's
// form inside the context; nothing without a form.  The event record as the
// form left it comes back through out when given.
void DialogSendFormEvent(DialogContext* context, uint16_t code, uint32_t value,
                         ProcessEventRecord* out = nullptr);

// Enter and leave for the length of a scope.
class DialogContextScope {
 public:
  explicit DialogContextScope(DialogContext* context) : context_(context) {
    DialogEnterContext(context_, &frame_);
  }
  ~DialogContextScope() { DialogLeaveContext(context_, &frame_); }
  DialogContextScope(const DialogContextScope&) = delete;
  DialogContextScope& operator=(const DialogContextScope&) = delete;

 private:
  DialogContext* context_;
  DialogFrame frame_;
};
