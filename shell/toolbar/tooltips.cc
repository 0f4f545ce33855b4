#include "shell/toolbar/tooltips.h"

#include <algorithm>
#include <cstring>

#include "platform/tbx_draw.h"
#include "platform/tbx_geometry.h"
#include "platform/tbx_input.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "shell/app/startup_settings.h"
#include "shell/toolbar/toolbar.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

constexpr uint32_t kStartDelay = 45;
constexpr uint32_t kShownLimit = 300;        // ticks a tooltip stays
constexpr uint32_t kSuppressTicks = 100000;  // "until the mouse moves"
constexpr int16_t kMaxTipWidth = 400;
constexpr int16_t kTipWindowKind = 8;
constexpr int16_t kPlainBoxProc = 3;
// The info-background colour of tooltips (the system's COLOR_INFOBK).
constexpr TbxColor48 kInfoBackground{0xFFFF, 0xFFFF, 0xE1E1};

ToolTipState tip;
ToolTipHooks hooks;

bool SamePoint(TbxPoint a, TbxPoint b) { return a.h == b.h && a.v == b.v; }

void SetTipFont() {
  const FontSettings& fonts = DefaultFontSettings();
  TbxTextFont(fonts.font1);
  TbxTextSize(fonts.size1);
  TbxTextFace(0);
}

// The text, line after line, in the tooltip window's port.
void DrawToolTip() {
  if (tip.window == 0) return;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(tip.window));
  SetTipFont();
  TbxRGBBackColor(kInfoBackground);
  const TbxRect content = TbxWindowContentRect(tip.window);
  TbxRectErase(
      TbxRect{0, 0, int16_t(content.bottom - content.top), int16_t(content.right - content.left)});
  TbxPenMoveTo(2, 12);
  TbxDrawText(tip.text.data(), 0, static_cast<int16_t>(tip.text.size()));
  TbxPortSet(saved);
}

}  // namespace

void SetToolTipHooks(const ToolTipHooks& h) { hooks = h; }
const ToolTipState& CurrentToolTip() { return tip; }
void SetToolTipsEnabled(bool enabled) { tip.enabled = enabled; }

void ResetToolTips() {
  if (tip.window != 0) TbxWindowDispose(tip.window);
  tip = ToolTipState{};
}

void ToolTipTextSize(const std::string& text, int16_t* width, int16_t* height) {
  int16_t w = *width, h = *height;
  if (hooks.measure_styled_text != nullptr && hooks.measure_styled_text(text, &w, &h)) {
    *width = w;
    *height = h;
  }
  if (*width > kMaxTipWidth) *width = kMaxTipWidth;
}

void KeepRectInMonitor(const MonitorRect& monitor, TbxRect* rect) {
  const int16_t right = static_cast<int16_t>(monitor.right),
                bottom = static_cast<int16_t>(monitor.bottom);
  const int16_t left = static_cast<int16_t>(monitor.left), top = static_cast<int16_t>(monitor.top);
  auto offset = [rect](int dh, int dv) { *rect = TbxRectOffsetBy(*rect, dh, dv); };
  if (rect->right > right) offset(right - rect->right, 0);
  if (rect->bottom > bottom) offset(0, bottom - rect->bottom);
  if (rect->left < left) offset(left - rect->left, 0);
  if (rect->top < top) offset(0, top - rect->top);
}

void KeepRectOnScreen(int32_t /*point*/, TbxRect* rect) {
  // The layer's one screen is every point's monitor.
  const TbxRect screen = TbxNativeWorkArea();
  KeepRectInMonitor(MonitorRect{screen.left, screen.top, screen.right, screen.bottom}, rect);
}

void ShowToolTip(const std::string& text, const TbxRect& tool, int16_t h, int16_t v) {
  if (!tip.enabled || tip.window != 0 || ApplicationSuspended()) return;
  const TbxPort saved = TbxPortGet();
  tip.text = text.substr(0, 255);
  SetTipFont();
  // The tool in global coordinates, its edges kept in order.
  TbxPoint topLeft{tool.top, tool.left}, bottomRight{tool.bottom, tool.right};
  TbxPointLocalToGlobal(&topLeft);
  TbxPointLocalToGlobal(&bottomRight);
  tip.tool = TbxRect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
  if (tool.right > tool.left && tip.tool.right < tip.tool.left)
    std::swap(tip.tool.left, tip.tool.right);
  // Where it goes: the point given, else below and right of the mouse, whose
  // own position picks the monitor.
  TbxPoint at{v, h};
  TbxPoint monitorPoint{v, h};
  if (h == 0 && v == 0) {
    TbxMouseGetLocal(&monitorPoint);
    at = TbxPoint{int16_t(monitorPoint.v + 16), int16_t(monitorPoint.h + 16)};
  }
  TbxPointLocalToGlobal(&at);
  TbxPointLocalToGlobal(&monitorPoint);
  int16_t width = 0, height = 16;
  ToolTipTextSize(tip.text, &width, &height);
  TbxRect bounds{at.v, at.h, int16_t(at.v + height), int16_t(at.h + width + 4)};
  SetNextWindowKind(kTipWindowKind);
  MarkNextLanguageWindow();
  KeepRectOnScreen(int32_t(uint16_t(monitorPoint.h)) << 16 | uint16_t(monitorPoint.v), &bounds);
  unsigned char title[] = "\004Tips";
  tip.window = TbxWindowNew(bounds, title, true, kPlainBoxProc, kTbxWindowInFront, false, 0);
  TakeNextLanguageWindowMark();  // not left for another window when no creation took it
  tip.shownTick = TbxTickCount();
  DrawToolTip();
  TbxPortSet(saved);
}

void HideToolTip(bool suppress) {
  if (tip.window != 0) {
    const TbxNativeWindow window = tip.window;
    tip.window = 0;
    WindowDisposeChecked(window);
    if (!suppress) {
      tip.lastMouse = TbxPoint{-1000, -1000};
      tip.lastChange = TbxTickCount();
    }
  }
  if (suppress) tip.lastChange = TbxTickCount() + kSuppressTicks;
}

bool ToolTipIsDue() {
  TbxPoint mouse;
  TbxMouseGetGlobal(&mouse);
  const uint32_t now = TbxTickCount();
  if (!SamePoint(mouse, tip.lastMouse)) {
    tip.lastMouse = mouse;
    tip.lastChange = now;
    return false;
  }
  return tip.window == 0 && now > tip.lastChange && now - tip.lastChange > tip.delay;
}

void ToolTipEventFilter(TbxEvent* event) {
  const uint32_t now = TbxTickCount();
  switch (event->what) {
    case kTbxNullEvent: {
      if (tip.window != 0) {
        tip.delay = 0;
        const uint32_t shown = now > tip.shownTick ? now - tip.shownTick : tip.shownTick - now;
        if (shown > kShownLimit) {
          HideToolTip(true);
          return;
        }
        TbxPoint mouse;
        TbxMouseGetGlobal(&mouse);
        if (!TbxPointInRect(mouse, &tip.tool)) HideToolTip(false);
        return;
      }
      ToolBarShowDueTip();
      return;
    }
    case kTbxMouseDown:
    case kTbxKeyDown:
    case kTbxAutoKey:
    case 15:
    case kTbxWheelEvent:
      if (tip.window != 0) {
        const TbxNativeWindow window = tip.window;
        tip.window = 0;
        WindowDisposeChecked(window);
      }
      tip.lastChange = now;
      tip.delay = kStartDelay;
      return;
    case kTbxUpdateEvt:
      if (tip.window != 0 && event->message == uint32_t(tip.window)) {
        TbxWindowBeginUpdate(tip.window);
        DrawToolTip();
        TbxWindowEndUpdate(tip.window);
        event->what = kTbxNullEvent;
      }
      return;
    default: return;
  }
}

int32_t MenuCommandForClick(const TbxEvent& event) {
  if (event.message == kToolCommandMessage) return static_cast<int32_t>(event.when);
  return TbxMenuSelect(event.where);
}
