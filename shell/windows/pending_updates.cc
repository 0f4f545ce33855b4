#include "shell/windows/pending_updates.h"

#include <list>

#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_table.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

struct PendingUpdate {
  TbxNativeWindow window;
  TbxRegion region;
  int16_t owner;
};
std::list<PendingUpdate> updates;  // newest first

struct PendingActivation {
  TbxNativeWindow activate = 0;
  TbxNativeWindow deactivate = 0;
  TbxNativeWindow lastActivated = 0;
};
PendingActivation activation;

// An update event paints its window through the window's update handler.
class VQzUpdateEvent : public VQzEvent {
 public:
  using VQzEvent::VQzEvent;

 protected:
  bool Perform() override {
    const WindowEntry* e = WindowEntryFind(Message(), false);
    if (e == nullptr || e->updateHandler == nullptr) return false;
    e->updateHandler(Message(), e->updateArgument);
    return true;
  }
};

std::list<PendingUpdate>::iterator FindUpdate(TbxNativeWindow window) {
  for (auto it = updates.begin(); it != updates.end(); ++it)
    if (it->window == window) return it;
  return updates.end();
}

TbxRect PortRectOf(TbxNativeWindow window) {
  const TbxRect content = TbxWindowContentRect(window);
  return TbxRect{0, 0, static_cast<int16_t>(content.bottom - content.top),
                 static_cast<int16_t>(content.right - content.left)};
}

VQzEvent* NewWindowEvent(uint16_t kind, TbxNativeWindow window, uint16_t modifiers) {
  ProcessEventRecord record;
  record.kind = kind;
  record.message = window;
  record.when = TbxTickCount();
  record.modifiers = modifiers;
  if (kind == kEventUpdate) return new (std::nothrow) VQzUpdateEvent(record);
  return NewQzEvent(record);
}

bool IsActivatableKind(int32_t kind) { return kind == 1 || kind == 4 || kind == 5 || kind == 6; }

}  // namespace

const TbxRegion* PendingUpdateRegion(TbxNativeWindow window) {
  const auto it = FindUpdate(window);
  return it != updates.end() ? &it->region : nullptr;
}

void PendingUpdateAdd(TbxNativeWindow window, const TbxRegion& local) {
  if (window == 0 || local.Empty()) return;
  auto it = FindUpdate(window);
  if (it == updates.end()) {
    updates.push_front(PendingUpdate{window, TbxRegion(), ProcessOfWindow(window)});
    it = updates.begin();
  }
  it->region = TbxRegionUnion(it->region, local);
}

void PendingUpdateRemoveWindow(TbxNativeWindow window) {
  const auto it = FindUpdate(window);
  if (it != updates.end()) updates.erase(it);
}

void WindowApplyPendingUpdate(TbxNativeWindow window) {
  const auto it = FindUpdate(window);
  if (it == updates.end()) return;
  const TbxRegion region = it->region;
  updates.erase(it);
  TbxWindowInvalRegion(window, region);
}

void WindowInvalRegion(TbxNativeWindow window, const TbxRegion& region) {
  PendingUpdateAdd(window, TbxRegionIntersect(region, TbxRegion::FromRect(PortRectOf(window))));
}

void WindowInvalRect(TbxNativeWindow window, const TbxRect& rect) {
  WindowInvalRegion(window, TbxRegion::FromRect(rect));
}

int16_t FirstPendingUpdateOwner() { return updates.empty() ? 0 : updates.front().owner; }

void PendingUpdatesFree() {
  updates.clear();
  activation = PendingActivation();
}

bool AbsorbUpdateEvent(VQzEvent* event) {
  const TbxNativeWindow window = event->Message();
  if (!TbxWindowIsToolbox(window)) return false;
  // The platform's region becomes pending and the platform's is emptied, so
  // it stops reporting the update itself.
  PendingUpdateAdd(window, TbxWindowUpdateRegion(window));
  TbxWindowBeginUpdate(window);
  TbxWindowEndUpdate(window);
  return true;
}

void AbsorbActivateEvent(VQzEvent* event) {
  const TbxNativeWindow window = event->Message();
  const bool activating = (event->Record().modifiers & kEventActiveBit) != 0;
  const TbxNativeWindow first = FirstLanguageWindow();
  if (activating) {
    if (!IsActivatableKind(WindowEntryData(window)) || window != first) return;
    if (window == activation.lastActivated && activation.activate != 0 &&
        activation.activate != window) {
      activation.activate = 0;
    } else {
      activation.activate = window;
      activation.lastActivated = window;
    }
  } else if (window != first || ApplicationSuspended()) {
    activation.deactivate = window;
  }
  if (activation.activate == activation.deactivate) {
    activation.activate = 0;
    activation.deactivate = 0;
  }
}

VQzEvent* NextUpdateEvent(int16_t n, bool take) {
  for (auto it = updates.begin(); it != updates.end(); ++it) {
    if (it->owner != n) continue;
    const WindowEntry* e = WindowEntryFind(it->window, false);
    if (e == nullptr || e->updateHold != 0 || e->drawingNesting != 0) continue;
    const TbxNativeWindow window = it->window;
    // Taken: the region moves into the window, where the process's drawing
    // (begin update) finds it, so the same update is not reported again.
    if (take) WindowApplyPendingUpdate(window);
    return NewWindowEvent(kEventUpdate, window, 0);
  }
  return nullptr;
}

VQzEvent* NextActivateEvent(int16_t n, bool take) {
  if (activation.deactivate != 0 && ProcessOfWindow(activation.deactivate) == n &&
      WindowEntryFind(activation.deactivate, false) != nullptr) {
    const TbxNativeWindow window = activation.deactivate;
    if (take) activation.deactivate = 0;
    return NewWindowEvent(kEventActivate, window, 128);
  }
  if (activation.activate != 0 && ProcessOfWindow(activation.activate) == n) {
    const TbxNativeWindow window = activation.activate;
    if (take) activation.activate = 0;
    return NewWindowEvent(kEventActivate, window, 129);
  }
  return nullptr;
}

void PendingActivationForget(TbxNativeWindow window) {
  if (activation.activate == window) activation.activate = 0;
  if (activation.deactivate == window) activation.deactivate = 0;
  if (activation.lastActivated == window) activation.lastActivated = 0;
}

void RemoveQueuedWindowEvents(TbxNativeWindow window) {
  for (int16_t n = 1; n <= ProcessEntryCount(); ++n) {
    ProcessEntry* e = ProcessEntryAt(n);
    if (e == nullptr || e->queue == nullptr) continue;
    for (VQzEventIterator it(e->queue, kEventMaskAll); it.Current() != nullptr; it.Next()) {
      const VQzEvent* event = it.Current();
      const uint16_t kind = event->Kind();
      if ((kind == kEventUpdate || kind == kEventActivate || kind == kEventActivationChange) &&
          event->Message() == window) {
        it.RemoveCurrent()->Release();
      }
    }
  }
}
