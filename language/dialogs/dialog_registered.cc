#include "language/dialogs/dialog_registered.h"

#include "language/dialogs/dialog_context.h"

namespace {

DialogContext* gHead = nullptr;
uint32_t gModCount = 0;

}  // namespace

DialogContext* RegisterCallbackRecord(DialogContext* context, DialogEventCallback callback) {
  if (context == nullptr) return nullptr;
  if (IsDialogRegistered(context)) UnregisterDialogContext(context);
  context->previousRegistered = nullptr;
  context->nextRegistered = gHead;
  if (gHead != nullptr) gHead->previousRegistered = context;
  gHead = context;
  context->eventCallback = callback;
  ++gModCount;
  return context;
}

void UnregisterDialogContext(DialogContext* context) {
  if (!IsDialogRegistered(context)) return;
  if (context->previousRegistered != nullptr)
    context->previousRegistered->nextRegistered = context->nextRegistered;
  else gHead = context->nextRegistered;
  if (context->nextRegistered != nullptr)
    context->nextRegistered->previousRegistered = context->previousRegistered;
  context->nextRegistered = context->previousRegistered = nullptr;
  ++gModCount;
}

bool IsDialogRegistered(const DialogContext* context) {
  return context != nullptr && (gHead == context || context->previousRegistered != nullptr);
}

DialogContext* FindDialogByWindow(TbxNativeWindow window) {
  if (window == 0) return nullptr;
  for (DialogContext* c = gHead; c != nullptr; c = c->nextRegistered)
    if (DialogWindow(c) == window) return c;
  return nullptr;
}

DialogContext* FirstRegisteredDialog() { return gHead; }
uint32_t RegisteredDialogsModCount() { return gModCount; }
