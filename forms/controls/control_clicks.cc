#include "forms/controls/control_clicks.h"

#include <algorithm>
#include <cstring>

#include "drawing/appearance/vi_obj.h"
#include "drawing/looks/appearance_manager.h"
#include "forms/context/form_context.h"
#include "forms/controls/form_control.h"
#include "forms/controls/value_text.h"
#include "forms/objects/form_object.h"
#include "language/values/array_elements.h"
#include "language/values/value_cell.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr uint32_t kKeyPressTicks = 3;
// Text elements longer than this are cut before they go through a mask.
constexpr int32_t kMaskedTextLimit = 80;

int16_t DrawKindOf(uint8_t subKind) {
  switch (subKind) {
    case kVarKindRadio:
    case kVarKindBevelRadio: return kVIRadioButton;
    case kVarKindCheckBox:
    case kVarKindBevelCheckBox: return kVICheckBox;
    case 12:
    case 13:
    case 14: return kVIIndicator;
    default: return kVIPushButton;
  }
}

bool Inside(const TbxRect& r, TbxPoint p) {
  return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

// The highlight of an invisible or highlight button: the rectangle inverted.
void Highlight(const TbxRect& r) { TbxRectInvert(r); }

}  // namespace

void BindControlIObj(VFormObject_Control* control, VIObj* out) {
  TbxRect r;
  control->GetDisplayRect(&r);
  out->rect = VRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  out->drawKind = DrawKindOf(control->SubKind());
  unsigned char format[256];
  control->GetFormat(format);
  out->title.assign(reinterpret_cast<const char*>(format + 1), format[0]);
  const bool missing = control->LacksValue();
  out->value = missing ? 0 : control->GetValueAsLong();
  out->state = missing ? uint16_t(kVIDimmed) : 0;
  const int32_t handler = control->GetAppearanceHandler();
  out->handler =
      handler >= kFirstAppearanceIndex && handler <= kLastAppearanceIndex && VI_GetManager()
          ? VI_GetManager()->GetHandler(int16_t(handler))
          : nullptr;
}

bool TrackControlPress(VIObj* object, TbxPoint point) {
  if (object->state & kVIDimmed) return false;
  if (TbxMouseButtonHeld()) return object->Track();
  TbxPoint up{};
  if (tbx::WaitingMouseUp(&up)) {
    TbxPointGlobalToLocal(&up);
    return object->rect.Contains(VPoint{up.h, up.v});
  }
  return object->rect.Contains(VPoint{point.h, point.v});
}

bool ClickPushButton(VFormObject_Control* control, TbxPoint point) {
  if (control->LacksValue()) return false;
  VIObj o;
  BindControlIObj(control, &o);
  if (!TrackControlPress(&o, point)) return false;
  control->SetBooleanValue(true);
  return true;
}

bool ClickRadioButton(VFormObject_Control* control, TbxPoint point) {
  if (control->LacksValue()) return false;
  VIObj o;
  BindControlIObj(control, &o);
  if (!TrackControlPress(&o, point)) return false;
  control->SetBooleanValue(true);
  control->InvalidateIfShown(false);
  UncheckOtherGroupMembers(control);
  return true;
}

bool ClickCheckBox(VFormObject_Control* control, TbxPoint point) {
  if (control->LacksValue()) return false;
  VIObj o;
  BindControlIObj(control, &o);
  if (!TrackControlPress(&o, point)) return false;
  // Two states: the tracker's rule turns the box over.
  control->SetBooleanValue(o.value == 0);
  control->InvalidateIfShown(false);
  return true;
}

bool ClickBooleanFieldCheckBox(VFormObject_Control* control, TbxPoint point, bool byKey) {
  if (control->type() != kFormObjField || control->GetValueType() != kValBoolean) return false;
  VIObj o;
  BindControlIObj(control, &o);
  o.drawKind = kVICheckBox;
  const bool before = control->GetValueAsBoolean();
  o.value = before ? 1 : 0;
  if (!byKey && !TrackControlPress(&o, point)) {
    control->InvalidateIfShown(false);
    return false;
  }
  control->SetBooleanValue(!before);
  control->InvalidateIfShown(false);
  return control->GetValueAsBoolean() != before;
}

namespace {

// Follows the press on an invisible or highlight button: the area is
// highlighted while the mouse is inside; false when released outside.
bool TrackHighlight(VFormObject_Control* control, TbxPoint point, bool byKey) {
  TbxRect r;
  control->GetDisplayRect(&r);
  Highlight(r);
  bool inside = true;
  if (byKey) {
    TbxDelay(kKeyPressTicks, nullptr);
  } else if (TbxMouseButtonHeld()) {
    while (TbxMouseButtonHeld()) {
      TbxPoint now;
      TbxMouseGetLocal(&now);
      if (Inside(r, now) != inside) {
        inside = !inside;
        Highlight(r);
      }
    }
  } else {
    TbxPoint up{};
    if (tbx::WaitingMouseUp(&up)) TbxPointGlobalToLocal(&up);
    else up = point;
    inside = Inside(r, up);
  }
  if (inside) Highlight(r);
  return inside;
}

}  // namespace

bool ClickInvisibleButton(VFormObject_Control* control, TbxPoint point, bool byKey) {
  if (control->LacksValue()) return false;
  if (!TrackHighlight(control, point, byKey)) return false;
  control->SetBooleanValue(true);
  return true;
}

bool ClickHighlightButton(VFormObject_Control* control, TbxPoint point, bool byKey) {
  if (control->LacksValue()) return false;
  if (!TrackHighlight(control, point, byKey)) return false;
  control->SetBooleanValue(!control->GetValueAsBoolean());
  UncheckOtherGroupMembers(control);
  return true;
}

void UncheckOtherGroupMembers(VFormObject* object) {
  int32_t guard = 0;
  for (TbxHandle h = object->context()->page_list(); h && ++guard < 100000; h = ObjectNext(h)) {
    VFormObject* other = FormObjectOfRecord(h);
    if (!other || other == object || !object->IsSameRadioGroup(other)) continue;
    auto* control = dynamic_cast<VFormObject_Control*>(other);
    if (!control || !control->GetValueAsBoolean()) continue;
    control->SetBooleanValue(false);
    control->InvalidateIfShown(false);
  }
}

TbxHandle FindAdjacentRadioButton(TbxHandle record, TbxHandle first, bool previous) {
  VFormObject* self = FormObjectOfRecord(record);
  if (!self) return TbxHandle{};
  TbxHandle before, after, firstMember, lastMember;
  bool seen = false;
  int32_t guard = 0;
  for (TbxHandle h = first; h && ++guard < 100000; h = ObjectNext(h)) {
    if (h == record) {
      seen = true;
      continue;
    }
    VFormObject* other = FormObjectOfRecord(h);
    if (!other || VariableSubKind(h) != kVarKindRadio || ObjectType(h) != kFormObjVariable ||
        !self->IsSameRadioGroup(other))
      continue;
    if (!firstMember) firstMember = h;
    lastMember = h;
    if (!seen) before = h;
    else if (!after) after = h;
  }
  if (previous) return before ? before : lastMember;
  return after ? after : firstMember;
}

bool FormatIsMarker(TbxConstPString format) { return format && format[0] == 1 && format[1] == '!'; }

bool BitTest256(const uint8_t set[32], int32_t n) {
  if (n < 0 || n > 255) return false;
  return (set[n / 8] >> (n % 8) & 1) != 0;
}

bool BoolArrayTestElement(const ValueCell& cell, int32_t n) {
  if (cell.type != kValBooleanArray || n > ArrayCount(&cell) || n < 0) return true;
  return GetBooleanArrayElement(&cell, n);
}

namespace {

// Element n of an array as a value cell of its element type; false for
// kinds without a text.
bool ElementAsCell(const ValueCell& array, int32_t n, ValueCell* out, std::string* text) {
  switch (array.type) {
    case kValRealArray:
      out->type = kValReal;
      SetCellReal(*out, ArrayGetReal(&array, n));
      return true;
    case kValIntegerArray:
    case kValLongArray:
      out->type = kValLong;
      SetCellLong(*out, ArrayGetNumber(&array, n));
      return true;
    case kValTextArray:
    case kValFixedStringArray: {
      TbxHandle h;
      GetArrayElementAsHandle(&array, n, &h);
      if (h) {
        const int32_t size = TbxHandleGetSize(h);
        text->assign(static_cast<const char*>(TbxHandleDeref(h)), size_t(std::max(size, 0)));
        TbxHandleDispose(h);
      }
      out->type = kValText;
      return true;
    }
    case kValDateArray: {
      // Dates are 6-byte elements after element 0's.
      const TbxHandle storage = CellStorage(array);
      if (!storage || TbxHandleGetSize(storage) < (n + 1) * 6) return false;
      DateRec d{};
      std::memcpy(&d, static_cast<const uint8_t*>(TbxHandleDeref(storage)) + n * 6, 6);
      out->type = kValDate;
      SetCellDate(*out, d);
      return true;
    }
    case kValBooleanArray: out->type = kValBoolean; return true;
    default: return false;
  }
}

}  // namespace

bool GetObjectDisplayText(TbxConstPString format, int32_t n, const ValueCell& array,
                          std::string* out) {
  out->clear();
  if (n < 0 || ArrayCount(&array) < n) return false;
  ValueCell element;
  std::string text;
  if (!ElementAsCell(array, n, &element, &text)) return false;
  if (element.type == kValBoolean) return true;  // shown as an empty text
  if (element.type == kValText) {
    const bool masked = format && format[0] != 0 && !FormatIsMarker(format);
    if (!masked || text.empty()) {
      *out = text;
      return true;
    }
    if (int32_t(text.size()) > kMaskedTextLimit) text.resize(kMaskedTextLimit);
    ValueCell cut;
    cut.type = kValString;
    unsigned char* s = CellString(cut);
    s[0] = uint8_t(text.size());
    std::memcpy(s + 1, text.data(), text.size());
    return FormatValueForDisplay(cut, format, out, nullptr) || true;
  }
  return FormatValueForDisplay(element, format, out, nullptr);
}
