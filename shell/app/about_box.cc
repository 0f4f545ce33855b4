#include "shell/app/about_box.h"

#include "kernel/system/win32_utils_windows.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/runtime/clipboard_glue_drawing.h"
#include "shell/app/process_end.h"
#include "processes/event_queues.h"
#include "processes/process_events.h"
#include "processes/process_globals.h"
#include "processes/process_hooks.h"
#include "processes/scheduler.h"
#include "processes/task_user.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

constexpr TbxResType kPictureType = TbxFourCC("PICT");
constexpr int16_t kPlainDialogBox = 1;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kEnter = 3;

bool gShowing = false;
void (*gAboutDialog)() = nullptr;
ShellDialogCommands gCommands;

// Ticks a wait outside a process sleeps on the platform's events.
constexpr uint32_t kOutsideSleepTicks = 6;

// Whether the box must go: its process is asked to end or the program quits.
bool MustLeave() {
  const taskuser* task = CurrentTaskUser;
  if (InsideProcess && task != nullptr && (task->ending != 0 || task->abortRequested)) return true;
  return AppQuitting != 0 || QuitRequested != 0 || SchedulerQuitFlag != 0;
}

// The next event for the box: inside a process it waits, yielding; outside
// one it sleeps on the platform's events.  False when there is none, *leave
// set when none can come (no platform events outside a process).
bool NextEvent(ProcessEventRecord* event, bool* leave) {
  *leave = false;
  if (InsideProcess) return ProcessWaitAnyEvent(0xFFFF, event);
  *event = ProcessEventRecord();
  const auto next = GetProcessWindowHooks().next_platform_event;
  if (next == nullptr) {
    *leave = true;
    return false;
  }
  return next(event, kEventMaskAll, kOutsideSleepTicks) && event->kind != kEventNull;
}

// Clears the showing flag when the box is left by any way, an unwinding
// forced end of its process included.
struct ShowingGuard {
  ShowingGuard() { gShowing = true; }
  ~ShowingGuard() { gShowing = false; }
  ShowingGuard(const ShowingGuard&) = delete;
  ShowingGuard& operator=(const ShowingGuard&) = delete;
};

// Disposes the splash window, leaves the picture purgeable and gives the
// port back, also when a forced end unwinds the box's process.
class SplashWindowGuard {
 public:
  SplashWindowGuard(TbxWindow window, TbxHandle picture, TbxPort saved)
      : window_(window), picture_(picture), saved_(saved) {}
  ~SplashWindowGuard() {
    WindowDisposeChecked(window_);
    TbxHandleSetState(picture_, uint8_t(TbxHandleGetState(picture_) | kTbxHandlePurgeable));
    TbxPortSet(saved_);
  }
  SplashWindowGuard(const SplashWindowGuard&) = delete;
  SplashWindowGuard& operator=(const SplashWindowGuard&) = delete;

 private:
  TbxWindow window_;
  TbxHandle picture_;
  TbxPort saved_;
};

bool StructureOpen() {
  const CPseudoResManager* manager = CPseudoResManager::Get();
  return manager != nullptr && manager->structureFile() != nullptr;
}

}  // namespace

bool ShowAboutDialogOnce() {
  const taskuser* task = CurrentTaskUser;
  if (gShowing || (task != nullptr && task->runtime.dialogFormMode != 0)) return false;
  const ShowingGuard showing;
  if ((task == nullptr || task->ending == 0) && StructureOpen()) {
    const TbxHandle choice = TbxResourceGet(kPictureType, kSplashChoicePicture);
    if (choice) {
      ShowSplashPicture();
    } else if (gAboutDialog) {
      const TbxPort saved = TbxPortGet();
      gAboutDialog();
      TbxPortSet(saved);
    }
  }
  return true;
}

void SetAboutDialogRunner(void (*run)()) { gAboutDialog = run; }

void SetShellDialogCommands(const ShellDialogCommands& commands) { gCommands = commands; }
bool ShellMenuCommand(int32_t command) {
  return gCommands.menu_command && gCommands.menu_command(command);
}
bool ShellMessage(uint32_t code, int16_t argument) {
  return gCommands.message && gCommands.message(code, argument);
}

void ShowSplashPicture() {
  const TbxHandle picture = TbxResourceGet(kPictureType, kSplashPicture);
  TbxRect frame{};
  if (!picture || !TbxPictureGetFrame(picture, &frame)) return;
  const int16_t width = int16_t(frame.right - frame.left);
  const int16_t height = int16_t(frame.bottom - frame.top);
  if (width <= 0 || height <= 0) return;
  TbxRect screen{};
  GetScreenBounds(&screen, false);
  const int16_t left = int16_t((screen.right - width) / 2);
  const int16_t top = int16_t((screen.bottom - height - 25) / 3 + 25);
  const TbxRect bounds{top, left, int16_t(top + height), int16_t(left + width)};

  const TbxPort saved = TbxPortGet();
  // Not moved below the tool bar, as a language window is not.
  MarkNextLanguageWindow();
  const unsigned char noTitle[] = {0};
  const TbxWindow window =
      TbxWindowNew(bounds, noTitle, true, kPlainDialogBox, kTbxWindowInFront, true, 0);
  if (window == 0) return;
  const SplashWindowGuard guard(window, picture, saved);
  TbxPortSet(TbxWindowPort(window));
  const TbxRect local{0, 0, height, width};
  for (;;) {
    if (MustLeave()) break;
    ProcessEventRecord event;
    bool leave = false;
    if (!NextEvent(&event, &leave)) {
      if (leave) break;
      continue;
    }
    if (event.kind == kEventMouseDown) break;
    if (event.kind == kEventKeyDown) {
      const uint8_t c = uint8_t(event.message & 0xFF);
      if (c == kReturn || c == kEnter) break;
    }
    if (event.kind == kEventUpdate && event.message == window) {
      WindowBeginDrawing(window);
      DrawPictureNoPurge(picture, local);
      WindowEndDrawing(window);
    }
  }
}
