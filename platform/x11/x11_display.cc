// The X11 back end: the window, presenting the composed screen, X events as
// native input records, the cursor.
#include "platform/x11/x11_display.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/tbx_back_end.h"
#include "platform/tbx_cursors.h"
#include "platform/tbx_icons.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_screen.h"
#include "platform/tbx_time.h"
#include "platform/tbx_virtual_keys.h"
#include "platform/tbx_windows.h"
#include "platform/x11/x11_internal.h"
#include "platform/x11/x11_keys.h"

namespace tbx::x11 {

Connection& Conn() {
  static Connection connection;
  return connection;
}

}  // namespace tbx::x11

namespace {

using tbx::x11::Conn;

constexpr uint64_t kFrameMs = 1000 / 60;
constexpr uint64_t kIdleFrameMs = 250;
constexpr uint64_t kIdleAfterMs = 1000;
constexpr uint32_t kNotIdleYet = UINT32_MAX - 1;  // a source that never runs out
constexpr uint32_t kOsEvent = 15, kResumeMessage = 0x01000001, kSuspendMessage = 0x01000000;
constexpr int32_t kDoubleClickSlop = 4;

uint64_t NowMs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The window's image: shared memory when the server offers it.
struct Image {
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool shared = false;
};

struct BackEnd {
  bool open = false;
  int32_t width = 0, height = 0;
  GC gc = nullptr;
  Image image;
  TbxRaster shown;  // what the window shows
  bool exposeAll = true;
  uint64_t lastPresentMs = 0, lastInputMs = 0;
  int32_t presents = 0;
  std::string title;
  tbx::InputSource inner;  // a script in place runs on inside
  bool innerDone = true;
  std::function<void()> onClose;
  Atom wmProtocols = 0, wmDelete = 0;
  std::set<unsigned> keysDown;  // X key codes
  uint32_t lastPressTick = 0;
  int32_t lastPressX = -100, lastPressY = -100;
  bool lastWasDouble = false;
  bool focused = false;
  int32_t cursorSets = 0;
  Cursor cursor = 0;
  // Channel shifts of the visual; direct when it is 0xRRGGBB in 32 bits.
  int redShift = 16, greenShift = 8, blueShift = 0;
  bool direct = true;
};

BackEnd& B() {
  static BackEnd backEnd;
  return backEnd;
}

bool gTrapped = false;
int TrapError(Display*, XErrorEvent*) {
  gTrapped = true;
  return 0;
}

int ShiftOf(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++shift;
  return shift;
}

bool MakeSharedImage(Display* d, Visual* visual, int depth, Image* img) {
  if (!XShmQueryExtension(d)) return false;
  img->image = XShmCreateImage(d, visual, unsigned(depth), ZPixmap, nullptr, &img->shm,
                               unsigned(B().width), unsigned(B().height));
  if (!img->image) return false;
  img->shm.shmid = shmget(IPC_PRIVATE, size_t(img->image->bytes_per_line) * size_t(B().height),
                          IPC_CREAT | 0600);
  void* at = img->shm.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(img->shm.shmid, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    if (img->shm.shmid >= 0) shmctl(img->shm.shmid, IPC_RMID, nullptr);
    XDestroyImage(img->image);
    img->image = nullptr;
    return false;
  }
  img->shm.shmaddr = img->image->data = static_cast<char*>(at);
  img->shm.readOnly = False;
  // A server on another machine cannot attach: the error is trapped.
  gTrapped = false;
  XSync(d, False);
  auto* previous = XSetErrorHandler(&TrapError);
  const Status attached = XShmAttach(d, &img->shm);
  XSync(d, False);
  XSetErrorHandler(previous);
  // Removed now, the segment lives until both sides detach.
  shmctl(img->shm.shmid, IPC_RMID, nullptr);
  if (!attached || gTrapped) {
    shmdt(img->shm.shmaddr);
    img->image->data = nullptr;
    XDestroyImage(img->image);
    img->image = nullptr;
    return false;
  }
  img->shared = true;
  return true;
}

bool MakePlainImage(Display* d, Visual* visual, int depth, Image* img) {
  img->image = XCreateImage(d, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(B().width),
                            unsigned(B().height), 32, 0);
  if (!img->image) return false;
  img->image->data =
      static_cast<char*>(std::calloc(size_t(img->image->bytes_per_line), size_t(B().height)));
  if (!img->image->data) {
    XDestroyImage(img->image);
    img->image = nullptr;
    return false;
  }
  return true;
}

void FreeImage(Display* d, Image* img) {
  if (!img->image) return;
  if (img->shared) {
    XShmDetach(d, &img->shm);
    XSync(d, False);
    shmdt(img->shm.shmaddr);
    img->image->data = nullptr;
  }
  XDestroyImage(img->image);
  *img = Image{};
}

// Copies rows [top, bottom) and columns [left, right) of the raster into the
// image and puts them.
void PutBand(const TbxRaster& screen, int32_t top, int32_t bottom, int32_t left, int32_t right) {
  BackEnd& b = B();
  XImage* image = b.image.image;
  for (int32_t y = top; y < bottom; ++y) {
    const uint32_t* from = screen.Row(y) + left;
    auto* to =
        reinterpret_cast<uint32_t*>(image->data + size_t(y) * size_t(image->bytes_per_line)) + left;
    if (b.direct) {
      std::memcpy(to, from, size_t(right - left) * 4);
      continue;
    }
    for (int32_t x = 0; x < right - left; ++x) {
      const uint32_t p = from[x];
      to[x] = ((p >> 16 & 0xFF) << b.redShift) | ((p >> 8 & 0xFF) << b.greenShift) |
              ((p & 0xFF) << b.blueShift);
    }
  }
  Display* d = Conn().display;
  const unsigned w = unsigned(right - left), h = unsigned(bottom - top);
  if (b.image.shared) {
    XShmPutImage(d, Conn().window, b.gc, image, left, top, left, top, w, h, False);
    // The image is written again only once the server has it.
    XSync(d, False);
  } else {
    XPutImage(d, Conn().window, b.gc, image, left, top, left, top, w, h);
    XFlush(d);
  }
}

void FollowTitle() {
  std::string title = TbxNativeWindowTitle(TbxNativeMainFrame());
  if (title.empty()) title = "QzTools";
  if (title == B().title) return;
  B().title = title;
  XStoreName(Conn().display, Conn().window, title.c_str());
}

// Composes what changed on the screen and puts it; all of it after an
// Expose or when asked.  An unchanged screen costs neither a composition nor
// a request to the server.
void Present(bool all) {
  BackEnd& b = B();
  TbxRect changed{0, 0, 0, 0};
  if (TbxScreenComposeChanges(&b.shown, &changed) != kNoErr) return;
  if (b.shown.width < b.width || b.shown.height < b.height) return;
  FollowTitle();
  b.lastPresentMs = NowMs();
  const TbxRect screen = TbxNativeScreenRect();
  int32_t top = changed.top - screen.top, bottom = changed.bottom - screen.top;
  int32_t left = changed.left - screen.left, right = changed.right - screen.left;
  if (all || b.exposeAll) top = 0, bottom = b.height, left = 0, right = b.width;
  b.exposeAll = false;
  top = std::max(top, 0), left = std::max(left, 0);
  bottom = std::min(bottom, b.height), right = std::min(right, b.width);
  if (top >= bottom || left >= right) return;
  ++b.presents;
  PutBand(b.shown, top, bottom, left, right);
}

void MaybePresent() {
  const uint64_t now = NowMs();
  const bool idle = now - B().lastInputMs > kIdleAfterMs;
  if (B().exposeAll || now - B().lastPresentMs >= (idle ? kIdleFrameMs : kFrameMs)) Present(false);
}

// One 16 by 16 one-bit map as an X bitmap (least significant bit first).
void BitmapBytes(const TbxPixMap& map, char out[32]) {
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const size_t at = size_t(y) * size_t(map.rowBytes) + size_t(x / 8);
      const bool ink = map.Width() >= 16 && map.Height() >= 16 && at < map.data.size() &&
                       ((map.data[at] >> (7 - x % 8)) & 1);
      if (ink) out[y * 2 + x / 8] = char(out[y * 2 + x / 8] | 1 << (x % 8));
    }
  }
}

// The cursor shown (tbx_cursors.h) whenever a new one was set.
void FollowCursor() {
  BackEnd& b = B();
  if (tbx::CursorSetCount() == b.cursorSets) return;
  b.cursorSets = tbx::CursorSetCount();
  Display* d = Conn().display;
  const TbxCursor* current = TbxCursorCurrent();
  Cursor made = 0;
  if (current) {
    char source[32] = {}, mask[32] = {};
    BitmapBytes(current->data, source);
    BitmapBytes(current->mask, mask);
    // An inverting pixel (ink outside the mask) shows as ink.
    for (int i = 0; i < 32; ++i) mask[i] = char(mask[i] | source[i]);
    Pixmap s = XCreateBitmapFromData(d, Conn().window, source, 16, 16);
    Pixmap m = XCreateBitmapFromData(d, Conn().window, mask, 16, 16);
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    made = XCreatePixmapCursor(d, s, m, &black, &white, unsigned(current->hotSpot.h & 15),
                               unsigned(current->hotSpot.v & 15));
    XFreePixmap(d, s);
    XFreePixmap(d, m);
  }
  if (made) {
    XDefineCursor(d, Conn().window, made);
  } else {
    XUndefineCursor(d, Conn().window);
  }
  if (b.cursor) XFreeCursor(d, b.cursor);
  b.cursor = made;
}

uintptr_t ButtonFlags(unsigned state) {
  uintptr_t flags = 0;
  if (state & Button1Mask) flags |= kTbxMkLButton;
  if (state & Button3Mask) flags |= kTbxMkRButton;
  if (state & ShiftMask) flags |= kTbxMkShift;
  if (state & ControlMask) flags |= kTbxMkControl;
  return flags;
}

void PostMouse(uint32_t message, uintptr_t wParam, int x, int y) {
  TbxInputRecord r;
  r.message = message;
  r.wParam = wParam;
  r.lParam = intptr_t(y) << 16 | (x & 0xFFFF);
  r.x = x;
  r.y = y;
  TbxInputPost(r);
}

void KeyEvent(XKeyEvent& key, bool press) {
  BackEnd& b = B();
  char text[16];
  KeySym sym = 0;
  const int length = XLookupString(&key, text, int(sizeof text), &sym, nullptr);
  bool extended = false;
  uint8_t vk = X11VirtualKeyOfKeysym(XLookupKeysym(&key, 0), &extended);
  if (vk == 0) vk = X11VirtualKeyOfKeysym(sym, &extended);
  const bool wasDown = b.keysDown.count(key.keycode) != 0;
  if (press) {
    b.keysDown.insert(key.keycode);
  } else {
    b.keysDown.erase(key.keycode);
  }
  const intptr_t flags = 1 | intptr_t(TbxMacKeyCodeFromVirtualKey(vk)) << 16 |
                         (extended ? kTbxKeyExtended : 0) |
                         (wasDown || !press ? kTbxKeyWasDown : 0);
  TbxInputRecord r;
  r.x = key.x;
  r.y = key.y;
  if (vk != 0) {
    r.message = press ? kTbxMsgKeyDown : kTbxMsgKeyUp;
    r.wParam = vk;
    r.lParam = flags;
    TbxInputPost(r);
  }
  if (!press) return;
  // XLookupString's text is Latin-1, the first 256 UTF-16 characters;
  // keys of other scripts come as Unicode key symbols.
  uint32_t character = 0;
  if (length == 1) character = uint8_t(text[0]);
  if (length == 0 && sym >= 0x01000100 && sym <= 0x0100FFFF) character = uint32_t(sym & 0xFFFF);
  if (character == 0 || character == 0x7F) return;  // Delete types nothing
  // With Control held only the control characters (Control and a letter)
  // are typed, as on the other window system: Control-period and the like
  // are their key alone, whose character the key's own (".", with the
  // command modifier), as the scripted input gives them.
  if ((key.state & ControlMask) && character >= 0x20) return;
  r.message = kTbxMsgChar;
  r.wParam = character;
  r.lParam = 1 | (extended ? kTbxKeyExtended : 0) | (wasDown ? kTbxKeyWasDown : 0);
  TbxInputPost(r);
}

void ButtonEvent(const XButtonEvent& e, bool press) {
  BackEnd& b = B();
  const uintptr_t held = ButtonFlags(e.state) & (kTbxMkShift | kTbxMkControl);
  if (e.button == Button4 || e.button == Button5) {
    if (!press) return;
    const int16_t delta = int16_t(e.button == Button4 ? kTbxWheelDelta : -kTbxWheelDelta);
    PostMouse(kTbxMsgMouseWheel, uintptr_t(uint16_t(delta)) << 16 | ButtonFlags(e.state), e.x, e.y);
    return;
  }
  if (e.button != Button1 && e.button != Button3) return;
  const bool left = e.button == Button1;
  if (!press) {
    PostMouse(left ? kTbxMsgLButtonUp : kTbxMsgRButtonUp, held, e.x, e.y);
    return;
  }
  if (!left) {
    PostMouse(kTbxMsgRButtonDown, held | kTbxMkRButton, e.x, e.y);
    return;
  }
  const uint32_t now = TbxTickCount();
  const bool isDouble = !b.lastWasDouble && now - b.lastPressTick <= TbxDoubleClickTicks() &&
                        std::abs(e.x - b.lastPressX) <= kDoubleClickSlop &&
                        std::abs(e.y - b.lastPressY) <= kDoubleClickSlop;
  b.lastWasDouble = isDouble;
  b.lastPressTick = now;
  b.lastPressX = e.x, b.lastPressY = e.y;
  PostMouse(isDouble ? kTbxMsgLButtonDblClk : kTbxMsgLButtonDown, held | kTbxMkLButton, e.x, e.y);
}

void FocusEvent(const XFocusChangeEvent& e, bool in) {
  if (e.detail == NotifyPointer || e.mode == NotifyGrab || e.mode == NotifyUngrab) return;
  if (B().focused == in) return;
  B().focused = in;
  TbxEventPost(kOsEvent, in ? kResumeMessage : kSuspendMessage);
  if (in) tbx::x11::SelectionFocusIn();
}

void Close() {
  tbx::NoteFrameClosed();
  if (B().onClose) {
    B().onClose();
  } else {
    TbxNativeSendMessage(TbxNativeMainFrame(), kNativeMsgClose, 0, 0);
  }
}

// The window was sized (by a person, through the window manager): the
// image takes the new size and the layer's screen follows, so the main
// frame and what it holds are laid out again.
void Resized(int32_t width, int32_t height) {
  BackEnd& b = B();
  width = std::clamp(width, tbx::kLeastScreenWidth, tbx::kGreatestScreenSide);
  height = std::clamp(height, tbx::kLeastScreenHeight, tbx::kGreatestScreenSide);
  if (width == b.width && height == b.height) return;
  Display* d = Conn().display;
  const int32_t oldWidth = b.width, oldHeight = b.height;
  FreeImage(d, &b.image);
  b.width = width, b.height = height;
  Visual* visual = DefaultVisual(d, DefaultScreen(d));
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(d, Conn().window, &attributes)) visual = attributes.visual;
  if (!MakeSharedImage(d, visual, 24, &b.image) && !MakePlainImage(d, visual, 24, &b.image)) {
    // No memory for the larger image: the old size stays.
    b.width = oldWidth, b.height = oldHeight;
    if (!MakeSharedImage(d, visual, 24, &b.image)) MakePlainImage(d, visual, 24, &b.image);
    return;
  }
  tbx::ScreenResized(width, height);
  b.exposeAll = true;
}

void Handle(XEvent& e) {
  BackEnd& b = B();
  if (tbx::x11::SelectionEvent(e)) return;
  switch (e.type) {
    case Expose: b.exposeAll = true; return;
    case ConfigureNotify:
      if (e.xconfigure.window == Conn().window) Resized(e.xconfigure.width, e.xconfigure.height);
      return;
    case KeyPress:
    case KeyRelease:
      Conn().lastEventTime = e.xkey.time;
      KeyEvent(e.xkey, e.type == KeyPress);
      break;
    case ButtonPress:
    case ButtonRelease:
      Conn().lastEventTime = e.xbutton.time;
      ButtonEvent(e.xbutton, e.type == ButtonPress);
      break;
    case MotionNotify:
      PostMouse(kTbxMsgMouseMove, ButtonFlags(e.xmotion.state), e.xmotion.x, e.xmotion.y);
      break;
    case FocusIn:
    case FocusOut: FocusEvent(e.xfocus, e.type == FocusIn); break;
    case ClientMessage:
      if (e.xclient.message_type == b.wmProtocols && Atom(e.xclient.data.l[0]) == b.wmDelete) {
        Close();
      }
      return;
    case MappingNotify: XRefreshKeyboardMapping(&e.xmapping); return;
    default: return;
  }
  b.lastInputMs = NowMs();
}

void PumpEvents() {
  Display* d = Conn().display;
  while (XPending(d) > 0) {
    XEvent e;
    XNextEvent(d, &e);
    // Of a run of moves only the last one counts.
    if (e.type == MotionNotify && XPending(d) > 0) {
      XEvent next;
      XPeekEvent(d, &next);
      if (next.type == MotionNotify) continue;
    }
    Handle(e);
  }
}

uint32_t Source(uint32_t now) {
  BackEnd& b = B();
  uint32_t due = kNotIdleYet;
  if (!b.innerDone && b.inner) {
    const uint32_t innerDue = b.inner(now);
    if (innerDue == UINT32_MAX) b.innerDone = true;
    else due = innerDue;
  }
  PumpEvents();
  FollowCursor();
  tbx::x11::SelectionPoll(now);
  MaybePresent();
  return due;
}

void Wait(uint32_t ticks) {
  Display* d = Conn().display;
  MaybePresent();
  XFlush(d);
  if (XPending(d) > 0) return;
  pollfd fd{ConnectionNumber(d), POLLIN, 0};
  poll(&fd, 1, int(uint64_t(ticks) * 1000 / 60));
}

bool WaitForMap(Display* d, Window w) {
  const uint64_t until = NowMs() + 2000;
  XEvent e;
  while (NowMs() < until) {
    if (XCheckTypedWindowEvent(d, w, MapNotify, &e)) return true;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, 20);
  }
  return false;
}

}  // namespace

namespace tbx {

bool X11DisplaySize(const std::string& display, int32_t* width, int32_t* height) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  *width = DisplayWidth(d, DefaultScreen(d));
  *height = DisplayHeight(d, DefaultScreen(d));
  XCloseDisplay(d);
  return true;
}

bool X11Open(const std::string& display, std::string* error) {
  if (B().open) return true;
  Display* d = XOpenDisplay(display.c_str());
  if (!d) {
    if (error) {
      *error = "the X display \"" + display +
               "\" (DISPLAY) cannot be opened; set QZ_PLATFORM=headless to run without a display";
    }
    return false;
  }
  const int screenNumber = DefaultScreen(d);
  XVisualInfo wanted{};
  wanted.screen = screenNumber;
  wanted.depth = 24;
  wanted.c_class = TrueColor;
  int count = 0;
  XVisualInfo* infos =
      XGetVisualInfo(d, VisualScreenMask | VisualDepthMask | VisualClassMask, &wanted, &count);
  if (!infos || count == 0) {
    if (infos) XFree(infos);
    XCloseDisplay(d);
    if (error) *error = "the X display \"" + display + "\" has no 24-bit true-colour visual";
    return false;
  }
  const XVisualInfo info = infos[0];
  XFree(infos);

  BackEnd& b = B();
  std::function<void()> onClose = std::move(b.onClose);
  b = BackEnd{};
  b.onClose = std::move(onClose);
  const TbxRect screen = TbxNativeScreenRect();
  b.width = screen.right - screen.left;
  b.height = screen.bottom - screen.top;
  b.redShift = ShiftOf(info.red_mask);
  b.greenShift = ShiftOf(info.green_mask);
  b.blueShift = ShiftOf(info.blue_mask);

  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // nothing of X's own is drawn
  attributes.colormap = XCreateColormap(d, RootWindow(d, screenNumber), info.visual, AllocNone);
  attributes.border_pixel = 0;
  attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                          ButtonReleaseMask | PointerMotionMask | FocusChangeMask |
                          StructureNotifyMask | PropertyChangeMask;
  const Window w =
      XCreateWindow(d, RootWindow(d, screenNumber), 0, 0, unsigned(b.width), unsigned(b.height), 0,
                    24, InputOutput, info.visual,
                    CWBackPixmap | CWColormap | CWBorderPixel | CWEventMask, &attributes);
  Conn().display = d;
  Conn().window = w;
  // Raster and window map one to one: a window sized by a person sizes the
  // screen with it (Resized), within the sides a screen may have.
  XSizeHints* hints = XAllocSizeHints();
  hints->flags = PPosition | PSize | PMinSize | PMaxSize | PBaseSize;
  hints->x = hints->y = 0;
  hints->width = hints->base_width = b.width;
  hints->height = hints->base_height = b.height;
  hints->min_width = tbx::kLeastScreenWidth;
  hints->min_height = tbx::kLeastScreenHeight;
  hints->max_width = hints->max_height = tbx::kGreatestScreenSide;
  XSetWMNormalHints(d, w, hints);
  XFree(hints);
  b.wmProtocols = XInternAtom(d, "WM_PROTOCOLS", False);
  b.wmDelete = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, w, &b.wmDelete, 1);
  Bool supported = False;
  XkbSetDetectableAutoRepeat(d, True, &supported);
  b.gc = XCreateGC(d, w, 0, nullptr);

  const bool memoryLayout =
      info.red_mask == 0xFF0000 && info.green_mask == 0xFF00 && info.blue_mask == 0xFF;
  if (!MakeSharedImage(d, info.visual, 24, &b.image) &&
      !MakePlainImage(d, info.visual, 24, &b.image)) {
    XFreeGC(d, b.gc);
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    Conn() = {};
    if (error) *error = "not enough memory for the window's image";
    return false;
  }
  b.direct =
      memoryLayout && b.image.image->bits_per_pixel == 32 && b.image.image->byte_order == LSBFirst;
  b.open = true;
  tbx::x11::SelectionOpen();
  XMapWindow(d, w);
  XSync(d, False);
  WaitForMap(d, w);
  b.focused = false;
  b.lastInputMs = NowMs();
  b.cursorSets = -1;

  b.inner = CurrentInputSource();
  b.innerDone = InputSourceDone();
  SetInputSource(&Source);
  SetInputWait(&Wait);
  return true;
}

bool X11IsOpen() { return B().open; }

void X11Bell() {
  if (!B().open) return;
  XBell(Conn().display, 0);
  XFlush(Conn().display);
}

void X11Close() {
  BackEnd& b = B();
  if (!b.open) return;
  Display* d = Conn().display;
  tbx::x11::SelectionClose();
  FreeImage(d, &b.image);
  if (b.cursor) XFreeCursor(d, b.cursor);
  XFreeGC(d, b.gc);
  XDestroyWindow(d, Conn().window);
  XCloseDisplay(d);
  Conn() = {};
  SetInputWait(nullptr);
  SetInputSource(b.innerDone ? InputSource() : b.inner);
  std::function<void()> onClose = std::move(b.onClose);
  b = BackEnd{};
  b.onClose = std::move(onClose);
}

void X11PresentNow() {
  if (B().open) Present(true);
}

bool X11ReadWindow(TbxRaster* out) {
  BackEnd& b = B();
  if (!b.open || !out) return false;
  Display* d = Conn().display;
  XSync(d, False);
  XImage* image =
      XGetImage(d, Conn().window, 0, 0, unsigned(b.width), unsigned(b.height), AllPlanes, ZPixmap);
  if (!image) return false;
  if (TbxRasterAllocate(out, b.width, b.height, 0) != kNoErr) {
    XDestroyImage(image);
    return false;
  }
  for (int32_t y = 0; y < b.height; ++y) {
    for (int32_t x = 0; x < b.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      out->Row(y)[x] = 0xFF000000u | uint32_t((p >> b.redShift) & 0xFF) << 16 |
                       uint32_t((p >> b.greenShift) & 0xFF) << 8 |
                       uint32_t((p >> b.blueShift) & 0xFF);
    }
  }
  XDestroyImage(image);
  return true;
}

unsigned long X11WindowId() { return B().open ? Conn().window : 0; }

void X11SetCloseHandler(std::function<void()> handler) { B().onClose = std::move(handler); }

int32_t X11PresentCount() { return B().presents; }

}  // namespace tbx
