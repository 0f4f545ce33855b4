#include "shell/windows/window_table.h"

#include <cstring>

#include "platform/tbx_dialogs.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_time.h"
#include "shell/app/startup_windows.h"
#include "processes/event_queues.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"
#include "shell/windows/typed_windows.h"
#include "shell/windows/event_call_patches.h"
#include "shell/windows/pending_updates.h"

namespace {

constexpr int16_t kTableStep = 10;

struct TableState {
  WindowEntry* entries = nullptr;
  int16_t count = 0;
  int16_t capacity = 0;
  TbxNativeWindow modal = 0;
  int32_t nextKind = 0;
  int16_t capturing = 0;
  bool suspended = false;
  TbxNativeWindow temporary = 0;
  TbxNativeWindow popup = 0;
  TbxNativeWindow platformDialog = 0;
  TbxNativeWindow toolBar = 0;
  TbxNativeWindow lastClicked = 0;
  bool creatingFloating = false;
  bool settingFront = false;
  ProcessMenuBarInstaller menuBarInstaller = nullptr;
};
TableState table;

bool IsDocumentLikeKind(int32_t kind) { return kind == 1 || kind == 4 || kind == 5 || kind == 6; }

// Grows the block by ten entries; false (the table as it was) when the new
// block cannot be had.
bool GrowTable() {
  const int32_t capacity = table.capacity + kTableStep;
  void* block = TbxPtrNew(static_cast<int32_t>(capacity * sizeof(WindowEntry)));
  if (block == nullptr) return false;
  auto* entries = static_cast<WindowEntry*>(block);
  for (int32_t i = 0; i < capacity; ++i) new (&entries[i]) WindowEntry();
  for (int16_t i = 0; i < table.count; ++i) entries[i] = table.entries[i];
  if (table.entries != nullptr) TbxPtrDispose(table.entries);
  table.entries = entries;
  table.capacity = static_cast<int16_t>(capacity);
  return true;
}

void RemoveEntryAt(int16_t index) {
  if (index < 1 || index > table.count) return;
  for (int16_t i = index; i < table.count; ++i) table.entries[i - 1] = table.entries[i];
  table.entries[table.count - 1] = WindowEntry();
  --table.count;
}

int16_t ValidProcessOr(int16_t process) {
  ProcessEntry* e = ProcessEntryAt(process);
  return e != nullptr ? process : GetCurrentProcessNum();
}

WindowEntry* FirstActiveEntry() {
  for (int16_t i = 0; i < table.count; ++i)
    if (table.entries[i].active) return &table.entries[i];
  return nullptr;
}

// In place, for the current process, the window takes the event at once;
// otherwise (or when it does not take it) the event is posted to its owner.
void PostActivationChange(int16_t owner, TbxNativeWindow window, TbxNativeWindow other,
                          uint16_t modifiers, bool inPlace) {
  ProcessEventRecord record;
  record.kind = kEventActivationChange;
  record.message = window;
  record.when = TbxTickCount();
  record.where.v = static_cast<int16_t>(other >> 16);
  record.where.h = static_cast<int16_t>(other & 0xFFFF);
  record.modifiers = modifiers;
  if (inPlace && owner == GetCurrentProcessNum() && WindowHandleEvent(window, &record)) return;
  ProcessPostEventRecord(record, owner);
}

}  // namespace

int16_t WindowTableCount() { return table.count; }
int16_t WindowTableCapacity() { return table.capacity; }

WindowEntry* WindowEntryAt(int16_t i) {
  if (i < 1 || i > table.count) return nullptr;
  return &table.entries[i - 1];
}

int16_t WindowEntryIndex(TbxNativeWindow window) {
  if (window == 0) return 0;
  for (int16_t i = 0; i < table.count; ++i)
    if (table.entries[i].window == window) return static_cast<int16_t>(i + 1);
  return 0;
}

WindowEntry* WindowEntryFind(TbxNativeWindow window, bool registerIt) {
  if (WindowEntry* e = WindowEntryAt(WindowEntryIndex(window))) return e;
  if (!registerIt || window == 0) return nullptr;
  return WindowRegister(0, window, -1, false);
}

bool WindowEntryCopy(TbxNativeWindow window, WindowEntry* out) {
  if (const WindowEntry* e = WindowEntryFind(window, false)) {
    *out = *e;
    return true;
  }
  std::memset(static_cast<void*>(out), 0, sizeof(*out));
  out->kind = kWindowKindDocument;
  return false;
}

WindowEntry* WindowRegister(int32_t kind, TbxNativeWindow window, int16_t process,
                            bool languageWindow) {
  if (window == 0) return nullptr;
  const int16_t owner = ValidProcessOr(process);
  const int32_t wanted = kind != 0 ? kind : WindowKindOfDefinition(window);
  if (WindowEntry* e = WindowEntryAt(WindowEntryIndex(window))) {
    e->owner = owner;
    e->kind = wanted;
    return e;
  }
  if (table.count >= table.capacity && !GrowTable()) return nullptr;
  WindowEntry* e = &table.entries[table.count++];
  *e = WindowEntry();
  e->window = window;
  e->owner = owner;
  e->kind = wanted;
  e->languageWindow = languageWindow ? 1 : 0;
  e->activatable = (wanted == 1 || wanted == 2 || wanted == 4 || wanted == 6) ? 1 : 0;
  table.nextKind = 0;
  return e;
}

int32_t WindowKindOf(int32_t kind, int16_t definitionId) {
  if (kind != 0) return kind;
  if (table.creatingFloating) return kWindowKindFloating;
  if (definitionId == 1 || definitionId == 5) return kWindowKindModal;
  if (definitionId == 255) return kWindowKindDefinition255;
  if (definitionId / 16 == 45 || definitionId / 16 == 124) return kWindowKindFloating;
  return kWindowKindDocument;
}

int32_t WindowKindOfDefinition(TbxNativeWindow window) {
  return WindowKindOf(table.nextKind, TbxWindowGetProcId(window));
}

void SetCreatingFloatingWindows(bool on) { table.creatingFloating = on; }
bool CreatingFloatingWindows() { return table.creatingFloating; }

int32_t WindowEntryData(TbxNativeWindow window) {
  const WindowEntry* e = WindowEntryFind(window, false);
  return e != nullptr ? e->kind : 0;
}

bool WindowIsSpecialKind(TbxNativeWindow window) {
  return window != 0 && TbxWindowIsToolbox(window) &&
         TbxWindowGetKind(window) == kWindowKindHelpTag;
}

void WindowSetHandlers(TbxNativeWindow window, DeliveredUpdateHandler handler, void* argument,
                       DeliveredUpdateHandler* oldHandler, void** oldArgument) {
  WindowEntry* e = WindowEntryFind(window, true);
  if (oldHandler != nullptr) *oldHandler = e != nullptr ? e->updateHandler : nullptr;
  if (oldArgument != nullptr) *oldArgument = e != nullptr ? e->updateArgument : nullptr;
  if (e == nullptr) return;
  e->updateHandler = handler;
  e->updateArgument = argument;
}

void WindowSetUserData(TbxNativeWindow window, DeliveredClickHandler handler, void* argument,
                       DeliveredClickHandler* oldHandler, void** oldArgument) {
  WindowEntry* e = WindowEntryFind(window, true);
  if (oldHandler != nullptr) *oldHandler = e != nullptr ? e->clickHandler : nullptr;
  if (oldArgument != nullptr) *oldArgument = e != nullptr ? e->clickArgument : nullptr;
  if (e == nullptr) return;
  e->clickHandler = handler;
  e->clickArgument = argument;
  // A press in it may run the handler in the owner at once
  // (DeliverClickToProcess): the platform marks its clicks.
  if (TbxWindowIsToolbox(window)) TbxWindowSetMarkedClicks(window, handler != nullptr);
}

int32_t WindowAdjustUpdateHold(TbxNativeWindow window, bool decrement) {
  WindowEntry* e = WindowEntryFind(window, true);
  if (e == nullptr) return 0;
  e->updateHold += decrement ? -1 : 1;
  return e->updateHold;
}

int32_t WindowSetUpdateHold(TbxNativeWindow window, int32_t value) {
  WindowEntry* e = WindowEntryFind(window, true);
  if (e == nullptr) return 0;
  const int32_t old = e->updateHold;
  e->updateHold = value;
  return old;
}

void* WindowSetDocument(void* document, TbxNativeWindow window) {
  WindowEntry* e = WindowEntryFind(window, true);
  if (e == nullptr) return nullptr;
  void* old = e->document;
  e->document = document;
  return old;
}

void* WindowEntryDocument(TbxNativeWindow window) {
  const WindowEntry* e = WindowEntryFind(window, false);
  return e != nullptr ? e->document : nullptr;
}

void WindowSetProcess(TbxNativeWindow window, int16_t process) {
  if (WindowEntry* e = WindowEntryFind(window, false)) {
    e->owner = process;
    return;
  }
  WindowRegister(0, window, process, false);
}

bool WindowIsShown(TbxNativeWindow window) {
  if (table.modal != 0) return window == table.modal;
  const WindowEntry* e = WindowEntryFind(window, false);
  return e != nullptr && e->active != 0;
}

bool WindowIsActivatable(TbxNativeWindow window) {
  const WindowEntry* e = WindowEntryFind(window, false);
  return e != nullptr && e->activatable != 0;
}

void WindowSetActiveFlag(TbxNativeWindow window, bool value) {
  WindowEntry* e = WindowEntryFind(window, true);
  if (e == nullptr) return;
  const bool wasActive = e->active != 0;
  e->active = value ? 1 : 0;
  if (wasActive && !value) ActivateNextWindow(true);
}

void WindowSetHiddenByProcess(TbxNativeWindow window, bool value) {
  if (WindowEntry* e = WindowEntryFind(window, true)) e->hiddenByProcess = value ? 1 : 0;
}

bool WindowIsHiddenByProcess(TbxNativeWindow window) {
  const WindowEntry* e = WindowEntryFind(window, false);
  return e != nullptr && e->hiddenByProcess != 0;
}

bool WindowLanguageFlag(TbxNativeWindow window) {
  const WindowEntry* e = WindowEntryFind(window, false);
  return e != nullptr && e->languageWindow != 0;
}

void SetModalWindow(TbxNativeWindow window) { table.modal = window; }
TbxNativeWindow GetModalWindow() { return table.modal; }
void SetNextWindowKind(int32_t kind) { table.nextKind = kind; }
int32_t GetNextWindowKind() { return table.nextKind; }
void SetCapturingProcess(int16_t process) { table.capturing = process; }
int16_t GetFrontProcess() { return table.capturing; }
void SetApplicationSuspended(bool suspended) { table.suspended = suspended; }
bool ApplicationSuspended() { return table.suspended; }
void SetTemporaryWindow(TbxNativeWindow window) { table.temporary = window; }
TbxNativeWindow GetTemporaryWindow() { return table.temporary; }
void SetPopupWindow(TbxNativeWindow window) { table.popup = window; }
TbxNativeWindow GetPopupWindow() { return table.popup; }
void SetPlatformDialogWindow(TbxNativeWindow window) { table.platformDialog = window; }
TbxNativeWindow GetPlatformDialogWindow() { return table.platformDialog; }

void UpdatePlatformDialog(TbxNativeWindow window) {
  WindowBeginDrawing(window);
  TbxDialogDraw(window);
  WindowEndDrawing(window);
}

void ClosePlatformDialog() {
  const TbxNativeWindow window = table.platformDialog;
  if (window == 0) return;
  table.platformDialog = 0;
  WindowForget(window);
  TbxWindowDispose(window);
}

bool PlatformDialogEvent(const ProcessEventRecord& event) {
  if (event.kind != kEventUpdate || event.message == 0 || event.message != table.platformDialog)
    return false;
  UpdatePlatformDialog(event.message);
  return true;
}
void SetToolBarWindow(TbxNativeWindow window) { table.toolBar = window; }
TbxNativeWindow GetToolBarWindow() { return table.toolBar; }
void SetLastClickedWindow(TbxNativeWindow window) { table.lastClicked = window; }
TbxNativeWindow GetLastClickedWindow() { return table.lastClicked; }
void SetProcessMenuBarInstaller(ProcessMenuBarInstaller installer) {
  table.menuBarInstaller = installer;
}

TbxNativeWindow FindModalOrActiveWindow() {
  if (table.modal != 0) return table.modal;
  for (int16_t i = 0; i < table.count; ++i) {
    const WindowEntry& e = table.entries[i];
    if (e.active && e.activatable && TbxWindowIsVisible(e.window)) return e.window;
  }
  return 0;
}

TbxNativeWindow FrontDocumentWindow() {
  for (TbxNativeWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w)) {
    if (!TbxWindowIsVisible(w)) continue;
    const WindowEntry* e = WindowEntryFind(w, false);
    if (e != nullptr && IsDocumentLikeKind(e->kind)) return w;
  }
  return 0;
}

int32_t FrontWindowData(TbxNativeWindow* window) {
  const TbxNativeWindow w = FrontDocumentWindow();
  if (window != nullptr) *window = w;
  return w != 0 ? WindowEntryData(w) : kWindowKindDocument;
}

bool WindowIsDocumentKind(TbxNativeWindow window) {
  return TbxWindowIsVisible(window) && IsDocumentLikeKind(WindowEntryData(window));
}

bool WindowNotBehindModal(TbxNativeWindow window) {
  for (TbxNativeWindow w = TbxWindowListFirst(); w != 0 && w != window; w = TbxWindowListNext(w)) {
    if (TbxWindowIsVisible(w) && WindowEntryData(w) == kWindowKindModal) return false;
  }
  return true;
}

TbxNativeWindow FrontVisibleWindow(TbxNativeWindow (*front)()) {
  TbxNativeWindow w = front != nullptr ? front() : TbxWindowFront();
  for (; w != 0; w = TbxWindowListNext(w)) {
    if (TbxWindowIsVisible(w) && w != table.temporary) return w;
  }
  return 0;
}

int16_t ProcessOfWindow(TbxNativeWindow window) {
  if (window == 0) return 0;
  if (window == table.toolBar || window == SplashWindow()) return 1;
  const WindowEntry* e = WindowEntryFind(window, false);
  if (e == nullptr) return 0;
  // A process registering its windows in its first stretch is not yet in
  // use, but already owns them.
  return ProcessIsAlive(e->owner) ? e->owner : 0;
}

TbxNativeWindow WindowNextInList(TbxNativeWindow window) { return TbxWindowListNext(window); }

// Windows are layered by kind, higher kinds in front.  The walk from the
// first window ends the run of higher layers at the first registered window
// whose kind is at most the new kind.  A request passed already, the front
// itself, or a request of a lower kind gives the window just in front of
// that place (the front when it is the first window).  A request among the
// windows of the same kind is kept when it comes first, else the last
// window before the first one of a lower kind.
bool WindowSetFixedFormSize(TbxNativeWindow window, TbxPoint least, TbxPoint greatest) {
  WindowEntry* e = WindowEntryFind(window, false);
  if (e == nullptr) return false;
  e->fixedFormSize = 1;
  e->formMinSize[0] = least.h;
  e->formMinSize[1] = least.v;
  e->formMaxSize[0] = greatest.h;
  e->formMaxSize[1] = greatest.v;
  return true;
}

void WindowClearFixedFormSize(TbxNativeWindow window) {
  if (WindowEntry* e = WindowEntryFind(window, false)) e->fixedFormSize = 0;
}

TbxNativeWindow FindWindowBehind(TbxNativeWindow, TbxNativeWindow behind, int32_t kind) {
  TbxNativeWindow previous = kTbxWindowInFront;
  bool passedRequest = false;
  TbxNativeWindow w = TbxWindowListFirst();
  for (; w != 0; previous = w, w = TbxWindowListNext(w)) {
    const WindowEntry* e = WindowEntryFind(w, false);
    if (e != nullptr && e->kind <= kind) break;
    if (w == behind) passedRequest = true;
  }
  if (w == 0) return previous == kTbxWindowInFront ? kTbxWindowInFront : previous;
  if (passedRequest || behind == kTbxWindowInFront) return previous;
  const int32_t requestKind = WindowEntryData(behind);
  if (behind == 0 || requestKind < kind) return previous;
  // The request lies among the windows of the same kind.
  for (; w != 0; previous = w, w = TbxWindowListNext(w)) {
    if (w == behind) return behind;
    const WindowEntry* e = WindowEntryFind(w, false);
    if (e != nullptr && e->kind < kind) return previous;
  }
  return previous;
}

bool WindowActivate(TbxNativeWindow window, bool inPlace, bool skipLayerCheck) {
  if (window == 0) return false;
  if (table.modal != 0) return window == table.modal;
  if (!TbxWindowIsVisible(window)) return false;
  WindowEntry* e = WindowEntryFind(window, true);
  if (e == nullptr || !e->activatable || e->active) return false;
  const int32_t kind = e->kind;
  if (!skipLayerCheck) {
    for (TbxNativeWindow w = FrontVisibleWindow(nullptr); w != 0 && w != window;
         w = TbxWindowListNext(w)) {
      if (!TbxWindowIsVisible(w)) continue;
      const WindowEntry* other = WindowEntryFind(w, false);
      if (other != nullptr && other->activatable && other->kind < kind) return false;
    }
  }
  int16_t oldOwner = 0;
  TbxNativeWindow oldWindow = 0;
  if (WindowEntry* old = FirstActiveEntry()) {
    old->active = 0;
    oldOwner = old->owner;
    oldWindow = old->window;
  }
  e = WindowEntryFind(window, false);
  e->active = 1;
  const int16_t owner = e->owner;
  if (oldWindow != 0) PostActivationChange(oldOwner, oldWindow, window, 0, inPlace);
  PostActivationChange(owner, window, oldWindow, kEventActiveBit, inPlace);
  return true;
}

void ActivateNextWindow(bool documentsOnly) {
  if (FindModalOrActiveWindow() != 0) return;
  for (TbxNativeWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w)) {
    if (documentsOnly) {
      const int32_t kind = WindowEntryData(w);
      if (kind != 1 && kind != 4 && kind != 6) continue;
    }
    if (WindowActivate(w, false, false)) return;
  }
}

void WindowSwapHighlight(TbxNativeWindow oldWindow, TbxNativeWindow newWindow) {
  if (newWindow != 0 && WindowEntryData(newWindow) == kWindowKindHelpTag &&
      WindowEntryData(oldWindow) != kWindowKindHelpTag)
    return;
  if (oldWindow != 0) TbxWindowHighlight(oldWindow, false);
  if (newWindow != 0) TbxWindowHighlight(newWindow, true);
}

void UpdateWindowHighlights() {
  bool frontDocumentSeen = false;
  for (TbxNativeWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w)) {
    if (!TbxWindowIsVisible(w)) continue;
    if (table.suspended) {
      if (TbxWindowIsHilited(w)) TbxWindowHighlight(w, false);
      continue;
    }
    const WindowEntry* e = WindowEntryFind(w, false);
    if (e == nullptr) continue;
    if (IsDocumentLikeKind(e->kind)) {
      TbxWindowHighlight(w, !frontDocumentSeen);
      frontDocumentSeen = true;
    } else if (e->kind == kWindowKindFloating) {
      TbxWindowHighlight(w, true);
    }
  }
}

void WindowBeginDrawing(TbxNativeWindow window) {
  ++SchedulerHoldCount;
  PlatformEventHold(false);
  if (WindowEntry* e = WindowEntryFind(window, false)) ++e->drawingNesting;
  WindowApplyPendingUpdate(window);
  TbxWindowBeginUpdate(window);
  --SchedulerHoldCount;
}

void WindowEndDrawing(TbxNativeWindow window) {
  if (WindowEntry* e = WindowEntryFind(window, false); e != nullptr && e->drawingNesting > 0)
    --e->drawingNesting;
  TbxWindowEndUpdate(window);
  PlatformEventHold(true);
}

void WindowDiscardUpdate(TbxNativeWindow window) {
  const WindowEntry* e = WindowEntryFind(window, false);
  if (e != nullptr && e->drawingNesting == 0) {
    WindowBeginDrawing(window);
    WindowEndDrawing(window);
    return;
  }
  PendingUpdateRemoveWindow(window);
}

void WindowShowForProcess(TbxNativeWindow window) {
  WindowSetHiddenByProcess(window, false);
  const ProcessEntry* p = ProcessEntryAt(ProcessOfWindow(window));
  if (p == nullptr || !p->hidden) TbxWindowShow(window);
}

void WindowDisposeChecked(TbxNativeWindow window) {
  if (TbxWindowIsVisible(window)) TbxWindowHide(window);
  TbxWindowDispose(window);
}

void WindowSelect(TbxNativeWindow window) {
  TbxWindowSelect(window);
  const int32_t kind = WindowEntryData(window);
  if (kind != kWindowKindFloating && kind != kWindowKindSpecialCaller)
    WindowActivate(window, false, false);
}

void ProcessBringToFront(int16_t n) {
  const ProcessEntry* p = ProcessEntryAt(n);
  if (p == nullptr || p->hidden) return;
  for (int16_t i = 1; i <= table.count; ++i) {
    const WindowEntry* e = WindowEntryAt(i);
    if (e->owner == n) WindowSelect(e->window);
  }
}

bool ProcessIsIdle(int16_t n, bool queueEmpty) {
  const ProcessEntry* p = ProcessEntryAt(n);
  if (p == nullptr || !p->inUse) return false;
  if (p->counterWait != nullptr || p->inDeliveredCall) return false;
  if (p->paused && p->delay == 0) return false;
  if (p->hidden || p->holdCount != 0 || SchedulerHoldCount != 0) return false;
  return !queueEmpty || p->queue == nullptr || p->queue->Count() == 0;
}

bool WindowNeedsUpdate(TbxNativeWindow window) {
  return !TbxWindowUpdateRegion(window).Empty() || PendingUpdateRegion(window) != nullptr;
}

bool WindowCanTakeUpdate(TbxNativeWindow window) {
  const WindowEntry* e = WindowEntryFind(window, false);
  if (e == nullptr) return true;
  if (e->updateHold != 0 || e->drawingNesting != 0) return false;
  return ProcessIsIdle(e->owner, false);
}

void SetFrontProcess(int16_t n) {
  if (table.settingFront) return;
  if (n == 0) n = 1;
  if (n == FrontProcessNumber) return;
  const ProcessEntry* p = ProcessEntryAt(n);
  const taskuser* task = ProcessFindTaskUser(n);
  if (p == nullptr || !p->inUse || (task != nullptr && task->ending)) return;
  table.settingFront = true;
  if (table.menuBarInstaller != nullptr) table.menuBarInstaller(n);
  ProcessPostEvent(1, TbxFourCC("CHTB"), 0);
  FrontProcessNumber = n;
  table.settingFront = false;
}

void SyncFrontProcess() {
  if (ProcessEntryCount() == 0) return;
  const int16_t owner = ProcessOfWindow(FrontDocumentWindow());
  if (owner > 0) SetFrontProcess(owner);
}

bool ProcessIsFront() {
  const int16_t current = GetCurrentProcessNum();
  if (current == 0) return true;
  if (current == FrontProcessNum(false)) return true;
  if (FrontProcessNumber == 0 && current == 1) return true;
  const TbxNativeWindow w = FindModalOrActiveWindow();
  return w != 0 && ProcessOfWindow(w) == current;
}

void WindowForget(TbxNativeWindow window) {
  if (window == 0) return;
  if (table.modal == window) table.modal = 0;
  if (table.temporary == window) table.temporary = 0;
  if (table.popup == window) table.popup = 0;
  if (table.lastClicked == window) table.lastClicked = 0;
  PendingUpdateRemoveWindow(window);
  PendingActivationForget(window);
  RemoveEntryAt(WindowEntryIndex(window));
  RemoveQueuedWindowEvents(window);
}

void WindowTablePurge() {
  for (int16_t i = table.count; i >= 1; --i) {
    const TbxNativeWindow w = table.entries[i - 1].window;
    bool listed = false;
    for (TbxNativeWindow l = TbxWindowListFirst(); l != 0 && !listed; l = TbxWindowListNext(l))
      listed = l == w;
    if (!listed) RemoveEntryAt(i);
  }
}

void DisposeProcessWindows(int16_t n) {
  ++SchedulerHoldCount;
  WindowTablePurge();
  for (;;) {
    int16_t index = 0;
    for (int16_t i = 1; i <= table.count && index == 0; ++i)
      if (table.entries[i - 1].owner == n) index = i;
    if (index == 0) break;
    const TbxNativeWindow w = table.entries[index - 1].window;
    RemoveEntryAt(index);
    if (w == table.toolBar) continue;
    if (table.lastClicked == w) table.lastClicked = 0;
    PendingUpdateRemoveWindow(w);
    PendingActivationForget(w);
    if (table.modal == w) table.modal = 0;
    if (TbxWindowIsVisible(w)) TbxWindowHide(w);
    TbxWindowDispose(w);
  }
  --SchedulerHoldCount;
}

void WindowTableReset() {
  if (table.entries != nullptr) TbxPtrDispose(table.entries);
  const ProcessMenuBarInstaller installer = table.menuBarInstaller;
  table = TableState();
  table.menuBarInstaller = installer;
  FrontProcessNumber = 0;
  PendingUpdatesFree();
  RemoveEventCallPatches();
}
