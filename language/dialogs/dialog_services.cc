#include "language/dialogs/dialog_services.h"

#include "language/dialogs/dialog_events.h"
#include "language/dialogs/dialog_step.h"
#include "language/variables/language_task.h"
#include "shell/app/engine_window_services.h"

namespace {

// Through the installed forms layer; all 0 without one.
void ObjectBounds(const void* object, TbxRect* out) {
  *out = TbxRect{0, 0, 0, 0};
  if (DialogFormEngine* engine = GetDialogFormEngine()) engine->ObjectBounds(object, out);
}

}  // namespace

int16_t EngineDialogStep(void* dialog, int32_t* item, uint8_t* cancel, void* eventCallback) {
  unsigned char hit[32];
  bool cancelled = false;
  const bool closed = DialogStep(static_cast<DialogContext*>(dialog), hit, &cancelled,
                                 reinterpret_cast<DialogEventCallback>(eventCallback));
  if (item != nullptr) *item = hit[0] != 0 ? 1 : 0;
  if (cancel != nullptr) *cancel = cancelled ? 1 : 0;
  return closed ? 1 : 0;
}

ModalWindowStack* ProcessModalWindowStack() { return &CurrentLanguageTask()->modal_windows; }

void InstallDialogServices() {
  ShellDialogServices services;
  services.dialog_step = &EngineDialogStep;
  services.object_bounds = &ObjectBounds;
  services.modal_window_stack = &ProcessModalWindowStack;
  services.dialog_window_handler = &DialogWindowTypeHandler;
  SetShellDialogServices(services);
}

void RemoveDialogServices() { SetShellDialogServices(ShellDialogServices{}); }
