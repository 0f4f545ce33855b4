// Composing the screen from the frame, the windows and the menus.
#include "platform/tbx_screen.h"

#include <cstring>
#include <vector>

#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_png.h"
#include "platform/tbx_port_state.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_screen_changes.h"
#include "platform/tbx_screen_cursor.h"
#include "platform/tbx_toolbox_windows.h"

namespace tbx {
// tbx_screen_feedback.cc: the feedback layer over the composed pixels of
// area (global).
void DrawScreenFeedback(TbxRaster* screen, const TbxRect& area);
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

// The windows of one layer, back to front, within area (global).
void DrawLayer(bool popups, const TbxRegion& area) {
  std::vector<TbxWindow> backToFront;
  for (TbxWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w)) {
    if (TbxWindowIsVisible(w) && TbxWindowGetLook(w).popup == popups) {
      backToFront.insert(backToFront.begin(), w);
    }
  }
  const bool inClient = !popups && TbxNativeMdiClient() != 0;
  const TbxRegion client = TbxRegion::FromRect(TbxMdiClientRect());
  const TbxRegion clip = inClient ? TbxRegionIntersect(client, area) : area;
  TbxPortSetClip(clip);
  for (TbxWindow w : backToFront) DrawWindow(w, inClient ? &client : nullptr);
  TbxPortSetClip(area);
}

// Draws the screen within area (global) into the current port, which covers
// the screen.
void ComposeArea(const TbxRect& area) {
  const TbxRegion clip = TbxRegion::FromRect(area);
  TbxPortSetClip(clip);
  PaintIn(TbxNativeScreenRect(), kDesktop);
  DrawMainFrame();
  DrawLayer(false, clip);
  DrawLayer(true, clip);
  tbx::DrawOpenMenus();
}

// The port the display's compositions draw into: it keeps the last
// composed screen, so that only what changed is drawn again.
struct DisplayComposition {
  TbxPort port = 0;
  TbxRect screen{0, 0, 0, 0};
};

DisplayComposition& Display() {
  static DisplayComposition composition;
  return composition;
}

bool SameRect(const TbxRect& a, const TbxRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

}  // namespace

OSErr TbxScreenCompose(TbxRaster* screen) {
  if (!screen) return kParamErr;
  const TbxPort saved = TbxPortGet();
  const TbxPort port = TbxPortNew(TbxNativeScreenRect(), 0);
  if (port == 0) return kMemFullErr;
  TbxPortSet(port);
  ComposeArea(TbxNativeScreenRect());
  *screen = std::move(tbx::FindPortRecord(port)->raster);
  tbx::DrawScreenFeedback(screen, TbxNativeScreenRect());
  TbxPortSet(saved);
  TbxPortDispose(port);
  return kNoErr;
}

OSErr TbxScreenComposeChanges(TbxRaster* screen, TbxRect* changed) {
  if (!screen || !changed) return kParamErr;
  *changed = TbxRect{0, 0, 0, 0};
  DisplayComposition& d = Display();
  const TbxRect rect = TbxNativeScreenRect();
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (d.port == 0 || !TbxPortExists(d.port) || !SameRect(d.screen, rect)) {
    if (d.port != 0 && TbxPortExists(d.port)) TbxPortDispose(d.port);
    d.port = TbxPortNew(rect, 0);
    d.screen = rect;
    if (d.port == 0) return kMemFullErr;
    tbx::ForgetScreenChanges();
  }
  TbxRect area = tbx::TakeScreenChanges();
  if (screen->width != width || screen->height != height) {
    if (const OSErr err = TbxRasterAllocate(screen, width, height, 0)) return err;
    area = rect;
  }
  if (area.right <= area.left || area.bottom <= area.top) return kNoErr;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(d.port);
  ComposeArea(area);
  TbxPortSet(saved);
  // The composed pixels of the area, then the feedback over them.
  const TbxRaster& composed = tbx::FindPortRecord(d.port)->raster;
  const int32_t left = area.left - rect.left, right = area.right - rect.left;
  for (int32_t y = area.top - rect.top; y < area.bottom - rect.top; ++y) {
    std::memcpy(screen->Row(y) + left, composed.Row(y) + left, size_t(right - left) * 4);
  }
  tbx::DrawScreenFeedback(screen, area);
  *changed = area;
  return kNoErr;
}

namespace tbx {

void ForgetDisplayComposition() {
  Display() = DisplayComposition{};
  ForgetScreenChanges();
}

}  // namespace tbx

OSErr TbxScreenDump(const std::string& path) {
  TbxRaster screen;
  if (const OSErr err = TbxScreenCompose(&screen)) return err;
  TbxScreenDrawCursor(&screen);
  return TbxPngWrite(screen, path);
}
