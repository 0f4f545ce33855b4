// Clipboard text through the CLIPBOARD selection, both ways.
//
// Out: when the program puts text on the system clipboard the window takes
// the selection and answers requests for TARGETS and UTF8_STRING with that
// text alone; nothing else of the program is given.  In: when another
// client takes the selection (or the window gets the focus back) the text is
// asked for as UTF8_STRING; only text comes in, at most 1 MB in one piece
// (incremental transfers are refused), with invalid UTF-8 replaced, and it
// enters the system clipboard as UTF-16 text (and as UTF-8 text with LF
// line ends for the scrap's 'TEXT').  Nothing another client sends is run
// or opened.
#include <X11/Xatom.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/tbx_clipboard.h"
#include "platform/x11/x11_internal.h"
#include "platform/x11/x11_selection.h"

namespace {

using tbx::x11::Conn;

constexpr size_t kMaxIncomingBytes = size_t(1) << 20;
constexpr uint64_t kOwnerCheckMs = 250;
constexpr char32_t kReplacement = 0xFFFD;

struct Selection {
  Atom clipboard = 0, utf8 = 0, targets = 0, property = 0;
  std::string ownText;  // UTF-8, while the window owns the selection
  bool owner = false;
  uint32_t seenCount = 0;
  Window seenOwner = None;
  uint64_t lastCheckMs = 0;
};

Selection& S() {
  static Selection selection;
  return selection;
}

uint64_t NowMs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(char(c));
  } else if (c < 0x800) {
    out->push_back(char(0xC0 | c >> 6));
    out->push_back(char(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(char(0xE0 | c >> 12));
    out->push_back(char(0x80 | (c >> 6 & 0x3F)));
    out->push_back(char(0x80 | (c & 0x3F)));
  } else {
    out->push_back(char(0xF0 | c >> 18));
    out->push_back(char(0x80 | (c >> 12 & 0x3F)));
    out->push_back(char(0x80 | (c >> 6 & 0x3F)));
    out->push_back(char(0x80 | (c & 0x3F)));
  }
}

std::string Utf16ToUtf8(const std::vector<uint8_t>& bytes) {
  std::string out;
  const size_t units = bytes.size() / 2;
  auto unit = [&](size_t i) { return char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8); };
  for (size_t i = 0; i < units; ++i) {
    char32_t c = unit(i);
    if (c == 0) break;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(++i) - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = kReplacement;
    }
    AppendUtf8(c, &out);
  }
  return out;
}

// Line ends as X11 clients read them: CR LF (the clipboard's native text)
// and a lone CR each become one LF.
std::string WithLfLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out.push_back(text[i]);
      continue;
    }
    out.push_back('\n');
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

// The program's text on the system clipboard, as UTF-8 with LF line ends;
// false for none.
bool ProgramText(std::string* text) {
  std::vector<uint8_t> data;
  if (TbxSystemClipboardGet(kTbxCfUnicodeText, &data)) {
    *text = WithLfLineEnds(Utf16ToUtf8(data));
    return true;
  }
  if (!TbxSystemClipboardGet(kTbxCfText, &data)) return false;
  text->assign(data.begin(), data.end());
  if (const size_t nul = text->find('\0'); nul != std::string::npos) text->resize(nul);
  *text = WithLfLineEnds(*text);
  return true;
}

void Own() {
  Display* d = Conn().display;
  XSetSelectionOwner(d, S().clipboard, Conn().window, Conn().lastEventTime);
  S().owner = XGetSelectionOwner(d, S().clipboard) == Conn().window;
  S().seenOwner = S().owner ? Conn().window : None;
}

void Ask() {
  XConvertSelection(Conn().display, S().clipboard, S().utf8, S().property, Conn().window,
                    CurrentTime);
  XFlush(Conn().display);
}

void Answer(const XSelectionRequestEvent& request) {
  Display* d = Conn().display;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = d;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = None;
  const Atom property = request.property == None ? request.target : request.property;
  long maxRequest = XExtendedMaxRequestSize(d);
  if (maxRequest == 0) maxRequest = XMaxRequestSize(d);
  const size_t limit = size_t(maxRequest) * 4 - 64;
  if (request.selection == S().clipboard && S().owner) {
    if (request.target == S().targets) {
      Atom list[] = {S().targets, S().utf8};
      XChangeProperty(d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(list), 2);
      reply.property = property;
    } else if (request.target == S().utf8 && S().ownText.size() <= limit) {
      XChangeProperty(d, request.requestor, property, S().utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(S().ownText.data()),
                      int(S().ownText.size()));
      reply.property = property;
    }
  }
  XSendEvent(d, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(d);
}

void Take(const uint8_t* bytes, size_t length) {
  std::u16string wide;
  std::string text;
  tbx::DecodeUtf8Replacing(bytes, length, &wide, &text);
  std::vector<uint8_t> units;
  for (char16_t u : wide) units.push_back(uint8_t(u)), units.push_back(uint8_t(u >> 8));
  units.push_back(0), units.push_back(0);
  tbx::ClipboardSetByOtherProgram(kTbxCfUnicodeText, units.data(), int32_t(units.size()));
  TbxSystemClipboardSet(kTbxCfText, text.data(), int32_t(text.size()));
  S().seenCount = TbxSystemClipboardChangeCount();
}

void Receive(const XSelectionEvent& e) {
  if (e.selection != S().clipboard || e.property == None) return;
  Display* d = Conn().display;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int got =
      XGetWindowProperty(d, Conn().window, e.property, 0, long(kMaxIncomingBytes / 4 + 1), True,
                         AnyPropertyType, &type, &format, &items, &after, &data);
  if (got == Success && type == S().utf8 && format == 8 && after == 0 &&
      items <= kMaxIncomingBytes) {
    Take(data, items);
  } else if (got == Success) {
    // Too big, incremental or not text: nothing is taken.
    XDeleteProperty(d, Conn().window, e.property);
  }
  if (data) XFree(data);
}

}  // namespace

namespace tbx {

void DecodeUtf8Replacing(const uint8_t* bytes, size_t length, std::u16string* wide,
                         std::string* text) {
  for (size_t i = 0; i < length;) {
    const uint8_t c = bytes[i];
    size_t extra = 0;
    char32_t v = c, least = 0;
    if (c >= 0xC2 && c <= 0xDF) extra = 1, v = c & 0x1F, least = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) extra = 2, v = c & 0x0F, least = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3, v = c & 0x07, least = 0x10000;
    else if (c >= 0x80) v = kReplacement;
    size_t k = 1;
    for (; k <= extra && i + k < length && (bytes[i + k] & 0xC0) == 0x80; ++k) {
      v = v << 6 | (bytes[i + k] & 0x3F);
    }
    if (k <= extra || v < least || v > 0x10FFFF || (v >= 0xD800 && v < 0xE000)) {
      // A sequence cut short or ill-formed: one replacement for what was read.
      v = kReplacement;
    }
    i += k;
    if (v == 0) continue;
    // Line ends become LF for the UTF-8 text, CR LF counting once.
    if (v == '\r') {
      if (i < length && bytes[i] == '\n') ++i;
      v = '\n';
    }
    if (v >= 0x10000) {
      wide->push_back(char16_t(0xD800 + ((v - 0x10000) >> 10)));
      wide->push_back(char16_t(0xDC00 + ((v - 0x10000) & 0x3FF)));
    } else {
      wide->push_back(char16_t(v));
    }
    AppendUtf8(v, text);
  }
}

}  // namespace tbx

namespace tbx::x11 {

void SelectionOpen() {
  Display* d = Conn().display;
  S() = Selection{};
  S().clipboard = XInternAtom(d, "CLIPBOARD", False);
  S().utf8 = XInternAtom(d, "UTF8_STRING", False);
  S().targets = XInternAtom(d, "TARGETS", False);
  S().property = XInternAtom(d, "QZ_CLIPBOARD", False);
  S().seenCount = TbxSystemClipboardChangeCount();
  // What another client holds now is the clipboard's at the start.
  S().seenOwner = XGetSelectionOwner(d, S().clipboard);
  if (S().seenOwner != None) Ask();
}

void SelectionClose() { S() = Selection{}; }

bool SelectionEvent(const XEvent& event) {
  switch (event.type) {
    case SelectionClear:
      if (event.xselectionclear.selection == S().clipboard) {
        S().owner = false;
        S().ownText.clear();
        S().seenOwner = None;
      }
      return true;
    case SelectionRequest: Answer(event.xselectionrequest); return true;
    case SelectionNotify: Receive(event.xselection); return true;
    default: return false;
  }
}

void SelectionPoll(uint32_t /*now*/) {
  Selection& s = S();
  if (TbxSystemClipboardChangeCount() != s.seenCount) {
    s.seenCount = TbxSystemClipboardChangeCount();
    std::string text;
    if (ProgramText(&text)) {
      s.ownText = std::move(text);
      Own();
    } else if (s.owner) {
      XSetSelectionOwner(Conn().display, s.clipboard, None, Conn().lastEventTime);
      s.owner = false;
      s.ownText.clear();
    }
  }
  const uint64_t now = NowMs();
  if (now - s.lastCheckMs < kOwnerCheckMs) return;
  s.lastCheckMs = now;
  const Window owner = XGetSelectionOwner(Conn().display, s.clipboard);
  if (owner != None && owner != Conn().window && owner != s.seenOwner) Ask();
  s.seenOwner = owner;
}

void SelectionFocusIn() {
  const Window owner = XGetSelectionOwner(Conn().display, S().clipboard);
  if (owner != None && owner != Conn().window) Ask();
}

}  // namespace tbx::x11
