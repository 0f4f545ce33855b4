// The feedback layer over the composed screen.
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

void DrawScreenFeedback(TbxRaster* screen) {
  if (gFeedback == 0 || screen == nullptr) return;
  const PortRecord* p = FindPortRecord(gFeedback);
  if (p == nullptr || p->raster.width != screen->width || p->raster.height != screen->height)
    return;
  for (size_t i = 0; i < screen->pixels.size(); ++i) {
    const uint32_t pixel = p->raster.pixels[i];
    if ((pixel & 0x00FFFFFFu) != (kTbxArgbWhite & 0x00FFFFFFu)) screen->pixels[i] = pixel;
  }
}

}  // namespace tbx
