#include "shell/entry/frame_procedures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "maintenance/start/command_line.h"
#include "platform/shell_open.h"
#include "platform/tbx_file_types.h"
#include "platform/tbx_files.h"
#include "platform/tbx_input.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_options.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "shell/app/tools_app_main.h"
#include "processes/event_queues.h"
#include "shell/toolbar/toolbar.h"
#include "shell/windows/delivered_calls.h"
#include "shell/windows/event_call_patches.h"
#include "shell/windows/event_routing.h"
#include "shell/windows/window_searches.h"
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

// The Help menu's items, by command id.  The desktop has no viewer that
// looks a help file up by key, so every topic opens the help file itself.
constexpr uintptr_t kHelpAbout = 128, kHelpFirstTopic = 129, kHelpLastTopic = 136;
constexpr uintptr_t kHelpNoTopic = 135;

void OpenHelpFile() {
  const std::string path = tbx::ProgramFolder() + "/" + kHelpFileName;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    std::fprintf(stderr, "qztools: the help file %s cannot be found\n", path.c_str());
    return;
  }
  if (TbxShellOpen({"xdg-open", path}, kTbxShowNormal) != kNoErr)
    std::fprintf(stderr, "qztools: the help file %s cannot be shown\n", path.c_str());
}

// Files dropped on the frame: each that is one of the program's document
// types (the file-type table) is kept for the next database choice, which
// takes it as a launch document; nothing opens now, so an open database
// stays as it is.
void HandleDroppedFiles() {
  std::vector<std::string> paths;
  if (!TbxInputTakeDroppedFiles(&paths)) return;
  for (const std::string& path : paths) {
    TbxFileSpec fileSpec;
    OSType type = 0;
    if (TbxPathToFileSpec(path, &fileSpec) != kNoErr ||
        TbxFileGetInfo(fileSpec, &type, nullptr) != kNoErr)
      continue;
    if (TbxFileTypeListed(type)) KeepDroppedDocument(path);
  }
}

// A command of the frame: 1 when handled, 0 for the default handling.
intptr_t FrameCommand(uintptr_t wParam) {
  if ((wParam & 0xF000) == 0xF000) return 0;  // system commands: the layer's
  if ((wParam & 0xFF00) != 0) {
    // A menu command: the menu id in the high byte, the item in the low one.
    TbxMenuCommand(static_cast<uint16_t>(wParam));
    return 1;
  }
  if (wParam <= kLastHelpMessageId) {
    // Ids 0-127: the application's help message to the front process.
    ProcessPostEvent(0, kHelpMessage, static_cast<uint16_t>(wParam));
    return 1;
  }
  if (wParam == kHelpAbout) {
    TbxMenuCommand(0);
    return 0;
  }
  if (wParam >= kHelpFirstTopic && wParam <= kHelpLastTopic && wParam != kHelpNoTopic) {
    OpenHelpFile();
    return 1;
  }
  return 0;
}

// The frame's new size: the MDI client fills the client area below the
// toolbar.
void FrameSized(intptr_t lParam) {
  const TbxNativeWindow client = TbxNativeMdiClient();
  TbxRect frame{};
  if (client == 0 || !TbxNativeWindowGetFrame(client, &frame)) return;
  const auto width = static_cast<int16_t>(lParam & 0xFFFF);
  const auto height = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
  const int16_t toolBar = ToolBarHeightForMode(-1);
  const auto below = static_cast<int16_t>(height > toolBar ? height - toolBar : 0);
  TbxNativeWindowSetFrame(client,
                          TbxRect{frame.top, frame.left, static_cast<int16_t>(frame.top + below),
                                  static_cast<int16_t>(frame.left + width)});
}

// The window just in front of window in the list; 0 when it is the first.
TbxNativeWindow WindowInFrontOf(TbxNativeWindow window) {
  TbxNativeWindow previous = 0;
  for (TbxNativeWindow w = TbxWindowListFirst(); w != 0 && w != window; w = TbxWindowListNext(w))
    previous = w;
  return previous;
}

// The toolbar's window; none while a tooltip window is being made.
TbxNativeWindow ToolBarWindowOf() {
  const ToolBarQz* toolBar = GetToolBar();
  return toolBar != nullptr ? toolBar->window() : 0;
}

// A window coming forward stays behind the windows of the higher kinds the
// window table places in front of it; the very front when there are none.
// True when the window keeps the place it has, which ends the message.
bool KeepWindowLayers(TbxNativeWindow window, TbxNativeWindowPos* pos) {
  if (WindowEntryFind(window, false) == nullptr) return false;
  const TbxNativeWindow place = FindWindowBehind(0, pos->insertAfter, WindowEntryData(window));
  if (place == kTbxWindowInFront || !SameWindowLayer(place, window)) {
    pos->insertAfter = kTbxWindowInFront;
    return false;
  }
  if (place == window || place == pos->insertAfter) return false;
  if (WindowInFrontOf(window) == place) {
    pos->flags |= kNativeSwpNoZOrder;
    return true;
  }
  pos->insertAfter = place;
  return false;
}

// A floating window that moves keeps its frame's top below the toolbar: at
// least the toolbar's height into the frame's client area.
void KeepBelowToolBar(TbxNativeWindow window, TbxNativeWindowPos* pos) {
  if ((pos->flags & kNativeSwpNoMove) != 0 || WindowEntryData(window) != kWindowKindFloating ||
      window == ToolBarWindowOf())
    return;
  // The frame's client area in the coordinates of the window's parent.
  TbxPoint client{0, 0}, parent{0, 0};
  if (TbxNativeMainFrame() != 0) TbxNativeWindowClientOrigin(TbxNativeMainFrame(), &client);
  if (TbxNativeWindowParent(window) != 0)
    TbxNativeWindowClientOrigin(TbxNativeWindowParent(window), &parent);
  const int32_t least = client.v - parent.v + ToolBarHeightForMode(-1);
  if (pos->where.v < least) pos->where.v = static_cast<int16_t>(least);
}

// A window of the frame's that comes to the very front stands behind the
// toolbar's window, so the toolbar stays in front.
void KeepToolBarInFront(TbxNativeWindow window, TbxNativeWindowPos* pos) {
  const TbxNativeWindow toolBar = ToolBarWindowOf();
  const TbxNativeWindow frame = TbxNativeMainFrame();
  if (toolBar == 0 || window == toolBar || frame == 0 || pos->insertAfter != kTbxWindowInFront)
    return;
  if (TbxNativeWindowParent(window) != frame && !TbxNativeWindowIsPopup(window)) return;
  // Only within one layer of the list: elsewhere the toolbar is not among
  // the windows this one is placed between.
  if (SameWindowLayer(window, toolBar)) pos->insertAfter = toolBar;
}

// The place a window is to take (kNativeMsgWindowPosChanging).  Only a
// visible window that comes forward while the layer's ordering lock is
// clear; 1 when it keeps the place it has.
intptr_t WindowPlaceChanging(TbxNativeWindow window, TbxNativeWindowPos* pos) {
  if (pos == nullptr || (pos->flags & kNativeSwpNoZOrder) != 0 || !TbxWindowIsVisible(window) ||
      TbxWindowOrderingLocked())
    return 0;
  if (KeepWindowLayers(window, pos)) return 1;
  KeepBelowToolBar(window, pos);
  KeepToolBarInFront(window, pos);
  return 0;
}

// A form window of fixed size keeps to the form's least and greatest size,
// and never to more than the screen holds.
intptr_t KeepFormSize(TbxNativeWindow window, TbxNativeMinMaxInfo* info) {
  const WindowEntry* e = WindowEntryFind(window, false);
  if (info == nullptr || e == nullptr || e->fixedFormSize == 0 ||
      TbxLayerOptionGet(kLayerOptionFreeFormSize) != 0)
    return 0;
  const TbxRect screen = TbxNativeScreenRect();
  const int32_t width = screen.right - screen.left, height = screen.bottom - screen.top;
  info->minWidth = std::min<int32_t>(width, e->formMinSize[0]);
  info->maxWidth = std::min<int32_t>(width, e->formMaxSize[0]);
  info->minHeight = std::min<int32_t>(height, e->formMinSize[1]);
  info->maxHeight = std::min<int32_t>(height, e->formMaxSize[1]);
  return 1;
}

// The grow box of a form window fixed in both directions is content: the
// window cannot be sized there.  0 keeps the part found.
intptr_t FormHitTest(TbxNativeWindow window, uintptr_t part) {
  const WindowEntry* e = WindowEntryFind(window, false);
  if (part != uintptr_t(kTbxInGrow) || e == nullptr || e->fixedFormSize == 0) return 0;
  const bool fixed =
      e->formMinSize[0] == e->formMaxSize[0] && e->formMinSize[1] == e->formMaxSize[1];
  return fixed ? kTbxInContent : 0;
}

bool IsLatent(TbxNativeWindow window) {
  return TbxNativeGetProp(window, kLatentVisibleProperty) == 1;
}

// A window the layer makes with the latent tag is made hidden and marked:
// it exists, but is not to be shown or activated yet.  Marked whether or
// not it was asked to be visible: the window table's creation makes every
// window hidden and shows it afterwards.
void MakeLatent(TbxNativeWindow window, TbxNativeCreateStruct* create) {
  if (create == nullptr || create->createParam != kSubWndNcCreateTag) return;
  create->visible = false;
  TbxNativeSetProp(window, kLatentVisibleProperty, 1);
}

// A document does not become active while a window of a kind above 3 (a
// modal dialog, say, of the floating look) stands in front of it; a latent
// window never does.  A window that never takes the activation (the main
// window, kept in front of all others) does not count.
intptr_t RefuseChildActivation(TbxNativeWindow window) {
  if (IsLatent(window)) return 1;
  if (WindowEntryData(window) != kWindowKindDocument) return 0;
  for (TbxNativeWindow w = TbxWindowListFirst(); w != 0 && w != window; w = TbxWindowListNext(w))
    if (TbxWindowIsVisible(w) && TbxWindowTakesActivation(w) &&
        WindowEntryData(w) > kWindowKindSpecialCaller)
      return 1;
  return 0;
}

// While the layer's popup is open, a press in a window that is neither the
// popup nor one within it closes the popup and is swallowed.  True then.
bool ClosePopupElsewhere(TbxNativeWindow window) {
  const TbxNativeWindow popup = GetPopupWindow();
  if (popup == 0) return false;
  for (TbxNativeWindow w = window; w != 0; w = TbxNativeWindowParent(w))
    if (w == popup) return false;
  TbxPopupClose(popup);
  SetPopupWindow(0);
  return true;
}

// A left press in the language's front window of definition 1, which a
// press does not activate by itself, brings it forward unless it is
// highlighted already or a popup is open.
void SelectOnLeftPress(TbxNativeWindow window) {
  if (window != FirstLanguageWindow() || TbxWindowGetDefinition(window) != 1 ||
      TbxWindowIsHilited(window) || GetPopupWindow() != 0)
    return;
  TbxWindowSelect(window);
}

bool IsButtonDown(uint32_t message) {
  return message == kTbxMsgLButtonDown || message == kTbxMsgRButtonDown ||
         message == kTbxMsgLButtonDblClk || message == kTbxMsgRButtonDblClk;
}

// A press on a window's frame while a modal window stands: the 'EXIT' click
// in its place.  1 when taken.  The modal window's own frame is its own, so
// the dialog can still be dragged and closed.
intptr_t ExitClickWithModal(TbxNativeWindow window) {
  const TbxNativeWindow modal = GetModalWindow();
  if (modal == 0 || window == modal) return 0;
  PostExitClick();
  return 1;
}

}  // namespace

void PostExitClick() { TbxEventPost(kTbxMouseDown, TbxFourCC("EXIT")); }

bool SameWindowLayer(TbxNativeWindow a, TbxNativeWindow b) {
  if (!TbxWindowIsToolbox(a) || !TbxWindowIsToolbox(b)) return false;
  return TbxWindowGetLook(a).floating == TbxWindowGetLook(b).floating;
}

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

intptr_t FrameWndProc(TbxNativeWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (window != TbxNativeMainFrame()) return 0;
  // With Shift held, what the frame handles also gets the default handling.
  const bool shift = (TbxInputModifiers() & kTbxShiftKey) != 0;
  intptr_t handled = 0;
  switch (message) {
    case kNativeMsgClose:
      // The child windows' procedure agrees to end, so the close is the
      // application's quit message.
      PostQuit(0, 0, 0);
      handled = 1;
      break;
    case kNativeMsgSysCommand:
      if ((wParam & 0xFFF0) == kSysCommandClose) {
        PostQuitRequest();
        handled = 1;
      } else if ((wParam & 0xFFF0) == kSysCommandRestore) {
        TbxNativeWindowSetShowState(window, TbxShowState::kNormal);
        handled = 1;
      }
      break;
    case kNativeMsgCommand: handled = FrameCommand(wParam); break;
    case kNativeMsgSize:
      FrameSized(lParam);
      handled = 1;
      break;
    case kTbxMsgDropFiles:
      HandleDroppedFiles();
      handled = 1;
      break;
    case kNativeMsgNcLButtonDown: handled = ExitClickWithModal(window); break;
    default: break;
  }
  return shift ? 0 : handled;
}

intptr_t MdiClientWndProc(TbxNativeWindow, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message != kNativeMsgParentNotify) return 0;
  if (wParam != kTbxMsgLButtonDown && wParam != kTbxMsgRButtonDown &&
      wParam != kTbxMsgLButtonDblClk && wParam != kTbxMsgRButtonDblClk)
    return 0;
  // A click on a window that may not come to the front is swallowed, so it
  // neither activates the window nor reaches a process.
  const TbxPoint where{static_cast<int16_t>(lParam >> 16), static_cast<int16_t>(lParam & 0xFFFF)};
  const TbxNativeWindow hit = TbxNativeWindowAtPoint(where);
  return hit != 0 && !MayActivateWindow(hit) ? 1 : 0;
}

// A paint message: the update goes to the window's owner process when it
// can take it there; painted (or no toolbox window), the window needs no
// further paint message, else the update event paints it.
intptr_t PaintMessage(TbxNativeWindow window) {
  if (TbxWindowPaint(window) != 1) return 0;
  if (!TbxWindowIsToolbox(window) || DeliverUpdateToProcess(window) == 0)
    TbxWindowPaintDone(window);
  return 1;
}

// A left press the layer makes a marked click runs in the window's owner
// at once; one it cannot run there becomes an ordinary mouse-down.
intptr_t LeftPress(TbxNativeWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (TbxNativeDefaultProc(window, message, wParam, lParam) == 0) return 0;
  DeliverClickToProcess();
  return 1;
}

intptr_t SubWndProc(TbxNativeWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == kNativeMsgPaint) return PaintMessage(window);
  if (message == kNativeMsgWindowPosChanging)
    return WindowPlaceChanging(window, reinterpret_cast<TbxNativeWindowPos*>(lParam));
  if (message == kNativeMsgGetMinMaxInfo)
    return KeepFormSize(window, reinterpret_cast<TbxNativeMinMaxInfo*>(lParam));
  if (message == kNativeMsgNcHitTest) return FormHitTest(window, wParam);
  if (message == kNativeMsgChildActivate) return RefuseChildActivation(window);
  if (message == kNativeMsgNcCreate) {
    MakeLatent(window, reinterpret_cast<TbxNativeCreateStruct*>(lParam));
    return 0;
  }
  if (message == kNativeMsgShowWindow) return wParam != 0 && IsLatent(window) ? 1 : 0;
  if (message == kNativeMsgNcLButtonDown) return ExitClickWithModal(window);
  if (message == kTbxMsgLButtonDown) SelectOnLeftPress(window);
  // Ctrl + right button drags the window by its caption.
  if (message == kTbxMsgRButtonDown && (wParam & kTbxMkControl) != 0) {
    const TbxPoint start{static_cast<int16_t>(lParam >> 16), static_cast<int16_t>(lParam & 0xFFFF)};
    TbxWindowDrag(window, start, TbxNativeScreenRect());
    return 1;
  }
  if (IsButtonDown(message) && ClosePopupElsewhere(window)) return 1;
  if (message == kTbxMsgLButtonDown || message == kTbxMsgLButtonDblClk)
    return LeftPress(window, message, wParam, lParam);
  return 0;
}

void InstallFrameProcedures() {
  if (TbxNativeMainFrame() != 0) TbxNativeSetWindowProc(TbxNativeMainFrame(), &FrameWndProc);
  if (TbxNativeMdiClient() != 0) TbxNativeSetWindowProc(TbxNativeMdiClient(), &MdiClientWndProc);
  SetChildWindowProcedure(&SubWndProc);
  TbxNativeSetNewWindowProc(&SubWndProc);
}
