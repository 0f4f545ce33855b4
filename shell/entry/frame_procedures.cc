#include "shell/entry/frame_procedures.h"

#include "platform/tbx_input.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "shell/app/tools_app_main.h"
#include "shell/processes/event_queues.h"
#include "shell/windows/event_routing.h"
#include "shell/windows/window_table.h"

namespace {

constexpr uint32_t kHelpMessage = TbxFourCC("HELP");
constexpr uintptr_t kLastHelpMessageId = 127;

// The request of the system menu's close: a high-level event of class
// 'aevt' and id 'quit', decided by the routing as any platform event is.
void PostQuitRequest() {
  ProcessEventRecord record;
  record.kind = kEventHighLevel;
  record.message = TbxFourCC("aevt");
  constexpr uint32_t kQuit = TbxFourCC("quit");
  record.where.v = static_cast<int16_t>(kQuit >> 16);
  record.where.h = static_cast<int16_t>(kQuit & 0xFFFF);
  record.when = TbxTickCount();
  RouteEventToProcess(&record);
}

intptr_t FrameCommand(uintptr_t wParam) {
  if ((wParam & 0xF000) == 0xF000) return 0;  // system commands: the layer's
  if (wParam <= kLastHelpMessageId) {
    // Ids 0-127: the application's help message to the front process.
    ProcessPostEvent(0, kHelpMessage, static_cast<uint16_t>(wParam));
    return 0;
  }
  return 0;
}

}  // namespace

bool MayActivateWindow(TbxNativeWindow window) {
  const int32_t kind = WindowEntryData(window);
  if (kind != kWindowKindModal && kind != kWindowKindDocument) return true;
  const int16_t owner = ProcessOfWindow(window);
  for (TbxNativeWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w)) {
    if (w == window || !TbxWindowIsVisible(w) || WindowEntryData(w) != kWindowKindModal) continue;
    if (kind == kWindowKindDocument) return false;
    // A modal dialog behind another of its process stays behind.
    bool inFront = false;
    for (TbxNativeWindow v = TbxWindowListFirst(); v != 0 && v != window; v = TbxWindowListNext(v))
      inFront = inFront || v == w;
    if (inFront && ProcessOfWindow(w) == owner) return false;
  }
  return true;
}

intptr_t FrameWndProc(TbxNativeWindow window, uint32_t message, uintptr_t wParam, intptr_t) {
  if (window != TbxNativeMainFrame()) return 0;
  switch (message) {
    case kNativeMsgClose:
      // The child windows' procedure agrees to end, so the close is the
      // application's quit message.
      PostQuit(0, 0, 0);
      return 1;
    case kNativeMsgSysCommand:
      if ((wParam & 0xFFF0) == kSysCommandClose) {
        PostQuitRequest();
        return 1;
      }
      if ((wParam & 0xFFF0) == kSysCommandRestore) {
        TbxNativeWindowSetShowState(window, TbxShowState::kNormal);
        return 1;
      }
      return 0;
    case kNativeMsgCommand:
      return FrameCommand(wParam);
    default:
      return 0;
  }
}

intptr_t MdiClientWndProc(TbxNativeWindow, uint32_t message, uintptr_t, intptr_t) {
  if (message != kTbxMsgLButtonDown && message != kTbxMsgRButtonDown) return 0;
  // A click on a window that may not come to the front is swallowed (the
  // mouse state follows the record before it is handed over).
  const TbxPoint where = TbxNativeCursorPos();
  TbxNativeWindow hit = 0;
  TbxWindowFind(where, &hit);
  return hit != 0 && !MayActivateWindow(hit) ? 1 : 0;
}

void InstallFrameProcedures() {
  if (TbxNativeMainFrame() != 0) TbxNativeSetWindowProc(TbxNativeMainFrame(), &FrameWndProc);
  if (TbxNativeMdiClient() != 0) TbxNativeSetWindowProc(TbxNativeMdiClient(), &MdiClientWndProc);
}
