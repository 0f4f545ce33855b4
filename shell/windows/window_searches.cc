#include "shell/windows/window_searches.h"

#include "kernel/system/win32_utils_windows.h"
#include "platform/tbx_windows.h"
#include "processes/process_table.h"
#include "shell/windows/window_table.h"

namespace {

bool nextIsLanguageWindow = false;

bool IsFloatingDefinition(TbxNativeWindow window) {
  return TbxWindowIsToolbox(window) && TbxWindowGetLook(window).floating;
}

bool IsSpecialOfOtherProcess(TbxNativeWindow window) {
  return WindowIsSpecialKind(window) && ProcessOfWindow(window) != GetCurrentProcessNum();
}

}  // namespace

TbxNativeWindow FirstLanguageWindow() {
  const TbxNativeWindow front = FrontVisibleWindow(nullptr);
  for (TbxNativeWindow w = front; w != 0; w = TbxWindowListNext(w)) {
    if (!TbxWindowIsVisible(w) || WindowIsSpecialKind(w)) continue;
    if (w == TbxNativeMdiClient() || IsFloatingDefinition(w)) continue;
    return w;
  }
  return front;
}

TbxNativeWindow FrontLanguageWindow() {
  for (TbxNativeWindow w = TbxWindowFront(); w != 0; w = TbxWindowListNext(w)) {
    if (TbxWindowIsVisible(w) && WindowEntryData(w) != kWindowKindSpecialCaller) return w;
  }
  return 0;
}

TbxNativeWindow FrontProcessOwnWindow() {
  const int16_t self = GetCurrentProcessNum();
  for (TbxNativeWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w)) {
    if (TbxWindowIsVisible(w) && !WindowIsSpecialKind(w) && ProcessOfWindow(w) == self) return w;
  }
  return 0;
}

TbxNativeWindow FrontNonSpecialWindow() {
  for (TbxNativeWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w)) {
    if (TbxWindowIsVisible(w) && !IsSpecialOfOtherProcess(w)) return w;
  }
  return FrontVisibleWindow(nullptr);
}

TbxNativeWindow FrontNonSpecialWindowByRef() {
  for (TbxNativeWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w)) {
    if (!TbxWindowIsVisible(w)) continue;
    if (!IsSpecialOfOtherProcess(w) || TbxWindowGetRefCon(w) == kKeptSpecialRefCon) return w;
  }
  return FrontVisibleWindow(nullptr);
}

TbxRect KeepTitleBarOnScreen(const TbxRect& rect, const TbxRect& screen, int16_t toolBarHeight) {
  if (rect.bottom < -999) return rect;
  const TbxRect area{static_cast<int16_t>(screen.top + 20), screen.left,
                     static_cast<int16_t>(screen.bottom + 20), screen.right};
  const TbxRect strip{static_cast<int16_t>(rect.top - 20), rect.left,
                      static_cast<int16_t>(rect.top - 8), rect.right};
  const bool meets = strip.left < area.right && strip.right > area.left &&
                     strip.top < area.bottom && strip.bottom > area.top;
  if (meets) return rect;
  const int16_t top = static_cast<int16_t>(toolBarHeight + 50), left = 20;
  return TbxRect{top, left, static_cast<int16_t>(top + rect.bottom - rect.top),
                 static_cast<int16_t>(left + rect.right - rect.left)};
}

TbxNativeWindow OpenLanguageWindow(const TbxRect& rect, bool keepOnScreen, TbxConstPString title,
                                   bool visible, int16_t definitionId, int32_t kind,
                                   TbxNativeWindow behind, bool closeBox, int32_t refCon) {
  SetNextWindowKind(kind);
  TbxRect bounds = rect;
  if (keepOnScreen) {
    TbxRect screen{};
    GetScreenBounds(&screen, false);
    const auto toolBar = GetWindowUtilityHooks().tool_bar_height_for_mode;
    bounds = KeepTitleBarOnScreen(rect, screen, toolBar != nullptr ? toolBar(-1) : 0);
  }
  nextIsLanguageWindow = true;
  const TbxNativeWindow window =
      TbxWindowNew(bounds, title, visible, definitionId, behind, closeBox, refCon);
  nextIsLanguageWindow = false;
  if (window != 0) {
    if (WindowEntry* e = WindowEntryFind(window, true)) e->languageWindow = 1;
    SetWindowSmallIcon(window);
  }
  return window;
}

void MarkNextLanguageWindow() { nextIsLanguageWindow = true; }

bool TakeNextLanguageWindowMark() {
  const bool mark = nextIsLanguageWindow;
  nextIsLanguageWindow = false;
  return mark;
}

namespace {
int16_t languageWindowSetting = 0;
}  // namespace

int16_t LanguageWindowSetting() { return languageWindowSetting; }
void SetLanguageWindowSetting(int16_t setting) { languageWindowSetting = setting; }
