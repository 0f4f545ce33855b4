#include "forms/controls/indicator_tracking.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "drawing/looks/look_handler.h"
#include "drawing/pictures/picture_module.h"
#include "forms/context/form_context.h"
#include "forms/controls/form_control.h"
#include "forms/objects/object_drawing.h"
#include "language/values/value_cell.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"

namespace {

constexpr uint8_t kDial = 14;
constexpr int16_t kNoTrackingFlags = 63;   // display flags that draw nothing while tracking
constexpr int16_t kRaiseChangeFlags = 31;  // above: every step raises a data change
constexpr int16_t kDataChangeEvent = 20;
constexpr int32_t kTrailerBytes = 6;
constexpr int32_t kPictHeaderBytes = 10;
constexpr int16_t kDragThreshold = 3;
constexpr int32_t kVarModified = 114;

int16_t Clamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

void PutBig16(uint8_t* p, int16_t v) {
  p[0] = uint8_t(uint16_t(v) >> 8);
  p[1] = uint8_t(v & 0xFF);
}

}  // namespace

bool LocalReleasePoint(TbxPoint* local) {
  TbxPoint up{};
  if (!tbx::WaitingMouseUp(&up)) return false;
  TbxPoint origin{0, 0};
  TbxPointLocalToGlobal(&origin);
  *local = TbxPoint{int16_t(up.v - origin.v), int16_t(up.h - origin.h)};
  return true;
}

// ---- indicators ----

IndicatorScale ReadIndicatorScale(VFormObject_Control* control) {
  unsigned char format[256];
  control->GetFormat(format);
  IndicatorScale s;
  double third = 0;
  ParseIndicatorParameters(std::string(reinterpret_cast<const char*>(format + 1), format[0]), ";",
                           &s.minimum, &s.maximum, &third, nullptr, &s.flags, nullptr);
  if (IsNotGivenReal(s.minimum)) s.minimum = 0;
  if (IsNotGivenReal(s.maximum)) s.maximum = 100;
  s.step = IsNotGivenReal(third) ? 0 : third;
  return s;
}

TbxRect InsetRectForScaleLabels(const TbxRect& rect, int16_t flags, int16_t lineHeight,
                                int16_t labelWidth) {
  if (!(flags & 0x10) && !(flags & 2)) return rect;
  TbxRect r = rect;
  const bool tall = (r.bottom - r.top) > (r.right - r.left);
  if (tall) {
    if (flags & 1) r.top = Clamp16(r.top + lineHeight + 5);
    else r.bottom = Clamp16(r.bottom - lineHeight - 5);
    r.left = Clamp16(r.left + labelWidth / 2 + 5);
    r.right = Clamp16(r.right - labelWidth / 2 - 5);
  } else {
    if (flags & 1) r.left = Clamp16(r.left + labelWidth + 5);
    else r.right = Clamp16(r.right - labelWidth - 5);
    r.top = Clamp16(r.top + lineHeight / 2);
    r.bottom = Clamp16(r.bottom - lineHeight / 2);
  }
  return r;
}

int32_t DialAngle(const TbxRect& rect, TbxPoint point) {
  int32_t a = (TbxPointToAngle(rect, point) + 90) % 360;
  if (a > 180) a = a < 271 ? 180 : 0;
  return a;
}

double IndicatorValueAt(uint8_t subKind, const TbxRect& inner, const IndicatorScale& scale,
                        TbxPoint point) {
  double value;
  if (subKind == kDial) {
    value = scale.minimum + (scale.maximum - scale.minimum) * DialAngle(inner, point) / 180.0;
  } else {
    const bool horizontal = (inner.right - inner.left) > (inner.bottom - inner.top);
    const int32_t length =
        std::max(1, horizontal ? inner.right - inner.left : inner.bottom - inner.top);
    int32_t position = horizontal ? point.h - inner.left : inner.bottom - point.v;
    if (position < (horizontal ? 0 : 1)) position = 0;
    value = scale.minimum + position * ((scale.maximum - scale.minimum) / length);
  }
  if (scale.step > 0) value = std::trunc(value / scale.step) * scale.step;
  if (value > scale.maximum) value = scale.maximum;
  return value;
}

namespace {

void SetIndicatorValue(VFormObject_Control* control, double value) {
  const uint8_t type = control->GetValueType();
  if (type == kValLong || type == kValWide) {
    control->SetLongValue(int32_t(std::clamp<double>(value, INT32_MIN, INT32_MAX)));
  } else {
    const ValueCell cell = MakeRealCell(value);
    control->SetValueFromCell(&cell, true);
  }
}

// The inner rectangle of a thermometer or ruler in the object's font.
TbxRect IndicatorInner(VFormObject_Control* control, const IndicatorScale& scale) {
  TbxRect r;
  control->GetDisplayRect(&r);
  if (control->SubKind() == kDial) return r;
  const TbxHandle rec = control->record();
  const int16_t size = ObjGet16(rec, kVarFontSize) > 0 ? ObjGet16(rec, kVarFontSize) : int16_t(12);
  const TbxFontMetrics m =
      TbxFontMetricsOf(ObjGet16(rec, kVarFontNumber), size, ObjGet8(rec, kVarStyle));
  const int16_t label =
      TbxTextWidthOf(ObjGet16(rec, kVarFontNumber), size, ObjGet8(rec, kVarStyle), "99999", 5);
  return InsetRectForScaleLabels(r, scale.flags, int16_t(m.ascent + m.descent + m.leading), label);
}

}  // namespace

bool TrackIndicator(VFormObject_Control* control, TbxPoint start) {
  if (control->LacksValue()) return false;
  const IndicatorScale scale = ReadIndicatorScale(control);
  const TbxRect inner = IndicatorInner(control, scale);
  const double before = control->GetValueAsReal();
  TbxPoint p = start;
  TbxPoint last{INT16_MIN, INT16_MIN};
  for (bool first = true;; first = false) {
    if (p.h != last.h || p.v != last.v) {
      last = p;
      SetIndicatorValue(control, IndicatorValueAt(control->SubKind(), inner, scale, p));
      if (scale.flags != kNoTrackingFlags) {
        control->MarkForRedraw(true);
        control->context()->Root()->RedrawRoot();
      }
      if (scale.flags > kRaiseChangeFlags) control->RaiseEvent(kDataChangeEvent, 0);
    }
    if (!first && !TbxMouseButtonHeld()) break;
    if (first && !TbxMouseButtonHeld()) {
      // Released before tracking began: the release point counts.
      if (LocalReleasePoint(&p) && (p.h != last.h || p.v != last.v)) continue;
      break;
    }
    TbxMouseGetLocal(&p);
  }
  return control->GetValueAsReal() != before;
}

// ---- pictures ----

bool WritePictureTrailer(TbxHandle picture, TbxPoint offset, int16_t mode) {
  if (!TbxHandleIsValid(picture)) return false;
  const int32_t size = TbxHandleGetSize(picture);
  if (size < kPictHeaderBytes + kTrailerBytes) return false;
  HandleStateSaver lock(picture);
  uint8_t* t = lock.as<uint8_t>() + (size - kTrailerBytes);
  PutBig16(t, offset.v);
  PutBig16(t + 2, offset.h);
  PutBig16(t + 4, mode);
  return true;
}

int16_t PictureModeCellAt(TbxPoint local) {
  if (local.h < 0 || local.v < 0 || local.h >= 300 || local.v >= 120) return -1;
  return int16_t(local.h / 75 + 4 * (local.v / 60));
}

namespace {

constexpr TbxPattern kBlack{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
constexpr TbxPattern kDarkGrey{{0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}};
constexpr TbxPattern kLightGrey{{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};

void DrawModePalette(int16_t current) {
  TbxRectErase(TbxRect{0, 0, 120, 300});
  for (int16_t k = 0; k < 8; ++k) {
    const int16_t left = int16_t((k % 4) * 75), top = int16_t((k / 4) * 60);
    const TbxRect cell{top, left, int16_t(top + 60), int16_t(left + 75)};
    TbxPenReset();
    TbxPenMode(8);
    if (k == current) {
      TbxPenSizeSet(2, 2);
      TbxRGBForeColor(Color48Of(0x0000C0));
    }
    TbxPenPat(kBlack);
    TbxRectFrame(cell);
    TbxPenReset();
    TbxRGBForeColor(Color48Of(0x000000));
    TbxRectFill(
        TbxRect{int16_t(top + 5), int16_t(left + 10), int16_t(top + 50), int16_t(left + 60)},
        kDarkGrey);
    TbxPenMode(int16_t(8 + k));
    TbxPenPat(kBlack);
    const TbxRect sample{int16_t(top + 30), int16_t(left + 15), int16_t(top + 55),
                         int16_t(left + 40)};
    TbxRectPaint(sample);
    TbxPenPat(kLightGrey);
    TbxRectPaint(
        TbxRect{sample.top, int16_t(sample.left + 30), sample.bottom, int16_t(sample.right + 30)});
    TbxPenReset();
  }
}

}  // namespace

bool ChoosePictureMode(int16_t* mode) {
  const TbxRect bounds{60, 100, 180, 400};
  const TbxWindow window = TbxWindowNew(bounds, nullptr, true, 0, kTbxWindowInFront, true, 0);
  if (!window) return false;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(window));
  DrawModePalette(*mode);
  int16_t chosen = -1;
  for (;;) {
    TbxEvent e{};
    if (!TbxEventNext(0xFFFF, &e, 2) || e.what == kTbxNullEvent) {
      if (tbx::InputSourceDone()) break;
      continue;
    }
    if (e.what == kTbxUpdateEvt) {
      // Only the palette draws here; another window's update is taken so
      // that the loop goes on (its form draws it when the palette closes).
      TbxWindowBeginUpdate(TbxWindow(e.message));
      if (e.message == window) DrawModePalette(*mode);
      TbxWindowEndUpdate(TbxWindow(e.message));
      TbxPortSet(TbxWindowGetPort(window));
    }
    if (e.what != kTbxMouseDown) continue;
    const TbxRect content = TbxWindowContentRect(window);
    chosen = PictureModeCellAt(
        TbxPoint{int16_t(e.where.v - content.top), int16_t(e.where.h - content.left)});
    break;
  }
  TbxPortSet(saved);
  TbxWindowDispose(window);
  if (chosen < 0 || chosen == *mode) return false;
  *mode = chosen;
  return true;
}

namespace {

TbxHandle PictureOf(VFormObject_Control* control, ValueCell* cell) {
  if (!control->PeekVariableValue(cell, nullptr) || cell->type != kValPicture) return TbxHandle{};
  return CellStorage(*cell);
}

void StorePicture(VFormObject_Control* control, ValueCell* cell) {
  const uint8_t on = 1;
  ObjPutBytes(control->record(), kVarModified, &on, 1);
  control->ReplaceValue(cell);
  control->InvalidateIfShown(true);
}

}  // namespace

bool ClickPictureObject(VFormObject_Control* control, TbxPoint start, uint32_t when) {
  static uint32_t lastClick = 0;
  ValueCell cell;
  const TbxHandle picture = PictureOf(control, &cell);
  if (!picture) {
    control->InvalidateIfShown(true);
    return false;
  }
  int16_t mode = 0;
  TbxPoint offset{};
  const bool hasTrailer = ReadPictureTrailer(picture, &mode, &offset);
  if (when - lastClick < TbxDoubleClickTicks() && lastClick != 0) {
    lastClick = 0;
    if (!hasTrailer || !ChoosePictureMode(&mode)) return false;
    WritePictureTrailer(picture, offset, mode);
    StorePicture(control, &cell);
    return true;
  }
  lastClick = when;
  // Nothing moves until the mouse has gone 3 pixels from where it was pressed.
  TbxPoint p = start;
  auto far = [&start](TbxPoint q) {
    return std::abs(q.h - start.h) >= kDragThreshold || std::abs(q.v - start.v) >= kDragThreshold;
  };
  bool moving = false;
  bool held = TbxMouseButtonHeld();
  if (!held) {
    // Released before anything was watched: where it came up counts.
    LocalReleasePoint(&p);
    moving = far(p);
  }
  while (held) {
    TbxMouseGetLocal(&p);
    if (far(p)) {
      moving = true;
      break;
    }
    held = TbxMouseButtonHeld();
  }
  if (!moving || !hasTrailer) return false;
  TbxPoint last = start;
  for (;;) {
    if (p.h != last.h || p.v != last.v) {
      offset.h = Clamp16(offset.h + p.h - last.h);
      offset.v = Clamp16(offset.v + p.v - last.v);
      last = p;
      WritePictureTrailer(picture, offset, mode);
      control->MarkForRedraw(true);
      control->context()->Root()->RedrawRoot();
    }
    if (!held || !TbxMouseButtonHeld()) break;
    TbxMouseGetLocal(&p);
  }
  StorePicture(control, &cell);
  return true;
}
