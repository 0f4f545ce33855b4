// The system's small modal messages: confirmation and attention dialogs, the
// note alert and the stack-full alert.
//
// The dialogs are forms of the application ("daccord", "attention",
// "areyousur") and dialogs of its resource file (301, 999); the layers that run
// them lie above this one, so they install an AlertPresenter.  Without one
// (headless, unattended) no question is ever answered yes: confirmations are
// refused and messages are only counted, so nothing can block or take a
// destructive default.  A presenter also answers for the current process being
// asked to stop, which ends a dialog as refused.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "kernel/values/vstring.h"
#include "platform/tbx_types.h"

class AlertPresenter {
 public:
  virtual ~AlertPresenter() = default;
  // Runs the form with its variable "mess0" set to the message; true when
  // it was accepted.  form is "daccord" or "areyousur" (then message is empty).
  virtual bool Confirm(const char* form, uint32_t owner, TbxConstPString message) = 0;
  // Shows the form "attention" with the message until it is closed.
  virtual void Attention(TbxConstPString message) = 0;
  // Shows dialog 301 with the message until item 1.
  virtual void Note(TbxConstPString message) = 0;
  // Shows dialog 999 (the stack is full) until item 1 or a stop request.
  virtual void StackFull() = 0;
};

// Installs the presenter (not owned; null removes it).
void SetAlertPresenter(AlertPresenter* presenter);
AlertPresenter* GetAlertPresenter();

// True when the dialog was accepted; false without a presenter.
bool AlertConfirm(uint32_t owner, TbxConstPString message);
// Item index of string list `list`, its "%S", "%d" and "%s" filled from the
// arguments, then AlertConfirm.
bool AlertConfirmIndString(uint32_t owner, int16_t list, int16_t index,
                           std::initializer_list<VFormatArg> args);
// The message cut to 255 characters.
void AlertAttention(TbxConstPString message);
bool AlertAreYouSure(uint32_t owner);
void AlertNote(TbxConstPString message);
// Shows the stack-full alert, sets LastOSError to -9996 and returns -9996
// (the language runtime keeps the code as its own error when it calls this).
int16_t StackFullAlert();

// Messages shown (or, headless, dropped) since start-up: for tests and for
// the unattended run's report.
int32_t AlertsRequested();

constexpr int16_t kStackFullError = -9996;
