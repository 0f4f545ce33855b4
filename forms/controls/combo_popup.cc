#include "forms/controls/combo_popup.h"

#include "forms/controls/control_entry.h"

#include <algorithm>
#include <cstring>

#include "drawing/appearance/element_drawing.h"
#include "drawing/looks/appearance_manager.h"
#include "drawing/looks/look_handler.h"
#include "drawing/painters/vpainter.h"
#include "drawing/services/drawing_services.h"
#include "forms/context/form_context.h"
#include "forms/context/form_window.h"
#include "forms/controls/combo_box.h"
#include "forms/controls/control_clicks.h"
#include "forms/controls/control_drawing.h"
#include "forms/controls/form_control.h"
#include "forms/objects/object_drawing.h"
#include "forms/objects/object_lists.h"
#include "language/values/array_elements.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_events.h"
#include "resources/runtime/text_compare.h"

namespace {

constexpr int32_t kListHeight = 120;
constexpr int32_t kTypedLimit = 10;
// Keys 46 ticks or more apart start the type-ahead anew in the open list;
// on a closed object more than 45 do (the same rule).
constexpr uint32_t kTypeAheadTicks = 46;
constexpr int16_t kArrowWidth = 16;
constexpr int16_t kScrollBarWidth = 16;
constexpr int16_t kPopupMenuId = 990;
constexpr int16_t kPopupWindowProc = 34;
constexpr int32_t kPopupRefCon = -1111;
constexpr int32_t kVarModified = 114;
constexpr uint8_t kEnter = 3, kBackspace = 8, kReturn = 13, kEscape = 27, kLeft = 28, kRight = 29,
                  kUp = 30, kDown = 31, kDelete = 127;
constexpr uint32_t kOptionArrowsStep = 0x20000;  // option bit 17: arrows step, never open

bool IsPopupArrayType(uint8_t t) { return (t >= 14 && t <= 18) || t == 21; }

bool ReadArray(VFormObject_Control* c, ValueCell* out) {
  if (c->LacksValue()) return false;
  return c->PeekVariableValue(out, nullptr) && IsPopupArrayType(out->type);
}

void Format(VFormObject_Control* c, unsigned char out[256]) { c->GetFormat(out); }

std::string ElementText(const ValueCell& array, TbxConstPString format, int32_t n) {
  std::string text;
  GetObjectDisplayText(format, n, array, &text);
  return text;
}

void SetModified(VFormObject_Control* c) {
  const uint8_t on = 1;
  ObjPutBytes(c->record(), kVarModified, &on, 1);
}

// Element n becomes the current one and is stored; a combo box also takes
// it as its text (element 0).
void StoreChoice(VFormObject_Control* c, ValueCell& array, int32_t n) {
  SetCellCurrent(array, int16_t(n));
  if (c->SubKind() == 25 && n >= 1) {
    ValueCell e;
    ArrayGetElement(&array, n, 0, true, &e);
    ArraySetElementAt(&array, 0, 0, &e);
    ValueClear(&e);
    SetModified(c);
  }
  c->ReplaceValue(&array);
  c->InvalidateIfShown(false);
}

void SetObjectFont(VFormObject_Control* c) {
  const TbxHandle rec = c->record();
  const int16_t size = ObjGet16(rec, kVarFontSize);
  TbxTextFont(ObjGet16(rec, kVarFontNumber));
  TbxTextSize(size > 0 ? size : 12);
  TbxTextFace(ObjGet8(rec, kVarStyle));
}

int16_t LineHeightOf(VFormObject_Control* c) {
  const TbxHandle rec = c->record();
  const int16_t size = ObjGet16(rec, kVarFontSize);
  const TbxFontMetrics m = TbxFontMetricsOf(ObjGet16(rec, kVarFontNumber),
                                            size > 0 ? size : int16_t(12), ObjGet8(rec, kVarStyle));
  return int16_t(std::max(1, m.ascent + m.descent + m.leading));
}

}  // namespace

ComboPopupState& CurrentComboPopup() {
  static ComboPopupState state;
  return state;
}

TbxRect ComboPopupPlace(const TbxRect& objectRect, int32_t needed, int32_t count,
                        int16_t lineHeight, int16_t screenBottom, int32_t* rows) {
  TbxRect r;
  r.top = objectRect.bottom;
  r.left = int16_t(objectRect.left + 1);
  r.right = int16_t(r.left + (objectRect.right - objectRect.left) - 3);
  if (r.right - r.left < needed) r.right = int16_t(std::min<int32_t>(r.left + needed, INT16_MAX));
  *rows = std::min<int32_t>(kListHeight / std::max<int16_t>(lineHeight, 1), count);
  if (*rows < 0) *rows = 0;
  r.bottom = int16_t(std::min<int32_t>(r.top + lineHeight * *rows, INT16_MAX));
  if (r.bottom > screenBottom) {
    // Opens above the object.
    const int16_t up = int16_t((r.bottom - r.top) + (objectRect.bottom - objectRect.top));
    r.top = int16_t(r.top - up);
    r.bottom = int16_t(r.bottom - up);
  }
  return r;
}

bool ComboPopupIsSelectable(const ValueCell& array, TbxConstPString format, int32_t n) {
  std::string text;
  if (!GetObjectDisplayText(format, n, array, &text)) return false;
  return text != "-";
}

int32_t ComboPopupNextSelectable(const ValueCell& array, TbxConstPString format, int32_t from,
                                 int32_t direction) {
  const int32_t count = ArrayCount(&array);
  for (int32_t n = from + direction; n >= 1 && n <= count; n += direction)
    if (ComboPopupIsSelectable(array, format, n)) return n;
  return from;
}

int32_t ComboPopupTypeAhead(const ValueCell& array, TbxConstPString format, unsigned char c,
                            uint32_t now, uint32_t threshold) {
  ComboPopupState& s = CurrentComboPopup();
  const uint32_t apart = now >= s.lastKeyTick ? now - s.lastKeyTick : s.lastKeyTick - now;
  if (apart >= threshold) s.typed.clear();
  s.lastKeyTick = now;
  if (int32_t(s.typed.size()) < kTypedLimit) s.typed.push_back(char(c));
  unsigned char typed[256];
  typed[0] = uint8_t(s.typed.size());
  std::memcpy(typed + 1, s.typed.data(), s.typed.size());
  int32_t best = 0;
  unsigned char bestText[256] = {0};
  const int32_t count = ArrayCount(&array);
  for (int32_t n = 1; n <= count; ++n) {
    std::string text = ElementText(array, format, n);
    if (text.size() > 255) text.resize(255);
    unsigned char p[256];
    p[0] = uint8_t(text.size());
    std::memcpy(p + 1, text.data(), text.size());
    if (PStrCompareCollated(p, typed, false) != 1) continue;
    if (best == 0 || PStrCompareCollated(p, bestText, false) == 2) {
      best = n;
      std::memcpy(bestText, p, size_t(p[0]) + 1);
    }
  }
  return best;
}

// ---- the open list ----

namespace {

struct OpenList {
  VFormObject_Control* control;
  ValueCell* array;
  unsigned char format[256];
  TbxRect local;  // the window's rows area, local
  TbxWindow formWindow;
};

TbxRect RowRect(const OpenList& l, int32_t element) {
  const ComboPopupState& s = CurrentComboPopup();
  const int16_t top = int16_t((element - s.firstVisible) * s.lineHeight);
  TbxRect r{top, 0, int16_t(top + s.lineHeight), l.local.right};
  return r;
}

void DrawRow(const OpenList& l, int32_t element, bool hilited) {
  const ComboPopupState& s = CurrentComboPopup();
  if (element < s.firstVisible || element >= s.firstVisible + s.visibleRows) return;
  const TbxRect r = RowRect(l, element);
  ColorSaver colors;
  ClipSaver clip;
  clip.ClipToRect(r);
  const std::string text = ElementText(*l.array, l.format, element);
  if (hilited && text != "-") {
    TbxRGBBackColor(Color48Of(GetHiliteColor(0, false)));
    TbxRGBForeColor(Color48Of(0xFFFFFF));
  } else {
    TbxRGBBackColor(Color48Of(0xFFFFFF));
    TbxRGBForeColor(Color48Of(0x000000));
  }
  TbxRectErase(r);
  if (text == "-") {
    const int16_t mid = int16_t((r.top + r.bottom) / 2);
    TbxPenMoveTo(r.left, mid);
    TbxPenLineTo(int16_t(r.right - 1), mid);
    return;
  }
  TbxRect inner = r;
  inner.left = int16_t(inner.left + 2);
  inner.right = int16_t(inner.right - 2);
  const uint8_t j = ObjGet8(l.control->record(), kVarJustification);
  DrawTextInRect(text, inner, j ? RecordJustificationToAlign(j) : int16_t(-2));
  if (hilited && l.control->SubKind() == kVarKindPopupMenu) TbxRectFrame(r);
}

void DrawRows(const OpenList& l) {
  const ComboPopupState& s = CurrentComboPopup();
  FontSaver font;
  SetObjectFont(l.control);
  TbxRGBBackColor(Color48Of(0xFFFFFF));
  TbxRectErase(TbxPortRect());
  for (int32_t i = 0; i < s.visibleRows; ++i) {
    const int32_t e = s.firstVisible + i;
    DrawRow(l, e, e == s.hilited);
  }
  if (s.control) TbxControlDraw(s.control);
}

void Hilite(const OpenList& l, int32_t element) {
  ComboPopupState& s = CurrentComboPopup();
  if (element == s.hilited) return;
  FontSaver font;
  SetObjectFont(l.control);
  DrawRow(l, s.hilited, false);
  s.hilited = element;
  DrawRow(l, s.hilited, true);
}

// Scrolls so that the hilited row shows.
void ScrollToHilite(const OpenList& l) {
  ComboPopupState& s = CurrentComboPopup();
  if (s.hilited <= 0) return;
  int32_t first = s.firstVisible;
  if (s.hilited < first) first = s.hilited;
  else if (s.hilited >= first + s.visibleRows) first = s.hilited - s.visibleRows + 1;
  if (first == s.firstVisible) return;
  s.firstVisible = first;
  if (s.control) TbxControlSetValue(s.control, int16_t(first - 1));
  DrawRows(l);
}

// A row the keys reach becomes current at once.
void KeyChoice(const OpenList& l, int32_t element) {
  if (element < 1 || element > ArrayCount(l.array)) return;
  Hilite(l, element);
  if (l.control->SubKind() != 25) StoreChoice(l.control, *l.array, element);
  ScrollToHilite(l);
}

int32_t RowAt(const OpenList& l, TbxPoint local) {
  const ComboPopupState& s = CurrentComboPopup();
  if (local.h < l.local.left || local.h >= l.local.right || local.v < 0 ||
      local.v >= l.local.bottom)
    return 0;
  const int32_t row = local.v / s.lineHeight + s.firstVisible;
  if (row > ArrayCount(l.array) || !ComboPopupIsSelectable(*l.array, l.format, row)) return 0;
  return row;
}

TbxPoint GlobalToPopup(TbxPoint global) {
  const TbxRect content = TbxWindowContentRect(CurrentComboPopup().window);
  return TbxPoint{int16_t(global.v - content.top), int16_t(global.h - content.left)};
}

enum class Outcome { kChosen, kCancelled, kClosedOutside };

// Follows the mouse while the button is down; answers whether it came into
// the list (drag mode), with the row under it hilited.
bool FollowPress(const OpenList& l) {
  bool dragged = false;
  while (TbxMouseButtonHeld()) {
    TbxPoint global;
    TbxMouseGetGlobal(&global);
    const TbxPoint p = GlobalToPopup(global);
    const ComboPopupState& s = CurrentComboPopup();
    if (!dragged && p.v >= 1 && p.h >= 1 && p.v < s.rect.bottom - s.rect.top &&
        p.h < s.rect.right - s.rect.left)
      dragged = true;
    if (dragged) Hilite(l, RowAt(l, p));
  }
  return dragged;
}

Outcome RunClickMode(const OpenList& l) {
  ComboPopupState& s = CurrentComboPopup();
  TbxPoint lastMouse{-32768, -32768};
  for (;;) {
    TbxEvent e{};
    if (!TbxEventNext(0xFFFF, &e, 2) || e.what == kTbxNullEvent) {
      // Nothing came: a run whose input is over ends the list.
      if (tbx::InputSourceDone()) return Outcome::kClosedOutside;
      TbxPoint global;
      TbxMouseGetGlobal(&global);
      if (global.h != lastMouse.h || global.v != lastMouse.v) {
        lastMouse = global;
        const int32_t row = RowAt(l, GlobalToPopup(global));
        if (row) Hilite(l, row);
      }
      continue;
    }
    switch (e.what) {
      case kTbxMouseDown: {
        const TbxPoint p = GlobalToPopup(e.where);
        if (p.v < 0 || p.h < 0 || p.v >= s.rect.bottom - s.rect.top ||
            p.h >= s.rect.right - s.rect.left)
          return Outcome::kClosedOutside;
        if (s.control && TbxControlTestPart(s.control, p) != 0) {
          TbxControlTrack(s.control, p, nullptr);
          s.firstVisible = TbxControlGetValue(s.control) + 1;
          DrawRows(l);
          break;
        }
        Hilite(l, RowAt(l, p));
        FollowPress(l);
        return Outcome::kChosen;
      }
      case kTbxKeyDown:
      case kTbxAutoKey: {
        const uint8_t c = uint8_t(e.message & 0xFF);
        if (c == kEnter || c == kReturn) return Outcome::kChosen;
        if (c == kEscape) {
          Hilite(l, 0);
          return Outcome::kCancelled;
        }
        if (c == kLeft || c == kUp)
          KeyChoice(l, ComboPopupNextSelectable(*l.array, l.format, s.hilited, -1));
        else if (c == kRight || c == kDown)
          KeyChoice(l, ComboPopupNextSelectable(*l.array, l.format, s.hilited, +1));
        else if (c != kBackspace && c != kDelete)
          KeyChoice(l, ComboPopupTypeAhead(*l.array, l.format, c, e.when, kTypeAheadTicks));
        break;
      }
      case kTbxUpdateEvt: {
        // The list draws itself; the form's window is drawn by its form;
        // any other waits, its update taken so that the loop goes on.
        const TbxWindow w = TbxWindow(e.message);
        const TbxPort port = TbxPortGet();
        TbxWindowBeginUpdate(w);
        if (w == s.window) DrawRows(l);
        TbxWindowEndUpdate(w);
        TbxPortSet(port);
        if (w == l.formWindow) {
          TbxWindowInvalRect(w, TbxRect{0, 0, 32767, 32767});
          l.control->context()->Root()->RedrawRoot();
          TbxPortSet(port);
        }
        break;
      }
      case kTbxActivateEvt: {
        // Another window coming to the front, or the list going behind,
        // closes it; what the form's own window hears does not.
        const bool active = (e.modifiers & 1) != 0;
        if (e.message == s.window ? !active : active && e.message != l.formWindow)
          return Outcome::kClosedOutside;
        break;
      }
      default: break;
    }
  }
}

bool MouseOverObject(VFormObject_Control* c) {
  TbxRect r;
  c->GetDisplayRect(&r);
  TbxPoint m;
  TbxMouseGetLocal(&m);
  return m.v >= r.top && m.v < r.bottom && m.h >= r.left && m.h < r.right;
}

int32_t WidestText(const OpenList& l) {
  int32_t widest = 0;
  const int32_t count = ArrayCount(l.array);
  for (int32_t n = 1; n <= count; ++n) {
    const std::string t = ElementText(*l.array, l.format, n);
    if (t == "-") continue;
    const TbxHandle rec = l.control->record();
    const int16_t size = ObjGet16(rec, kVarFontSize);
    widest = std::max<int32_t>(
        widest, TbxTextWidthOf(ObjGet16(rec, kVarFontNumber), size > 0 ? size : int16_t(12),
                               ObjGet8(rec, kVarStyle), t.data(),
                               int32_t(std::min<size_t>(t.size(), 255))));
  }
  return widest;
}

}  // namespace

bool ComboPopupRun(VFormObject_Control* c) {
  ValueCell array;
  if (!ReadArray(c, &array)) return false;
  const int16_t look = VI_GetAppearanceIndex(nullptr);
  if (c->SubKind() == 25 && (look == 4 || look == 5)) return ArrayPopupMenu(c) != 0;
  ComboPopupState& s = CurrentComboPopup();
  OpenList l{c, &array, {}, {}, c->context()->window() ? c->context()->window()->GetPort() : 0};
  Format(c, l.format);
  s.firstVisible = 1;
  s.lineHeight = LineHeightOf(c);
  const int32_t count = ArrayCount(&array);
  TbxRect object;
  c->GetDisplayRect(&object);
  TbxPoint topLeft{object.top, object.left}, bottomRight{object.bottom, object.right};
  TbxPointLocalToGlobal(&topLeft);
  TbxPointLocalToGlobal(&bottomRight);
  const TbxRect global{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
  const bool needsBar = count > kListHeight / s.lineHeight;
  const int32_t needed = WidestText(l) + 4 + (needsBar ? kScrollBarWidth : 0);
  s.rect = ComboPopupPlace(global, needed, count, s.lineHeight, TbxNativeScreenRect().bottom,
                           &s.visibleRows);
  if (s.visibleRows <= 0) return false;
  s.hilited = c->SubKind() == 25 ? 0 : CellCurrent(array);
  const TbxPort savedPort = TbxPortGet();
  unsigned char title[10] = "\x08";
  std::memcpy(title + 1, "Combo Qz", 8);
  s.window =
      TbxWindowNew(s.rect, title, true, kPopupWindowProc, kTbxWindowInFront, false, kPopupRefCon);
  if (!s.window) return false;
  TbxPortSet(TbxWindowGetPort(s.window));
  TbxPenReset();
  l.local = TbxRect{0, 0, int16_t(s.rect.bottom - s.rect.top), int16_t(s.rect.right - s.rect.left)};
  s.control = 0;
  if (count > s.visibleRows) {
    const TbxRect bar{0, int16_t(l.local.right - kScrollBarWidth + 1), l.local.bottom,
                      int16_t(l.local.right + 1)};
    s.control = TbxControlNew(s.window, bar, nullptr, true, 0, 0,
                              int16_t(std::min<int32_t>(count - s.visibleRows, INT16_MAX)), 16, 0);
    if (s.control) {
      TbxControlSetValue(s.control, int16_t(std::max(0, s.hilited - 1)));
      s.firstVisible = TbxControlGetValue(s.control) + 1;
      l.local.right = int16_t(l.local.right - kScrollBarWidth + 1);
    }
  }
  DrawRows(l);
  // Activations queued before the list opened are not the list's business.
  TbxEventsFlush(uint16_t(1 << kTbxActivateEvt), 0);
  Outcome outcome = FollowPress(l) ? Outcome::kChosen : RunClickMode(l);
  // Closing: the window goes, the port comes back, the input is flushed.
  if (s.control) TbxControlDispose(s.control);
  s.control = 0;
  TbxWindowDispose(s.window);
  s.window = 0;
  TbxPortSet(savedPort);
  TbxEventsFlush(
      uint16_t((1 << kTbxMouseDown) | (1 << kTbxMouseUp) | (1 << kTbxKeyDown) | (1 << kTbxAutoKey)),
      0);
  if (outcome == Outcome::kClosedOutside && MouseOverObject(c)) outcome = Outcome::kChosen;
  if (outcome != Outcome::kChosen || s.hilited <= 0) {
    s.hilited = 0;
    return false;
  }
  if (c->SubKind() == 25 || s.hilited != CellCurrent(array)) StoreChoice(c, array, s.hilited);
  return true;
}

int32_t ArrayPopupMenu(VFormObject_Control* c) {
  ValueCell array;
  if (!ReadArray(c, &array)) return 0;
  unsigned char format[256];
  Format(c, format);
  if (FormatIsMarker(format)) format[0] = 0;
  const TbxMenu menu = TbxMenuNew(kPopupMenuId, reinterpret_cast<const unsigned char*>("\0"));
  if (!menu) return 0;
  const int32_t count = std::min<int32_t>(ArrayCount(&array), 255);
  for (int32_t n = 1; n <= count; ++n) {
    std::string text = ElementText(array, format, n);
    if (text.empty()) text = "-";
    if (text.size() > 255) text.resize(255);
    unsigned char blank[2] = {1, ' '};
    TbxMenuAppend(menu, blank);
    unsigned char p[256];
    p[0] = uint8_t(text.size());
    std::memcpy(p + 1, text.data(), text.size());
    TbxMenuItemSetText(menu, int16_t(n), p);
  }
  TbxRect r;
  c->GetDisplayRect(&r);
  TbxPoint at{r.top, r.left};
  TbxPointLocalToGlobal(&at);
  const int16_t marked = int16_t(std::min<int32_t>({CellCurrent(array), count, 999}));
  TbxMenuInsert(menu, kTbxMenuHierarchical);
  const int32_t chosen = TbxMenuPopUpSelect(menu, at.v, at.h, marked) & 0xFFFF;
  TbxMenuDelete(kPopupMenuId);
  TbxMenuDispose(menu);
  if (chosen >= 1 && chosen <= count) StoreChoice(c, array, chosen);
  c->InvalidateIfShown(false);
  return chosen >= 1 && chosen <= count ? chosen : 0;
}

bool ComboPopupKey(VFormObject_Control* c, const ProcessEventRecord& event) {
  ValueCell array;
  if (!ReadArray(c, &array)) return false;
  unsigned char format[256];
  Format(c, format);
  const uint8_t key = uint8_t(event.message & 0xFF);
  const uint32_t options = uint32_t(ObjGet8(c->record(), kVarOption)) << 16;
  const bool arrowsStep = (options & kOptionArrowsStep) != 0;
  if ((key == kUp || key == kDown) && !arrowsStep && event.kind != kTbxWheelEvent) {
    const int16_t look = VI_GetAppearanceIndex(nullptr);
    if (look == 1 || look == 4 || look == 5) return false;
    return ComboPopupRun(c);
  }
  if (key == kBackspace || key == kDelete) return false;
  const int32_t current = CellCurrent(array);
  int32_t found;
  if (key == kLeft || key == kUp) found = ComboPopupNextSelectable(array, format, current, -1);
  else if (key == kRight || key == kDown)
    found = ComboPopupNextSelectable(array, format, current, 1);
  else found = ComboPopupTypeAhead(array, format, key, event.when, kTypeAheadTicks);
  if (found == current) return false;
  StoreChoice(c, array, found);
  return true;
}

void ComboPopupPrepare(VFormObject_Control* c) {
  ComboPopupState& s = CurrentComboPopup();
  ValueCell array;
  s.firstVisible = 1;
  s.lineHeight = LineHeightOf(c);
  s.hilited = 0;
  s.visibleRows = 0;
  if (!ReadArray(c, &array)) return;
  s.visibleRows = std::min<int32_t>(kListHeight / s.lineHeight, ArrayCount(&array));
  s.hilited = c->SubKind() == 25 ? 0 : CellCurrent(array);
}

namespace {

bool WheelStep(VFormObject_Control* c, int32_t direction) {
  ComboPopupState& s = CurrentComboPopup();
  ValueCell array;
  if (!ReadArray(c, &array)) return false;
  if (direction < 0 && s.hilited < 2) return false;
  unsigned char format[256];
  Format(c, format);
  const int32_t found = ComboPopupNextSelectable(array, format, s.hilited, direction);
  if (found == s.hilited) return false;
  s.hilited = found;
  StoreChoice(c, array, found);
  return true;
}

}  // namespace

bool ComboPopupPrevious(VFormObject_Control* c) { return WheelStep(c, -1); }
bool ComboPopupNext(VFormObject_Control* c) { return WheelStep(c, +1); }

bool IsClickOnComboArrow(VFormObject_Control* c, TbxPoint where) {
  if (c->IsHidden()) return false;
  TbxRect r;
  c->GetDisplayRect(&r);
  const int16_t look = VI_GetAppearanceIndex(nullptr);
  const int16_t width = (look == 4 || look == 5) && c->SubKind() == 25 ? 25 : kArrowWidth;
  return where.h >= r.right - width && where.h <= r.right;
}

void DrawArrayPopupObject(VFormObject_Control* c, const TbxRect& r) {
  unsigned char format[256];
  Format(c, format);
  if (FormatIsMarker(format)) return;
  ColorSaver colors;
  FontSaver font;
  TbxPenReset();
  SetObjectPortColors(ObjGet32(c->record(), kVarForeColor), ObjGet32(c->record(), kVarBackColor));
  TbxRect frame = r;
  TbxRectErase(frame);
  TbxRectFrame(frame);
  const TbxRect arrow{int16_t(r.top + 1), int16_t(r.right - kArrowWidth), int16_t(r.bottom - 1),
                      int16_t(r.right - 1)};
  VScreenPainter painter(TbxPortGet());
  DrawLookElement(painter, 25, 0,
                  VRect(arrow.left, arrow.top, arrow.right - arrow.left, arrow.bottom - arrow.top),
                  "");
  ValueCell v;
  std::string text;
  if (ReadArray(c, &v))
    GetObjectDisplayText(format, c->SubKind() == 25 ? 0 : CellCurrent(v), v, &text);
  SetObjectFont(c);
  TbxRect inner{int16_t(r.top + 1), int16_t(r.left + 4), int16_t(r.bottom - 1),
                int16_t(arrow.left - 1)};
  ClipSaver clip;
  clip.ClipToRect(inner);
  // A combo box shows its text through its edit (the entry's while it is
  // typed into); the lists draw theirs straight.
  if (c->SubKind() != 25 || !DrawTextThroughEdit(c, text, inner, ComboDrawingJustification(c)))
    DrawTextInRect(text, inner, -2);
  clip.Restore();
  if (c->LacksValue()) DrawAreaEmbossed(r);
}
