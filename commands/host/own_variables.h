// The process's own variables for the length of a host service.
#pragma once

#include "language/dialogs/runtime_mode.h"
#include "language/variables/language_task.h"

// A service that reads or assigns variables by name works on the calling
// process's variables: inside a dialog context the current table is the
// dialog's, so the outer one is put back for the service and the dialog's
// restored after it.
class OwnVariables {
 public:
  OwnVariables() : task_(CurrentLanguageTask()), saved_(task_->currentVariables) {
    if (InsideDialogVariables() && task_->outerVariables != nullptr)
      task_->currentVariables = task_->outerVariables;
  }
  ~OwnVariables() { task_->currentVariables = saved_; }
  OwnVariables(const OwnVariables&) = delete;
  OwnVariables& operator=(const OwnVariables&) = delete;

 private:
  LanguageTaskState* task_;
  VQzVariables* saved_;
};
