// Painting and clicks of process windows delivered into their owners.
#include "shell/windows/delivered_calls.h"

#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_globals.h"
#include "processes/process_switch.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"
#include "shell/app/startup_windows.h"
#include "shell/windows/window_table.h"

namespace {

bool gInClickDelivery = false;

// Runs handler for window with the no-yield flag and the owner's
// in-delivered-call byte raised; what it leaves in the engine's flags and
// error codes, the runtime error and the last error is not the process's.
void RunHandlerKeepingErrors(int16_t n, const WindowEntry& entry, uint32_t window) {
  ProcessGlobals before;
  SaveProcessGlobals(&before);
  const uint8_t noYield = NoYieldFlag;
  NoYieldFlag = 1;
  if (ProcessEntry* p = ProcessEntryAt(n)) p->inDeliveredCall = 1;
  entry.updateHandler(window, entry.updateArgument);
  if (ProcessEntry* p = ProcessEntryAt(n)) p->inDeliveredCall = 0;
  NoYieldFlag = noYield;
  ProcessGlobals after;
  SaveProcessGlobals(&after);
  after.engineFailed = before.engineFailed;
  after.engineInterrupted = before.engineInterrupted;
  after.engineErrorState = before.engineErrorState;
  after.runtimeError = before.runtimeError;
  after.engineLastError = before.engineLastError;
  after.lastOsError = before.lastOsError;
  RestoreProcessGlobals(&after);
}

// The entry of a window whose update may be delivered: registered, with an
// update handler, neither being drawn nor held.
const WindowEntry* PaintableEntry(TbxNativeWindow window) {
  const WindowEntry* e = WindowEntryFind(window, false);
  if (e == nullptr || e->updateHandler == nullptr || e->drawingNesting != 0 || e->updateHold != 0)
    return nullptr;
  return e;
}

}  // namespace

bool RunUpdateHandler(const ProcessEventRecord& event, int16_t n) {
  if (event.kind != kEventUpdate) return false;
  const auto window = static_cast<TbxNativeWindow>(event.message);
  if (!TbxWindowIsVisible(window)) {
    WindowBeginDrawing(window);
    WindowEndDrawing(window);
    return true;
  }
  const WindowEntry* e = PaintableEntry(window);
  if (e == nullptr || n != GetCurrentProcessNum() || !ProcessIsIdle(n, false)) return false;
  // The handler may register windows: the entry is copied first.
  const WindowEntry entry = *e;
  RunHandlerKeepingErrors(n, entry, window);
  return true;
}

int16_t DeliverUpdateToProcess(TbxNativeWindow window) {
  if (window != 0 && window == SplashWindow()) {
    // The splash window belongs to no process: it is drawn here.
    WindowBeginDrawing(window);
    DrawSplashPicture(window);
    WindowEndDrawing(window);
    return 0;
  }
  const int16_t owner = ProcessOfWindow(window);
  const ProcessEntry* p = ProcessEntryAt(owner);
  if (SchedulerHoldCount != 0 || MainFiberCallPending() || SchedulerIsRunning() ||
      (p != nullptr && p->holdCount > 0))
    return 1;
  if (InsideProcess) {
    ProcessEventRecord update;
    update.kind = kEventUpdate;
    update.message = window;
    return RunUpdateHandler(update, owner) ? 0 : 1;
  }
  const WindowEntry* e = PaintableEntry(window);
  if (owner == 0 || e == nullptr || !ProcessIsIdle(owner, true)) return 1;
  return DeliverUpdateCallToProcess(owner, window, e->updateHandler, e->updateArgument) ? 0 : 1;
}

bool DeliverClickToProcess() {
  if (gInClickDelivery) return false;
  TbxNativeWindow window = 0;
  if (!TbxMarkedClickPending(&window)) return false;
  const WindowEntry* e = WindowEntryFind(window, false);
  const int16_t owner = e != nullptr ? e->owner : 0;
  const ProcessEntry* p = ProcessEntryAt(owner);
  if (e == nullptr || e->clickHandler == nullptr || p == nullptr || !p->inUse ||
      p->counterWait != nullptr || p->inDeliveredClick || p->paused || p->hidden)
    return false;
  // Only the owner's own fiber or the scheduler can run it.
  if (InsideProcess && owner != GetCurrentProcessNum()) return false;
  const DeliveredClickHandler handler = e->clickHandler;
  void* const argument = e->clickArgument;
  gInClickDelivery = true;
  TbxEvent taken{};
  TbxMarkedClickTake(&window, &taken);
  ProcessEventRecord click;
  click.kind = taken.what;
  click.message = taken.message;
  click.when = taken.when;
  click.where = taken.where;
  click.modifiers = taken.modifiers;
  bool ran = true;
  if (InsideProcess) {
    const uint8_t noYield = NoYieldFlag;
    NoYieldFlag = 1;
    ProcessEntryAt(owner)->inDeliveredClick = 1;
    handler(&click, argument);
    if (ProcessEntry* q = ProcessEntryAt(owner)) q->inDeliveredClick = 0;
    NoYieldFlag = noYield;
  } else {
    // The platform-event hold is up meanwhile (no event is taken under it).
    ran = DeliverClickCallToProcess(owner, click, handler, argument);
  }
  gInClickDelivery = false;
  if (!ran) {
    // Not run after all: the owner gets the click as an event.
    TbxEventPostAt(taken.what, taken.message, taken.where);
    return false;
  }
  // What the click changed is drawn again.
  if (TbxNativeWindowExists(window)) {
    const TbxPort port = TbxWindowGetPort(window);
    const TbxPort saved = TbxPortGet();
    TbxPortSet(port);
    TbxWindowInvalRect(window, TbxPortRect());
    TbxPortSet(saved);
  }
  return true;
}
