// The recorded native windows, messages and input state.
#include "platform/tbx_windows.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <map>
#include <utility>

#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_window_internal.h"

namespace {

constexpr int16_t kMinimizedWidth = 160;
constexpr int16_t kMinimizedHeight = 24;

struct Window {
  TbxNativeWindowDesc desc;
  TbxShowState state = TbxShowState::kNormal;
  TbxRect normal{};  // kept while maximised or minimised
  TbxPoint minimized{0, 0};
  bool pressed = false;
  TbxNativeWindowProc proc;
  std::map<std::string, intptr_t> props;
};

struct WindowState {
  std::map<TbxNativeWindow, Window> windows;
  std::vector<TbxNativeWindow> order;  // creation order, for children lists
  TbxNativeWindow next = 1;
  TbxNativeWindow mainFrame = 0;
  TbxNativeWindow mdiClient = 0;
  TbxNativeWindow frontDialog = 0;
  std::vector<int32_t> menuBar;
  std::deque<TbxNativeMessage> queue;
  std::vector<tbx::NativeMessageRecord> messages;
  std::vector<tbx::ButtonStateRecord> buttons;
  int32_t titleSets = 0;
  std::vector<tbx::ZoomTrackRecord> zoomTracks;
  bool zoomAnswer = true;
  TbxRect screen{0, 0, 768, 1024};
  TbxRect workArea{0, 0, 738, 1024};
  int32_t menuBarHeight = 20;
  TbxPoint cursor{0, 0};
  uint32_t physicalButtons = 0;
  bool swapped = false;
  bool capsLock = false;
  uint8_t keys[16] = {};
  std::map<int32_t, uint32_t> sysColors;
  int32_t majorVersion = 5;
  int32_t gdiFlushes = 0;
  std::function<void()> pump;
  int32_t eventNextCalls = 0;
  TbxNativeWindowProc newWindowProc;
};

WindowState& State() {
  static WindowState state;
  return state;
}

Window* Find(TbxNativeWindow window) {
  auto it = State().windows.find(window);
  return it == State().windows.end() ? nullptr : &it->second;
}

int16_t Width(const TbxRect& r) { return int16_t(r.right - r.left); }
int16_t Height(const TbxRect& r) { return int16_t(r.bottom - r.top); }

TbxRect ClientOf(const Window& w) {
  const TbxRect& f = w.desc.frame;
  const TbxRect& in = w.desc.insets;
  return TbxRect{0, 0, int16_t(Height(f) - in.top - in.bottom),
                 int16_t(Width(f) - in.left - in.right)};
}

// Where a maximised window goes: the work area, or its parent's client area.
TbxRect MaximizedFrame(const Window& w) {
  if (w.desc.parent == 0) return State().workArea;
  const Window* parent = Find(w.desc.parent);
  return parent ? ClientOf(*parent) : w.desc.frame;
}

void Record(const TbxNativeMessage& m, bool posted) {
  State().messages.push_back(tbx::NativeMessageRecord{m, posted});
}

// A window whose size changed is told its new client size, as the window
// system does, so that its procedure can lay out what it holds.
void SendSizeChange(TbxNativeWindow window, const TbxRect& before) {
  const Window* w = Find(window);
  if (!w || (Width(before) == Width(w->desc.frame) && Height(before) == Height(w->desc.frame)))
    return;
  const TbxRect client = ClientOf(*w);
  const auto size = intptr_t((uint32_t(uint16_t(Height(client))) << 16) | uint16_t(Width(client)));
  TbxNativeSendMessage(window, kNativeMsgSize, 0, size);
}

}  // namespace

TbxNativeWindow TbxNativeWindowCreate(const TbxNativeWindowDesc& desc) {
  WindowState& s = State();
  if (desc.parent != 0 && !Find(desc.parent)) return 0;
  const TbxNativeWindow id = s.next++;
  Window w;
  w.desc = desc;
  w.normal = desc.frame;
  s.windows.emplace(id, std::move(w));
  s.order.push_back(id);
  if (desc.toolboxKind >= 0 && s.newWindowProc) {
    // As a window class's procedure: told of the creation, it may keep the
    // window hidden.
    Find(id)->proc = s.newWindowProc;
    TbxNativeCreateStruct create{desc.createParam, desc.visible};
    TbxNativeSendMessage(id, kNativeMsgNcCreate, 0, reinterpret_cast<intptr_t>(&create));
    if (Window* made = Find(id)) made->desc.visible = create.visible;
  }
  return id;
}

void TbxNativeWindowDestroy(TbxNativeWindow window) {
  WindowState& s = State();
  if (!Find(window)) return;
  for (TbxNativeWindow child : TbxNativeWindowChildren(window)) TbxNativeWindowDestroy(child);
  s.windows.erase(window);
  s.order.erase(std::remove(s.order.begin(), s.order.end(), window), s.order.end());
  if (s.mainFrame == window) s.mainFrame = 0;
  if (s.mdiClient == window) s.mdiClient = 0;
  if (s.frontDialog == window) s.frontDialog = 0;
}

bool TbxNativeWindowExists(TbxNativeWindow window) { return Find(window) != nullptr; }

TbxNativeWindow TbxNativeWindowParent(TbxNativeWindow window) {
  const Window* w = Find(window);
  return w ? w->desc.parent : 0;
}

bool TbxNativeWindowIsPopup(TbxNativeWindow window) {
  const Window* w = Find(window);
  return w && w->desc.popup;
}

std::vector<TbxNativeWindow> TbxNativeWindowChildren(TbxNativeWindow window) {
  std::vector<TbxNativeWindow> children;
  for (TbxNativeWindow id : State().order) {
    if (Find(id)->desc.parent == window) children.push_back(id);
  }
  return children;
}

bool TbxNativeWindowGetFrame(TbxNativeWindow window, TbxRect* frame) {
  const Window* w = Find(window);
  if (!w || !frame) return false;
  *frame = w->desc.frame;
  return true;
}

bool TbxNativeWindowSetFrame(TbxNativeWindow window, const TbxRect& frame) {
  Window* w = Find(window);
  if (!w) return false;
  const TbxRect before = w->desc.frame;
  w->desc.frame = frame;
  if (w->state == TbxShowState::kNormal) w->normal = frame;
  SendSizeChange(window, before);
  return true;
}

bool TbxNativeWindowGetClientRect(TbxNativeWindow window, TbxRect* client) {
  const Window* w = Find(window);
  if (!w || !client) return false;
  *client = ClientOf(*w);
  return true;
}

bool TbxNativeWindowClientOrigin(TbxNativeWindow window, TbxPoint* origin) {
  const Window* w = Find(window);
  if (!w || !origin) return false;
  int32_t v = 0;
  int32_t h = 0;
  // Walk up: each level adds its frame's corner and its insets.
  for (const Window* at = w; at; at = at->desc.parent ? Find(at->desc.parent) : nullptr) {
    v += at->desc.frame.top + at->desc.insets.top;
    h += at->desc.frame.left + at->desc.insets.left;
  }
  *origin = TbxPoint{int16_t(v), int16_t(h)};
  return true;
}

TbxShowState TbxNativeWindowShowState(TbxNativeWindow window) {
  const Window* w = Find(window);
  return w ? w->state : TbxShowState::kNormal;
}

void TbxNativeWindowSetShowState(TbxNativeWindow window, TbxShowState state) {
  Window* w = Find(window);
  if (!w || w->state == state) return;
  const TbxRect before = w->desc.frame;
  if (w->state == TbxShowState::kNormal) w->normal = w->desc.frame;
  w->state = state;
  switch (state) {
    case TbxShowState::kNormal: w->desc.frame = w->normal; break;
    case TbxShowState::kMaximized: w->desc.frame = MaximizedFrame(*w); break;
    case TbxShowState::kMinimized:
      w->desc.frame =
          TbxRect{w->minimized.v, w->minimized.h, int16_t(w->minimized.v + kMinimizedHeight),
                  int16_t(w->minimized.h + kMinimizedWidth)};
      break;
  }
  SendSizeChange(window, before);
}

bool TbxNativeWindowNormalFrame(TbxNativeWindow window, TbxRect* frame) {
  const Window* w = Find(window);
  if (!w || !frame) return false;
  *frame = w->state == TbxShowState::kNormal ? w->desc.frame : w->normal;
  return true;
}

void TbxNativeWindowSetMinimizedPosition(TbxNativeWindow window, TbxPoint position) {
  Window* w = Find(window);
  if (!w) return;
  w->minimized = position;
  if (w->state == TbxShowState::kMinimized) {
    w->desc.frame = TbxRect{position.v, position.h, int16_t(position.v + kMinimizedHeight),
                            int16_t(position.h + kMinimizedWidth)};
  }
}

bool TbxNativeWindowMinimizedPosition(TbxNativeWindow window, TbxPoint* position) {
  const Window* w = Find(window);
  if (!w || !position) return false;
  *position = w->minimized;
  return true;
}

bool TbxNativeWindowHasMaximizeBox(TbxNativeWindow window) {
  const Window* w = Find(window);
  return w && w->desc.maximizeBox;
}

int16_t TbxNativeWindowToolboxKind(TbxNativeWindow window) {
  const Window* w = Find(window);
  return w ? w->desc.toolboxKind : int16_t(-1);
}

bool TbxNativeWindowIsVisible(TbxNativeWindow window) {
  const Window* w = Find(window);
  return w && w->desc.visible;
}

void TbxNativeWindowSetVisible(TbxNativeWindow window, bool visible) {
  if (Window* w = Find(window)) w->desc.visible = visible;
}

std::string TbxNativeWindowTitle(TbxNativeWindow window) {
  const Window* w = Find(window);
  return w ? w->desc.title : std::string();
}

void TbxNativeWindowSetTitle(TbxNativeWindow window, const std::string& title) {
  if (Window* w = Find(window)) {
    w->desc.title = title;
    ++State().titleSets;
  }
}

bool TbxNativeWindowIsButton(TbxNativeWindow window) {
  const Window* w = Find(window);
  return w && w->desc.button;
}

bool TbxNativeWindowIsCheckBox(TbxNativeWindow window) {
  const Window* w = Find(window);
  return w && w->desc.checkBox;
}

int32_t TbxNativeWindowControlId(TbxNativeWindow window) {
  const Window* w = Find(window);
  return w ? w->desc.controlId : 0;
}

void TbxNativeButtonSetPressed(TbxNativeWindow button, bool pressed) {
  Window* w = Find(button);
  if (!w) return;
  w->pressed = pressed;
  State().buttons.push_back(tbx::ButtonStateRecord{button, pressed});
}

bool TbxNativeButtonIsPressed(TbxNativeWindow button) {
  const Window* w = Find(button);
  return w && w->pressed;
}

namespace {

bool Contains(const TbxRect& r, int32_t v, int32_t h) {
  return v >= r.top && v < r.bottom && h >= r.left && h < r.right;
}

// The deepest toolbox window under (v, h) among the children of parent, whose
// client area starts at (originV, originH) on the screen; front (newest) first.
TbxNativeWindow WindowAt(TbxNativeWindow parent, int32_t v, int32_t h, int32_t originV,
                         int32_t originH) {
  std::vector<TbxNativeWindow> children = TbxNativeWindowChildren(parent);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const Window* w = Find(*it);
    if (!w->desc.visible) continue;
    const TbxRect& f = w->desc.frame;
    if (!Contains(TbxRect{int16_t(f.top + originV), int16_t(f.left + originH),
                          int16_t(f.bottom + originV), int16_t(f.right + originH)},
                  v, h)) {
      continue;
    }
    const TbxNativeWindow inner = WindowAt(*it, v, h, originV + f.top + w->desc.insets.top,
                                           originH + f.left + w->desc.insets.left);
    if (inner != 0) return inner;
    if (w->desc.toolboxKind >= 0) return *it;
  }
  return 0;
}

}  // namespace

TbxNativeWindow TbxNativeWindowAtPoint(TbxPoint screen) {
  return WindowAt(0, screen.v, screen.h, 0, 0);
}

bool TbxWindowTrackZoomBox(TbxNativeWindow window, TbxPoint point, int16_t part) {
  State().zoomTracks.push_back(tbx::ZoomTrackRecord{window, point, part});
  // A toolbox window's box is tracked through the input; others answer as set.
  if (TbxWindowIsToolbox(window)) return TbxWindowTrackBox(window, point, part);
  return State().zoomAnswer;
}

void TbxNativeSetMainFrame(TbxNativeWindow frame) { State().mainFrame = frame; }
TbxNativeWindow TbxNativeMainFrame() { return State().mainFrame; }
void TbxNativeSetMdiClient(TbxNativeWindow client) { State().mdiClient = client; }
TbxNativeWindow TbxNativeMdiClient() { return State().mdiClient; }
void TbxNativeSetFrontDialog(TbxNativeWindow dialog) { State().frontDialog = dialog; }
TbxNativeWindow TbxNativeFrontDialog() { return State().frontDialog; }
void TbxNativeSetMenuBar(const std::vector<int32_t>& itemCounts) { State().menuBar = itemCounts; }
std::vector<int32_t> TbxNativeMenuBar() { return State().menuBar; }

void TbxNativeSetWindowProc(TbxNativeWindow window, TbxNativeWindowProc proc) {
  if (Window* w = Find(window)) w->proc = std::move(proc);
}

void TbxNativeSetNewWindowProc(TbxNativeWindowProc proc) {
  State().newWindowProc = std::move(proc);
}

void TbxNativeSetProp(TbxNativeWindow window, const std::string& name, intptr_t value) {
  if (Window* w = Find(window)) w->props[name] = value;
}

intptr_t TbxNativeGetProp(TbxNativeWindow window, const std::string& name) {
  const Window* w = Find(window);
  if (!w) return 0;
  const auto it = w->props.find(name);
  return it == w->props.end() ? 0 : it->second;
}

void TbxNativeRemoveProp(TbxNativeWindow window, const std::string& name) {
  if (Window* w = Find(window)) w->props.erase(name);
}

intptr_t TbxNativeSendMessage(TbxNativeWindow window, uint32_t message, uintptr_t wParam,
                              intptr_t lParam) {
  Record(TbxNativeMessage{window, message, wParam, lParam}, false);
  Window* w = Find(window);
  if (!w || !w->proc) return 0;
  // A copy: the procedure may replace itself or destroy the window.
  TbxNativeWindowProc proc = w->proc;
  return proc(window, message, wParam, lParam);
}

void TbxNativePostMessage(TbxNativeWindow window, uint32_t message, uintptr_t wParam,
                          intptr_t lParam) {
  const TbxNativeMessage m{window, message, wParam, lParam};
  Record(m, true);
  State().queue.push_back(m);
}

bool TbxNativePeekMessage(TbxNativeWindow window, uint32_t message, TbxNativeMessage* out) {
  auto& queue = State().queue;
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (it->window == window && it->message == message) {
      if (out) *out = *it;
      queue.erase(it);
      return true;
    }
  }
  return false;
}

TbxRect TbxNativeScreenRect() { return State().screen; }
TbxRect TbxNativeWorkArea() { return State().workArea; }
int32_t TbxNativeMenuBarHeight() { return State().menuBarHeight; }
TbxPoint TbxNativeCursorPos() { return State().cursor; }
uint32_t TbxNativePhysicalButtons() { return State().physicalButtons; }
bool TbxNativeButtonsSwapped() { return State().swapped; }
bool TbxNativeCapsLockOn() { return State().capsLock; }

void TbxGetKeys(uint8_t keys[16]) {
  if (keys) std::copy(std::begin(State().keys), std::end(State().keys), keys);
}

uint32_t TbxNativeSysColor(int32_t index) {
  auto it = State().sysColors.find(index);
  return it == State().sysColors.end() ? 0 : it->second;
}

int32_t TbxNativeMajorVersion() { return State().majorVersion; }
void TbxNativeGdiFlush() { ++State().gdiFlushes; }
intptr_t TbxNativeLoadProgramIcon(int16_t id) { return id; }

namespace tbx {

void RunEventPump() {
  ++State().eventNextCalls;
  if (State().pump) {
    // A copy: the pump may install another one.
    std::function<void()> pump = State().pump;
    pump();
  }
}

}  // namespace tbx

namespace tbx {

const std::vector<NativeMessageRecord>& NativeMessages() { return State().messages; }
void ClearNativeMessages() { State().messages.clear(); }
const std::vector<ButtonStateRecord>& ButtonStates() { return State().buttons; }
int32_t TitleSetCount() { return State().titleSets; }
const std::vector<ZoomTrackRecord>& ZoomTracks() { return State().zoomTracks; }
void SetTrackZoomAnswer(bool inside) { State().zoomAnswer = inside; }

void SetScreen(const TbxRect& screen, const TbxRect& workArea) {
  State().screen = screen;
  State().workArea = workArea;
}
void SetMenuBarHeight(int32_t height) { State().menuBarHeight = height; }
void SetCursorPos(TbxPoint position) { State().cursor = position; }
void SetPhysicalButtons(uint32_t buttons) { State().physicalButtons = buttons; }
void SetButtonsSwapped(bool swapped) { State().swapped = swapped; }
void SetCapsLock(bool on) { State().capsLock = on; }

void SetKeyDown(int32_t keyCode, bool down) {
  if (keyCode < 0 || keyCode > 127) return;
  const auto bit = uint8_t(1u << (keyCode % 8));
  uint8_t& byte = State().keys[keyCode / 8];
  byte = down ? uint8_t(byte | bit) : uint8_t(byte & ~bit);
}
void SetSysColor(int32_t index, uint32_t colorRef) { State().sysColors[index] = colorRef; }
void SetMajorVersion(int32_t major) { State().majorVersion = major; }
int32_t GdiFlushCount() { return State().gdiFlushes; }
void SetEventPump(std::function<void()> pump) { State().pump = std::move(pump); }
int32_t EventNextCount() { return State().eventNextCalls; }

void ResetNativeWindows() {
  ForgetToolboxRecords();
  State() = WindowState{};
}

}  // namespace tbx
