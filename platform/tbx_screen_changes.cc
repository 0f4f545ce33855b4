// What changed on the composed screen since it was last composed for the
// display: the pixels drawn into windows' ports (as an area of the screen)
// and a description of everything else the composition reads.
#include "platform/tbx_screen_changes.h"

#include <algorithm>

#include "platform/tbx_port_state.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"

namespace tbx {
// tbx_menus.cc: what the menu bar and the open menus look like.
void AppendMenuLook(std::string* out);
// tbx_screen_feedback.cc: the feedback layer's port (0 when none).
TbxPort ScreenFeedbackPort();
}  // namespace tbx

namespace {

struct Changes {
  TbxRect drawn{0, 0, 0, 0};  // global; empty when nothing was drawn
  std::string look;           // of the last composition
  bool composed = false;
};

Changes& C() {
  static Changes changes;
  return changes;
}

bool Empty(const TbxRect& r) { return r.right <= r.left || r.bottom <= r.top; }

TbxRect Union(const TbxRect& a, const TbxRect& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return TbxRect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                 std::max(a.right, b.right)};
}

template <typename T>
void Append(std::string* out, const T& value) {
  out->append(reinterpret_cast<const char*>(&value), sizeof value);
}

void AppendText(std::string* out, const std::string& text) {
  Append(out, uint32_t(text.size()));
  out->append(text);
}

void AppendRect(std::string* out, const TbxRect& r) {
  Append(out, r.top), Append(out, r.left), Append(out, r.bottom), Append(out, r.right);
}

void AppendWindow(std::string* out, TbxWindow w) {
  const TbxWindowLook look = TbxWindowGetLook(w);
  Append(out, w);
  Append(out, uint8_t(TbxWindowIsVisible(w)));
  Append(out, uint8_t(TbxWindowIsHilited(w)));
  Append(out, look.titleHeight), Append(out, look.border), Append(out, look.shadow);
  Append(out, uint8_t(look.doubleFrame | look.closeBox << 1 | look.zoomBox << 2 |
                      look.growBox << 3 | look.popup << 4 | look.floating << 5));
  AppendRect(out, TbxWindowContentRect(w));
  AppendText(out, TbxWindowGetTitle(w));
  const TbxPort port = TbxWindowGetPort(w);
  Append(out, port);
  if (const tbx::PortRecord* p = tbx::FindPortRecord(port)) {
    AppendRect(out, p->portRect);
    Append(out, p->raster.width), Append(out, p->raster.height);
  }
}

}  // namespace

namespace tbx {

void NotePortDrawn(const PortRecord& port, const TbxRect& local) {
  if (Empty(local)) return;
  TbxRect global = local;
  if (port.window != 0) {
    // Raster pixel (0, 0), the port rectangle's top left, is shown at the
    // content's top left.
    const TbxRect content = TbxWindowContentRect(port.window);
    const int32_t dv = content.top - port.portRect.top, dh = content.left - port.portRect.left;
    global = TbxRect{int16_t(local.top + dv), int16_t(local.left + dh), int16_t(local.bottom + dv),
                     int16_t(local.right + dh)};
  } else if (FindPortRecord(ScreenFeedbackPort()) != &port) {
    return;  // an offscreen port: shown only once copied into a window's
  }
  C().drawn = Union(C().drawn, global);
}

std::string ScreenLook() {
  std::string out;
  AppendRect(&out, TbxNativeScreenRect());
  const TbxNativeWindow main = TbxNativeMainFrame();
  TbxRect frame{0, 0, 0, 0};
  TbxNativeWindowGetFrame(main, &frame);
  Append(&out, main);
  Append(&out, uint8_t(main != 0 && TbxNativeWindowIsVisible(main)));
  AppendRect(&out, frame);
  AppendText(&out, TbxNativeWindowTitle(main));
  AppendRect(&out, TbxMdiClientRect());
  AppendRect(&out, TbxMenuBarRect());
  AppendMenuLook(&out);
  Append(&out, ScreenFeedbackPort());
  for (TbxWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w)) AppendWindow(&out, w);
  return out;
}

TbxRect TakeScreenChanges() {
  Changes& c = C();
  std::string look = ScreenLook();
  const TbxRect screen = TbxNativeScreenRect();
  TbxRect area = c.drawn;
  if (!c.composed || look != c.look) area = screen;
  c.composed = true;
  c.look = std::move(look);
  c.drawn = TbxRect{0, 0, 0, 0};
  // Only what lies on the screen is composed.
  area = TbxRect{std::max(area.top, screen.top), std::max(area.left, screen.left),
                 std::min(area.bottom, screen.bottom), std::min(area.right, screen.right)};
  return Empty(area) ? TbxRect{0, 0, 0, 0} : area;
}

void ForgetScreenChanges() { C() = Changes{}; }

}  // namespace tbx
