// The X11 back end on a real X server (CI's Xvfb): what the window shows
// against the composed raster, input sent by xdotool as the program's
// events, clipboard text to and from a second X client, the close button.
// Skipped when DISPLAY is not set.
#include "platform/x11/x11_display.h"

#include <gtest/gtest.h>
// After the test framework: Xlib's macros (None, Bool) would break it.
#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/tbx_back_end.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_cursors.h"
#include "platform/tbx_dialog_templates.h"
#include "platform/tbx_dialogs.h"
#include "platform/tbx_files.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_screen.h"
#include "platform/tbx_script.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_test_card.h"
#include "platform/tbx_text_edit.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

using Clock = std::chrono::steady_clock;

class X11 : public testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
    Reset();
    setenv("QZ_PLATFORM", "x11", 1);
    setenv("QZ_SCREEN", "800x600", 1);
    unsetenv("QZ_DUMP_SCREEN");
    std::string error;
    ASSERT_TRUE(TbxBackEndStart(false, &error)) << error;
    ASSERT_EQ(TbxBackEndCurrent(), TbxBackEnd::kX11);
    TbxMainFrameOpen(TbxNativeWorkArea(), "X11 test");
    window = tbx::X11WindowId();
  }
  void TearDown() override {
    std::string error;
    EXPECT_TRUE(TbxBackEndStop(&error)) << error;
    tbx::X11SetCloseHandler(nullptr);
    Reset();
  }
  static void Reset() {
    tbx::ResetDialogs();
    tbx::ResetCursors();
    tbx::ResetScript();
    tbx::ResetInput();
    tbx::ResetControls();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    tbx::ResetClipboard();
  }

  // Runs xdotool on the test's display.
  static void Xdotool(const std::string& arguments) {
    const std::string command = "xdotool " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // Puts the pointer and the focus on the window (no window manager does).
  void Focus() {
    Xdotool("mousemove --window " + std::to_string(window) + " 5 5");
    Xdotool("windowfocus --sync " + std::to_string(window));
  }

  // Takes events until done says so or two seconds pass; each event goes to
  // done (and to onEvent first).
  bool TakeEvents(const std::function<bool(const TbxEvent&)>& done, int32_t ms = 2000) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
      TbxEvent e{};
      if (TbxEventNext(0xFFFF, &e, 1) && done(e)) return true;
      if (!TbxEventNext(0, &e, 0) && idle && idle()) return true;
    }
    return false;
  }

  std::function<bool()> idle;
  unsigned long window = 0;
};

uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFF; }

// Pixels of a and b that differ (alpha ignored).
int64_t Differences(const TbxRaster& a, const TbxRaster& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int64_t count = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) count += Rgb(a.pixels[i]) != Rgb(b.pixels[i]);
  return count;
}

TEST_F(X11, WindowShowsTheComposedRasterPixelForPixel) {
  TbxWindow windows[2];
  for (int i = 0; i < 2; ++i) {
    const int16_t at = int16_t(80 + 150 * i);
    windows[i] = TbxWindowNew(TbxRect{at, at, int16_t(at + 220), int16_t(at + 340)}, nullptr, true,
                              0, kTbxWindowInFront, true, 0);
    ASSERT_NE(windows[i], 0u);
    TbxPortSet(TbxWindowGetPort(windows[i]));
    DrawTestCard();
  }
  tbx::X11PresentNow();
  TbxRaster composed, shown;
  ASSERT_EQ(TbxScreenCompose(&composed), kNoErr);
  ASSERT_TRUE(tbx::X11ReadWindow(&shown));
  EXPECT_EQ(composed.width, 800);
  EXPECT_EQ(Differences(composed, shown), 0);

  // A change reaches the window by itself, only what differs being put.
  TbxWindowMove(TbxWindowGetNative(windows[0]), 300, 40, true);
  const int32_t before = tbx::X11PresentCount();
  idle = [&] { return tbx::X11PresentCount() > before; };
  ASSERT_TRUE(TakeEvents([](const TbxEvent&) { return false; }));
  ASSERT_EQ(TbxScreenCompose(&composed), kNoErr);
  ASSERT_TRUE(tbx::X11ReadWindow(&shown));
  EXPECT_EQ(Differences(composed, shown), 0);
}

TEST_F(X11, SizingTheWindowSizesTheScreenAndTheFrame) {
  const TbxWindow document =
      TbxWindowNew(TbxRect{100, 60, 260, 300}, nullptr, true, 0, kTbxWindowInFront, true, 0);
  ASSERT_NE(document, 0u);
  TbxPortSet(TbxWindowGetPort(document));
  DrawTestCard();
  tbx::X11PresentNow();
  struct Case {
    int width, height;
  };
  // Larger, then smaller than the start; then below the least screen, which
  // is kept at its least.
  for (const Case c : {Case{1000, 700}, Case{640, 480}, Case{200, 100}}) {
    Xdotool("windowsize --sync " + std::to_string(window) + " " + std::to_string(c.width) + " " +
            std::to_string(c.height));
    const int want_w = std::max(c.width, int(tbx::kLeastScreenWidth));
    const int want_h = std::max(c.height, int(tbx::kLeastScreenHeight));
    idle = [&] {
      const TbxRect s = TbxNativeScreenRect();
      return s.right == want_w && s.bottom == want_h;
    };
    ASSERT_TRUE(TakeEvents([](const TbxEvent&) { return false; })) << c.width << "x" << c.height;
    // The frame filled the work area and fills the new one.
    TbxRect frame{};
    ASSERT_TRUE(TbxNativeWindowGetFrame(TbxNativeMainFrame(), &frame));
    const TbxRect work = TbxNativeWorkArea();
    EXPECT_EQ(frame.right, work.right);
    EXPECT_EQ(frame.bottom, work.bottom);
    // The window is the program's whole screen: no task bar is left at its
    // foot (the desktop's own panels lie outside it).
    EXPECT_EQ(work.bottom, want_h);
    // What the window shows is the screen of the new size (a window smaller
    // than the least screen, which a window manager would refuse, shows a
    // part of it).
    tbx::X11PresentNow();
    TbxRaster composed, shown;
    ASSERT_EQ(TbxScreenCompose(&composed), kNoErr);
    EXPECT_EQ(composed.width, want_w);
    if (c.width < want_w) continue;
    ASSERT_TRUE(tbx::X11ReadWindow(&shown));
    EXPECT_EQ(Differences(composed, shown), 0);
  }
}

int gActions = 0;

TEST_F(X11, XdotoolInputBecomesTheProgramsEvents) {
  const TbxWindow w =
      TbxWindowNew(TbxRect{100, 100, 300, 340}, nullptr, true, 0, kTbxWindowInFront, true, 0);
  const unsigned char kOk[] = "\x02OK";
  const TbxControl button =
      TbxControlNew(w, TbxRect{10, 10, 30, 80}, kOk, true, 0, 0, 1, kTbxPushButtonProc, 0);
  ASSERT_NE(button, 0u);
  tbx::X11PresentNow();
  Focus();

  // The push button: a click in it runs its action.
  gActions = 0;
  auto pressAndHandle = [&](const TbxEvent& e) {
    if (e.what != kTbxMouseDown) return false;
    TbxWindow hit = 0;
    const int16_t part = TbxWindowFind(e.where, &hit);
    if (part == kTbxInContent && hit == w) {
      TbxPortSet(TbxWindowGetPort(w));
      TbxPoint local = e.where;
      TbxPointGlobalToLocal(&local);
      TbxControl control = 0;
      if (TbxControlFind(local, w, &control) != 0 && control == button &&
          TbxControlTrack(control, local, nullptr) != 0) {
        ++gActions;
      }
    } else if (part == kTbxInDrag) {
      TbxWindowDrag(hit, e.where, TbxRect{0, 0, 600, 800});
    }
    return true;
  };
  Xdotool("mousemove --window " + std::to_string(window) + " 140 120 click 1");
  ASSERT_TRUE(TakeEvents(pressAndHandle));
  EXPECT_EQ(gActions, 1);

  // Keys: "abc", Return (character 13, key code 0x24), Shift-Tab.
  Focus();
  Xdotool("type --delay 20 abc");
  Xdotool("key Return shift+Tab");
  std::vector<TbxEvent> keys;
  ASSERT_TRUE(TakeEvents([&](const TbxEvent& e) {
    if (e.what == kTbxKeyDown) keys.push_back(e);
    return keys.size() == 5;
  }));
  EXPECT_EQ(keys[0].message & 0xFF, uint32_t('a'));
  EXPECT_EQ(keys[1].message & 0xFF, uint32_t('b'));
  EXPECT_EQ(keys[2].message & 0xFF, uint32_t('c'));
  EXPECT_EQ(uint32_t(keys[3].message), 13u | 0x24u << 8);
  EXPECT_EQ(uint32_t(keys[4].message), 9u | 0x30u << 8);
  EXPECT_TRUE(keys[4].modifiers & kTbxShiftKey);
  EXPECT_FALSE(keys[3].modifiers & kTbxShiftKey);

  // The wheel: one notch away, then one towards.
  std::vector<TbxEvent> wheels;
  Xdotool("click 4 click 5");
  ASSERT_TRUE(TakeEvents([&](const TbxEvent& e) {
    if (e.what == kTbxWheelEvent) wheels.push_back(e);
    return wheels.size() == 2;
  }));
  EXPECT_EQ(int16_t(wheels[0].message), 1);
  EXPECT_EQ(int16_t(wheels[1].message), -1);

  // A drag by the title bar moves the window as far as the mouse went.
  const TbxRect content = TbxWindowContentRect(w);
  const TbxRect structure = TbxWindowStructureRect(w);
  const int x = structure.left + 150, y = structure.top + 5;
  Xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
          std::to_string(y) +
          " mousedown 1 mousemove_relative --sync 30 20 mousemove_relative --sync 20 10 mouseup 1");
  ASSERT_TRUE(TakeEvents(pressAndHandle));
  const TbxRect moved = TbxWindowContentRect(w);
  EXPECT_EQ(moved.left - content.left, 50);
  EXPECT_EQ(moved.top - content.top, 30);
}

// A second client of the server, as another program on the desktop.
class OtherClient {
 public:
  OtherClient() {
    display = XOpenDisplay(nullptr);
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    clipboard = XInternAtom(display, "CLIPBOARD", False);
    utf8 = XInternAtom(display, "UTF8_STRING", False);
    targets = XInternAtom(display, "TARGETS", False);
    property = XInternAtom(display, "OTHER_CLIP", False);
  }
  ~OtherClient() {
    XDestroyWindow(display, window);
    XCloseDisplay(display);
  }
  // Asks the selection's owner for target, pumping the program meanwhile;
  // false when the answer was a refusal (or none came).
  bool Request(Atom target, std::vector<unsigned char>* data, Atom* type) {
    TbxEvent pumped;
    TbxEventNext(0xFFFF, &pumped, 1);  // the program runs on meanwhile
    XConvertSelection(display, clipboard, target, property, window, CurrentTime);
    XFlush(display);
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < until) {
      TbxEvent e;
      TbxEventNext(0xFFFF, &e, 1);
      XEvent x;
      if (!XCheckTypedWindowEvent(display, window, SelectionNotify, &x)) continue;
      if (x.xselection.property == None) return false;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* bytes = nullptr;
      XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, type,
                         &format, &items, &after, &bytes);
      const size_t unit = format == 32 ? sizeof(long) : size_t(format / 8);
      data->assign(bytes, bytes + items * unit);
      XFree(bytes);
      return true;
    }
    return false;
  }
  // Takes the selection with text and answers the program's requests
  // until it has the text (or two seconds pass).
  void Offer(const std::string& text, const std::function<bool()>& done) {
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    XFlush(display);
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < until && !done()) {
      TbxEvent e;
      TbxEventNext(0xFFFF, &e, 1);
      XEvent x;
      if (!XCheckTypedEvent(display, SelectionRequest, &x)) continue;
      const XSelectionRequestEvent& r = x.xselectionrequest;
      XSelectionEvent reply{};
      reply.type = SelectionNotify;
      reply.requestor = r.requestor;
      reply.selection = r.selection;
      reply.target = r.target;
      reply.time = r.time;
      reply.property = None;
      if (r.target == utf8) {
        XChangeProperty(display, r.requestor, r.property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
        reply.property = r.property;
      }
      XSendEvent(display, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
      XFlush(display);
    }
  }
  void SendClose(unsigned long to) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = to;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, to, False, NoEventMask, &e);
    XFlush(display);
  }

  Display* display = nullptr;
  Window window = 0;
  Atom clipboard = 0, utf8 = 0, targets = 0, property = 0;
};

std::string SystemClipboardText() {
  std::vector<uint8_t> data;
  if (!TbxSystemClipboardGet(kTbxCfText, &data)) return "";
  return std::string(data.begin(), data.end());
}

std::u16string SystemClipboardWide() {
  std::vector<uint8_t> data;
  std::u16string out;
  if (!TbxSystemClipboardGet(kTbxCfUnicodeText, &data)) return out;
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    const char16_t u = char16_t(data[i] | data[i + 1] << 8);
    if (u == 0) break;
    out.push_back(u);
  }
  return out;
}

TEST_F(X11, ClipboardTextBothWays) {
  OtherClient other;
  // Copied in the program, read by the other client.
  const char kCopied[] = "copied\rtext";
  ASSERT_EQ(TbxClipboardClear(), kNoErr);
  ASSERT_EQ(TbxClipboardPut(int32_t(sizeof kCopied - 1), TbxFourCC("TEXT"), kCopied), kNoErr);
  std::vector<unsigned char> data;
  Atom type = None;
  ASSERT_TRUE(other.Request(other.utf8, &data, &type));
  EXPECT_EQ(type, other.utf8);
  EXPECT_EQ(std::string(data.begin(), data.end()), "copied\ntext");
  ASSERT_TRUE(other.Request(other.targets, &data, &type));
  EXPECT_EQ(type, XA_ATOM);
  const auto* atoms = reinterpret_cast<const long*>(data.data());
  std::vector<Atom> offered(atoms, atoms + data.size() / sizeof(long));
  EXPECT_NE(std::find(offered.begin(), offered.end(), other.utf8), offered.end());
  // Only text is given.
  EXPECT_FALSE(other.Request(XInternAtom(other.display, "image/png", False), &data, &type));

  // Offered by the other client, pasted in the program: invalid UTF-8
  // replaced, line ends LF.
  other.Offer("pasted \xC3\xBC\xFF\r\nend", [] {
    return !SystemClipboardText().empty() && SystemClipboardText().find("pasted") == 0;
  });
  EXPECT_EQ(SystemClipboardWide(), u"pasted \u00fc\uFFFD\nend");
  EXPECT_EQ(SystemClipboardText().substr(0, 17), "pasted \xC3\xBC\xEF\xBF\xBD\nend");
  const TbxHandle h = TbxHandleNew(0);
  ASSERT_GT(TbxClipboardGet(h, TbxFourCC("TEXT"), nullptr), 0);
  TbxHandleDispose(h);

  // More than 1 MB is not taken: the clipboard keeps what it had.
  const std::string huge(1536 * 1024, 'x');
  const auto start = Clock::now();
  other.Offer(huge, [&] { return Clock::now() - start > std::chrono::milliseconds(1200); });
  EXPECT_EQ(SystemClipboardWide(), u"pasted \u00fc\uFFFD\nend");
}

TEST_F(X11, TheCloseButtonRunsTheCloseHandlerOnce) {
  OtherClient other;
  int closes = 0;
  tbx::X11SetCloseHandler([&] { ++closes; });
  other.SendClose(window);
  idle = [&] { return closes > 0; };
  TakeEvents([](const TbxEvent&) { return false; });
  EXPECT_EQ(closes, 1);
}

// A resource file of the test's own in the chain, removed at the end.
// The beep is the server's bell: another client told of bells by XKB sees
// it ring.
TEST_F(X11, TheBeepRingsTheServersBell) {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  int opcode = 0, xkbEvent = 0, xkbError = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(other, &opcode, &xkbEvent, &xkbError, &major, &minor)) {
    XCloseDisplay(other);
    GTEST_SKIP() << "no XKB";
  }
  XkbSelectEvents(other, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(other, False);
  TbxBeep(8);
  bool rang = false;
  const auto until = Clock::now() + std::chrono::seconds(2);
  while (!rang && Clock::now() < until) {
    while (XPending(other) > 0) {
      XEvent e;
      XNextEvent(other, &e);
      rang |= e.type == xkbEvent && reinterpret_cast<XkbAnyEvent&>(e).xkb_type == XkbBellNotify;
    }
  }
  XCloseDisplay(other);
  EXPECT_TRUE(rang);
}

class TestResources {
 public:
  TestResources() {
    dir_ = (std::filesystem::temp_directory_path() / "qz_x11_XXXXXX").string();
    if (!::mkdtemp(dir_.data())) return;
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/x11.rsrc", &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ref_ = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
  }
  ~TestResources() {
    if (ref_ > 0) TbxResourceFileClose(ref_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool ok() const { return ref_ > 0; }
  static void Add(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceAdd(h, type, id, nullptr);
  }

 private:
  std::string dir_;
  int16_t ref_ = 0;
};

Clock::time_point gDialogDeadline;

TEST_F(X11, TypingReachesADialogsTextEditRecord) {
  TestResources resources;
  ASSERT_TRUE(resources.ok());
  // 'DLOG' 200 at (100, 100), 300 by 120, items 200: OK and an edit text.
  TestResources::Add(kDialogTemplateType, 200,
                     {0, 100, 0, 100, 0, 220, 1, 144, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 0});
  TestResources::Add(kItemListType, 200,
                     {0, 1,                                                       // two items
                      0, 0, 0, 0, 0, 80, 0, 200, 0, 100, 1, 24, 4,  2, 'O', 'K',  // OK
                      0, 0, 0, 0, 0, 20, 0, 20,  0, 36,  1, 24, 16, 0});  // an empty edit text
  const TbxNativeWindow dialog = TbxDialogNew(200, nullptr, 0);
  ASSERT_NE(dialog, 0u);
  TbxWindowShow(dialog);
  TbxWindowSelect(dialog);
  tbx::X11PresentNow();
  Focus();
  Xdotool("type --delay 20 abc");
  Xdotool("key Return");
  // Each step ends at the latest three seconds on, so a lost key fails the
  // test instead of waiting for ever.
  gDialogDeadline = Clock::now() + std::chrono::seconds(3);
  const auto deadline = +[](TbxNativeWindow, TbxEvent*, int16_t* item) {
    if (Clock::now() < gDialogDeadline) return false;
    *item = -1;
    return true;
  };
  std::vector<int16_t> hits;
  while (hits.empty() || (hits.back() != 1 && hits.back() != -1)) {
    int16_t item = 0;
    TbxModalDialog(reinterpret_cast<void*>(deadline), &item);
    hits.push_back(item);
  }
  EXPECT_EQ(hits, (std::vector<int16_t>{2, 2, 2, 1}));
  EXPECT_EQ(TbxDialogGetItemText(dialog, 2), "abc");
  TbxDialogDispose(dialog);
}

// Control-period from the keyboard is Command-period: it cancels the dialog
// as Escape does.
TEST_F(X11, ControlPeriodCancelsADialog) {
  TestResources resources;
  ASSERT_TRUE(resources.ok());
  // 'DLOG' 201 at (100, 100), 300 by 120, items 201: OK and Cancel.
  TestResources::Add(kDialogTemplateType, 201,
                     {0, 100, 0, 100, 0, 220, 1, 144, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 201, 0});
  TestResources::Add(
      kItemListType, 201,
      {0, 1,                                                       // two items
       0, 0, 0, 0, 0, 80, 0, 200, 0, 100, 1, 24,  4, 2, 'O', 'K',  // OK
       0, 0, 0, 0, 0, 80, 0, 100, 0, 100, 0, 180, 4, 6, 'C', 'a', 'n', 'c', 'e', 'l'});  // Cancel
  const TbxNativeWindow dialog = TbxDialogNew(201, nullptr, 0);
  ASSERT_NE(dialog, 0u);
  TbxWindowShow(dialog);
  TbxWindowSelect(dialog);
  tbx::X11PresentNow();
  Focus();
  Xdotool("key ctrl+period");
  gDialogDeadline = Clock::now() + std::chrono::seconds(3);
  const auto deadline = +[](TbxNativeWindow, TbxEvent*, int16_t* item) {
    if (Clock::now() < gDialogDeadline) return false;
    *item = -1;
    return true;
  };
  int16_t item = 0;
  while (item == 0) TbxModalDialog(reinterpret_cast<void*>(deadline), &item);
  EXPECT_EQ(item, 2) << "Cancel";
  TbxDialogDispose(dialog);
}

TEST_F(X11, TheCursorShownIsTheCurrentOne) {
  int event = 0, error = 0;
  OtherClient other;
  if (!XFixesQueryExtension(other.display, &event, &error)) GTEST_SKIP() << "no XFIXES";
  Focus();
  ASSERT_EQ(TbxCursorSetRecord(TbxCursorGet(kTbxCrossCursor)), kNoErr);
  const TbxCursor* cursor = TbxCursorCurrent();
  ASSERT_NE(cursor, nullptr);
  // The program defines it on its window when it next takes events.
  XFixesCursorImage* image = nullptr;
  idle = [&] {
    XSync(other.display, False);
    if (image) XFree(image);
    image = XFixesGetCursorImage(other.display);
    return image && image->width == 16 && image->height == 16;
  };
  ASSERT_TRUE(TakeEvents([](const TbxEvent&) { return false; }));
  EXPECT_EQ(image->xhot, unsigned(cursor->hotSpot.h));
  EXPECT_EQ(image->yhot, unsigned(cursor->hotSpot.v));
  auto bit = [](const TbxPixMap& map, int x, int y) {
    return (map.data[size_t(y * map.rowBytes + x / 8)] >> (7 - x % 8)) & 1;
  };
  int wrong = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const unsigned long pixel = image->pixels[y * 16 + x];
      const bool ink = bit(cursor->data, x, y), shown = ink || bit(cursor->mask, x, y);
      const bool opaque = (pixel >> 24) != 0, black = (pixel & 0xFFFFFF) == 0;
      wrong += opaque != shown || (shown && black != ink);
    }
  }
  EXPECT_EQ(wrong, 0);
  XFree(image);
}

}  // namespace
