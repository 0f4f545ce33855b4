#include "commands/builtin/window_commands.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_frame_arrays.h"
#include "commands/builtin/window_neighbours.h"
#include "commands/host/language_window_services.h"
#include "engine/transaction/transaction.h"
#include "kernel/system/win32_utils_windows.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/runtime_mode.h"
#include "language/interpreter/execution_context.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"
#include "language/variables/language_task.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_options.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"
#include "processes/process_switch.h"
#include "processes/process_table.h"
#include "resources/runtime/clipboard_glue_windows.h"
#include "resources/runtime/dialog_for_screen.h"
#include "shell/toolbar/toolbar.h"
#include "shell/windows/control_routines.h"
#include "shell/windows/pending_updates.h"
#include "shell/windows/scope_savers.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

// The main frame as a window reference (443 alone takes it).
constexpr int32_t kMainFrameRef = -1;
// 154: the reference is neither a language window's form nor the current
// form.
constexpr int16_t kErrNoSuchForm = 69;
// The text settings a process window's port starts with: the application
// font at its usual size.
constexpr int16_t kApplicationFont = 1;
constexpr int16_t kApplicationFontSize = 12;
// 153's creation argument: -1111 for a window of type 32, 8 for the others.
constexpr int32_t kPlainWindowArgument = 8;
constexpr int32_t kType32Argument = -1111;
// The kind codes 445 answers for the window table's kinds.
constexpr int32_t kLanguageWindowCode = 5;

ProcessWindowState& Windows() { return CurrentLanguageTask()->windows; }

bool IsToolbarWindow(TbxNativeWindow window) {
  if (window == 0) return false;
  if (window == GetToolBarWindow()) return true;
  const ToolBarQz* bar = GetToolBar();
  return bar != nullptr && bar->window() == window;
}

bool InWindowList(uint32_t value) {
  if (value == 0) return false;
  for (TbxWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w))
    if (w == value) return true;
  return false;
}

// The window of the form context a value stands for: a dialog's id names
// the window its form shows in.
TbxNativeWindow WindowOfFormContext(int32_t value) {
  DialogContext* context = value != 0 ? DialogFromId(uint32_t(value)) : nullptr;
  return context != nullptr ? DialogWindow(context) : 0;
}

// The window the commands address when none is given.
TbxNativeWindow CommandDefaultWindow() {
  if (InsideDialogVariables()) {
    const auto entryWindow = GetCommandWindowFormServices().entry_window;
    return entryWindow != nullptr ? entryWindow() : 0;
  }
  ProcessWindowState& windows = Windows();
  // A window closed since is no window.
  if (!InWindowList(windows.currentWindow)) windows.currentWindow = 0;
  if (windows.currentWindow != 0) return windows.currentWindow;
  const uint32_t dialogWindow = CurrentLanguageTask()->nextDialogWindow;
  return InWindowList(dialogWindow) ? dialogWindow : 0;
}

// Parameter n as a window reference (-1 kept).
int32_t ResolveWindowParameter(const CommandFrame* f, int16_t n) {
  if (f->count < n) return int32_t(CommandDefaultWindow());
  const int32_t value = CmdGetParamLong(f, n);
  if (value == kMainFrameRef) return kMainFrameRef;
  if (InWindowList(uint32_t(value))) return value;
  return int32_t(WindowOfFormContext(value));
}

// The same for the commands that take no main frame.
TbxNativeWindow WindowParameter(const CommandFrame* f, int16_t n) {
  const int32_t ref = ResolveWindowParameter(f, n);
  return ref == kMainFrameRef ? 0 : TbxNativeWindow(ref);
}

// A window the listing commands show: visible, no toolbar, and no help tag
// unless asked.
bool Listed(TbxWindow w, bool includeSpecial) {
  return TbxWindowIsVisible(w) && !IsToolbarWindow(w) &&
         (includeSpecial || !WindowIsSpecialKind(w));
}

TbxNativeWindow FirstCommandWindow(bool includeSpecial) {
  for (TbxWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w))
    if (Listed(w, includeSpecial)) return w;
  return 0;
}

// The window's port rectangle in the frame's coordinates (20 added to its
// top and bottom), the window's port current meanwhile; *global, when given,
// gets it in global coordinates.
TbxRect FrameRectOf(TbxNativeWindow window, TbxRect* global = nullptr) {
  StPortSetter port(TbxWindowGetPort(window));
  const TbxRect local = TbxPortRect();
  TbxPoint topLeft{local.top, local.left};
  TbxPoint bottomRight{local.bottom, local.right};
  TbxPointLocalToGlobal(&topLeft);
  TbxPointLocalToGlobal(&bottomRight);
  TbxRect rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
  if (global != nullptr) *global = rect;
  GlobalRectToFrameRect(TbxWindowGetNative(window), &rect);
  return rect;
}

// The main frame's client rectangle in screen coordinates.
TbxRect MainFrameClientRect() {
  const TbxNativeWindow frame = TbxNativeMainFrame();
  TbxRect client{0, 0, 0, 0};
  TbxPoint origin{0, 0};
  if (!TbxNativeWindowGetClientRect(frame, &client) || !TbxNativeWindowClientOrigin(frame, &origin))
    return TbxRect{0, 0, 0, 0};
  return TbxRect{int16_t(client.top + origin.v), int16_t(client.left + origin.h),
                 int16_t(client.bottom + origin.v), int16_t(client.right + origin.h)};
}

// The window kind 153 passes on and the type it opens, from the type asked.
struct OpeningType {
  int16_t type = 1;
  int32_t kind = 1;
  bool negative = false;
};

OpeningType OpeningTypeOf(int32_t asked) {
  OpeningType out;
  out.negative = asked < 0;
  int32_t type = asked < 0 ? -asked : asked;
  if (type >= 1984 && type <= 1992) type -= 1264;
  out.type = int16_t(type);
  const int32_t group = type / 16;
  switch (type) {
    case 1:
    case 5: out.kind = 4; break;
    case 9:
      out.kind = 4;
      out.type = 5;
      break;
    case 32: out.kind = 8; break;
    case 33:
      out.kind = 4;
      out.type = 1;
      break;
    case 34:
      out.kind = 4;
      out.type = 8;
      break;
    case 2:
    case 3: out.kind = out.negative ? 2 : 1; break;
    default: out.kind = (group == 45 || group == 124) && out.negative ? 2 : 1; break;
  }
  return out;
}

// Records a window the process opened outside a dialog context: it becomes
// the current window, on top of the process's window stack.
void RecordProcessWindow(TbxNativeWindow window, TbxConstPString closeMethod) {
  ProcessWindowState& windows = Windows();
  WindowEntry entry;
  WindowEntryCopy(window, &entry);
  if (!windows.stackMade) windows.stackMade = true;
  else if (!windows.stack.empty()) {
    windows.stack.back().state = entry.state[1];
    windows.stack.back().shortValue = windows.currentEntryValue;
  }
  windows.currentEntryValue = 0;
  windows.currentWindow = window;
  {
    StPortSetter port(TbxWindowGetPort(window));
    TbxPenReset();
    TbxTextFont(kApplicationFont);
    TbxTextSize(kApplicationFontSize);
  }
  ProcessWindowEntry pushed;
  pushed.window = window;
  const size_t n = std::min<size_t>(closeMethod[0], 31);
  pushed.closeMethod[0] = uint8_t(n);
  std::memcpy(pushed.closeMethod + 1, closeMethod + 1, n);
  pushed.recordLevel = ProcessRecordLevel();
  windows.stack.push_back(pushed);
  windows.outputH = windows.outputV = 0;
}

TbxNativeWindow OpenProcessWindow(const CommandFrame* f) {
  ProcessWindowState& windows = Windows();
  TbxRect rect{int16_t(CmdGetParamLong(f, 2)), int16_t(CmdGetParamLong(f, 1)),
               int16_t(CmdGetParamLong(f, 4)), int16_t(CmdGetParamLong(f, 3))};
  int32_t asked = 1;
  CmdGetOptionalParamLong(f, 5, &asked);
  unsigned char title[256] = {};
  if (!CmdGetOptionalParamPString(f, 6, title) || title[0] == 0)
    std::memcpy(title, windows.nextTitle, sizeof title);
  unsigned char closeMethod[256] = {};
  CmdGetOptionalParamPString(f, 7, closeMethod);
  if (rect.right <= rect.left && rect.bottom <= rect.top) {
    if (windows.nextWidth >= 0) rect.right = int16_t(rect.left + windows.nextWidth);
    if (windows.nextHeight >= 0) rect.bottom = int16_t(rect.top + windows.nextHeight);
  }
  const OpeningType opening = OpeningTypeOf(asked);
  const bool plainNegative = opening.type == 0 || opening.type == 1 || opening.type == 4 ||
                             (opening.type >= 8 && opening.type <= 31);
  if (opening.negative && !plainNegative) TbxLayerOptionSet(kLayerOptionWindowStyle, 2);
  const TbxPort saved = TbxPortGet();
  const int32_t argument = opening.type == 32 ? kType32Argument : kPlainWindowArgument;
  const TbxNativeWindow window =
      OpenLanguageWindow(rect, true, title, true, opening.type, opening.kind, kTbxWindowInFront,
                         closeMethod[0] != 0, argument);
  if (window != 0) {
    if (InsideDialogVariables()) CurrentLanguageTask()->nextDialogWindow = window;
    else RecordProcessWindow(window, closeMethod);
  }
  windows.nextTitle[0] = 0;
  windows.nextWidth = windows.nextHeight = -1;
  TbxPortSet(saved);
  return window;
}

}  // namespace

void CmdOpenWindow(CommandFrame* f, int16_t) {
  if (f->count == 0) {
    const TbxNativeWindow current = CommandDefaultWindow();
    if (current != 0) SelectWindowForProcess(current);
    CmdSetResultLong(f, int32_t(current));
    return;
  }
  CmdSetResultLong(f, int32_t(OpenProcessWindow(f)));
}

// The record level the process had when it opened window (its entry on
// the window stack, the newest), 0 for a window it did not open.
int32_t WindowRecordLevel(TbxNativeWindow window) {
  const ProcessWindowState& windows = Windows();
  for (auto e = windows.stack.rbegin(); e != windows.stack.rend(); ++e)
    if (e->window == window && window != 0) return e->recordLevel;
  return 0;
}

void CmdPopToWindowLevel(CommandFrame* f, int16_t) {
  if (f->count == 0) {
    ProcessPopRecords(WindowRecordLevel(CommandDefaultWindow()));
    return;
  }
  const int32_t reference = CmdGetParamLong(f, 1);
  if (HostCloseLanguageWindowOfForm(reference) > 0) return;
  const auto entryWindow = GetCommandWindowFormServices().entry_window;
  const TbxNativeWindow current = entryWindow != nullptr ? entryWindow() : 0;
  const TbxNativeWindow named = InWindowList(uint32_t(reference)) ? TbxNativeWindow(reference)
                                                                  : WindowOfFormContext(reference);
  if (current != 0 && named == current) {
    ProcessPopRecords(WindowRecordLevel(current));
    return;
  }
  CmdReportError(kErrNoSuchForm, f);
}

void CmdEraseWindow(CommandFrame* f, int16_t) {
  const TbxNativeWindow window = WindowParameter(f, 1);
  if (window == 0) return;
  {
    StPortSetter port(TbxWindowGetPort(window));
    TbxRectErase(TbxPortRect());
  }
  ProcessWindowState& windows = Windows();
  if (window == windows.currentWindow) windows.outputH = windows.outputV = 0;
}

void CmdSetWindowTitle(CommandFrame* f, int16_t) {
  unsigned char title[256] = {};
  CmdGetParamPString(f, 1, title);
  const TbxNativeWindow window = WindowParameter(f, 2);
  if (window == 0) return;
  const std::string present = TbxWindowGetTitle(window);
  if (present.size() == title[0] && std::memcmp(present.data(), title + 1, title[0]) == 0) return;
  WindowSetTitle(window, title);
}

void CmdShowWindow(CommandFrame* f, int16_t) {
  if (const TbxNativeWindow window = WindowParameter(f, 1); window != 0)
    WindowShowForProcess(window);
}

void CmdHideWindow(CommandFrame* f, int16_t) {
  if (const TbxNativeWindow window = WindowParameter(f, 1); window != 0) TbxWindowHide(window);
}

void CmdWindowList(CommandFrame* f, int16_t) {
  const bool includeSpecial = f->count >= 2 && CmdIsNameMarker(f, 2);
  std::vector<TbxNativeWindow> listed;
  for (TbxWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w))
    if (Listed(w, includeSpecial)) listed.push_back(w);
  ValueCell cell;
  if (CmdPrepareNumericArrayParam(f, 1, int32_t(listed.size()), &cell)) return;
  for (size_t i = 0; i < listed.size(); ++i) {
    const ValueCell value = MakeLongCell(int32_t(listed[i]));
    ArraySetElementAt(&cell, int32_t(i + 1), -1, &value);
  }
  CmdStoreArrayCell(f, 1, &cell);
}

void CmdGetWindowRect(CommandFrame* f, int16_t) {
  const int32_t ref = ResolveWindowParameter(f, 5);
  if (ref == 0) return;
  const TbxRect rect =
      ref == kMainFrameRef ? MainFrameClientRect() : FrameRectOf(TbxNativeWindow(ref));
  CmdSetVarParamLong(f, 1, rect.left);
  CmdSetVarParamLong(f, 2, rect.top);
  CmdSetVarParamLong(f, 3, rect.right);
  CmdSetVarParamLong(f, 4, rect.bottom);
}

void CmdSetWindowRect(CommandFrame* f, int16_t) {
  const TbxNativeWindow window = WindowParameter(f, 5);
  if (window == 0) return;
  const int16_t left = int16_t(CmdGetParamLong(f, 1)), top = int16_t(CmdGetParamLong(f, 2));
  const int16_t right = int16_t(CmdGetParamLong(f, 3)), bottom = int16_t(CmdGetParamLong(f, 4));
  StPortSetter port(TbxWindowGetPort(window));
  TbxRect global{0, 0, 0, 0};
  const TbxRect present = FrameRectOf(window, &global);
  WindowEntry entry;
  WindowEntryCopy(window, &entry);
  const CommandWindowFormServices& forms = GetCommandWindowFormServices();
  DocumentSizeLimits limits;
  const bool hasDocument =
      forms.open_window_limits != nullptr && forms.open_window_limits(window, &limits);
  const bool sized =
      right - left != present.right - present.left || bottom - top != present.bottom - present.top;
  const bool moved = left != present.left || top != present.top;
  const bool hideFirst =
      (sized || moved) && TbxWindowIsVisible(window) && entry.kind == kWindowKindDefinition255;
  if (hideFirst) TbxWindowHide(window);
  else WindowSelect(window);
  // The new place is in the frame's coordinates, as 443 gives it; the
  // platform moves a window in global ones.
  if (moved)
    TbxWindowMove(window, int16_t(left + global.left - present.left),
                  int16_t(top + global.top - present.top), false);
  if (sized) TbxWindowSize(window, int16_t(right - left), int16_t(bottom - top), true);
  if (hideFirst) {
    WindowShowForProcess(window);
    WindowSelect(window);
  }
  if (!hasDocument || forms.window_changed == nullptr) return;
  // The form learns of its new size unless its method is loading, closing
  // or drawing (phases 1, 3, 8 and 9).
  const int16_t phase = CurrentMethodContext != nullptr ? CurrentMethodContext->eventCode : 0;
  const bool quietPhase = phase == 1 || phase == 3 || phase == 8 || phase == 9;
  const bool ownWindow = ProcessOfWindow(window) == GetCurrentProcessNum();
  forms.window_changed(window, limits, sized, ownWindow && !quietPhase);
}

void CmdWindowKind(CommandFrame* f, int16_t) {
  const TbxNativeWindow window = WindowParameter(f, 1);
  int32_t code = 0;
  if (window != 0) {
    WindowEntry entry;
    WindowEntryCopy(window, &entry);
    if (entry.languageWindow != 0) code = kLanguageWindowCode;
    else if (entry.kind == 1) code = 8;
    else if (entry.kind == 2 || entry.kind == 3) code = 14;
    else if (entry.kind >= 4 && entry.kind <= 6) code = 9;
  }
  CmdSetResultLong(f, code);
}

void CmdWindowProcess(CommandFrame* f, int16_t) {
  const TbxNativeWindow window = WindowParameter(f, 1);
  CmdSetResultLong(f, window != 0 ? ProcessOfWindow(window) : 0);
}

void CmdFrontmostWindow(CommandFrame* f, int16_t) {
  const bool includeSpecial = f->count >= 1 && CmdIsNameMarker(f, 1);
  CmdSetResultLong(f, int32_t(FirstCommandWindow(includeSpecial)));
}

void CmdNextWindow(CommandFrame* f, int16_t) {
  const TbxNativeWindow window = WindowParameter(f, 1);
  TbxNativeWindow next = 0;
  if (window != 0) {
    for (TbxWindow w = TbxWindowListNext(window); w != 0 && next == 0; w = TbxWindowListNext(w))
      if (TbxWindowIsVisible(w) && !IsToolbarWindow(w)) next = w;
  }
  CmdSetResultLong(f, int32_t(next));
}

void CmdFindWindow(CommandFrame* f, int16_t) {
  const TbxPoint global{int16_t(CmdGetParamLong(f, 2)), int16_t(CmdGetParamLong(f, 1))};
  TbxWindow window = 0;
  const int16_t part = TbxWindowFind(global, &window);
  CmdSetVarParamLong(f, 3, part);
  CmdSetResultLong(f, int32_t(window));
}

void CmdGetWindowTitle(CommandFrame* f, int16_t) {
  const TbxNativeWindow window = WindowParameter(f, 1);
  unsigned char title[256] = {};
  if (window != 0) {
    const std::string text = TbxWindowGetTitle(window);
    title[0] = uint8_t(std::min<size_t>(text.size(), 255));
    std::memcpy(title + 1, text.data(), title[0]);
  }
  CmdSetResultPString(f, title);
}

namespace {
// The drag, on the scheduler's side: the system's move loop takes the
// window by its caption at the mouse.
intptr_t DragFrontLanguageWindow(const intptr_t*, int) {
  if (const TbxNativeWindow window = FrontLanguageWindow(); window != 0)
    DragNativeWindow(TbxWindowGetNative(window));
  return 0;
}
}  // namespace

void CmdDragWindow(CommandFrame*, int16_t) {
  RunOnScheduler(&DragFrontLanguageWindow, nullptr, {});
}

void CmdZoomWindow(CommandFrame* f, int16_t part) {
  if (const TbxNativeWindow window = WindowParameter(f, 1); window != 0)
    ZoomNativeWindow(TbxWindowGetNative(window), part);
}

void CmdRedrawWindow(CommandFrame* f, int16_t) {
  const TbxNativeWindow window = WindowParameter(f, 1);
  if (window == 0) return;
  TbxRect port{0, 0, 0, 0};
  {
    StPortSetter setter(TbxWindowGetPort(window));
    port = TbxPortRect();
  }
  WindowInvalRect(window, port);
}

void CmdEntryWindow(CommandFrame* f, int16_t) {
  const auto entryWindow = GetCommandWindowFormServices().entry_window;
  CmdSetResultLong(f, entryWindow != nullptr ? int32_t(entryWindow()) : 0);
}

void CmdResizeFormWindow(CommandFrame* f, int16_t) {
  const auto resize = GetCommandWindowFormServices().resize_entry_window;
  if (resize == nullptr) return;
  resize(int16_t(CmdGetParamLong(f, 1)), int16_t(CmdGetParamLong(f, 2)));
}
