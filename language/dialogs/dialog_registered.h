// The registered (modeless) dialogs: one list, doubly linked through the
// contexts, newest first, and a modification counter that every registration
// and removal moves on (a walk that calls dialogs stops when it moved).
#pragma once

#include <cstdint>

#include "language/dialogs/dialog_form_engine.h"
#include "platform/tbx_windows.h"

struct DialogContext;

// Links context at the head of the list with its event callback; returns
// the context (null for null).
DialogContext* RegisterCallbackRecord(DialogContext* context, DialogEventCallback callback);
// Unlinks context; nothing when it is not in the list.
void UnregisterDialogContext(DialogContext* context);
bool IsDialogRegistered(const DialogContext* context);
// The first registered context whose form's window is window; null for 0 or none.
DialogContext* FindDialogByWindow(TbxNativeWindow window);
// The head of the list (null when empty) and the modification counter.
DialogContext* FirstRegisteredDialog();
uint32_t RegisteredDialogsModCount();
