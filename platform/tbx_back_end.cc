// Choosing, starting and stopping the layer's back end.
#include "platform/tbx_back_end.h"

#include <algorithm>
#include <vector>
#include <cstdint>
#include <cstdlib>

#include "platform/tbx_monitors.h"
#include "platform/tbx_screen.h"
#include "platform/tbx_windows.h"
#include "platform/x11/x11_display.h"

namespace {

constexpr int32_t kHeadlessWidth = 1024, kHeadlessHeight = 768;
// What a desktop's panels and the window's decorations take.
constexpr int32_t kMarginWidth = 64, kMarginHeight = 96;
// The screen drawn headless stands for a whole desktop, with a task bar at
// its foot; on a display the screen is the program's own X window, whose
// desktop keeps its panels outside it, so the window's whole area is work
// area there.
constexpr int32_t kTaskBarHeight = 30;

TbxBackEnd gBackEnd = TbxBackEnd::kHeadless;
int32_t gTaskBarHeight = kTaskBarHeight;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void SetScreenSize(int32_t width, int32_t height) {
  const TbxRect screen{0, 0, int16_t(height), int16_t(width)};
  TbxRect work = screen;
  work.bottom = int16_t(height - gTaskBarHeight);
  tbx::SetScreen(screen, work);
}

bool SameRect(const TbxRect& a, const TbxRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool Within(const TbxRect& r, const TbxRect& area) {
  return r.left >= area.left && r.right <= area.right && r.top >= area.top &&
         r.bottom <= area.bottom;
}

}  // namespace

namespace tbx {

void ScreenResized(int32_t width, int32_t height) {
  width = std::clamp(width, kLeastScreenWidth, kGreatestScreenSide);
  height = std::clamp(height, kLeastScreenHeight, kGreatestScreenSide);
  const TbxRect before = TbxNativeWorkArea();
  SetScreenSize(width, height);
  // The monitors side by side that QZ_SCREEN named are one screen now.
  SetMonitorSizes({});
  const TbxRect work = TbxNativeWorkArea();
  const TbxNativeWindow main = TbxNativeMainFrame();
  TbxRect frame{};
  if (main == 0 || !TbxNativeWindowGetFrame(main, &frame)) return;
  // A frame that filled the work area, was maximised or no longer fits fills
  // the new one; its procedure is told its new size (and lays out the
  // client area below the toolbar).
  if (TbxNativeWindowShowState(main) == TbxShowState::kMaximized || SameRect(frame, before) ||
      !Within(frame, work))
    TbxNativeWindowSetFrame(main, work);
}

bool ParseScreenSize(const std::string& text, int32_t* width, int32_t* height) {
  const size_t x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto side = [](const std::string& digits, int32_t least, int32_t* out) {
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    *out = int32_t(std::stol(digits));
    return *out >= least && *out <= kGreatestScreenSide;
  };
  return side(text.substr(0, x), kLeastScreenWidth, width) &&
         side(text.substr(x + 1), kLeastScreenHeight, height);
}

bool ParseMonitorSizes(const std::string& text, std::vector<TbxPoint>* monitors, int32_t* width,
                       int32_t* height) {
  monitors->clear();
  int32_t total = 0, tallest = 0;
  size_t at = 0;
  for (;;) {
    const size_t comma = text.find(',', at);
    int32_t w = 0, h = 0;
    if (!ParseScreenSize(
            text.substr(at, comma == std::string::npos ? std::string::npos : comma - at), &w, &h)) {
      return false;
    }
    total += w;
    tallest = std::max(tallest, h);
    if (total > kGreatestScreenSide) return false;
    monitors->push_back(TbxPoint{int16_t(h), int16_t(w)});
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  *width = total;
  *height = tallest;
  return true;
}

}  // namespace tbx

bool TbxBackEndStart(bool unattended, std::string* error) {
  const std::string platform = Env("QZ_PLATFORM");
  const std::string display = Env("DISPLAY");
  if (!platform.empty() && platform != "headless" && platform != "x11") {
    if (error) *error = "QZ_PLATFORM is \"" + platform + "\"; it must be headless or x11";
    return false;
  }
  bool x11 = platform == "x11" || (platform.empty() && !display.empty());
  if (unattended) x11 = false;
  if (x11 && display.empty()) {
    if (error) {
      *error =
          "QZ_PLATFORM=x11 needs a display, but DISPLAY is not set; set DISPLAY or "
          "QZ_PLATFORM=headless";
    }
    return false;
  }
  int32_t width = kHeadlessWidth, height = kHeadlessHeight;
  const std::string wanted = Env("QZ_SCREEN");
  std::vector<TbxPoint> monitors;
  if (!wanted.empty()) {
    if (!tbx::ParseMonitorSizes(wanted, &monitors, &width, &height)) {
      if (error) {
        *error = "QZ_SCREEN is \"" + wanted +
                 "\"; it must be WIDTHxHEIGHT, such as 1024x768, or monitors side by side "
                 "such as 1280x1024,1024x768";
      }
      return false;
    }
  } else if (x11) {
    int32_t w = 0, h = 0;
    if (!tbx::X11DisplaySize(display, &w, &h)) {
      if (error) {
        *error = "the X display \"" + display +
                 "\" (DISPLAY) cannot be opened; set QZ_PLATFORM=headless to run without one";
      }
      return false;
    }
    width = std::clamp(w - kMarginWidth, tbx::kLeastScreenWidth, tbx::kGreatestScreenSide);
    height = std::clamp(h - kMarginHeight, tbx::kLeastScreenHeight, tbx::kGreatestScreenSide);
  }
  gTaskBarHeight = x11 ? 0 : kTaskBarHeight;
  SetScreenSize(width, height);
  tbx::SetMonitorSizes(monitors);
  gBackEnd = TbxBackEnd::kHeadless;
  if (x11) {
    if (!tbx::X11Open(display, error)) return false;
    gBackEnd = TbxBackEnd::kX11;
  }
  return true;
}

TbxBackEnd TbxBackEndCurrent() { return gBackEnd; }

bool TbxBackEndStop(std::string* error) {
  bool ok = true;
  if (const std::string path = Env("QZ_DUMP_SCREEN"); !path.empty()) {
    if (TbxScreenDump(path) != kNoErr) {
      if (error) *error = "QZ_DUMP_SCREEN: the screen cannot be written to " + path;
      ok = false;
    }
  }
  tbx::X11Close();
  gBackEnd = TbxBackEnd::kHeadless;
  gTaskBarHeight = kTaskBarHeight;
  return ok;
}
