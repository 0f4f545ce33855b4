#include "kernel/system/win32_utils_windows.h"

#include <dlfcn.h>

#include <string>

#include "kernel/system/win32_utils_names.h"
#include "kernel/system/win32_utils_system.h"
#include "platform/tbx_options.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_text.h"
#include "platform/tbx_time.h"

namespace {

WindowUtilityHooks gHooks;
int16_t gSmallIconId = kFirstSmallIconId;
bool gDdeStarted = false;
bool gDdeHandled = false;
SystemColors gColors{};

// Ticks a flashed button stays pressed, and the event waits of the DDE wait.
constexpr uint32_t kFlashTicks = 15;
constexpr int kDdeWaits = 10;
constexpr uint32_t kDdeWaitTicks = 5;
// What GetScreenBounds takes off an iconic frame's normal placement.
constexpr int16_t kIconicWidthLoss = 8;
constexpr int16_t kIconicHeightLoss = 46;
// The band GetScreenBounds and ScreenRectToFrameRect add for the caption.
constexpr int16_t kCaptionBand = 20;

int16_t ToolBarHeight() {
  return gHooks.tool_bar_height_for_mode ? gHooks.tool_bar_height_for_mode(-1) : int16_t(0);
}

int16_t KindCode(TbxNativeWindow window) {
  return gHooks.window_entry_data ? gHooks.window_entry_data(window)
                                  : TbxNativeWindowToolboxKind(window);
}

void Offset(TbxRect* r, int32_t dv, int32_t dh) {
  r->top = int16_t(r->top + dv);
  r->bottom = int16_t(r->bottom + dv);
  r->left = int16_t(r->left + dh);
  r->right = int16_t(r->right + dh);
}

// The top-level frame a window's coordinates hang from.
TbxNativeWindow TopLevelFrame(TbxNativeWindow window) {
  if (TbxNativeWindowIsPopup(window) && TbxNativeMainFrame() != 0) return TbxNativeMainFrame();
  while (TbxNativeWindowParent(window) != 0) window = TbxNativeWindowParent(window);
  return window;
}

intptr_t PackPoint(TbxPoint p) { return intptr_t((uint32_t(uint16_t(p.v)) << 16) | uint16_t(p.h)); }

// The title as upper-cased toolbox text.
std::string UpperToolboxTitle(TbxNativeWindow window) {
  TbxStr255 title{};
  CStringToNativePString(TbxNativeWindowTitle(window).c_str(), title);
  TbxStringUpcase(title + 1, title[0], 1);
  return std::string(reinterpret_cast<const char*>(title + 1), title[0]);
}

TbxColor48 ToRGB(uint32_t colorRef) {
  TbxColor48 c{};
  CtLongToRGB(colorRef, &c);
  return c;
}

}  // namespace

void SetWindowUtilityHooks(const WindowUtilityHooks& hooks) { gHooks = hooks; }
const WindowUtilityHooks& GetWindowUtilityHooks() { return gHooks; }

void ScreenRectToFrameRect(TbxNativeWindow window, TbxRect* rect) {
  if (!rect || !TbxNativeWindowExists(window)) return;
  TbxPoint origin{};
  if (!TbxNativeWindowClientOrigin(TopLevelFrame(window), &origin)) return;
  Offset(rect, -origin.v, -origin.h);
  rect->top = int16_t(rect->top + kCaptionBand);
  rect->bottom = int16_t(rect->bottom + kCaptionBand);
}

void GetNativeWindowBounds(TbxNativeWindow window, TbxRect* rect) {
  if (!rect || !TbxNativeWindowExists(window)) return;
  if (TbxNativeWindowShowState(window) != TbxShowState::kNormal) {
    TbxRect now{};
    TbxRect normal{};
    TbxNativeWindowGetFrame(window, &now);
    TbxNativeWindowNormalFrame(window, &normal);
    const int16_t top = int16_t(rect->top + normal.top - now.top);
    const int16_t left = int16_t(rect->left + normal.left - now.left);
    *rect = TbxRect{top, left, int16_t(top + normal.bottom - normal.top),
                    int16_t(left + normal.right - normal.left)};
  }
  const int16_t toolBar = ToolBarHeight();
  rect->top = int16_t(rect->top - toolBar);
  rect->bottom = int16_t(rect->bottom - toolBar);
}

void ZoomNativeWindow(TbxNativeWindow window, int16_t part) {
  if (!TbxNativeWindowHasMaximizeBox(window)) return;
  const TbxShowState state = TbxNativeWindowShowState(window);
  if (part == kZoomOutPart) {
    if (state != TbxShowState::kMaximized) {
      TbxNativeWindowSetShowState(window, TbxShowState::kMaximized);
    }
  } else if (state == TbxShowState::kMaximized) {
    TbxNativeWindowSetShowState(window, TbxShowState::kNormal);
  }
}

void GetScreenBounds(TbxRect* rect, bool desktop) {
  if (!rect) return;
  if (desktop) {
    *rect = TbxNativeWorkArea();
    return;
  }
  *rect = TbxRect{};
  const TbxNativeWindow frame = TbxNativeMainFrame();
  if (frame == 0) return;
  if (TbxNativeWindowShowState(frame) == TbxShowState::kMinimized) {
    TbxRect normal{};
    TbxNativeWindowNormalFrame(frame, &normal);
    rect->right = int16_t(normal.right - normal.left - kIconicWidthLoss);
    rect->bottom = int16_t(normal.bottom - normal.top - kIconicHeightLoss);
  } else {
    TbxNativeWindowGetClientRect(frame, rect);
  }
  rect->top = int16_t(rect->top + ToolBarHeight());
  rect->bottom = int16_t(rect->bottom + kCaptionBand);
}

void ShiftWindowsBelowToolBar(int16_t height) {
  const TbxNativeWindow client = TbxNativeMdiClient();
  TbxRect area{};
  if (client == 0 || !TbxNativeWindowGetFrame(client, &area)) return;
  area.top = int16_t(area.top + height);
  TbxNativeWindowSetFrame(client, area);
  auto reposition = [height](TbxNativeWindow w, bool topLevel) {
    if (TbxNativeWindowToolboxKind(w) < 0) return;  // not a toolbox window
    if (TbxNativeWindowShowState(w) == TbxShowState::kMinimized) {
      TbxPoint at{};
      TbxNativeWindowMinimizedPosition(w, &at);
      TbxNativeWindowSetMinimizedPosition(w, TbxPoint{int16_t(at.v - height), at.h});
    } else if (topLevel && KindCode(w) == 2) {
      TbxRect frame{};
      TbxNativeWindowGetFrame(w, &frame);
      Offset(&frame, height, 0);
      TbxNativeWindowSetFrame(w, frame);
    }
  };
  for (TbxNativeWindow w : TbxNativeWindowChildren(client)) reposition(w, false);
  for (TbxNativeWindow w : TbxNativeWindowChildren(0)) reposition(w, true);
}

void SetWindowIconId(int16_t id) { gSmallIconId = id; }
int16_t GetWindowIconId() { return gSmallIconId; }

void SetWindowSmallIcon(TbxNativeWindow window) {
  TbxNativeSendMessage(window, kNativeMsgSetIcon, 0, TbxNativeLoadProgramIcon(gSmallIconId));
  gSmallIconId = kLaterSmallIconId;
}

void FlashButton(TbxNativeWindow button) {
  if (!TbxNativeWindowIsButton(button) || !TbxNativeWindowIsVisible(button)) return;
  TbxNativeButtonSetPressed(button, true);
  TbxDelay(kFlashTicks, nullptr);
  TbxNativeButtonSetPressed(button, false);
  TbxNativeSendMessage(TbxNativeWindowParent(button), kNativeMsgCommand,
                       uintptr_t(TbxNativeWindowControlId(button)), intptr_t(button));
}

void ClickNativeControl(TbxNativeWindow control, TbxPoint point) {
  TbxNativeSendMessage(control, kNativeMsgLButtonDown, kNativeButtonPrimary, PackPoint(point));
}

int32_t PressButtonByMnemonic(uint8_t character) {
  const TbxNativeWindow dialog =
      gHooks.first_language_window ? gHooks.first_language_window() : TbxNativeFrontDialog();
  if (dialog == 0) return 0;
  unsigned char wanted[2] = {'&', character};
  TbxStringUpcase(wanted + 1, 1, 1);
  const std::string needle(reinterpret_cast<const char*>(wanted), 2);
  int32_t pressed = 0;
  for (TbxNativeWindow control : TbxNativeWindowChildren(dialog)) {
    if (!TbxNativeWindowIsButton(control)) continue;
    if (UpperToolboxTitle(control).find(needle) == std::string::npos) continue;
    FlashButton(control);
    ++pressed;
  }
  return pressed;
}

void DragWindowByCaption(TbxNativeWindow window) {
  TbxNativeSendMessage(window, kNativeMsgNcLButtonDown, kNativeHitCaption,
                       PackPoint(TbxNativeCursorPos()));
}

void SetDdeConversationStarted(bool started) { gDdeStarted = started; }
bool DdeConversationStarted() { return gDdeStarted; }
void SetDdeExecuteHandled(bool handled) { gDdeHandled = handled; }
bool DdeExecuteHandled() { return gDdeHandled; }

bool WaitForDDEExecute() {
  for (int i = 0; i < kDdeWaits && !gDdeStarted; ++i) {
    TbxEvent event{};
    TbxEventNext(0, &event, kDdeWaitTicks);
  }
  if (!gDdeStarted || gDdeHandled) return false;
  const TbxNativeWindow frame = TbxNativeMainFrame();
  TbxNativeMessage m{};
  if (frame == 0 || !TbxNativePeekMessage(frame, kNativeMsgDdeExecute, &m)) return false;
  TbxNativeSendMessage(frame, m.message, m.wParam, m.lParam);
  return true;
}

void PrepareNativeWindowStyle(int16_t kind, int16_t definitionId) {
  TbxLayerOptionSet(kLayerOptionKind8Style, kind == 8 ? 1 : 0);
  TbxNativeStyle style{};
  style.owner = TbxNativeMainFrame();
  const int16_t frontData = gHooks.front_window_data ? gHooks.front_window_data() : int16_t(1);
  // The resource ids are the layer's (unsigned 16-bit values passed as stored).
  auto ids = [&style](uint32_t s, uint16_t first, uint16_t second) {
    style.style = s;
    style.resourceId1 = int16_t(first);
    style.resourceId2 = int16_t(second);
  };
  switch (kind) {
    case 0:
      if (definitionId != -42) return;
      ids(0x84CD0000u, 64403, 64404);
      break;
    case 1:
      if (definitionId != 5 || frontData < 5) return;
      ids(0x84C800C0u, 64428, 64429);
      break;
    case 3:
      if (definitionId != 2) return;
      style.style = 0x44000000u;
      style.iconId = int16_t(uint16_t(64432));
      break;
    case 6: ids(0x84CD0000u, 64403, 64404); break;
    case 8: ids(0x80800000u, 64430, 64431); break;
    default: return;
  }
  TbxNativeStyleSet(style);
}

int32_t GetLastMenuItemCount() {
  const std::vector<int32_t> bar = TbxNativeMenuBar();
  return bar.empty() ? 0 : bar.back();
}

int32_t GetMenuBarHeight() { return TbxNativeMenuBarHeight(); }

int32_t GetFullScreenHeight() {
  const TbxRect screen = TbxNativeScreenRect();
  return screen.bottom - screen.top;
}

int32_t GetFullScreenWidth() {
  const TbxRect screen = TbxNativeScreenRect();
  return screen.right - screen.left;
}

int32_t GetMouseButtons() {
  const uint32_t physical = TbxNativePhysicalButtons();
  const bool left = physical & 1;
  const bool right = physical & 2;
  const bool primary = TbxNativeButtonsSwapped() ? right : left;
  const bool secondary = TbxNativeButtonsSwapped() ? left : right;
  return (primary ? 1 : 0) | (secondary ? 2 : 0);
}

bool GetCapsLockState() { return TbxNativeCapsLockOn(); }
void FlushGdi() { TbxNativeGdiFlush(); }

void LoadSystemColors() {
  SystemColors& c = gColors;
  c.windowFrame = TbxNativeSysColor(kSysColorWindowFrame);
  c.buttonShadow = TbxNativeSysColor(kSysColorButtonShadow);
  c.buttonFace = TbxNativeSysColor(kSysColorButtonFace);
  c.highlightText = TbxNativeSysColor(kSysColorHighlightText);
  c.buttonText = TbxNativeSysColor(kSysColorButtonText);
  c.grayText = TbxNativeSysColor(kSysColorGrayText);
  c.buttonHighlight = TbxNativeSysColor(kSysColorButtonHighlight);
  c.highlight = TbxNativeSysColor(kSysColorHighlight);
  c.windowFrameRGB = ToRGB(c.windowFrame);
  c.buttonShadowRGB = ToRGB(c.buttonShadow);
  c.buttonFaceRGB = ToRGB(c.buttonFace);
  c.buttonTextRGB = ToRGB(c.buttonText);
  c.buttonHighlightRGB = ToRGB(c.buttonHighlight);
  c.highlightRGB = ToRGB(c.highlight);
  if (TbxNativeMajorVersion() >= 4) c.infoBackground = TbxNativeSysColor(kSysColorInfoBackground);
}

const SystemColors& CurrentSystemColors() { return gColors; }

void ApplyButtonColors() {
  if (gHooks.look3d && !gHooks.look3d()) return;
  SetBackColor24(gColors.buttonFace);
  SetForeColor24(gColors.buttonText);
}

void SetForeColor24(uint32_t colorRef) { TbxRGBForeColor(ToRGB(colorRef)); }
void SetBackColor24(uint32_t colorRef) { TbxRGBBackColor(ToRGB(colorRef)); }

void* LoadLibraryQuiet(TbxConstPString path) {
  if (!path || path[0] == 0) return nullptr;
  void* module = ::dlopen(PStringToNative(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  // The failure text is dropped: nothing is shown to the user.
  if (!module) ::dlerror();
  return module;
}

void* DelayGetProcAddress(void* module, const char* name) {
  if (!module || !name) return nullptr;
  void* entry = ::dlsym(module, name);
  if (!entry) ::dlerror();
  return entry;
}

void SetDefaultFileCreator(OSType code) { TbxFileDefaultSet(1, 0, code); }
