#include "maintenance/window/host_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "language/dialogs/dialog_accessors.h"
#include "maintenance/window/clipboard_window.h"
#include "maintenance/window/window_fit.h"
#include "maintenance/window/window_texts.h"
#include "language/dialogs/dialog_objects.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_registered.h"
#include "language/dialogs/dialog_step.h"
#include "platform/tbx_back_end.h"
#include "platform/tbx_input.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"
#include "processes/event_queues.h"
#include "shell/app/startup_windows.h"
#include "shell/windows/window_table.h"

namespace {

// Empty: the window opens centred across the screen, a third down, at the
// form's size.
constexpr TbxRect kUnplaced{0, 0, 0, 0};
constexpr int16_t kModalKind = 1;
constexpr int16_t kModelessKind = 4;

constexpr int32_t kModalWaitTicks = 5;

// The dialogs open now, the newest last: updates of their windows reach
// them while another runs modally.
std::vector<VDialQz*> gOpenDialogs;

std::string HitText(const unsigned char hit[32]) {
  return std::string(reinterpret_cast<const char*>(hit + 1), std::min<uint8_t>(hit[0], 31));
}

// The window layer hands the clicks and keys of a dialog's window to its
// registered callback wherever they are routed: they wait here for the
// dialog's own loop, which runs the operations they start in the
// application process.
bool QueueDialogEvent(DialogContext* context, ProcessEventRecord* event) {
  auto* dialog = static_cast<VDialQz*>(context->owner);
  if (dialog == nullptr) return false;
  switch (event->kind) {
    case kEventMouseDown:
    case kEventKeyDown:
    case kEventAutoKey: dialog->QueueEvent(*event); return true;
    default: return false;
  }
}

}  // namespace

bool NobodyAnswers() {
  if (tbx::FrameClosed() || tbx::QuitRequested()) return true;
  return TbxBackEndCurrent() == TbxBackEnd::kHeadless && tbx::InputSourceDone();
}

bool RouteWindowEvent(ProcessEventRecord* event) {
  // The clipboard window is drawn by its own routine; its activates need
  // nothing.
  if (event->message != 0 && event->message == ClipboardWindow()) {
    if (event->kind == kEventUpdate) DrawClipboardWindow();
    return true;
  }
  // The application's main window draws nothing: an update left to it
  // would come back at every fetch, and the dialog's loop would never wait.
  if (event->message != 0 && event->message == MainWindow()) {
    if (event->kind == kEventUpdate) WindowDiscardUpdate(event->message);
    return true;
  }
  for (VDialQz* d : gOpenDialogs)
    if (d->IsOpen() && d->Window() == event->message) {
      d->DispatchEvent(event);
      return true;
    }
  return false;
}

VDialQz::VDialQz(const char* formName, int16_t titleItem) : titleItem_(titleItem) {
  formName_[0] = uint8_t(std::min<size_t>(std::strlen(formName), 31));
  std::memcpy(formName_ + 1, formName, formName_[0]);
}

VDialQz::~VDialQz() { Dispose(); }

TbxNativeWindow VDialQz::Window() const {
  const DialogEntryFields* fields = context_ ? DialogFields(context_) : nullptr;
  return fields ? fields->window : 0;
}

bool VDialQz::Open(bool modal) {
  Dispose();
  closing_ = false;
  accepted_ = false;
  const std::string title = WindowText(titleItem_);
  unsigned char pTitle[256];
  pTitle[0] = uint8_t(std::min<size_t>(title.size(), 255));
  std::memcpy(pTitle + 1, title.data(), pTitle[0]);
  DialogContext* fresh = NewDialogContext(true);
  if (fresh == nullptr) return false;
  context_ = fresh;
  Preset();
  context_ = OpenDialogByPName(formName_, pTitle, kUnplaced, modal ? kModalKind : kModelessKind, 0,
                               false, fresh, false);
  if (context_ == nullptr) {
    // No such form: the context made for it goes.
    CloseDialogContext(fresh, false);
    return false;
  }
  if (Window() == 0) {
    Dispose();
    return false;
  }
  // A frame remembered smaller than the window would cut it off.
  KeepWindowInFrame(Window());
  context_->owner = this;
  RegisterCallbackRecord(context_, &QueueDialogEvent);
  gOpenDialogs.push_back(this);
  // The window's first drawing comes with its update event, after the
  // values are set.
  Init();
  OnOpened();
  return true;
}

void VDialQz::Dispose() {
  if (context_ == nullptr) return;
  DialogContext* c = context_;
  context_ = nullptr;
  pending_.clear();
  std::erase(gOpenDialogs, this);
  UnregisterDialogContext(c);
  CloseDialogContext(c, false);
}

void VDialQz::Close(bool accepted) {
  accepted_ = accepted;
  closing_ = true;
}

void VDialQz::TakeHit(const unsigned char hitName[32]) {
  if (hitName[0] == 0 || std::memcmp(hitName + 1, kDialogResizedHit, 3) == 0) return;
  HandleClick(HitText(hitName));
  // An operation's own windows (its progress, its dialogs) took the
  // activation on their way: the window is active again when it ends.
  Reactivate();
}

bool VDialQz::RunModal(bool* opened) {
  const bool open = Open(true);
  if (opened != nullptr) *opened = open;
  if (!open) return false;
  while (!closing_) {
    ProcessEventRecord event{};
    if (ProcessGetEvent(kEventMaskAll, &event, kModalWaitTicks) == 0) {
      // Nobody is left to answer (the script has run out, the frame
      // closed, a quit was asked for): the dialog is cancelled.
      if (NobodyAnswers()) {
        Close(false);
        break;
      }
      event = ProcessEventRecord{};
      event.kind = kEventNull;
    }
    const bool windowEvent = event.kind == kEventUpdate || event.kind == kEventActivate;
    if (windowEvent && event.message != Window()) {
      RouteWindowEvent(&event);
      continue;
    }
    DispatchEvent(&event);
  }
  Dispose();
  return accepted_;
}

bool VDialQz::DispatchEvent(ProcessEventRecord* event) {
  if (context_ == nullptr) return false;
  // The clicks and keys its window took first, in order.
  while (!pending_.empty() && !closing_) {
    ProcessEventRecord queued = pending_.front();
    pending_.pop_front();
    HandleOne(&queued);
  }
  if (!closing_) HandleOne(event);
  if (closing_) Dispose();
  return context_ != nullptr;
}

void VDialQz::Reactivate() {
  if (context_ == nullptr || closing_ || Window() == 0) return;
  ProcessEventRecord activate{};
  activate.kind = kEventActivate;
  activate.message = Window();
  activate.modifiers = kEventActiveBit;
  HandleOne(&activate);
  if (Window() != 0) TbxWindowInvalRect(Window(), TbxRect{0, 0, 32767, 32767});
}

void VDialQz::TakeClick(const ProcessEventRecord& event) {
  constexpr int16_t kDoubleClickSlop = 4;
  const bool near = std::abs(event.where.h - lastClick_.h) <= kDoubleClickSlop &&
                    std::abs(event.where.v - lastClick_.v) <= kDoubleClickSlop;
  // A third click starts again: it is no double click of the second.
  doubleClick_ = !doubleClick_ && lastClickWhen_ != 0 && near &&
                 event.when - lastClickWhen_ <= TbxDoubleClickTicks();
  lastClick_ = event.where;
  lastClickWhen_ = event.when;
}

void VDialQz::HandleOne(ProcessEventRecord* event) {
  unsigned char hit[32] = {};
  bool wasHit = false;
  const bool idle = event->kind == kEventNull;
  if (event->kind == kEventMouseDown) TakeClick(*event);
  const bool key = event->kind == kEventKeyDown || event->kind == kEventAutoKey;
  if (key && BeforeKey(*event)) return;
  RunDialogWithCallback(context_, event, hit, &wasHit, nullptr);
  if (wasHit) TakeHit(hit);
  // A list box reports no hit: the dialog looks at its selection itself.
  if (event->kind == kEventMouseDown && context_ != nullptr && !closing_) AfterMouseDown();
  if (idle && context_ != nullptr && !closing_) OnIdle();
  if (context_ == nullptr || closing_) return;
  const DialogEntryFields* fields = DialogFields(context_);
  if (fields == nullptr || fields->closed) Close(fields != nullptr && !fields->cancelled);
}

std::string VDialQz::PollHit() {
  std::string hitName;
  if (context_ == nullptr || closing_) return hitName;
  auto handle = [this, &hitName](ProcessEventRecord* e) {
    unsigned char hit[32] = {};
    bool wasHit = false;
    RunDialogWithCallback(context_, e, hit, &wasHit, nullptr);
    if (wasHit && hit[0] != 0) hitName = HitText(hit);
  };
  ProcessEventRecord event{};
  if (ProcessGetEvent(kEventMaskAll, &event, 0) != 0) {
    const bool windowEvent = event.kind == kEventUpdate || event.kind == kEventActivate;
    if (windowEvent && event.message != Window()) RouteWindowEvent(&event);
    else handle(&event);
  }
  while (!pending_.empty()) {
    ProcessEventRecord queued = pending_.front();
    pending_.pop_front();
    handle(&queued);
  }
  ProcessEventRecord idle{};
  idle.kind = kEventNull;
  handle(&idle);
  return hitName;
}

void VDialQz::SetTitle(const char* name, TbxConstPString title) {
  DialogSetObjectTitlesByVariable(context_, name, title);
}

void VDialQz::SetText(const char* name, const std::string& text) {
  unsigned char p[256];
  p[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(p + 1, text.data(), p[0]);
  DialogSetStringVariable(context_, name, p);
}

std::string VDialQz::GetText(const char* name) {
  unsigned char p[256] = {};
  DialogGetStringVariable(context_, name, p);
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

std::string VDialQz::TypedText(const char* name) {
  unsigned char current[256] = {};
  DialogCurrentObjectName(context_, current);
  if (PNameEqualsCString(current, name)) {
    unsigned char hit[32] = {};
    DialogValidateEntry(context_, hit);
  }
  return GetText(name);
}

void VDialQz::SetLong(const char* name, int32_t value) {
  DialogSetLongVariable(context_, name, value);
}
int32_t VDialQz::GetLong(const char* name) { return DialogGetLongVariable(context_, name); }
void VDialQz::Enable(const char* name, bool enable) {
  EnableVariableByName(context_, name, enable);
}
bool VDialQz::IsEnabled(const char* name) { return VariableIsEnabled(context_, name); }
void VDialQz::Show(const char* name, bool visible) {
  SetObjectsVisibleByName(context_, name, visible);
}
void VDialQz::GotoPage(int16_t page) { DialogGotoPage(context_, page); }
int16_t VDialQz::CurrentPage() { return DialogCurrentPage(context_); }

TbxPoint VDialQz::LastClickInWindow() const {
  TbxPoint origin{0, 0};
  if (Window() == 0 || !TbxNativeWindowClientOrigin(Window(), &origin)) return lastClick_;
  return TbxPoint{int16_t(lastClick_.v - origin.v), int16_t(lastClick_.h - origin.h)};
}
