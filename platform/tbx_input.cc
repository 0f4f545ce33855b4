// Native input records, their state, the default handling that makes
// toolbox events of them, and the event calls.
#include "platform/tbx_input.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <deque>

#include "platform/mac_roman.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_keyboard_layout.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_virtual_keys.h"
#include "platform/tbx_window_internal.h"

namespace {

// Caps lock is a toggle: its state comes from TbxNativeCapsLockOn, not from
// the key map's down bit.
constexpr uint8_t kMacShift = 0x38, kMacCommand = 0x37, kMacOption = 0x3a;
constexpr uint8_t kKeypadEnterCode = 0x4c;
constexpr uint32_t kDoubleClickTicks = 30;
constexpr uint32_t kNoneDue = UINT32_MAX;

struct Queued {
  TbxInputRecord record;
  uint16_t modifiers;  // the keyboard and buttons when the source gave it
};

struct InputState {
  std::deque<Queued> records;
  std::deque<TbxEvent> events;  // made of records, and posted ones, in order
  // The records each made event came from, beside events.
  struct Origin {
    TbxInputRecord first, second;
    uint64_t serial;
  };
  std::deque<Origin> origins;
  uint64_t serial = 0;
  uint64_t lastDownSerial = 0;                 // of the mouse-down taken last
  std::deque<std::vector<std::string>> drops;  // the paths of drops not yet taken
  bool haveLast = false;
  TbxInputRecord lastFirst, lastSecond;
  TbxInputRecord lastKeyDown;
  // The press being offered to a window procedure, and the marked click its
  // default handling queued (serial 0: none).
  const Queued* offered = nullptr;
  struct Marked {
    uint64_t serial = 0;
    TbxNativeWindow window = 0;
    TbxPoint where{0, 0};
  } marked;
  tbx::InputSource source;
  tbx::InputWait wait;
  bool sourceDone = true;
  bool frameClosed = false;
  uint32_t nextDue = kNoneDue;
};

InputState& S() {
  static InputState state;
  return state;
}

void Sleep(uint32_t ticks) {
  if (S().wait) {
    S().wait(ticks);
  } else {
    TbxDelay(ticks, nullptr);
  }
}

bool KeyDown(const uint8_t keys[16], uint8_t code) { return (keys[code / 8] >> (code % 8)) & 1; }

uint16_t KeyModifiers() {
  uint8_t keys[16];
  TbxGetKeys(keys);
  uint16_t m = 0;
  if (KeyDown(keys, kMacShift)) m |= kTbxShiftKey;
  if (KeyDown(keys, kMacCommand)) m |= kTbxCmdKey;
  if (KeyDown(keys, kMacOption)) m |= kTbxOptionKey;
  if (TbxNativeCapsLockOn()) m |= kTbxAlphaLock;
  return m;
}

bool ButtonDown() { return (TbxNativePhysicalButtons() & 3) != 0; }

uint16_t Modifiers() { return uint16_t(KeyModifiers() | (ButtonDown() ? 0 : kTbxButtonUp)); }

// The state a record leaves: the mouse, the buttons and the key map.
void Apply(const TbxInputRecord& r) {
  switch (r.message) {
    case kTbxMsgKeyDown:
    case kTbxMsgSysKeyDown: {
      const uint8_t code = TbxMacKeyCodeFromVirtualKey(uint32_t(r.wParam));
      if (r.wParam == kTbxVkCapital && !(r.lParam & kTbxKeyWasDown)) {
        tbx::SetCapsLock(!TbxNativeCapsLockOn());
      }
      if (code < 128) tbx::SetKeyDown(code, true);
      break;
    }
    case kTbxMsgKeyUp: {
      const uint8_t code = TbxMacKeyCodeFromVirtualKey(uint32_t(r.wParam));
      if (code < 128) tbx::SetKeyDown(code, false);
      break;
    }
    case kTbxMsgMouseMove:
    case kTbxMsgLButtonDown:
    case kTbxMsgLButtonDblClk:
    case kTbxMsgLButtonUp:
    case kTbxMsgRButtonDown:
    case kTbxMsgRButtonDblClk:
    case kTbxMsgRButtonUp: {
      tbx::SetCursorPos(TbxPoint{int16_t(r.y), int16_t(r.x)});
      uint32_t buttons = TbxNativePhysicalButtons();
      if (r.message == kTbxMsgLButtonDown || r.message == kTbxMsgLButtonDblClk) buttons |= 1;
      if (r.message == kTbxMsgLButtonUp) buttons &= ~1u;
      if (r.message == kTbxMsgRButtonDown || r.message == kTbxMsgRButtonDblClk) buttons |= 2;
      if (r.message == kTbxMsgRButtonUp) buttons &= ~2u;
      tbx::SetPhysicalButtons(buttons);
      break;
    }
    default: break;
  }
}

// A UTF-16 character as one Mac Roman byte; the option bit when it is 0x80
// or more; 10 becomes 13.
uint8_t ConvertKeyCharacter(uint32_t character, uint16_t* modifiers) {
  if (character == 0x2028 || character == 0x2029) return 13;
  uint8_t byte = '?';
  if (character < 0x80) {
    byte = uint8_t(character);
  } else {
    for (int c = 0x80; c < 256; ++c) {
      if (tbx::MacRomanToUnicode(uint8_t(c)) == character) {
        byte = uint8_t(c);
        break;
      }
    }
  }
  if (byte >= 0x80) {
    if (modifiers) *modifiers |= kTbxOptionKey;
    return byte;
  }
  return byte == 10 ? uint8_t(13) : byte;
}

// The character a key gives alone: the keyboard layout's under shift and
// caps lock, else the table's.
uint8_t KeyCharFromKeyState(uint16_t modifiers, uint32_t virtualKey) {
  const uint8_t code = TbxMacKeyCodeFromVirtualKey(virtualKey);
  if (code < 0x7f && !(modifiers & kTbxCmdKey)) {
    const uint16_t translated =
        TbxKeyTranslate(uint16_t(code | (modifiers & (kTbxShiftKey | kTbxAlphaLock))));
    if (translated >> 8) return uint8_t(translated >> 8);
  }
  return virtualKey < 256 ? TbxVirtualKeyOf(uint8_t(virtualKey)).character : 0;
}

bool IsModifierKey(uintptr_t vk) {
  return (vk >= kTbxVkShift && vk <= kTbxVkAlt) || vk == kTbxVkCapital || vk == 0x5b || vk == 0x5c;
}

bool IsKeyDown(uint32_t m) { return m == kTbxMsgKeyDown || m == kTbxMsgSysKeyDown; }
bool IsMouse(uint32_t m) {
  return m == kTbxMsgLButtonDown || m == kTbxMsgLButtonDblClk || m == kTbxMsgLButtonUp ||
         m == kTbxMsgRButtonDown || m == kTbxMsgRButtonDblClk || m == kTbxMsgRButtonUp;
}

bool MakeEvent(const TbxInputRecord& first, const TbxInputRecord& second, uint16_t mods,
               TbxEvent* e) {
  *e = TbxEvent{kTbxNullEvent, 0, TbxTickCount(), TbxPoint{int16_t(second.y), int16_t(second.x)},
                mods};
  const uint32_t vk = uint32_t(first.wParam);
  const bool repeat = (first.lParam & kTbxKeyWasDown) != 0;
  uint8_t ch = 0;
  uint8_t code = 0;
  if (second.message == kTbxMsgSysChar) {
    ch = ConvertKeyCharacter(uint32_t(second.wParam), &e->modifiers);
    e->what = kTbxKeyDown;
  } else if (IsKeyDown(first.message) && second.message == kTbxMsgChar) {
    if ((e->modifiers & kTbxOptionKey) && (e->modifiers & kTbxCmdKey)) e->modifiers &= ~kTbxCmdKey;
    const uint32_t typed = uint32_t(second.wParam);
    if ((typed == 13 || typed == 10) && (second.lParam & kTbxKeyExtended)) {
      ch = 3;
      code = kKeypadEnterCode;
    } else if (vk >= 0x20 && (e->modifiers & kTbxCmdKey)) {
      ch = uint8_t(vk);
      code = TbxMacKeyCodeFromVirtualKey(vk);
    } else {
      ch = ConvertKeyCharacter(typed, &e->modifiers);
      code = TbxMacKeyCodeFromVirtualKey(vk);
    }
    e->what = repeat ? kTbxAutoKey : kTbxKeyDown;
  } else if (IsKeyDown(first.message) && IsKeyDown(second.message)) {
    ch = ConvertKeyCharacter(KeyCharFromKeyState(e->modifiers, vk), nullptr);
    code = TbxMacKeyCodeFromVirtualKey(vk);
    e->what = repeat ? kTbxAutoKey : kTbxKeyDown;
  } else if (first.message == kTbxMsgKeyUp) {
    if ((vk == kTbxVkReturn || second.wParam == 10) && (first.lParam & kTbxKeyExtended)) {
      ch = 3;
      code = kKeypadEnterCode;
    } else {
      ch = ConvertKeyCharacter(KeyCharFromKeyState(e->modifiers, vk), nullptr);
      code = TbxMacKeyCodeFromVirtualKey(vk);
    }
    e->what = kTbxKeyUp;
    e->where = TbxPoint{int16_t(first.y), int16_t(first.x)};
  } else if (IsMouse(first.message)) {
    e->modifiers = uint16_t(e->modifiers & ~(kTbxShiftKey | kTbxCmdKey));
    if (first.wParam & kTbxMkShift) e->modifiers |= kTbxShiftKey;
    if (first.wParam & kTbxMkControl) e->modifiers |= kTbxCmdKey;
    const bool up = first.message == kTbxMsgLButtonUp || first.message == kTbxMsgRButtonUp;
    e->what = up ? kTbxMouseUp : kTbxMouseDown;
    if (first.message == kTbxMsgRButtonDown || first.message == kTbxMsgRButtonDblClk) {
      e->modifiers |= kTbxContextualClick;
    }
    e->where = TbxPoint{int16_t(first.y), int16_t(first.x)};
    return true;
  } else if (first.message == kTbxMsgDropFiles) {
    e->what = kTbxHighLevelEvent;
    e->message = TbxFourCC("aevt");
    e->where = TbxPoint{int16_t(TbxFourCC("odoc") >> 16), int16_t(TbxFourCC("odoc") & 0xFFFF)};
    return true;
  } else if (first.message == kTbxMsgMouseWheel) {
    e->what = kTbxWheelEvent;
    e->message = uint16_t(int16_t(int16_t(first.wParam >> 16) / kTbxWheelDelta));
    e->where = TbxPoint{int16_t(first.y), int16_t(first.x)};
    return true;
  } else {
    return false;
  }
  e->message = uint32_t(ch) | uint32_t(code) << 8;
  return true;
}

bool IsButtonDown(uint32_t m) {
  return m == kTbxMsgLButtonDown || m == kTbxMsgLButtonDblClk || m == kTbxMsgRButtonDown ||
         m == kTbxMsgRButtonDblClk;
}

// A press of the primary button on a window's frame outside its client
// area (the title bar, the borders, a toolbox window's boxes; the main
// frame's, outside its menu bar, when no toolbox window lies there) is first told
// to the window as kNativeMsgNcLButtonDown (wParam kNativeHitCaption in the
// title bar, else 0): true when its procedure consumed it.
bool OfferNonClientPress(const TbxInputRecord& r, TbxNativeWindow window, TbxPoint where,
                         intptr_t point) {
  if (window == 0 || (r.message != kTbxMsgLButtonDown && r.message != kTbxMsgLButtonDblClk))
    return false;
  TbxRect frame{}, client{};
  TbxPoint origin{};
  if (TbxWindowIsToolbox(window)) {
    frame = TbxWindowStructureRect(window);
    client = TbxWindowContentRect(window);
  } else if (window == TbxNativeMainFrame() && TbxNativeWindowGetFrame(window, &frame) &&
             TbxNativeWindowGetClientRect(window, &client) &&
             TbxNativeWindowClientOrigin(window, &origin)) {
    client = TbxRectOffsetBy(client, origin.h, origin.v);
  } else {
    return false;
  }
  // The menu bar below the frame's caption keeps its own handling.
  const TbxRect menuBar = TbxMenuBarRect();
  if (!TbxRectHas(frame, where) || TbxRectHas(client, where) ||
      (window == TbxNativeMainFrame() && TbxRectHas(menuBar, where)))
    return false;
  const bool caption =
      TbxWindowIsToolbox(window)
          ? TbxRectHas(TbxWindowTitleBarOf(TbxWindowGetLook(window), client), where)
          : where.v < menuBar.top;
  return TbxNativeSendMessage(window, kNativeMsgNcLButtonDown, caption ? kNativeHitCaption : 0,
                              point) != 0;
}

// A button press that names no window is the toolbox window's under the
// point: each window it lies in is told first (kNativeMsgParentNotify), then
// the window sees the record itself (lParam the point on the screen), as the
// window system hands a click over.  True when one of them consumed it.
bool OfferClickToWindows(const TbxInputRecord& r) {
  if (r.window != 0 || !IsButtonDown(r.message)) return false;
  const TbxPoint where{int16_t(r.y), int16_t(r.x)};
  const TbxNativeWindow hit = TbxNativeWindowAtPoint(where);
  const auto point = intptr_t(uint32_t(uint16_t(r.y)) << 16 | uint16_t(r.x));
  if (hit == 0) return OfferNonClientPress(r, TbxNativeMainFrame(), where, point);
  for (TbxNativeWindow w = TbxNativeWindowParent(hit); w != 0; w = TbxNativeWindowParent(w))
    if (TbxNativeSendMessage(w, kNativeMsgParentNotify, r.message, point) != 0) return true;
  if (OfferNonClientPress(r, hit, where, point)) return true;
  return TbxNativeSendMessage(hit, r.message, r.wParam, point) != 0;
}

// A marked click the procedure left queued is an ordinary mouse-down.
void UnmarkClick() {
  InputState& s = S();
  if (s.marked.serial == 0) return;
  for (size_t i = 0; i < s.origins.size(); ++i)
    if (s.origins[i].serial == s.marked.serial) s.events[i].where = s.marked.where;
  s.marked = InputState::Marked{};
}

// The index of the queued marked click; -1 for none.
ptrdiff_t MarkedIndex() {
  const InputState& s = S();
  if (s.marked.serial == 0) return -1;
  for (size_t i = 0; i < s.origins.size(); ++i)
    if (s.origins[i].serial == s.marked.serial) return ptrdiff_t(i);
  return -1;
}

// The default handling of every waiting record: a window procedure sees it
// first, then it becomes an event (a key down with its character message).
void ConvertRecords() {
  auto& q = S().records;
  while (!q.empty()) {
    Queued first = q.front();
    q.pop_front();
    const TbxInputRecord& r = first.record;
    if (r.window != 0 && TbxNativeSendMessage(r.window, r.message, r.wParam, r.lParam) != 0) {
      continue;
    }
    S().offered = &first;
    const bool taken = OfferClickToWindows(r);
    S().offered = nullptr;
    UnmarkClick();
    if (taken) continue;
    TbxInputRecord second = r;
    // Modifier keys only change the state.
    if (IsKeyDown(r.message) && IsModifierKey(r.wParam)) continue;
    if (r.message == kTbxMsgKeyUp && IsModifierKey(r.wParam)) continue;
    if (IsKeyDown(r.message)) {
      S().lastKeyDown = r;
      if (!q.empty() &&
          (q.front().record.message == kTbxMsgChar || q.front().record.message == kTbxMsgSysChar)) {
        second = q.front().record;
        q.pop_front();
      }
    } else if (r.message == kTbxMsgChar || r.message == kTbxMsgSysChar) {
      first.record = S().lastKeyDown;
      first.record.message = kTbxMsgKeyDown;
      second = r;
    }
    TbxEvent e{};
    if (MakeEvent(first.record, second, first.modifiers, &e)) {
      S().events.push_back(e);
      S().origins.push_back({first.record, second, ++S().serial});
    }
  }
}

void PollSource() {
  InputState& s = S();
  if (!s.source || s.sourceDone) return;
  // A copy: the source may replace itself.
  tbx::InputSource source = s.source;
  const uint32_t due = source(TbxTickCount());
  s.nextDue = due;
  if (due == kNoneDue) {
    s.sourceDone = true;
    tbx::SetPhysicalButtons(0);
  }
}

bool TakeEvent(uint16_t mask, bool remove, TbxEvent* event) {
  auto& events = S().events;
  for (size_t i = 0; i < events.size(); ++i) {
    if (!TbxEventMaskAdmits(mask, events[i].what)) continue;
    if (event) *event = events[i];
    if (remove) {
      if (events[i].what == kTbxMouseDown) S().lastDownSerial = S().origins[i].serial;
      S().haveLast = S().origins[i].first.message != 0;
      S().lastFirst = S().origins[i].first;
      S().lastSecond = S().origins[i].second;
      events.erase(events.begin() + std::ptrdiff_t(i));
      S().origins.erase(S().origins.begin() + std::ptrdiff_t(i));
    }
    return true;
  }
  return false;
}

bool Waiting(uint16_t mask, bool remove, TbxEvent* event) {
  PollSource();
  ConvertRecords();
  if ((mask & (1u << kTbxActivateEvt)) &&
      tbx::NextWindowEvent(1u << kTbxActivateEvt, remove, event)) {
    return true;
  }
  if (TakeEvent(mask, remove, event)) return true;
  // Nothing waiting: the windows owed a paint message get it first.
  if (remove) {
    tbx::SendPaintMessages();
    if (TakeEvent(mask, remove, event)) return true;
  }
  return tbx::NextWindowEvent(uint16_t(mask & (1u << kTbxUpdateEvt)), remove, event);
}

}  // namespace

intptr_t TbxNativeDefaultProc(TbxNativeWindow window, uint32_t message, uintptr_t, intptr_t) {
  InputState& s = S();
  if ((message != kTbxMsgLButtonDown && message != kTbxMsgLButtonDblClk) || s.offered == nullptr ||
      s.marked.serial != 0 || !TbxWindowTakesMarkedClicks(window))
    return 0;
  const TbxInputRecord& r = s.offered->record;
  const TbxPoint where{int16_t(r.y), int16_t(r.x)};
  TbxWindow hit = 0;
  if (TbxWindowFind(where, &hit) != kTbxInContent || hit != window) return 0;
  TbxEvent e{};
  if (!MakeEvent(r, r, s.offered->modifiers, &e)) return 0;
  e.where = kTbxMarkedClickPoint;
  s.events.push_back(e);
  s.origins.push_back({r, r, ++s.serial});
  s.marked = InputState::Marked{s.serial, window, where};
  return 1;
}

bool TbxMarkedClickPending(TbxNativeWindow* window) {
  if (MarkedIndex() < 0) return false;
  if (window) *window = S().marked.window;
  return true;
}

bool TbxMarkedClickTake(TbxNativeWindow* window, TbxEvent* event) {
  const ptrdiff_t i = MarkedIndex();
  if (i < 0) return false;
  InputState& s = S();
  TbxEvent e = s.events[size_t(i)];
  e.where = s.marked.where;
  if (window) *window = s.marked.window;
  if (event) *event = e;
  s.lastDownSerial = s.origins[size_t(i)].serial;
  s.haveLast = true;
  s.lastFirst = s.origins[size_t(i)].first;
  s.lastSecond = s.origins[size_t(i)].second;
  s.events.erase(s.events.begin() + i);
  s.origins.erase(s.origins.begin() + i);
  s.marked = InputState::Marked{};
  return true;
}

bool TbxInputTakeDroppedFiles(std::vector<std::string>* paths) {
  if (S().drops.empty()) return false;
  if (paths) *paths = S().drops.front();
  S().drops.pop_front();
  return true;
}

bool TbxEventMaskAdmits(uint16_t mask, uint16_t what) {
  if (mask == 0xFFFF) return true;
  if (what <= 15) return (mask >> what) & 1;
  return what == kTbxHighLevelEvent && (mask & 0x400);
}

void TbxInputPost(const TbxInputRecord& record) {
  TbxInputRecord r = record;
  if (r.time == 0) r.time = TbxTickCount();
  Apply(r);
  S().records.push_back(Queued{r, Modifiers()});
}

bool TbxInputLastRecords(TbxInputRecord* first, TbxInputRecord* second) {
  if (!S().haveLast) return false;
  if (first) *first = S().lastFirst;
  if (second) *second = S().lastSecond;
  return true;
}

bool TbxInputToEvent(const TbxInputRecord& first, const TbxInputRecord& second, TbxEvent* event) {
  TbxEvent e{};
  if (!MakeEvent(first, second, Modifiers(), &e)) return false;
  if (event) *event = e;
  return true;
}

bool tbx::own::EventNext(uint16_t mask, TbxEvent* event, uint32_t sleepTicks) {
  tbx::RunEventPump();
  // Another program changed the clipboard: the program hears of it first.
  if (tbx::TakeClipboardChangedOutside()) TbxClipboardChanged();
  if (Waiting(mask, true, event)) return true;
  // Nothing: sleep, but wake for what the source has due; while a source
  // runs, time always passes, so a loop of zero sleeps still moves it on.
  uint32_t sleep = sleepTicks;
  if (!S().sourceDone) {
    const uint32_t now = TbxTickCount();
    const uint32_t untilDue = S().nextDue > now ? S().nextDue - now : 0;
    sleep = std::max<uint32_t>(1, std::min(sleep, untilDue));
  }
  Sleep(sleep);
  if (Waiting(mask, true, event)) return true;
  if (event) {
    *event = TbxEvent{kTbxNullEvent, 0, TbxTickCount(), TbxNativeCursorPos(), Modifiers()};
  }
  S().haveLast = false;
  return false;
}

bool tbx::own::EventAvail(uint16_t mask, TbxEvent* event) {
  if (Waiting(mask, false, event)) return true;
  if (event) {
    *event = TbxEvent{kTbxNullEvent, 0, TbxTickCount(), TbxNativeCursorPos(), Modifiers()};
  }
  return false;
}

OSErr TbxEventPost(uint16_t what, uint32_t message) {
  return TbxEventPostAt(what, message, TbxNativeCursorPos());
}

OSErr TbxEventPostAt(uint16_t what, uint32_t message, TbxPoint where) {
  if (what == kTbxNullEvent) return kParamErr;
  ConvertRecords();
  S().events.push_back(TbxEvent{what, message, TbxTickCount(), where, Modifiers()});
  S().origins.push_back({TbxInputRecord{}, TbxInputRecord{}, ++S().serial});
  return kNoErr;
}

void TbxEventsFlush(uint16_t mask, uint16_t stopMask) {
  ConvertRecords();
  auto& events = S().events;
  for (size_t i = 0; i < events.size();) {
    if (TbxEventMaskAdmits(stopMask, events[i].what) && stopMask != 0) break;
    if (TbxEventMaskAdmits(mask, events[i].what)) {
      events.erase(events.begin() + std::ptrdiff_t(i));
      S().origins.erase(S().origins.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }
}

void TbxMouseGetGlobal(TbxPoint* where) {
  PollSource();
  if (where) *where = TbxNativeCursorPos();
}

void TbxMouseGetLocal(TbxPoint* where) {
  TbxMouseGetGlobal(where);
  TbxPointGlobalToLocal(where);
}

namespace {

// A release of the press taken last (earlier ones belong to earlier presses).
int64_t ReleaseIndex() {
  ConvertRecords();
  for (size_t i = 0; i < S().events.size(); ++i) {
    if (S().events[i].what == kTbxMouseUp && S().origins[i].serial > S().lastDownSerial) {
      return int64_t(i);
    }
  }
  return -1;
}

bool MouseUpWaiting() { return ReleaseIndex() >= 0; }

}  // namespace

// Held: down now, and no release waiting (a release and a new press within
// one poll still end the loop).
bool tbx::own::MouseButtonHeld() {
  PollSource();
  if (S().sourceDone || !ButtonDown() || MouseUpWaiting()) return false;
  Sleep(1);
  PollSource();
  return !S().sourceDone && ButtonDown() && !MouseUpWaiting();
}

bool tbx::own::MouseWaitUp() {
  PollSource();
  const bool wasDown = !S().sourceDone && ButtonDown();
  while (TbxMouseButtonHeld()) {
  }
  if (const int64_t i = ReleaseIndex(); i >= 0) {
    S().events.erase(S().events.begin() + std::ptrdiff_t(i));
    S().origins.erase(S().origins.begin() + std::ptrdiff_t(i));
  }
  return wasDown;
}

void TbxKeyboardGetState(uint8_t keys[16]) { TbxGetKeys(keys); }
uint16_t TbxInputModifiers() { return Modifiers(); }
uint32_t TbxDoubleClickTicks() { return kDoubleClickTicks; }

namespace tbx {

void SetInputSource(InputSource source) {
  S().source = std::move(source);
  S().sourceDone = !S().source;
  // Polled first by whatever reads the input next, not now: the program may
  // not have its windows yet.
  S().nextDue = 0;
}

InputSource CurrentInputSource() { return S().source; }
void SetInputWait(InputWait wait) { S().wait = std::move(wait); }
bool InputWaitsOnConnection() { return static_cast<bool>(S().wait); }

void PollInput() { PollSource(); }

void DropFiles(const std::vector<std::string>& paths) {
  S().drops.push_back(paths);
  // The frame's procedure is handed the drop at once, as the window system
  // does; without one that takes it, the drop becomes the 'odoc' event.
  const TbxNativeWindow frame = TbxNativeMainFrame();
  if (frame != 0 && TbxNativeSendMessage(frame, kTbxMsgDropFiles, S().drops.size(), 0) != 0) return;
  TbxInputRecord r;
  r.message = kTbxMsgDropFiles;
  r.wParam = S().drops.size();
  TbxInputPost(r);
}

bool WaitingMouseUp(TbxPoint* where) {
  const int64_t i = ReleaseIndex();
  if (i < 0) return false;
  if (where) *where = S().events[size_t(i)].where;
  return true;
}
bool InputSourceDone() { return S().sourceDone; }
void NoteFrameClosed() { S().frameClosed = true; }
bool FrameClosed() { return S().frameClosed; }
// A plain flag rather than a field of the state: a signal handler sets it.
volatile sig_atomic_t gQuitRequested = 0;

void NoteQuitRequested() { gQuitRequested = 1; }
bool QuitRequested() { return gQuitRequested != 0; }

void ResetInput() {
  S() = InputState{};
  gQuitRequested = 0;
}

}  // namespace tbx
