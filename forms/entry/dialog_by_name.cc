#include "forms/entry/dialog_by_name.h"

#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_step.h"

namespace {

// Left to the window opening: centred on the screen at the form's size.
constexpr TbxRect kUnplaced{0, 0, 0, kDialogUnplacedRight};

}  // namespace

bool RunDialogByNameThen(TbxConstPString formName, DialogRunResult* result,
                         void (*atClose)(DialogContext* dialog, void* data), void* data) {
  DialogRunResult own;
  DialogRunResult& r = result ? *result : own;
  r = DialogRunResult{};
  DialogContext* dialog =
      OpenDialogByPName(formName, formName, kUnplaced, 1, 0, false, nullptr, false);
  if (!dialog) return false;
  r.opened = DialogFields(dialog) != nullptr && DialogFields(dialog)->window != 0;
  while (!DialogStep(dialog, r.hitName, &r.cancelled, nullptr)) {
  }
  if (atClose) atClose(dialog, data);
  CloseDialogContext(dialog, false);
  return !r.cancelled;
}

bool RunDialogByName(TbxConstPString formName, DialogRunResult* result) {
  return RunDialogByNameThen(formName, result, nullptr, nullptr);
}
