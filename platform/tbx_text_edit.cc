// Text-edit records: text with a style per character, line layout, drawing,
// keys, clicks and the text-edit scrap.
#include "platform/tbx_text_edit.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "platform/handle_state_saver.h"
#include "platform/tbx_caret.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_port_state.h"
#include "platform/tbx_caret.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"

namespace {

constexpr OSType kText = TbxFourCC("TEXT");

struct Line {
  int32_t start, end;  // [start, end), a CR included
  int16_t top, ascent, height, width;
};

// What an edit can be undone to.
struct Snapshot {
  std::string text;
  std::vector<TbxTextStyle> styles;
  int32_t start = 0, end = 0;
};

struct Edit {
  std::string text;
  std::vector<TbxTextStyle> styles;  // one per character
  int32_t start = 0, end = 0;
  TbxPort port = 0;
  TbxRect dest{}, view{};
  bool styled = false;
  TbxTextStyle base;      // a plain record's style
  bool haveNull = false;  // the null style waits for the next insertion
  TbxTextStyle nullStyle;
  int16_t align = kTbxAlignLeft;
  int8_t crOnly = 0;  // below 0: lines break only at CRs
  bool active = false;
  tbx::CaretBlink blink;  // the caret's blink while active with no selection
  bool autoView = false;
  std::vector<Line> lines;
  uint32_t lastClick = 0;
  int32_t lastOffset = -10;
  Snapshot undo;
  bool canUndo = false;
  bool typing = false;  // the last change was typed: more typing joins it
};

struct State {
  std::map<TbxTextEdit, Edit> edits;
  TbxTextEdit next = 1;
  std::string scrap;
  std::vector<TbxTextStyle> scrapStyles;  // empty: plain text
  int32_t eraseOff = 0;                   // TbxTextEditEraseOff alive
  int32_t drawOff = 0;                    // TbxTextEditDrawOff alive
};

State& S() {
  static State state;
  return state;
}

Edit* Find(TbxTextEdit edit) {
  auto it = S().edits.find(edit);
  return it == S().edits.end() ? nullptr : &it->second;
}

bool Same(const TbxTextStyle& a, const TbxTextStyle& b) {
  return a.font == b.font && a.face == b.face && a.size == b.size && a.color.red == b.color.red &&
         a.color.green == b.color.green && a.color.blue == b.color.blue;
}

// The style text inserted at the caret takes.
TbxTextStyle InsertionStyle(const Edit& e) {
  if (!e.styled) return e.base;
  if (e.haveNull) return e.nullStyle;
  if (e.start > 0 && size_t(e.start) <= e.styles.size()) return e.styles[size_t(e.start) - 1];
  return e.styles.empty() ? e.base : e.styles.front();
}

int16_t CharWidth(const TbxTextStyle& s, char c) {
  if (c == '\r') return 0;
  return TbxTextWidthOf(s.font, s.size, s.face, &c, 1);
}

void Layout(Edit& e) {
  e.lines.clear();
  const int32_t limit = e.crOnly < 0 ? INT32_MAX : std::max<int32_t>(e.dest.right - e.dest.left, 1);
  const auto n = int32_t(e.text.size());
  int16_t top = e.dest.top;
  int32_t at = 0;
  for (;;) {
    int32_t width = 0, lastSpace = -1, i = at;
    for (; i < n; ++i) {
      const char c = e.text[size_t(i)];
      if (c == '\r') {
        ++i;
        break;
      }
      const int16_t w = CharWidth(e.styles[size_t(i)], c);
      if (width + w > limit && i > at) {
        if (lastSpace >= at) i = lastSpace + 1;
        break;
      }
      if (c == ' ') lastSpace = i;
      width += w;
    }
    Line line{at, i, top, 0, 0, 0};
    int16_t descent = 0, leading = 0;
    const int32_t last = std::max(i, at + 1);
    for (int32_t k = at; k < last; ++k) {
      const TbxTextStyle s = k < n ? e.styles[size_t(k)] : InsertionStyle(e);
      const TbxFontMetrics m = TbxFontMetricsOf(s.font, s.size, s.face);
      line.ascent = std::max(line.ascent, m.ascent);
      descent = std::max(descent, m.descent);
      leading = std::max(leading, m.leading);
      if (k < i) line.width = int16_t(line.width + CharWidth(s, e.text[size_t(k)]));
    }
    line.height = int16_t(line.ascent + descent + leading);
    e.lines.push_back(line);
    top = int16_t(top + line.height);
    at = i;
    if (at >= n) break;
  }
  // A text ending in CR has an empty line after it for the caret.
  if (n > 0 && e.text.back() == '\r') {
    const Line& prev = e.lines.back();
    e.lines.push_back(Line{n, n, int16_t(prev.top + prev.height), prev.ascent, prev.height, 0});
  }
}

int16_t LineLeft(const Edit& e, const Line& line) {
  const int16_t room = int16_t(e.dest.right - e.dest.left - line.width);
  if (e.align == kTbxAlignCenter) return int16_t(e.dest.left + room / 2);
  if (e.align == kTbxAlignRight) return int16_t(e.dest.left + room);
  return e.dest.left;
}

size_t LineOf(const Edit& e, int32_t offset) {
  for (size_t k = 0; k < e.lines.size(); ++k) {
    if (offset < e.lines[k].end || k + 1 == e.lines.size()) {
      if (offset >= e.lines[k].start) return k;
    }
  }
  return e.lines.empty() ? 0 : e.lines.size() - 1;
}

int16_t XOf(const Edit& e, const Line& line, int32_t offset) {
  int16_t x = LineLeft(e, line);
  for (int32_t k = line.start; k < offset && k < line.end; ++k) {
    x = int16_t(x + CharWidth(e.styles[size_t(k)], e.text[size_t(k)]));
  }
  return x;
}

int32_t OffsetAt(const Edit& e, TbxPoint p) {
  if (e.lines.empty()) return 0;
  size_t k = 0;
  while (k + 1 < e.lines.size() && p.v >= e.lines[k].top + e.lines[k].height) ++k;
  const Line& line = e.lines[k];
  int16_t x = LineLeft(e, line);
  int32_t end = line.end;
  if (end > line.start && e.text[size_t(end) - 1] == '\r') --end;
  for (int32_t i = line.start; i < end; ++i) {
    const int16_t w = CharWidth(e.styles[size_t(i)], e.text[size_t(i)]);
    if (p.h < x + w / 2) return i;
    x = int16_t(x + w);
  }
  return end;
}

bool WordChar(char c) { return std::isalnum(uint8_t(c)) || uint8_t(c) >= 0x80; }

void Replace(Edit& e, const std::string& text, const std::vector<TbxTextStyle>* styles) {
  const TbxTextStyle style = InsertionStyle(e);
  e.text.replace(size_t(e.start), size_t(e.end - e.start), text);
  e.styles.erase(e.styles.begin() + e.start, e.styles.begin() + e.end);
  std::vector<TbxTextStyle> added;
  for (size_t i = 0; i < text.size(); ++i) {
    added.push_back(styles && e.styled && i < styles->size() ? (*styles)[i] : style);
  }
  e.styles.insert(e.styles.begin() + e.start, added.begin(), added.end());
  e.start = e.end = e.start + int32_t(text.size());
  if (!text.empty()) e.haveNull = false;
  Layout(e);
}

// Keeps what the record holds before a change, unless the change is typing
// that follows typing (one undo takes back the whole run).
void Remember(Edit& e, bool typing) {
  if (!(typing && e.typing)) {
    e.undo = Snapshot{e.text, e.styles, e.start, e.end};
    e.canUndo = true;
  }
  e.typing = typing;
}

// With automatic scrolling on, the text moves (vertically) until the line
// of offset lies in the view.
void ScrollToOffset(Edit& e, int32_t offset) {
  if (!e.autoView || e.lines.empty()) return;
  const Line& line = e.lines[LineOf(e, offset)];
  int32_t dv = 0;
  if (line.top < e.view.top) {
    dv = e.view.top - line.top;
  } else if (line.top + line.height > e.view.bottom) {
    dv = std::max<int32_t>(e.view.bottom - (line.top + line.height), e.view.top - line.top);
  }
  if (dv == 0) return;
  e.dest.top = int16_t(e.dest.top + dv);
  e.dest.bottom = int16_t(e.dest.bottom + dv);
  Layout(e);
}

void ScrollToSelection(Edit& e) { ScrollToOffset(e, e.end); }

// The line beyond the view's top (above) or bottom edge: where a held mouse
// outside the view reaches in one poll.
int32_t BeyondView(const Edit& e, bool above) {
  size_t first = 0, last = 0;
  for (size_t k = 0; k < e.lines.size(); ++k) {
    const Line& line = e.lines[k];
    if (line.top + line.height <= e.view.top) first = k + 1;
    if (line.top < e.view.bottom) last = k;
  }
  if (above) return first > 0 ? e.lines[first - 1].start : 0;
  return last + 1 < e.lines.size() ? e.lines[last + 1].end : int32_t(e.text.size());
}

// The port's colour and text settings a drawing gives back.
struct PortTextState {
  TbxPortColor fore;
  int16_t font, face, size, mode;
};

void RestoreForeColor(const TbxPortColor& color) {
  switch (color.source) {
    case TbxColorSource::kClassic: TbxForeColorIndexed(color.index); break;
    case TbxColorSource::kPalette: TbxPaletteForeColor(int16_t(color.index)); break;
    default: TbxRGBForeColor(color.rgb); break;
  }
}

void Draw(TbxTextEdit id, const TbxRect* within) {
  Edit* e = Find(id);
  if (!e || !e->port || !TbxPortExists(e->port)) return;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(e->port);
  const TbxRegion oldClip = TbxPortGetClip();
  TbxRegion clip = TbxRegion::FromRect(e->view);
  if (within) clip = TbxRegionIntersect(clip, TbxRegion::FromRect(*within));
  TbxPortSetClip(TbxRegionIntersect(clip, oldClip));
  // The record draws with its own pen and text settings and gives the port
  // back as it found them, so that a caller drawing around it (a chart's
  // labels, in their colour) goes on with its own.
  const tbx::PortRecord* port = tbx::CurrentPortRecord();
  const PortTextState text{port->fore, port->txFont, port->txFace, port->txSize, port->txMode};
  TbxPenState pen{};
  TbxPenStateGet(&pen);
  TbxPenReset();
  if (S().eraseOff == 0) TbxRectErase(e->view);
  TbxTextMode(kTbxSrcOr);
  for (const Line& line : e->lines) {
    TbxPenMoveTo(LineLeft(*e, line), int16_t(line.top + line.ascent));
    for (int32_t k = line.start; k < line.end;) {
      int32_t run = k;
      while (run < line.end && Same(e->styles[size_t(run)], e->styles[size_t(k)]) &&
             e->text[size_t(run)] != '\r') {
        ++run;
      }
      if (run == k) {
        ++k;
        continue;
      }
      const TbxTextStyle& s = e->styles[size_t(k)];
      TbxTextFont(s.font);
      TbxTextFace(s.face);
      TbxTextSize(s.size);
      // A plain record has no colour of its own: it draws in the port's.
      if (e->styled) TbxRGBForeColor(s.color);
      else RestoreForeColor(text.fore);
      TbxStringDraw(e->text.data() + k, run - k);
      k = run;
    }
  }
  TbxRGBForeColor(TbxColor48{0, 0, 0});
  if (e->active) {
    if (e->start == e->end && e->blink.Shown()) {
      const Line& line = e->lines[LineOf(*e, e->start)];
      const int16_t x = XOf(*e, line, e->start);
      TbxPenMoveTo(x, line.top);
      TbxPenLineTo(x, int16_t(line.top + line.height - 1));
    } else {
      for (const Line& line : e->lines) {
        const int32_t a = std::max(e->start, line.start);
        const int32_t b = std::min(e->end, line.end);
        if (a >= b) continue;
        TbxRectInvert(TbxRect{
            line.top, XOf(*e, line, a), int16_t(line.top + line.height),
            b == line.end && e->text[size_t(b) - 1] == '\r' ? e->dest.right : XOf(*e, line, b)});
      }
    }
  }
  RestoreForeColor(text.fore);
  TbxTextFont(text.font);
  TbxTextFace(text.face);
  TbxTextSize(text.size);
  TbxTextMode(text.mode);
  TbxPenStateSet(pen);
  TbxPortSetClip(oldClip);
  TbxPortSet(saved);
}

TbxTextEdit Make(const TbxRect& dest, const TbxRect& view, bool styled, bool draws) {
  Edit e;
  if (draws) {
    const tbx::PortRecord* p = tbx::CurrentPortRecord();
    if (!p) return 0;
    e.port = TbxPortGet();
    e.base = TbxTextStyle{p->txFont, p->txFace, p->txSize, TbxColor48{0, 0, 0}};
  }
  e.dest = dest;
  e.view = view;
  e.styled = styled;
  Layout(e);
  const TbxTextEdit id = S().next++;
  S().edits.emplace(id, std::move(e));
  return id;
}

bool SameStyle(const TbxTextStyle& a, const TbxTextStyle& b) {
  return a.font == b.font && a.face == b.face && a.size == b.size && a.color.red == b.color.red &&
         a.color.green == b.color.green && a.color.blue == b.color.blue;
}

// Each run's style over its characters of styles (runs in order of start).
void FillRuns(const std::vector<TbxStyleRun>& runs, std::vector<TbxTextStyle>* styles) {
  const auto n = int32_t(styles->size());
  for (size_t r = 0; r < runs.size(); ++r) {
    const int32_t from = std::clamp(runs[r].start, 0, n);
    const int32_t to = r + 1 < runs.size() ? std::clamp(runs[r + 1].start, from, n) : n;
    std::fill(styles->begin() + from, styles->begin() + to, runs[r].style);
  }
}

// Every change of the record comes here: a caret placed or moved by it shows
// at once, and blinks from then on.
void Redraw(TbxTextEdit id) {
  if (Edit* e = Find(id)) e->blink.Restart();
  if (S().drawOff == 0) Draw(id, nullptr);
}

bool CaretBlinks(const Edit& e) { return e.active && e.start == e.end; }

}  // namespace

TbxTextEdit TbxTextEditNew(const std::string& text) {
  const TbxTextEdit id = Make(TbxRect{0, 0, 0, 0}, TbxRect{0, 0, 0, 0}, false, false);
  Edit& e = *Find(id);
  e.text = text;
  e.styles.assign(text.size(), e.base);
  e.start = e.end = int32_t(text.size());
  Layout(e);
  return id;
}

TbxTextEdit TbxTextEditNewPlain(const TbxRect& dest, const TbxRect& view) {
  return Make(dest, view, false, true);
}

TbxTextEdit TbxTextEditNewStyled(const TbxRect& dest, const TbxRect& view) {
  return Make(dest, view, true, true);
}

void TbxTextEditDispose(TbxTextEdit edit) { S().edits.erase(edit); }

void TbxTextEditSetPort(TbxTextEdit edit, TbxPort port) {
  Edit* e = Find(edit);
  if (!e) return;
  e->port = port;
  Layout(*e);
}

TbxPort TbxTextEditGetPort(TbxTextEdit edit) {
  const Edit* e = Find(edit);
  return e ? e->port : 0;
}

void TbxTextEditGetRects(TbxTextEdit edit, TbxRect* dest, TbxRect* view) {
  const Edit* e = Find(edit);
  *dest = e ? e->dest : TbxRect{};
  *view = e ? e->view : TbxRect{};
}

void TbxTextEditSetRects(const TbxRect& dest, const TbxRect& view, TbxTextEdit edit) {
  Edit* e = Find(edit);
  if (!e) return;
  e->dest = dest;
  e->view = view;
  Layout(*e);
}

TbxTextEditEraseOff::TbxTextEditEraseOff() { ++S().eraseOff; }
TbxTextEditEraseOff::~TbxTextEditEraseOff() {
  if (S().eraseOff > 0) --S().eraseOff;
}
TbxTextEditDrawOff::TbxTextEditDrawOff() { ++S().drawOff; }
TbxTextEditDrawOff::~TbxTextEditDrawOff() {
  if (S().drawOff > 0) --S().drawOff;
}

void TbxTextEditSetText(TbxTextEdit edit, const char* text, int32_t length) {
  Edit* e = Find(edit);
  if (!e || length < 0 || (length > 0 && !text)) return;
  e->start = 0;
  e->end = int32_t(e->text.size());
  e->haveNull = false;
  e->canUndo = e->typing = false;
  Replace(*e, std::string(text ? text : "", size_t(length)), nullptr);
  Redraw(edit);
}

std::string TbxTextEditText(TbxTextEdit edit) {
  const Edit* e = Find(edit);
  return e ? e->text : std::string();
}

void TbxTextEditSetSelection(TbxTextEdit edit, int32_t start, int32_t end) {
  Edit* e = Find(edit);
  if (!e) return;
  const auto size = int32_t(e->text.size());
  e->start = std::clamp(start, 0, size);
  e->end = std::clamp(end, e->start, size);
  e->haveNull = false;
  e->typing = false;
  ScrollToSelection(*e);
  Redraw(edit);
}

void TbxTextEditGetSelection(TbxTextEdit edit, int32_t* start, int32_t* end) {
  const Edit* e = Find(edit);
  if (start) *start = e ? e->start : 0;
  if (end) *end = e ? e->end : 0;
}

void TbxTextEditKey(uint8_t character, TbxTextEdit edit) {
  Edit* e = Find(edit);
  if (!e) return;
  const auto size = int32_t(e->text.size());
  const bool arrow = character >= 28 && character <= 31;
  if (arrow) {
    e->typing = false;
  } else if (character != 8 || e->start != e->end || e->start > 0) {
    Remember(*e, true);
  }
  switch (character) {
    case 8:
      if (e->start == e->end && e->start > 0) --e->start;
      Replace(*e, std::string(), nullptr);
      break;
    case 28: e->start = e->end = e->start == e->end ? std::max(e->start - 1, 0) : e->start; break;
    case 29: e->start = e->end = e->start == e->end ? std::min(e->end + 1, size) : e->end; break;
    case 30:
    case 31: {
      const size_t k = LineOf(*e, e->start);
      const size_t to =
          character == 30 ? (k > 0 ? k - 1 : 0) : std::min(k + 1, e->lines.size() - 1);
      const Line& line = e->lines[k];
      const TbxPoint p{int16_t(e->lines[to].top + 1), XOf(*e, line, e->start)};
      e->start = e->end = OffsetAt(*e, p);
      break;
    }
    default: Replace(*e, std::string(1, char(character)), nullptr); break;
  }
  ScrollToSelection(*e);
  Redraw(edit);
}

void TbxTextEditClick(TbxPoint local, bool extend, TbxTextEdit edit) {
  Edit* e = Find(edit);
  if (!e) return;
  const int32_t at = OffsetAt(*e, local);
  const uint32_t now = TbxTickCount();
  const bool twice =
      !extend && now - e->lastClick <= TbxDoubleClickTicks() && std::abs(at - e->lastOffset) <= 1;
  e->lastClick = now;
  e->lastOffset = at;
  e->haveNull = false;
  if (twice) {
    int32_t a = at, b = at;
    while (a > 0 && WordChar(e->text[size_t(a) - 1])) --a;
    while (size_t(b) < e->text.size() && WordChar(e->text[size_t(b)])) ++b;
    e->start = a;
    e->end = b;
    e->lastClick = 0;  // a third click starts again
  } else if (extend) {
    if (at < e->start) e->start = at;
    else e->end = at;
  } else {
    e->start = e->end = at;
  }
  e->typing = false;
  Redraw(edit);
  // While the button is held the selection follows the mouse from where it
  // was pressed, the text scrolling when the mouse leaves the view.
  const int32_t anchor = twice ? e->start : extend ? (at < e->end ? e->end : e->start) : at;
  while (TbxMouseButtonHeld()) {
    Edit* held = Find(edit);
    if (!held || !held->port || !TbxPortExists(held->port)) return;
    const TbxPort saved = TbxPortGet();
    TbxPortSet(held->port);
    TbxPoint p{};
    TbxMouseGetLocal(&p);
    TbxPortSet(saved);
    const bool outside = p.v < held->view.top || p.v >= held->view.bottom;
    const int32_t to =
        held->autoView && outside ? BeyondView(*held, p.v < held->view.top) : OffsetAt(*held, p);
    held->start = std::min(anchor, to);
    held->end = std::max(anchor, to);
    ScrollToOffset(*held, to);
    Redraw(edit);
  }
}

void TbxTextEditInsert(const char* text, int32_t length, TbxTextEdit edit) {
  Edit* e = Find(edit);
  if (!e || length <= 0 || !text) return;
  Remember(*e, false);
  e->end = e->start;
  Replace(*e, std::string(text, size_t(length)), nullptr);
  ScrollToSelection(*e);
  Redraw(edit);
}

void TbxTextEditDelete(TbxTextEdit edit) {
  Edit* e = Find(edit);
  if (!e) return;
  Remember(*e, false);
  Replace(*e, std::string(), nullptr);
  ScrollToSelection(*e);
  Redraw(edit);
}

void TbxTextEditCopy(TbxTextEdit edit) {
  const Edit* e = Find(edit);
  if (!e) return;
  S().scrap = e->text.substr(size_t(e->start), size_t(e->end - e->start));
  S().scrapStyles.clear();
  if (e->styled) S().scrapStyles.assign(e->styles.begin() + e->start, e->styles.begin() + e->end);
}

void TbxTextEditCut(TbxTextEdit edit) {
  TbxTextEditCopy(edit);
  TbxTextEditDelete(edit);
}

void TbxTextEditPaste(TbxTextEdit edit) {
  Edit* e = Find(edit);
  if (!e) return;
  const std::vector<TbxTextStyle> styles = S().scrapStyles;
  Remember(*e, false);
  Replace(*e, S().scrap, styles.empty() ? nullptr : &styles);
  ScrollToSelection(*e);
  Redraw(edit);
}

std::vector<TbxStyleRun> TbxTextEditGetStyleScrap(TbxTextEdit edit) {
  std::vector<TbxStyleRun> runs;
  const Edit* e = Find(edit);
  if (!e) return runs;
  if (!e->styled || e->start == e->end) {
    runs.push_back({0, InsertionStyle(*e)});
    return runs;
  }
  for (int32_t i = e->start; i < e->end; ++i) {
    const TbxTextStyle& s = e->styles[size_t(i)];
    if (runs.empty() || !SameStyle(runs.back().style, s)) runs.push_back({i - e->start, s});
  }
  return runs;
}

void TbxTextEditStyleInsert(const char* text, int32_t length, const std::vector<TbxStyleRun>& runs,
                            TbxTextEdit edit) {
  Edit* e = Find(edit);
  if (!e || length <= 0 || !text) return;
  std::vector<TbxTextStyle> styles(size_t(length), InsertionStyle(*e));
  FillRuns(runs, &styles);
  Remember(*e, false);
  e->end = e->start;
  Replace(*e, std::string(text, size_t(length)), &styles);
  ScrollToSelection(*e);
  Redraw(edit);
}

void TbxTextEditSetStyleScrap(int32_t start, int32_t end, const std::vector<TbxStyleRun>& runs,
                              bool redraw, TbxTextEdit edit) {
  Edit* e = Find(edit);
  if (!e || !e->styled) return;
  const auto size = int32_t(e->text.size());
  start = std::clamp(start, 0, size);
  end = std::clamp(end, start, size);
  std::vector<TbxTextStyle> styles(e->styles.begin() + start, e->styles.begin() + end);
  FillRuns(runs, &styles);
  std::copy(styles.begin(), styles.end(), e->styles.begin() + start);
  Layout(*e);
  if (redraw) Redraw(edit);
}

void TbxTextEditUndo(TbxTextEdit edit) {
  Edit* e = Find(edit);
  if (!e || !e->canUndo) return;
  Snapshot now{e->text, e->styles, e->start, e->end};
  e->text = std::move(e->undo.text);
  e->styles = std::move(e->undo.styles);
  e->start = e->undo.start;
  e->end = e->undo.end;
  e->undo = std::move(now);
  e->typing = false;
  e->haveNull = false;
  Layout(*e);
  ScrollToSelection(*e);
  Redraw(edit);
}

bool TbxTextEditCanUndo(TbxTextEdit edit) {
  const Edit* e = Find(edit);
  return e && e->canUndo;
}

OSErr TbxTextEditToScrap() {
  TbxClipboardClear();
  return TbxClipboardPut(int32_t(S().scrap.size()), kText, S().scrap.data());
}

OSErr TbxTextEditFromScrap() {
  const TbxHandle h = TbxHandleNew(0);
  if (!h) return kMemFullErr;
  const int32_t length = TbxClipboardGet(h, kText, nullptr);
  if (length >= 0) {
    HandleStateSaver saver(h);
    S().scrap.assign(saver.as<const char>(), size_t(length));
    S().scrapStyles.clear();
  }
  TbxHandleDispose(h);
  return length < 0 ? OSErr(length) : OSErr(kNoErr);
}

void TbxTextEditSetStyle(int16_t mode, const TbxTextStyle& style, bool redraw, TbxTextEdit edit) {
  Edit* e = Find(edit);
  if (!e || !e->styled) return;
  auto apply = [&](TbxTextStyle& s) {
    if (mode & kTbxDoFont) s.font = style.font;
    if (mode & kTbxDoFace) {
      s.face = (mode & kTbxDoToggle) ? int16_t(s.face ^ style.face) : style.face;
    }
    if (mode & kTbxDoSize) s.size = style.size;
    if (mode & kTbxAddSize) s.size = int16_t(std::max(1, s.size + style.size));
    if (mode & kTbxDoColor) s.color = style.color;
  };
  if (e->start == e->end) {
    e->nullStyle = InsertionStyle(*e);
    apply(e->nullStyle);
    e->haveNull = true;
  } else {
    for (int32_t k = e->start; k < e->end; ++k) apply(e->styles[size_t(k)]);
  }
  Layout(*e);
  if (redraw) Redraw(edit);
}

TbxTextStyle TbxTextEditStyleAt(TbxTextEdit edit, int32_t offset) {
  const Edit* e = Find(edit);
  if (!e) return TbxTextStyle{};
  if (offset >= 0 && size_t(offset) < e->styles.size()) return e->styles[size_t(offset)];
  return InsertionStyle(*e);
}

bool TbxTextEditContinuousStyle(int16_t mode, TbxTextStyle* style, TbxTextEdit edit) {
  const Edit* e = Find(edit);
  if (!e) return false;
  const TbxTextStyle first = e->start < e->end ? e->styles[size_t(e->start)] : InsertionStyle(*e);
  if (style) *style = first;
  for (int32_t k = e->start; k < e->end; ++k) {
    const TbxTextStyle& s = e->styles[size_t(k)];
    if (((mode & kTbxDoFont) && s.font != first.font) ||
        ((mode & kTbxDoFace) && s.face != first.face) ||
        ((mode & kTbxDoSize) && s.size != first.size) ||
        ((mode & kTbxDoColor) &&
         !Same(TbxTextStyle{0, 0, 0, s.color}, TbxTextStyle{0, 0, 0, first.color}))) {
      return false;
    }
  }
  return true;
}

void TbxTextEditSetAlign(int16_t align, TbxTextEdit edit) {
  if (Edit* e = Find(edit)) e->align = align;
}

int16_t TbxTextEditGetAlign(TbxTextEdit edit) {
  const Edit* e = Find(edit);
  return e ? e->align : int16_t(kTbxAlignLeft);
}

void TbxTextEditSetCrOnly(int8_t value, TbxTextEdit edit) {
  if (Edit* e = Find(edit)) {
    e->crOnly = value;
    Layout(*e);
  }
}

int8_t TbxTextEditGetCrOnly(TbxTextEdit edit) {
  const Edit* e = Find(edit);
  return e ? e->crOnly : 0;
}

bool TbxTextEditIsStyled(TbxTextEdit edit) {
  const Edit* e = Find(edit);
  return e != nullptr && e->styled;
}

// Only a change of state is drawn: a dialog activated again (each time its
// modal step starts over) draws nothing.
void TbxTextEditActivate(TbxTextEdit edit) {
  Edit* e = Find(edit);
  if (e == nullptr || e->active) return;
  e->active = true;
  Redraw(edit);
}

void TbxTextEditDeactivate(TbxTextEdit edit) {
  Edit* e = Find(edit);
  if (e == nullptr || !e->active) return;
  e->active = false;
  Redraw(edit);
}

void TbxTextEditIdle(TbxTextEdit edit) {
  if (TbxTextEditCaretStep(edit) && S().drawOff == 0) Draw(edit, nullptr);
}

bool TbxTextEditCaretStep(TbxTextEdit edit) {
  Edit* e = Find(edit);
  return e != nullptr && CaretBlinks(*e) && e->blink.Step();
}

void TbxTextEditRecalc(TbxTextEdit edit) {
  if (Edit* e = Find(edit)) Layout(*e);
}

void TbxTextEditUpdate(const TbxRect& rect, TbxTextEdit edit) { Draw(edit, &rect); }

int32_t TbxTextEditLineCount(TbxTextEdit edit) {
  const Edit* e = Find(edit);
  return e ? int32_t(e->lines.size()) : 0;
}

int32_t TbxTextEditGetHeight(int32_t endLine, int32_t startLine, TbxTextEdit edit) {
  const Edit* e = Find(edit);
  if (!e) return 0;
  if (endLine < startLine) std::swap(endLine, startLine);
  int32_t height = 0;
  for (int32_t k = std::max(startLine, 1); k <= endLine && size_t(k) <= e->lines.size(); ++k) {
    height += e->lines[size_t(k) - 1].height;
  }
  return height;
}

std::vector<int32_t> TbxTextEditLineStarts(TbxTextEdit edit) {
  const Edit* e = Find(edit);
  if (!e) return {};
  std::vector<int32_t> starts;
  starts.reserve(e->lines.size() + 1);
  for (const Line& line : e->lines) starts.push_back(line.start);
  starts.push_back(int32_t(e->text.size()));
  return starts;
}

TbxPoint TbxTextEditGetPoint(int32_t offset, TbxTextEdit edit) {
  const Edit* e = Find(edit);
  if (!e || e->lines.empty()) return TbxPoint{0, 0};
  const int32_t at = std::clamp<int32_t>(offset, 0, int32_t(e->text.size()));
  const Line& line = e->lines[LineOf(*e, at)];
  return TbxPoint{int16_t(line.top + line.ascent), XOf(*e, line, at)};
}

void TbxTextEditAutoView(bool on, TbxTextEdit edit) {
  if (Edit* e = Find(edit)) e->autoView = on;
}

bool TbxTextEditAutoViewIsOn(TbxTextEdit edit) {
  const Edit* e = Find(edit);
  return e && e->autoView;
}

namespace tbx {

std::string TextEditScrap() { return S().scrap; }
void ResetTextEdit() { S() = State{}; }

}  // namespace tbx
