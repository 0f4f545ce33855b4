#include "language/dialogs/dialog_step.h"

#include <algorithm>
#include <cstring>

#include "language/dialogs/dialog_events.h"
#include "language/dialogs/dialog_menus.h"
#include "language/dialogs/dialog_open.h"
#include "platform/tbx_input.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/event_queues.h"
#include "processes/process_table.h"
#include "shell/windows/menu_bars.h"
#include "shell/windows/scope_savers.h"
#include "shell/windows/window_table.h"

namespace {

ProcessEventRecord gLastStepEvent;
NobodyAnswersCheck gNobodyAnswers = nullptr;

void CopyHit(const unsigned char* from, unsigned char out[32]) {
  if (out == nullptr) return;
  out[0] = std::min<uint8_t>(from[0], 31);
  std::memcpy(out + 1, from + 1, out[0]);
}

void SetHit(unsigned char out[32], const char* text) {
  if (out == nullptr) return;
  out[0] = uint8_t(std::strlen(text));
  std::memcpy(out + 1, text, out[0]);
}

// The size of the window's content (its port rectangle); empty without one.
TbxRect PortRectOf(TbxNativeWindow window) {
  if (window == 0) return TbxRect{0, 0, 0, 0};
  const TbxRect content = TbxWindowContentRect(window);
  return TbxRect{0, 0, int16_t(content.bottom - content.top),
                 int16_t(content.right - content.left)};
}

bool SameRect(const TbxRect& a, const TbxRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Another window's update paints that window; the dialog never sees it.
void UpdateOtherWindow(TbxNativeWindow window) {
  const WindowEntry* e = WindowEntryFind(window, false);
  if (e != nullptr && e->updateHandler != nullptr) e->updateHandler(window, e->updateArgument);
  else WindowDiscardUpdate(window);
}

// The running process's menu bar, retained for the length of a step.
class StepMenuBar {
 public:
  StepMenuBar() : bar_(ProcessMenuBar(GetCurrentProcessNum())) {
    if (bar_ != nullptr) VQzMenuBar::RetainBar(bar_);
  }
  ~StepMenuBar() {
    if (bar_ != nullptr) VQzMenuBar::ReleaseBar(bar_);
  }
  StepMenuBar(const StepMenuBar&) = delete;
  StepMenuBar& operator=(const StepMenuBar&) = delete;

 private:
  VQzMenuBar* bar_;
};

}  // namespace

void SetNobodyAnswersCheck(NobodyAnswersCheck check) { gNobodyAnswers = check; }
bool NobodyAnswersDialogs() { return gNobodyAnswers != nullptr && gNobodyAnswers(); }

int32_t DialogIdleWait(int32_t rate) {
  if (rate == -1) return 0;
  if (rate <= 0 || rate >= 5) return 5;
  return rate;
}

bool DialogStep(DialogContext* context, unsigned char hitName[32], bool* cancelled,
                DialogEventCallback callback) {
  if (hitName != nullptr) hitName[0] = 0;
  DialogEntryFields* fields = DialogFields(context);
  if (fields == nullptr || context->closed) {
    if (cancelled != nullptr) *cancelled = true;
    return true;
  }
  StepMenuBar bar;
  const TbxNativeWindow window = fields->window;
  if (!WindowTakesMenus(window)) context->menusWanted = 0;
  if (context->menusWanted && !context->menusDisabled) DialogDisableMenus(context);
  fields->closed = 0;
  fields->cancelled = 0;
  ProcessEventRecord event;
  for (;;) {
    const TbxRect before = PortRectOf(window);
    event = ProcessEventRecord{};
    ProcessGetEvent(kEventMaskAll, &event, DialogIdleWait(fields->idleRate));
    // A quit asked for (a signal, the frame closed) ends the dialog on any
    // event: a window whose updates keep coming hands out no null event.
    const bool quitAsked = tbx::QuitRequested() || tbx::FrameClosed();
    if (quitAsked || (event.kind == kEventNull && NobodyAnswersDialogs())) {
      // Nobody will ever answer: the dialog ends cancelled.
      fields->closed = 1;
      fields->cancelled = 1;
      break;
    }
    if (event.kind == kEventNull) event.kind = kFormEventIdle;
    if (event.kind == kEventUpdate && event.message != window) {
      UpdateOtherWindow(event.message);
      event = ProcessEventRecord{};
      event.kind = kFormEventIdle;
    }
    if (DispatchEventToDialog(&event)) continue;
    bool hit = false;
    RunDialogWithCallback(context, &event, hitName, &hit, callback);
    if (!SameRect(before, PortRectOf(window))) {
      SetHit(hitName, kDialogResizedHit);
      break;
    }
    if (hit || fields->closed) break;
  }
  if (fields->closed && context->menusDisabled) DialogRestoreMenus(context, true);
  if (cancelled != nullptr) *cancelled = fields->cancelled != 0;
  gLastStepEvent = event;
  return fields->closed != 0;
}

bool RunDialogWithCallback(DialogContext* context, ProcessEventRecord* event,
                           unsigned char hitName[32], bool* hit, DialogEventCallback callback) {
  DialogEntryFields* fields = DialogFields(context);
  if (hit != nullptr) *hit = false;
  if (fields == nullptr) return false;
  const bool windowEvent = event->kind == kEventUpdate || event->kind == kEventActivate;
  if (windowEvent && event->message != fields->window) return false;
  DialogContextScope inside(context);
  fields->eventCallback = callback;
  fields->currentEvent = event;
  {
    StPortSetter port(DialogPort(context));
    fields->hitName[0] = 0;
    if (event->kind == kEventNull) event->kind = kFormEventIdle;
    context->engine->HandleEvent(context->form, event);
  }
  CopyHit(fields->hitName, hitName);
  if (hit != nullptr) *hit = fields->hitName[0] != 0 || (fields->cancelled && !windowEvent);
  fields->currentEvent = nullptr;
  fields->eventCallback = nullptr;
  return true;
}

bool DialogHandleOneEvent(const DialogOneEvent& request) {
  unsigned char hit[32];
  bool wasHit = false;
  const bool handled =
      RunDialogWithCallback(request.context, request.event, hit, &wasHit, request.callback);
  const DialogEntryFields* fields = DialogFields(request.context);
  if (request.closed != nullptr) *request.closed = fields != nullptr && fields->closed ? 1 : 0;
  return handled;
}

const ProcessEventRecord& LastDialogStepEvent() { return gLastStepEvent; }

void DialogSetIdleRate(DialogForm* form, int32_t rate, uint32_t tick) {
  DialogFormEngine* engine = GetDialogFormEngine();
  if (form == nullptr || engine == nullptr) return;
  DialogEntryFields* fields = engine->Fields(form);
  fields->idleRate = rate;
  if (rate != 0) fields->idleTick = tick != 0 ? tick : TbxTickCount();
}

void DialogAdjustToWindow(DialogContext* context, int32_t, int32_t, uint8_t value) {
  if (context == nullptr) return;
  if (context->closed) {
    context->pendingAdjustValue = value;
    return;
  }
  DialogSendFormEvent(context, kFormEventFitWindow, 0);
}

void DialogSendValue(DialogContext* context, int32_t value) {
  DialogSendFormEvent(context, kFormEventValue, uint32_t(value));
}

bool DialogValidateEntry(DialogContext* context, unsigned char hitName[32]) {
  if (hitName != nullptr) hitName[0] = 0;
  DialogEntryFields* fields = DialogFields(context);
  if (fields == nullptr) return true;
  fields->hitName[0] = 0;
  DialogSendFormEvent(context, kFormEventValidate, 0);
  CopyHit(fields->hitName, hitName);
  return true;
}

void DialogGotoPage(DialogContext* context, int16_t page) {
  DialogEntryFields* fields = DialogFields(context);
  if (fields == nullptr) return;
  if (context->closed) {
    fields->startPage = page;
    return;
  }
  fields->gotoPage = page;
  if (!fields->eventInProgress) DialogSendFormEvent(context, kFormEventGoto, 0);
}

void DialogGotoObjectByName(DialogContext* context, const char* objectName) {
  DialogEntryFields* fields = DialogFields(context);
  if (fields == nullptr || context->closed) return;
  DialogContextScope inside(context);
  const size_t n = std::min<size_t>(std::strlen(objectName), 31);
  fields->gotoObject[0] = uint8_t(n);
  std::memcpy(fields->gotoObject + 1, objectName, n);
  if (!fields->eventInProgress) DialogSendFormEvent(context, kFormEventGoto, 0);
}
