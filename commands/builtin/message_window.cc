#include "commands/builtin/message_window.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "commands/builtin/command_frame.h"
#include "language/runtime/runtime_support.h"
#include "processes/process_table.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr int16_t kMessageFont = kTbxApplFont;
constexpr int16_t kDefaultSize = 0;
constexpr char kReturn = '\r';

// The application's message window and the box the text goes in: 60 pixels
// in from the left and right, from 40 to 180 from the top; the text 5 in.
TbxWindow gAppWindow = 0;
constexpr int16_t kBoxSide = 60, kBoxTop = 40, kBoxBottom = 180, kBoxMargin = 5;
// A window parked further off than this is brought back on screen.
constexpr int16_t kParkedOff = 5000;

// Each process's message window and writing position, by process number
// (0: the program outside any process).
std::unordered_map<int16_t, MessageState> gStates;

MessageState& CurrentState() { return gStates[GetCurrentProcessNum()]; }

TbxFontMetrics MessageMetrics() { return TbxFontMetricsOf(kMessageFont, kDefaultSize, 0); }

// Makes the window's port current with the message font and standard colours.
void UseMessagePort(TbxNativeWindow window) {
  TbxPortSet(TbxWindowPort(window));
  TbxRGBForeColor(TbxColor48{0, 0, 0});
  TbxRGBBackColor(TbxColor48{0xFFFF, 0xFFFF, 0xFFFF});
  TbxTextFont(kMessageFont);
  TbxTextSize(kDefaultSize);
  TbxTextFace(0);
}

// Moves the position to the start of the next line; below the last whole
// line the content scrolls up by a line and the position stays there.
void NewLine(const TbxRect& area, int16_t* h, int16_t* v) {
  const int16_t lineHeight = MessageLineHeight();
  *h = area.left;
  *v = int16_t(*v + lineHeight);
  if (*v + lineHeight > area.bottom) {
    ScrollRectPixels(area, 0, int16_t(-lineHeight), true);
    *v = int16_t(std::max<int>(area.top, *v - lineHeight));
    // The scroll leaves the uncovered band as it was: the new line is
    // written on a clean one.
    TbxRectErase(TbxRect{*v, area.left, area.bottom, area.right});
  }
}

// How many of the first count bytes fit in width pixels.
int32_t FittingBytes(const char* text, int32_t count, int16_t width) {
  int32_t n = 0;
  while (n < count && TbxStringWidth(text, n + 1) <= width) ++n;
  return n;
}

// Draws one piece (no carriage return in it) wrapped inside area.
void WritePiece(const TbxRect& area, const char* text, int32_t length, int16_t* h, int16_t* v) {
  const int16_t ascent = MessageMetrics().ascent;
  while (length > 0) {
    int32_t n = FittingBytes(text, length, int16_t(area.right - *h));
    // A character wider than a whole line still goes on a line of its own,
    // so the loop always moves on.
    if (n == 0 && *h == area.left) n = 1;
    if (n > 0) {
      TbxPenMoveTo(*h, int16_t(*v + ascent));
      TbxStringDraw(text, n);
      *h = int16_t(*h + TbxStringWidth(text, n));
      text += n;
      length -= n;
    }
    if (length > 0) NewLine(area, h, v);
  }
}

// Writes the text into area from the position (*h, *v), a new line at each
// carriage return.
void WriteWrapped(const TbxRect& area, const char* text, int32_t length, int16_t* h, int16_t* v) {
  while (true) {
    const char* end = std::find(text, text + length, kReturn);
    WritePiece(area, text, int32_t(end - text), h, v);
    if (end == text + length) return;
    NewLine(area, h, v);
    length -= int32_t(end - text) + 1;
    text = end + 1;
  }
}

TbxRect WindowArea(TbxNativeWindow window) {
  const TbxRect content = TbxWindowContentRect(window);
  return TbxRect{0, 0, int16_t(content.bottom - content.top),
                 int16_t(content.right - content.left)};
}

// The application's message window: brought back when parked far off and
// shown when hidden; the box is made afresh and the text drawn in it.
void WriteToApplicationWindow(const char* text, int32_t length) {
  const TbxNativeWindow window = ApplicationMessageWindow();
  if (window == 0) return;
  const TbxRect content = TbxWindowContentRect(window);
  if (content.left < -kParkedOff || content.left > kParkedOff || content.top < -kParkedOff ||
      content.top > kParkedOff) {
    const TbxRect place = TbxMdiClientRect();
    TbxWindowMove(window, place.left, place.top);
  }
  if (!TbxWindowIsVisible(window)) TbxWindowShow(window);
  UseMessagePort(window);
  const TbxRect area = WindowArea(window);
  const TbxRect box{kBoxTop, kBoxSide, kBoxBottom, int16_t(area.right - kBoxSide)};
  TbxWindowInvalRect(window, box);
  TbxRectErase(box);
  TbxPenSizeSet(2, 2);
  TbxRectFrame(box);
  TbxPenSizeSet(1, 1);
  const TbxRect inner{int16_t(box.top + 2), int16_t(box.left + 2), int16_t(box.bottom - 1),
                      int16_t(box.right - 1)};
  TbxRectFrame(inner);
  // The shadow along the right and bottom edges.
  TbxPenMoveTo(int16_t(box.left + 3), box.bottom);
  TbxPenLineTo(box.right, box.bottom);
  TbxPenLineTo(box.right, int16_t(box.top + 3));
  const TbxRect textArea{int16_t(box.top + kBoxMargin), int16_t(box.left + kBoxMargin),
                         int16_t(box.bottom - kBoxMargin), int16_t(box.right - kBoxMargin)};
  int16_t h = textArea.left, v = textArea.top;
  WriteWrapped(textArea, text, length, &h, &v);
}

}  // namespace

int16_t MessageCharWidth() { return std::max<int16_t>(1, MessageMetrics().widMax); }

int16_t MessageLineHeight() {
  const TbxFontMetrics m = MessageMetrics();
  return std::max<int16_t>(1, int16_t(m.ascent + m.descent + m.leading));
}

MessageState GetMessageState() { return CurrentState(); }
void SetProcessMessageWindow(TbxNativeWindow window) {
  CurrentState() = MessageState{window, 0, 0};
}

void WriteMessage(TbxNativeWindow window, const char* text, int32_t length) {
  MessageState& state = CurrentState();
  const TbxPort saved = TbxPortGet();
  UseMessagePort(window);
  WriteWrapped(WindowArea(window), text, length, &state.h, &state.v);
  TbxPortSet(saved);
}

void CmdMessage(CommandFrame* f, int16_t) {
  unsigned char text[256];
  CmdGetParamPString(f, 1, text);
  const TbxNativeWindow window = CurrentState().window;
  if (window != 0 && TbxWindowPort(window) != 0) {
    WriteMessage(window, reinterpret_cast<const char*>(text + 1), text[0]);
    return;
  }
  const TbxPort saved = TbxPortGet();
  WriteToApplicationWindow(reinterpret_cast<const char*>(text + 1), text[0]);
  TbxPortSet(saved);
}

void CmdGotoXY(CommandFrame* f, int16_t) {
  MessageState& state = CurrentState();
  const int32_t charWidth = MessageCharWidth(), lineHeight = MessageLineHeight();
  int32_t h = std::max<int32_t>(0, CmdGetParamLong(f, 1)) * charWidth;
  int32_t v = std::max<int32_t>(0, CmdGetParamLong(f, 2)) * lineHeight;
  const TbxNativeWindow window = state.window;
  if (window != 0 && TbxWindowPort(window) != 0) {
    const TbxRect area = WindowArea(window);
    if (h + charWidth > area.right)
      h = std::max<int32_t>(0, (area.right / charWidth - 1) * charWidth);
    if (v + lineHeight > area.bottom)
      v = std::max<int32_t>(0, (area.bottom / lineHeight - 1) * lineHeight);
  }
  state.h = int16_t(std::min<int32_t>(h, INT16_MAX));
  state.v = int16_t(std::min<int32_t>(v, INT16_MAX));
}

TbxNativeWindow ApplicationMessageWindow() {
  if (gAppWindow != 0 && TbxWindowPort(gAppWindow) != 0) return gAppWindow;
  const unsigned char title[] = "\x08Messages";
  gAppWindow = TbxWindowNew(TbxMdiClientRect(), title, true, 0, kTbxWindowInFront, false, 0);
  return gAppWindow;
}

void CloseApplicationMessageWindow() {
  if (gAppWindow != 0 && TbxWindowPort(gAppWindow) != 0) TbxWindowDispose(gAppWindow);
  gAppWindow = 0;
}
