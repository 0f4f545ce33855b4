#include "chart/module/support/ct_surfaces.h"

namespace {

constexpr int16_t kCtErrOffscreen = 60;
constexpr TbxRect kOffscreenFrame = {31000, 31000, 32000, 32000};

}  // namespace

bool CtRowBytes(int16_t* rowBytes, int32_t* size, int16_t depth, const TbxRect& rect) {
  const int32_t width = int32_t(rect.right) - rect.left;
  const int32_t height = int32_t(rect.bottom) - rect.top;
  const int64_t bits = int64_t(width) * depth - 1;
  // Division toward zero: an empty rectangle still takes one 2-byte unit.
  const int64_t bytes = 2 * (bits / 16) + 2;
  const bool fits = bytes <= kCtMaxRowBytes;
  *rowBytes = fits ? int16_t(bytes) : int16_t(0x7FFF);
  *size = fits ? int32_t(bytes * (height > 0 ? height : 0)) : 0;
  return fits;
}

int16_t CtNewOffscreenWindow(TbxPort* out) {
  *out = 0;
  const TbxRect local = {0, 0, int16_t(kOffscreenFrame.bottom - kOffscreenFrame.top),
                         int16_t(kOffscreenFrame.right - kOffscreenFrame.left)};
  TbxPort port = 0;
  if (TbxOffscreenNew(local, 32, &port) != kNoErr || port == 0) return kCtErrOffscreen;
  *out = port;
  return 0;
}

void CtDisposeOffscreenWindow(TbxPort port) {
  if (port != 0 && TbxPortExists(port)) TbxPortDispose(port);
}
