#include "tests/x11_session.h"

#include <cstdlib>

#include "platform/tbx_back_end.h"
#include "platform/tbx_input.h"

namespace testsupport {

bool DisplayNamed() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

bool StartX11Session(std::string* error) {
  setenv("QZ_PLATFORM", "x11", 1);
  setenv("QZ_SCREEN", "1000x700", 1);
  unsetenv("QZ_DUMP_SCREEN");
  return TbxBackEndStart(false, error);
}

bool StopX11Session(std::string* error) {
  const bool stopped = TbxBackEndStop(error);
  tbx::ResetInput();
  setenv("QZ_PLATFORM", "headless", 1);
  return stopped;
}

void CropRaster(const TbxRaster& screen, const TbxRect& r, TbxRaster* out) {
  TbxRasterAllocate(out, r.right - r.left, r.bottom - r.top, 0);
  for (int32_t y = 0; y < out->height; ++y)
    for (int32_t x = 0; x < out->width; ++x)
      out->Row(y)[x] = screen.At(r.left + x, r.top + y) | 0xFF000000u;
}

}  // namespace testsupport
