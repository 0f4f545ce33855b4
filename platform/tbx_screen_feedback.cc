// The feedback layer over the composed screen.
#include <algorithm>

#include "platform/tbx_port_state.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_screen.h"
#include "platform/tbx_transfer.h"
#include "platform/tbx_windows.h"

namespace {

TbxPort gFeedback = 0;

}  // namespace

TbxPort TbxScreenFeedbackOpen() {
  if (gFeedback == 0 || !TbxPortExists(gFeedback)) gFeedback = TbxPortNew(TbxNativeScreenRect(), 0);
  return gFeedback;
}

void TbxScreenFeedbackClose() {
  if (gFeedback != 0 && TbxPortExists(gFeedback)) TbxPortDispose(gFeedback);
  gFeedback = 0;
}

namespace tbx {

TbxPort ScreenFeedbackPort() { return gFeedback; }

void DrawScreenFeedback(TbxRaster* screen, const TbxRect& area) {
  if (gFeedback == 0 || screen == nullptr) return;
  const PortRecord* p = FindPortRecord(gFeedback);
  if (p == nullptr || p->raster.width != screen->width || p->raster.height != screen->height)
    return;
  // Raster pixel (0, 0) is the screen's top left.
  const TbxRect s = TbxNativeScreenRect();
  const int32_t top = std::max<int32_t>(area.top - s.top, 0);
  const int32_t left = std::max<int32_t>(area.left - s.left, 0);
  const int32_t bottom = std::min<int32_t>(area.bottom - s.top, screen->height);
  const int32_t right = std::min<int32_t>(area.right - s.left, screen->width);
  for (int32_t y = top; y < bottom; ++y) {
    const uint32_t* from = p->raster.Row(y);
    uint32_t* to = screen->Row(y);
    for (int32_t x = left; x < right; ++x) {
      if ((from[x] & 0x00FFFFFFu) != (kTbxArgbWhite & 0x00FFFFFFu)) to[x] = from[x];
    }
  }
}

}  // namespace tbx
