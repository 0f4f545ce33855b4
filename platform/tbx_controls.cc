// Control records, their drawing, parts and tracking.
#include "platform/tbx_controls.h"

#include <algorithm>
#include <map>

#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int16_t kArrow = 16;
constexpr int16_t kThumb = 16;
constexpr int16_t kBox = 12;
constexpr int16_t kFontSize = 12;
constexpr TbxColor48 kGray{0x8080, 0x8080, 0x8080};
constexpr TbxColor48 kBlack{0, 0, 0};

struct Control {
  TbxWindow window = 0;
  TbxRect rect{};
  std::string title;
  bool visible = true;
  int16_t value = 0, minimum = 0, maximum = 0;
  int16_t procId = 0;
  int32_t refCon = 0;
  int16_t hilite = 0;
  TbxControlAction action = nullptr;
};

struct State {
  std::map<TbxControl, Control> controls;
  TbxControl next = 1;
};

State& S() {
  static State state;
  return state;
}

Control* Find(TbxControl control) {
  auto it = S().controls.find(control);
  return it == S().controls.end() ? nullptr : &it->second;
}

std::string FromPString(TbxConstPString p) {
  return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : std::string();
}

int16_t Kind(const Control& c) { return int16_t(c.procId & ~8); }
bool IsScrollBar(const Control& c) { return Kind(c) == kTbxScrollBarProc; }
bool Vertical(const TbxRect& r) { return r.bottom - r.top > r.right - r.left; }
bool Has(const TbxRect& r, TbxPoint p) { return r.bottom > r.top && TbxRectHas(r, p); }

// A scroll bar's pieces.
struct Bar {
  TbxRect up{}, down{}, track{}, thumb{};  // thumb empty when there is none
  int32_t start = 0, span = 0;             // where the thumb can lie along the track
};

TbxRect Along(const TbxRect& r, bool vertical, int32_t from, int32_t to) {
  return vertical ? TbxRect{int16_t(from), r.left, int16_t(to), r.right}
                  : TbxRect{r.top, int16_t(from), r.bottom, int16_t(to)};
}

Bar BarOf(const Control& c) {
  const TbxRect& r = c.rect;
  const bool v = Vertical(r);
  const int32_t lo = v ? r.top : r.left;
  const int32_t hi = v ? r.bottom : r.right;
  const int32_t arrow = std::min<int32_t>(kArrow, (hi - lo) / 2);
  Bar b;
  b.up = Along(r, v, lo, lo + arrow);
  b.down = Along(r, v, hi - arrow, hi);
  b.track = Along(r, v, lo + arrow, hi - arrow);
  b.start = lo + arrow;
  b.span = hi - lo - 2 * arrow - kThumb;
  const int32_t range = c.maximum - c.minimum;
  if (range > 0 && b.span >= 0 && c.hilite != kTbxInactiveHilite) {
    const int32_t at = b.start + (c.value - c.minimum) * b.span / range;
    b.thumb = Along(r, v, at, at + kThumb);
  }
  return b;
}

int16_t ScrollPart(const Control& c, TbxPoint p) {
  const Bar b = BarOf(c);
  if (Has(b.up, p)) return kTbxInUpButton;
  if (Has(b.down, p)) return kTbxInDownButton;
  if (b.thumb.bottom <= b.thumb.top || !Has(b.track, p)) return 0;
  if (Has(b.thumb, p)) return kTbxInThumb;
  const bool v = Vertical(c.rect);
  return (v ? p.v < b.thumb.top : p.h < b.thumb.left) ? kTbxInPageUp : kTbxInPageDown;
}

void Triangle(const TbxRect& box, bool vertical, bool first) {
  const int16_t cv = int16_t((box.top + box.bottom) / 2);
  const int16_t ch = int16_t((box.left + box.right) / 2);
  // The pen goes to the tip before the polygon opens: its first point.
  if (vertical) {
    const int16_t tip = int16_t(first ? cv - 4 : cv + 3);
    const int16_t base = int16_t(first ? cv + 3 : cv - 4);
    TbxPenMoveTo(ch, tip);
    TbxPolygonOpen();
    TbxPenLineTo(int16_t(ch - 5), base);
    TbxPenLineTo(int16_t(ch + 5), base);
    TbxPenLineTo(ch, tip);
  } else {
    const int16_t tip = int16_t(first ? ch - 4 : ch + 3);
    const int16_t base = int16_t(first ? ch + 3 : ch - 4);
    TbxPenMoveTo(tip, cv);
    TbxPolygonOpen();
    TbxPenLineTo(base, int16_t(cv - 5));
    TbxPenLineTo(base, int16_t(cv + 5));
    TbxPenLineTo(tip, cv);
  }
  const TbxPolygon poly = TbxPolygonClose();
  TbxPolygonFrame(poly);
}

void DrawScrollBar(const Control& c) {
  const Bar b = BarOf(c);
  const bool v = Vertical(c.rect);
  TbxRectErase(c.rect);
  TbxRectFrame(c.rect);
  const bool active = c.hilite != kTbxInactiveHilite;
  if (b.thumb.bottom > b.thumb.top) {
    const TbxRect inner{int16_t(b.track.top + (v ? 0 : 1)), int16_t(b.track.left + (v ? 1 : 0)),
                        int16_t(b.track.bottom - (v ? 0 : 1)),
                        int16_t(b.track.right - (v ? 1 : 0))};
    TbxRectFill(inner, *TbxQDPattern(TbxQDPatternKind::kGray));
    TbxRectErase(b.thumb);
    TbxRectFrame(b.thumb);
  }
  for (const auto& [box, first, part] :
       {std::tuple{b.up, true, kTbxInUpButton}, std::tuple{b.down, false, kTbxInDownButton}}) {
    TbxRectFrame(box);
    if (active) Triangle(box, v, first);
    if (c.hilite == part)
      TbxRectInvert(TbxRect{int16_t(box.top + 1), int16_t(box.left + 1), int16_t(box.bottom - 1),
                            int16_t(box.right - 1)});
  }
}

void DrawTitle(const Control& c, int16_t h) {
  const int16_t v = int16_t((c.rect.top + c.rect.bottom) / 2 + 4);
  TbxPenMoveTo(h, v);
  TbxStringDraw(c.title.data(), int32_t(c.title.size()));
}

void DrawButtonLike(const Control& c) {
  const TbxRect& r = c.rect;
  TbxRectErase(r);
  TbxTextFont(kTbxSystemFont);
  TbxTextSize(kFontSize);
  TbxTextFace(0);
  const bool inactive = c.hilite == kTbxInactiveHilite;
  if (Kind(c) == kTbxPushButtonProc) {
    TbxRoundRectFrame(r, 16, 16);
    if (inactive) TbxRGBForeColor(kGray);
    const int16_t w = TbxStringWidth(c.title.data(), int32_t(c.title.size()));
    DrawTitle(c, int16_t((r.left + r.right - w) / 2));
    TbxRGBForeColor(kBlack);
    if (c.hilite == kTbxInButton) {
      TbxRoundRectInvert(TbxRect{int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 1),
                                 int16_t(r.right - 1)},
                         14, 14);
    }
    return;
  }
  const int16_t top = int16_t((r.top + r.bottom - kBox) / 2);
  const TbxRect box{top, int16_t(r.left + 2), int16_t(top + kBox), int16_t(r.left + 2 + kBox)};
  if (c.hilite == kTbxInCheckBox) TbxPenSizeSet(2, 2);
  if (Kind(c) == kTbxRadioButtonProc) {
    TbxOvalFrame(box);
    TbxPenReset();
    if (c.value)
      TbxOvalPaint(TbxRect{int16_t(box.top + 3), int16_t(box.left + 3), int16_t(box.bottom - 3),
                           int16_t(box.right - 3)});
  } else {
    TbxRectFrame(box);
    TbxPenReset();
    if (c.value) {
      TbxPenMoveTo(box.left, box.top);
      TbxPenLineTo(int16_t(box.right - 1), int16_t(box.bottom - 1));
      TbxPenMoveTo(int16_t(box.right - 1), box.top);
      TbxPenLineTo(box.left, int16_t(box.bottom - 1));
    }
  }
  if (inactive) TbxRGBForeColor(kGray);
  DrawTitle(c, int16_t(box.right + 5));
  TbxRGBForeColor(kBlack);
}

// The local mouse of the control's window.
TbxPoint LocalMouse(const Control& c) {
  TbxPoint p{};
  TbxMouseGetGlobal(&p);
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(c.window));
  TbxPointGlobalToLocal(&p);
  TbxPortSet(saved);
  return p;
}

TbxPoint ReleasePoint(const Control& c) {
  TbxPoint p{};
  if (!tbx::WaitingMouseUp(&p)) return LocalMouse(c);
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(c.window));
  TbxPointGlobalToLocal(&p);
  TbxPortSet(saved);
  return p;
}

void SetHilite(TbxControl control, Control& c, int16_t part) {
  if (c.hilite == part) return;
  c.hilite = part;
  TbxControlDraw(control);
}

int16_t TrackThumb(TbxControl control, Control& c, TbxPoint start) {
  const Bar b = BarOf(c);
  const bool v = Vertical(c.rect);
  const int32_t grab = (v ? start.v - b.thumb.top : start.h - b.thumb.left);
  TbxPoint p = start;
  while (TbxMouseButtonHeld()) p = LocalMouse(c);
  p = ReleasePoint(c);
  const int32_t at = std::clamp<int32_t>((v ? p.v : p.h) - grab - b.start, 0, b.span);
  const int32_t range = c.maximum - c.minimum;
  TbxControlSetValue(control,
                     int16_t(c.minimum + (b.span > 0 ? (at * range + b.span / 2) / b.span : 0)));
  return kTbxInThumb;
}

}  // namespace

TbxControl TbxControlNew(TbxWindow window, const TbxRect& rect, TbxConstPString title, bool visible,
                         int16_t value, int16_t minimum, int16_t maximum, int16_t procId,
                         int32_t refCon) {
  if (!TbxWindowIsToolbox(window)) return 0;
  Control c;
  c.window = window;
  c.rect = rect;
  c.title = FromPString(title);
  c.visible = visible;
  c.minimum = minimum;
  c.maximum = std::max(minimum, maximum);
  c.value = std::clamp(value, c.minimum, c.maximum);
  c.procId = procId;
  c.refCon = refCon;
  const TbxControl id = S().next++;
  S().controls.emplace(id, c);
  TbxControlDraw(id);
  return id;
}

void TbxControlDispose(TbxControl control) {
  Control* c = Find(control);
  if (!c) return;
  TbxWindowInvalRect(c->window, c->rect);
  S().controls.erase(control);
}

std::vector<TbxControl> TbxControlsOf(TbxWindow window) {
  std::vector<TbxControl> out;
  for (const auto& [id, c] : S().controls) {
    if (c.window == window) out.push_back(id);
  }
  return out;
}

void TbxControlSetVisibility(TbxControl control, bool visible, bool draw) {
  Control* c = Find(control);
  if (!c || c->visible == visible) return;
  c->visible = visible;
  if (!draw) return;
  if (visible) {
    TbxControlDraw(control);
  } else {
    const TbxPort saved = TbxPortGet();
    TbxPortSet(TbxWindowGetPort(c->window));
    TbxRectErase(c->rect);
    TbxPortSet(saved);
  }
  TbxWindowInvalRect(c->window, c->rect);
}

void TbxControlShow(TbxControl control) { TbxControlSetVisibility(control, true, true); }
void TbxControlHide(TbxControl control) { TbxControlSetVisibility(control, false, true); }

bool TbxControlIsVisible(TbxControl control) {
  const Control* c = Find(control);
  return c && c->visible;
}

void TbxControlMove(TbxControl control, int16_t h, int16_t v) {
  Control* c = Find(control);
  if (!c) return;
  c->rect = TbxRectOffsetBy(c->rect, h - c->rect.left, v - c->rect.top);
  TbxControlDraw(control);
}

void TbxControlSize(TbxControl control, int16_t width, int16_t height) {
  Control* c = Find(control);
  if (!c || width < 0 || height < 0) return;
  c->rect.right = int16_t(c->rect.left + width);
  c->rect.bottom = int16_t(c->rect.top + height);
  TbxControlDraw(control);
}

TbxRect TbxControlRect(TbxControl control) {
  const Control* c = Find(control);
  return c ? c->rect : TbxRect{0, 0, 0, 0};
}

void TbxControlSetValue(TbxControl control, int16_t value) {
  Control* c = Find(control);
  if (!c) return;
  const int16_t clamped = std::clamp(value, c->minimum, c->maximum);
  if (clamped == c->value) return;
  c->value = clamped;
  TbxControlDraw(control);
}

int16_t TbxControlGetValue(TbxControl control) {
  const Control* c = Find(control);
  return c ? c->value : int16_t(0);
}

void TbxControlSetMin(TbxControl control, int16_t minimum) {
  Control* c = Find(control);
  if (!c) return;
  c->minimum = minimum;
  c->maximum = std::max(c->maximum, minimum);
  c->value = std::clamp(c->value, c->minimum, c->maximum);
  TbxControlDraw(control);
}

void TbxControlSetMax(TbxControl control, int16_t maximum) {
  Control* c = Find(control);
  if (!c) return;
  c->maximum = std::max(maximum, c->minimum);
  c->value = std::clamp(c->value, c->minimum, c->maximum);
  TbxControlDraw(control);
}

int16_t TbxControlGetMinimum(TbxControl control) {
  const Control* c = Find(control);
  return c ? c->minimum : int16_t(0);
}

int16_t TbxControlGetMaximum(TbxControl control) {
  const Control* c = Find(control);
  return c ? c->maximum : int16_t(0);
}

void TbxControlHilite(TbxControl control, int16_t part) {
  if (Control* c = Find(control)) SetHilite(control, *c, part);
}

int16_t TbxControlGetHilite(TbxControl control) {
  const Control* c = Find(control);
  return c ? c->hilite : int16_t(0);
}

void TbxControlSetTitle(TbxControl control, TbxConstPString title) {
  Control* c = Find(control);
  if (!c) return;
  c->title = FromPString(title);
  TbxControlDraw(control);
}

std::string TbxControlGetTitle(TbxControl control) {
  const Control* c = Find(control);
  return c ? c->title : std::string();
}

int32_t TbxControlGetRefCon(TbxControl control) {
  const Control* c = Find(control);
  return c ? c->refCon : 0;
}

void TbxControlSetAction(TbxControl control, TbxControlAction action) {
  if (Control* c = Find(control)) c->action = action;
}

TbxWindow TbxControlWindow(TbxControl control) {
  const Control* c = Find(control);
  return c ? c->window : 0;
}

TbxNativeWindow TbxControlGetNative(TbxControl) { return 0; }

void TbxControlDraw(TbxControl control) {
  const Control* c = Find(control);
  if (!c || !c->visible) return;
  const TbxPort port = TbxWindowGetPort(c->window);
  if (port == 0) return;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(port);
  TbxPenReset();
  if (IsScrollBar(*c)) {
    DrawScrollBar(*c);
  } else {
    DrawButtonLike(*c);
  }
  TbxPortSet(saved);
}

void TbxControlDrawInCurrentPort(TbxControl control) {
  const Control* c = Find(control);
  if (!c || !c->visible) return;
  TbxPenState pen;
  TbxPenStateGet(&pen);
  TbxPenReset();
  if (IsScrollBar(*c)) {
    DrawScrollBar(*c);
  } else {
    DrawButtonLike(*c);
  }
  TbxPenStateSet(pen);
}

void TbxControlsDraw(TbxWindow window) {
  for (TbxControl control : TbxControlsOf(window)) TbxControlDraw(control);
}

void TbxControlRefresh(TbxControl control) {
  TbxControlDraw(control);
  if (const Control* c = Find(control)) TbxWindowInvalRect(c->window, c->rect);
}

int16_t TbxControlTestPart(TbxControl control, TbxPoint local) {
  const Control* c = Find(control);
  if (!c || !c->visible || c->hilite == kTbxInactiveHilite || !Has(c->rect, local)) return 0;
  if (IsScrollBar(*c)) return ScrollPart(*c, local);
  return Kind(*c) == kTbxPushButtonProc ? kTbxInButton : kTbxInCheckBox;
}

int16_t TbxControlFind(TbxPoint local, TbxWindow window, TbxControl* control) {
  if (control) *control = 0;
  const std::vector<TbxControl> controls = TbxControlsOf(window);
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    if (const int16_t part = TbxControlTestPart(*it, local)) {
      if (control) *control = *it;
      return part;
    }
  }
  return 0;
}

int16_t TbxControlTrack(TbxControl control, TbxPoint start, TbxControlAction action) {
  Control* c = Find(control);
  if (!c) return 0;
  const int16_t part = TbxControlTestPart(control, start);
  if (part == 0) return 0;
  if (part == kTbxInThumb) return TrackThumb(control, *c, start);
  const TbxControlAction act = action ? action : c->action;
  const bool repeats = IsScrollBar(*c);
  SetHilite(control, *c, part);
  if (repeats && act) act(control, part);
  while (TbxMouseButtonHeld()) {
    const bool inside = TbxControlTestPart(control, LocalMouse(*c)) == part;
    SetHilite(control, *c, inside ? part : 0);
    if (inside && repeats && act) act(control, part);
    c = Find(control);  // the action may dispose of it
    if (!c) return 0;
  }
  const bool inside = TbxControlTestPart(control, ReleasePoint(*c)) == part;
  SetHilite(control, *c, 0);
  return inside ? part : 0;
}

namespace tbx {

void ResetControls() { S() = State{}; }

}  // namespace tbx
