#include "tests/x11_session.h"

#include <cstdlib>

#include "platform/tbx_back_end.h"
#include "platform/tbx_caret.h"
#include "platform/tbx_input.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/x11/x11_display.h"

namespace testsupport {

bool DisplayNamed() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

bool StartX11Session(std::string* error) {
  setenv("QZ_PLATFORM", "x11", 1);
  setenv("QZ_SCREEN", "1000x700", 1);
  unsetenv("QZ_DUMP_SCREEN");
  // The screens read back are compared with goldens: a steady caret.
  tbx::SetCaretTicks(0);
  return TbxBackEndStart(false, error);
}

bool StopX11Session(std::string* error) {
  const bool stopped = TbxBackEndStop(error);
  tbx::ResetInput();
  tbx::ResetCaretTicks();
  setenv("QZ_PLATFORM", "headless", 1);
  return stopped;
}

void CropRaster(const TbxRaster& screen, const TbxRect& r, TbxRaster* out) {
  TbxRasterAllocate(out, r.right - r.left, r.bottom - r.top, 0);
  for (int32_t y = 0; y < out->height; ++y)
    for (int32_t x = 0; x < out->width; ++x)
      out->Row(y)[x] = screen.At(r.left + x, r.top + y) | 0xFF000000u;
}

bool PersonActsSoon(const std::string& actions) {
  tbx::X11PresentNow();
  const std::string command = "(sleep 1; " + actions + ") &";
  return std::system(command.c_str()) == 0;
}

std::string PointerTo(TbxNativeWindow window, int16_t h, int16_t v) {
  const TbxRect content = TbxWindowContentRect(window);
  return "xdotool mousemove --window " + std::to_string(tbx::X11WindowId()) + " " +
         std::to_string(content.left + h) + " " + std::to_string(content.top + v);
}

}  // namespace testsupport
