#include "shell/windows/window_hooks.h"

#include "kernel/system/win32_utils_windows.h"
#include "platform/tbx_input.h"
#include "platform/tbx_windows.h"
#include "resources/runtime/clipboard_glue_drawing.h"
#include "resources/runtime/clipboard_glue_windows.h"
#include "resources/runtime/shell_glue.h"
#include "processes/event_queues.h"
#include "processes/process_hooks.h"
#include "shell/toolbar/toolbar.h"
#include "shell/toolbar/tooltips.h"
#include "shell/windows/event_call_patches.h"
#include "shell/windows/event_routing.h"
#include "shell/windows/menu_bars.h"
#include "shell/windows/pending_updates.h"
#include "shell/windows/startup_flags.h"
#include "shell/windows/typed_windows.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

constexpr uint8_t kSuspendResumeSelector = 1;
constexpr uint32_t kResumeBit = 1;

ProcessEventRecord FromTbx(const TbxEvent& e) {
  ProcessEventRecord r;
  r.kind = e.what;
  r.message = e.message;
  r.when = e.when;
  r.where = e.where;
  r.modifiers = e.modifiers;
  return r;
}

// A suspend or resume is the first language window's deactivation or
// activation; the application's background state follows it.
void PrepareOperatingSystemEvent(ProcessEventRecord* r) {
  if (r->kind != kEventOperatingSystem || (r->message >> 24) != kSuspendResumeSelector) return;
  const bool resume = (r->message & kResumeBit) != 0;
  SetApplicationSuspended(!resume);
  r->kind = kEventActivate;
  r->message = FirstLanguageWindow();
  r->modifiers = resume ? 129 : 128;
}

// The floating windows follow the front window with every fetched event.
bool NextPlatformEvent(ProcessEventRecord* out, uint16_t mask, uint32_t sleepTicks) {
  TbxEvent e{};
  const bool got = FetchPlatformEventForPump(&e, mask, sleepTicks) && e.what != kTbxNullEvent;
  FloatingWindowsFollowFront(!got || e.what == kTbxActivateEvt);
  if (!got) return false;
  *out = FromTbx(e);
  PrepareOperatingSystemEvent(out);
  return true;
}

bool PlatformEventAvail(uint16_t mask, ProcessEventRecord* out) {
  SuspendEventPatches();
  TbxEvent e{};
  const bool got = TbxEventAvail(mask, &e);
  ResumeEventPatches();
  if (got && out != nullptr) *out = FromTbx(e);
  return got;
}

void FlushPlatformEvents(uint16_t mask) { TbxEventsFlush(mask, 0); }

int16_t RouteEvent(const ProcessEventRecord& event) {
  ProcessEventRecord copy = event;
  return RouteEventToProcess(&copy);
}

bool WindowExists(uint32_t window) { return TbxNativeWindowExists(window); }

int16_t KindOfEntry(TbxNativeWindow window) {
  return static_cast<int16_t>(WindowEntryData(window));
}

int16_t KindOfFront() { return static_cast<int16_t>(FrontWindowData(nullptr)); }

bool Look3d() { return (GetStartupFlags() & kStartupFlag3dLook) != 0; }

bool WindowEntryFlags(TbxNativeWindow window, int16_t* kind, bool* recordFlag, bool* entryFlag) {
  const WindowEntry* e = WindowEntryFind(window, false);
  if (e == nullptr) return false;
  if (kind != nullptr) *kind = static_cast<int16_t>(e->kind);
  if (recordFlag != nullptr) *recordFlag = false;
  if (entryFlag != nullptr) *entryFlag = e->state[0] != 0;
  return true;
}

// A window is busy while its owner process cannot take events.
bool WindowBusy(TbxNativeWindow window) {
  const int16_t owner = ProcessOfWindow(window);
  return owner > 0 && !ProcessIsIdle(owner, false);
}

// Nothing stores a form view or sets a process's form-view drawing flag.
bool FormViewDrawing() { return false; }
TbxPort SamePort(TbxPort port) { return port; }

void PostQuitMessage() { ProcessPostEvent(0, TbxFourCC("QUIT"), 0); }

// Every process event passes the tooltips' filter, which may take it.
void FilterProcessEvent(ProcessEventRecord* record) {
  TbxEvent event{record->kind, record->message, record->when, record->where, record->modifiers};
  ToolTipEventFilter(&event);
  if (event.what == kTbxNullEvent && record->kind != kEventNull) *record = ProcessEventRecord();
}

}  // namespace

// Every table is the window layer's own and is installed whole: nothing of
// another owner is read back and written again.
void InstallWindowLayer() {
  ProcessWindowHooks process;
  process.next_platform_event = &NextPlatformEvent;
  process.platform_event_avail = &PlatformEventAvail;
  process.flush_platform_events = &FlushPlatformEvents;
  process.route_event = &RouteEvent;
  process.absorb_update = &AbsorbUpdateEvent;
  process.absorb_activate = &AbsorbActivateEvent;
  process.next_update_event = &NextUpdateEvent;
  process.next_activate_event = &NextActivateEvent;
  process.window_exists = &WindowExists;
  process.dispose_process_windows = &DisposeProcessWindows;
  process.first_pending_update_owner = &FirstPendingUpdateOwner;
  process.filter_event = &FilterProcessEvent;
  SetProcessWindowHooks(process);

  WindowUtilityHooks utility;
  utility.tool_bar_height_for_mode = &ToolBarHeightForMode;
  utility.first_language_window = &FirstLanguageWindow;
  utility.window_entry_data = &KindOfEntry;
  utility.front_window_data = &KindOfFront;
  utility.look3d = &Look3d;
  SetWindowUtilityHooks(utility);

  WindowGlueHooks glue;
  glue.window_select = &WindowSelect;
  glue.window_entry = &WindowEntryFlags;
  glue.window_busy = &WindowBusy;
  SetWindowGlueHooks(glue);

  PortGlueHooks port;
  port.form_view_drawing = &FormViewDrawing;
  port.offscreen_port_for = &SamePort;
  SetPortGlueHooks(port);

  InstallMenuBarTable();
  InitWindowTypeTable();
  SetQuitPoster(&PostQuitMessage);
  InstallEventCallPatches();
}

void RemoveWindowLayer() {
  SetChildWindowProcedure(nullptr);
  RemoveEventCallPatches();
  WindowTableReset();
  SetQuitPoster(nullptr);
  DisposeWindowTypeTable();
  RemoveMenuBarTable();
  SetPortGlueHooks(PortGlueHooks());
  SetWindowGlueHooks(WindowGlueHooks());
  SetWindowUtilityHooks(WindowUtilityHooks());
  SetProcessWindowHooks(ProcessWindowHooks());
}
