#include "language/dialogs/dialog_registered.h"

#include "language/dialogs/dialog_context.h"

namespace {

DialogContext* gHead = nullptr;
uint32_t gModCount = 0;

}  // namespace

DialogContext* RegisterCallbackRecord(DialogContext* context, DialogEventCallback callback) {
  if (context == nullptr) return nullptr;
  if (IsDialogRegistered(context)) UnregisterDialogContext(context);
  context->previous_registered = nullptr;
  context->next_registered = gHead;
  if (gHead != nullptr) gHead->previous_registered = context;
  gHead = context;
  context->event_callback = callback;
  ++gModCount;
  return context;
}

void UnregisterDialogContext(DialogContext* context) {
  if (!IsDialogRegistered(context)) return;
  if (context->previous_registered != nullptr)
    context->previous_registered->next_registered = context->next_registered;
  else
    gHead = context->next_registered;
  if (context->next_registered != nullptr)
    context->next_registered->previous_registered = context->previous_registered;
  context->next_registered = context->previous_registered = nullptr;
  ++gModCount;
}

bool IsDialogRegistered(const DialogContext* context) {
  return context != nullptr && (gHead == context || context->previous_registered != nullptr);
}

DialogContext* FindDialogByWindow(TbxNativeWindow window) {
  if (window == 0) return nullptr;
  for (DialogContext* c = gHead; c != nullptr; c = c->next_registered)
    if (DialogWindow(c) == window) return c;
  return nullptr;
}

DialogContext* FirstRegisteredDialog() { return gHead; }
uint32_t RegisteredDialogsModCount() { return gModCount; }
