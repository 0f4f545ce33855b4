// The windowing layer's text on a real X server (CI's Xvfb): text another
// X client offers, pasted through the clipboard bridge into a text edit,
// and keys typed by xdotool into it.  Skipped when DISPLAY is not set.
#include <gtest/gtest.h>
// After the test framework: Xlib's macros (None, Bool) would break it.
#include <X11/Xlib.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "gui/clipboard/clipboard_bridge.h"
#include "gui/frames/key_switch.h"
#include "gui/text/native_text_edit.h"
#include "kernel/containers/memory_mgr.h"
#include "platform/tbx_back_end.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_scrap.h"
#include "platform/tbx_screen.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/x11/x11_display.h"

namespace {

using Clock = std::chrono::steady_clock;

// Another program of the desktop that offers clipboard text.
class OtherClient {
 public:
  OtherClient() {
    display = XOpenDisplay(nullptr);
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    clipboard = XInternAtom(display, "CLIPBOARD", False);
    utf8 = XInternAtom(display, "UTF8_STRING", False);
  }
  ~OtherClient() {
    XDestroyWindow(display, window);
    XCloseDisplay(display);
  }
  // Takes the selection with text (UTF-8) and answers the program's
  // requests until done says so (or two seconds pass).
  bool Offer(const std::string& text, const std::function<bool()>& done) {
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    XFlush(display);
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < until) {
      if (done()) return true;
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
    return done();
  }

  Display* display = nullptr;
  Window window = 0;
  Atom clipboard = 0, utf8 = 0;
};

class GuiX11 : public testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    tbx::ResetScrap();
    ResetClipboardBridge();
    setenv("QZ_PLATFORM", "x11", 1);
    setenv("QZ_SCREEN", "800x600", 1);
    unsetenv("QZ_DUMP_SCREEN");
    std::string error;
    ASSERT_TRUE(TbxBackEndStart(false, &error)) << error;
    TbxMainFrameOpen(TbxNativeWorkArea(), "GUI X11 test");
    window_ = tbx::X11WindowId();
    InstallClipboardBridge();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    RemoveClipboardBridge();
    ResetClipboardBridge();
    std::string error;
    EXPECT_TRUE(TbxBackEndStop(&error)) << error;
    tbx::ResetScrap();
    tbx::ResetToolboxWindows();
    if (madeMgr_) DeleteGlobalMemoryMgr();
  }
  static void Xdotool(const std::string& arguments) {
    const std::string command = "xdotool " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void Focus() {
    Xdotool("mousemove --window " + std::to_string(window_) + " 5 5");
    Xdotool("windowfocus --sync " + std::to_string(window_));
  }
  // The program's 'utxt' on the clipboard, as another program's text
  // arrived (the bridge's conversion included).
  static std::u16string ClipboardText() {
    const TbxHandle h = TbxHandleNew(0);
    const int32_t n = TbxClipboardGet(h, TbxFourCC("utxt"), nullptr);
    std::u16string text;
    if (n > 0) text.assign(static_cast<const char16_t*>(TbxHandleDeref(h)), size_t(n / 2));
    TbxHandleDispose(h);
    return text;
  }
  // Pastes the text another client offers into edit_.
  void PasteFromOtherClient(const std::string& utf8, const std::u16string& arrives) {
    OtherClient other;
    ASSERT_TRUE(other.Offer(utf8, [&] { return ClipboardText() == arrives; }))
        << "the clipboard holds " << ClipboardText().size() << " units";
    edit_.Paste();
  }

  NativeTextEdit edit_{VRect(10, 20, 300, 100), 0, 0, 2, 1};
  unsigned long window_ = 0;
  bool madeMgr_ = false;
};

TEST_F(GuiX11, PastedTwoLineTextKeepsBothLines) {
  PasteFromOtherClient("first line\nsecond line\n", u"first line\rsecond line\r");
  EXPECT_EQ(edit_.GetText(), u"first line\rsecond line\r");
  EXPECT_EQ(edit_.LayoutLineCount(), 3);
}

TEST_F(GuiX11, BackspaceAfterAnEmojiRemovesItWhole) {
  PasteFromOtherClient("a\xF0\x9F\x98\x80", u"a\U0001F600");
  ASSERT_EQ(edit_.GetText(), u"a\U0001F600");
  Focus();
  Xdotool("key BackSpace");
  // The keys that arrive go to the text edit as a frame hands them over.
  const auto until = Clock::now() + std::chrono::seconds(3);
  while (Clock::now() < until && edit_.GetText() != u"a") {
    TbxEvent e{};
    if (!TbxEventNext(0xFFFF, &e, 1) || e.what != kTbxKeyDown) continue;
    const VKeySwitch key(e);
    edit_.KeyDown(key.GetKey(), key.GetChar(), key.IsCommand(), key.IsShift());
  }
  EXPECT_EQ(edit_.GetText(), u"a") << "the two halves went together";
}

}  // namespace
