#include "language/dialogs/dialog_context.h"

#include <new>

#include "language/dialogs/dialog_ids.h"
#include "language/dialogs/dialog_menus.h"
#include "language/dialogs/dialog_registered.h"
#include "language/dialogs/runtime_mode.h"
#include "language/variables/language_task.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "shell/windows/scope_savers.h"
#include "shell/windows/window_table.h"

namespace {

DialogFormEngine* gEngine = nullptr;

VQzVariables*& CurrentVariables() { return CurrentLanguageTask()->currentVariables; }

void FreeRecord(DialogContext* context) {
  DialogIdRelease(context->id);
  context->~DialogContext();
  TbxPtrDispose(context);
}

// The dialog of a data-entry context's back link (null for none or a closed one).
DialogContext* DialogOfForm(DialogForm* form) {
  if (form == nullptr || gEngine == nullptr) return nullptr;
  const DialogEntryFields* fields = gEngine->Fields(form);
  return fields != nullptr ? DialogFromId(fields->dialogLink) : nullptr;
}

}  // namespace

void SetDialogFormEngine(DialogFormEngine* engine) { gEngine = engine; }
DialogFormEngine* GetDialogFormEngine() { return gEngine; }

DialogContext* NewDialogContext(bool freshVariables) {
  void* block = TbxPtrAllocate(int32_t(sizeof(DialogContext)));
  if (block == nullptr) return nullptr;
  auto* context = new (block) DialogContext;
  context->id = DialogIdRegister(context);
  if (context->id == 0) {
    FreeRecord(context);
    return nullptr;
  }
  if (freshVariables) {
    context->variables = new (std::nothrow) VQzVariables;
  } else {
    context->variables = CurrentVariables();
    if (context->variables != nullptr) context->variables->Retain();
  }
  if (freshVariables && context->variables == nullptr) {
    FreeRecord(context);
    return nullptr;
  }
  if (gEngine != nullptr) {
    context->form = gEngine->NewForm(context);
    if (context->form == nullptr) {
      if (context->variables != nullptr) context->variables->Release();
      FreeRecord(context);
      return nullptr;
    }
    context->engine = gEngine;
    DialogEntryFields* fields = gEngine->Fields(context->form);
    fields->startPage = 1;
    fields->clearedFields[0] = fields->clearedFields[1] = 0;
  }
  context->resourceFile = TbxResourceFileCurrent();
  return context;
}

uint32_t DialogIdOf(const DialogContext* context) { return context != nullptr ? context->id : 0; }

DialogContext* DialogFromId(uint32_t id) { return DialogIdResolve(id); }

DialogEntryFields* DialogFields(DialogContext* context) {
  if (context == nullptr || context->form == nullptr || context->engine == nullptr) return nullptr;
  return context->engine->Fields(context->form);
}

TbxNativeWindow DialogWindow(DialogContext* context) {
  const DialogEntryFields* fields = DialogFields(context);
  return fields != nullptr ? fields->window : 0;
}

TbxPort DialogPort(DialogContext* context) {
  const TbxNativeWindow window = DialogWindow(context);
  return window != 0 ? TbxWindowPort(window) : TbxPortGet();
}

void DialogSendFormEvent(DialogContext* context, uint16_t code, uint32_t value,
                         ProcessEventRecord* out) {
  if (DialogFields(context) == nullptr) return;
  DialogContextScope inside(context);
  ProcessEventRecord event;
  event.kind = code;
  event.message = value;
  context->engine->HandleEvent(context->form, &event);
  if (out != nullptr) *out = event;
}

DialogContext* RetainDialogContext(DialogContext* context) {
  if (context != nullptr) ++context->nesting;
  return context;
}

void ReleaseDialogContext(DialogContext* context) {
  if (context == nullptr) return;
  --context->nesting;
  DialogSendFormEvent(context, kFormEventRefresh, 0);
}

void StopDialogContext(DialogContext* context) {
  if (context == nullptr || context->closed) return;
  DialogRestoreMenus(context, false);
  if (DialogFields(context) != nullptr) {
    StPortSetter port(DialogPort(context));
    DialogSendFormEvent(context, kFormEventClose, 0);
  }
  const TbxNativeWindow window = DialogWindow(context);
  if (window != 0 && FindDialogByWindow(window) == context) UnregisterDialogContext(context);
  context->closed = 1;
}

void CloseDialogWindow(DialogContext* context) {
  if (context == nullptr) return;
  StopDialogContext(context);
  DialogEntryFields* fields = DialogFields(context);
  if (fields == nullptr || fields->window == 0) return;
  const TbxNativeWindow window = fields->window;
  context->engine->SetWindow(context->form, 0);
  fields->window = 0;
  WindowDisposeChecked(window);
}

void CloseDialogContext(DialogContext* context, bool keepWindow) {
  if (context == nullptr) return;
  if (keepWindow) StopDialogContext(context);
  else CloseDialogWindow(context);
  // A context closed while still registered (never opened, so never
  // stopped) must not stay in the list.
  if (IsDialogRegistered(context)) UnregisterDialogContext(context);
  // The form first: its objects read their variables as they go (a list
  // object lets go of the list its variable names).
  if (context->form != nullptr) context->engine->DeleteForm(context->form);
  if (context->variables != nullptr) context->variables->Release();
  TbxHandleDispose(context->savedMenuState);
  FreeRecord(context);
}

void DialogEnterContext(DialogContext* context, DialogFrame* frame) {
  frame->link = context->frameChain;
  context->frameChain = frame;
  const RuntimeModeFlags flags = CurrentRuntimeModeFlags();
  frame->savedModeFlags[0] = flags.formMode;
  frame->savedModeFlags[1] = flags.inDialog;
  frame->savedModeFlags[2] = flags.steppedOut;
  LanguageTaskState* task = CurrentLanguageTask();
  if (task->currentVariables == context->variables && flags.inDialog && !flags.steppedOut) {
    frame->switched = 0;
    return;
  }
  frame->savedResourceFile = TbxResourceFileCurrent();
  TbxResourceFileUse(context->resourceFile);
  frame->savedVariables = task->currentVariables;
  // Outside every dialog the present table is the process's own: it stays
  // the outer one through every nested dialog.
  if (!flags.inDialog || flags.steppedOut) task->outerVariables = task->currentVariables;
  SetRuntimeModeFlags(true, true, false);
  task->currentVariables = context->variables;
  frame->switched = 1;
}

void DialogLeaveContext(DialogContext* context, DialogFrame* frame) {
  if (frame->switched) {
    TbxResourceFileUse(frame->savedResourceFile);
    CurrentVariables() = frame->savedVariables;
  }
  if (context->frameChain == frame) context->frameChain = frame->link;
  RestoreRuntimeModeFlags(frame->savedModeFlags);
}

void DialogStepOut(DialogContext* context, DialogFrame* frame) {
  (void)context;
  LanguageTaskState* task = CurrentLanguageTask();
  const RuntimeModeFlags flags = CurrentRuntimeModeFlags();
  frame->savedModeFlags[0] = flags.formMode;
  frame->savedModeFlags[1] = flags.inDialog;
  frame->savedModeFlags[2] = flags.steppedOut;
  frame->savedVariables = task->currentVariables;
  if (flags.inDialog && !flags.steppedOut) {
    task->currentVariables = task->outerVariables;
    SetRuntimeModeFlags(false, false, false);
  }
}

void DialogStepBack(DialogContext* context, DialogFrame* frame) {
  (void)context;
  LanguageTaskState* task = CurrentLanguageTask();
  task->outerVariables = task->currentVariables;
  RestoreRuntimeModeFlags(frame->savedModeFlags);
  task->currentVariables = frame->savedVariables;
}

void SubformEnterContext(DialogForm* current, DialogForm* target, DialogFrame* frame) {
  if (DialogContext* dialog = DialogOfForm(target)) {
    DialogEnterContext(dialog, frame);
  } else if (DialogContext* own = DialogOfForm(current)) {
    DialogStepOut(own, frame);
  }
}

void SubformLeaveContext(DialogForm* current, DialogForm* target, DialogFrame* frame) {
  if (DialogContext* dialog = DialogOfForm(target)) {
    DialogLeaveContext(dialog, frame);
  } else if (DialogContext* own = DialogOfForm(current)) {
    DialogStepBack(own, frame);
  }
}
