// Composing the screen from the frame, the windows and the menus.
#include "platform/tbx_screen.h"

#include <vector>

#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_png.h"
#include "platform/tbx_port_state.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_screen_cursor.h"
#include "platform/tbx_toolbox_windows.h"

namespace tbx {
// tbx_screen_feedback.cc: the feedback layer over the composed pixels.
void DrawScreenFeedback(TbxRaster* screen);
}  // namespace tbx

namespace {

constexpr TbxColor48 kDesktop{0x4040, 0x6060, 0x8080};
constexpr TbxColor48 kFrameFace{0xC0C0, 0xC0C0, 0xC0C0};
constexpr TbxColor48 kClientBack{0x8080, 0x8080, 0x8080};
constexpr TbxColor48 kBlack{0, 0, 0};
constexpr int16_t kCaptionBaseline = 15;

void PaintIn(const TbxRect& rect, const TbxColor48& color) {
  TbxRGBForeColor(color);
  TbxRectPaint(rect);
  TbxRGBForeColor(kBlack);
}

void DrawMainFrame() {
  const TbxNativeWindow main = TbxNativeMainFrame();
  TbxRect frame{};
  if (main == 0 || !TbxNativeWindowIsVisible(main) || !TbxNativeWindowGetFrame(main, &frame)) {
    return;
  }
  PaintIn(frame, kFrameFace);
  TbxRectFrame(frame);
  const TbxRect bar = TbxMenuBarRect();
  const std::string title = TbxNativeWindowTitle(main);
  TbxTextFont(kTbxSystemFont);
  TbxTextSize(12);
  TbxTextFace(kTbxBold);
  const int16_t width = TbxStringWidth(title.data(), int32_t(title.size()));
  TbxPenMoveTo(int16_t((frame.left + frame.right - width) / 2),
               int16_t(frame.top + kCaptionBaseline));
  TbxStringDraw(title.data(), int32_t(title.size()));
  TbxTextFace(0);
  PaintIn(TbxMdiClientRect(), kClientBack);
  TbxRectErase(bar);
  TbxPenMoveTo(bar.left, int16_t(bar.bottom - 1));
  TbxPenLineTo(int16_t(bar.right - 1), int16_t(bar.bottom - 1));
  tbx::DrawMenuBar(bar);
}

void DrawWindow(TbxWindow window, const TbxRegion* clip) {
  const TbxWindowLook look = TbxWindowGetLook(window);
  const TbxRect content = TbxWindowContentRect(window);
  const bool hilited = TbxWindowIsHilited(window);
  TbxWindowDrawFrame(look, content, TbxWindowGetTitle(window), hilited);
  const TbxPort port = TbxWindowGetPort(window);
  const tbx::PortRecord* p = tbx::FindPortRecord(port);
  if (p) {
    TbxPixelsCopy(TbxPixelSourceOfPort(port), p->portRect, content, kTbxSrcCopy, clip);
  }
  TbxWindowDrawGrowBox(look, content, hilited);
}

// The windows of one layer, back to front.
void DrawLayer(bool popups) {
  std::vector<TbxWindow> backToFront;
  for (TbxWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w)) {
    if (TbxWindowIsVisible(w) && TbxWindowGetLook(w).popup == popups) {
      backToFront.insert(backToFront.begin(), w);
    }
  }
  const bool inClient = !popups && TbxNativeMdiClient() != 0;
  const TbxRegion client = TbxRegion::FromRect(TbxMdiClientRect());
  const TbxRegion everything = TbxRegion::FromRect(TbxNativeScreenRect());
  TbxPortSetClip(inClient ? client : everything);
  for (TbxWindow w : backToFront) DrawWindow(w, inClient ? &client : nullptr);
  TbxPortSetClip(everything);
}

}  // namespace

OSErr TbxScreenCompose(TbxRaster* screen) {
  if (!screen) return kParamErr;
  const TbxPort saved = TbxPortGet();
  const TbxPort port = TbxPortNew(TbxNativeScreenRect(), 0);
  if (port == 0) return kMemFullErr;
  TbxPortSet(port);
  PaintIn(TbxNativeScreenRect(), kDesktop);
  DrawMainFrame();
  DrawLayer(false);
  DrawLayer(true);
  tbx::DrawOpenMenus();
  *screen = std::move(tbx::FindPortRecord(port)->raster);
  tbx::DrawScreenFeedback(screen);
  TbxPortSet(saved);
  TbxPortDispose(port);
  return kNoErr;
}

OSErr TbxScreenDump(const std::string& path) {
  TbxRaster screen;
  if (const OSErr err = TbxScreenCompose(&screen)) return err;
  TbxScreenDrawCursor(&screen);
  return TbxPngWrite(screen, path);
}
