#include "shell/windows/event_call_patches.h"

#include <array>

#include "platform/tbx_dispatch.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "kernel/system/win32_utils_windows.h"
#include "processes/event_queues.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"
#include "shell/windows/pending_updates.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

// The replaced entries, in the order they are installed.
constexpr std::array<uint16_t, 14> kTraps = {
    kTbxTrapModalDialog,  kTbxTrapShowWindow,    kTbxTrapHideWindow,    kTbxTrapNewCWindow,
    kTbxTrapSetCursor,    kTbxTrapNewWindow,     kTbxTrapDisposeWindow, kTbxTrapFrontWindow,
    kTbxTrapSelectWindow, kTbxTrapWaitNextEvent, kTbxTrapGetNextEvent,  kTbxTrapStillDown,
    kTbxTrapWaitMouseUp,  kTbxTrapEventAvail};
constexpr std::array<uint16_t, 5> kEventTraps = {kTbxTrapGetNextEvent, kTbxTrapWaitNextEvent,
                                                 kTbxTrapStillDown, kTbxTrapWaitMouseUp,
                                                 kTbxTrapEventAvail};
// A record whose kind holds this on entry asks for the process queue.
constexpr int16_t kQueueRequestKind = -444;
// Calls counted before a polling process starts yielding, and the ticks
// without a posted event after which it does.
constexpr uint32_t kPollingCallsBeforeYield = 60;
constexpr uint32_t kPollingTicksBeforeYield = 30;
constexpr int32_t kActivateOnlyCallsBeforeMadeUp = 500;
constexpr uint8_t kReturnKey = 13;
constexpr int16_t kChildToolFirst = 2016, kChildToolLast = 2031;
constexpr int16_t kChildToolKind = 26;

struct PatchState {
  bool installed = false;
  std::array<TbxDispatchRoutine, 14> saved{};
  int16_t callKind = kPlatformCallNone;
  int32_t activateOnly = 0;
  bool creating = false;
  bool selectWithoutActivate = false;
  int32_t disposeNesting = 0;
  int16_t globalModal = 0;
};
PatchState state;

TbxDispatchRoutine Saved(uint16_t trap) {
  for (size_t i = 0; i < kTraps.size(); ++i)
    if (kTraps[i] == trap) return state.saved[i];
  return nullptr;
}

template <class F>
F SavedAs(uint16_t trap) {
  TbxDispatchRoutine r = Saved(trap);
  if (r == nullptr) r = TbxDispatchEntryGet(kTbxToolboxEntry, trap);
  return reinterpret_cast<F>(r);
}

template <class F>
TbxDispatchRoutine R(F f) {
  return reinterpret_cast<TbxDispatchRoutine>(f);
}

// Runs a saved routine with the platform-call kind set, restored after.
template <class Fn>
auto WithCallKind(int16_t kind, Fn fn) {
  const int16_t saved = state.callKind;
  state.callKind = kind;
  auto result = fn();
  state.callKind = saved;
  return result;
}

int16_t Bool16(bool b) { return b ? kTbxTrue16 : int16_t(0); }

bool InProcess() { return GetCurrentProcessNum() != 0; }

bool IsChildTool(TbxNativeWindow window) {
  return window != 0 && TbxWindowIsToolbox(window) && TbxWindowGetKind(window) == kChildToolKind;
}

TbxEvent ToTbx(const ProcessEventRecord& r) {
  TbxEvent e{};
  e.what = r.kind;
  e.message = r.message;
  e.when = r.when;
  e.where = r.where;
  e.modifiers = r.modifiers;
  return e;
}

// The next event of the process's queue for a toolbox caller: with a sleep
// it waits, yielding; without, it takes the first admitted event.  No event:
// a null event with the mouse and the modifiers.
bool ProcessNextEventForToolbox(uint16_t mask, TbxEvent* event, uint32_t sleep) {
  const int16_t self = GetCurrentProcessNum();
  ProcessEventRecord record;
  bool got = false;
  if (sleep > 0) {
    ProcessSetWaitTime(self, sleep);
    got = ProcessWaitEvent(mask, &record);
  } else if (VQzEvent* taken = ProcessTakeEvent(self, mask, true)) {
    record = taken->Record();
    taken->Release();
    got = record.kind != kEventNull;
  }
  if (got && record.kind == kEventUpdate && !WindowLanguageFlag(record.message))
    WindowApplyPendingUpdate(record.message);
  if (!got) {
    record = ProcessEventRecord();
    TbxMouseGetGlobal(&record.where);
    record.modifiers = TbxInputModifiers();
    record.when = TbxTickCount();
  }
  *event = ToTbx(record);
  return got;
}

// A dialog inside a process that is to stop ends as if Return was pressed.
bool AbortedModalDialog(TbxEvent* event) {
  const ProcessEntry* e = ProcessEntryAt(GetCurrentProcessNum());
  const taskuser* task = ProcessFindTaskUser(GetCurrentProcessNum());
  if (e == nullptr || e->modalDepth <= 0 || task == nullptr || !task->abortRequested) return false;
  *event = TbxEvent{};
  event->what = kTbxKeyDown;
  event->message = kReturnKey;
  event->when = TbxTickCount();
  return true;
}

// Counts a polling call; past 60 of them, the process yields whenever no
// event was posted to it for 30 ticks.
void CountPollingCall() {
  ProcessEntry* e = ProcessEntryAt(GetCurrentProcessNum());
  if (e == nullptr) return;
  if (++e->eventCallsSincePost > kPollingCallsBeforeYield &&
      TbxTickCount() - e->lastPostTick > kPollingTicksBeforeYield)
    ProcessYield();
}

int16_t PatchedWaitNextEvent(uint16_t mask, TbxEvent* event, uint32_t sleep,
                             const TbxRegion* region) {
  if (InProcess() && event != nullptr && int16_t(event->what) == kQueueRequestKind) {
    ProcessEventRecord record;
    const bool got = ProcessWaitEvent(mask, &record);
    *event = ToTbx(record);
    return Bool16(got);
  }
  if (InProcess() && AbortedModalDialog(event)) return kTbxTrue16;
  const bool passMask = mask == 0x100 || mask == 0 || mask == 0x8100 || mask == 0x8140;
  if (InProcess() && state.callKind == kPlatformCallNone && !passMask) {
    CountPollingCall();
    return Bool16(ProcessNextEventForToolbox(mask, event, sleep));
  }
  return WithCallKind(kPlatformCallWaitNextEvent, [&] {
    return SavedAs<TbxWaitNextEventEntry>(kTbxTrapWaitNextEvent)(mask, event, sleep, region);
  });
}

int16_t PatchedGetNextEvent(uint16_t mask, TbxEvent* event) {
  if (InProcess() && event != nullptr && int16_t(event->what) == kQueueRequestKind) {
    ProcessEventRecord record;
    const bool got = ProcessWaitEvent(mask, &record);
    *event = ToTbx(record);
    return Bool16(got);
  }
  if (InProcess() && AbortedModalDialog(event)) return kTbxTrue16;
  if (InProcess() && state.callKind == kPlatformCallNone && mask != 0x100 && mask != 0) {
    state.activateOnly = 0;
    CountPollingCall();
    return Bool16(ProcessNextEventForToolbox(mask, event, 0));
  }
  if (mask == 0x100) {
    // A caller polling for activates alone gets one made up once it has
    // asked 500 times in a row.
    if (++state.activateOnly > kActivateOnlyCallsBeforeMadeUp) {
      *event = TbxEvent{};
      event->what = kTbxActivateEvt;
      event->message = FrontVisibleWindow(nullptr);
      event->modifiers = kTbxActiveFlag;
      event->when = TbxTickCount();
      return kTbxTrue16;
    }
  } else {
    state.activateOnly = 0;
  }
  return WithCallKind(kPlatformCallGetNextEvent, [&] {
    return SavedAs<TbxGetNextEventEntry>(kTbxTrapGetNextEvent)(mask, event);
  });
}

int16_t PatchedEventAvail(uint16_t mask, TbxEvent* event) {
  if (!InProcess() || state.callKind != kPlatformCallNone)
    return SavedAs<TbxEventAvailEntry>(kTbxTrapEventAvail)(mask, event);
  VQzEvent* peeked = ProcessTakeEvent(GetCurrentProcessNum(), mask, false);
  if (peeked == nullptr) return 0;
  const bool real = peeked->Kind() != kEventNull;
  if (event != nullptr) *event = ToTbx(peeked->Record());
  peeked->Release();
  return Bool16(real);
}

int16_t PatchedStillDown() {
  return WithCallKind(kPlatformCallStillDown,
                      [] { return SavedAs<TbxMouseEntry>(kTbxTrapStillDown)(); });
}

int16_t PatchedWaitMouseUp() {
  return WithCallKind(kPlatformCallWaitMouseUp,
                      [] { return SavedAs<TbxMouseEntry>(kTbxTrapWaitMouseUp)(); });
}

void PatchedModalDialog(void* filter, int16_t* item) {
  const TbxPort port = TbxPortGet();
  const int16_t self = GetCurrentProcessNum();
  if (self != 0) {
    if (ProcessEntry* e = ProcessEntryAt(self)) ++e->modalDepth;
    // A hidden process's dialog waits until the process is shown again.
    while (ProcessEntryAt(self) != nullptr && ProcessEntryAt(self)->hidden) ProcessYield();
  } else {
    ++state.globalModal;
  }
  SavedAs<TbxModalDialogEntry>(kTbxTrapModalDialog)(filter, item);
  if (self != 0) {
    if (ProcessEntry* e = ProcessEntryAt(self); e != nullptr && e->modalDepth > 0) --e->modalDepth;
  } else {
    --state.globalModal;
  }
  TbxPortSet(port);
}

void FrontProcessFollowsFrontDocument() {
  if (ProcessEntryCount() > 0) SyncFrontProcess();
}

ChildWindowProcedure gChildProcedure = nullptr;

// A new window (not a language window) whose top lies above the toolbar in
// the frame's client area is moved down by the toolbar's height less 10.
// Without a toolbar there is nothing to keep clear of.
TbxRect BelowToolBar(const TbxRect& bounds) {
  const auto height = GetWindowUtilityHooks().tool_bar_height_for_mode;
  const int16_t toolBar = height != nullptr ? height(-1) : 0;
  TbxPoint client{0, 0};
  if (toolBar <= 0 || TbxNativeMdiClient() == 0 ||
      !TbxNativeWindowClientOrigin(TbxNativeMainFrame(), &client) ||
      bounds.top >= client.v + toolBar)
    return bounds;
  const auto down = static_cast<int16_t>(toolBar - 10);
  return TbxRect{static_cast<int16_t>(bounds.top + down), bounds.left,
                 static_cast<int16_t>(bounds.bottom + down), bounds.right};
}

TbxNativeWindow NewWindowCommon(void* storage, const TbxRect* bounds, TbxConstPString title,
                                int16_t visible, int16_t procId, TbxNativeWindow behind,
                                int16_t goAway, int32_t refCon, uint16_t trap) {
  if (bounds == nullptr) return 0;
  const auto saved = SavedAs<TbxNewWindowEntry>(trap);
  const bool languageWindow = TakeNextLanguageWindowMark();
  const TbxRect placed = languageWindow ? *bounds : BelowToolBar(*bounds);
  bounds = &placed;
  if (procId >= kChildToolFirst && procId <= kChildToolLast) {
    const TbxNativeWindow w =
        saved(storage, bounds, title, visible, procId, behind, goAway, refCon);
    if (w != 0) TbxWindowSetKind(w, kChildToolKind);
    return w;
  }
  state.creating = true;
  const TbxNativeWindow frontDocument = FrontDocumentWindow();
  const int32_t kind = WindowKindOf(GetNextWindowKind(), procId);
  const TbxNativeWindow place = FindWindowBehind(0, behind, kind);
  const ProcessEntry* self = ProcessEntryAt(GetCurrentProcessNum());
  const bool mayShow = visible != 0 && (self == nullptr || !self->hidden);
  const TbxNativeWindow w = saved(storage, bounds, title, 0, procId,
                                  place == 0 ? kTbxWindowInFront : place, goAway, refCon);
  if (w == 0) {
    state.creating = false;
    return 0;
  }
  WindowRegister(kind, w, GetCurrentProcessNum(), languageWindow);
  if (gChildProcedure != nullptr) TbxNativeSetWindowProc(w, gChildProcedure);
  if (CreatingFloatingWindows()) TbxWindowSetKind(w, kWindowKindHelpTag);
  if (mayShow) SavedAs<TbxWindowEntry>(kTbxTrapShowWindow)(w);
  if (FrontDocumentWindow() != frontDocument)
    WindowSwapHighlight(frontDocument, FrontDocumentWindow());
  state.creating = false;
  FrontProcessFollowsFrontDocument();
  if (kind != kWindowKindDefinition255) {
    UpdateWindowHighlights();
    if (behind == kTbxWindowInFront) WindowActivate(w, false, false);
  }
  return w;
}

TbxNativeWindow PatchedNewWindow(void* storage, const TbxRect* bounds, TbxConstPString title,
                                 int16_t visible, int16_t procId, TbxNativeWindow behind,
                                 int16_t goAway, int32_t refCon) {
  return NewWindowCommon(storage, bounds, title, visible, procId, behind, goAway, refCon,
                         kTbxTrapNewWindow);
}

TbxNativeWindow PatchedNewCWindow(void* storage, const TbxRect* bounds, TbxConstPString title,
                                  int16_t visible, int16_t procId, TbxNativeWindow behind,
                                  int16_t goAway, int32_t refCon) {
  return NewWindowCommon(storage, bounds, title, visible, procId, behind, goAway, refCon,
                         kTbxTrapNewCWindow);
}

void PatchedDisposeWindow(TbxNativeWindow window) {
  const auto saved = SavedAs<TbxWindowEntry>(kTbxTrapDisposeWindow);
  if (IsChildTool(window)) {
    WindowForget(window);
    saved(window);
    return;
  }
  const TbxPort port = TbxPortGet();
  const bool portWasWindow = TbxWindowIsToolbox(window) && port == TbxWindowGetPort(window);
  ++state.disposeNesting;
  ++SchedulerHoldCount;
  if (GetLastClickedWindow() == window) SetLastClickedWindow(0);
  const TbxNativeWindow frontDocument = FrontDocumentWindow();
  WindowForget(window);
  saved(window);
  const TbxNativeWindow newFront = FrontDocumentWindow();
  if (newFront != frontDocument) {
    WindowSwapHighlight(0, newFront);
    FrontProcessFollowsFrontDocument();
  }
  UpdateWindowHighlights();
  --SchedulerHoldCount;
  --state.disposeNesting;
  ActivateNextWindow(true);
  if (!portWasWindow) {
    TbxPortSet(port);
  } else if (const TbxNativeWindow front = TbxWindowFront(); front != 0) {
    TbxPortSet(TbxWindowGetPort(front));
  }
}

void PatchedSelectWindow(TbxNativeWindow window) {
  const bool withoutActivate = state.selectWithoutActivate;
  state.selectWithoutActivate = false;
  if (window == 0 || !TbxWindowIsVisible(window)) return;
  if (IsChildTool(window)) {
    SavedAs<TbxWindowEntry>(kTbxTrapSelectWindow)(window);
    return;
  }
  if (!WindowIsHiddenByProcess(window)) {
    const int32_t kind = WindowEntryData(window);
    // Selecting keeps the layers: the window goes to the front of its own.
    SavedAs<TbxWindowEntry>(kTbxTrapSelectWindow)(window);
    if (!withoutActivate && kind != kWindowKindFloating && kind != kWindowKindSpecialCaller)
      WindowActivate(window, false, false);
    FrontProcessFollowsFrontDocument();
  }
  UpdateWindowHighlights();
}

void PatchedShowWindow(TbxNativeWindow window) {
  if (IsChildTool(window)) {
    SavedAs<TbxWindowEntry>(kTbxTrapShowWindow)(window);
    return;
  }
  const TbxNativeWindow frontDocument = FrontDocumentWindow();
  WindowSetHiddenByProcess(window, false);
  const ProcessEntry* owner = ProcessEntryAt(ProcessOfWindow(window));
  const bool parked = TbxWindowIsToolbox(window) && TbxWindowContentRect(window).top < -5000;
  if ((owner == nullptr || !owner->hidden) && !parked)
    SavedAs<TbxWindowEntry>(kTbxTrapShowWindow)(window);
  const TbxNativeWindow newFront = FrontDocumentWindow();
  if (newFront != frontDocument) {
    WindowSwapHighlight(frontDocument, newFront);
    const int32_t kind = WindowEntryData(newFront);
    if (kind != kWindowKindFloating && kind != kWindowKindSpecialCaller)
      WindowActivate(newFront, false, false);
  }
  FrontProcessFollowsFrontDocument();
  UpdateWindowHighlights();
}

void PatchedHideWindow(TbxNativeWindow window) {
  const auto saved = SavedAs<TbxWindowEntry>(kTbxTrapHideWindow);
  if (state.disposeNesting > 0 || IsChildTool(window)) {
    saved(window);
    return;
  }
  const TbxNativeWindow frontDocument = FrontDocumentWindow();
  if (window == frontDocument) {
    for (TbxNativeWindow w = TbxWindowListNext(window); w != 0; w = TbxWindowListNext(w)) {
      if (TbxWindowIsVisible(w)) {
        PatchedSelectWindow(w);
        break;
      }
    }
  }
  const bool wasActive =
      WindowEntryFind(window, false) != nullptr && WindowEntryFind(window, false)->active;
  saved(window);
  if (wasActive) WindowEntryFind(window, false)->active = 0;
  const TbxNativeWindow newFront = FrontDocumentWindow();
  if (newFront != frontDocument) {
    WindowSwapHighlight(frontDocument, newFront);
    FrontProcessFollowsFrontDocument();
  }
  UpdateWindowHighlights();
  ActivateNextWindow(true);
}

TbxNativeWindow PatchedFrontWindow() {
  const auto saved = SavedAs<TbxFrontWindowEntry>(kTbxTrapFrontWindow);
  const TbxNativeWindow front = FrontVisibleWindow(saved);
  if (state.creating) return front;
  const int16_t self = GetCurrentProcessNum();
  if (self != 0) {
    const ProcessEntry* e = ProcessEntryAt(self);
    if (e != nullptr && e->modalDepth > 0) {
      for (TbxNativeWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w))
        if (TbxWindowIsVisible(w) && ProcessOfWindow(w) == self) return w;
    }
    for (TbxNativeWindow w = front; w != 0; w = TbxWindowListNext(w)) {
      if (!TbxWindowIsVisible(w)) continue;
      if (WindowIsSpecialKind(w) && ProcessOfWindow(w) != self) continue;
      return w;
    }
    return 0;
  }
  if (state.globalModal > 0) {
    for (TbxNativeWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w))
      if (TbxWindowIsVisible(w) && ProcessOfWindow(w) == 0) return w;
  }
  return front;
}

void PatchedSetCursor(const void* cursor) {
  TbxPoint where{};
  TbxMouseGetGlobal(&where);
  TbxNativeWindow window = 0;
  TbxWindowFind(where, &window);
  if (window != 0 && WindowEntryData(window) != kWindowKindFloating) window = FirstLanguageWindow();
  if (window == 0 || ProcessOfWindow(window) == GetCurrentProcessNum())
    SavedAs<TbxSetCursorEntry>(kTbxTrapSetCursor)(cursor);
}

TbxDispatchRoutine Replacement(uint16_t trap) {
  switch (trap) {
    case kTbxTrapModalDialog: return R(&PatchedModalDialog);
    case kTbxTrapShowWindow: return R(&PatchedShowWindow);
    case kTbxTrapHideWindow: return R(&PatchedHideWindow);
    case kTbxTrapNewCWindow: return R(&PatchedNewCWindow);
    case kTbxTrapSetCursor: return R(&PatchedSetCursor);
    case kTbxTrapNewWindow: return R(&PatchedNewWindow);
    case kTbxTrapDisposeWindow: return R(&PatchedDisposeWindow);
    case kTbxTrapFrontWindow: return R(&PatchedFrontWindow);
    case kTbxTrapSelectWindow: return R(&PatchedSelectWindow);
    case kTbxTrapWaitNextEvent: return R(&PatchedWaitNextEvent);
    case kTbxTrapGetNextEvent: return R(&PatchedGetNextEvent);
    case kTbxTrapStillDown: return R(&PatchedStillDown);
    case kTbxTrapWaitMouseUp: return R(&PatchedWaitMouseUp);
    case kTbxTrapEventAvail: return R(&PatchedEventAvail);
    default: return nullptr;
  }
}

}  // namespace

int16_t PlatformCallKind() { return state.callKind; }
int32_t ActivateOnlyCallCount() { return state.activateOnly; }
bool CreatingWindow() { return state.creating; }
void SetSelectWithoutActivate() { state.selectWithoutActivate = true; }
bool EventCallPatchesInstalled() { return state.installed; }

void InstallEventCallPatches() {
  if (state.installed) return;
  for (size_t i = 0; i < kTraps.size(); ++i) {
    state.saved[i] = TbxDispatchEntryGet(kTbxToolboxEntry, kTraps[i]);
    TbxDispatchEntrySet(kTbxToolboxEntry, kTraps[i], Replacement(kTraps[i]));
  }
  state.installed = true;
  if (SchedulerHoldCount > 0) --SchedulerHoldCount;
}

void RemoveEventCallPatches() {
  if (!state.installed) return;
  for (uint16_t trap : kEventTraps) TbxDispatchEntrySet(kTbxToolboxEntry, trap, Saved(trap));
  for (size_t i = 0; i < kTraps.size(); ++i)
    TbxDispatchEntrySet(kTbxToolboxEntry, kTraps[i], state.saved[i]);
  PendingUpdatesFree();
  ++SchedulerHoldCount;
  state = PatchState();
}

void SuspendEventPatches() {
  if (!state.installed) return;
  for (uint16_t trap : kEventTraps) TbxDispatchEntrySet(kTbxToolboxEntry, trap, Saved(trap));
}

void ResumeEventPatches() {
  if (!state.installed) return;
  for (uint16_t trap : kEventTraps) TbxDispatchEntrySet(kTbxToolboxEntry, trap, Replacement(trap));
}

bool FetchPlatformEventForPump(TbxEvent* event, uint16_t mask, uint32_t sleepTicks) {
  SuspendEventPatches();
  const bool got = WithCallKind(kPlatformCallPump, [&] {
    return SavedAs<TbxWaitNextEventEntry>(kTbxTrapWaitNextEvent)(mask, event, sleepTicks,
                                                                 nullptr) != 0;
  });
  ResumeEventPatches();
  return got;
}

void SetChildWindowProcedure(ChildWindowProcedure procedure) { gChildProcedure = procedure; }
