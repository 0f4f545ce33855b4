// Running a form of the program's resource chain as a modal dialog by its
// name: a new dialog context with fresh variables, the modal loop until
// the form closes, and whether it closed accepted.
#pragma once

#include "platform/tbx_types.h"

struct DialogContext;

// What a run ended with: the hit name of the last step (length-prefixed)
// and whether it was cancelled.
struct DialogRunResult {
  unsigned char hitName[32] = {};
  bool cancelled = true;
  bool opened = false;
};

// True when the dialog closed accepted (not cancelled); false when it was
// cancelled or there is no such form.  May yield: yes.
bool RunDialogByName(TbxConstPString formName, DialogRunResult* result = nullptr);
// The same; before the dialog closes, atClose (when given) sees it with its
// window still drawn.
bool RunDialogByNameThen(TbxConstPString formName, DialogRunResult* result,
                         void (*atClose)(DialogContext* dialog, void* data), void* data);
