#include "forms/context/offscreen_drawing.h"

#include "forms/objects/object_lists.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/runtime/clipboard_glue_drawing.h"

namespace {

struct OffscreenState {
  int32_t depth = 0;
  TbxPort target = 0;
  TbxPort world = 0;
  TbxPort savedPort = 0;
  TbxRect rect{0, 0, 0, 0};
  int32_t copies = 0;
};

OffscreenState& State() {
  static OffscreenState state;
  return state;
}

// The port tests of the runtime glue see the world while a window is drawn
// through one: the forms' answer replaces the plain one (the port itself)
// whichever layer installed that.
void InstallOffscreenPortHook() {
  if (GetPortGlueHooks().offscreen_port_for == &OffscreenPortFor) return;
  PortGlueHooks hooks = GetPortGlueHooks();
  hooks.offscreen_port_for = &OffscreenPortFor;
  SetPortGlueHooks(hooks);
}

}  // namespace

bool BeginOffscreenDrawingInPort(TbxPort port, const TbxRect& rect) {
  InstallOffscreenPortHook();
  OffscreenState& s = State();
  if (s.depth++ > 0) return s.world != 0;
  s.target = port;
  s.savedPort = TbxPortGet();
  s.rect = rect;
  s.world = 0;
  if (!port || rect.bottom <= rect.top || rect.right <= rect.left) return false;
  TbxPort world = 0;
  if (TbxOffscreenNew(rect, 32, &world) != 0 || !world) return false;
  // The world starts as the window shows the rectangle now.
  TbxPortSet(world);
  TbxPixelsCopy(TbxPixelSourceOfPort(port), rect, rect, kTbxSrcCopy, nullptr);
  s.world = world;
  return true;
}

bool BeginOffscreenDrawingInProcessWindow(const TbxRect& rect) {
  const TbxNativeWindow window = CurrentProcessWindow();
  return BeginOffscreenDrawingInPort(window ? TbxWindowPort(window) : TbxPortGet(), rect);
}

void EndOffscreenDrawing() {
  OffscreenState& s = State();
  if (s.depth == 0 || --s.depth > 0) return;
  if (s.world) {
    TbxPortSet(s.target);
    // Within the window's own clip and visible region, as drawing there is.
    TbxPixelsCopy(TbxPixelSourceOfPort(s.world), s.rect, s.rect, kTbxSrcCopy, nullptr);
    TbxPortDispose(s.world);
    s.world = 0;
    ++s.copies;
  }
  if (TbxPortExists(s.savedPort)) TbxPortSet(s.savedPort);
  s.target = 0;
}

TbxPort GetOffscreenWorld() { return State().world; }

TbxPort OffscreenPortFor(TbxPort port) {
  const OffscreenState& s = State();
  return s.world && port == s.target ? s.world : port;
}

int32_t OffscreenCopies() { return State().copies; }
